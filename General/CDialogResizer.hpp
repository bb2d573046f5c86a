// CDialogResizer: moves and grows dialog items in proportion to the growth of their dialog,
// never making a growing item smaller than 18 pixels (the dialog gets a minimum size instead).
#ifndef CDIALOGRESIZER_HPP
#define CDIALOGRESIZER_HPP

#include "DG.hpp"
#include "TypVektor.hpp"

class CDialogResizer {
public:
    struct TItemAdjustSpec {
        short dialogId = 0;
        short itemId = 0;
        // Geometry when added, or as shifted by GrowItemOrigGeometry; every adjustment is computed
        // from it.
        short initLeft = 0, initTop = 0, initWidth = 0, initHeight = 0;
        // Geometry computed by the latest AdjustItems, kept even when the item is not moved.
        short lastLeft = 0, lastTop = 0, lastWidth = 0, lastHeight = 0;
        // Multipliers of the dialog growth: new left is initLeft + moveX * growth and new width is
        // initWidth + growX * growth, rounded down.
        double moveX = 0.0, moveY = 0.0, growX = 0.0, growY = 0.0;
        // When set, the item's geometry is computed but the item is not moved.
        bool recordOnly = false;
    };

    struct TDialogData {
        short dialogId = 0;
        // Smallest dialog size at which every growing item of this dialog stays at least 18
        // pixels; 0 sets no limit.
        short minWidth = 0;
        short minHeight = 0;
    };

    CDialogResizer ();
    ~CDialogResizer ();

    void Initialize ();
    void SetDialogId (short dialogId, bool useClientSize);
    void AddAdjustableItem (short dialogId, short itemId, double moveX, double moveY, double growX, double growY,
                            bool recordOnly);
    void AddMoveableItem (short itemId, bool moveX, bool moveY);
    void AddASizeableItem (short itemId, bool growX, bool growY);
    int GetDialogDataIndex (short dialogId) const;
    int GetItemIndex (short dialogId, short itemId) const;
    void GetGrow (short* dx, short* dy) const;
    void AdjustItems (bool withinMoveGrow, short* dx, short* dy);
    void GetItemGeometry (short dialogId, short itemId, short* left, short* top, short* width, short* height) const;
    void GetItemOrigGeometry (short itemId, short* left, short* top, short* width, short* height) const;
    void GrowItemOrigGeometry (short dialogId, short itemId, short dLeft, short dTop, short dWidth, short dHeight);

    void SetSkipTinyItemsForTesting (bool skip) { skipTinyItems = skip; }

private:
    // Dialog size read by SetDialogId; growth is measured from it.
    short initialWidth = 0;
    short initialHeight = 0;
    TypVektor<TItemAdjustSpec> items;
    TypVektor<TDialogData> dialogs;
    short dialogId = 0;
    bool useClientSize = true;
    // Off by default; when on, AdjustItems leaves items that would be under 2 pixels alone.
    bool skipTinyItems = false;
};

#endif
