// Events reach the observers synchronously with the fields a page reads.
#include <string>
#include <vector>

#include "DialogTestSupport.hpp"
#include "UC.hpp"

namespace {

// Observes everything of the list layout (101) and the form layout (100) and writes one line
// per event.
class Recorder : public DG::PanelObserver,
                 public DG::ButtonItemObserver,
                 public DG::TextEditBaseObserver,
                 public DG::StaticTextObserver,
                 public DG::CheckItemObserver,
                 public DG::PopUpObserver,
                 public DG::UserControlObserver,
                 public DG::RealEditObserver,
                 public DG::ListBoxObserver,
                 public DG::TreeViewObserver,
                 public DG::SplitterObserver,
                 public DG::SearchEditObserver,
                 public DG::UserItemObserver,
                 public DG::CompoundItemObserver {
public:
    // Every observer callback appends one line here, and Take empties it, so each case is compared
    // only with the lines its own action produced.
    std::vector<std::string> log;
    // The check in ListBoxMouseMoved uses <=, so with a value of 20 a press at x 20 still allows a
    // drag and one at x 21 does not, which is what the drags at 10 and 21 test.
    short dragAreaEnd = 0;  // mouse x up to which a row may be dragged
    // Returned for every tooltip request, converted from UTF-8 in ItemToolTipRequested.
    std::string toolTip;
    // Answer written back to close requests: false keeps the palette open and true lets it close,
    // as the close test does in turn.
    bool acceptClose = true;

    void Add (const std::string& s) { log.push_back (s); }
    // Renders an event source as its id, or "null" when the event carries none, so a missing
    // source shows up as a mismatched line in the expected log.
    static std::string Id (const DG::Item* item) { return item != nullptr ? std::to_string (item->GetId ()) : "null"; }

    void PanelOpened (const DG::PanelOpenEvent&) override { Add ("opened"); }
    // The request is logged whether or not it is accepted, so a refused close and an accepted
    // close each leave one "close requested" line.
    void PanelCloseRequested (const DG::PanelCloseRequestEvent&, bool* accept) override
    {
        Add ("close requested");
        *accept = acceptClose;
    }
    // Tells an accepted close from a cancelled one only through IsAccepted on the event.
    void PanelClosed (const DG::PanelCloseEvent& ev) override
    {
        Add (ev.IsAccepted () ? "closed ok" : "closed cancel");
    }
    void PanelResizeEntered (const DG::PanelResizeEvent&) override { Add ("resize entered"); }
    // Each resize step reports its own change: ResizeDialog (id, 10, -4, 2) logs "resized 5 -2"
    // twice, while the exit event below reports the whole change, 10 -4.
    void PanelResized (const DG::PanelResizeEvent& ev) override
    {
        Add ("resized " + std::to_string (ev.GetHorizontalChange ()) + " " + std::to_string (ev.GetVerticalChange ()));
    }
    void PanelResizeExited (const DG::PanelResizeEvent& ev) override
    {
        Add ("resize exited " + std::to_string (ev.GetHorizontalChange ()) + " " +
             std::to_string (ev.GetVerticalChange ()));
    }
    void ItemFocusGained (const DG::ItemFocusEvent& ev) override { Add ("focus " + Id (ev.GetSource ())); }
    // Logs the list row and the tree node the request points at: a list request reports node 0 and
    // a tree request reports row 0, as the tooltip cases expect. The configured text is then
    // handed back through text.
    void ItemToolTipRequested (const DG::ItemHelpEvent& ev, GS::UniString* text) override
    {
        Add ("tooltip " + Id (ev.GetSource ()) + " row " + std::to_string (ev.GetListItem ()) + " node " +
             std::to_string (ev.GetTreeItem ()));
        *text = GS::UniString (toolTip.c_str (), CC_UTF8);
    }
    void ButtonClicked (const DG::ButtonClickEvent& ev) override { Add ("click " + Id (ev.GetSource ())); }
    // The text is read from the source while the event is delivered, so typing "ab" logs "text 2
    // a" and then "text 2 ab". That is one event per character, with the field already holding the
    // new text.
    void TextEditChanged (const DG::TextChangeEvent& ev) override
    {
        Add ("text " + Id (ev.GetSource ()) + " " + ev.GetSource ()->GetText ().ToUTF8 ());
    }
    void StaticTextClicked (const DG::StaticTextClickEvent& ev) override { Add ("static " + Id (ev.GetSource ())); }
    // The state is read after the change, so the first click on item 5 logs "off" when the box was
    // checked before the click.
    void CheckItemChanged (const DG::CheckItemChangeEvent& ev) override
    {
        Add ("check " + Id (ev.GetSource ()) + (ev.GetSource ()->IsChecked () ? " on" : " off"));
    }
    void PopUpChanged (const DG::PopUpChangeEvent& ev) override
    {
        // The selection is read from the source. Choosing the entry that is already selected
        // produces no event, and the second "popup 6 2" case expects no lines.
        Add ("popup " + Id (ev.GetSource ()) + " " + std::to_string (ev.GetSource ()->GetSelectedItem ()));
    }
    void UserControlChanged (const DG::UserControlChangeEvent& ev) override
    {
        // The value is read from the control after the change, so choosing entry 1 logs "uc 7 1".
        Add ("uc " + Id (ev.GetSource ()) + " " + std::to_string (ev.GetSource ()->GetValue ()));
    }
    void RealEditChanged (const DG::RealEditChangeEvent& ev) override
    {
        // The value is scaled by ten and truncated to an int, so 0.5 logs "real 10 5" and the line
        // does not depend on floating-point formatting.
        Add ("real " + Id (ev.GetSource ()) + " " + std::to_string (int (ev.GetSource ()->GetValue () * 10)));
    }
    void ListBoxSelectionChanged (const DG::ListBoxSelectionEvent& ev) override
    {
        // The selected row is read from the source, not from the event, so the line shows the
        // state an observer finds at that moment.
        Add ("selection " + Id (ev.GetSource ()) + " " + std::to_string (ev.GetSource ()->GetSelectedItem ()));
    }
    void ListBoxClicked (const DG::ListBoxClickEvent& ev) override
    {
        // Logs the clicked row and the x offset of the mouse inside the list, so both clicks on
        // row 2 can be told apart by the offset.
        Add ("list click " + std::to_string (ev.GetListItem ()) + " x " + std::to_string (ev.GetMouseOffsetX ()));
    }
    void ListBoxHeaderItemResizeEntered (const DG::ListBoxHeaderItemResizeEvent& ev) override
    {
        Add ("header resize entered " + std::to_string (ev.GetHeaderItem ()));
    }
    void ListBoxHeaderItemResized (const DG::ListBoxHeaderItemResizeEvent& ev) override
    {
        Add ("header resized " + std::to_string (ev.GetHeaderItem ()) + " " + std::to_string (ev.GetNewSize ()));
    }
    void ListBoxHeaderItemResizeExited (const DG::ListBoxHeaderItemResizeEvent& ev) override
    {
        Add ("header resize exited " + std::to_string (ev.GetHeaderItem ()));
    }
    void ListBoxHeaderItemDragged (const DG::ListBoxHeaderItemDragEvent& ev) override
    {
        Add ("header dragged " + std::to_string (ev.GetOldPos ()) + " " + std::to_string (ev.GetNewPos ()));
    }
    // Logs nothing and only decides whether a drag may start from the current x offset; a refused
    // drag makes DragListRow return false with no line logged.
    void ListBoxMouseMoved (const DG::ListBoxMouseMoveEvent& ev, bool* mayDrag) override
    {
        *mayDrag = ev.GetMouseOffsetX () <= dragAreaEnd;
    }
    // Logs the row's index before and after the move, both as given by the event.
    void ListBoxItemDragged (const DG::ListBoxItemDragEvent& ev) override
    {
        Add ("row dragged " + std::to_string (ev.GetPreviousIndex ()) + " " + std::to_string (ev.GetNewIndex ()));
    }
    void TreeViewSelectionChanged (const DG::TreeViewSelectionEvent& ev) override
    {
        // Reads the selected node from the tree itself, which must already hold the new selection
        // when the event arrives.
        Add ("tree selection " + std::to_string (ev.GetSource ()->GetSelectedItem ()));
    }
    void TreeViewStateIconClicked (const DG::TreeViewStateIconClickEvent& ev) override
    {
        Add ("state icon " + std::to_string (ev.GetTreeItem ()));
    }
    void SplitterDragStarted (const DG::SplitterDragEvent&) override { Add ("splitter started"); }
    // Logs the splitter position carried by the drag event.
    void SplitterDragged (const DG::SplitterDragEvent& ev) override
    {
        Add ("splitter " + std::to_string (ev.GetPosition ()));
    }
    void SearchStarted (const DG::SearchEditEvent&) override { Add ("search started"); }
    // Reads the field's current text, so clearing it logs "search " with an empty text before
    // "search ended".
    void SearchTextChanged (const DG::SearchEditEvent& ev) override
    {
        Add ("search " + ev.GetSource ()->GetText ().ToUTF8 ());
    }
    void SearchEnded (const DG::SearchEditEvent&) override { Add ("search ended"); }
    // Logs the left and right edges of the area to update. The opening draw logs "update 0 400",
    // and NativeRect (400, 220, 0, 260) logs "update 400 0", so the rectangle is passed through as
    // given, not reordered.
    void UserItemUpdate (const DG::UserItemUpdateEvent& ev) override
    {
        Add ("update " + std::to_string (ev.GetLeft ()) + " " + std::to_string (ev.GetRight ()));
    }
};

// Swaps the collected lines into a local vector, returning them and leaving the recorder's log
// empty for the next case in one step.
std::vector<std::string> Take (Recorder& r)
{
    std::vector<std::string> l;
    l.swap (r.log);
    return l;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F (DialogTest, FormEventsCarryTheirSourceAndState)
{
    TestPalette palette (100);
    Recorder rec;
    DG::Button ok (palette, 1);
    DG::TextEdit edit (palette, 2);
    DG::LeftText link (palette, 4);
    DG::CheckBox check (palette, 5);
    DG::PopUp popup (palette, 6);
    UC::PopupControl ucPopup (palette, 7);
    DG::RealEdit real (palette, 10);
    DG::SearchEdit search (palette, 12);
    // Each popup gets two entries so that choosing entry 2 succeeds and choosing entry 3 in the
    // last case is refused.
    popup.AppendItem ();
    popup.AppendItem ();
    ucPopup.AppendItem ();
    ucPopup.AppendItem ();
    ok.Attach (rec);  // attached to the item and to all items: reached once
    palette.Attach (rec);
    palette.AttachToAllItems (rec);
    // The host's panel id, which every HostTest call below uses to address this palette.
    const short id = palette.GetId ();

    EXPECT_FALSE (HostTest::Click (id, 1));  // not shown yet
    palette.Show ();
    EXPECT_EQ (Take (rec), Lines ({"opened"}));

    // action returns whether the host carried out the input; events lists, in order, exactly the
    // lines it must produce. Negated actions are cases where the host must refuse and log nothing.
    struct Case {
        std::function<bool ()> action;
        Lines events;
    } cases[] = {
        {[&] { return HostTest::Click (id, 1); }, {"click 1"}},
        {[&] { return HostTest::TypeText (id, 2, "ab"); }, {"focus 2", "text 2 a", "text 2 ab"}},
        {[&] { return HostTest::PressBackspace (id, 2); }, {"text 2 a"}},
        {[&] { return HostTest::Click (id, 4); }, {"static 4"}},
        {[&] { return HostTest::Click (id, 5); }, {"check 5 off"}},
        {[&] { return HostTest::ChoosePopupEntry (id, 6, 2); }, {"popup 6 2"}},
        {[&] { return HostTest::ChoosePopupEntry (id, 6, 2); }, {}},
        {[&] { return HostTest::ChoosePopupEntry (id, 7, 1); }, {"uc 7 1"}},
        {[&] { return HostTest::EnterValue (id, 10, 0.5); }, {"focus 10", "real 10 5"}},
        {[&] { return HostTest::TypeText (id, 12, "wa"); }, {"focus 12", "search started", "search w", "search wa"}},
        {[&] { return HostTest::ClearText (id, 12); }, {"search ", "search ended"}},
        {[&] { return !HostTest::Click (id, 11); }, {}},  // hidden
        {[&] { return !HostTest::ChoosePopupEntry (id, 6, 3); }, {}},
    };
    // The log is taken after each case, so a stray line fails the case that produced it. A failed
    // comparison also prints the host's dump of the dialog.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_TRUE (cases[i].action ()) << "case " << i;
        EXPECT_EQ (Take (rec), cases[i].events) << "case " << i << "\n" << HostTest::DumpDialog (id);
    }
    // Once the button is disabled the host refuses the click and no event reaches the recorder.
    ok.Disable ();
    EXPECT_FALSE (HostTest::Click (id, 1));
    EXPECT_TRUE (Take (rec).empty ());
}

TEST_F (DialogTest, ListTreeSplitterAndUserItemEvents)
{
    TestPalette palette (101);
    Recorder rec;
    // Attached before the item wrappers below are created; the cases still expect events from
    // those items.
    palette.AttachToAllItems (rec);
    DG::SingleSelListBox list (palette, 2);
    DG::SingleSelTreeView tree (palette, 4);
    DG::UserItem user (palette, 7);
    // Two header items kept in step with two tab fields (0-100 and 100-300), with draggable
    // headers, which the header resize and header drag cases need.
    list.SetHeaderItemCount (2);
    list.SetHeaderSynchronState (true);
    list.SetHeaderDragableButtons (true);
    list.SetTabFieldCount (2);
    list.SetTabFieldProperties (1, 0, 100, 0, 0);
    list.SetTabFieldProperties (2, 100, 300, 0, 0);
    // Lets the recorder's ListBoxMouseMoved decide, from dragAreaEnd, whether a row drag may
    // start.
    list.EnableMouseMoveEvent ();
    for (int i = 0; i < 3; ++i)
        list.AppendItem ();
    // Node ids come from AppendItem, so the expected tree lines are built from root and child
    // rather than from fixed numbers.
    Int32 root = tree.AppendItem (DG::TreeView::RootItem);
    Int32 child = tree.AppendItem (root);
    const short id = palette.GetId ();
    // Row drags that start at x 20 or less are allowed; the drag started at 21 is refused.
    rec.dragAreaEnd = 20;
    rec.toolTip = "Held by Ann";
    palette.Show ();
    EXPECT_EQ (Take (rec), Lines ({"update 0 400"}));  // the user item is drawn on opening

    struct Case {
        std::function<bool ()> action;
        Lines events;
    } cases[] = {
        {[&] { return HostTest::ClickListRow (id, 2, 2, 37); }, {"selection 2 2", "list click 2 x 37"}},
        {[&] { return HostTest::ClickListRow (id, 2, 2, 5); }, {"list click 2 x 5"}},
        {[&] { return HostTest::DragListRow (id, 2, 1, 3, 10); }, {"row dragged 1 3"}},
        {[&] { return !HostTest::DragListRow (id, 2, 1, 3, 21); }, {}},  // outside the drag area
        {[&] { return HostTest::ResizeHeaderItem (id, 2, 1, 120); },
         {"header resize entered 1", "header resized 1 120", "header resize exited 1"}},
        {[&] { return HostTest::DragHeaderItem (id, 2, 2, 1); }, {"header dragged 2 1"}},
        {[&] { return HostTest::SelectTreeNode (id, 4, child); }, {"tree selection " + std::to_string (child)}},
        {[&] { return HostTest::ClickTreeStateIcon (id, 4, root); }, {"state icon " + std::to_string (root)}},
        {[&] { return HostTest::DragSplitter (id, 5, 250); }, {"splitter started", "splitter 250"}},
        {[&] { return HostTest::UpdateUserItem (id, 7, DG::NativeRect (400, 220, 0, 260)); }, {"update 400 0"}},
        {[&] { return HostTest::RequestToolTip (id, 2, 3) == "Held by Ann"; }, {"tooltip 2 row 3 node 0"}},
        {[&] { return HostTest::RequestToolTip (id, 4, 0, child) == "Held by Ann"; },
         {"tooltip 4 row 0 node " + std::to_string (child)}},
    };
    // Same per-case loop as the form test: take the log after each action and compare it with the
    // expected lines.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_TRUE (cases[i].action ()) << "case " << i;
        EXPECT_EQ (Take (rec), cases[i].events) << "case " << i << "\n" << HostTest::DumpDialog (id);
    }
    // A new wrapper for item 5 reads 250, so the dragged position is kept by the host and not only
    // reported in the event.
    EXPECT_EQ (DG::Splitter (palette, 5).GetPosition (), 250);
}

// What the list looks like to the observer of a row drag: one "text value icon style colour selection"
// line per row, read while the drag is reported.
class DropWitness : public DG::ListBoxObserver {
public:
    // Attaches itself in the constructor and detaches in the destructor, so it hears only drags
    // made during its lifetime. It keeps references to list and onTab, so it must not outlive
    // either.
    explicit DropWitness (DG::ListBox& list, const DG::Item& onTab) : list (list), onTab (onTab)
    {
        list.Attach (*this);
    }
    ~DropWitness () override { list.Detach (*this); }

    // One line per row, rebuilt on every drag from what the host holds at that moment.
    std::vector<std::string> rows;
    short onTabTop = 0;

    // Reads the host's list state while the drag is being reported: the text of the first tab
    // field, the row value, the icon of the second field, the font style, the red part of the
    // colour and the selection flag.
    void ListBoxItemDragged (const DG::ListBoxItemDragEvent&) override
    {
        rows.clear ();
        for (const HostTest::RowInfo& r : HostTest::GetList (list.GetPanelId (), list.GetId ()).rows)
            rows.push_back (r.cells[0].text + " " + std::to_string (r.value) + " i" +
                            std::to_string (r.cells[1].icon.GetResourceId ()) + " s" + std::to_string (r.fontStyle) +
                            " c" + std::to_string (r.color.GetRed ()) + (r.selected ? " selected" : ""));
        // Records where the on-tab item stands when the drag is reported, before the handler
        // returns.
        onTabTop = onTab.GetPosition ().GetY ();
    }

private:
    DG::ListBox& list;
    const DG::Item& onTab;
};

// The host moves a dragged row, with all it keeps of it, before it reports the drag; the item on
// the selected row's tab field goes with it.
TEST_F (DialogTest, ADraggedRowHasMovedWhenTheDragIsReported)
{
    // B is the only row with style 16, red 200 and a selection, because the test styles row 2 and
    // clicks it before the drag.
    const std::string a = "A 10 i1 s0 c0", b = "B 20 i2 s16 c200 selected", c = "C 30 i3 s0 c0", d = "D 40 i4 s0 c0";
    // from and to are 1-based rows; order is the rows after the move and selectedRow is where B
    // ends up. For example, moving 1 to 3 gives B C A D and puts B on row 1, and moving 3 to 3
    // changes nothing.
    struct Case {
        short from;
        short to;
        std::vector<std::string> order;
        short selectedRow;
    } cases[] = {
        {1, 3, {b, c, a, d}, 1},
        {4, 2, {a, d, b, c}, 3},
        {2, 4, {a, c, d, b}, 4},
        {3, 3, {a, b, c, d}, 2},
    };
    // A new palette and list for each case, so no earlier drag changes the starting order.
    for (const Case& t : cases) {
        SCOPED_TRACE (std::to_string (t.from) + " to " + std::to_string (t.to));
        TestPalette palette (101);
        DG::SingleSelListBox list (palette, 2);
        DG::Button onTab (palette, 6);
        list.SetHeaderItemCount (2);
        list.SetTabFieldCount (2);
        list.SetTabFieldProperties (1, 0, 100, DG::ListBox::Left, DG::ListBox::EndTruncate);
        list.SetTabFieldProperties (2, 100, 300, DG::ListBox::Left, DG::ListBox::EndTruncate);
        list.EnableDragAndDrop ();
        const char* names[] = {"A", "B", "C", "D"};
        // Value 10 × r and icon r make each row's line unique, so a row that moves without its
        // data shows up in the comparison.
        for (short r = 1; r <= 4; ++r) {
            list.AppendItem ();
            list.SetTabItemText (r, 1, names[r - 1]);
            list.SetItemValue (r, DGUserData (10 * r));
            list.SetTabItemIcon (r, 2, DG::Icon (OwnModule, r));
        }
        // Style, colour and the on-tab item are all set on row 2 (B), so all three must travel
        // with B.
        list.SetItemFontStyle (2, 16);
        list.SetItemColor (2, Gfx::Color (200, 0, 0));
        list.SetOnTabItem (2, onTab);
        palette.Show ();
        ASSERT_TRUE (HostTest::ClickListRow (palette.GetId (), 2, 2));
        DropWitness witness (list, onTab);

        // Example: the case 4 to 2 leaves B on row 3, so the expected top of the on-tab item is 10
        // + 20 + 2 × 18 = 66.
        ASSERT_TRUE (HostTest::DragListRow (palette.GetId (), 2, t.from, t.to));
        EXPECT_EQ (witness.rows, t.order);
        // Rows 18 high under a 20 pixel header, list at (10, 10).
        EXPECT_EQ (witness.onTabTop, 10 + 20 + (t.selectedRow - 1) * 18);
    }
}

TEST_F (DialogTest, PanelCloseResizeAndObserverLifetime)
{
    TestPalette palette (101);
    const short id = palette.GetId ();
    {
        Recorder rec;
        palette.Attach (rec);
        palette.Show ();
        // Refusing the close: the close box press is still handled (true), but the palette stays
        // visible.
        rec.acceptClose = false;
        EXPECT_TRUE (HostTest::PressCloseBox (id));
        EXPECT_TRUE (palette.IsVisible ());
        rec.acceptClose = true;
        EXPECT_TRUE (HostTest::PressCloseBox (id));
        EXPECT_FALSE (palette.IsVisible ());  // hidden, not gone
        // Showing the palette again logs a second "opened".
        palette.Show ();
        // The change of 10, -4 is delivered in 2 steps of 5, -2, and the exit reports the total.
        // The width afterwards is 410, so the layout's palette is 400 wide before the resize.
        EXPECT_TRUE (HostTest::ResizeDialog (id, 10, -4, 2));
        EXPECT_EQ (Take (rec), Lines ({"opened", "close requested", "close requested", "opened", "resize entered",
                                       "resized 5 -2", "resized 5 -2", "resize exited 10 -4"}));
        EXPECT_EQ (palette.GetWidth (), 410);
    }
    // The observer is gone: events find nobody and nothing dangles.
    EXPECT_TRUE (HostTest::ResizeDialog (id, 1, 1));
    EXPECT_TRUE (HostTest::PressCloseBox (id));
}

TEST_F (DialogTest, KeysGoThroughTheHandlersThenTheHost)
{
    // Records each key as its code, modifier and target item; returning take as true tells the
    // caller that the key was consumed.
    struct Handler : DG::LowLevelKeyboardHandler {
        std::vector<std::string> seen;
        bool take = false;
        bool KeyPressed (const DG::Key::Code& code, DG::Item** item) override
        {
            seen.push_back (std::to_string (code.GetValue ()) + " mod " + std::to_string (code.GetModifierValue ()) +
                            " item " + (*item != nullptr ? std::to_string ((*item)->GetId ()) : "none"));
            return take;
        }
    };
    TestPalette palette (100);
    palette.EnableInputFiltering ();
    palette.Show ();
    const short id = palette.GetId ();
    Handler handler;
    // The handler is a local passed by address, so it is removed before the test returns.
    DG::LowLevelKeyboardHandler::InstallHandler (&handler);
    // Focus goes to item 2, so the first three keys report item 2 and Tab then moves on to item 3.
    HostTest::MoveFocus (id, 2);
    EXPECT_FALSE (HostTest::PressKey (DG::Key::Return));
    EXPECT_FALSE (HostTest::PressKey (DG::Key::Enter, DG::Key::Modifier::Shift));
    EXPECT_FALSE (HostTest::PressKey (DG::Key::Tab));  // the host moves the focus on
    EXPECT_TRUE (HostTest::GetItem (id, 3).focused);
    handler.take = true;
    // A consumed key is still recorded by the handler, but the host does not insert it, so item 3
    // stays empty.
    EXPECT_TRUE (HostTest::PressKey ('x'));
    EXPECT_EQ (HostTest::ItemText (id, 3), "");  // taken by the handler
    handler.take = false;
    EXPECT_FALSE (HostTest::PressKey ('y'));
    EXPECT_EQ (HostTest::ItemText (id, 3), "y");
    // From the presses above: Return is -3, Shift+Enter is -4 with modifier 4, Tab is -2, and the
    // characters report their character codes (120 for 'x', 121 for 'y').
    EXPECT_EQ (handler.seen, Lines ({"-3 mod 0 item 2", "-4 mod 4 item 2", "-2 mod 0 item 2", "120 mod 0 item 3",
                                     "121 mod 0 item 3"}));
    DG::LowLevelKeyboardHandler::RemoveHandler (&handler);
}
