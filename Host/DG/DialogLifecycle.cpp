// What the host does around dialogs: opening, closing, close requests, resizing by the user,
// running modal dialogs, the keyboard focus and user item updates.
#include "DG/DialogStore.hpp"

#include <algorithm>

namespace HostDG {

// A dialog counts as shown only if it exists, is not removed, is open and visible, and its parent
// chain is shown too, checked recursively.
bool IsShown (short dialogId)
{
    const DialogState* d = GetStore ().Find (dialogId);
    if (d == nullptr || d->removed || !d->open || !d->visible)
        return false;
    return d->parentId == 0 || IsShown (d->parentId);
}

void RaisePanelEvent (short dialogId, EventKind kind, short dh, short dv, bool accepted)
{
    Event ev;
    ev.kind = kind;
    ev.dialogId = dialogId;
    ev.dh = dh;
    ev.dv = dv;
    ev.accepted = accepted;
    GetStore ().Dispatch (ev);
}

// The flag makes the next ProcessPending round send each user item an update event.
static void MarkUserItemsForUpdate (DialogState& d)
{
    for (auto& it : d.items) {
        if (it.second->kind == ItemKind::UserItem)
            it.second->updatePending = true;
    }
}

// Does nothing for a missing or already open dialog. Child pages are opened before the dialog
// raises PanelOpened, so each page hears of its opening before its parent.
void OpenDialog (short dialogId)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || d->open)
        return;
    d->open = true;
    d->visible = true;
    MarkUserItemsForUpdate (*d);
    for (short page : store.ChildPages (dialogId))
        OpenDialog (page);
    RaisePanelEvent (dialogId, EventKind::PanelOpened);
}

void ShowDialog (short dialogId)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr)
        return;
    // An open but hidden dialog is made visible again without reopening its pages. Only their user
    // items are marked, and PanelOpened is raised again for the dialog.
    if (!d->open) {
        OpenDialog (dialogId);
    } else if (!d->visible) {
        d->visible = true;
        MarkUserItemsForUpdate (*d);
        for (short page : store.ChildPages (dialogId)) {
            if (DialogState* p = store.Find (page))
                MarkUserItemsForUpdate (*p);
        }
        RaisePanelEvent (dialogId, EventKind::PanelOpened);
    }
    // Runs queued work now, so user items marked above are drawn before ShowDialog returns when no
    // event is in progress.
    store.ProcessPending ();
}

// Opens each tab page not yet open whose parent is shown; true tells ProcessPending to run another
// round.
bool OpenPendingPages ()
{
    Store& store = GetStore ();
    bool opened = false;
    for (short id : store.DialogIds ()) {
        DialogState* d = store.Find (id);
        if (d != nullptr && d->kind == DialogKind::TabPage && !d->open && !d->removed && d->parentId != 0 &&
            IsShown (d->parentId)) {
            OpenDialog (id);
            opened = true;
        }
    }
    return opened;
}

void CloseDialog (short dialogId, bool accepted)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || !d->open)
        return;
    // Closed first, so that nothing reopens its pages while they hear of it.
    d->open = false;
    d->visible = false;
    if (store.focusDialog == dialogId)
        store.focusDialog = 0;
    // Open pages are marked closed and get PanelClosed with the same accepted flag, before the
    // dialog's own PanelClosed.
    for (short page : store.ChildPages (dialogId)) {
        DialogState* p = store.Find (page);
        if (p != nullptr && p->open) {
            p->open = false;
            RaisePanelEvent (page, EventKind::PanelClosed, 0, 0, accepted);
        }
    }
    RaisePanelEvent (dialogId, EventKind::PanelClosed, 0, 0, accepted);
}

// Observers of PanelCloseRequested may clear the accept flag to keep the dialog open. The dialog
// is looked up again because an observer may have destroyed it.
bool RequestClose (short dialogId)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || !d->open)
        return false;
    bool accept = true;
    Event ev;
    ev.kind = EventKind::PanelCloseRequested;
    ev.dialogId = dialogId;
    ev.accept = &accept;
    store.Dispatch (ev);
    d = store.Find (dialogId);
    if (d == nullptr || !accept)
        return accept;
    switch (d->kind) {
        case DialogKind::Modal:
        case DialogKind::CModal:
            // Only a running modal with no result yet gets Cancel, so a result already set stands.
            if (d->modalRunning && d->modalResult == 0)
                d->modalResult = DG::ModalDialog::Cancel;
            break;
        case DialogKind::Palette:
        case DialogKind::CModeless:
        case DialogKind::CPalette:
            // A palette closed by the user is hidden; the add-on decides when it goes.
            d->visible = false;
            break;
        default:
            break;
    }
    return true;
}

// Each step's share is the difference of two truncated running totals, so the steps always add up
// to total: 10 over 3 steps gives 3, 3, 4, and -10 gives -3, -3, -4.
static short Share (short total, int steps, int i)
{
    return short (long (total) * (i + 1) / steps - long (total) * i / steps);
}

// Splits dh and dv into steps pieces for the dialog and its child pages. Each target gets
// ResizeEntered first and one Resized per step it changes in. ResizeExited comes last, with the
// full change after LayoutSurface.
bool ResizeDialog (short dialogId, short dh, short dv, int steps)
{
    Store& store = GetStore ();
    if (!IsShown (dialogId) || steps < 1)
        return false;
    struct Target {
        short id;
        bool h;
        bool v;
    };
    std::vector<Target> targets;
    targets.push_back ({dialogId, true, true});
    for (short page : store.ChildPages (dialogId)) {
        const DialogState* p = store.Find (page);
        short grow = p->growType;
        targets.push_back ({page, grow == 1 || grow == 3, grow == 2 || grow == 3});
    }
    for (const Target& t : targets)
        RaisePanelEvent (t.id, EventKind::PanelResizeEntered);
    for (int i = 0; i < steps; ++i) {
        short sh = Share (dh, steps, i);
        short sv = Share (dv, steps, i);
        for (const Target& t : targets) {
            DialogState* p = store.Find (t.id);
            if (p == nullptr)
                continue;
            short ph = t.h ? sh : short (0);
            short pv = t.v ? sv : short (0);
            // A page with no share in this step gets no event; the dialog itself always does, even
            // for a zero step.
            if (t.id != dialogId && ph == 0 && pv == 0)
                continue;
            p->width = short (p->width + ph);
            p->height = short (p->height + pv);
            RaisePanelEvent (t.id, EventKind::PanelResized, ph, pv);
        }
    }
    LayoutSurface (dialogId);
    for (const Target& t : targets)
        RaisePanelEvent (t.id, EventKind::PanelResizeExited, t.h ? dh : short (0), t.v ? dv : short (0));
    return true;
}

static std::string GuidText (const GS::Guid& guid)
{
    if (guid == GS::Guid ())
        return std::string ();
    return guid.ToUniString ().ToUTF8 ();
}

// A second call while the dialog runs returns Cancel at once. The result is Accept only when
// modalResult was set to Accept; any other value becomes Cancel.
short RunModal (short dialogId)
{
    Store& store = GetStore ();
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || d->modalRunning)
        return DG::ModalDialog::Cancel;
    d->modalResult = 0;
    d->modalRunning = true;
    store.runningModals.push_back (dialogId);
    ModalRecord rec;
    rec.resId = d->resId;
    rec.guid = GuidText (d->guid);
    rec.title = d->title.ToUTF8 ();
    OpenDialog (dialogId);
    // Pending pages and user item updates run before the script, so it sees the dialog fully
    // opened.
    store.ProcessPending ();

    ModalScript script;
    d = store.Find (dialogId);
    if (d != nullptr && d->resId != 0) {
        // A script registered for the resource id wins over one for the GUID. A found script is
        // taken out of its map, so it drives only one run.
        for (auto it = store.scriptsByResId.begin (); it != store.scriptsByResId.end (); ++it) {
            if (it->first == d->resId) {
                script = std::move (it->second);
                store.scriptsByResId.erase (it);
                break;
            }
        }
    }
    if (!script && d != nullptr && d->guid != GS::Guid ()) {
        for (auto it = store.scriptsByGuid.begin (); it != store.scriptsByGuid.end (); ++it) {
            if (it->first == d->guid) {
                script = std::move (it->second);
                store.scriptsByGuid.erase (it);
                break;
            }
        }
    }
    if (script) {
        rec.scripted = true;
        script (dialogId);
    } else if (store.modalHandler) {
        // Copied before the call so the handler stays alive even if it replaces
        // store.modalHandler.
        std::function<bool (short)> handler = store.modalHandler;
        rec.scripted = handler (dialogId);
    }
    if (!rec.scripted) {
        DBPrintf ("Modal dialog without a script closed as cancelled: resource %d, GUID %s\n", int (rec.resId),
                  rec.guid.c_str ());
    }
    // Looked up again because the script may have destroyed the dialog, in which case the result
    // stays Cancel.
    d = store.Find (dialogId);
    short result = DG::ModalDialog::Cancel;
    if (d != nullptr && d->modalResult == DG::ModalDialog::Accept)
        result = DG::ModalDialog::Accept;
    if (d != nullptr)
        d->modalResult = result;
    CloseDialog (dialogId, result == DG::ModalDialog::Accept);
    d = store.Find (dialogId);
    if (d != nullptr)
        d->modalRunning = false;
    store.runningModals.erase (std::remove (store.runningModals.begin (), store.runningModals.end (), dialogId),
                               store.runningModals.end ());
    rec.accepted = result == DG::ModalDialog::Accept;
    store.modalLog.push_back (rec);
    store.ProcessPending ();
    return result;
}

// Returns false only for an unknown item, and true without events when that item already has the
// focus. With raiseEvents, the old item gets FocusLost if it still exists, then the new one gets
// FocusGained.
bool SetFocus (short dialogId, short itemId, bool raiseEvents)
{
    Store& store = GetStore ();
    ItemState* item = store.FindItem (dialogId, itemId);
    if (item == nullptr)
        return false;
    short oldDialog = store.focusDialog;
    DialogState* old = store.Find (oldDialog);
    short oldItem = old != nullptr ? old->focusedItem : short (0);
    if (oldDialog == dialogId && oldItem == itemId)
        return true;
    if (old != nullptr)
        old->focusedItem = 0;
    store.focusDialog = dialogId;
    store.Find (dialogId)->focusedItem = itemId;
    if (!raiseEvents)
        return true;
    if (oldItem != 0 && store.FindItem (oldDialog, oldItem) != nullptr) {
        Event lost;
        lost.kind = EventKind::FocusLost;
        lost.dialogId = oldDialog;
        lost.itemId = oldItem;
        store.Dispatch (lost);
    }
    DialogState* d = store.Find (dialogId);
    if (d == nullptr || d->focusedItem != itemId)
        return true;  // an observer moved it on
    Event gained;
    gained.kind = EventKind::FocusGained;
    gained.dialogId = dialogId;
    gained.itemId = itemId;
    store.Dispatch (gained);
    return true;
}

// The recorded drawing and the pending flag are cleared before dispatching, so the handler draws
// from scratch and a request made during it marks the item pending again.
void UpdateUserItemNow (short dialogId, short itemId, const DG::NativeRect& rect)
{
    Store& store = GetStore ();
    ItemState* item = store.FindItem (dialogId, itemId);
    if (item == nullptr)
        return;
    item->drawing.clear ();
    item->updatePending = false;
    Event ev;
    ev.kind = EventKind::UserItemUpdate;
    ev.dialogId = dialogId;
    ev.itemId = itemId;
    ev.updateRect = rect;
    store.Dispatch (ev);
}

void RequestUserItemUpdate (short dialogId, short itemId)
{
    Store& store = GetStore ();
    ItemState* item = store.FindItem (dialogId, itemId);
    if (item == nullptr)
        return;
    item->updatePending = true;
    // Drawn at once only outside event dispatch and while shown; otherwise the pending flag waits
    // for ProcessPending.
    if (store.EventDepth () == 0 && IsShown (dialogId))
        UpdateUserItemNow (dialogId, itemId, ItemRect (*item));
}

}  // namespace HostDG
