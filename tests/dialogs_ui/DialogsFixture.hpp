// Shared set-up of the tests of the upload page, the project properties page, the settings dialog and
// the exported-properties dialog: the palette logged in against the service double, project "School"
// chosen and then its sub-project "Wing A", whose package the test may set first; a small model.
#ifndef DIALOGS_UI_TESTS_DIALOGSFIXTURE_HPP
#define DIALOGS_UI_TESTS_DIALOGSFIXTURE_HPP

#include <functional>
#include <string>
#include <vector>

#include "../palette/PaletteFixture.hpp"
#include "HostTest/Model.hpp"
#include "PickerDialogGuid.hpp"
#include "SettingsDialog.hpp"

namespace DialogsTest {

using namespace PaletteTest;

enum : short {
    UploadPage = 32326,
    ProjectPropertiesPage = 32528,
    ExportPage = 32536,
    ClassificationPage = 32575,
    ExportedPropertiesDialogId = 32535
};

inline GS::UniString U (const char* text)
{
    return GS::UniString::FromUTF8Buffer (text, static_cast<USize> (std::strlen (text)));
}

inline std::string GuidText (const API_Guid& guid)
{
    return APIGuid2GSGuid (guid).ToUniString ().ToUTF8 ();
}

// A mapping row; linked to `definition` (with its group and name) when that is not null.
inline OlvanterMapping Row (const char* id, Int32 useType, const char* displayName,
                            const API_Guid& definition = APINULLGuid, const char* set = "", const char* name = "")
{
    OlvanterMapping m;
    m.PropertyID = U (id);
    m.useType = useType;
    m.DisplayName = U (displayName);
    m.Code = U ((std::string ("code-") + id).c_str ());
    m.System = U ("Sys");
    m.SystemID = definition;
    m.PropertySet = U (set);
    m.PropertyName = U (name);
    return m;
}

// The PropertyIDs of the list, in order.
inline std::vector<std::string> Ids (const OlvanterMappingList& list)
{
    std::vector<std::string> ids;
    for (const OlvanterMapping& m : list)
        ids.push_back (UTF8 (m.PropertyID));
    return ids;
}

class DialogsFixture : public PaletteFixture {
protected:
    void SetUp () override
    {
        PaletteFixture::SetUp ();
        HostTest::ResetModel ();
        HostTest::ScriptProcessCancelAtPoll (0);
        group = HostTest::AddPropertyGroup (U ("Project data"));
        phase = AddDefinition ("Phase");
        owner = AddDefinition ("Owner");
    }

    API_Guid AddDefinition (const char* name)
    {
        HostTest::PropertyDesc desc;
        desc.group = group;
        desc.name = U (name);
        return HostTest::AddPropertyDefinition (desc);
    }

    // Logged in, "School" chosen; `prepare` sets the service or the project data up; then "Wing A"
    // is chosen, which loads its package and refreshes the pages.
    OlvanterLCA& ChosenSubProject (const std::string& extraConfig = "",
                                   const std::function<void (OlvanterLCA&)>& prepare = nullptr)
    {
        StartPaletteService (extraConfig);
        OlvanterLCA& c = StartAddOn ();
        OpenFromMenu ();
        LogInByKeyboard ();
        EXPECT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, Entry (chooser, 3, "School"))) << Dump ();
        if (prepare)
            prepare (c);
        EXPECT_TRUE (HostTest::ChoosePopupEntry (chooser, 7, Entry (chooser, 7, "Wing A"))) << Dump ();
        FindPages ();
        upload = HostTest::FindDialog (UploadPage);
        projectProperties = HostTest::FindDialog (ProjectPropertiesPage);
        HostTest::ClearAlerts ();
        service->ClearRequests ();
        return c;
    }

    // The settings dialog opened by the chooser's button; the script drives it while it is open.
    void RunSettings (const std::function<void (short dialog, short exportPage, short classPage)>& script)
    {
        HostTest::ScriptModal (SettingsDialog::dialogGuid, [&] (short dialog) {
            const std::vector<short> pages = HostTest::SurfacePages (dialog);
            short exportPage = 0;
            short classPage = 0;
            for (short page : pages) {
                if (HostTest::GetDialog (page).resId == ExportPage)
                    exportPage = page;
                else if (HostTest::GetDialog (page).resId == ClassificationPage)
                    classPage = page;
            }
            script (dialog, exportPage, classPage);
        });
        ASSERT_TRUE (HostTest::Click (chooser, 13));
        EXPECT_EQ (HostTest::PendingModalScripts (), 0u);
    }

    std::vector<std::string> Column (short dialog, short list, short tab)
    {
        std::vector<std::string> texts;
        for (const HostTest::RowInfo& row : HostTest::GetList (dialog, list).rows)
            texts.push_back (row.cells.size () >= size_t (tab) ? row.cells[size_t (tab - 1)].text : std::string ());
        return texts;
    }

    short upload = 0;
    short projectProperties = 0;
    API_Guid group = APINULLGuid;
    API_Guid phase = APINULLGuid;
    API_Guid owner = APINULLGuid;
};

}  // namespace DialogsTest

#endif
