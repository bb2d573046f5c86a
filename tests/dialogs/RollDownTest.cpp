// Roll-down palettes: the surface's panel order, panel state, and the footer's removal, also
// from inside an event of the footer's own page.
#include "DialogTestSupport.hpp"
#include "UD.hpp"

namespace {

const GS::Guid paletteGuid ("AB783B55-588B-41B4-BA33-C939DB656FBB");

class Palette;

// Layout 102: button 1 asks the palette to drop the footer (as a status page's own button may).
class FooterPage : public DG::TabPage, public DG::ButtonItemObserver {
public:
    FooterPage (const DG::TabControl& tc, Palette& palette, int* alive)
        : DG::TabPage (tc, 1, OwnModule, 102), palette (palette), button (*this, 1), alive (alive)
    {
        button.Attach (*this);
        ++*alive;
    }
    ~FooterPage () override { --*alive; }
    void ButtonClicked (const DG::ButtonClickEvent&) override;

    Palette& palette;
    DG::Button button;
    int* alive;
};

class Palette : public UD::RollDownPalette {
public:
    Palette () : UD::RollDownPalette (paletteGuid, nullptr, Close, TopCaption, NormalFrame)
    {
        UD::RollDownSurface* surface = GetRollDownSurface ();
        new DG::TabPage (surface->GetHeaderPanel ()->GetTabControl (), 1, OwnModule, 100);
        for (const char* title : {"Login", "Chooser"}) {
            UD::IRollPanel* panel = surface->GetPanelSet ()->CreateRollPanel (0);
            panel->SetTitle (title);
            panel->SetGrowType (1);
            new DG::TabPage (panel->GetTabControl (), 1, OwnModule, 101);
        }
        AddFooter ();
    }

    void AddFooter ()
    {
        if (UD::IRollPanel* footer = GetRollDownSurface ()->GetFooterPanel ())
            footerPage = new FooterPage (footer->GetTabControl (), *this, &alivePages);
    }

    void RemoveFooter ()
    {
        GetRollDownSurface ()->RemoveFooterPanel ();
        footerPage = nullptr;
    }

    FooterPage* footerPage = nullptr;
    int alivePages = 0;
};

void FooterPage::ButtonClicked (const DG::ButtonClickEvent&)
{
    palette.RemoveFooter ();
    // Still inside this page's own event: the page and its items must still be usable.
    button.SetText ("after removal");
    EXPECT_EQ (*alive, 1);
}

std::vector<short> ResIds (const std::vector<short>& pages)
{
    std::vector<short> ids;
    for (short p : pages)
        ids.push_back (HostTest::GetDialog (p).resId);
    return ids;
}

}  // namespace

TEST_F (DialogTest, SurfaceGivesHeaderPanelsAndFooterInOrder)
{
    Palette palette;
    palette.Show ();
    std::vector<short> pages = HostTest::SurfacePages (palette.GetId ());
    EXPECT_EQ (ResIds (pages), std::vector<short> ({100, 101, 101, 102}));
    HostTest::DialogInfo login = HostTest::GetDialog (pages[1]);
    EXPECT_EQ (login.panelTitle, "Login");
    EXPECT_EQ (login.growType, 1);
    EXPECT_TRUE (login.open);
    EXPECT_EQ (login.parentId, palette.GetId ());

    // Page dispatch as the add-on does it: every panel, page 1 of its tab control.
    UD::RollPanelSet* set = palette.GetRollDownSurface ()->GetPanelSet ();
    ASSERT_EQ (set->GetPanelCount (), 2);
    DG::TabPage* chooser = set->GetPanel (1)->GetTabControl ().GetTabPage (1);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->GetId (), pages[2]);
    EXPECT_EQ (chooser->GetParentDialog (), &palette);

    // Pages stand one under the other, a title bar above each roll panel's page; items have a
    // place on the screen.
    palette.SetPosition (DG::NativePoint (500, 100));
    EXPECT_EQ (HostTest::GetDialog (pages[1]).y, 200 + 20);  // under the 200 high header page
    EXPECT_EQ (HostTest::GetDialog (pages[2]).y, 200 + 20 + 300 + 20);
    EXPECT_EQ (DG::Button (*chooser, 1).GetNativeRectInScreenSpace (),
               DG::NativeRect (510, 100 + 540 + 270, 590, 100 + 540 + 294));
    EXPECT_TRUE (HostTest::CollapseRollPanel (pages[1]));
    EXPECT_EQ (HostTest::GetDialog (pages[2]).y, 200 + 20 + 20);

    set->GetPanel (1)->SetEnabled (false);
    EXPECT_FALSE (HostTest::GetDialog (pages[2]).enabled);
    EXPECT_FALSE (HostTest::ClickListRow (pages[2], 2, 1));  // a disabled panel takes no input
}

TEST_F (DialogTest, FooterRemovedFromItsOwnClickIsReleasedAfterTheEvent)
{
    Palette palette;
    palette.Show ();
    short footerId = palette.footerPage->GetId ();
    ASSERT_EQ (palette.alivePages, 1);
    EXPECT_TRUE (HostTest::Click (footerId, 1));
    EXPECT_EQ (palette.alivePages, 0);
    EXPECT_FALSE (HostTest::GetDialog (footerId).exists);
    EXPECT_EQ (ResIds (HostTest::SurfacePages (palette.GetId ())), std::vector<short> ({100, 101, 101}));

    // A new footer page is built and opened with the palette; removing it outside an event
    // releases it at once.
    palette.AddFooter ();
    ASSERT_NE (palette.footerPage, nullptr);
    EXPECT_TRUE (HostTest::Click (palette.footerPage->GetId (), 1));
    palette.AddFooter ();
    palette.RemoveFooter ();
    EXPECT_EQ (palette.alivePages, 0);

    // A page the add-on deletes itself leaves its panel: the panel's removal deletes nothing twice.
    palette.AddFooter ();
    delete palette.footerPage;
    EXPECT_EQ (palette.alivePages, 0);
    EXPECT_EQ (palette.GetRollDownSurface ()->GetFooterPanel ()->GetTabControl ().GetTabPage (1), nullptr);
    palette.RemoveFooter ();
}

TEST_F (DialogTest, PaletteReleasesItsPagesAndRollPanelsTellTheirObservers)
{
    struct Observer : UD::RollPanelObserver {
        std::vector<std::string> seen;
        void BeginPanelCollapsing (const UD::IRollPanel* p) override
        {
            seen.push_back ("collapse " + p->GetTitle ().ToUTF8 ());
        }
        void EndPanelExpanding (const UD::IRollPanel* p) override
        {
            seen.push_back ("expanded " + p->GetTitle ().ToUTF8 ());
        }
    };
    std::unique_ptr<Palette> palette (new Palette ());
    Observer observer;
    palette->GetRollDownSurface ()->GetPanelSet ()->GetPanel (0)->Attach (observer);
    palette->Show ();
    short login = HostTest::SurfacePages (palette->GetId ())[1];
    EXPECT_TRUE (HostTest::CollapseRollPanel (login));
    EXPECT_TRUE (HostTest::ExpandRollPanel (login));
    EXPECT_EQ (observer.seen, std::vector<std::string> ({"collapse Login", "expanded Login"}));
    short id = palette->GetId ();
    palette.reset ();  // pages made with new go with their panels (the leak check sees it)
    EXPECT_FALSE (HostTest::GetDialog (id).exists);
    EXPECT_FALSE (HostTest::GetDialog (login).exists);
}

TEST_F (DialogTest, HostOpensAndClosesModelessDialogs)
{
    struct Watcher : DG::PanelObserver {
        std::vector<std::string> seen;
        void PanelOpened (const DG::PanelOpenEvent&) override { seen.push_back ("opened"); }
        void PanelClosed (const DG::PanelCloseEvent& ev) override
        {
            seen.push_back (ev.IsAccepted () ? "ok" : "closed");
        }
    };
    Palette palette;
    Watcher paletteWatcher;
    Watcher pageWatcher;
    palette.Attach (paletteWatcher);
    DG::TabPage* header = palette.GetRollDownSurface ()->GetHeaderPanel ()->GetTabControl ().GetTabPage (1);
    header->Attach (pageWatcher);
    const short id = palette.GetId ();
    EXPECT_TRUE (HostTest::OpenDialog (id));
    palette.Hide ();
    EXPECT_TRUE (HostTest::OpenDialog (id));  // shown again: only the palette hears of it
    EXPECT_TRUE (HostTest::CloseDialog (id));
    EXPECT_FALSE (HostTest::CloseDialog (id));
    EXPECT_FALSE (palette.IsVisible ());
    EXPECT_EQ (paletteWatcher.seen, std::vector<std::string> ({"opened", "opened", "closed"}));
    EXPECT_EQ (pageWatcher.seen, std::vector<std::string> ({"opened", "closed"}));
    EXPECT_FALSE (HostTest::OpenDialog (header->GetId ()));  // a page opens with its dialog
}
