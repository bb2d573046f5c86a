// The classification item picker: the tree of one system, the preselected item and the choice.
#include "PickerFixture.hpp"

using namespace PickerTest;

namespace {

// Each test gets the small model from SetUp, so both Uniclass systems and their items exist before
// any picker opens.
class ClassificationPickerTest : public PickerFixture {};

// Item ids inside the classification popup that the scripts read and click.
const short itemTree = 1;
const short selectButton = 2;

TEST_F (ClassificationPickerTest, TreeOfTheGivenSystemDepthFirst)
{
    // One row per tree node in the order HostTest::GetTree lists them; the icon is the node's
    // normal icon resource.
    struct Expected {
        const char* text;
        int depth;
        short icon;
    };
    // Depth-first: the whole Ss chain comes before the root leaf Pr. The item with an empty
    // description shows its code alone. In this data the leaves carry 32602 and nodes with
    // children carry 32601, the two icons RunItemPicker passes.
    const Expected expected[] = {{"Ss Systems", 0, 32601},
                                 {"Ss_20 Structural systems", 1, 32601},
                                 {"Ss_20_10 Framing", 2, 32601},
                                 {"Ss_20_10_05", 3, 32602},
                                 {"Pr Products", 0, 32602}};
    // Starts null, so the first run has nothing preselected.
    API_Guid selected = APINULLGuid;
    RunItemPicker (model.uniclass2015, selected, [&] (short dialog) {
        const HostTest::TreeInfo tree = HostTest::GetTree (dialog, itemTree);
        ASSERT_EQ (tree.nodes.size (), std::size (expected)) << HostTest::DumpDialog (dialog);
        for (size_t i = 0; i < tree.nodes.size (); ++i) {
            SCOPED_TRACE (i);
            EXPECT_EQ (tree.nodes[i].text, expected[i].text);
            EXPECT_EQ (tree.nodes[i].depth, expected[i].depth);
            EXPECT_EQ (tree.nodes[i].normalIcon.GetResourceId (), expected[i].icon);
            // Each node's user data is its position in the listing, from 0 for "Ss Systems" to 4
            // for "Pr Products".
            EXPECT_EQ (tree.nodes[i].value, static_cast<DGUserData> (i));
        }
        // With a null preselection the tree reports selection 0.
        EXPECT_EQ (tree.selected, 0);
        // Compares against RSGetIndString with module 0, while RunItemPicker loads the same
        // caption from the add-on's own module, so the two lookups must agree.
        EXPECT_EQ (HostTest::ItemText (dialog, selectButton), ResourceText (32550, 10));
        // 365 by 466 are the sizes RunItemPicker passes; the popup's top left is expected at the
        // anchor's left and bottom.
        ExpectPopup (dialog, 365, 466, anchor.GetLeft (), anchor.GetBottom ());
        // The close box leaves `selected` untouched, because RunItemPicker copies the result back
        // only when Invoke accepts.
        HostTest::PressCloseBox (dialog);
    });

    // The other system of the same name shows only its own items.
    RunItemPicker (model.uniclass2021, selected, [&] (short dialog) {
        EXPECT_EQ (Outline (dialog, itemTree), "EF Elements");
        HostTest::PressCloseBox (dialog);
    });
    // The tree must be empty for a system GUID that the model was never given.
    RunItemPicker (APIGuidFromString ("0BADF00D-0000-4000-8000-000000000001"), selected, [&] (short dialog) {
        EXPECT_TRUE (HostTest::GetTree (dialog, itemTree).nodes.empty ());
        HostTest::PressCloseBox (dialog);
    });
}

TEST_F (ClassificationPickerTest, PreselectedItemAndChoice)
{
    // One run of the picker: what is preselected, what the user does, and what the caller gets
    // back.
    struct Case {
        API_Guid preselected;
        const char* click;  // node chosen by the user; null: none
        bool closeBox;
        bool accepted;
        API_Guid result;
    };
    const API_Guid foreign = model.ef;  // not in the shown system: nothing is selected
    // Traces: with no click the preselection is returned, even the foreign one that no node shows.
    // A click replaces it. The close box returns false, so `selected` keeps model.pr although "Ss
    // Systems" was clicked.
    const Case cases[] = {
        {model.ss2010_05, nullptr, false, true, model.ss2010_05},
        {model.ss2010_05, "Pr Products", false, true, model.pr},
        {foreign, nullptr, false, true, foreign},
        {APINULLGuid, "Ss_20 Structural systems", false, true, model.ss20},
        {model.pr, "Ss Systems", true, false, model.pr},
    };
    for (const Case& c : cases) {
        // Labels the failure with the preselected GUID followed by the clicked text.
        SCOPED_TRACE (APIGuidToString (c.preselected).ToUTF8 () + (c.click != nullptr ? c.click : ""));
        API_Guid selected = c.preselected;
        const bool accepted = RunItemPicker (model.uniclass2015, selected, [&] (short dialog) {
            const HostTest::TreeInfo tree = HostTest::GetTree (dialog, itemTree);
            // The node expected to be selected: the preselected item's node for ss2010_05 and pr,
            // and 0 for a null or foreign preselection.
            const Int32 preselected = c.preselected == model.ss2010_05 ? FindTreeNode (dialog, itemTree, "Ss_20_10_05")
                                      : c.preselected == model.pr      ? FindTreeNode (dialog, itemTree, "Pr Products")
                                                                       : 0;
            EXPECT_EQ (tree.selected, preselected) << HostTest::DumpDialog (dialog);
            // The clicked node becomes the dialog's choice before the select button or the close
            // box decides whether it is kept.
            if (c.click != nullptr)
                HostTest::SelectTreeNode (dialog, itemTree, FindTreeNode (dialog, itemTree, c.click));
            if (c.closeBox)
                HostTest::PressCloseBox (dialog);
            else
                HostTest::Click (dialog, selectButton);
        });
        EXPECT_EQ (accepted, c.accepted);
        // Matches either the new choice or, when cancelled, the untouched preselection.
        EXPECT_EQ (selected, c.result);
    }
}

}  // namespace
