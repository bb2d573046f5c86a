// Shared set-up of the palette tests: the add-on module loaded as the host loads it, the service
// double on the loopback, and the palette opened from the menu. Tests drive the pages through the
// stand-in's dialog interface, as a user would, and read what the pages show.
#ifndef PALETTE_TESTS_PALETTEFIXTURE_HPP
#define PALETTE_TESTS_PALETTEFIXTURE_HPP

#include "../core/CoreFixture.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Runtime.hpp"
#include "MainPalette.hpp"
#include "OlvanterData.hpp"

namespace PaletteTest {

using namespace CoreTest;

// Service projects: "School" has two sub-projects, of which "Wing B" already holds an uploaded
// model; the projects come from the service in an order that is not their name order.
inline std::string PaletteSeed ()
{
    return R"({
  "customers": [ { "id": "C1", "customerName": "Acme Build" } ],
  "users": [
    { "userName": "anna", "password": "se\"cr\\et pass", "email": "anna@acme.example", "role": "User", "customerId": "C1" }
  ],
  "projects": [
    { "id": "P1", "name": "School", "customerId": "C1", "projectId": "2024-01",
      "subProjects": [ { "id": "S2", "name": "Wing B", "subProjectId": "2024-01-B",
                         "package": { "CreateDate": "2026-01-01T00:00:00.0", "Name": "Wing B", "PropertyMappings": [],
                                      "Project": { "ProjectID": "S2", "ProjectNo": "2024-01", "ProjectName": "School",
                                                   "GroupSecondary": "Wing B", "ProjectProperties": [] },
                                      "ProductionResources": [] } },
                       { "id": "S1", "name": "Wing A", "subProjectId": "2024-01-A" } ] },
    { "id": "P2", "name": "Bridge", "customerId": "C1", "projectId": "2024-02",
      "subProjects": [ { "id": "S3", "name": "Deck", "subProjectId": "2024-02-A" } ] }
  ]
})";
}

const std::string ModulePath = std::string (OLV_BUILD_DIR) + "/libOlvanterLCA.so";

enum : short {
    LoginPage = 32520,
    ChooserPage = 32527,
    HeaderPage = 32537,
    PropertiesPage = 32522,
    TeamworkPage = 32524
};

class PaletteFixture : public CoreFixture {
protected:
    void SetUp () override
    {
        CoreFixture::SetUp ();
        HostTest::ResetRuntime ();
        HostTest::ClearModals ();
        std::string error;
        ASSERT_TRUE (runtime.Load (ModulePath, &error)) << error << " (build the OlvanterLCA target)";
    }

    void TearDown () override
    {
        runtime.Unload ();
        HostTest::ResetRuntime ();
        HostTest::ClearModals ();
        CoreFixture::TearDown ();
    }

    // The service double with the palette's seed, and a configuration that points at it.
    void StartPaletteService (const std::string& extraConfig = "")
    {
        OlvService::ServiceDouble::Options options;
        options.seedJson = PaletteSeed ();
        options.caFile = folder.File ("service-ca.pem");
        service = std::make_unique<OlvService::ServiceDouble> (options);
        std::string error;
        ASSERT_TRUE (service->Start (&error)) << error;
        WriteFile ("OlvanterLCA.cfg",
                   "ServerAddress " + service->BaseURL () + "\nCAFile \"" + service->CAFile () + "\"\n" + extraConfig);
    }

    // Starts the add-on (reading the configuration written so far).
    OlvanterLCA& StartAddOn ()
    {
        HostTest::StartResult started = runtime.Start ();
        EXPECT_TRUE (started.started);
        OlvanterLCA* c = ModuleCore ();
        EXPECT_NE (c, nullptr);
        return *c;
    }

    // The module's own core object (its global "addOn").
    OlvanterLCA* ModuleCore () { return ModuleCoreObject (); }

    // The user picks the add-on's menu command; the palette and its pages are found by their ids.
    void OpenFromMenu ()
    {
        ASSERT_EQ (HostTest::RunMenuCommand (32500, 1), NoError);
        FindPages ();
        ASSERT_NE (palette, 0) << HostTest::DumpDialogs ();
    }

    void FindPages ()
    {
        palette = HostTest::FindDialog (MainPalette::dialogGuid);
        login = HostTest::FindDialog (LoginPage);
        chooser = HostTest::FindDialog (ChooserPage);
        header = HostTest::FindDialog (HeaderPage);
        properties = HostTest::FindDialog (PropertiesPage);
        teamwork = HostTest::FindDialog (TeamworkPage);
    }

    Int32 PaletteReference () const { return static_cast<Int32> (MainPalette::dialogGuid.GetHashValue () & 0xFFFF); }

    // Types the credentials and presses Return in each field.
    void LogInByKeyboard (const std::string& user = "anna", const std::string& password = Password)
    {
        ASSERT_TRUE (HostTest::TypeText (login, 2, user)) << Dump ();
        HostTest::PressKey (DG::Key::Return);
        ASSERT_TRUE (HostTest::GetItem (login, 7).focused) << Dump ();
        ASSERT_TRUE (HostTest::TypeText (login, 7, password));
        HostTest::PressKey (DG::Key::Return);
    }

    // The entry of a popup with this text (0 when none).
    static short Entry (short dialogId, short itemId, const std::string& text)
    {
        const HostTest::ItemInfo item = HostTest::GetItem (dialogId, itemId);
        for (size_t i = 0; i < item.entries.size (); ++i) {
            if (item.entries[i].text == text)
                return static_cast<short> (i + 1);
        }
        return 0;
    }

    static std::vector<std::string> EntryTexts (short dialogId, short itemId)
    {
        std::vector<std::string> texts;
        for (const HostTest::EntryInfo& entry : HostTest::GetItem (dialogId, itemId).entries)
            texts.push_back (entry.text);
        return texts;
    }

    // The project data as stored in the project.
    static OlvanterData StoredRecord ()
    {
        OlvanterData stored;
        EXPECT_TRUE (stored.LoadFromAddOnObject ());
        return stored;
    }

    bool PanelEnabled (short pageId) const { return HostTest::GetDialog (pageId).enabled; }

    std::string Dump () const { return palette != 0 ? HostTest::DumpDialog (palette) : HostTest::DumpDialogs (); }

    HostTest::AddOnRuntime runtime;
    short palette = 0;
    short login = 0;
    short chooser = 0;
    short header = 0;
    short properties = 0;
    short teamwork = 0;
};

}  // namespace PaletteTest

#endif
