// Keeps the items of one palette page in place while the palette is resized: each registered item
// moves and grows by its ratios times the total size change since the panel opened.
#ifndef DGPANELRESIZER_HPP
#define DGPANELRESIZER_HPP

#include "GSRoot.hpp"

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

    DGPanelResizer () = default;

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
