/*
 * Keeps, for each registered item, its rectangle when registered and factors that turn the
 * dialog's growth since SetDialogId into moves and growth of that rectangle. AddAdjustableItem
 * records the item and raises its dialog's minimum size, so a growing item is not shrunk below 18
 * pixels. AdjustItems clamps the growth to those minimums and recomputes every rectangle from the
 * stored starting geometry, so repeated calls do not add up. SetDialogId must come before the
 * items are added, because the minimums are computed from the initial size it reads.
 */
#include "CDialogResizer.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The smallest size a growing item is kept at.
constexpr short MinItemSize = 18;

short Floor16 (double value)
{
    // Rounds down, then keeps the low 16 bits of the 32-bit result.
    return short (Int32 (std::floor (value)));
}

// The dialog size below which an item growing by `factor` would become smaller than 18 pixels.
short MinimumDialogSize (short initialDialogSize, short itemSize, double factor)
{
    // A factor of 0 means the item does not grow, so it sets no minimum.
    if (factor == 0.0)
        return 0;
    // Only the part of the item above 18 pixels can be given up: initial size 400 and item 100
    // give 400 - 82 = 318 with factor 1, and 400 - 164 = 236 with factor 0.5; an item of 18 or
    // less gives the initial size.
    const short excess = short (itemSize - std::min (itemSize, MinItemSize));
    return Floor16 (initialDialogSize - excess / factor);
}

}  // namespace

CDialogResizer::CDialogResizer () = default;

CDialogResizer::~CDialogResizer ()
{
    items.Clear ();
    dialogs.Clear ();
}

void CDialogResizer::Initialize ()
{
    // Only the items go; the per-dialog minimums stay and can only rise with later items.
    items.Clear ();
}

void CDialogResizer::SetDialogId (short id, bool useClient)
{
    dialogId = id;
    useClientSize = useClient;
    initialWidth = 0;
    // Without the client size the initial size stays 0, so growth equals the current size.
    initialHeight = 0;
    if (useClient)
        DGGetDialogClientSize (id, 2, &initialWidth, &initialHeight);
}

void CDialogResizer::AddAdjustableItem (short itemDialogId, short itemId, double moveX, double moveY, double growX,
                                        double growY, bool recordOnly)
{
    DG::NativeRect rect;
    // The item's present rectangle becomes both its starting and its last geometry.
    DGGetItemRect (itemDialogId, itemId, &rect);
    TItemAdjustSpec adjust;
    adjust.dialogId = itemDialogId;
    adjust.itemId = itemId;
    adjust.initLeft = adjust.lastLeft = rect.GetLeft ();
    adjust.initTop = adjust.lastTop = rect.GetTop ();
    adjust.initWidth = adjust.lastWidth = rect.GetWidth ();
    adjust.initHeight = adjust.lastHeight = rect.GetHeight ();
    adjust.moveX = moveX;
    adjust.moveY = moveY;
    adjust.growX = growX;
    adjust.growY = growY;
    adjust.recordOnly = recordOnly;
    items.Append (adjust);

    // Minimums are computed against this resizer's initial size, even when the item's dialog id
    // differs.
    const short minWidth = MinimumDialogSize (initialWidth, adjust.initWidth, growX);
    const short minHeight = MinimumDialogSize (initialHeight, adjust.initHeight, growY);
    int index = GetDialogDataIndex (itemDialogId);
    if (index < 0) {
        TDialogData data;
        data.dialogId = itemDialogId;
        dialogs.Append (data);
        index = GetDialogDataIndex (itemDialogId);
        if (index < 0)
            return;
    }
    TDialogData& data = dialogs[unsigned (index)];
    // Each dialog keeps the largest minimum of its items.
    if (minWidth > data.minWidth)
        data.minWidth = minWidth;
    if (minHeight > data.minHeight)
        data.minHeight = minHeight;
}

void CDialogResizer::AddMoveableItem (short itemId, bool moveX, bool moveY)
{
    // Uses factors of 1 or 0 on the dialog set by SetDialogId.
    AddAdjustableItem (dialogId, itemId, moveX ? 1.0 : 0.0, moveY ? 1.0 : 0.0, 0.0, 0.0, false);
}

void CDialogResizer::AddASizeableItem (short itemId, bool growX, bool growY)
{
    AddAdjustableItem (dialogId, itemId, 0.0, 0.0, growX ? 1.0 : 0.0, growY ? 1.0 : 0.0, false);
}

int CDialogResizer::GetDialogDataIndex (short id) const
{
    for (unsigned i = 0; i < dialogs.GetSize (); ++i) {
        if (dialogs[i].dialogId == id)
            return int (i);
    }
    return -1;
}

int CDialogResizer::GetItemIndex (short id, short itemId) const
{
    for (unsigned i = 0; i < items.GetSize (); ++i) {
        if (items[i].dialogId == id && items[i].itemId == itemId)
            return int (i);
    }
    return -1;
}

void CDialogResizer::GetGrow (short* dx, short* dy) const
{
    short currentWidth = 0;
    short currentHeight = 0;
    DGGetDialogClientSize (dialogId, 0, &currentWidth, &currentHeight);
    // Growth is the current client size minus the size read in SetDialogId.
    if (dx != nullptr)
        *dx = short (currentWidth - initialWidth);
    if (dy != nullptr)
        *dy = short (currentHeight - initialHeight);
}

void CDialogResizer::AdjustItems (bool withinMoveGrow, short* dx, short* dy)
{
    short growX = 0;
    short growY = 0;
    // Given growth is used only when both pointers are set; otherwise it is measured.
    if (dx != nullptr && dy != nullptr) {
        growX = *dx;
        growY = *dy;
    } else {
        GetGrow (&growX, &growY);
    }
    // A caller already inside a move-grow bracket passes true, so the bracket is not opened twice.
    if (!withinMoveGrow)
        DGBeginMoveGrowItems (dialogId);
    for (unsigned i = 0; i < items.GetSize (); ++i) {
        TItemAdjustSpec& adjust = items[i];
        short itemGrowX = growX;
        short itemGrowY = growY;
        const int dialogIndex = GetDialogDataIndex (adjust.dialogId);
        if (dialogIndex >= 0) {
            const TDialogData& data = dialogs[unsigned (dialogIndex)];
            // Growth is clamped per dialog so the dialog is treated as no smaller than its
            // minimum: initial 400, minimum 318 and growth -100 give -82.
            if (initialWidth + itemGrowX < data.minWidth)
                itemGrowX = short (data.minWidth - initialWidth);
            if (initialHeight + itemGrowY < data.minHeight)
                itemGrowY = short (data.minHeight - initialHeight);
        }
        DG::NativeRect rect;
        // An item whose rectangle can't be read is skipped and keeps its last geometry.
        if (!DGGetItemRect (adjust.dialogId, adjust.itemId, &rect))
            continue;
        // Computed from the starting geometry: width 100 with factor 0.5 and growth 40 becomes
        // 120, and left 10 with move factor 1 becomes 50.
        const short newWidth = Floor16 (itemGrowX * adjust.growX + adjust.initWidth);
        const short newHeight = Floor16 (itemGrowY * adjust.growY + adjust.initHeight);
        const short newLeft = Floor16 (adjust.moveX * itemGrowX + adjust.initLeft);
        const short newTop = Floor16 (adjust.moveY * itemGrowY + adjust.initTop);
        // When enabled, items that would be under 2 pixels are left as they are.
        if (skipTinyItems && (newWidth < 2 || newHeight < 2))
            continue;
        adjust.lastLeft = newLeft;
        adjust.lastTop = newTop;
        adjust.lastWidth = newWidth;
        adjust.lastHeight = newHeight;
        // Record-only items just update the last geometry; the others are moved by the difference
        // from their current rectangle.
        if (!adjust.recordOnly)
            DGMoveGrowItem (adjust.dialogId, adjust.itemId, short (newLeft - rect.GetLeft ()),
                            short (newTop - rect.GetTop ()), short (newWidth - rect.GetWidth ()),
                            short (newHeight - rect.GetHeight ()));
    }
    if (!withinMoveGrow)
        DGEndMoveGrowItems (dialogId);
}

void CDialogResizer::GetItemGeometry (short id, short itemId, short* left, short* top, short* width,
                                      short* height) const
{
    const int index = GetItemIndex (id, itemId);
    // An unknown item leaves the outputs untouched.
    if (index < 0)
        return;
    const TItemAdjustSpec& adjust = items[unsigned (index)];
    if (left != nullptr)
        *left = adjust.lastLeft;
    if (top != nullptr)
        *top = adjust.lastTop;
    if (width != nullptr)
        *width = adjust.lastWidth;
    if (height != nullptr)
        *height = adjust.lastHeight;
}

void CDialogResizer::GetItemOrigGeometry (short itemId, short* left, short* top, short* width, short* height) const
{
    // Matches the item id in any dialog and takes the first match.
    for (unsigned i = 0; i < items.GetSize (); ++i) {
        const TItemAdjustSpec& adjust = items[i];
        if (adjust.itemId != itemId)
            continue;
        if (left != nullptr)
            *left = adjust.initLeft;
        if (top != nullptr)
            *top = adjust.initTop;
        if (width != nullptr)
            *width = adjust.initWidth;
        if (height != nullptr)
            *height = adjust.initHeight;
        return;
    }
}

void CDialogResizer::GrowItemOrigGeometry (short id, short itemId, short dLeft, short dTop, short dWidth, short dHeight)
{
    const int index = GetItemIndex (id, itemId);
    if (index < 0)
        return;
    TItemAdjustSpec& adjust = items[unsigned (index)];
    // Shifts the starting geometry that later AdjustItems calls build on; the dialog minimums are
    // not recomputed.
    adjust.initLeft = short (adjust.initLeft + dLeft);
    adjust.initTop = short (adjust.initTop + dTop);
    adjust.initWidth = short (adjust.initWidth + dWidth);
    adjust.initHeight = short (adjust.initHeight + dHeight);
}
