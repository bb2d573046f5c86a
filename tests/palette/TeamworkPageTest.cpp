// The Teamwork footer: the four owner states the palette shows, the page's button (reserve, release,
// request, create), the server being offline, and the footer going when the project is no Teamwork
// project any more (also from the page's own click).
#include "PaletteFixture.hpp"

#include "HostTest/Alerts.hpp"
#include "HostTest/Model.hpp"
#include "OlvanterData.hpp"

using namespace PaletteTest;

namespace {

constexpr short Me = 7;
constexpr short Colleague = 12;
// Not ASCII, and with what a format would take for conversions.
const char* const ColleagueName = "Zoë Ünal 100% %s";

class TeamworkPageTest : public PaletteFixture {
protected:
    // A Teamwork project whose project data object exists, held by `owner`, with the palette open.
    OlvanterLCA& TeamworkPalette (short owner, bool withObject = true)
    {
        StartPaletteService ();
        if (withObject) {
            OlvanterData stored;
            stored.loginName = "stored";
            EXPECT_TRUE (stored.SaveToAddOnObject ());
        }
        HostTest::SetTeamwork (true, Me);
        HostTest::SetOnline (true);
        HostTest::AddMember (Me, "Me Myself", "me");
        HostTest::AddMember (
            Colleague, GS::UniString::FromUTF8Buffer (ColleagueName, static_cast<USize> (std::strlen (ColleagueName))),
            "zoe");
        HostTest::AddMember (13, "", "login-only");
        if (withObject)
            SetOwner (owner);
        OlvanterLCA& c = StartAddOn ();
        OpenFromMenu ();
        EXPECT_NE (teamwork, 0) << Dump ();
        return c;
    }

    static API_Guid ObjectGuid ()
    {
        API_Guid guid = APINULLGuid;
        ACAPI_AddOnObject_GetObjectGuidFromName (OlvanterData::AddOnObjectName, &guid);
        return guid;
    }

    static short Owner ()
    {
        short owner = 0;
        ACAPI_AddOnObject_GetTeamworkOwnerId (ObjectGuid (), &owner);
        return owner;
    }

    static void SetOwner (short owner) { ASSERT_TRUE (HostTest::SetAddOnObjectOwner (ObjectGuid (), owner)); }

    // As the host does after another member's changes arrive: the palette shows the status again.
    void Receive ()
    {
        ASSERT_EQ (HostTest::FireProjectEvent (APINotify_TeamworkChangesReceived), NoError);
        FindPages ();
    }

    void ExpectStatus (const std::string& text, short buttonItem, short iconId)
    {
        EXPECT_EQ (HostTest::ItemText (teamwork, 2), text) << Dump ();
        EXPECT_EQ (HostTest::ItemText (teamwork, 3), ResourceText (32551, buttonItem));
        EXPECT_EQ (HostTest::GetItem (teamwork, 1).icon.GetResourceId (), iconId);
    }

    static std::string WithName (const std::string& name)
    {
        std::string text = ResourceText (32551, 8);
        const size_t at = text.find ("%s");
        return at == std::string::npos ? text : text.replace (at, 2, name);
    }
};

TEST_F (TeamworkPageTest, FourOwnerStates)
{
    struct Case {
        short owner;
        std::string text;
        short buttonItem;
        short iconId;
        bool editing;
    };
    const Case cases[] = {
        {0, ResourceText (32551, 1), 2, 32691, false},  {Me, ResourceText (32551, 3), 4, 32692, true},
        {-2, ResourceText (32551, 7), 9, 32690, false}, {Colleague, WithName (ColleagueName), 9, 32690, false},
        {13, WithName ("login-only"), 9, 32690, false}, {99, WithName ("???"), 9, 32690, false},
    };
    TeamworkPalette (0);
    for (const Case& t : cases) {
        SCOPED_TRACE (t.owner);
        SetOwner (t.owner);
        Receive ();
        ExpectStatus (t.text, t.buttonItem, t.iconId);
        EXPECT_EQ (PanelEnabled (login), t.editing);
        EXPECT_FALSE (PanelEnabled (chooser));
    }
    // Every status was written on the one footer page.
    EXPECT_EQ (HostTest::FindDialogs (TeamworkPage).size (), 1u);
    EXPECT_EQ (HostTest::SurfacePages (palette).back (), teamwork);
}

TEST_F (TeamworkPageTest, ReleaseSavesFirstAndReserveTakesItBack)
{
    OlvanterLCA& c = TeamworkPalette (Me);
    Receive ();
    c.projectData.loginName = "last state";
    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    EXPECT_EQ (Owner (), 0);
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_EQ (UTF8 (stored.loginName), "last state");
    ExpectStatus (ResourceText (32551, 1), 2, 32691);
    EXPECT_FALSE (PanelEnabled (login));

    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    EXPECT_EQ (Owner (), Me);
    ExpectStatus (ResourceText (32551, 3), 4, 32692);
    EXPECT_TRUE (PanelEnabled (login));
}

TEST_F (TeamworkPageTest, HeldByAnotherMemberAsksThemToReleaseIt)
{
    TeamworkPalette (Colleague);
    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    EXPECT_EQ (Owner (), Colleague);
    const std::vector<HostTest::ObjectRequest> requests = HostTest::AddOnObjectRequests ();
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_TRUE (requests[0].guid == ObjectGuid ());
    EXPECT_EQ (requests[0].message, ResourceText (32551, 6));
    ExpectStatus (WithName (ColleagueName), 9, 32690);
    ExpectNoAlerts ();
}

TEST_F (TeamworkPageTest, FirstClickWithoutTheObjectCreatesAndStoresIt)
{
    OlvanterLCA& c = TeamworkPalette (0, false);
    c.projectData.loginName = "first";
    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    EXPECT_EQ (Owner (), Me);
    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_EQ (UTF8 (stored.loginName), "first");
    ExpectStatus (ResourceText (32551, 3), 4, 32692);
}

TEST_F (TeamworkPageTest, OfflineServerIsReportedAndNothingChanges)
{
    TeamworkPalette (0);
    Receive ();
    HostTest::SetOnline (false);
    HostTest::ClearReports ();
    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    const std::vector<HostTest::ReportRecord> reports = HostTest::ReportLog ();
    ASSERT_EQ (reports.size (), 1u);
    EXPECT_EQ (reports[0].text, "Sorry, the BIM Server is currently not available");
    EXPECT_TRUE (reports[0].shownAsAlert);
    EXPECT_EQ (Owner (), 0);
    ExpectStatus (ResourceText (32551, 1), 2, 32691);
}

// The footer goes with the Teamwork project; removed from the page's own click, the page is released
// only after the click has returned (the sanitizer would see a use after free).
TEST_F (TeamworkPageTest, FooterGoesWhenTheProjectIsNoTeamworkProject)
{
    TeamworkPalette (Me);
    HostTest::SetTeamwork (false);
    ASSERT_TRUE (HostTest::Click (teamwork, 3));
    FindPages ();
    EXPECT_EQ (teamwork, 0);
    EXPECT_EQ (HostTest::SurfacePages (palette),
               (std::vector<short> {header, login, chooser, properties, HostTest::FindDialog (32523),
                                    HostTest::FindDialog (32326)}));
    EXPECT_TRUE (PanelEnabled (login));

    // Back in Teamwork a receive builds the footer again; a project open outside Teamwork removes it.
    HostTest::SetTeamwork (true, Me);
    Receive ();
    ASSERT_NE (teamwork, 0);
    ExpectStatus (ResourceText (32551, 3), 4, 32692);
    HostTest::SetTeamwork (false);
    ASSERT_EQ (HostTest::FireProjectEvent (APINotify_Open), NoError);
    EXPECT_EQ (HostTest::FindDialog (TeamworkPage), 0);
}

}  // namespace
