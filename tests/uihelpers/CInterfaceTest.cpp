// The C dialog interface: a second view of the dialogs the DG objects see, and C dialogs whose
// callback gets the host's messages while a user (a modal script) works the dialog.
#include <string>
#include <vector>

#include "UC.hpp"
#include "UIFixture.hpp"

namespace {

struct Message {
    short message;
    short item;
    Int32 low;   // 6, 13: the packed halves; 4, 8: row; 25: header item
    Int32 high;  // 6, 13: the packed halves; 4, 8: x offset; 25: event type
};

struct Recorder {
    std::vector<Message> messages;
    std::vector<std::string> rowsAtDrag;  // "text user-data" per row of list 3 when message 6 came

    std::vector<short> Kinds () const
    {
        std::vector<short> kinds;
        for (const Message& m : messages)
            kinds.push_back (m.message);
        return kinds;
    }
    const Message* Find (short message) const
    {
        for (const Message& m : messages)
            if (m.message == message)
                return &m;
        return nullptr;
    }

    // The C callback that both DGModelessInit and DGModalDialog receive. Its return value is the
    // answer sent back to the host for that message, and 0 stands for no answer.
    static short Callback (short message, short dialog, short item, DGUserData userData, DGMessageData data)
    {
        // userData must be the address of a Recorder, as OpenModeless and the modal tests pass it.
        // The recorder therefore has to outlive the dialog.
        Recorder& self = *reinterpret_cast<Recorder*> (userData);
        Message m {message, item, 0, 0};
        short answer = 0;
        switch (message) {
            case DG_MSG_ITEMDRAGGED:
                // The snapshot is rebuilt on each drag message, so rowsAtDrag only ever holds the
                // list as it stood at the latest drag.
                self.rowsAtDrag.clear ();
                // Rows are numbered from 1, and the row count is read from the host on each pass.
                for (short row = 1; row <= DGListGetItemCount (dialog, item); ++row)
                    self.rowsAtDrag.push_back (DGListGetTabItemText (dialog, item, row, 1).ToUTF8 () + " " +
                                               std::to_string (DGListGetItemUserData (dialog, item, row)));
                // After taking the snapshot, the drag message unpacks its data the same way as the
                // grow message.
                [[fallthrough]];
            case DG_MSG_GROW:
                // data carries two signed 16-bit values, one in each half, and the Int16 casts
                // keep negative values. For example, growing the dialog by 20 and 10 records low
                // 20 and high 10, which the modal test checks.
                m.low = Int16 (data & 0xFFFF);
                m.high = Int16 ((data >> 16) & 0xFFFF);
                break;
            case DG_MSG_CLICK:
            case DG_MSG_DRAGAREA:
                // For these two messages data is the address of a block of 16-bit words. A zero
                // data leaves low and high at 0.
                if (data != 0) {
                    const Int16* words = reinterpret_cast<const Int16*> (data);
                    // The third word is the row.
                    m.low = words[2];
                    m.high = words[7];  // the eighth value: x offset in the row
                }
                // Clicks on items 1 and 2 are answered with the item number. In
                // ModalDialogEndings, a click on 2 makes DGModalDialog return 2.
                if (message == DG_MSG_CLICK && (item == 1 || item == 2))
                    answer = item;
                // The callback answers 1 only when the pointer is within the first 13 pixels of
                // the row. MouseOverListRow at x 5 therefore gets true, and at x 40 it gets false.
                if (message == DG_MSG_DRAGAREA)
                    answer = m.high < 13 ? 1 : 0;
                break;
            case DG_MSG_LISTHEADER: {
                const Int16* words = reinterpret_cast<const Int16*> (data);
                // The third word is the header item number.
                m.low = words[2];
                m.high = words[4];  // the fifth value: event type
                break;
            }
            default:
                break;
        }
        // Every message is recorded in arrival order, including init and close, whatever the
        // answer was.
        self.messages.push_back (m);
        return answer;
    }
};

class CInterfaceTest : public UIFixture {
protected:
    // Opens TestDialog modeless from the add-on's own resource module, with the recorder as user
    // data. It returns the dialog id, or 0 when opening fails.
    short OpenModeless ()
    {
        const GSResModule own = ACAPI_GetOwnResModule ();
        return DGModelessInit (own, TestDialog, own, Recorder::Callback, DGUserData (&recorder), 1);
    }

    // Three tab fields 0-60, 60-150, 150-280 with sizeable headers of minimum 20, and rows A, B, C.
    static void SetUpList (short d)
    {
        // The header item count is set equal to the tab field count, so that each field gets one
        // header.
        DGListSetTabFieldCount (d, 3, 3);
        DGListSetHeaderItemCount (d, 3, 3);
        const short bounds[] = {0, 60, 150, 280};
        // Field k spans bounds[k-1] to bounds[k], and its header is made exactly that wide. For
        // example, field 2 spans 60 to 150, so its header is 90 wide; ListGeometryThroughBothViews
        // reads that back.
        for (short k = 1; k <= 3; ++k) {
            DGListSetTabFieldData (d, 3, k, bounds[k - 1], bounds[k], 1, 0, false, true);
            DGListSetHeaderItemSize (d, 3, k, short (bounds[k] - bounds[k - 1]));
            DGListSetHeaderItemMinSize (d, 3, k, 20);
            DGListSetHeaderItemSizeableFlag (d, 3, k, true);
        }
        const char* names[] = {"A", "B", "C"};
        for (short row = 1; row <= 3; ++row) {
            // Position -2 appends, so the rows come out in order A, B, C.
            DGListInsertItem (d, 3, -2);
            DGListSetTabItemText (d, 3, row, 1, names[row - 1]);
            // The user data values 10, 20 and 30 let the drag tests check that a row's data moves
            // together with its text, as in "B 20".
            DGListSetItemUserData (d, 3, row, row * 10);
        }
    }

    // Each test gets a new fixture and so an empty recorder; tests that reuse it within one test
    // clear messages themselves.
    Recorder recorder;
};

TEST_F (CInterfaceTest, ObjectAndCViewsShareOneStore)
{
    const short d = OpenModeless ();
    ASSERT_NE (d, 0);
    EXPECT_TRUE (DGIsDialogOpen (d));
    // Opening sends only the init message, so right after it the recorded kinds are exactly that
    // one code.
    EXPECT_EQ (recorder.Kinds (), std::vector<short> {DG_MSG_INIT});

    // The object and the C calls address the same item 4. A change through either view shows in
    // the other view and in the host.
    DG::TextEdit edit (d, 4);
    DGSetItemText (d, 4, "set through C");
    EXPECT_EQ (edit.GetText (), "set through C");
    EXPECT_EQ (HostTest::ItemText (d, 4), "set through C");
    edit.SetText ("set through the object");
    EXPECT_EQ (DGGetItemText (d, 4), "set through the object");

    // Item 0 disables every item, so both the edit and button 1 go off. Enabling item 4 afterwards
    // turns on only that item.
    DGDisableItem (d, 0);
    EXPECT_FALSE (edit.IsEnabled ());
    EXPECT_FALSE (HostTest::IsItemEnabled (d, 1));
    DGEnableItem (d, 4);
    EXPECT_TRUE (edit.IsEnabled ());
    EXPECT_FALSE (DGIsItemEnabled (d, 1));
    DGHideItem (d, 4);
    EXPECT_FALSE (edit.IsVisible ());

    DG::NativeRect before;
    ASSERT_TRUE (DGGetItemRect (d, 4, &before));
    // The layout puts the TextEdit at 10, 220 with size 100 by 20, which gives the rect 10, 220,
    // 110, 240.
    EXPECT_EQ (before, DG::NativeRect (10, 220, 110, 240));
    DGBeginMoveGrowItems (d);
    // The call moves the item by 5 and -10 and grows it by 20 and 2. Traced: left 10+5=15, top
    // 220-10=210, right 110+5+20=135, bottom 240-10+2=232.
    DGMoveGrowItem (d, 4, 5, -10, 20, 2);
    DGEndMoveGrowItems (d);
    EXPECT_EQ (edit.GetRect (), DG::NativeRect (15, 210, 135, 232));
    EXPECT_EQ (HostTest::GetItem (d, 4).rect, DG::NativeRect (15, 210, 135, 232));

    DG::PopUp popup (d, 5);
    popup.AppendItem ();
    popup.SetItemText (1, "first");
    // The object has already appended one item, so inserting at -2 lands at index 2.
    EXPECT_EQ (DGPopUpInsertItem (d, 5, -2), 2);
    DGPopUpSetItemText (d, 5, 2, "second");
    DGPopUpSetItemUserData (d, 5, 2, 77);
    EXPECT_EQ (popup.GetItemText (2), "second");
    EXPECT_EQ (popup.GetItemValue (2), 77);
    DGSetItemValLong (d, 5, 2);
    EXPECT_EQ (popup.GetSelectedItem (), 2);
    EXPECT_EQ (DGGetItemValLong (d, 5), 2);

    UC::Popup uc (d, 6);
    uc.AppendItem ();
    uc.SetItemText (1, "one");
    uc.AppendItem ();
    uc.SetItemText (2, "two");
    EXPECT_EQ (UCPopupGetItemCount (d, 6), 2);
    EXPECT_EQ (UCPopupGetItemText (d, 6, 2), "two");
    UCPopupSelectItem (d, 6, 2);
    EXPECT_EQ (uc.GetSelectedItem (), 2);

    DG::TreeView tree (d, 7);
    // Parent 0 is the root, and -2 appends under it.
    const Int32 top = DGTreeViewInsertItem (d, 7, 0, -2);
    const Int32 child = tree.AppendItem (top);
    DGTreeViewSetItemUserData (d, 7, child, 5);
    EXPECT_EQ (tree.GetItemValue (child), 5);
    EXPECT_EQ (DGTreeViewGetItem (d, 7, 0, DG_TVG_CHILD), top);
    EXPECT_EQ (DGTreeViewGetItem (d, 7, top, DG_TVG_CHILD), child);
    // -1 is returned when there is no next sibling.
    EXPECT_EQ (DGTreeViewGetItem (d, 7, child, DG_TVG_NEXT), -1);

    DGModelessClose (d);
    EXPECT_FALSE (DGIsDialogOpen (d));
    // Closing sends the close message, which is the last one recorded.
    EXPECT_EQ (recorder.Kinds ().back (), DG_MSG_CLOSE);
}

TEST_F (CInterfaceTest, ListGeometryThroughBothViews)
{
    const short d = OpenModeless ();
    ASSERT_NE (d, 0);
    DGShowModelessDialog (d, -32768);
    SetUpList (d);
    DG::ListBox list (d, 3);

    EXPECT_EQ (list.GetTabFieldCount (), 3);
    EXPECT_EQ (list.GetTabFieldBeginPosition (2), 60);
    EXPECT_EQ (list.GetTabFieldEndPosition (2), 150);
    // The object sets field 3 to span 160 to 270, with justification 3, truncation 4096 and
    // separator on. The C getter then reads the same values back.
    list.SetTabFieldProperties (3, 160, 270, 3, 4096, true, true);
    short begin = 0, end = 0, justification = 0, truncation = 0;
    bool separator = false, status = false;
    ASSERT_TRUE (DGListGetTabFieldData (d, 3, 3, &begin, &end, &justification, &truncation, &separator, &status));
    EXPECT_EQ (begin, 160);
    EXPECT_EQ (end, 270);
    EXPECT_EQ (justification, 3);
    EXPECT_EQ (truncation, 4096);
    EXPECT_TRUE (separator);
    // Field 4 does not exist, so the getter returns false and leaves begin at its earlier 160.
    EXPECT_FALSE (DGListGetTabFieldData (d, 3, 4, &begin, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ (begin, 160);

    EXPECT_EQ (DGListGetItemWidth (d, 3), list.GetItemWidth ());
    EXPECT_EQ (DGListGetItemHeight (d, 3), list.GetItemHeight ());

    DGListSetHeaderItemFlags (d, 3, 1, 0x1100);
    DGListSetHeaderItemSizeableFlag (d, 3, 1, false);
    // The flags read back the same through both views after the sizeable flag of header 1 is
    // turned off. Header 2 keeps the sizeable bit that SetUpList gave it.
    EXPECT_EQ (list.GetHeaderItemFlags (1), 0x1100u);
    EXPECT_EQ (DGListGetHeaderItemFlags (d, 3, 1), 0x1100u);
    EXPECT_EQ (DGListGetHeaderItemFlags (d, 3, 2) & DG_LIST_HEADERSIZEABLE, UInt32 (DG_LIST_HEADERSIZEABLE));
    EXPECT_EQ (DGListGetHeaderItemSize (d, 3, 2), list.GetHeaderItemSize (2));
    EXPECT_EQ (DGListGetHeaderItemSize (d, 3, 2), 90);

    EXPECT_EQ (list.GetItemCount (), 3);
    // Row 2 is "B", and row 3 carries user data 30, both set by SetUpList.
    EXPECT_EQ (HostTest::CellText (d, 3, 2, 1), "B");
    EXPECT_EQ (list.GetItemValue (3), 30);
    list.SetTabItemText (1, 2, "set by object");
    EXPECT_EQ (DGListGetTabItemText (d, 3, 1, 2), "set by object");
    ASSERT_TRUE (HostTest::ClickListRow (d, 3, 2));
    // After the host click on row 2, asking for the selection from 0 returns 2.
    EXPECT_EQ (DGListGetSelected (d, 3, 0), 2);
    // Row 0 deletes every row.
    DGListDeleteItem (d, 3, 0);
    EXPECT_EQ (DGListGetItemCount (d, 3), 0);

    // No open dialog with that id: the host's not-found answer.
    EXPECT_EQ (DGListGetHeaderItemSize (32523, 3, 1), 0);
    // A header number past the 3 that exist reads 0, and so does any header read after the dialog
    // is closed.
    EXPECT_EQ (DGListGetHeaderItemSize (d, 3, 9), 0);
    DGModelessClose (d);
    EXPECT_EQ (DGListGetHeaderItemSize (d, 3, 2), 0);
}

TEST_F (CInterfaceTest, ModalDialogMessagesWhileTheUserWorksIt)
{
    const GSResModule own = ACAPI_GetOwnResModule ();
    // The script runs once the host has opened TestDialog modally, before DGModalDialog returns.
    // Each step of the script sends its messages to Recorder::Callback.
    HostTest::ScriptModal (TestDialog, [] (short d) {
        SetUpList (d);
        // Clicking row 2 at x offset 50 is recorded as a click with low 2 and high 50.
        HostTest::ClickListRow (d, 3, 2, 50);
        EXPECT_TRUE (HostTest::MouseOverListRow (d, 3, 1, 5));
        EXPECT_FALSE (HostTest::MouseOverListRow (d, 3, 1, 40));
        // Dragging row 1 to position 3 leaves the rows as B, C, A. The drag message records low 1
        // and high 3.
        HostTest::DragListRow (d, 3, 1, 3, 5);
        HostTest::ResizeHeaderItem (d, 3, 1, 80);
        HostTest::ResizeDialog (d, 20, 10);
        // The callback answers the click on button 1 with 1. The dialog then closes with item 1,
        // and DGModalDialog returns 1.
        HostTest::Click (d, 1);
    });
    EXPECT_EQ (DGModalDialog (own, TestDialog, own, Recorder::Callback, DGUserData (&recorder)), 1);

    ASSERT_FALSE (recorder.messages.empty ());
    EXPECT_EQ (recorder.messages.front ().message, DG_MSG_INIT);
    EXPECT_EQ (recorder.messages.back ().message, DG_MSG_CLOSE);
    EXPECT_EQ (recorder.messages.back ().item, 1);

    // Find returns the first click recorded, which is the list click on item 3 rather than the
    // later click on button 1.
    const Message* click = recorder.Find (DG_MSG_CLICK);
    ASSERT_NE (click, nullptr);
    EXPECT_EQ (click->item, 3);
    EXPECT_EQ (click->low, 2);
    EXPECT_EQ (click->high, 50);
    const Message* drag = recorder.Find (DG_MSG_ITEMDRAGGED);
    ASSERT_NE (drag, nullptr);
    EXPECT_EQ (drag->low, 1);
    EXPECT_EQ (drag->high, 3);
    // The host has moved the row with its user data before it tells the dialog.
    EXPECT_EQ (recorder.rowsAtDrag, (std::vector<std::string> {"B 20", "C 30", "A 10"}));
    const Message* header = recorder.Find (DG_MSG_LISTHEADER);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->low, 1);
    EXPECT_EQ (header->high, DG::ListBoxHeaderEventArg::Resized);
    const Message* grow = recorder.Find (DG_MSG_GROW);
    ASSERT_NE (grow, nullptr);
    EXPECT_EQ (grow->low, 20);
    EXPECT_EQ (grow->high, 10);
    // Zero means the script handled every modal the host opened.
    EXPECT_EQ (HostTest::UnscriptedModals ().size (), 0u);
}

TEST_F (CInterfaceTest, ModalDialogEndings)
{
    const GSResModule own = ACAPI_GetOwnResModule ();
    struct Case {
        const char* what;
        bool scripted;
        short clicked;  // 0: the script ends the dialog through the host
        bool accept;
        short expected;
    };
    const Case cases[] = {
        {"the callback's answer to a click on 2", true, 2, false, 2},
        {"accepted by the host", true, 0, true, 1},
        {"no script: cancelled and logged", false, 0, false, 2},
    };
    for (const Case& c : cases) {
        // Both the modal log and the messages are reset, so each case's counts and last message
        // are its own.
        HostTest::ClearModals ();
        recorder.messages.clear ();
        if (c.scripted) {
            HostTest::ScriptModal (TestDialog, [&c] (short d) {
                if (c.clicked != 0)
                    HostTest::Click (d, c.clicked);
                // EndModal is called only when the dialog is still open, because a click on 2 has
                // already ended it through the callback's answer.
                if (HostTest::CurrentModal () == d)
                    HostTest::EndModal (d, c.accept);
            });
        }
        // Traced for the third case: with no script, the host cancels the dialog, DGModalDialog
        // returns 2, and the host logs one unscripted modal.
        EXPECT_EQ (DGModalDialog (own, TestDialog, own, Recorder::Callback, DGUserData (&recorder)), c.expected)
            << c.what;
        EXPECT_EQ (recorder.Kinds ().back (), DG_MSG_CLOSE) << c.what;
        EXPECT_EQ (HostTest::UnscriptedModals ().size (), c.scripted ? 0u : 1u) << c.what;
    }
    // Resource 32699 is not defined in uitest.res, so DGModalDialog returns 0.
    EXPECT_EQ (DGModalDialog (own, 32699, own, Recorder::Callback, DGUserData (&recorder)), 0);
}

TEST_F (CInterfaceTest, DragAreaQuerySwitchedOff)
{
    const short d = OpenModeless ();
    ASSERT_NE (d, 0);
    SetUpList (d);
    DGShowModelessDialog (d, -32768);
    EXPECT_TRUE (DGIsModelessDialogVisible (d));
    // With the drag-area message off for list 3, the drag is not preceded by a drag-area query.
    DGEnableMessage (d, 3, DG_MSG_DRAGAREA, false);
    recorder.messages.clear ();
    // At x 40 the callback would answer the query with 0, but with the query off the drag still
    // goes ahead. Row C moves to the top.
    EXPECT_TRUE (HostTest::DragListRow (d, 3, 3, 1, 40));
    EXPECT_EQ (recorder.Kinds (), std::vector<short> {DG_MSG_ITEMDRAGGED});
    EXPECT_EQ (recorder.rowsAtDrag, (std::vector<std::string> {"C 30", "A 10", "B 20"}));
    DGModelessClose (d);
}

TEST_F (CInterfaceTest, ItemsAppendedInCode)
{
    const short d = OpenModeless ();
    ASSERT_NE (d, 0);
    struct Case {
        short type, subtype;
        Int32 data;
        HostTest::ItemKind kind;
    };
    const Case cases[] = {
        {13, 0, 0, HostTest::ItemKind::LeftText},
        {12, 1040, 0, HostTest::ItemKind::SearchEdit},
        {4, 113, 20, HostTest::ItemKind::SingleSelListBox},
        {20, 8, 0, HostTest::ItemKind::SingleSelTreeView},
        {1, 7, 0, HostTest::ItemKind::Button},
    };
    for (const Case& c : cases) {
        // Each item is appended at 10, 30 with size 120 by 40, which gives the rect 10, 30, 130,
        // 70. New ids come after the 7 items of the layout.
        const short id = DGAppendDialogItem (d, c.type, c.subtype, c.data, 10, 30, 120, 40);
        ASSERT_GT (id, 7) << c.type;
        const HostTest::ItemInfo info = HostTest::GetItem (d, id);
        EXPECT_EQ (info.kind, c.kind) << c.type;
        EXPECT_EQ (info.rect, DG::NativeRect (10, 30, 130, 70)) << c.type;
    }
    // An unknown item type and a dialog id that is not open both return 0.
    EXPECT_EQ (DGAppendDialogItem (d, 99, 0, 0, 0, 0, 10, 10), 0);
    EXPECT_EQ (DGAppendDialogItem (32000, 1, 7, 0, 0, 0, 10, 10), 0);
    DGModelessClose (d);
}

}  // namespace
