#include "DGPanelResizer.hpp"

#include <cmath>

#include "DG.hpp"

namespace {

// ratio × total, truncated toward zero and held to the 16-bit range.
short Wanted (double ratio, short total)
{
    const double value = std::trunc (ratio * static_cast<double> (total));
    if (!(value > -32768.0))
        return -32768;
    if (value > 32767.0)
        return 32767;
    return static_cast<short> (value);
}

}  // namespace

void DGPanelResizer::Initialize ()
{
    items = GS::Array<TItemAdjustSpec> ();
    totalH = 0;
    totalV = 0;
    dialogId = 0;
}

void DGPanelResizer::SetDialogID (short id)
{
    dialogId = id;
}

void DGPanelResizer::AddAdjustableItem (short panelId, short itemId, double moveH, double moveV, double growH, double growV)
{
    TItemAdjustSpec spec;
    spec.panelId = panelId;
    spec.itemId = itemId;
    spec.moveH = moveH;
    spec.moveV = moveV;
    spec.growH = growH;
    spec.growV = growV;
    items.Push (spec);
}

void DGPanelResizer::AdjustItems (short dx, short dy)
{
    const short newTotalH = static_cast<short> (totalH + dx);
    const short newTotalV = static_cast<short> (totalV + dy);

    DGBeginMoveGrowItems (dialogId);
    for (TItemAdjustSpec& spec : items) {
        const short moveH = static_cast<short> (Wanted (spec.moveH, newTotalH) - spec.movedH);
        const short moveV = static_cast<short> (Wanted (spec.moveV, newTotalV) - spec.movedV);
        const short growH = static_cast<short> (Wanted (spec.growH, newTotalH) - spec.grownH);
        const short growV = static_cast<short> (Wanted (spec.growV, newTotalV) - spec.grownV);
        DGMoveGrowItem (spec.panelId, spec.itemId, moveH, moveV, growH, growV);
        spec.movedH = static_cast<short> (spec.movedH + moveH);
        spec.movedV = static_cast<short> (spec.movedV + moveV);
        spec.grownH = static_cast<short> (spec.grownH + growH);
        spec.grownV = static_cast<short> (spec.grownV + growV);
    }
    totalH = newTotalH;
    totalV = newTotalV;
    DGEndMoveGrowItems (dialogId);
}
