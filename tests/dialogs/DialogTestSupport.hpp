// Shared set-up of the dialog framework tests: the framework's own test layouts.
#ifndef TESTS_DIALOGS_DIALOGTESTSUPPORT_HPP
#define TESTS_DIALOGS_DIALOGTESTSUPPORT_HPP

#include <gtest/gtest.h>

#include "DG.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Resources.hpp"

constexpr GSResModule OwnModule = 1;

class DialogTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::SetResourceFolder (std::string (OLV_SOURCE_DIR) + "/tests/fixtures/dialogs");
        HostTest::ClearModals ();
    }

    void TearDown () override
    {
        HostTest::ClearModals ();
        HostTest::SetResourceFolder ("");
    }
};

// A palette of the test layouts that shows itself.
class TestPalette : public DG::Palette {
public:
    explicit TestPalette (short resId)
        : DG::Palette (OwnModule, resId, OwnModule, GS::Guid ("11111111-2222-3333-4444-555555555555"))
    {
    }
};

#endif
