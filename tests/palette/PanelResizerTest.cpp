// The panel resizer: items move and grow by their ratios times the running total of the size change,
// so fractional ratios never drift; a new opening counts from zero.
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "DG.hpp"
#include "DGPanelResizer.hpp"
#include "HostTest/Dialogs.hpp"

namespace {

// A palette laid out from the Teamwork page's layout: items 1 (icon), 2 (text) and 3 (button).
class PanelResizerTest : public ::testing::Test {
protected:
    PanelResizerTest ()
        : dialog (ACAPI_GetOwnResModule (), 32524, ACAPI_GetOwnResModule (),
                  GS::Guid ("0B1C2D3E-0000-4000-8000-00000000A1B2"))
    {
    }

    short Left (short item) const { return HostTest::GetItem (dialog.GetId (), item).rect.GetLeft (); }
    short Top (short item) const { return HostTest::GetItem (dialog.GetId (), item).rect.GetTop (); }
    short Width (short item) const { return HostTest::GetItem (dialog.GetId (), item).rect.GetWidth (); }

    DG::Palette dialog;
    DGPanelResizer resizer;
};

TEST_F (PanelResizerTest, RunningTotalDecidesSoHalfRatiosDoNotDrift)
{
    ASSERT_TRUE (dialog.IsValid ());
    resizer.Initialize ();
    resizer.SetDialogID (dialog.GetId ());
    resizer.AddAdjustableItem (dialog.GetId (), 3, 0.5, 0.0, 0.0, 0.0);
    resizer.AddAdjustableItem (dialog.GetId (), 2, 0.0, 0.0, 1.0, 0.0);
    const short left = Left (3);
    const short width = Width (2);
    std::vector<short> moved;
    for (int step = 0; step < 5; ++step) {
        resizer.AdjustItems (1, 0);
        moved.push_back (static_cast<short> (Left (3) - left));
    }
    EXPECT_EQ (moved, (std::vector<short> {0, 1, 1, 2, 2}));
    EXPECT_EQ (Width (2), width + 5);
    EXPECT_EQ (resizer.GetTotalHorizontalChangeForTesting (), 5);
}

TEST_F (PanelResizerTest, NegativeTotalsTruncateTowardZero)
{
    struct Case {
        double ratio;
        short total;
        short moved;
    };
    for (const Case& t : {Case {0.5, -3, -1}, Case {0.5, 3, 1}, Case {1.0, -7, -7}, Case {0.25, -5, -1}}) {
        SCOPED_TRACE (t.total);
        resizer.Initialize ();
        resizer.SetDialogID (dialog.GetId ());
        resizer.AddAdjustableItem (dialog.GetId (), 2, 0.0, t.ratio, 0.0, 0.0);
        const short top = Top (2);
        resizer.AdjustItems (0, t.total);
        EXPECT_EQ (Top (2) - top, t.moved);
        resizer.AdjustItems (0, static_cast<short> (-t.total));
        EXPECT_EQ (Top (2), top);
    }
}

TEST_F (PanelResizerTest, InitializeForgetsRegistrationsAndTotals)
{
    resizer.SetDialogID (dialog.GetId ());
    resizer.AddAdjustableItem (dialog.GetId (), 3, 1.0, 0.0, 0.0, 0.0);
    resizer.AdjustItems (10, 4);
    const short left = Left (3);

    resizer.Initialize ();
    EXPECT_TRUE (resizer.GetItemsForTesting ().IsEmpty ());
    EXPECT_EQ (resizer.GetTotalHorizontalChangeForTesting (), 0);
    EXPECT_EQ (resizer.GetDialogIDForTesting (), 0);
    // With nothing registered a step only counts.
    resizer.AdjustItems (6, -2);
    EXPECT_EQ (Left (3), left);
    EXPECT_EQ (resizer.GetTotalHorizontalChangeForTesting (), 6);
    EXPECT_EQ (resizer.GetTotalVerticalChangeForTesting (), -2);
}

// Every page sets its resizer up in one call when its panel opens: its items under its own id, the moves
// bracketed on its parent dialog, or on the page itself when it has none; a new opening starts afresh.
TEST_F (PanelResizerTest, PageSetUpWithAndWithoutParentDialog)
{
    DG::TabControl onPalette (&dialog);
    DG::TabControl withoutParent (nullptr);
    for (DG::TabControl* tabs : {&onPalette, &withoutParent}) {
        DG::TabPage page (*tabs, 1, ACAPI_GetOwnResModule (), 32524);
        SCOPED_TRACE (tabs == &onPalette ? "on the palette" : "without parent");
        ASSERT_NE (page.GetId (), 0);
        auto rect = [&] (short item) { return HostTest::GetItem (page.GetId (), item).rect; };

        resizer.SetUpPage (page, {{1, 1.0, 0.0, 0.0, 0.0}});
        resizer.AdjustItems (4, 4);
        resizer.SetUpPage (page, {{3, 1.0, 0.0, 0.0, 0.0}, {2, 0.0, 0.0, 0.5, 1.0}});
        EXPECT_EQ (resizer.GetDialogIDForTesting (), tabs == &onPalette ? dialog.GetId () : page.GetId ());
        ASSERT_EQ (resizer.GetItemsForTesting ().GetSize (), 2u);
        for (const DGPanelResizer::TItemAdjustSpec& item : resizer.GetItemsForTesting ())
            EXPECT_EQ (item.panelId, page.GetId ());
        EXPECT_EQ (resizer.GetTotalHorizontalChangeForTesting (), 0);

        const DG::NativeRect button = rect (3);
        const DG::NativeRect text = rect (2);
        resizer.AdjustItems (10, 6);
        EXPECT_EQ (rect (3).GetLeft (), button.GetLeft () + 10);
        EXPECT_EQ (rect (2).GetWidth (), text.GetWidth () + 5);
        EXPECT_EQ (rect (2).GetHeight (), text.GetHeight () + 6);
    }
}

}  // namespace
