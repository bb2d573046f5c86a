// Test interface of the dialogs: finding, reading and driving dialogs as a user would.
#include "HostTest/Dialogs.hpp"

#include <algorithm>

#include "DG/DialogStore.hpp"
#include "DG/EventDispatch.hpp"

using HostDG::DialogState;
using HostDG::Event;
using HostDG::EventKind;
using HostDG::GetStore;
using HostDG::ItemState;
using Kind = HostDG::ItemKind;

namespace HostTest {

namespace {

std::string Utf8 (const GS::UniString& s)
{
    // Every text handed to tests is converted to UTF-8.
    return s.ToUTF8 ();
}

// An item the user can act on: its dialog is shown and enabled, the item visible and enabled.
ItemState* Usable (short dialogId, short itemId)
{
    HostDG::Store& store = GetStore ();
    // Pending store work is applied first, so a dialog closed or an item changed by a deferred
    // request is judged in its current state.
    store.ProcessPending ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || !HostDG::IsShown (dialogId) || !d->enabled)
        return nullptr;
    ItemState* item = store.FindItem (dialogId, itemId);
    if (item == nullptr || !item->visible || !item->enabled)
        return nullptr;
    return item;
}

ItemState* UsableOf (short dialogId, short itemId, std::initializer_list<Kind> kinds)
{
    ItemState* item = Usable (dialogId, itemId);
    // Gives null unless the item is usable and of one of the listed kinds.
    if (item == nullptr || std::find (kinds.begin (), kinds.end (), item->kind) == kinds.end ())
        return nullptr;
    return item;
}

Event MakeEvent (EventKind kind, short dialogId, short itemId, Int32 row = 0)
{
    Event ev;
    ev.kind = kind;
    ev.dialogId = dialogId;
    ev.itemId = itemId;
    ev.row = row;
    return ev;
}

void Raise (EventKind kind, short dialogId, short itemId, Int32 row = 0)
{
    Event ev = MakeEvent (kind, dialogId, itemId, row);
    // Dispatches synchronously through the store, so handlers have run, and may have changed or
    // removed the item, by the time this returns.
    GetStore ().Dispatch (ev);
}

bool IsTextEdit (Kind k)
{
    // Text edits take keystrokes. IsEdit also counts the numeric edits, which take whole values
    // through EnterValue.
    return k == Kind::TextEdit || k == Kind::PasswordEdit || k == Kind::SearchEdit;
}

bool IsEdit (Kind k)
{
    return IsTextEdit (k) || k == Kind::RealEdit || k == Kind::IntEdit;
}

std::string GuidText (const GS::Guid& guid)
{
    // A null guid gives an empty text, so the dump prints no braces for it.
    return guid == GS::Guid () ? std::string () : Utf8 (guid.ToUniString ());
}

const char* DialogKindText (HostDG::DialogKind kind)
{
    switch (kind) {
        case HostDG::DialogKind::Palette:
            return "palette";
        case HostDG::DialogKind::Modal:
            return "modal";
        case HostDG::DialogKind::TabPage:
            return "page";
        case HostDG::DialogKind::CModal:
            return "C modal";
        case HostDG::DialogKind::CModeless:
            return "C modeless";
        case HostDG::DialogKind::CPalette:
            return "C palette";
    }
    return "";
}

// Splits UTF-8 text into keystrokes (a surrogate pair is one keystroke).
std::vector<GS::UniString> Keystrokes (const std::string& text)
{
    // For example, "a" followed by a character outside the BMP gives two keystrokes: "a" and the
    // two-unit surrogate pair. A high surrogate at the very end stays a single keystroke.
    GS::UniString all (text.c_str (), CC_UTF8);
    std::vector<GS::UniString> keys;
    for (UIndex i = 0; i < all.GetLength (); ++i) {
        GS::uchar_t u = all[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < all.GetLength ()) {
            keys.push_back (all.GetSubstring (i, 2));
            ++i;
        } else {
            keys.push_back (all.GetSubstring (i, 1));
        }
    }
    return keys;
}

bool SetSelection (short dialogId, short listId, const std::vector<short>& rows)
{
    // Callers have already checked that the item exists and has list state.
    ItemState* item = GetStore ().FindItem (dialogId, listId);
    HostDG::ListState& ls = *item->list;
    std::vector<bool> wanted (ls.rows.size (), false);
    for (short r : rows) {
        if (r >= 1 && size_t (r) <= ls.rows.size ()) {
            // In a single-select list each valid row clears the earlier choices, so rows {2, 4}
            // select only row 4. Rows out of range are skipped.
            if (!ls.multiSelect)
                std::fill (wanted.begin (), wanted.end (), false);
            wanted[size_t (r - 1)] = true;
        }
    }
    bool changed = false;
    for (size_t i = 0; i < ls.rows.size (); ++i) {
        if (ls.rows[i].selected != wanted[i]) {
            ls.rows[i].selected = wanted[i];
            changed = true;
        }
    }
    // Items placed on tab fields are repositioned before the event. No event is raised when the
    // selection is unchanged.
    if (changed) {
        HostDG::PlaceOnTabItems (dialogId, listId);
        Raise (EventKind::ListSelectionChanged, dialogId, listId);
    }
    return changed;
}

// ---- The store's records as the test interface gives them

ItemKind ToTestKind (Kind kind)
{
    // Maps the store's kinds one to one. A value outside the enumeration becomes Unknown.
    switch (kind) {
        case Kind::Unknown:
            return ItemKind::Unknown;
        case Kind::Button:
            return ItemKind::Button;
        case Kind::IconButton:
            return ItemKind::IconButton;
        case Kind::LeftText:
            return ItemKind::LeftText;
        case Kind::RightText:
            return ItemKind::RightText;
        case Kind::CenterText:
            return ItemKind::CenterText;
        case Kind::TextEdit:
            return ItemKind::TextEdit;
        case Kind::PasswordEdit:
            return ItemKind::PasswordEdit;
        case Kind::RealEdit:
            return ItemKind::RealEdit;
        case Kind::IntEdit:
            return ItemKind::IntEdit;
        case Kind::CheckBox:
            return ItemKind::CheckBox;
        case Kind::PopUp:
            return ItemKind::PopUp;
        case Kind::UCPopup:
            return ItemKind::UCPopup;
        case Kind::SingleSelListBox:
            return ItemKind::SingleSelListBox;
        case Kind::MultiSelListBox:
            return ItemKind::MultiSelListBox;
        case Kind::SingleSelTreeView:
            return ItemKind::SingleSelTreeView;
        case Kind::Splitter:
            return ItemKind::Splitter;
        case Kind::UserItem:
            return ItemKind::UserItem;
        case Kind::IconItem:
            return ItemKind::IconItem;
        case Kind::SearchEdit:
            return ItemKind::SearchEdit;
        case Kind::GroupBox:
            return ItemKind::GroupBox;
        case Kind::Separator:
            return ItemKind::Separator;
    }
    return ItemKind::Unknown;
}

DrawCall::Kind ToTestCallKind (HostDG::DrawCall::Kind kind)
{
    using Store = HostDG::DrawCall;
    switch (kind) {
        case Store::SetForeColor:
            return DrawCall::SetForeColor;
        case Store::SetFillColor:
            return DrawCall::SetFillColor;
        case Store::SetFillEffect:
            return DrawCall::SetFillEffect;
        case Store::BeginPolygon:
            return DrawCall::BeginPolygon;
        case Store::MoveTo:
            return DrawCall::MoveTo;
        case Store::LineTo:
            return DrawCall::LineTo;
        case Store::EndPolygon:
            return DrawCall::EndPolygon;
        case Store::FillRect:
            return DrawCall::FillRect;
        case Store::FrameRect:
            return DrawCall::FrameRect;
        case Store::Text:
            return DrawCall::Text;
        case Store::Image:
            return DrawCall::Image;
    }
    // A value outside the enumeration falls back to BeginPolygon.
    return DrawCall::BeginPolygon;
}

DrawCall ToTestCall (const HostDG::DrawCall& call)
{
    DrawCall c;
    c.kind = ToTestCallKind (call.kind);
    c.x = call.x;
    c.y = call.y;
    c.x2 = call.x2;
    c.y2 = call.y2;
    c.width = call.width;
    c.height = call.height;
    c.color = call.color;
    c.color2 = call.color2;
    c.text = call.text;
    c.fontFamily = call.fontFamily;
    c.fontStyle = call.fontStyle;
    c.fontSize = call.fontSize;
    c.justification = call.justification;
    c.flags = call.flags;
    c.imageWidth = call.imageWidth;
    c.imageHeight = call.imageHeight;
    c.imageIconId = call.imageIconId;
    c.scaleX = call.scaleX;
    c.scaleY = call.scaleY;
    c.rotation = call.rotation;
    c.alpha = call.alpha;
    c.transparent = call.transparent;
    c.filtering = call.filtering;
    c.blitEffect = call.blitEffect;
    return c;
}

ModalRecord ToTestRecord (const HostDG::ModalRecord& record)
{
    ModalRecord r;
    r.resId = record.resId;
    r.guid = record.guid;
    r.title = record.title;
    r.scripted = record.scripted;
    r.accepted = record.accepted;
    return r;
}

}  // namespace

// ---- Finding dialogs

short FindDialog (short resId)
{
    // The last match in the store's id order is returned. Removed dialogs are skipped, and 0 means
    // none.
    std::vector<short> ids = FindDialogs (resId);
    return ids.empty () ? short (0) : ids.back ();
}

short FindDialog (const GS::Guid& guid)
{
    HostDG::Store& store = GetStore ();
    std::vector<short> ids = store.DialogIds ();
    // Searches from the end of the id list, so the latest dialog with the guid wins.
    for (auto it = ids.rbegin (); it != ids.rend (); ++it) {
        const DialogState* d = store.Find (*it);
        if (d != nullptr && !d->removed && d->guid == guid)
            return *it;
    }
    return 0;
}

std::vector<short> FindDialogs (short resId)
{
    HostDG::Store& store = GetStore ();
    std::vector<short> result;
    for (short id : store.DialogIds ()) {
        const DialogState* d = store.Find (id);
        if (d != nullptr && !d->removed && d->resId == resId)
            result.push_back (id);
    }
    return result;
}

short CurrentModal ()
{
    const std::vector<short>& running = GetStore ().runningModals;
    // The last running modal is the innermost one. 0 when no modal runs.
    return running.empty () ? short (0) : running.back ();
}

short ParentDialog (short pageId)
{
    const DialogState* d = GetStore ().Find (pageId);
    // Gives 0 both for an unknown dialog and for a dialog without a parent.
    return d != nullptr ? d->parentId : short (0);
}

std::vector<short> SurfacePages (short dialogId)
{
    return HostDG::SurfacePageIds (dialogId);
}

DialogInfo GetDialog (short dialogId)
{
    GetStore ().ProcessPending ();
    DialogInfo info;
    const DialogState* d = GetStore ().Find (dialogId);
    // An unknown id gives a default DialogInfo with id 0. A removed dialog still returns its
    // record, with exists set to false.
    if (d == nullptr)
        return info;
    info.exists = !d->removed;
    info.id = d->id;
    info.resId = d->resId;
    info.guid = GuidText (d->guid);
    info.kind = DialogKindText (d->kind);
    info.title = Utf8 (d->title);
    info.icon = d->icon;
    info.width = d->width;
    info.height = d->height;
    info.x = d->x;
    info.y = d->y;
    info.growType = d->growType;
    info.popupStyle = d->popupStyle;
    info.open = d->open;
    // Visibility comes from HostDG::IsShown rather than the open flag, so open differs from
    // visible.
    info.visible = HostDG::IsShown (dialogId);
    info.enabled = d->enabled;
    // The focused item counts only while this dialog holds the store's focus. Otherwise it reads
    // 0.
    info.focusedItem = GetStore ().focusDialog == dialogId ? d->focusedItem : short (0);
    info.parentId = d->parentId;
    HostDG::RollPanelInfo panel = HostDG::GetRollPanelInfo (dialogId);
    if (panel.exists) {
        info.panelTitle = Utf8 (panel.title);
        info.panelGrowType = panel.growType;
        info.panelExpanded = panel.expanded;
    }
    for (const auto& it : d->items)
        info.itemIds.push_back (it.first);
    return info;
}

// ---- Reading items

ItemInfo GetItem (short dialogId, short itemId)
{
    GetStore ().ProcessPending ();
    ItemInfo info;
    const ItemState* item = GetStore ().FindItem (dialogId, itemId);
    if (item == nullptr)
        return info;
    const DialogState* d = GetStore ().Find (dialogId);
    info.exists = true;
    info.kind = ToTestKind (item->kind);
    info.id = item->id;
    info.rect = HostDG::ItemRect (*item);
    info.text = Utf8 (item->text);
    info.hint = Utf8 (item->hint);
    info.hintState = item->hintState;
    // A UC popup reports its selected entry index (from 1) as its value. Other kinds report the
    // stored value.
    info.value = item->kind == Kind::UCPopup ? double (item->selectedEntry) : item->value;
    info.enabled = item->enabled;
    info.visible = item->visible;
    // An item is focused only while its dialog holds the store's focus and the item is that
    // dialog's focused item.
    info.focused = GetStore ().focusDialog == dialogId && d->focusedItem == itemId;
    info.icon = item->icon;
    info.fontStyle = item->fontStyle;
    for (const HostDG::PopupEntry& e : item->entries)
        info.entries.push_back ({Utf8 (e.text), e.value, e.icon, e.style, e.separator});
    info.selectedEntry = item->selectedEntry;
    info.buttonType = item->buttonType;
    return info;
}

std::string ItemText (short dialogId, short itemId)
{
    return GetItem (dialogId, itemId).text;
}

bool IsItemEnabled (short dialogId, short itemId)
{
    return GetItem (dialogId, itemId).enabled;
}

bool IsItemVisible (short dialogId, short itemId)
{
    return GetItem (dialogId, itemId).visible;
}

ListInfo GetList (short dialogId, short listId)
{
    GetStore ().ProcessPending ();
    ListInfo info;
    const ItemState* item = GetStore ().FindItem (dialogId, listId);
    if (item == nullptr || item->list == nullptr)
        return info;
    const HostDG::ListState& ls = *item->list;
    info.exists = true;
    for (const HostDG::HeaderItem& h : ls.header)
        info.header.push_back ({Utf8 (h.text), h.icon, h.size, h.minSize, h.sizeable, h.flags, h.style});
    info.headerSynchron = ls.headerSynchron;
    info.headerDragable = ls.headerDragable;
    for (const HostDG::TabField& t : ls.tabFields)
        info.tabFields.push_back (
            {t.begin, t.end, t.justification, t.truncation, t.hasSeparator, t.enabled, t.onTabItem});
    for (size_t i = 0; i < ls.rows.size (); ++i) {
        const HostDG::Row& r = ls.rows[i];
        RowInfo row;
        // Each row gets at least one cell per tab field. Missing cells are default, with an empty
        // text. Extra cells beyond the fields are kept.
        size_t cells = std::max (r.cells.size (), ls.tabFields.size ());
        for (size_t k = 0; k < cells; ++k) {
            CellInfo c;
            if (k < r.cells.size ()) {
                c.text = Utf8 (r.cells[k].text);
                c.icon = r.cells[k].icon;
                c.hasBackground = r.cells[k].hasBackground;
                c.background = r.cells[k].background;
                c.fontStyle = r.cells[k].fontStyle;
            }
            row.cells.push_back (c);
        }
        row.value = r.value;
        row.hasColor = r.hasColor;
        row.color = r.color;
        row.status = r.status;
        row.fontStyle = r.fontStyle;
        row.separator = r.separator;
        row.selected = r.selected;
        // Selected rows are listed by number from 1.
        if (r.selected)
            info.selected.push_back (short (i + 1));
        info.rows.push_back (row);
    }
    info.scroll = ls.scroll;
    info.hScroll = ls.hScroll;
    info.rowHeight = ls.rowHeight;
    // headerHeight reads 0 when the list shows no header, whatever height is stored.
    info.headerHeight = ls.hasHeader ? ls.headerHeight : short (0);
    info.width = item->width;
    return info;
}

std::string CellText (short dialogId, short listId, short row, short tabField)
{
    // Reads without applying pending work. Row and tab field count from 1. Out of range gives an
    // empty text, the same as an empty cell.
    const ItemState* item = GetStore ().FindItem (dialogId, listId);
    if (item == nullptr || item->list == nullptr || row < 1 || size_t (row) > item->list->rows.size ())
        return std::string ();
    const HostDG::Row& r = item->list->rows[size_t (row - 1)];
    if (tabField < 1 || size_t (tabField) > r.cells.size ())
        return std::string ();
    return Utf8 (r.cells[size_t (tabField - 1)].text);
}

static void AddNodes (const HostDG::TreeState& ts, Int32 parent, int depth, std::vector<NodeInfo>& out)
{
    auto it = ts.nodes.find (parent);
    // The 1000 depth limit ends the recursion for chains of children deeper than that, including
    // cycles.
    if (it == ts.nodes.end () || depth > 1000)
        return;
    for (Int32 child : it->second.children) {
        // at throws std::out_of_range when a listed child has no node.
        const HostDG::TreeNode& n = ts.nodes.at (child);
        NodeInfo info;
        info.id = child;
        info.parent = parent;
        info.depth = depth;
        info.text = Utf8 (n.text);
        info.value = n.value;
        info.normalIcon = n.normalIcon;
        info.stateIcon = n.stateIcon;
        info.fontStyle = n.fontStyle;
        info.status = n.status;
        info.expanded = n.expanded;
        info.selected = ts.selected == child;
        out.push_back (info);
        // Depth-first pre-order: each node is followed by its whole subtree before its next
        // sibling.
        AddNodes (ts, child, depth + 1, out);
    }
}

TreeInfo GetTree (short dialogId, short treeId)
{
    GetStore ().ProcessPending ();
    TreeInfo info;
    const ItemState* item = GetStore ().FindItem (dialogId, treeId);
    if (item == nullptr || item->tree == nullptr)
        return info;
    info.exists = true;
    // Node 0 is the root. Its children form the top level, at depth 0.
    AddNodes (*item->tree, 0, 0, info.nodes);
    info.selected = item->tree->selected;
    info.scroll = item->tree->scroll;
    return info;
}

Int32 FindTreeNode (short dialogId, short treeId, const std::string& text)
{
    // The first node in depth-first order whose UTF-8 text matches exactly wins. 0 means no match.
    for (const NodeInfo& n : GetTree (dialogId, treeId).nodes) {
        if (n.text == text)
            return n.id;
    }
    return 0;
}

std::vector<DrawCall> GetDrawing (short dialogId, short userItemId)
{
    GetStore ().ProcessPending ();
    const ItemState* item = GetStore ().FindItem (dialogId, userItemId);
    std::vector<DrawCall> calls;
    if (item != nullptr) {
        for (const HostDG::DrawCall& call : item->drawing)
            calls.push_back (ToTestCall (call));
    }
    return calls;
}

bool UpdateUserItem (short dialogId, short userItemId)
{
    const ItemState* item = GetStore ().FindItem (dialogId, userItemId);
    if (item == nullptr)
        return false;
    // Uses the item's whole rectangle as the area to redraw.
    return UpdateUserItem (dialogId, userItemId, HostDG::ItemRect (*item));
}

bool UpdateUserItem (short dialogId, short userItemId, const DG::NativeRect& rect)
{
    GetStore ().ProcessPending ();
    const ItemState* item = GetStore ().FindItem (dialogId, userItemId);
    // Only user items of a shown dialog are redrawn. Otherwise nothing happens and false is
    // returned.
    if (item == nullptr || item->kind != Kind::UserItem || !HostDG::IsShown (dialogId))
        return false;
    HostDG::UpdateUserItemNow (dialogId, userItemId, rect);
    return true;
}

// ---- User actions

bool Click (short dialogId, short itemId)
{
    ItemState* item = Usable (dialogId, itemId);
    if (item == nullptr)
        return false;
    switch (item->kind) {
        case Kind::Button:
        case Kind::IconButton: {
            Raise (EventKind::ButtonClicked, dialogId, itemId);
            // The dialog is looked up again because the click handler may have removed it.
            DialogState* d = GetStore ().Find (dialogId);
            // On a dialog with host buttons and a running modal, item 1 accepts and item 2
            // cancels. This happens only when no result is set yet, so a result the handler chose
            // stands.
            if (d != nullptr && d->hostButtons && d->modalRunning && d->modalResult == 0 &&
                (itemId == 1 || itemId == 2))
                d->modalResult = itemId == 1 ? DG::ModalDialog::Accept : DG::ModalDialog::Cancel;
            return true;
        }
        case Kind::LeftText:
        case Kind::RightText:
        case Kind::CenterText:
            Raise (EventKind::StaticTextClicked, dialogId, itemId);
            return true;
        case Kind::CheckBox:
            // The value toggles between 0 and 1 before the event, so the handler reads the new
            // state.
            item->value = item->value != 0.0 ? 0.0 : 1.0;
            Raise (EventKind::CheckChanged, dialogId, itemId);
            return true;
        default:
            // Other kinds take no click and raise no event.
            return false;
    }
}

bool MoveFocus (short dialogId, short itemId)
{
    if (Usable (dialogId, itemId) == nullptr)
        return false;
    // Focus moves only to an item the user could act on.
    return HostDG::SetFocus (dialogId, itemId, true);
}

bool PressTab (short dialogId)
{
    HostDG::Store& store = GetStore ();
    store.ProcessPending ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || !HostDG::IsShown (dialogId))
        return false;
    // Without focus in this dialog, current is 0, so the first candidate is chosen.
    short current = store.focusDialog == dialogId ? d->focusedItem : short (0);
    std::vector<short> order;
    for (const auto& it : d->items) {
        if (IsEdit (it.second->kind) && it.second->visible && it.second->enabled)
            order.push_back (it.first);
    }
    if (order.empty ())
        return false;
    // The next item is the first candidate whose id is above the current one, wrapping to the
    // first candidate. For candidates {3, 5, 8}, focus 5 goes to 8 and focus 8 goes to 3.
    short next = order.front ();
    for (short id : order) {
        if (id > current) {
            next = id;
            break;
        }
    }
    return HostDG::SetFocus (dialogId, next, true);
}

bool TypeText (short dialogId, short itemId, const std::string& text)
{
    ItemState* item = Usable (dialogId, itemId);
    if (item == nullptr || !IsEdit (item->kind))
        return false;
    if (!IsTextEdit (item->kind)) {
        char* end = nullptr;
        // A numeric edit takes the whole text as one number: "2.5" enters 2.5, while "", "x" or
        // "2.5x" is refused without any event.
        double v = std::strtod (text.c_str (), &end);
        if (end == text.c_str () || *end != '\0')
            return false;
        return EnterValue (dialogId, itemId, v);
    }
    // Focus moves to the edit first, as a user's click would, so focus events come before the text
    // events.
    HostDG::SetFocus (dialogId, itemId, true);
    for (const GS::UniString& key : Keystrokes (text)) {
        // Usability is checked again for each keystroke because a handler may hide, disable or
        // close the item mid-text. The rest of the text is then dropped and false is returned.
        item = Usable (dialogId, itemId);
        if (item == nullptr)
            return false;
        bool wasEmpty = item->text.IsEmpty ();
        item->text += key;
        if (item->kind == Kind::SearchEdit) {
            // A search edit gets SearchStarted before the first character typed into it while
            // empty.
            if (wasEmpty)
                Raise (EventKind::SearchStarted, dialogId, itemId);
            Raise (EventKind::SearchTextChanged, dialogId, itemId);
        } else {
            Raise (EventKind::TextChanged, dialogId, itemId);
        }
    }
    return true;
}

bool ClearText (short dialogId, short itemId)
{
    ItemState* item = Usable (dialogId, itemId);
    if (item == nullptr || !IsTextEdit (item->kind))
        return false;
    HostDG::SetFocus (dialogId, itemId, true);
    item = Usable (dialogId, itemId);
    if (item == nullptr)
        return false;
    // Events are raised even when the text was already empty. A search edit also gets SearchEnded.
    item->text.Clear ();
    if (item->kind == Kind::SearchEdit) {
        Raise (EventKind::SearchTextChanged, dialogId, itemId);
        Raise (EventKind::SearchEnded, dialogId, itemId);
    } else {
        Raise (EventKind::TextChanged, dialogId, itemId);
    }
    return true;
}

bool PressBackspace (short dialogId, short itemId, int count)
{
    ItemState* item = Usable (dialogId, itemId);
    if (item == nullptr || !IsTextEdit (item->kind))
        return false;
    HostDG::SetFocus (dialogId, itemId, true);
    // Stops early with true once the text is empty. False only when the item stops being usable.
    for (int i = 0; i < count; ++i) {
        item = Usable (dialogId, itemId);
        if (item == nullptr || item->text.IsEmpty ())
            return item != nullptr;
        USize len = item->text.GetLength ();
        // When the last unit is a low surrogate and there are at least two units, both halves of
        // the pair go, so one press removes one character.
        USize cut = len >= 2 && item->text[len - 1] >= 0xDC00 && item->text[len - 1] <= 0xDFFF ? 2 : 1;
        item->text.Truncate (len - cut);
        if (item->kind == Kind::SearchEdit) {
            Raise (EventKind::SearchTextChanged, dialogId, itemId);
            // The item is found again after the event, because the handler may have changed its
            // text or removed it.
            item = GetStore ().FindItem (dialogId, itemId);
            if (item != nullptr && item->text.IsEmpty ())
                Raise (EventKind::SearchEnded, dialogId, itemId);
        } else {
            Raise (EventKind::TextChanged, dialogId, itemId);
        }
    }
    return true;
}

bool EnterValue (short dialogId, short itemId, double value)
{
    ItemState* item = UsableOf (dialogId, itemId, {Kind::RealEdit, Kind::IntEdit});
    if (item == nullptr)
        return false;
    HostDG::SetFocus (dialogId, itemId, true);
    // Usability is checked again because focus events may have changed the item.
    item = Usable (dialogId, itemId);
    if (item == nullptr)
        return false;
    Event ev;
    ev.dialogId = dialogId;
    ev.itemId = itemId;
    ev.previousValue = item->value;
    if (item->kind == Kind::IntEdit) {
        // The Int32 cast truncates toward zero: 2.7 enters 2 and -2.7 enters -2. The event is
        // raised even when the value is unchanged.
        item->value = double (Int32 (value));
        ev.kind = EventKind::IntEditChanged;
    } else {
        item->value = value;
        ev.kind = EventKind::RealEditChanged;
    }
    GetStore ().Dispatch (ev);
    return true;
}

bool PressKey (Int32 key, Int32 modifiers)
{
    HostDG::Store& store = GetStore ();
    store.ProcessPending ();
    DG::Key::Code code (key, DG::Key::Modifier (modifiers));
    short dialogId = store.focusDialog;
    DialogState* d = store.Find (dialogId);
    short itemId = d != nullptr ? d->focusedItem : short (0);
    // The key goes to the focused item of the dialog that holds the store's focus. Without focus,
    // handlers get a null item.
    ItemState* focused = store.FindItem (dialogId, itemId);
    std::unique_ptr<DG::Item> temporary;
    DG::Item* itemObject = nullptr;
    if (focused != nullptr) {
        if (!focused->objects.empty ()) {
            itemObject = focused->objects.front ();
        } else {
            // A temporary item object stands in when no object wraps the focused item. It is
            // destroyed before KeyReleased, so handlers must not keep the pointer.
            temporary = HostDG::MakeItemObject (focused->kind, dialogId, itemId);
            itemObject = temporary.get ();
        }
    }
    // Handlers are walked from a copy, newest first, so handlers added or removed during dispatch
    // do not disturb the loop. Each one is checked against the live list first, so a removed
    // handler is not called.
    std::vector<DG::LowLevelKeyboardHandler*> handlers = store.keyboardHandlers;
    bool handled = false;
    for (auto it = handlers.rbegin (); it != handlers.rend () && !handled; ++it) {
        auto& live = store.keyboardHandlers;
        if (std::find (live.begin (), live.end (), *it) == live.end ())
            continue;
        DG::Item* arg = itemObject;
        // With modifiers held, a handler first gets the modifier press alone. The key code is
        // tried only when that is not handled.
        if (modifiers != 0 && (*it)->KeyPressed (DG::Key::Modifier (modifiers), &arg))
            handled = true;
        else if ((*it)->KeyPressed (code, &arg))
            handled = true;
    }
    temporary.reset ();
    // Every handler still registered gets KeyReleased, whether or not the press was handled.
    for (auto it = handlers.rbegin (); it != handlers.rend (); ++it) {
        auto& live = store.keyboardHandlers;
        if (std::find (live.begin (), live.end (), *it) != live.end ())
            (*it)->KeyReleased (code);
    }
    store.ProcessPending ();
    // Unhandled keys get the host's own handling: Tab moves focus, and an unmodified key in a text
    // edit is typed as one UTF-16 unit. The result stays false in both cases.
    if (handled)
        return true;
    // The host's own handling of the key.
    if (key == DG::Key::Tab && dialogId != 0)
        PressTab (dialogId);
    else if (key > 0 && focused != nullptr && IsTextEdit (focused->kind) && modifiers == 0)
        TypeText (dialogId, itemId, GS::UniString (GS::UniChar (GS::uchar_t (key))).ToUTF8 ());
    return false;
}

bool ChoosePopupEntry (short dialogId, short itemId, short index)
{
    ItemState* item = UsableOf (dialogId, itemId, {Kind::PopUp, Kind::UCPopup});
    // Entries count from 1, and separators cannot be chosen.
    if (item == nullptr || index < 1 || size_t (index) > item->entries.size () ||
        item->entries[size_t (index - 1)].separator)
        return false;
    short previous = item->selectedEntry;
    // Choosing the current entry succeeds without an event.
    if (previous == index)
        return true;
    item->selectedEntry = index;
    Event ev;
    ev.dialogId = dialogId;
    ev.itemId = itemId;
    ev.previousValue = previous;
    if (item->kind == Kind::UCPopup) {
        // A UC popup's value mirrors the selected index, matching what GetItem reports for it.
        // previousValue carries the former index.
        item->value = index;
        ev.kind = EventKind::UserControlChanged;
    } else {
        ev.kind = EventKind::PopUpChanged;
    }
    GetStore ().Dispatch (ev);
    return true;
}

bool ChoosePopupText (short dialogId, short itemId, const std::string& text)
{
    ItemState* item = UsableOf (dialogId, itemId, {Kind::PopUp, Kind::UCPopup});
    if (item == nullptr)
        return false;
    for (size_t i = 0; i < item->entries.size (); ++i) {
        // The first non-separator entry whose UTF-8 text matches exactly is chosen.
        if (!item->entries[i].separator && Utf8 (item->entries[i].text) == text)
            return ChoosePopupEntry (dialogId, itemId, short (i + 1));
    }
    return false;
}

static ItemState* UsableList (short dialogId, short listId)
{
    ItemState* item = Usable (dialogId, listId);
    return item != nullptr && item->list != nullptr ? item : nullptr;
}

bool ClickListRow (short dialogId, short listId, short row, short x, bool extend)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr || row < 1 || size_t (row) > item->list->rows.size ())
        return false;
    std::vector<short> rows;
    // Extend toggles the row and keeps the others, but only in a multi-select list. With rows {1,
    // 3} selected, clicking 3 leaves {1} and clicking 2 gives {1, 2, 3}. Otherwise the row alone
    // is selected.
    if (extend && item->list->multiSelect) {
        for (size_t i = 0; i < item->list->rows.size (); ++i) {
            bool sel = item->list->rows[i].selected;
            if (short (i + 1) == row)
                sel = !sel;
            if (sel)
                rows.push_back (short (i + 1));
        }
    } else {
        rows.push_back (row);
    }
    SetSelection (dialogId, listId, rows);
    // A selection handler may have closed or disabled the list. The click event is then skipped,
    // but the click still counts as done.
    if (UsableList (dialogId, listId) == nullptr)
        return true;
    Event ev = MakeEvent (EventKind::ListClicked, dialogId, listId, row);
    ev.mouseX = x;
    GetStore ().Dispatch (ev);
    return true;
}

bool DoubleClickListRow (short dialogId, short listId, short row, short x)
{
    if (!ClickListRow (dialogId, listId, row, x))
        return false;
    // The second event is skipped when the first click's handlers made the list unusable.
    if (UsableList (dialogId, listId) == nullptr)
        return true;
    Event ev = MakeEvent (EventKind::ListDoubleClicked, dialogId, listId, row);
    ev.mouseX = x;
    GetStore ().Dispatch (ev);
    return true;
}

bool SelectListRows (short dialogId, short listId, const std::vector<short>& rows)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr)
        return false;
    // All rows are checked before any change, so a bad row changes nothing. An empty vector clears
    // the selection. True even when nothing changed.
    for (short r : rows) {
        if (r < 1 || size_t (r) > item->list->rows.size ())
            return false;
    }
    SetSelection (dialogId, listId, rows);
    return true;
}

bool MouseOverListRow (short dialogId, short listId, short row, short x)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr || row < 1 || size_t (row) > item->list->rows.size ())
        return false;
    DialogState* d = GetStore ().Find (dialogId);
    // Only a list asking for mouse-move events, or a dialog with a C handler, is asked at all.
    if (!item->list->mouseMoveEvents && !d->cHandler)
        return false;
    bool mayDrag = false;
    Event ev = MakeEvent (EventKind::ListMouseMoved, dialogId, listId, row);
    ev.mouseX = x;
    ev.mayDrag = &mayDrag;
    GetStore ().Dispatch (ev);
    // The result is whatever the handler wrote through mayDrag, which starts false.
    return mayDrag;
}

bool DragListRow (short dialogId, short listId, short from, short to, short x)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr || from < 1 || size_t (from) > item->list->rows.size () || to < 1 ||
        size_t (to) > item->list->rows.size ())
        return false;
    DialogState* d = GetStore ().Find (dialogId);
    bool asks = item->list->mouseMoveEvents || d->cHandler;
    // When the list asks, the handler must allow dragging at the source row. When it does not ask,
    // the drag proceeds unasked.
    if (asks && !MouseOverListRow (dialogId, listId, from, x))
        return false;
    if (UsableList (dialogId, listId) == nullptr || !HostDG::MoveListRow (dialogId, listId, from, to))
        return false;
    // The event carries both positions, with row set to the target.
    Event ev = MakeEvent (EventKind::ListItemDragged, dialogId, listId, to);
    ev.oldPos = from;
    ev.newPos = to;
    GetStore ().Dispatch (ev);
    return true;
}

bool ResizeHeaderItem (short dialogId, short listId, short headerItem, short newSize)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr || headerItem < 1 || size_t (headerItem) > item->list->header.size ())
        return false;
    if (!item->list->header[size_t (headerItem - 1)].sizeable)
        return false;
    Event ev;
    ev.dialogId = dialogId;
    ev.itemId = listId;
    ev.headerItem = headerItem;
    // The entered event carries the current size.
    ev.newSize = item->list->header[size_t (headerItem - 1)].size;
    ev.kind = EventKind::ListHeaderResizeEntered;
    GetStore ().Dispatch (ev);
    // The list is found again and the header checked again, because the entered handler may have
    // changed or removed them.
    item = GetStore ().FindItem (dialogId, listId);
    if (item == nullptr || item->list == nullptr || size_t (headerItem) > item->list->header.size ())
        return false;
    HostDG::ListState& ls = *item->list;
    HostDG::HeaderItem& h = ls.header[size_t (headerItem - 1)];
    // The size never drops below the item's minimum: a newSize of 20 with a minimum of 40 gives
    // 40.
    short size = std::max (newSize, h.minSize);
    short delta = short (size - h.size);
    h.size = size;
    // With synchronized headers, a field that follows its header item grows by the same delta and
    // the fields to its right shift. For fields 0-100 and 100-200, widening item 1 by 20 gives
    // 0-120 and 120-220.
    if (ls.headerSynchron && size_t (headerItem) <= ls.tabFields.size ()) {
        // The tab field follows its header item; the fields right of it move along.
        ls.tabFields[size_t (headerItem - 1)].end = short (ls.tabFields[size_t (headerItem - 1)].end + delta);
        for (size_t k = size_t (headerItem); k < ls.tabFields.size (); ++k) {
            ls.tabFields[k].begin = short (ls.tabFields[k].begin + delta);
            ls.tabFields[k].end = short (ls.tabFields[k].end + delta);
        }
        HostDG::PlaceOnTabItems (dialogId, listId);
    }
    ev.newSize = size;
    ev.kind = EventKind::ListHeaderResized;
    GetStore ().Dispatch (ev);
    ev.kind = EventKind::ListHeaderResizeExited;
    GetStore ().Dispatch (ev);
    return true;
}

bool DragHeaderItem (short dialogId, short listId, short from, short to)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr || !item->list->headerDragable)
        return false;
    std::vector<HostDG::HeaderItem>& header = item->list->header;
    if (from < 1 || to < 1 || size_t (from) > header.size () || size_t (to) > header.size ())
        return false;
    HostDG::HeaderItem moved = header[size_t (from - 1)];
    // Erasing before inserting gives A B C with from 1 and to 3 becoming B C A. Tab fields and row
    // cells do not move.
    header.erase (header.begin () + (from - 1));
    header.insert (header.begin () + (to - 1), moved);
    Event ev = MakeEvent (EventKind::ListHeaderDragged, dialogId, listId);
    ev.oldPos = from;
    ev.newPos = to;
    GetStore ().Dispatch (ev);
    return true;
}

bool ClickHeaderItem (short dialogId, short listId, short headerItem)
{
    ItemState* item = UsableList (dialogId, listId);
    // Only pushable headers take clicks. No sort or other change happens here, only the event.
    if (item == nullptr || !item->list->headerPushable || headerItem < 1 ||
        size_t (headerItem) > item->list->header.size ())
        return false;
    Event ev = MakeEvent (EventKind::ListHeaderClicked, dialogId, listId);
    ev.headerItem = headerItem;
    GetStore ().Dispatch (ev);
    return true;
}

bool ScrollList (short dialogId, short listId, short firstRow)
{
    ItemState* item = UsableList (dialogId, listId);
    if (item == nullptr)
        return false;
    HostDG::ListState& ls = *item->list;
    // The first visible row is clamped to 1 through the row count, or to 1 for an empty list. 50
    // on 10 rows gives 10, and 0 gives 1. No event is raised.
    ls.scroll = std::max<short> (1, std::min<short> (firstRow, std::max<short> (1, short (ls.rows.size ()))));
    HostDG::PlaceOnTabItems (dialogId, listId);
    return true;
}

static HostDG::TreeNode* UsableNode (short dialogId, short treeId, Int32 node)
{
    ItemState* item = Usable (dialogId, treeId);
    // Node 0 is the tree's root, never a real node, so it is refused.
    if (item == nullptr || item->tree == nullptr || node == 0)
        return nullptr;
    auto it = item->tree->nodes.find (node);
    return it == item->tree->nodes.end () ? nullptr : &it->second;
}

bool SelectTreeNode (short dialogId, short treeId, Int32 node)
{
    HostDG::TreeNode* n = UsableNode (dialogId, treeId, node);
    // Disabled nodes cannot be selected.
    if (n == nullptr || n->status == DG::TreeView::Disabled)
        return false;
    HostDG::TreeState& ts = *GetStore ().FindItem (dialogId, treeId)->tree;
    if (ts.selected == node)
        return true;
    ts.selected = node;
    // The event carries the node id in its row field.
    Raise (EventKind::TreeSelectionChanged, dialogId, treeId, node);
    return true;
}

bool ClickTreeStateIcon (short dialogId, short treeId, Int32 node)
{
    if (UsableNode (dialogId, treeId, node) == nullptr)
        return false;
    // Only the event is raised. Any change of the node's state is left to the handler.
    Raise (EventKind::TreeStateIconClicked, dialogId, treeId, node);
    return true;
}

bool ExpandTreeNode (short dialogId, short treeId, Int32 node)
{
    HostDG::TreeNode* n = UsableNode (dialogId, treeId, node);
    if (n == nullptr)
        return false;
    // The event is raised only when the node was collapsed.
    if (n->expanded)
        return true;
    n->expanded = true;
    Raise (EventKind::TreeItemExpanded, dialogId, treeId, node);
    return true;
}

bool CollapseTreeNode (short dialogId, short treeId, Int32 node)
{
    HostDG::TreeNode* n = UsableNode (dialogId, treeId, node);
    if (n == nullptr)
        return false;
    // Collapsing raises no event.
    n->expanded = false;
    return true;
}

bool DragSplitter (short dialogId, short splitterId, short newPosition)
{
    ItemState* item = UsableOf (dialogId, splitterId, {Kind::Splitter});
    if (item == nullptr)
        return false;
    // A splitter at least as tall as it is wide counts as vertical and moves along x. A 4x200
    // splitter moves its left edge, and a 200x4 one its top.
    bool vertical = item->height >= item->width;
    Event ev;
    ev.dialogId = dialogId;
    ev.itemId = splitterId;
    // The start event carries the old position. The dragged and exit events carry the new one.
    ev.newPos = vertical ? item->left : item->top;
    ev.kind = EventKind::SplitterDragStarted;
    GetStore ().Dispatch (ev);
    // The item is found again because the start handler may have removed it.
    item = GetStore ().FindItem (dialogId, splitterId);
    if (item == nullptr)
        return false;
    if (vertical)
        item->left = newPosition;
    else
        item->top = newPosition;
    ev.newPos = newPosition;
    ev.kind = EventKind::SplitterDragged;
    GetStore ().Dispatch (ev);
    ev.kind = EventKind::SplitterDragExited;
    GetStore ().Dispatch (ev);
    return true;
}

std::string RequestToolTip (short dialogId, short itemId, Int32 row, Int32 treeNode)
{
    HostDG::Store& store = GetStore ();
    store.ProcessPending ();
    ItemState* item = store.FindItem (dialogId, itemId);
    // Unlike the user actions, a disabled item still gets tooltips. It only has to be visible in a
    // shown dialog.
    if (item == nullptr || !item->visible || !HostDG::IsShown (dialogId))
        return std::string ();
    GS::UniString text;
    // For a tree, the node id is passed in the row field. For other items the row is passed.
    Event ev = MakeEvent (EventKind::ToolTip, dialogId, itemId, item->kind == Kind::SingleSelTreeView ? treeNode : row);
    ev.toolTipText = &text;
    store.Dispatch (ev);
    // The handler writes the text through toolTipText. Empty when no handler sets it.
    return Utf8 (text);
}

// ---- Panels

bool OpenDialog (short dialogId)
{
    const DialogState* d = GetStore ().Find (dialogId);
    // Pages, modals and removed dialogs cannot be opened this way. Only palettes and modeless
    // dialogs remain.
    if (d == nullptr || d->removed || d->kind == HostDG::DialogKind::TabPage || d->kind == HostDG::DialogKind::Modal ||
        d->kind == HostDG::DialogKind::CModal)
        return false;
    HostDG::ShowDialog (dialogId);
    return true;
}

bool CloseDialog (short dialogId)
{
    HostDG::Store& store = GetStore ();
    store.ProcessPending ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || !d->open || d->kind == HostDG::DialogKind::TabPage)
        return false;
    // A running modal is ended as cancelled. It closes when its run loop sees the result.
    if (d->modalRunning)
        return EndModal (dialogId, false);
    HostDG::CloseDialog (dialogId, false);
    // Pending work is applied again so the close takes effect before the caller checks.
    store.ProcessPending ();
    return true;
}

bool PressCloseBox (short dialogId)
{
    GetStore ().ProcessPending ();
    if (!HostDG::IsShown (dialogId))
        return false;
    // The close is requested through HostDG::RequestClose rather than forced, unlike CloseDialog.
    HostDG::RequestClose (dialogId);
    return true;
}

bool ResizeDialog (short dialogId, short dh, short dv, int steps)
{
    GetStore ().ProcessPending ();
    return HostDG::ResizeDialog (dialogId, dh, dv, steps);
}

bool ResizePage (short pageId, short dh, short dv)
{
    HostDG::Store& store = GetStore ();
    store.ProcessPending ();
    DialogState* d = store.Find (pageId);
    if (d == nullptr || !HostDG::IsShown (pageId))
        return false;
    // The entered event comes before the size changes. The dialog is found again afterwards
    // because the handler may have removed it.
    HostDG::RaisePanelEvent (pageId, EventKind::PanelResizeEntered);
    d = store.Find (pageId);
    if (d == nullptr)
        return false;
    // The deltas are added without limit, so negative values shrink the page.
    d->width = short (d->width + dh);
    d->height = short (d->height + dv);
    HostDG::RaisePanelEvent (pageId, EventKind::PanelResized, dh, dv);
    HostDG::RaisePanelEvent (pageId, EventKind::PanelResizeExited, dh, dv);
    return true;
}

bool ExpandRollPanel (short pageId)
{
    GetStore ().ProcessPending ();
    return HostDG::SetRollPanelExpanded (pageId, true);
}

bool CollapseRollPanel (short pageId)
{
    GetStore ().ProcessPending ();
    return HostDG::SetRollPanelExpanded (pageId, false);
}

// ---- Modal dialogs

void ScriptModal (short resId, ModalScript script)
{
    // Scripts queue in the order given, keyed by resource id here and by guid below.
    GetStore ().scriptsByResId.emplace_back (resId, std::move (script));
}

void ScriptModal (const GS::Guid& guid, ModalScript script)
{
    GetStore ().scriptsByGuid.emplace_back (guid, std::move (script));
}

size_t PendingModalScripts ()
{
    return GetStore ().scriptsByResId.size () + GetStore ().scriptsByGuid.size ();
}

void SetModalHandler (std::function<bool (short dialogId)> handler)
{
    // An empty function clears the handler.
    GetStore ().modalHandler = std::move (handler);
}

bool EndModal (short dialogId, bool accept)
{
    DialogState* d = GetStore ().Find (dialogId);
    // Only the first result counts: a modal that is not running, or already has a result, gives
    // false.
    if (d == nullptr || !d->modalRunning || d->modalResult != 0)
        return false;
    d->modalResult = accept ? DG::ModalDialog::Accept : DG::ModalDialog::Cancel;
    return true;
}

std::vector<ModalRecord> ModalLog ()
{
    std::vector<ModalRecord> result;
    for (const HostDG::ModalRecord& r : GetStore ().modalLog)
        result.push_back (ToTestRecord (r));
    return result;
}

std::vector<ModalRecord> UnscriptedModals ()
{
    std::vector<ModalRecord> result;
    for (const HostDG::ModalRecord& r : GetStore ().modalLog) {
        // Only modals that ran without a matching script are listed.
        if (!r.scripted)
            result.push_back (ToTestRecord (r));
    }
    return result;
}

void ClearModals ()
{
    // Clears the log, all queued scripts and the handler. Running modals are left alone.
    HostDG::Store& store = GetStore ();
    store.modalLog.clear ();
    store.scriptsByResId.clear ();
    store.scriptsByGuid.clear ();
    store.modalHandler = nullptr;
}

std::vector<std::string> DialogLayoutErrors ()
{
    // Returns a copy, so later layout errors do not change it.
    return GetStore ().layoutErrors;
}

void FailNextDialogOfLayout (short resId)
{
    // Queues the resource id. Each call adds one entry, so the same id queued twice is kept twice.
    GetStore ().failingLayouts.push_back (resId);
}

}  // namespace HostTest
