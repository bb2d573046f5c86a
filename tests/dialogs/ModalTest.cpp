// Modal dialogs run the script registered for them; without one they close cancelled and are
// logged.
#include "DialogTestSupport.hpp"
#include "UD.hpp"

namespace {

// Scripts registered under this GUID are run for the dialog built in code below.
const GS::Guid pickerGuid ("33B3484C-471F-4BBF-9022-8169D84B12D8");

// A popup from layout 100 whose OK button (item 1) accepts, as the add-on's popups do.
class FormDialog : public DG::ModalDialog, public DG::PanelObserver, public DG::ButtonItemObserver {
public:
    // Built from layout 100 with OK as item 1 and the edit as item 2; the dialog observes itself
    // and detaches from the panel in its destructor.
    FormDialog () : DG::ModalDialog (OwnModule, 100, OwnModule), ok (*this, 1), edit (*this, 2)
    {
        SetPopupStyle ();
        Attach (*this);
        ok.Attach (*this);
    }
    ~FormDialog () override { Detach (*this); }

    // Presets the edit on opening; the scripted test checks that the script sees "preset".
    void PanelOpened (const DG::PanelOpenEvent&) override { edit.SetText ("preset"); }
    void PanelClosed (const DG::PanelCloseEvent& ev) override { closedAccepted = ev.IsAccepted (); }
    void ButtonClicked (const DG::ButtonClickEvent& ev) override
    {
        // Only its own OK button accepts. The text is copied before the close request is posted,
        // so typed holds what was in the edit when OK was pressed.
        if (ev.GetSource () == &ok) {
            typed = edit.GetText ().ToUTF8 ();
            PostCloseRequest (Accept);
        }
    }

    DG::Button ok;
    DG::TextEdit edit;
    std::string typed;
    bool closedAccepted = false;
};

}  // namespace

TEST_F (DialogTest, ScriptedModalAcceptsThroughItsOwnButton)
{
    // Runs while this dialog is the current modal: it replaces the preset, types "Wall" and
    // presses OK, which goes through ButtonClicked.
    HostTest::ScriptModal (100, [] (short dialogId) {
        EXPECT_EQ (HostTest::CurrentModal (), dialogId);
        EXPECT_EQ (HostTest::ItemText (dialogId, 2), "preset");
        HostTest::ClearText (dialogId, 2);
        HostTest::TypeText (dialogId, 2, "Wall");
        HostTest::Click (dialogId, 1);
    });
    FormDialog dialog;
    EXPECT_TRUE (dialog.Invoke ());
    EXPECT_EQ (dialog.typed, "Wall");
    EXPECT_TRUE (dialog.closedAccepted);
    EXPECT_FALSE (dialog.IsOpen ());
    EXPECT_EQ (dialog.edit.GetText (), "Wall");  // the items stay readable after Invoke
    // After Invoke no modal is current, and exactly one log entry records a scripted, accepted
    // run.
    EXPECT_EQ (HostTest::CurrentModal (), 0);
    ASSERT_EQ (HostTest::ModalLog ().size (), 1u);
    EXPECT_TRUE (HostTest::ModalLog ()[0].scripted);
    EXPECT_TRUE (HostTest::ModalLog ()[0].accepted);
}

TEST_F (DialogTest, ModalCancelWays)
{
    struct Case {
        const char* name;
        HostTest::ModalScript script;
    } cases[] = {
        {"cancel", [] (short id) { HostTest::EndModal (id, false); }},
        {"close box", [] (short id) { HostTest::PressCloseBox (id); }},
        {"script that never closes", [] (short) {}},
        {"no script", nullptr},
    };
    for (const Case& c : cases) {
        // Resets scripts and the log between cases, so each case sees exactly one log entry.
        HostTest::ClearModals ();
        if (c.script)
            HostTest::ScriptModal (100, c.script);
        FormDialog dialog;
        EXPECT_FALSE (dialog.Invoke ()) << c.name;
        EXPECT_FALSE (dialog.closedAccepted) << c.name;
        ASSERT_EQ (HostTest::ModalLog ().size (), 1u) << c.name;
        EXPECT_FALSE (HostTest::ModalLog ()[0].accepted) << c.name;
        // Only the case with no script is listed as an unscripted modal; a script that never
        // closes still ends cancelled.
        EXPECT_EQ (HostTest::UnscriptedModals ().size (), c.script ? 0u : 1u) << c.name;
    }
}

TEST_F (DialogTest, DialogsBuiltInCodeAreScriptedByGuidOneScriptEach)
{
    int runs = 0;
    for (bool accept : {true, false}) {
        // Two scripts under one GUID, the first accepting and the second cancelling; each is used
        // once, in the order they were registered.
        HostTest::ScriptModal (pickerGuid, [&runs, accept] (short id) {
            ++runs;
            HostTest::EndModal (id, accept);
        });
    }
    // The third dialog has no script left, so it is cancelled and logged with its GUID.
    for (bool expected : {true, false, false}) {
        DG::ModalDialog picker (DG::NativePoint (0, 0), 300, 400, pickerGuid, 0, DG::Dialog::NoCaption,
                                DG::Dialog::NoFrame);
        EXPECT_EQ (picker.Invoke (), expected);
    }
    EXPECT_EQ (runs, 2);
    EXPECT_EQ (HostTest::UnscriptedModals ().size (), 1u);
    EXPECT_EQ (HostTest::UnscriptedModals ()[0].guid, "33B3484C-471F-4BBF-9022-8169D84B12D8");
}

TEST_F (DialogTest, PopupIsPlacedNextToTheCallersRectangle)
{
    FormDialog dialog;
    struct Case {
        short alignment;
        DG::NativePoint topLeft;
    } cases[] = {
        {0, DG::NativePoint (100, 220)},
        {3, DG::NativePoint (180, 200)},
    };
    for (const Case& c : cases) {
        // For the rectangle (100, 200)-(180, 220), alignment 0 puts the dialog's top-left at the
        // rectangle's bottom-left, (100, 220), and alignment 3 puts it at the top-right, (180,
        // 200).
        DG::Utils::PlaceDialogNextToNativeRect (dialog, DG::NativeRect (100, 200, 180, 220), c.alignment);
        EXPECT_EQ (dialog.GetPosition (), c.topLeft) << c.alignment;
    }
}

TEST_F (DialogTest, RollDownModalDialogPagesHearTheOutcome)
{
    struct Page : DG::TabPage, DG::PanelObserver {
        Page (const DG::TabControl& tc) : DG::TabPage (tc, 1, OwnModule, 102) { Attach (*this); }
        void PanelOpened (const DG::PanelOpenEvent&) override { ++opened; }
        void PanelClosed (const DG::PanelCloseEvent& ev) override { closed.push_back (ev.IsAccepted ()); }
        int opened = 0;
        std::vector<bool> closed;
    };
    const GS::Guid settingsGuid ("633FB2AB-8F77-453D-889D-2CEE4B31EDE0");
    // From the expected Invoke result: button 1 is the host's OK and button 2 its Cancel.
    for (short button : {short (1), short (2)}) {
        UD::RollDownModalDialog dialog ("OK", 80, "Cancel", 80, settingsGuid, nullptr, DG::Dialog::TopCaption,
                                        DG::Dialog::NormalFrame);
        ASSERT_TRUE (dialog.IsValid ());
        UD::IRollPanel* first = dialog.GetRollDownSurface ()->GetPanelSet ()->CreateRollPanel (0);
        // Grow type 3 is read back at the end from the host's record for page1's panel.
        first->SetGrowType (3);
        Page* page1 = new Page (first->GetTabControl ());
        Page* page2 = new Page (dialog.GetRollDownSurface ()->GetPanelSet ()->CreateRollPanel (0)->GetTabControl ());
        HostTest::ScriptModal (settingsGuid, [button] (short id) {
            EXPECT_EQ (HostTest::SurfacePages (id).size (), 2u);
            HostTest::Click (id, button);  // the host's OK or Cancel
        });
        // Both pages hear the close with the dialog's outcome; page1 has been opened exactly once.
        EXPECT_EQ (dialog.Invoke (), button == 1);
        EXPECT_EQ (page1->opened, 1);
        EXPECT_EQ (page1->closed, std::vector<bool> ({button == 1}));
        EXPECT_EQ (page2->closed, std::vector<bool> ({button == 1}));
        EXPECT_EQ (HostTest::GetDialog (page1->GetId ()).growType, 3);
    }  // the dialog releases the pages on its panels
}
