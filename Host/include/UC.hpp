// The host's user controls: the UC popup (a popup button with a menu of entries, each with
// text, icon, value and style). Entries count from 1; changes reach UserControlObserver.
#ifndef UC_HPP
#define UC_HPP

#include "DG.hpp"

namespace UC {

class Popup : public DG::UserControl {
public:
    enum : short { AllItems = 0, TopItem = -1, BottomItem = -2 };

    using DG::UserControl::UserControl;

    // The button's look (e.g. 3); kept, not interpreted.
    void SetButtonType (short type);

    void DisableDraw ();
    void EnableDraw ();

    void AppendItem ();
    void InsertItem (short position);
    void DeleteItem (short position);  // AllItems deletes every entry
    void DeleteAllItems () { DeleteItem (AllItems); }
    short GetItemCount () const;

    void SetItemText (short index, const GS::UniString& text);
    GS::UniString GetItemText (short index) const;
    void SetItemValue (short index, DGUserData value);
    DGUserData GetItemValue (short index) const;
    void SetItemIcon (short index, const DG::Icon& icon);
    void SetItemStyle (short index, short style);  // text style, e.g. 16 bold

    void SelectItem (short index);
    short GetSelectedItem () const;  // 0 when nothing is selected
};

class PopupControl : public Popup {
public:
    using Popup::Popup;
};

}  // namespace UC

#endif
