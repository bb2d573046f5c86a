// Keeps the items of one palette page in place while the palette is resized: each registered item
// moves and grows by its ratios times the total size change since the panel opened.
#ifndef DGPANELRESIZER_HPP
#define DGPANELRESIZER_HPP

#include "GSRoot.hpp"

namespace DG {
class TabPage;
}

class DGPanelResizer {
public:
    struct TItemAdjustSpec {
        short panelId = 0;  // the dialog id the item is addressed under (the page's own id)
        short itemId = 0;
        double moveH = 0.0;
        double moveV = 0.0;
        double growH = 0.0;
        double growV = 0.0;
        // What has been applied so far: the next step applies only the difference, so fractional
        // ratios never drift however many small steps arrive.
        short movedH = 0;
        short movedV = 0;
        short grownH = 0;
        short grownV = 0;
    };

    // One item of a page that follows the panel's size: how far it moves and how much it grows per pixel of
    // width or height change.
    struct Adjustment {
        short itemId;
        double moveH;
        double moveV;
        double growH;
        double growV;
    };

    DGPanelResizer () = default;

    // What every page does when its panel opens: starts afresh and registers the page's items, addressed
    // under the page's own id. The moves of a step are bracketed on the page's parent dialog (the palette);
    // a page without one brackets them on itself, so its items still follow the panel.
    void SetUpPage (const DG::TabPage& page, const GS::Array<Adjustment>& adjustments);

    // Forgets the registrations and counts from zero again (every time the panel opens).
    void Initialize ();
    void SetDialogID (short id);
    void AddAdjustableItem (short panelId, short itemId, double moveH, double moveV, double growH, double growV);
    // One resize step of (dx, dy) pixels.
    void AdjustItems (short dx, short dy);

    short GetTotalHorizontalChangeForTesting () const { return totalH; }
    short GetTotalVerticalChangeForTesting () const { return totalV; }
    short GetDialogIDForTesting () const { return dialogId; }
    const GS::Array<TItemAdjustSpec>& GetItemsForTesting () const { return items; }

private:
    short totalH = 0;
    short totalV = 0;
    short dialogId = 0;
    GS::Array<TItemAdjustSpec> items;
};

#endif
