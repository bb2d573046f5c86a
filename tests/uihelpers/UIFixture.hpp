// A resource folder with the string lists and dialog layouts the interface helper tests use, and
// a clean dialog, alert and registration state around each test.
#ifndef UIHELPERS_UIFIXTURE_HPP
#define UIHELPERS_UIFIXTURE_HPP

#include <fstream>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "DG.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Project.hpp"
#include "HostTest/Resources.hpp"
#include "HostTest/Runtime.hpp"

// These ids must match the STR# and DLG headers written in SetUp.
constexpr short TestStrings = 32600;
constexpr short TestDialog = 32610;
constexpr short TestPalette = 32611;

class UIFixture : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The resource file is rewritten in the temporary folder before every test. Each test
        // therefore reads the same strings and layouts.
        std::ofstream res (folder.File ("uitest.res"));
        res << "STR# 32600 texts\n"
               "1 Title\n2 Large text\n3 Small text\n4 OK\n5 Cancel\n"
               "END\n"
               "DLG 32610 C test dialog\n"
               "size 300 300\n"
               "title C test\n"
               "grow 3\n"
               "1 Button 210 266 80 24 text=OK\n"
               "2 Button 120 266 80 24 text=Cancel\n"
               "3 SingleSelListBox 10 10 280 200\n"
               "4 TextEdit 10 220 100 20\n"
               "5 PopUp 120 220 80 20\n"
               "6 UCPopup 210 220 80 20\n"
               "7 SingleSelTreeView 10 244 100 20\n"
               "END\n"
               "DLG 32611 C test palette\n"
               "size 200 150\n"
               "1 Button 10 10 80 24 text=Go\n"
               "END\n";
        // The stream is closed so that the text is on disk before the host is pointed at the
        // folder.
        res.close ();
        HostTest::SetResourceFolder (folder.Path ());
        // Modal scripts, alerts and reports left over from an earlier test are cleared, so the
        // logs start empty.
        HostTest::ClearModals ();
        HostTest::ClearAlerts ();
        HostTest::ClearReports ();
    }

    void TearDown () override
    {
        // The add-on runtime is reset and the resource folder is emptied, so later tests start
        // with neither.
        HostTest::ClearModals ();
        HostTest::ClearAlerts ();
        HostTest::ResetRuntime ();
        HostTest::SetResourceFolder ("");
    }

    // The temporary folder lives as long as the fixture and holds uitest.res.
    HostTest::TempFolder folder;
};

#endif
