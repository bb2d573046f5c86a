// The simple dialog items: buttons, static texts, icons, user items, edits, check items, popups,
// user controls and splitters.
#include "DG.hpp"

#include <algorithm>

#include "DG/ItemAccess.hpp"

using HostDG::ItemState;
using HostDG::StateOf;

namespace HostDG {

// Positions count from 1: TopItem puts the entry first, a position in 1..count inserts before that
// entry, and other values append at the end.
void InsertEntry (ItemState& item, short position, bool separator, bool selectFirst)
{
    PopupEntry entry;
    entry.separator = separator;
    size_t count = item.entries.size ();
    size_t index = count;
    if (position == DG::PopUp::TopItem)
        index = 0;
    else if (position >= 1 && size_t (position) <= count)
        index = size_t (position - 1);
    item.entries.insert (item.entries.begin () + long (index), entry);
    // A selection at or after the insertion point moves down one; with 3 entries and entry 2
    // selected, inserting at position 1 gives index 0, so the selection becomes 3 and still names
    // the same entry.
    if (item.selectedEntry > 0 && size_t (item.selectedEntry) > index)
        ++item.selectedEntry;
    // With selectFirst, a popup that has no selection (0) selects the new entry, unless the new
    // entry is a separator.
    if (selectFirst && item.selectedEntry == 0 && !separator)
        item.selectedEntry = short (index + 1);
}

void DeleteEntry (ItemState& item, short position)
{
    // AllItems empties the popup and clears the selection.
    if (position == DG::PopUp::AllItems) {
        item.entries.clear ();
        item.selectedEntry = 0;
        return;
    }
    // BottomItem means the current last entry; out-of-range positions are then ignored.
    if (position == DG::PopUp::BottomItem)
        position = short (item.entries.size ());
    if (position < 1 || size_t (position) > item.entries.size ())
        return;
    item.entries.erase (item.entries.begin () + (position - 1));
    // Deleting the selected entry selects the one that took its place, or the new last entry when
    // the last was removed; with 3 entries and 3 selected, deleting 3 leaves 2 selected, and an
    // emptied popup ends at 0.
    if (item.selectedEntry == position)
        item.selectedEntry =
            item.entries.empty () ? short (0) : std::min<short> (position, short (item.entries.size ()));
    else if (item.selectedEntry > position)
        --item.selectedEntry;
}

// Null outside 1..size, so ChangeEntry and ReadEntry treat a bad position as a missing entry.
PopupEntry* EntryAt (ItemState& item, short position)
{
    if (position < 1 || size_t (position) > item.entries.size ())
        return nullptr;
    return &item.entries[size_t (position - 1)];
}

}  // namespace HostDG

namespace DG {

// ---- Buttons, static texts, icons

void ButtonItem::SetText (const GS::UniString& text)
{
    if (ItemState* s = StateOf (*this))
        s->text = text;
}

GS::UniString ButtonItem::GetText () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->text : GS::UniString ();
}

void IconButton::SetIcon (const Icon& icon)
{
    if (ItemState* s = StateOf (*this))
        s->icon = icon;
}

void StaticText::SetText (const GS::UniString& text)
{
    if (ItemState* s = StateOf (*this))
        s->text = text;
}

GS::UniString StaticText::GetText () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->text : GS::UniString ();
}

void IconItem::SetIcon (const Icon& icon)
{
    if (ItemState* s = StateOf (*this))
        s->icon = icon;
}

// Both flags are ignored, and unlike Item::Redraw there is no kind check before the update is
// requested.
void UserItem::Redraw (bool /*eraseBackground*/, bool /*immediately*/)
{
    HostDG::RequestUserItemUpdate (GetPanelId (), GetId ());
}

// ---- Edits

void TextEditBase::SetText (const GS::UniString& text)
{
    if (ItemState* s = StateOf (*this))
        s->text = text;
}

GS::UniString TextEditBase::GetText () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->text : GS::UniString ();
}

void SearchEdit::SetHintText (const GS::UniString& hint)
{
    if (ItemState* s = StateOf (*this))
        s->hint = hint;
}

void SearchEdit::SetHintState (bool on)
{
    if (ItemState* s = StateOf (*this))
        s->hintState = on;
}

void RealEdit::SetValue (double value)
{
    if (ItemState* s = StateOf (*this))
        s->value = value;
}

double RealEdit::GetValue () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->value : 0.0;
}

void IntEdit::SetValue (Int32 value)
{
    // Integer edits share the double value field with real edits.
    if (ItemState* s = StateOf (*this))
        s->value = value;
}

// ---- Check items

void CheckItem::SetState (bool checked)
{
    // The check state lives in the shared value field as 1.0 or 0.0; any nonzero value reads as
    // checked.
    if (ItemState* s = StateOf (*this))
        s->value = checked ? 1.0 : 0.0;
}

bool CheckItem::IsChecked () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr && s->value != 0.0;
}

// ---- Popups

void PopUp::DisableDraw ()
{
    if (ItemState* s = StateOf (*this))
        s->drawDisabled = true;
}

void PopUp::EnableDraw ()
{
    if (ItemState* s = StateOf (*this))
        s->drawDisabled = false;
}

void PopUp::InsertItem (short position)
{
    // Inserts here use selectFirst, so the first non-separator entry added to a popup with no
    // selection becomes selected.
    if (ItemState* s = StateOf (*this))
        HostDG::InsertEntry (*s, position, false, true);
}

void PopUp::AppendItem ()
{
    // Goes through InsertItem with BottomItem, so the select-first rule applies to appended
    // entries too.
    InsertItem (BottomItem);
}

void PopUp::DeleteItem (short position)
{
    if (ItemState* s = StateOf (*this))
        HostDG::DeleteEntry (*s, position);
}

short PopUp::GetItemCount () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? short (s->entries.size ()) : short (0);
}

void PopUp::SetItemText (short position, const GS::UniString& text)
{
    HostDG::ChangeEntry (*this, position, [&] (HostDG::PopupEntry& e) { e.text = text; });
}

GS::UniString PopUp::GetItemText (short position) const
{
    return HostDG::ReadEntry (*this, position, GS::UniString (), [] (const HostDG::PopupEntry& e) { return e.text; });
}

void PopUp::SetItemValue (short position, DGUserData value)
{
    HostDG::ChangeEntry (*this, position, [&] (HostDG::PopupEntry& e) { e.value = value; });
}

DGUserData PopUp::GetItemValue (short position) const
{
    return HostDG::ReadEntry (*this, position, DGUserData (0), [] (const HostDG::PopupEntry& e) { return e.value; });
}

void PopUp::SelectItem (short position)
{
    ItemState* s = StateOf (*this);
    // Positions outside 1..count leave the selection unchanged, so this call cannot clear it.
    if (s != nullptr && position >= 1 && size_t (position) <= s->entries.size ())
        s->selectedEntry = position;
}

short PopUp::GetSelectedItem () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->selectedEntry : short (0);
}

DGUserData PopUp::GetSelectedValue () const
{
    // With no selection GetSelectedItem returns 0, which EntryAt rejects, so the value read is 0.
    return GetItemValue (GetSelectedItem ());
}

// ---- User controls, splitters

Int32 UserControl::GetValue () const
{
    ItemState* s = StateOf (*this);
    if (s == nullptr)
        return 0;
    // UC popups report the position of their selected entry; other user controls truncate the
    // stored double to Int32.
    return s->kind == HostDG::ItemKind::UCPopup ? Int32 (s->selectedEntry) : Int32 (s->value);
}

short Splitter::GetPosition () const
{
    ItemState* s = StateOf (*this);
    if (s == nullptr)
        return 0;
    // Orientation comes from the item's shape: a splitter at least as tall as wide uses left as
    // its position (width 4, height 200 gives left), a wider one uses top; SetPosition follows the
    // same rule.
    return s->height >= s->width ? s->left : s->top;
}

void Splitter::SetPosition (short position)
{
    if (ItemState* s = StateOf (*this)) {
        if (s->height >= s->width)
            s->left = position;
        else
            s->top = position;
    }
}

}  // namespace DG
