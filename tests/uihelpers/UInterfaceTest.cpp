// UInterface: alerts from string lists, menu flags, popups, tree search, list tab fields and
// attribute icons, on dialogs opened through the C interface.
#include <string>
#include <vector>

#include "HostTest/Model.hpp"
#include "UC.hpp"
#include "UIFixture.hpp"
#include "UInterface.hpp"

namespace {

// Answers 0 to every message. The tests here only need the dialog's items, not its messages.
short IgnoreMessages (short, short, short, DGUserData, DGMessageData)
{
    return 0;
}

class UInterfaceTest : public UIFixture {
protected:
    void SetUp () override
    {
        // The base must set the resource folder first, or DGModelessInit could not find
        // TestDialog. A failed ASSERT in SetUp stops the test.
        UIFixture::SetUp ();
        const GSResModule own = ACAPI_GetOwnResModule ();
        d = DGModelessInit (own, TestDialog, own, IgnoreMessages, 0, 1);
        ASSERT_NE (d, 0);
    }

    void TearDown () override
    {
        // The dialog is closed before the base tears down the runtime and resource folder.
        DGModelessClose (d);
        UIFixture::TearDown ();
    }

    // Tab fields with the given bounds, header items sizeable (unless listed) with minimum 20.
    void SetFields (const std::vector<std::pair<short, short>>& fields, short fixedField = 0, short fixedMin = 8)
    {
        // Fields are numbered from 1, so fixedField 0 leaves every header sizeable with minimum
        // 20. A fixed field gets fixedMin instead.
        const short count = short (fields.size ());
        DGListSetTabFieldCount (d, 3, count);
        DGListSetHeaderItemCount (d, 3, count);
        for (short k = 1; k <= count; ++k) {
            DGListSetTabFieldData (d, 3, k, fields[k - 1].first, fields[k - 1].second, 1, 4096, false, true);
            DGListSetHeaderItemSizeableFlag (d, 3, k, k != fixedField);
            DGListSetHeaderItemMinSize (d, 3, k, k == fixedField ? fixedMin : 20);
        }
    }

    // Reads back the begin and end of each tab field of list 3, in field order, for comparison
    // with an expected vector.
    std::vector<std::pair<short, short>> Fields () const
    {
        std::vector<std::pair<short, short>> fields;
        for (short k = 1; k <= DGListGetTabFieldCount (d, 3); ++k) {
            short begin = 0, end = 0;
            DGListGetTabFieldData (d, 3, k, &begin, &end, nullptr, nullptr, nullptr, nullptr);
            fields.push_back ({begin, end});
        }
        return fields;
    }

    short d = 0;
};

TEST_F (UInterfaceTest, AlertBoxTakesEachTextFromTheList)
{
    struct Case {
        int title, large, small, b1, b2, b3;
        std::vector<std::string> texts;
    };
    // The string list has 5 entries. Indexes -1, -2 and 9 all yield empty texts, while valid
    // indexes yield that entry.
    const Case cases[] = {
        {-1, -1, -1, -1, -1, -1, {"", "", "", "", "", ""}},
        {1, 2, 3, 4, 5, -1, {"Title", "Large text", "Small text", "OK", "Cancel", ""}},
        {2, -1, -2, 4, -1, 9, {"Large text", "", "", "OK", "", ""}},
    };
    for (const Case& c : cases) {
        HostTest::ClearAlerts ();
        // The scripted answer 2 is what AlertBox returns for every case.
        HostTest::ScriptAlertAnswers ({2});
        EXPECT_EQ (UInterface::AlertBox (DG_ERROR, TestStrings, c.title, c.large, c.small, c.b1, c.b2, c.b3,
                                         ACAPI_GetOwnResModule (), RST_Localised),
                   2);
        const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
        ASSERT_EQ (log.size (), 1u);
        EXPECT_EQ (log[0].type, DG_ERROR);
        EXPECT_EQ ((std::vector<std::string> {log[0].title, log[0].largeText, log[0].smallText, log[0].button1,
                                              log[0].button2, log[0].button3}),
                   c.texts);
    }
}

TEST_F (UInterfaceTest, MessagesAndItemTextsFromFixedStrings)
{
    UInterface::ResMessage (TestStrings, 2, ACAPI_GetOwnResModule ());
    // Index 9 has no string, so only the first call adds a report.
    UInterface::ResMessage (TestStrings, 9, ACAPI_GetOwnResModule ());
    const std::vector<HostTest::ReportRecord> reports = HostTest::ReportLog ();
    ASSERT_EQ (reports.size (), 1u);
    EXPECT_EQ (reports[0].text, "Large text");
    EXPECT_TRUE (reports[0].shownAsAlert);

    DGSetItemText (d, 1, "before");
    // A missing string leaves the item's text as it was.
    UInterface::SetItemText (d, 1, TestStrings, 9, ACAPI_GetOwnResModule ());
    EXPECT_EQ (HostTest::ItemText (d, 1), "before");
    UInterface::SetItemText (d, 1, TestStrings, 5, ACAPI_GetOwnResModule ());
    EXPECT_EQ (HostTest::ItemText (d, 1), "Cancel");
}

GSErrCode RegisterTestMenu ()
{
    return ACAPI_MenuItem_RegisterMenu (TestStrings, 0, MenuCode_UserDef, 0);
}

API_AddonType AcceptHost (API_EnvirParams* envir)
{
    envir->addOnInfo.name = "Menu probe";
    return APIAddon_Preload;
}

GSErrCode NoFailure ()
{
    return NoError;
}

TEST_F (UInterfaceTest, MenuFlagsAndTexts)
{
    // Starting the runtime runs the entry points. registerInterface registers menu 32600, which
    // the menu calls below need.
    HostTest::AddOnRuntime runtime;
    HostTest::EntryPoints entry;
    entry.checkEnvironment = AcceptHost;
    entry.registerInterface = RegisterTestMenu;
    entry.initialize = NoFailure;
    entry.freeData = NoFailure;
    runtime.Attach (entry);
    ASSERT_TRUE (runtime.Start ().started);

    EXPECT_EQ (UInterface::CheckMenuI (TestStrings, 2, true), NoError);
    EXPECT_EQ (UInterface::DisableMenuItem (TestStrings, 2, true), NoError);
    // The flags accumulate to checked and disabled. Unchecking afterwards leaves only disabled.
    EXPECT_EQ (HostTest::MenuItemFlags (TestStrings, 2), API_MenuItemChecked | API_MenuItemDisabled);
    EXPECT_EQ (UInterface::CheckMenuI (TestStrings, 2, false), NoError);
    EXPECT_EQ (HostTest::MenuItemFlags (TestStrings, 2), API_MenuItemDisabled);
    EXPECT_EQ (UInterface::SetMenuText (TestStrings, 1, "Open"), NoError);
    EXPECT_EQ (HostTest::MenuItemText (TestStrings, 1), "Open");
    // A null text is rejected with an error.
    EXPECT_NE (UInterface::SetMenuText (TestStrings, 1, nullptr), NoError);

    // A menu the add-on does not have: the read fails and nothing is written.
    EXPECT_NE (UInterface::CheckMenuI (32001, 1, true), NoError);
    EXPECT_EQ (HostTest::MenuItemFlags (32001, 1), 0u);
}

TEST_F (UInterfaceTest, PopupsFilledAndChosenByText)
{
    struct Case {
        int count;
        short expected;
    };
    // A count of 3 fills 3 items, while 0, -1 and 9 all fill all 5 strings. Each fill replaces the
    // earlier items, and each item's value is its index.
    const Case cases[] = {{3, 3}, {0, 5}, {-1, 5}, {9, 5}};
    DG::PopUp popup (d, 5);
    for (const Case& c : cases) {
        UInterface::FillPopUpFromResource (d, 5, TestStrings, c.count, ACAPI_GetOwnResModule ());
        ASSERT_EQ (popup.GetItemCount (), c.expected) << c.count;
        for (short i = 1; i <= c.expected; ++i)
            EXPECT_EQ (popup.GetItemValue (i), i) << c.count;
    }
    EXPECT_EQ (popup.GetItemText (2), "Large text");

    // The text match is exact and case-sensitive. "ok" fails and leaves item 4 selected.
    EXPECT_TRUE (UInterface::SelectPopupText (d, 5, GS::UniString ("OK")));
    EXPECT_EQ (popup.GetSelectedItem (), 4);
    EXPECT_FALSE (UInterface::SelectPopupText (d, 5, GS::UniString ("ok")));
    EXPECT_EQ (popup.GetSelectedItem (), 4);

    popup.AppendItem ();
    popup.SetItemText (6, GS::UniString (u"Gr\u00f6\u00dfe"));
    popup.AppendItem ();
    popup.SetItemText (7, GS::UniString (std::string (300, 'x').c_str ()));
    // The literal is split so that the escape \xDF does not absorb the hex digit e. This char text
    // selects item 6.
    EXPECT_TRUE (UInterface::SelectPopupText (d, 5,
                                              "Gr\xF6\xDF"
                                              "e"));
    EXPECT_EQ (popup.GetSelectedItem (), 6);
    // A 255-character query selects the item whose text is 300 x's.
    EXPECT_TRUE (UInterface::SelectPopupText (d, 5, std::string (255, 'x').c_str ()));
    EXPECT_EQ (popup.GetSelectedItem (), 7);
    EXPECT_FALSE (UInterface::SelectPopupText (d, 5, "Missing"));
    EXPECT_FALSE (UInterface::SelectPopupText (d, 5, static_cast<const char*> (nullptr)));

    UC::Popup uc (d, 6);
    // An empty UC popup has nothing to match, so the call returns false.
    EXPECT_FALSE (UInterface::SelectUCPopupText (d, 6, "One"));
    for (const char* text : {"One", "Two"}) {
        uc.AppendItem ();
        uc.SetItemText (uc.GetItemCount (), text);
    }
    EXPECT_FALSE (UInterface::SelectUCPopupText (d, 6, "two"));
    EXPECT_TRUE (UInterface::SelectUCPopupText (d, 6, "Two"));
    EXPECT_EQ (uc.GetSelectedItem (), 2);
}

TEST_F (UInterfaceTest, TreeSearchFindsDescendantsFirst)
{
    DG::TreeView tree (d, 7);
    const Int32 a = tree.AppendItem (DG::TreeView::RootItem);
    const Int32 a1 = tree.AppendItem (a);
    const Int32 a1a = tree.AppendItem (a1);
    const Int32 b = tree.AppendItem (DG::TreeView::RootItem);
    tree.SetItemValue (a, 1);
    tree.SetItemValue (a1, 2);
    tree.SetItemValue (a1a, 1);
    tree.SetItemValue (b, 2);

    struct Case {
        int parent, userData, expected;
    };
    // The parent itself is never matched. Parent b with value 2 gives -1, and parent 0 with value
    // 1 gives a1a rather than a, though a also has value 1.
    const Case cases[] = {
        {0, 1, a1a}, {0, 2, a1}, {0, 9, -1}, {b, 2, -1}, {a, 1, a1a},
    };
    for (const Case& c : cases)
        EXPECT_EQ (UInterface::SearchInTreeView (d, 7, c.parent, c.userData), c.expected)
            << c.parent << "/" << c.userData;
}

TEST_F (UInterfaceTest, OnTabItemsFitTheirFields)
{
    const short width = DGListGetItemWidth (d, 3);
    const short rowHeight = DGListGetItemHeight (d, 3);
    struct Case {
        const char* what;
        short begin, end;
        short expectedWidth;
    };
    // The item on field 3 gets the field's width, cut at the list's right edge, minus 2. For
    // example, 150 to width-20 gives width-172. A field that begins past the edge keeps its full
    // width: 50-10-2=38.
    const Case cases[] = {
        {"inside the list", 150, short (width - 20), short (width - 20 - 150 - 2)},
        {"past the right edge: cut at the edge", 150, short (width + 40), short (width - 150 - 2)},
        {"beginning past the edge: full width", short (width + 10), short (width + 50), 38},
    };
    for (const Case& c : cases) {
        SetFields ({{0, 60}, {60, 150}, {c.begin, c.end}});
        DGListSetDialItemOnTabField (d, 3, 1, 4);
        DGListSetDialItemOnTabField (d, 3, 3, 1);
        UInterface::UpdateOnTabItems (d, 3, 2);
        DG::NativeRect rect;
        ASSERT_TRUE (DGGetItemRect (d, 1, &rect));
        EXPECT_EQ (rect.GetWidth (), c.expectedWidth) << c.what;
        EXPECT_EQ (rect.GetHeight (), rowHeight - 2) << c.what;
        ASSERT_TRUE (DGGetItemRect (d, 4, &rect));
        // Item 4 sits on field 1, which spans 0 to 60, so its width is 58 and independent of field
        // 3.
        EXPECT_EQ (rect.GetWidth (), 58) << c.what;
    }

    // After hiding, no tab field has a dialog item attached.
    UInterface::HideOnTabs (d, 3);
    for (short k = 1; k <= 3; ++k)
        EXPECT_EQ (DGListGetDialItemOnTabField (d, 3, k), 0);
}

TEST_F (UInterfaceTest, HeaderFieldsLaidOutFromTheRight)
{
    const short w = DGListGetItemWidth (d, 3);
    struct Case {
        const char* what;
        std::vector<std::pair<short, short>> fields;
        short fixedField;
        std::vector<std::pair<short, short>> expected;
    };
    // Only the last sizeable field changes in the first case, so its end becomes w. In the later
    // cases, the fields to its left shrink or move so that each keeps its minimum of 20, or the 40
    // given for the fixed field.
    const Case cases[] = {
        {"the last field ends at the edge", {{0, 60}, {60, 150}, {150, 200}}, 0, {{0, 60}, {60, 150}, {150, w}}},
        {"too wide: the last field keeps its minimum",
         {{0, 200}, {200, 400}, {400, 600}},
         0,
         {{0, 200}, {200, short (w - 20)}, {short (w - 20), w}}},
        {"a field that is not sizeable takes its minimum",
         {{0, 30}, {30, 150}, {150, short (w - 90)}},
         3,
         {{0, 30}, {30, short (w - 40)}, {short (w - 40), w}}},
        {"the first field's begin moves only to keep its minimum",
         {{short (w - 30), short (w - 10)}, {short (w - 10), short (w + 120)}},
         0,
         {{short (w - 40), short (w - 20)}, {short (w - 20), w}}},
    };
    for (const Case& c : cases) {
        // The 40 is the minimum used by the fixed field in the third case.
        SetFields (c.fields, c.fixedField, 40);
        UInterface::UpdateHeaderSizes (d, 3);
        EXPECT_EQ (Fields (), c.expected) << c.what;
    }
}

TEST_F (UInterfaceTest, AttributeIcons)
{
    API_Attribute material {};
    material.header.typeID = API_MaterialID;
    material.material.surfaceRGB = {1.0, 0.5, 0.0};
    // A material icon fills with its surface colour. 1, 0.5, 0 comes out as bytes 0, 255, 127, 0:
    // 0.5 times 255 is cut down to 127.
    const DG::Icon plain = UInterface::CreateAttributeIcon (&material, 4, 3, 0, nullptr, nullptr);
    ASSERT_NE (plain.GetPixels (), nullptr);
    EXPECT_EQ (plain.GetPixelWidth (), 4);
    EXPECT_EQ (plain.GetPixelHeight (), 3);
    EXPECT_EQ ((std::vector<UInt8> (plain.GetPixels ()->begin (), plain.GetPixels ()->begin () + 4)),
               (std::vector<UInt8> {0, 255, 127, 0}));

    API_Attribute fill {};
    fill.header.typeID = API_FilltypeID;
    fill.filltype.bitPat[0] = 0x80;
    fill.filltype.bitPat[2] = 0x01;
    GX_ARGBColor red;
    red.alpha = 0;
    red.red = 255;
    GX_ARGBColor blue;
    blue.alpha = 0;
    blue.blue = 255;
    // A frame 1 wide is drawn with red as the first colour and blue as the second, inside a 10 by
    // 10 icon.
    const DG::Icon framed = UInterface::CreateAttributeIcon (&fill, 10, 10, 1, &red, &blue);
    ASSERT_NE (framed.GetPixels (), nullptr);
    auto pixel = [&framed] (int x, int y) {
        const UInt8* p = framed.GetPixels ()->data () + (y * 10 + x) * 4;
        return std::vector<UInt8> {p[0], p[1], p[2], p[3]};
    };
    const std::vector<UInt8> black {0, 0, 0, 0}, white {0, 255, 255, 255};
    EXPECT_EQ (pixel (1, 2), white);
    EXPECT_EQ (pixel (7, 2), black);                                // bit 0x01 of row 2
    EXPECT_EQ (pixel (8, 8), black);                                // the pattern repeats every 8 pixels
    EXPECT_EQ (pixel (4, 0), (std::vector<UInt8> {0, 0, 0, 255}));  // top: second colour
    EXPECT_EQ (pixel (0, 4), (std::vector<UInt8> {0, 0, 0, 255}));  // left
    EXPECT_EQ (pixel (9, 4), (std::vector<UInt8> {0, 255, 0, 0}));  // right: first colour
    EXPECT_EQ (pixel (4, 9), (std::vector<UInt8> {0, 255, 0, 0}));  // bottom

    // A frame wider than the icon stops at its middle.
    EXPECT_NE (UInterface::CreateAttributeIcon (&fill, 3, 3, 9, &red, &blue).GetPixels (), nullptr);

    const DG::Icon empty (ACAPI_GetOwnResModule (), -1);
    API_Attribute pen {};
    pen.header.typeID = API_PenID;
    // A null attribute, the pen type, a frame without a second colour and zero width each give the
    // same icon as one loaded with id -1.
    EXPECT_EQ (UInterface::CreateAttributeIcon (nullptr, 16, 16, 0, nullptr, nullptr), empty);
    EXPECT_EQ (UInterface::CreateAttributeIcon (&pen, 16, 16, 0, nullptr, nullptr), empty);
    EXPECT_EQ (UInterface::CreateAttributeIcon (&fill, 16, 16, 1, &red, nullptr), empty);
    EXPECT_EQ (UInterface::CreateAttributeIcon (&fill, 0, 16, 0, nullptr, nullptr), empty);

    HostTest::NewProject ();
    const Int32 index = HostTest::AddMaterial ("Brick", {0.0, 1.0, 0.0});
    // The attribute is looked up by index in the project made above. The icon is 16 wide and
    // filled with the material's green.
    const DG::Icon byIndex = UInterface::CreateAttributeIcon (API_MaterialID, short (index));
    ASSERT_NE (byIndex.GetPixels (), nullptr);
    EXPECT_EQ (byIndex.GetPixelWidth (), 16);
    auto at = [&byIndex] (int x, int y) {
        const UInt8* p = byIndex.GetPixels ()->data () + (y * 16 + x) * 4;
        return std::vector<UInt8> {p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ (at (5, 5), (std::vector<UInt8> {0, 0, 255, 0}));
    EXPECT_EQ (at (0, 5), black);  // the black frame
    // Index 999 is not in the project, so the result is the empty icon.
    EXPECT_EQ (UInterface::CreateAttributeIcon (API_MaterialID, 999), empty);
}

}  // namespace
