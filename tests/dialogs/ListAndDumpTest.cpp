// List geometry (tab fields, header sizes, on-tab items), trees, drawing records and the dump.
#include "DialogTestSupport.hpp"

TEST_F (DialogTest, TabFieldsFollowHeaderResizeAndOnTabItemsFollowTheSelection)
{
    TestPalette palette (101);
    DG::SingleSelListBox list (palette, 2);
    DG::Button onTab (palette, 6);
    // Three header items synchronised with tab fields 0-100, 100-150 and 150-300, so header 2
    // starts at 50 wide.
    list.SetHeaderItemCount (3);
    list.SetHeaderSynchronState (true);
    list.SetTabFieldCount (3);
    short begins[] = {0, 100, 150};
    short ends[] = {100, 150, 300};
    for (short k = 1; k <= 3; ++k)
        list.SetTabFieldProperties (k, begins[k - 1], ends[k - 1], DG::ListBox::Left, DG::ListBox::EndTruncate);
    // Sets the floor for the second resize case: a request below 40 is raised to 40.
    list.SetHeaderItemMinSize (2, 40);
    EXPECT_EQ (list.GetHeaderItemSize (2), 50);  // synchronised with its tab field
    // The item width equals the end of the last tab field, 300.
    EXPECT_EQ (list.GetItemWidth (), 300);
    for (int i = 0; i < 4; ++i)
        list.AppendItem ();
    // The button is to sit over tab field 3 of whichever row is selected.
    list.SetOnTabItem (3, onTab);
    palette.Show ();

    // Trace: asking 70 for header 2 makes field 2 100-170 and shifts field 3 by 20 to 170-320,
    // keeping its width of 150. Asking 10 is raised to 40, giving field 2 100-140 and field 3
    // 140-290.
    struct Case {
        short header;
        short wanted;
        short size;
        short begin3;
        short end3;
    } cases[] = {
        {2, 70, 70, 170, 320}, {2, 10, 40, 140, 290},  // not below the minimum
    };
    for (const Case& c : cases) {
        EXPECT_TRUE (HostTest::ResizeHeaderItem (palette.GetId (), 2, c.header, c.wanted));
        EXPECT_EQ (list.GetHeaderItemSize (c.header), c.size);
        EXPECT_EQ (list.GetTabFieldEndPosition (2), 100 + c.size);
        EXPECT_EQ (list.GetTabFieldBeginPosition (3), c.begin3);
        EXPECT_EQ (list.GetTabFieldEndPosition (3), c.end3);
    }

    EXPECT_TRUE (HostTest::ClickListRow (palette.GetId (), 2, 3));
    // Row 3 under a 20 pixel header, rows 18 high, list at (10, 10): the item sits on field 3.
    EXPECT_EQ (onTab.GetRect (), DG::NativeRect (10 + 140, 10 + 20 + 2 * 18, 10 + 290, 10 + 20 + 3 * 18));
    // With scroll position 2, row 3 is the second visible row, so the item moves up to 10 + 20 +
    // 18.
    list.SetScrollPosition (2);
    EXPECT_EQ (onTab.GetPosition ().GetY (), 10 + 20 + 18);
    // Once removed, the item no longer follows the selection: selecting row 1 leaves it in place
    // and visible.
    list.RemoveOnTabItem (3);
    EXPECT_TRUE (HostTest::ClickListRow (palette.GetId (), 2, 1));
    EXPECT_EQ (onTab.GetPosition ().GetY (), 10 + 20 + 18);  // stays where it was, still shown
    EXPECT_TRUE (onTab.IsVisible ());
}

TEST_F (DialogTest, MultiSelectionAndRowsCells)
{
    TestPalette palette (101);
    DG::MultiSelListBox list (palette, 3);
    list.SetTabFieldCount (2);
    for (int i = 0; i < 3; ++i)
        list.AppendItem ();
    // Inserting at 1 makes four rows; the settings below use the numbering after the insert.
    list.InsertItem (1);
    list.SetTabItemText (1, 2, "first");
    // Read back below as the packed value 0x809696FF: alpha 128 in the top byte, then blue 150,
    // green 150 and red 255.
    list.SetTabItemBackgroundColor (1, 2, Gfx::Color (255, 150, 150, 128));
    list.SetItemColor (2, DG::Utils::GetSystemColor (5));
    list.SetItemStatus (3, DG::ListBox::Disabled);
    list.SetItemValue (4, 42);
    palette.Show ();
    EXPECT_TRUE (HostTest::ClickListRow (palette.GetId (), 3, 1));
    // The trailing true adds row 4 to the selection instead of replacing it, as the two selected
    // rows show.
    EXPECT_TRUE (HostTest::ClickListRow (palette.GetId (), 3, 4, 5, true));
    GS::Array<short> selected = list.GetSelectedItems ();
    ASSERT_EQ (selected.GetSize (), 2u);
    EXPECT_EQ (selected[0], 1);
    EXPECT_EQ (selected[1], 4);
    // The host's rows and cells are 0-based: rows[0] is row 1 and cells[1] is tab field 2. Row 3's
    // Disabled status reads back as 2.
    HostTest::ListInfo info = HostTest::GetList (palette.GetId (), 3);
    EXPECT_EQ (info.rows[0].cells[1].text, "first");
    EXPECT_EQ (info.rows[0].cells[1].background.GetPackedValue (), 0x809696FFu);
    EXPECT_TRUE (info.rows[1].hasColor);
    EXPECT_EQ (info.rows[2].status, 2);
    EXPECT_EQ (info.rows[3].value, 42);
    // Deleting every row also clears the selection, so GetSelectedItem returns 0.
    list.DeleteItem (DG::ListBox::AllItems);
    EXPECT_EQ (list.GetSelectedItem (), 0);
}

TEST_F (DialogTest, TreeNodesKeepTheirOrderAndState)
{
    TestPalette palette (101);
    DG::SingleSelTreeView tree (palette, 4);
    Int32 a = tree.AppendItem (DG::TreeView::RootItem);
    Int32 b = tree.AppendItem (DG::TreeView::RootItem);
    Int32 a1 = tree.AppendItem (a);
    // TopItem puts a0 before a1 as a's first child, so display order is a, a0, a1, b and a1 is
    // nodes[2] at depth 1.
    Int32 a0 = tree.AppendItem (a, DG::TreeView::TopItem);
    tree.SetItemText (a, "A");
    tree.SetItemText (a0, "A0");
    tree.SetItemStateIcon (a1, DG::Icon (OwnModule, 32560));
    tree.SetItemStatus (b, DG::TreeView::Disabled);
    tree.SetItemFontStyle (a, 16);
    palette.Show ();
    HostTest::TreeInfo info = HostTest::GetTree (palette.GetId (), 4);
    ASSERT_EQ (info.nodes.size (), 4u);
    std::vector<Int32> order;
    for (const HostTest::NodeInfo& n : info.nodes)
        order.push_back (n.id);
    EXPECT_EQ (order, std::vector<Int32> ({a, a0, a1, b}));
    EXPECT_EQ (info.nodes[2].depth, 1);
    EXPECT_EQ (tree.GetItemStateIcon (a1).GetResourceId (), 32560);
    // The disabled node b cannot be selected through the host.
    EXPECT_FALSE (HostTest::SelectTreeNode (palette.GetId (), 4, b));  // cannot be taken
    EXPECT_TRUE (HostTest::ExpandTreeNode (palette.GetId (), 4, a));
    EXPECT_TRUE (tree.IsItemExpanded (a));
    EXPECT_EQ (tree.GetFirstChildItem (a), a0);
    EXPECT_EQ (tree.GetNextSiblingItem (a0), a1);
    // -1 is returned when a node has no next sibling.
    EXPECT_EQ (tree.GetNextSiblingItem (b), -1);
    // Deleting a removes its children too: one node is left and a search for "A0" gives 0.
    tree.DeleteItem (a);
    EXPECT_EQ (tree.GetItemCount (), 1);
    EXPECT_EQ (HostTest::FindTreeNode (palette.GetId (), 4, "A0"), 0);
}

TEST_F (DialogTest, UserItemDrawingIsRecorded)
{
    // Draws a gradient polygon, a text line and an image on every update; the host records each
    // call, 10 in all.
    struct Banner : DG::UserItemObserver {
        void UserItemUpdate (const DG::UserItemUpdateEvent& ev) override
        {
            NewDisplay::UserItemUpdateNativeContext context (ev);
            NewDisplay::NativeImage logo = DG::NativeImage (DG::Icon (OwnModule, 32603), 1.0).GetNativeImage ();
            context.SetFillEffect (
                NewDisplay::LinearGradientFillEffect (NewDisplay::Point (0, 0), Gfx::Color (110, 118, 96, 255),
                                                      NewDisplay::Point (360, 0), Gfx::Color::White));
            context.BeginPolygon ();
            context.MoveTo (0, 40);
            context.LineTo (400, 40);
            context.LineTo (400, 0);
            context.LineTo (0, 0);
            context.EndPolygon ();
            GSCharCode cc = CC_Default;
            // The family resolved from the simple name is recorded as "Arial".
            GS::UniString family = TE::TextEngine::GetSimpleFontName ("Arial", cc);
            context.SetForeColor (255, 255, 255, 140);
            context.DrawPlainMLText ("https://staging", TE::Font (family, cc, 16, 10), 2, 5, 10, 360, 16, 0);
            // With the 32-pixel-high image, y is (40 - 32 / 2) / 2 = 12, the value expected for
            // calls[9].
            context.DrawImage (logo, 0.5, 0.5, 0, 0, (40 - logo.GetHeight () / 2) / 2, true, 1.0, 2, 0);
        }
    } banner;
    TestPalette palette (101);
    DG::UserItem item (palette, 7);
    item.Attach (banner);
    palette.Show ();
    std::vector<HostTest::DrawCall> calls = HostTest::GetDrawing (palette.GetId (), 7);
    ASSERT_EQ (calls.size (), 10u);
    // Order of the 10 calls: fill effect, polygon begin, move, three lines, polygon end, fore
    // colour, text, image. So calls[7] is the colour, calls[8] the text and calls[9] the image.
    EXPECT_EQ (calls[0].kind, HostTest::DrawCall::SetFillEffect);
    EXPECT_EQ (calls[0].color, Gfx::Color (110, 118, 96, 255));
    EXPECT_EQ (calls[0].x2, 360);
    EXPECT_EQ (calls[7].kind, HostTest::DrawCall::SetForeColor);
    EXPECT_EQ (calls[8].text, "https://staging");
    EXPECT_EQ (calls[8].fontFamily, "Arial");
    EXPECT_EQ (calls[8].fontSize, 10);
    EXPECT_EQ (calls[9].imageWidth, 80);  // the icon's PNG is 80 x 32
    EXPECT_EQ (calls[9].imageIconId, 32603);
    EXPECT_EQ (calls[9].y, 12);
    // A redraw runs the update again but replaces the recorded calls, so the count stays 10.
    item.Redraw (false, true);
    EXPECT_EQ (HostTest::GetDrawing (palette.GetId (), 7).size (), 10u);  // a redraw replaces the drawing
}

TEST_F (DialogTest, DumpShowsItemsInIdOrderWithState)
{
    TestPalette palette (101);
    DG::SingleSelListBox list (palette, 2);
    list.SetHeaderItemCount (1);
    list.SetHeaderItemText (1, "Name");
    list.SetHeaderItemSize (1, 120);
    list.SetTabFieldCount (1);
    list.SetTabFieldProperties (1, 0, 120, 0, 0);
    list.AppendItem ();
    list.SetTabItemText (1, 1, "Wall");
    list.SelectItem (1);
    // A temporary wrapper is enough to disable item 6; the dump shows it as disabled.
    DG::Button (palette, 6).Disable ();
    palette.Show ();
    std::string dump = HostTest::DumpDialog (palette.GetId ());
    const char* expected[] = {
        "palette ",
        "  item 1 Button (10,270 80x24) \"OK\"\n",
        "  item 2 SingleSelListBox (10,10 300x200)\n",
        "    header: [\"Name\" 120]\n",
        "    tabs: 0-120\n",
        "    * row 1: | \"Wall\"\n",
        "  item 6 Button (0,0 20x18) \"x\" disabled\n",
    };
    // Each expected piece is searched from the previous match on, so the items must appear in id
    // order (1, 2, 6) and not only somewhere in the dump.
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = dump.find (line, at);
        EXPECT_NE (found, std::string::npos) << line << "\n" << dump;
        // On a miss, at stays put, so the remaining pieces are still searched from the last match.
        if (found != std::string::npos)
            at = found;
    }
}

TEST_F (DialogTest, DumpNeverShowsATypedPassword)
{
    TestPalette palette (100);
    palette.Show ();
    // Item 3 of layout 100 is a password field: the host keeps the typed text, but the dump below
    // must show it masked.
    ASSERT_TRUE (HostTest::TypeText (palette.GetId (), 3, "s3cret"));
    EXPECT_EQ (HostTest::ItemText (palette.GetId (), 3), "s3cret");  // the test reads what the field holds
    std::string dump = HostTest::DumpDialog (palette.GetId ());
    EXPECT_EQ (dump.find ("s3cret"), std::string::npos) << dump;
    EXPECT_NE (dump.find ("item 3 PasswordEdit (10,40 200x20) \"******\""), std::string::npos) << dump;
}
