/*
 * Moves and grows registered dialog items in proportion to how far a panel has been resized since
 * it opened. SetUpPage (or Initialize, SetDialogID and AddAdjustableItem in that order) clears the
 * state and records each item's ratios. Each AdjustItems call adds its step to the running totals,
 * computes every item's wanted offset as ratio times total, and applies only the difference from
 * what that item has already received. All moves of one step are bracketed by DGBeginMoveGrowItems
 * and DGEndMoveGrowItems on dialogId. The running totals and per-item applied amounts are the
 * state that makes repeated small steps add up exactly.
 */
#include "DGPanelResizer.hpp"

#include <cmath>

#include "DG.hpp"

namespace {

// ratio × total, truncated toward zero and held to the 16-bit range.
short Wanted (double ratio, short total)
{
    // Truncation is toward zero in both directions, e.g. 0.5 × 7 = 3.5 gives 3 and 0.5 × −7 gives
    // −3.
    const double value = std::trunc (ratio * static_cast<double> (total));
    // The negated comparison also sends NaN to −32768, since every comparison with NaN is false.
    if (!(value > -32768.0))
        return -32768;
    if (value > 32767.0)
        return 32767;
    return static_cast<short> (value);
}

}  // namespace

void DGPanelResizer::Initialize ()
{
    // Discarding the items also discards their applied amounts, so counting restarts from zero.
    items = GS::Array<TItemAdjustSpec> ();
    totalH = 0;
    totalV = 0;
    dialogId = 0;
}

void DGPanelResizer::SetUpPage (const DG::TabPage& page, const GS::Array<Adjustment>& adjustments)
{
    Initialize ();
    const DG::Dialog* parent = page.GetParentDialog ();
    // Uses the parent dialog's id for bracketing when there is one, otherwise the page's own id.
    SetDialogID (parent != nullptr ? parent->GetId () : page.GetId ());
    for (const Adjustment& item : adjustments)
        AddAdjustableItem (page.GetId (), item.itemId, item.moveH, item.moveV, item.growH, item.growV);
}

void DGPanelResizer::SetDialogID (short id)
{
    dialogId = id;
}

void DGPanelResizer::AddAdjustableItem (short panelId, short itemId, double moveH, double moveV, double growH,
                                        double growV)
{
    TItemAdjustSpec entry;
    entry.panelId = panelId;
    entry.itemId = itemId;
    entry.moveH = moveH;
    entry.moveV = moveV;
    entry.growH = growH;
    entry.growV = growV;
    items.Push (entry);
}

void DGPanelResizer::AdjustItems (short dx, short dy)
{
    // The new totals wrap if they pass the short range, because of the cast.
    const short newTotalH = static_cast<short> (totalH + dx);
    const short newTotalV = static_cast<short> (totalV + dy);

    DGBeginMoveGrowItems (dialogId);
    for (TItemAdjustSpec& entry : items) {
        // Example with growH 0.5 and two steps of dx 1: the total becomes 1, Wanted gives 0 and
        // nothing grows; the total becomes 2, Wanted gives 1 and the item grows by 1, matching 0.5
        // × 2.
        const short moveH = static_cast<short> (Wanted (entry.moveH, newTotalH) - entry.movedH);
        const short moveV = static_cast<short> (Wanted (entry.moveV, newTotalV) - entry.movedV);
        const short growH = static_cast<short> (Wanted (entry.growH, newTotalH) - entry.grownH);
        const short growV = static_cast<short> (Wanted (entry.growV, newTotalV) - entry.grownV);
        DGMoveGrowItem (entry.panelId, entry.itemId, moveH, moveV, growH, growV);
        entry.movedH = static_cast<short> (entry.movedH + moveH);
        entry.movedV = static_cast<short> (entry.movedV + moveV);
        entry.grownH = static_cast<short> (entry.grownH + growH);
        entry.grownV = static_cast<short> (entry.grownV + growV);
    }
    // The totals are stored only after the loop, so every item in this step works from the same
    // new totals.
    totalH = newTotalH;
    totalV = newTotalV;
    DGEndMoveGrowItems (dialogId);
}
