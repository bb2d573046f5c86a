/*
 * Implements the UC popup control on top of the dialog item state that StateOf finds for it. Each
 * call does nothing, or returns 0 or the given default, when the control has no state. Adding,
 * removing and editing entries goes through HostDG's shared entry helpers, so the popup holds no
 * data of its own.
 */
#include "UC.hpp"

#include "DG/ItemAccess.hpp"

using HostDG::ItemState;
using HostDG::StateOf;

namespace UC {

void Popup::SetButtonType (short type)
{
    if (ItemState* s = StateOf (*this))
        s->buttonType = type;
}

void Popup::DisableDraw ()
{
    if (ItemState* s = StateOf (*this))
        s->drawDisabled = true;
}

void Popup::EnableDraw ()
{
    if (ItemState* s = StateOf (*this))
        s->drawDisabled = false;
}

void Popup::AppendItem ()
{
    // Appending is insertion at BottomItem.
    InsertItem (BottomItem);
}

void Popup::InsertItem (short position)
{
    // A UC popup may show no selection until the user or the add-on picks an entry.
    if (ItemState* s = StateOf (*this))
        HostDG::InsertEntry (*s, position, false, false);
}

void Popup::DeleteItem (short position)
{
    if (ItemState* s = StateOf (*this))
        HostDG::DeleteEntry (*s, position);
}

short Popup::GetItemCount () const
{
    ItemState* s = StateOf (*this);
    // The count is the size of the entries vector, narrowed to short.
    return s != nullptr ? short (s->entries.size ()) : short (0);
}

void Popup::SetItemText (short index, const GS::UniString& text)
{
    HostDG::ChangeEntry (*this, index, [&] (HostDG::PopupEntry& e) { e.text = text; });
}

GS::UniString Popup::GetItemText (short index) const
{
    return HostDG::ReadEntry (*this, index, GS::UniString (), [] (const HostDG::PopupEntry& e) { return e.text; });
}

void Popup::SetItemValue (short index, DGUserData value)
{
    HostDG::ChangeEntry (*this, index, [&] (HostDG::PopupEntry& e) { e.value = value; });
}

DGUserData Popup::GetItemValue (short index) const
{
    return HostDG::ReadEntry (*this, index, DGUserData (0), [] (const HostDG::PopupEntry& e) { return e.value; });
}

void Popup::SetItemIcon (short index, const DG::Icon& icon)
{
    HostDG::ChangeEntry (*this, index, [&] (HostDG::PopupEntry& e) { e.icon = icon; });
}

void Popup::SetItemStyle (short index, short style)
{
    HostDG::ChangeEntry (*this, index, [&] (HostDG::PopupEntry& e) { e.style = style; });
}

void Popup::SelectItem (short index)
{
    ItemState* s = StateOf (*this);
    // Accepts 0 through the entry count inclusive; any other index leaves the selection unchanged.
    // With 3 entries, for example, 0 to 3 are stored and 4 is ignored.
    if (s != nullptr && index >= 0 && size_t (index) <= s->entries.size ())
        s->selectedEntry = index;
}

short Popup::GetSelectedItem () const
{
    ItemState* s = StateOf (*this);
    // Without item state, the selection reads as 0.
    return s != nullptr ? s->selectedEntry : short (0);
}

}  // namespace UC
