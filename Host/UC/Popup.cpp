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

short Popup::GetButtonType () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->buttonType : short (0);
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
    InsertItem (BottomItem);
}

void Popup::InsertItem (short position)
{
    // A UC popup may show no selection until the user or the add-on picks an entry.
    if (ItemState* s = StateOf (*this))
        HostDG::InsertEntry (*s, position, false, false);
}

void Popup::AppendSeparator ()
{
    if (ItemState* s = StateOf (*this))
        HostDG::InsertEntry (*s, BottomItem, true, false);
}

void Popup::DeleteItem (short position)
{
    if (ItemState* s = StateOf (*this))
        HostDG::DeleteEntry (*s, position);
}

short Popup::GetItemCount () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? short (s->entries.size ()) : short (0);
}

void Popup::SetItemText (short index, const GS::UniString& text)
{
    if (ItemState* s = StateOf (*this)) {
        if (HostDG::PopupEntry* e = HostDG::EntryAt (*s, index))
            e->text = text;
    }
}

GS::UniString Popup::GetItemText (short index) const
{
    ItemState* s = StateOf (*this);
    HostDG::PopupEntry* e = s != nullptr ? HostDG::EntryAt (*s, index) : nullptr;
    return e != nullptr ? e->text : GS::UniString ();
}

void Popup::SetItemValue (short index, DGUserData value)
{
    if (ItemState* s = StateOf (*this)) {
        if (HostDG::PopupEntry* e = HostDG::EntryAt (*s, index))
            e->value = value;
    }
}

DGUserData Popup::GetItemValue (short index) const
{
    ItemState* s = StateOf (*this);
    HostDG::PopupEntry* e = s != nullptr ? HostDG::EntryAt (*s, index) : nullptr;
    return e != nullptr ? e->value : 0;
}

void Popup::SetItemIcon (short index, const DG::Icon& icon)
{
    if (ItemState* s = StateOf (*this)) {
        if (HostDG::PopupEntry* e = HostDG::EntryAt (*s, index))
            e->icon = icon;
    }
}

DG::Icon Popup::GetItemIcon (short index) const
{
    ItemState* s = StateOf (*this);
    HostDG::PopupEntry* e = s != nullptr ? HostDG::EntryAt (*s, index) : nullptr;
    return e != nullptr ? e->icon : DG::Icon ();
}

void Popup::SetItemStyle (short index, short style)
{
    if (ItemState* s = StateOf (*this)) {
        if (HostDG::PopupEntry* e = HostDG::EntryAt (*s, index))
            e->style = style;
    }
}

short Popup::GetItemStyle (short index) const
{
    ItemState* s = StateOf (*this);
    HostDG::PopupEntry* e = s != nullptr ? HostDG::EntryAt (*s, index) : nullptr;
    return e != nullptr ? e->style : short (0);
}

void Popup::SelectItem (short index)
{
    ItemState* s = StateOf (*this);
    if (s != nullptr && index >= 0 && size_t (index) <= s->entries.size ())
        s->selectedEntry = index;
}

short Popup::GetSelectedItem () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->selectedEntry : short (0);
}

}  // namespace UC
