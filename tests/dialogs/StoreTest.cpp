// The item store: one state per (dialog, item), seen by every object and by the test interface;
// dialog layouts read from the resources.
#include "DialogTestSupport.hpp"

using HostTest::ItemKind;

TEST_F (DialogTest, LayoutGivesItemsWithKindsRectanglesAndKeys)
{
    // Layout 100 is read from the resources, so every count, text, rectangle and icon compared
    // here is what that layout declares, and editing the layout means editing these numbers.
    TestPalette palette (100);
    ASSERT_TRUE (palette.IsValid ());
    HostTest::DialogInfo info = HostTest::GetDialog (palette.GetId ());
    EXPECT_EQ (info.resId, 100);
    EXPECT_EQ (info.title, "Form");
    EXPECT_EQ (info.width, 300);
    EXPECT_EQ (info.growType, 1);
    // The layout has 12 items; ids that neither the cases nor the later checks name are covered
    // only by this count.
    EXPECT_EQ (info.itemIds.size (), 12u);

    // Each case pairs an item id with the kind and text the store must report; the id is streamed
    // into each failure so a failing row names its item.
    struct Case {
        short id;
        ItemKind kind;
        std::string text;
    } cases[] = {
        {1, ItemKind::Button, "OK"}, {2, ItemKind::TextEdit, ""},    {4, ItemKind::LeftText, "Link # with a hash"},
        {7, ItemKind::UCPopup, ""},  {12, ItemKind::SearchEdit, ""},
    };
    for (const Case& c : cases) {
        HostTest::ItemInfo item = HostTest::GetItem (palette.GetId (), c.id);
        EXPECT_TRUE (item.exists) << c.id;
        EXPECT_EQ (item.kind, c.kind) << c.id;
        EXPECT_EQ (item.text, c.text) << c.id;
    }
    HostTest::ItemInfo text = HostTest::GetItem (palette.GetId (), 4);
    EXPECT_EQ (text.fontStyle, 16);
    // The rectangle is left, top, right, bottom, so item 4 spans 200 by 16 pixels (210 − 10, 86 −
    // 70).
    EXPECT_EQ (text.rect, DG::NativeRect (10, 70, 210, 86));
    EXPECT_EQ (HostTest::GetItem (palette.GetId (), 5).value, 1.0);
    EXPECT_EQ (HostTest::GetItem (palette.GetId (), 8).icon, DG::Icon (OwnModule, 32603));
    // The icon keeps its module as well as its id, so an icon of this module and a host icon are
    // compared as different icons.
    EXPECT_EQ (HostTest::GetItem (palette.GetId (), 9).icon, DG::Icon (DG::HostIconModule, -3));
    EXPECT_FALSE (HostTest::GetItem (palette.GetId (), 11).visible);
}

TEST_F (DialogTest, BadLayoutsGiveInvalidDialogsAndAReport)
{
    // Each resource id fails in its own way, and the order of the report lines checked below
    // follows this loop.
    for (short resId : {short (103), short (104), short (199)}) {
        TestPalette palette (resId);
        EXPECT_FALSE (palette.IsValid ()) << resId;
        // A Button on an invalid dialog can still be built and called; its SetText is dropped and
        // GetText gives an empty string.
        DG::Button button (palette, 1);
        button.SetText ("ignored");
        EXPECT_EQ (button.GetText (), GS::UniString ());
    }
    // The report may hold more than three lines, so only the last three are matched, one per loop
    // pass in order 103, 104, 199.
    std::vector<std::string> errors = HostTest::DialogLayoutErrors ();
    ASSERT_GE (errors.size (), 3u);
    EXPECT_NE (errors[errors.size () - 3].find ("DLG 103"), std::string::npos);
    EXPECT_NE (errors[errors.size () - 2].find ("unknown item kind Gizmo"), std::string::npos);
    EXPECT_NE (errors[errors.size () - 1].find ("no such layout"), std::string::npos);
}

TEST_F (DialogTest, ObjectsOnOneItemShareItsState)
{
    TestPalette palette (100);
    DG::TextEdit edit (palette, 2);
    // One object reaches item 2 through the dialog object and the other through the dialog's id;
    // both read and write the single stored state.
    DG::TextEdit sameEdit (palette.GetId (), 2);
    edit.SetText ("na\xC3\xAFve");
    EXPECT_EQ (sameEdit.GetText (), GS::UniString ("na\xC3\xAFve", CC_UTF8));
    EXPECT_EQ (HostTest::ItemText (palette.GetId (), 2), "na\xC3\xAFve");

    sameEdit.Disable ();
    // The move is relative: an item at x 10 moved by −500 ends at −490, and negative positions are
    // kept.
    sameEdit.Move (-500, 0);
    EXPECT_FALSE (edit.IsEnabled ());
    EXPECT_EQ (edit.GetPosition ().GetX (), -490);

    DG::PopUp popup (palette, 6);
    // Popup entries are numbered from 1; once entries exist the first is chosen, and deleting all
    // of them gives count 0 and chosen entry 0.
    popup.AppendItem ();
    popup.SetItemText (1, "All");
    popup.SetItemValue (1, -10000);
    popup.AppendItem ();
    popup.SetItemText (2, "Story 1");
    EXPECT_EQ (popup.GetSelectedItem (), 1);  // a popup with entries has one chosen
    DG::PopUp samePopup (palette.GetId (), 6);
    EXPECT_EQ (samePopup.GetItemValue (1), -10000);
    EXPECT_EQ (samePopup.GetItemCount (), 2);
    samePopup.DeleteItem (DG::PopUp::AllItems);
    EXPECT_EQ (popup.GetItemCount (), 0);
    EXPECT_EQ (popup.GetSelectedItem (), 0);
}

TEST_F (DialogTest, ItemsOfAClosedDialogAnswerNothing)
{
    short id = 0;
    // The id and the button outlive the inner scope, so they can still be queried after the
    // palette's destructor has closed the dialog.
    std::unique_ptr<DG::Button> button;
    {
        TestPalette palette (100);
        id = palette.GetId ();
        button.reset (new DG::Button (palette, 1));
    }
    EXPECT_FALSE (HostTest::GetDialog (id).exists);
    EXPECT_FALSE (button->IsValid ());
    // The closed dialog's items take no writes, so the text stays empty.
    button->SetText ("after");
    EXPECT_EQ (button->GetText (), GS::UniString ());
}

// An icon's pixel size is its picture's: a PNG's header, an SVG's width and height, or a "size" line.
TEST_F (DialogTest, IconsHaveTheSizeOfTheirPictures)
{
    struct Case {
        DG::Icon icon;
        // A resource with no picture gives 0 by 0 rather than a failure.
        Int32 width, height;
    } cases[] = {
        {DG::Icon (OwnModule, 32603), 80, 32},        // PNG
        {DG::Icon (OwnModule, 32604), 120, 80},       // SVG, its attributes on several lines
        {DG::Icon (OwnModule, 32605), 16, 16},        // SVG without width and height
        {DG::Icon (OwnModule, 32606), 40, 20},        // size only
        {DG::Icon (DG::HostIconModule, -9), 16, 16},  // the host's own
        {DG::Icon (OwnModule, 32699), 0, 0},          // none
    };
    for (const Case& c : cases) {
        // Built at scale 1.0, the image has the picture's own pixel size; the resource id in the
        // failure message names the case.
        const NewDisplay::NativeImage image = DG::NativeImage (c.icon, 1.0).GetNativeImage ();
        EXPECT_EQ (image.GetWidth (), c.width) << c.icon.GetResourceId ();
        EXPECT_EQ (image.GetHeight (), c.height) << c.icon.GetResourceId ();
    }
}
