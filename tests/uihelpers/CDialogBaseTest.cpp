// CDialogBase and CDialogResizer: C dialogs opened modal, modeless and as palettes, the palette
// registration with the host, the saved window state, and proportional item layout.
#include <cstring>
#include <memory>
#include <vector>

#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "UIFixture.hpp"

namespace {

// Records every message its handler receives, ends a modal run when item 1 or 2 is clicked, and
// exposes the base class's palette GUID and saved window state to the checks.
class ProbeDialog : public CDialogBase {
public:
    explicit ProbeDialog (short resourceId = TestDialog) : CDialogBase (resourceId) {}

    // A click on item 1 or 2 returns that item, which then becomes MakeModalDialog's result; every
    // other message returns 0.
    short DialogHandler (short message, short, short item, DGMessageData) override
    {
        messages.push_back (message);
        if (message == DG_MSG_CLICK && (item == 1 || item == 2))
            return item;
        return 0;
    }

    // Writes the four words over the palette GUID's bytes in memory order; the registration tests
    // below rely on the sum of these words.
    void SetGuid (UInt32 a, UInt32 b, UInt32 c, UInt32 d)
    {
        const UInt32 words[4] = {a, b, c, d};
        std::memcpy (&paletteGuid, words, sizeof (words));
    }
    bool IsStateLoaded () const { return stateLoaded; }
    bool IsVisibleRecorded () const { return visible; }
    short X () const { return x; }
    short Y () const { return y; }
    short Width () const { return width; }
    short Height () const { return height; }

    std::vector<short> messages;
};

// Lists the reference ids of the palettes registered with the host test double, in registration
// order.
std::vector<Int32> RegisteredIds ()
{
    std::vector<Int32> ids;
    for (const HostTest::PaletteInfo& info : HostTest::RegisteredPalettes ())
        ids.push_back (info.referenceID);
    return ids;
}

class CDialogBaseTest : public UIFixture {
protected:
    // Each test must leave both static palette lists empty, so no palette stays registered into
    // the next test.
    void TearDown () override
    {
        EXPECT_EQ (CDialogBase::paletteDialogs.GetSize (), 0u);
        EXPECT_EQ (CDialogBase::paletteIdentifiers.GetSize (), 0u);
        UIFixture::TearDown ();
    }
};

TEST_F (CDialogBaseTest, ModalDialogRunsAndReturnsToItsResource)
{
    ProbeDialog dialog;
    short inner = -1;
    // Runs while the modal loop is open: the dialog id equals the resource id, and a nested
    // MakeModalDialog returns 0 without opening a second dialog.
    HostTest::ScriptModal (TestDialog, [&dialog, &inner] (short d) {
        EXPECT_EQ (dialog.GetDialogID (), d);
        EXPECT_EQ (dialog.GetDialogType (), CDialogBase::Modal);
        inner = dialog.MakeModalDialog ();
        HostTest::Click (d, 1);
    });
    EXPECT_EQ (dialog.MakeModalDialog (), 1);
    EXPECT_EQ (inner, 0);
    EXPECT_EQ (dialog.GetDialogType (), CDialogBase::NotOpen);
    EXPECT_EQ (dialog.GetDialogID (), TestDialog);
    EXPECT_EQ (dialog.GetResourceDialogID (), TestDialog);
    // Init, the click and close arrive once each, in that order.
    EXPECT_EQ (dialog.messages, (std::vector<short> {DG_MSG_INIT, DG_MSG_CLICK, DG_MSG_CLOSE}));

    // A disabled dialog does not open: the call returns 0 and the host's modal log still holds
    // only the first run.
    dialog.Disable ();
    EXPECT_EQ (dialog.MakeModalDialog (), 0);
    EXPECT_EQ (HostTest::ModalLog ().size (), 1u);
}

TEST_F (CDialogBaseTest, ModelessDialogOpensOnceAndCloses)
{
    ProbeDialog dialog;
    EXPECT_EQ (dialog.MakeModelessDialog (), 0);
    const short id = dialog.GetDialogID ();
    EXPECT_EQ (dialog.GetDialogType (), CDialogBase::Modeless);
    EXPECT_TRUE (DGIsDialogOpen (id));
    // A second call while the dialog is open returns 0 and keeps the same id, so no second window
    // is made.
    EXPECT_EQ (dialog.MakeModelessDialog (), 0);
    EXPECT_EQ (dialog.GetDialogID (), id);

    // Disabling reaches every item, not just the first, as the check on item 4 shows.
    dialog.DisableControls ();
    EXPECT_FALSE (DGIsItemEnabled (id, 1));
    EXPECT_FALSE (DGIsItemEnabled (id, 4));
    dialog.EnableControls ();
    EXPECT_TRUE (DGIsItemEnabled (id, 1));

    dialog.Disable ();  // closes it
    EXPECT_FALSE (DGIsDialogOpen (id));
    EXPECT_EQ (dialog.GetDialogType (), CDialogBase::NotOpen);
    // Once closed, the dialog id goes back to the resource id.
    EXPECT_EQ (dialog.GetDialogID (), TestDialog);
    EXPECT_EQ (dialog.messages.back (), DG_MSG_CLOSE);

    // 32699 names no dialog resource: opening fails with 2 and the dialog id stays the resource
    // id.
    ProbeDialog missing (32699);
    EXPECT_EQ (missing.MakeModelessDialog (), 2);
    EXPECT_EQ (missing.GetDialogType (), CDialogBase::NotOpen);
    EXPECT_EQ (missing.GetDialogID (), 32699);
}

TEST_F (CDialogBaseTest, PaletteRegistersTheIdItUsesAndAnswersHostMessages)
{
    // Held by unique_ptr so the test can destroy each palette at a chosen point while it is still
    // open.
    auto first = std::make_unique<ProbeDialog> (TestPalette);
    first->SetGuid (1, 2, 3, 5);
    EXPECT_EQ (first->MakePaletteDialog (-1, true, 0, 0, 0, 0, 0, 0), 0);
    const Int32 firstId = first->GetDialogID ();
    // The palette registers under the id of its open dialog.
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> {firstId});
    EXPECT_TRUE (HostTest::IsPaletteVisible (firstId));

    auto second = std::make_unique<ProbeDialog> (TestDialog);
    second->SetGuid (7, 7, 7, 7);
    EXPECT_EQ (second->MakePaletteDialog (-1, true, 0, 0, 0, 0, 0, 0), 0);
    const Int32 secondId = second->GetDialogID ();
    EXPECT_EQ (RegisteredIds (), (std::vector<Int32> {firstId, secondId}));
    // Lookup by resource id finds the second palette, which was opened from TestDialog.
    EXPECT_EQ (CDialogBase::GetPaletteDialog (TestDialog), second.get ());

    // Each message reaches the palette registered under the id.
    HostTest::SendPaletteMessage (secondId, APIPalMsg_HidePalette_Begin);
    EXPECT_FALSE (HostTest::IsPaletteVisible (secondId));
    EXPECT_TRUE (HostTest::IsPaletteVisible (firstId));
    HostTest::SendPaletteMessage (secondId, APIPalMsg_HidePalette_End);
    EXPECT_TRUE (HostTest::IsPaletteVisible (secondId));
    // Disabling items reaches only the palette the message names.
    HostTest::SendPaletteMessage (firstId, APIPalMsg_DisableItems_Begin);
    EXPECT_FALSE (DGIsItemEnabled (short (firstId), 1));
    EXPECT_TRUE (DGIsItemEnabled (short (secondId), 1));
    HostTest::SendPaletteMessage (firstId, APIPalMsg_DisableItems_End);
    EXPECT_TRUE (DGIsItemEnabled (short (firstId), 1));

    // Closing by the host unregisters exactly that palette.
    HostTest::SendPaletteMessage (firstId, APIPalMsg_ClosePalette);
    EXPECT_EQ (first->GetDialogType (), CDialogBase::NotOpen);
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> {secondId});

    // Destroyed while open: closed, unregistered and off the lists.
    second.reset ();
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> ());
    EXPECT_FALSE (DGIsDialogOpen (short (secondId)));
    // first is still on the list, closed by the host but not destroyed; with second gone, the
    // lookup by TestDialog finds nothing.
    EXPECT_EQ (CDialogBase::paletteDialogs.GetSize (), 1u);
    EXPECT_EQ (CDialogBase::GetPaletteDialog (TestDialog), nullptr);
    // Destroying first empties both lists, as TearDown requires.
    first.reset ();
}

TEST_F (CDialogBaseTest, PaletteAddedUnderItsGuidSum)
{
    ProbeDialog palette (TestPalette);
    palette.SetGuid (1, 2, 3, 4);
    CDialogBase::AddPaletteToCallback (0, &palette);
    // The palette is registered under the sum of its GUID words: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> {10});

    // The host opens it through the registered id and asks about it.
    HostTest::SendPaletteMessage (10, APIPalMsg_OpenPalette);
    EXPECT_EQ (palette.GetDialogType (), CDialogBase::Palette);
    EXPECT_TRUE (HostTest::IsPaletteVisible (10));
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> {10});

    // UnregisterPalettes removes the registration at once, and closing the palette afterwards does
    // not register it again.
    CDialogBase::UnregisterPalettes ();
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> ());
    palette.Close ();
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> ());
}

// A palette added to the host's callback stays registered when it closes, whether the host or the add-on
// closes it, so the host can open it again under the same id.
TEST_F (CDialogBaseTest, PaletteAddedToTheCallbackCanBeReopenedAfterClosing)
{
    ProbeDialog palette (TestPalette);
    palette.SetGuid (1, 2, 3, 4);
    CDialogBase::AddPaletteToCallback (0, &palette);
    // Runs the open and close cycle once for each way of closing; each pass must leave id 10
    // registered.
    for (const bool byHost : {true, false}) {
        SCOPED_TRACE (byHost ? "closed by the host" : "closed by the add-on");
        HostTest::SendPaletteMessage (10, APIPalMsg_OpenPalette);
        ASSERT_EQ (palette.GetDialogType (), CDialogBase::Palette);
        if (byHost)
            HostTest::SendPaletteMessage (10, APIPalMsg_ClosePalette);
        else
            palette.Close ();
        EXPECT_EQ (palette.GetDialogType (), CDialogBase::NotOpen);
        EXPECT_EQ (RegisteredIds (), std::vector<Int32> {10});
    }
    // After both kinds of closing, the host can still open the palette under id 10.
    HostTest::SendPaletteMessage (10, APIPalMsg_OpenPalette);
    EXPECT_TRUE (HostTest::IsPaletteVisible (10));

    CDialogBase::UnregisterPalettes ();
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> ());
}

TEST_F (CDialogBaseTest, ResetFollowsTheRecordedVisibility)
{
    ProbeDialog palette (TestPalette);
    palette.SetGuid (9, 9, 9, 9);
    ASSERT_EQ (palette.MakePaletteDialog (-1, true, 0, 0, 0, 0, 0, 0), 0);
    const short id = palette.GetDialogID ();

    // After these two calls the recorded visibility is still true, which decides what ResetDialog
    // does below.
    palette.DialogStateChanged (id, true, false);
    palette.DialogStateChanged (id, false, true);  // visibility kept
    EXPECT_TRUE (palette.IsVisibleRecorded ());
    // Already open: reset leaves it open as a palette.
    palette.ResetDialog (0);
    EXPECT_EQ (palette.GetDialogType (), CDialogBase::Palette);

    palette.Close ();
    palette.ResetDialog (0);  // recorded visible: opened again
    EXPECT_EQ (palette.GetDialogType (), CDialogBase::Palette);
    EXPECT_TRUE (DGIsModelessDialogVisible (palette.GetDialogID ()));

    // Once the palette is recorded as hidden, the next reset closes it and its registration goes
    // too.
    palette.DialogStateChanged (palette.GetDialogID (), false, false);
    palette.ResetDialog (0);  // recorded hidden: closed
    EXPECT_EQ (palette.GetDialogType (), CDialogBase::NotOpen);
    EXPECT_EQ (RegisteredIds (), std::vector<Int32> ());
}

TEST_F (CDialogBaseTest, SavedStateIsAppliedAtTheNextOpening)
{
    ProbeDialog source;
    ASSERT_EQ (source.MakeModelessDialog (), 0);
    // Position (120, 80) and size 340 x 310 become the state that SaveData writes once it has been
    // recorded.
    DGSetDialogClientPosition (source.GetDialogID (), 0, 120, 80);
    DGSetDialogClientSize (source.GetDialogID (), 340, 310, 1, true);
    source.DialogStateChanged (source.GetDialogID (), true, false);
    source.Close ();

    // 64 bytes hold the whole record; GetPosition gives the number of bytes written, which becomes
    // the reader's size.
    char block[64] = {};
    CDataRecorder writer (CDataRecorder::EightBitText);
    writer.SetRecordType (CDataRecorder::MemoryBlock);
    writer.SetDataStream (block, sizeof (block));
    ASSERT_TRUE (source.SaveData (writer));
    const unsigned int size = writer.GetPosition ();

    ProbeDialog target;
    CDataRecorder reader (CDataRecorder::EightBitText);
    reader.SetRecordType (CDataRecorder::MemoryBlock);
    reader.SetDataStream (block, size);
    ASSERT_TRUE (target.LoadData (reader));
    EXPECT_TRUE (target.IsStateLoaded ());
    EXPECT_TRUE (target.IsVisibleRecorded ());
    EXPECT_EQ (target.X (), 120);
    // LoadData only stores the values; they are applied when the dialog next opens.
    EXPECT_EQ (target.Height (), 310);

    ASSERT_EQ (target.MakeModelessDialog (), 0);
    short x = 0, y = 0, width = 0, height = 0;
    DGGetDialogClientPosition (target.GetDialogID (), 0, 0, &x, &y);
    DGGetDialogClientSize (target.GetDialogID (), 0, &width, &height);
    EXPECT_EQ ((std::vector<short> {x, y, width, height}), (std::vector<short> {120, 80, 340, 310}));

    // A record cut short changes nothing.
    ProbeDialog untouched;
    CDataRecorder shortReader (CDataRecorder::EightBitText);
    shortReader.SetRecordType (CDataRecorder::MemoryBlock);
    // With one byte missing, LoadData fails and leaves stateLoaded false and x at 0.
    shortReader.SetDataStream (block, size - 1);
    EXPECT_FALSE (untouched.LoadData (shortReader));
    EXPECT_FALSE (untouched.IsStateLoaded ());
    EXPECT_EQ (untouched.X (), 0);
}

TEST_F (CDialogBaseTest, ResizerKeepsGrowingItemsAtLeast18Pixels)
{
    ProbeDialog dialog;
    ASSERT_EQ (dialog.MakeModelessDialog (), 0);
    const short d = dialog.GetDialogID ();
    // The height drops from 200 to 100 (100 + 100), so the list can shrink by at most 82 before it
    // reaches 18.
    DGGrowItem (d, 3, 0, -100);  // the list: 280 x 100 at (10, 10), in a dialog 300 high

    CDialogResizer resizer;
    resizer.SetDialogId (d, true);
    // Judging by the checks below, item 3 grows by the whole change in width and height, item 1
    // moves with it in both directions, and item 2 moves by half the width change and the whole
    // height change, with its last argument making it record only.
    resizer.AddAdjustableItem (d, 3, 0.0, 0.0, 1.0, 1.0, false);
    resizer.AddMoveableItem (1, true, true);
    resizer.AddAdjustableItem (d, 2, 0.5, 1.0, 0.0, 0.0, true);
    // Indexes follow the order of adding: item 3 is 0 and item 1 is 1; an item never added gives
    // -1.
    EXPECT_EQ (resizer.GetItemIndex (d, 1), 1);
    EXPECT_EQ (resizer.GetItemIndex (d, 9), -1);
    EXPECT_EQ (resizer.GetDialogDataIndex (d), 0);

    short dx = 0, dy = -120;
    // Asked to shrink by 120, the 100-high list can only go down to 18, so the change is cut to
    // -82 and item 1 moves up by the same 82.
    resizer.AdjustItems (false, &dx, &dy);
    DG::NativeRect rect;
    DGGetItemRect (d, 3, &rect);
    EXPECT_EQ (rect, DG::NativeRect (10, 10, 290, 28));  // shrunk by 82 only
    DGGetItemRect (d, 1, &rect);
    EXPECT_EQ (rect.GetTop (), 266 - 82);

    // Growing the dialog itself: items follow the change since the set-up.
    DGSetDialogClientSize (d, 340, 320, 1, true);
    // With null deltas, the change comes from the dialog's own size: 340 x 320 against the 300 x
    // 300 at set-up gives +40 and +20, applied to the original geometry: 280 + 40 wide and 100 +
    // 20 high.
    resizer.AdjustItems (false, nullptr, nullptr);
    DGGetItemRect (d, 3, &rect);
    EXPECT_EQ (rect, DG::NativeRect (10, 10, 330, 130));
    DGGetItemRect (d, 1, &rect);
    EXPECT_EQ (rect.GetTopLeft (), DG::NativePoint (250, 286));

    // Record only: computed, not moved.
    short left = 0, top = 0;
    // Item 2's computed place is 120 + 0.5 × 40 = 140 and 266 + 20 = 286, but the item itself
    // stays at (120, 266).
    resizer.GetItemGeometry (d, 2, &left, &top, nullptr, nullptr);
    EXPECT_EQ (left, 140);
    EXPECT_EQ (top, 286);
    DGGetItemRect (d, 2, &rect);
    EXPECT_EQ (rect.GetTopLeft (), DG::NativePoint (120, 266));

    // Shifts item 2's stored original left edge by 5, from 120 to 125, which reads back through
    // index 2.
    resizer.GrowItemOrigGeometry (d, 2, 5, 0, 0, 0);
    short origLeft = 0;
    resizer.GetItemOrigGeometry (2, &origLeft, nullptr, nullptr, nullptr);
    EXPECT_EQ (origLeft, 125);
    short keep = -7;
    // An item the resizer does not know leaves the output as it was.
    resizer.GetItemGeometry (d, 42, &keep, nullptr, nullptr, nullptr);
    EXPECT_EQ (keep, -7);
}

TEST_F (CDialogBaseTest, MovingItemsNeverLimitTheDialog)
{
    ProbeDialog dialog;
    ASSERT_EQ (dialog.MakeModelessDialog (), 0);
    const short d = dialog.GetDialogID ();
    CDialogResizer resizer;
    resizer.SetDialogId (d, true);
    resizer.AddMoveableItem (1, true, true);
    // With no growing item there is no 18-pixel floor, so the whole shift applies: (210, 266)
    // moves to (10, 16).
    short dx = -200, dy = -250;
    resizer.AdjustItems (false, &dx, &dy);
    DG::NativeRect rect;
    DGGetItemRect (d, 1, &rect);
    EXPECT_EQ (rect.GetTopLeft (), DG::NativePoint (10, 16));
}

TEST_F (CDialogBaseTest, TinyItemsAreLeftAloneOnlyWhenAsked)
{
    // An item 1 pixel high that moves with the dialog: with skip tiny items set it stays where it is and
    // keeps its last geometry.
    for (const bool skip : {false, true}) {
        ProbeDialog dialog;
        ASSERT_EQ (dialog.MakeModelessDialog (), 0);
        const short d = dialog.GetDialogID ();
        DG::NativeRect before;
        DGGetItemRect (d, 1, &before);
        // Grows by 1 minus the current height, which leaves the item 1 pixel high.
        DGGrowItem (d, 1, 0, short (1 - before.GetHeight ()));
        CDialogResizer resizer;
        resizer.SetDialogId (d, true);
        resizer.AddMoveableItem (1, true, true);
        resizer.SetSkipTinyItemsForTesting (skip);
        short dx = 20, dy = 30;
        resizer.AdjustItems (false, &dx, &dy);
        DG::NativeRect rect;
        DGGetItemRect (d, 1, &rect);
        short lastTop = 0;
        // Only the top is asked for; null pointers skip the other values.
        resizer.GetItemGeometry (d, 1, nullptr, &lastTop, nullptr, nullptr);
        const short moved = skip ? 0 : 30;
        EXPECT_EQ (rect.GetTopLeft (), DG::NativePoint (before.GetLeft () + (skip ? 0 : 20), before.GetTop () + moved))
            << skip;
        EXPECT_EQ (lastTop, before.GetTop () + moved) << skip;
    }
}

}  // namespace
