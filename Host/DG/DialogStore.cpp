/*
 * Keeps all dialog and item state in one static store reached through GetStore, keyed by short
 * dialog ids that Create hands out after the 'DLG ' layout parses. Dispatch counts nested events,
 * so work deferred through ReleaseLater or flagged as pending runs in ProcessPending once the
 * outermost event returns. Child pages are found by parentId and ordered by an optional explicit
 * list. The list helpers keep on-tab items over the selected row.
 */
#include "DG/DialogStore.hpp"

#include <algorithm>
#include <new>

#include "DG/DialogLayout.hpp"
#include "DG/EventDispatch.hpp"
#include "Resources/ResourceStore.hpp"

namespace HostDG {

namespace {

struct KindNameEntry {
    ItemKind kind;
    const char* name;
};

// Maps item kinds to the names used in layout text; KindFromName and KindName both scan it in
// order.
const KindNameEntry kindNames[] = {
    {ItemKind::Button, "Button"},
    {ItemKind::IconButton, "IconButton"},
    {ItemKind::LeftText, "LeftText"},
    {ItemKind::RightText, "RightText"},
    {ItemKind::CenterText, "CenterText"},
    {ItemKind::TextEdit, "TextEdit"},
    {ItemKind::PasswordEdit, "PasswordEdit"},
    {ItemKind::RealEdit, "RealEdit"},
    {ItemKind::IntEdit, "IntEdit"},
    {ItemKind::CheckBox, "CheckBox"},
    {ItemKind::PopUp, "PopUp"},
    {ItemKind::UCPopup, "UCPopup"},
    {ItemKind::SingleSelListBox, "SingleSelListBox"},
    {ItemKind::MultiSelListBox, "MultiSelListBox"},
    {ItemKind::SingleSelTreeView, "SingleSelTreeView"},
    {ItemKind::Splitter, "Splitter"},
    {ItemKind::UserItem, "UserItem"},
    {ItemKind::IconItem, "IconItem"},
    {ItemKind::SearchEdit, "SearchEdit"},
    {ItemKind::GroupBox, "GroupBox"},
    {ItemKind::Separator, "Separator"},
};

const GSType DialogLayoutType = 0x444C4720;  // 'DLG '

}  // namespace

// ok, when given, tells a match from an unknown name, which returns ItemKind::Unknown.
ItemKind KindFromName (const std::string& name, bool* ok)
{
    for (const KindNameEntry& k : kindNames) {
        if (name == k.name) {
            if (ok != nullptr)
                *ok = true;
            return k.kind;
        }
    }
    if (ok != nullptr)
        *ok = false;
    return ItemKind::Unknown;
}

const char* KindName (ItemKind kind)
{
    for (const KindNameEntry& k : kindNames) {
        if (k.kind == kind)
            return k.name;
    }
    return "Unknown";
}

// A function-local static, so the store is built on first use.
Store& GetStore ()
{
    static Store store;
    return store;
}

DialogState* Store::Find (short dialogId)
{
    auto it = dialogs.find (dialogId);
    return it == dialogs.end () ? nullptr : it->second.get ();
}

const DialogState* Store::Find (short dialogId) const
{
    auto it = dialogs.find (dialogId);
    return it == dialogs.end () ? nullptr : it->second.get ();
}

static short NextFreeId (const std::map<short, std::unique_ptr<DialogState>>& dialogs, short& nextId)
{
    // Ids are handed out upwards and wrap around, skipping ids still in use.
    for (int tries = 0; tries < 32767; ++tries) {
        short id = nextId;
        // After 32000 the next candidate is 1: nextId 32000 hands out 32000 and moves on to 1. If
        // every try meets a used id, 0 reports that none is free.
        nextId = nextId >= 32000 ? short (1) : short (nextId + 1);
        if (dialogs.count (id) == 0)
            return id;
    }
    return 0;
}

// Returns null when the layout is missing or does not parse, with the reason added to
// layoutErrors, or when no id is free. resId 0 skips the layout and gives an empty dialog.
DialogState* Store::Create (DialogKind kind, GSResModule resModule, short resId)
{
    const auto failing = std::find (failingLayouts.begin (), failingLayouts.end (), resId);
    // Each resId listed in failingLayouts makes one creation throw std::bad_alloc and is then
    // dropped from the list, so the next creation with it proceeds.
    if (resId != 0 && failing != failingLayouts.end ()) {
        failingLayouts.erase (failing);
        throw std::bad_alloc ();
    }
    std::unique_ptr<DialogState> d (new DialogState ());
    d->kind = kind;
    d->resId = resId;
    d->resModule = resModule;
    if (resId != 0) {
        const HostResources::Resource* r = HostResources::Current ().Find (DialogLayoutType, resId);
        if (r == nullptr) {
            layoutErrors.push_back ("DLG " + std::to_string (resId) + ": no such layout");
            return nullptr;
        }
        d->label = r->name;
        std::string error;
        if (!ParseLayout (r->bytes, *d, error)) {
            layoutErrors.push_back ("DLG " + std::to_string (resId) + ": " + error);
            return nullptr;
        }
    }
    short id = NextFreeId (dialogs, nextId);
    if (id == 0)
        return nullptr;
    d->id = id;
    DialogState* result = d.get ();
    dialogs[id] = std::move (d);
    creationOrder.push_back (id);
    return result;
}

DialogState* Store::CreateEmpty (DialogKind kind, short width, short height, const GS::Guid& guid)
{
    DialogState* d = Create (kind, 0, 0);
    if (d != nullptr) {
        d->width = width;
        d->height = height;
        d->guid = guid;
    }
    return d;
}

// Removes the id from creation order, child order keys and entries, focus and running modals, so
// later lookups of it find nothing.
void Store::Destroy (short dialogId)
{
    auto it = dialogs.find (dialogId);
    if (it == dialogs.end ())
        return;
    // Item objects still alive keep their ids but no longer find their state.
    dialogs.erase (it);
    creationOrder.erase (std::remove (creationOrder.begin (), creationOrder.end (), dialogId), creationOrder.end ());
    childOrder.erase (dialogId);
    for (auto& entry : childOrder)
        entry.second.erase (std::remove (entry.second.begin (), entry.second.end (), dialogId), entry.second.end ());
    if (focusDialog == dialogId)
        focusDialog = 0;
    runningModals.erase (std::remove (runningModals.begin (), runningModals.end (), dialogId), runningModals.end ());
}

std::vector<short> Store::DialogIds () const
{
    return creationOrder;
}

// Pages named in the explicit child order come first, in that order, then any other page of this
// parent in creation order. Only existing, not removed dialogs whose parentId matches appear, so a
// stale entry is skipped.
std::vector<short> Store::ChildPages (short dialogId) const
{
    std::vector<short> result;
    auto it = childOrder.find (dialogId);
    if (it != childOrder.end ()) {
        for (short id : it->second) {
            const DialogState* d = Find (id);
            if (d != nullptr && d->parentId == dialogId && !d->removed)
                result.push_back (id);
        }
    }
    for (short id : creationOrder) {
        const DialogState* d = Find (id);
        if (d != nullptr && d->parentId == dialogId && !d->removed &&
            std::find (result.begin (), result.end (), id) == result.end ())
            result.push_back (id);
    }
    return result;
}

void Store::SetChildOrder (short dialogId, const std::vector<short>& pages)
{
    childOrder[dialogId] = pages;
}

ItemState* Store::FindItem (short dialogId, short itemId)
{
    DialogState* d = Find (dialogId);
    if (d == nullptr)
        return nullptr;
    auto it = d->items.find (itemId);
    return it == d->items.end () ? nullptr : it->second.get ();
}

// The new id is one above the highest item id, or 1 for an empty dialog. If that does not give a
// positive short, the call returns 0 and adds nothing.
short Store::AppendItem (short dialogId, ItemKind kind, short left, short top, short width, short height)
{
    DialogState* d = Find (dialogId);
    if (d == nullptr)
        return 0;
    short id = d->items.empty () ? short (1) : short (d->items.rbegin ()->first + 1);
    if (id <= 0)
        return 0;
    d->items[id] = MakeItem (id, kind, left, top, width, height);
    return id;
}

// Counts the events being dispatched; when the outermost one returns, what waited for it runs.
struct DispatchScope {
    explicit DispatchScope (Store& s) : store (s) { ++store.eventDepth; }
    ~DispatchScope ()
    {
        if (--store.eventDepth == 0)
            store.ProcessPending ();
    }
    Store& store;
};

// DispatchToObjects runs first, then the dialog's cHandler; a missing or removed dialog gets
// nothing.
void Store::Dispatch (Event& ev)
{
    DialogState* d = Find (ev.dialogId);
    if (d == nullptr || d->removed)
        return;
    DispatchScope scope (*this);
    DispatchToObjects (ev);
    d = Find (ev.dialogId);  // an observer may have closed it
    if (d != nullptr && !d->removed && d->cHandler) {
        // Copied before the call so the handler survives if it reassigns cHandler or destroys the
        // dialog.
        std::function<void (Event&)> handler = d->cHandler;
        handler (ev);
    }
}

// During dispatch the release is queued until the outermost event returns; otherwise it runs now.
void Store::ReleaseLater (std::function<void ()> release)
{
    if (eventDepth > 0)
        pendingReleases.push_back (std::move (release));
    else
        release ();
}

void Store::ProcessPending ()
{
    // processingPending stops a nested call from starting its own loop; the work that call would
    // do is picked up by the next round.
    if (eventDepth > 0 || processingPending)
        return;
    processingPending = true;
    // Releases, page openings and updates may raise events that ask for more of them.
    for (int round = 0; round < 100; ++round) {
        bool again = false;
        // The queue is swapped out before running, so releases queued by these calls wait for the
        // next round. The loop ends after a round with nothing to do, or after 100 rounds.
        if (!pendingReleases.empty ()) {
            std::vector<std::function<void ()>> releases;
            releases.swap (pendingReleases);
            for (auto& r : releases)
                r ();
            again = true;
        }
        if (OpenPendingPages ())
            again = true;
        for (short id : DialogIds ()) {
            DialogState* d = Find (id);
            if (d == nullptr || !IsShown (id))
                continue;
            // Ids are collected first because an update may change the item map. Each flag is
            // checked again since an earlier update may have cleared it.
            std::vector<short> pending;
            for (auto& it : d->items) {
                if (it.second->updatePending)
                    pending.push_back (it.first);
            }
            for (short itemId : pending) {
                ItemState* item = FindItem (id, itemId);
                if (item != nullptr && item->updatePending) {
                    UpdateUserItemNow (id, itemId, ItemRect (*item));
                    again = true;
                }
            }
        }
        if (!again)
            break;
    }
    processingPending = false;
}

// Drops the observer from every item's list in every dialog; the two overloads below do the same
// for panel and compound observers.
void Store::Forget (DG::ItemObserver* observer)
{
    for (auto& d : dialogs) {
        for (auto& it : d.second->items) {
            auto& obs = it.second->observers;
            obs.erase (std::remove (obs.begin (), obs.end (), observer), obs.end ());
        }
    }
}

void Store::Forget (DG::PanelObserver* observer)
{
    for (auto& d : dialogs) {
        auto& obs = d.second->panelObservers;
        obs.erase (std::remove (obs.begin (), obs.end (), observer), obs.end ());
    }
}

void Store::Forget (DG::CompoundItemObserver* observer)
{
    for (auto& d : dialogs) {
        auto& obs = d.second->compoundObservers;
        obs.erase (std::remove (obs.begin (), obs.end (), observer), obs.end ());
    }
}

// Finds the object's item by panel id and item id and removes the object from it; nothing happens
// if either is gone.
void Store::ForgetObject (DG::Item* object)
{
    DialogState* d = Find (object->GetPanelId ());
    if (d == nullptr)
        return;
    auto it = d->items.find (object->GetId ());
    if (it == d->items.end ())
        return;
    auto& objs = it->second->objects;
    objs.erase (std::remove (objs.begin (), objs.end (), object), objs.end ());
}

// Right and bottom are left + width and top + height, so left 10 with width 80 gives right 90.
DG::NativeRect ItemRect (const ItemState& item)
{
    return DG::NativeRect (item.left, item.top, short (item.left + item.width), short (item.top + item.height));
}

// Lays each column's on-tab item over the first selected row, covering that column's span.
void PlaceOnTabItems (short dialogId, short listId)
{
    Store& store = GetStore ();
    ItemState* list = store.FindItem (dialogId, listId);
    if (list == nullptr || list->list == nullptr)
        return;
    const ListState& ls = *list->list;
    // Most lists carry no on-tab item: answer those without a look at the rows.
    if (std::none_of (ls.tabFields.begin (), ls.tabFields.end (),
                      [] (const TabField& tf) { return tf.onTabItem != 0; }))
        return;
    // selected is 1-based. With list top 10, header 20, selected 3, scroll 1 and rows 16 high,
    // rowTop = 10 + 20 + 2 * 16 = 62.
    short selected = 0;
    for (size_t i = 0; i < ls.rows.size (); ++i) {
        if (ls.rows[i].selected) {
            selected = short (i + 1);
            break;
        }
    }
    if (selected == 0)
        return;
    short headerHeight = ls.hasHeader ? ls.headerHeight : short (0);
    short rowTop = short (list->top + headerHeight + (selected - ls.scroll) * ls.rowHeight);
    for (const TabField& tf : ls.tabFields) {
        if (tf.onTabItem == 0)
            continue;
        ItemState* onTab = store.FindItem (dialogId, tf.onTabItem);
        if (onTab == nullptr)
            continue;
        // hScroll shifts the column to the left, and the width is the column's span, end - begin.
        onTab->left = short (list->left + tf.begin - ls.hScroll);
        onTab->top = rowTop;
        onTab->width = short (tf.end - tf.begin);
        onTab->height = ls.rowHeight;
    }
}

// Rows are numbered from 1. Moving from 1 to 3 in A B C D erases A, then inserts it at index 2,
// giving B C A D.
bool MoveListRow (short dialogId, short listId, short from, short to)
{
    ItemState* item = GetStore ().FindItem (dialogId, listId);
    if (item == nullptr || item->list == nullptr)
        return false;
    std::vector<Row>& rows = item->list->rows;
    if (from < 1 || to < 1 || size_t (from) > rows.size () || size_t (to) > rows.size ())
        return false;
    Row moved = std::move (rows[size_t (from - 1)]);
    rows.erase (rows.begin () + (from - 1));
    rows.insert (rows.begin () + (to - 1), std::move (moved));
    // The on-tab items stay on the selected row, wherever it now stands.
    PlaceOnTabItems (dialogId, listId);
    return true;
}

}  // namespace HostDG
