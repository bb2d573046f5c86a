/*
 * Implements DG list boxes on the list state attached to the item's entry in the dialog store,
 * finding that state anew on every call. When the item has no store state or no list, reads return
 * zero or empty and writes change nothing. Header items, tab fields, rows and cells are all
 * addressed from 1 through helpers that return null outside the valid range, so bad indexes are
 * ignored without error. Most calls that change rows, selection, scrolling or tab layout end by
 * asking the store to place on-tab items again. With header synchrony on, a header item's size
 * follows the width of the tab field with the same index.
 */
#include "DG.hpp"

#include <algorithm>

#include "DG/ItemAccess.hpp"

using HostDG::ItemState;
using HostDG::ListState;

namespace DG {

namespace {

// Null when the item has no store state or its state carries no list.
ListState* ListOf (const ListBox& list)
{
    ItemState* s = HostDG::StateOf (list);
    return s != nullptr ? s->list.get () : nullptr;
}

HostDG::HeaderItem* HeaderAt (ListState* ls, short k)
{
    if (ls == nullptr || k < 1 || size_t (k) > ls->header.size ())
        return nullptr;
    return &ls->header[size_t (k - 1)];
}

HostDG::TabField* FieldAt (ListState* ls, short k)
{
    if (ls == nullptr || k < 1 || size_t (k) > ls->tabFields.size ())
        return nullptr;
    return &ls->tabFields[size_t (k - 1)];
}

HostDG::Row* RowAt (ListState* ls, short row)
{
    if (ls == nullptr || row < 1 || size_t (row) > ls->rows.size ())
        return nullptr;
    return &ls->rows[size_t (row - 1)];
}

// Cells are created lazily: with grow set, a row's cells are extended up to column k, so writing
// column 5 of a row with 2 cells adds default cells 3 to 5. Columns above 256 are refused, and
// readers pass grow false so a missing cell reads as absent instead of being created.
HostDG::Cell* CellAt (ListState* ls, short row, short k, bool grow)
{
    HostDG::Row* r = RowAt (ls, row);
    if (r == nullptr || k < 1 || k > 256)
        return nullptr;
    if (size_t (k) > r->cells.size ()) {
        if (!grow)
            return nullptr;
        r->cells.resize (size_t (k));
    }
    return &r->cells[size_t (k - 1)];
}

// The header size becomes end minus begin of the tab field (begin 20, end 120 gives 100), only
// when synchrony is on and both exist. Callers pass a list already known to be non-null.
void SyncHeader (ListState* ls, short k)
{
    HostDG::TabField* tf = FieldAt (ls, k);
    HostDG::HeaderItem* h = HeaderAt (ls, k);
    if (ls->headerSynchron && tf != nullptr && h != nullptr)
        h->size = short (tf->end - tf->begin);
}

}  // namespace

// ---- Header

void ListBox::SetHeaderItemCount (short count)
{
    if (ListState* ls = ListOf (*this)) {
        // A negative count gives an empty header; resizing keeps existing header items, adds
        // default ones, and every item is then resynced to its tab field.
        ls->header.resize (size_t (std::max<short> (0, count)));
        ls->hasHeader = count > 0;
        for (short k = 1; k <= count; ++k)
            SyncHeader (ls, k);
    }
}

short ListBox::GetHeaderItemCount () const
{
    ListState* ls = ListOf (*this);
    return ls != nullptr ? short (ls->header.size ()) : short (0);
}

void ListBox::SetHeaderSynchronState (bool synchron)
{
    if (ListState* ls = ListOf (*this)) {
        ls->headerSynchron = synchron;
        // Turning synchrony on resizes every header item at once; turning it off leaves the
        // current sizes in place.
        for (short k = 1; k <= short (ls->header.size ()); ++k)
            SyncHeader (ls, k);
    }
}

void ListBox::SetHeaderItemText (short headerItem, const GS::UniString& text)
{
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->text = text;
}

void ListBox::SetHeaderItemSize (short headerItem, short size)
{
    // Negative sizes are stored as 0; the same clamp applies to the minimum size below.
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->size = std::max<short> (0, size);
}

short ListBox::GetHeaderItemSize (short headerItem) const
{
    HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem);
    return h != nullptr ? h->size : short (0);
}

void ListBox::SetHeaderItemMinSize (short headerItem, short minSize)
{
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->minSize = std::max<short> (0, minSize);
}

short ListBox::GetHeaderItemMinSize (short headerItem) const
{
    HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem);
    return h != nullptr ? h->minSize : short (0);
}

void ListBox::SetHeaderItemSizeableFlag (short headerItem, bool sizeable)
{
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->sizeable = sizeable;
}

bool ListBox::GetHeaderItemSizeableFlag (short headerItem) const
{
    HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem);
    return h != nullptr && h->sizeable;
}

void ListBox::SetHeaderItemStyle (short headerItem, short style)
{
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->style = style;
}

void ListBox::SetHeaderItemFlags (short headerItem, UInt32 flags)
{
    if (HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem))
        h->flags = flags;
}

UInt32 ListBox::GetHeaderItemFlags (short headerItem) const
{
    HostDG::HeaderItem* h = HeaderAt (ListOf (*this), headerItem);
    return h != nullptr ? h->flags : 0;
}

void ListBox::SetHeaderPushableButtons (bool pushable)
{
    if (ListState* ls = ListOf (*this))
        ls->headerPushable = pushable;
}

void ListBox::SetHeaderDragableButtons (bool dragable)
{
    if (ListState* ls = ListOf (*this))
        ls->headerDragable = dragable;
}

// ---- Tab fields

void ListBox::SetTabFieldCount (short count)
{
    // Tab fields beyond the new count are dropped and new ones start at their defaults; header
    // sizes are not resynced here.
    if (ListState* ls = ListOf (*this))
        ls->tabFields.resize (size_t (std::max<short> (0, count)));
}

short ListBox::GetTabFieldCount () const
{
    ListState* ls = ListOf (*this);
    return ls != nullptr ? short (ls->tabFields.size ()) : short (0);
}

void ListBox::SetTabFieldProperties (short tabField, short begin, short end, short justification, short truncation,
                                     bool hasSeparator, bool enabled)
{
    ListState* ls = ListOf (*this);
    if (HostDG::TabField* tf = FieldAt (ls, tabField)) {
        tf->begin = begin;
        tf->end = end;
        tf->justification = justification;
        tf->truncation = truncation;
        tf->hasSeparator = hasSeparator;
        tf->enabled = enabled;
        // The header follows the new column width first, then on-tab items are placed for the new
        // layout.
        SyncHeader (ls, tabField);
        HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
    }
}

short ListBox::GetTabFieldBeginPosition (short tabField) const
{
    HostDG::TabField* tf = FieldAt (ListOf (*this), tabField);
    return tf != nullptr ? tf->begin : short (0);
}

short ListBox::GetTabFieldEndPosition (short tabField) const
{
    HostDG::TabField* tf = FieldAt (ListOf (*this), tabField);
    return tf != nullptr ? tf->end : short (0);
}

void ListBox::SetOnTabItem (short tabField, const Item& item)
{
    if (HostDG::TabField* tf = FieldAt (ListOf (*this), tabField)) {
        // Only the item's id is stored, so the item object is not kept.
        tf->onTabItem = item.GetId ();
        HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
    }
}

void ListBox::RemoveOnTabItem (short tabField)
{
    // Stores 0, the same value GetOnTabItem returns for a missing field; on-tab items are not
    // placed again.
    if (HostDG::TabField* tf = FieldAt (ListOf (*this), tabField))
        tf->onTabItem = 0;
}

short ListBox::GetOnTabItem (short tabField) const
{
    HostDG::TabField* tf = FieldAt (ListOf (*this), tabField);
    return tf != nullptr ? tf->onTabItem : short (0);
}

// ---- Geometry

short ListBox::GetItemWidth () const
{
    // The row width is the width of the whole item.
    return GetWidth ();
}

short ListBox::GetItemHeight () const
{
    ListState* ls = ListOf (*this);
    // All rows share one height kept in the list state.
    return ls != nullptr ? ls->rowHeight : short (0);
}

// ---- Rows

short ListBox::GetItemCount () const
{
    ListState* ls = ListOf (*this);
    return ls != nullptr ? short (ls->rows.size ()) : short (0);
}

// Rows are capped at 32767 so row numbers still fit in a short; inserts past that do nothing.
// Positions map as for popups: TopItem goes first, 1..size inserts before that row, other values
// append.
static void InsertRow (ListState* ls, short position, bool separator)
{
    if (ls == nullptr || ls->rows.size () >= 32767)
        return;
    HostDG::Row row;
    row.separator = separator;
    size_t index = ls->rows.size ();
    if (position == ListBox::TopItem)
        index = 0;
    else if (position >= 1 && size_t (position) <= ls->rows.size ())
        index = size_t (position - 1);
    // Selection is a flag on each row, so it moves with its row; scroll is left as it was.
    ls->rows.insert (ls->rows.begin () + long (index), row);
}

void ListBox::AppendItem ()
{
    // Appending rows and separators does not place on-tab items again, unlike InsertItem.
    InsertRow (ListOf (*this), BottomItem, false);
}

void ListBox::InsertItem (short position)
{
    InsertRow (ListOf (*this), position, false);
    HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
}

void ListBox::AppendSeparator ()
{
    InsertRow (ListOf (*this), BottomItem, true);
}

void ListBox::DeleteItem (short position)
{
    ListState* ls = ListOf (*this);
    if (ls == nullptr)
        return;
    // AllItems empties the list and resets scroll to the first row without placing on-tab items.
    if (position == AllItems) {
        ls->rows.clear ();
        ls->scroll = 1;
        return;
    }
    if (position == BottomItem)
        position = short (ls->rows.size ());
    if (position < 1 || size_t (position) > ls->rows.size ())
        return;
    ls->rows.erase (ls->rows.begin () + (position - 1));
    // Scroll is pulled back when it points past the last row, never below 1; with 10 rows scrolled
    // to 10, deleting one sets scroll to 9.
    if (ls->scroll > std::max<short> (1, short (ls->rows.size ())))
        ls->scroll = std::max<short> (1, short (ls->rows.size ()));
    HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
}

void ListBox::SetTabItemText (short row, short tabField, const GS::UniString& text)
{
    if (HostDG::Cell* c = CellAt (ListOf (*this), row, tabField, true))
        c->text = text;
}

GS::UniString ListBox::GetTabItemText (short row, short tabField) const
{
    HostDG::Cell* c = CellAt (ListOf (*this), row, tabField, false);
    return c != nullptr ? c->text : GS::UniString ();
}

void ListBox::SetTabItemIcon (short row, short tabField, const Icon& icon)
{
    if (HostDG::Cell* c = CellAt (ListOf (*this), row, tabField, true))
        c->icon = icon;
}

void ListBox::SetTabItemBackgroundColor (short row, short tabField, const Gfx::Color& color)
{
    if (HostDG::Cell* c = CellAt (ListOf (*this), row, tabField, true)) {
        c->hasBackground = true;
        c->background = color;
    }
}

void ListBox::SetTabItemFontStyle (short row, short tabField, short style)
{
    if (HostDG::Cell* c = CellAt (ListOf (*this), row, tabField, true))
        c->fontStyle = style;
}

void ListBox::SetItemColor (short row, const Gfx::Color& color)
{
    if (HostDG::Row* r = RowAt (ListOf (*this), row)) {
        r->hasColor = true;
        r->color = color;
    }
}

void ListBox::SetItemStatus (short row, short status)
{
    if (HostDG::Row* r = RowAt (ListOf (*this), row))
        r->status = status;
}

void ListBox::SetItemFontStyle (short row, short style)
{
    if (HostDG::Row* r = RowAt (ListOf (*this), row))
        r->fontStyle = style;
}

void ListBox::SetItemValue (short row, DGUserData value)
{
    if (HostDG::Row* r = RowAt (ListOf (*this), row))
        r->value = value;
}

DGUserData ListBox::GetItemValue (short row) const
{
    HostDG::Row* r = RowAt (ListOf (*this), row);
    return r != nullptr ? r->value : 0;
}

// ---- Selection

short ListBox::GetSelectedItem (short from) const
{
    ListState* ls = ListOf (*this);
    if (ls == nullptr)
        return 0;
    // from is the row number after which to search: 0 finds the first selected row, 3 finds the
    // first selected row after row 3. A negative from starts at the top, and 0 is returned when
    // nothing is selected.
    for (size_t i = size_t (std::max<short> (0, from)); i < ls->rows.size (); ++i) {
        if (ls->rows[i].selected)
            return short (i + 1);
    }
    return 0;
}

GS::Array<short> ListBox::GetSelectedItems () const
{
    GS::Array<short> result;
    if (ListState* ls = ListOf (*this)) {
        for (size_t i = 0; i < ls->rows.size (); ++i) {
            if (ls->rows[i].selected)
                result.Push (short (i + 1));
        }
    }
    return result;
}

void ListBox::SelectItem (short row)
{
    GS::Array<short> rows;
    rows.Push (row);
    SelectItems (rows);
}

void ListBox::SelectItems (const GS::Array<short>& rows)
{
    ListState* ls = ListOf (*this);
    if (ls == nullptr)
        return;
    for (UIndex i = 0; i < rows.GetSize (); ++i) {
        HostDG::Row* r = RowAt (ls, rows[i]);
        if (r == nullptr)
            continue;
        // In a single-select list each valid row clears all others before it is set, so of several
        // rows only the last valid one stays selected; a multi-select list adds to the current
        // selection. Invalid row numbers are skipped and clear nothing.
        if (!ls->multiSelect) {
            for (HostDG::Row& other : ls->rows)
                other.selected = false;
        }
        r->selected = true;
    }
    HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
}

void ListBox::DeselectItem (short row)
{
    ListState* ls = ListOf (*this);
    if (ls == nullptr)
        return;
    // AllItems clears every row's flag; neither branch places on-tab items again.
    if (row == AllItems) {
        for (HostDG::Row& r : ls->rows)
            r.selected = false;
        return;
    }
    if (HostDG::Row* r = RowAt (ls, row))
        r->selected = false;
}

// ---- Scrolling and drawing

short ListBox::GetScrollPosition () const
{
    ListState* ls = ListOf (*this);
    return ls != nullptr ? ls->scroll : short (0);
}

void ListBox::SetScrollPosition (short row)
{
    if (ListState* ls = ListOf (*this)) {
        // Clamped into 1..max(1, row count): with 5 rows, 9 gives 5 and 0 gives 1, and an empty
        // list always scrolls to 1.
        ls->scroll = std::max<short> (1, std::min<short> (row, std::max<short> (1, short (ls->rows.size ()))));
        HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
    }
}

short ListBox::GetHScrollPosition () const
{
    ListState* ls = ListOf (*this);
    return ls != nullptr ? ls->hScroll : short (0);
}

void ListBox::SetHScrollPosition (short offset)
{
    if (ListState* ls = ListOf (*this)) {
        // Negative offsets become 0; there is no upper bound.
        ls->hScroll = std::max<short> (0, offset);
        HostDG::PlaceOnTabItems (GetPanelId (), GetId ());
    }
}

void ListBox::DisableDraw ()
{
    // The draw flag is kept on the item state, the same field popups use, not in the list state.
    if (ItemState* s = HostDG::StateOf (*this))
        s->drawDisabled = true;
}

void ListBox::EnableDraw ()
{
    if (ItemState* s = HostDG::StateOf (*this))
        s->drawDisabled = false;
}

void ListBox::SetHelpStyle (short style)
{
    // The help style and the mouse-move and drag-and-drop flags below are only stored.
    if (ListState* ls = ListOf (*this))
        ls->helpStyle = style;
}

void ListBox::EnableMouseMoveEvent ()
{
    if (ListState* ls = ListOf (*this))
        ls->mouseMoveEvents = true;
}

void ListBox::EnableDragAndDrop ()
{
    if (ListState* ls = ListOf (*this))
        ls->dragAndDrop = true;
}

}  // namespace DG
