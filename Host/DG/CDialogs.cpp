// The C dialog interface: dialogs from layout resources that report to a C callback. The dialog
// lives in the one dialog store; its events, raised there for every view, are turned into the
// callback's messages here.
#include <memory>

#include "APIdefs_Base.h"
#include "DG/DialogStore.hpp"

namespace {

using HostDG::DialogKind;
using HostDG::DialogState;
using HostDG::Event;
using HostDG::EventKind;

// Shared by the dialog's event lambda and by DGModalDialog, so an answer recorded while events are
// delivered can still be read after RunModal returns.
struct Binding {
    DGDialCallBack* callback = nullptr;
    DGUserData userData = 0;
    short result = 0;  // what closed a modal dialog (0 = not yet)
};

DGMessageData Pack (short low, short high)
{
    // Packs two shorts into one message value, low in the lower 16 bits. Going through UInt16
    // keeps a negative low from filling the high half; for example, (-1, 2) gives 0x0002FFFF.
    return DGMessageData (UInt32 (UInt16 (low)) | (UInt32 (UInt16 (high)) << 16));
}

short Send (const Binding& binding, short message, short dialId, short item, DGMessageData data)
{
    // Without a callback every message answers 0, which ends no modal loop and allows no drag.
    if (binding.callback == nullptr)
        return 0;
    return binding.callback (message, dialId, item, binding.userData, data);
}

bool MessageEnabled (short dialId, short item, short message)
{
    // A message counts as enabled unless DGEnableMessage turned it off for this list. Unknown
    // items and non-list items count every message as enabled.
    const HostDG::ItemState* state = HostDG::GetStore ().FindItem (dialId, item);
    if (state == nullptr || state->list == nullptr)
        return true;
    auto it = state->list->enabledMessages.find (message);
    return it == state->list->enabledMessages.end () || it->second;
}

DG::ListBoxItemMouseEventArg MouseArg (const Event& ev)
{
    // Zero-initialized, so tabField stays 0 when the mouse lies outside every tab field, and
    // mouseY stays 0 for an item without list state.
    DG::ListBoxItemMouseEventArg arg {};
    arg.dialogId = ev.dialogId;
    arg.listItem = ev.itemId;
    arg.row = Int16 (ev.row);
    arg.xOffset = ev.mouseX;
    arg.mouseX = ev.mouseX;
    const HostDG::ItemState* list = HostDG::GetStore ().FindItem (ev.dialogId, ev.itemId);
    if (list != nullptr && list->list != nullptr) {
        const auto& fields = list->list->tabFields;
        for (size_t k = 0; k < fields.size (); ++k) {
            // Tab fields are numbered from 1 and span [begin, end); the first field that matches
            // wins.
            if (ev.mouseX >= fields[k].begin && ev.mouseX < fields[k].end) {
                arg.tabField = Int16 (k + 1);
                break;
            }
        }
        // Vertical centre of the row as shown. For example, row 5 with scroll 2 and a row height
        // of 20 gives (5 - 2) * 20 + 10 = 70.
        arg.mouseY = Int16 ((ev.row - list->list->scroll) * list->list->rowHeight + list->list->rowHeight / 2);
    }
    return arg;
}

// Ends a running modal dialog with the given result.
void EndModal (short dialId, Binding& binding, short result)
{
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // Ignored unless a modal loop is running and has not already ended, so the first answer wins.
    if (dialog == nullptr || !dialog->modalRunning || dialog->modalResult != 0)
        return;
    binding.result = result;
    // The store only knows accept (1) and cancel (2); the callback's exact answer is kept in
    // binding.result.
    dialog->modalResult = result == 1 ? 1 : 2;
}

void Deliver (const std::shared_ptr<Binding>& binding, Event& ev)
{
    const short d = ev.dialogId;
    switch (ev.kind) {
        case EventKind::PanelOpened:
            Send (*binding, DG_MSG_INIT, d, 0, 0);
            break;
        case EventKind::PanelClosed:
            if (binding->result == 0)
                binding->result = ev.accepted ? 1 : 2;
            Send (*binding, DG_MSG_CLOSE, d, binding->result, 0);
            break;
        case EventKind::PanelResized:
            Send (*binding, DG_MSG_GROW, d, 0, Pack (ev.dh, ev.dv));
            break;
        case EventKind::ButtonClicked:
        case EventKind::StaticTextClicked: {
            // A nonzero answer from the click message ends a running modal dialog with that
            // answer.
            const short answer = Send (*binding, DG_MSG_CLICK, d, ev.itemId, 0);
            if (answer != 0)
                EndModal (d, *binding, answer);
            break;
        }
        case EventKind::ListClicked: {
            DG::ListBoxItemMouseEventArg arg = MouseArg (ev);
            // The argument is passed by address and lives only for this call.
            const short answer = Send (*binding, DG_MSG_CLICK, d, ev.itemId, DGMessageData (&arg));
            if (answer != 0)
                EndModal (d, *binding, answer);
            break;
        }
        case EventKind::ListItemDragged:
            Send (*binding, DG_MSG_ITEMDRAGGED, d, ev.itemId, Pack (ev.oldPos, ev.newPos));
            break;
        case EventKind::ListMouseMoved:
            if (MessageEnabled (d, ev.itemId, DG_MSG_DRAGAREA)) {
                DG::ListBoxItemMouseEventArg arg = MouseArg (ev);
                const short answer = Send (*binding, DG_MSG_DRAGAREA, d, ev.itemId, DGMessageData (&arg));
                // The callback's answer decides whether the row under the mouse may start a drag.
                if (ev.mayDrag != nullptr)
                    *ev.mayDrag = answer != 0;
            } else if (ev.mayDrag != nullptr) {
                // Not asked: every row may be dragged.
                *ev.mayDrag = true;
            }
            break;
        case EventKind::ListHeaderClicked:
        case EventKind::ListHeaderResized:
        case EventKind::ListHeaderDragged: {
            DG::ListBoxHeaderEventArg arg {};
            arg.dialogId = d;
            arg.listItem = ev.itemId;
            arg.headerItem = ev.headerItem;
            if (ev.kind == EventKind::ListHeaderClicked) {
                arg.eventType = DG::ListBoxHeaderEventArg::Clicked;
            } else if (ev.kind == EventKind::ListHeaderResized) {
                arg.eventType = DG::ListBoxHeaderEventArg::Resized;
                arg.value = ev.newSize;
            } else {
                arg.eventType = DG::ListBoxHeaderEventArg::Dragged;
                // For a drag, headerItem is replaced by the old position and value carries the new
                // one.
                arg.headerItem = ev.oldPos;
                arg.value = ev.newPos;
            }
            Send (*binding, DG_MSG_LISTHEADER, d, ev.itemId, DGMessageData (&arg));
            break;
        }
        default:
            break;
    }
}

// A dialog from a layout, bound to the callback; null when the layout is missing.
DialogState* CreateBound (DialogKind kind, GSResModule resModule, short resId, GSResModule iconModule,
                          DGDialCallBack* callback, DGUserData userData, std::shared_ptr<Binding>* out)
{
    (void)iconModule;  // icons of the layouts name their module themselves
    // A zero resource id creates nothing, and every caller then returns 0.
    if (resId == 0)
        return nullptr;  // C dialogs come from layouts
    DialogState* dialog = HostDG::GetStore ().Create (kind, resModule, resId);
    if (dialog == nullptr)
        return nullptr;
    // The lambda holds the binding, so the binding lives as long as the dialog keeps its handler.
    auto binding = std::make_shared<Binding> ();
    binding->callback = callback;
    binding->userData = userData;
    dialog->cHandler = [binding] (Event& ev) { Deliver (binding, ev); };
    // The lists of a C dialog report the mouse and drags through messages 8 and 6.
    for (auto& item : dialog->items) {
        if (item.second->list != nullptr) {
            item.second->list->mouseMoveEvents = true;
            item.second->list->dragAndDrop = true;
        }
    }
    if (out != nullptr)
        *out = binding;
    return dialog;
}

bool IsCDialog (const DialogState* dialog)
{
    // Show, hide and close act only on these three kinds, not on other dialogs in the store.
    return dialog != nullptr && (dialog->kind == DialogKind::CModal || dialog->kind == DialogKind::CModeless ||
                                 dialog->kind == DialogKind::CPalette);
}

short OpenModeless (DialogKind kind, GSResModule resModule, short resId, GSResModule iconModule,
                    DGDialCallBack* callback, DGUserData userData, const GS::Guid& guid)
{
    DialogState* dialog = CreateBound (kind, resModule, resId, iconModule, callback, userData, nullptr);
    if (dialog == nullptr)
        return 0;
    const short id = dialog->id;
    dialog->guid = guid;
    // Events reach the callback from the moment the dialog opens, without waiting for
    // DGBeginProcessEvents.
    dialog->eventProcessing = true;
    HostDG::OpenDialog (id);
    // Opened, but not shown until DGShowModelessDialog.
    if (DialogState* opened = HostDG::GetStore ().Find (id))
        opened->visible = false;
    return id;
}

}  // namespace

short DGModalDialog (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                     DGUserData userData)
{
    std::shared_ptr<Binding> binding;
    DialogState* dialog = CreateBound (DialogKind::CModal, resModule, resId, iconModule, callback, userData, &binding);
    if (dialog == nullptr)
        return 0;
    const short id = dialog->id;
    // RunModal returns when the loop ends. A click answer stored in the binding takes precedence
    // over the loop's response.
    const short response = HostDG::RunModal (id);
    const short result = binding->result != 0 ? binding->result : response;
    HostDG::Store& store = HostDG::GetStore ();
    // Destruction is deferred through ReleaseLater, as in DGModelessClose; the result has already
    // been copied.
    store.ReleaseLater ([id] () { HostDG::GetStore ().Destroy (id); });
    return result;
}

void DGAbortModalDialog (short dialId)
{
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (dialog == nullptr || !dialog->modalRunning || dialog->modalResult != 0)
        return;
    // Ends the loop as a cancel without touching binding.result.
    dialog->modalResult = 2;
}

short DGModelessInit (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                      DGUserData userData, short layer)
{
    (void)layer;  // one layer of modeless windows here
    return OpenModeless (DialogKind::CModeless, resModule, resId, iconModule, callback, userData, GS::Guid ());
}

short DGCreateDockablePalette (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                               DGUserData userData, const API_Guid& paletteGuid)
{
    return OpenModeless (DialogKind::CPalette, resModule, resId, iconModule, callback, userData,
                         APIGuid2GSGuid (paletteGuid));
}

void DGBeginProcessEvents (short dialId)
{
    if (DialogState* dialog = HostDG::GetStore ().Find (dialId))
        dialog->eventProcessing = true;
}

void DGShowModelessDialog (short dialId, short refDialId)
{
    (void)refDialId;  // no window order here
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // Only an open C dialog can be shown; closed or unknown ids are ignored.
    if (IsCDialog (dialog) && dialog->open)
        dialog->visible = true;
}

void DGHideModelessDialog (short dialId)
{
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (IsCDialog (dialog))
        dialog->visible = false;
}

void DGModelessClose (short dialId)
{
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // Modal C dialogs, non-C dialogs and dialogs that are not open are left alone.
    if (dialog == nullptr || dialog->kind == DialogKind::CModal || !IsCDialog (dialog) || !dialog->open)
        return;
    HostDG::CloseDialog (dialId, false);
    // Never from under an event of the dialog itself: released when the events have returned.
    HostDG::GetStore ().ReleaseLater ([dialId] () { HostDG::GetStore ().Destroy (dialId); });
}

bool DGIsDialogOpen (short dialId)
{
    const DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // A dialog marked removed counts as closed even while open is still set.
    return dialog != nullptr && dialog->open && !dialog->removed;
}

bool DGIsModelessDialogVisible (short dialId)
{
    const DialogState* dialog = HostDG::GetStore ().Find (dialId);
    return dialog != nullptr && dialog->open && dialog->visible;
}

bool DGIsPaletteDocked (const API_Guid& paletteGuid)
{
    (void)paletteGuid;
    // Palettes are never reported as docked.
    return false;
}

void DGGetDialogClientPosition (short dialId, short coordKind, short reserved, short* x, short* y)
{
    (void)coordKind;
    (void)reserved;
    const DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (dialog == nullptr)
        return;
    // Either output may be null; for an unknown dialog both are left untouched.
    if (x != nullptr)
        *x = dialog->x;
    if (y != nullptr)
        *y = dialog->y;
}

void DGSetDialogClientPosition (short dialId, short coordKind, short x, short y)
{
    (void)coordKind;
    if (DialogState* dialog = HostDG::GetStore ().Find (dialId)) {
        dialog->x = x;
        dialog->y = y;
    }
}

void DGGetDialogClientSize (short dialId, short sizeKind, short* width, short* height)
{
    const DialogState* dialog = HostDG::GetStore ().Find (dialId);
    if (dialog == nullptr)
        return;
    // The frame: a border of 1 and a caption of 20 pixels.
    const short frameW = sizeKind == 1 ? 2 : 0;
    const short frameH = sizeKind == 1 ? 22 : 0;
    if (width != nullptr)
        *width = short (dialog->width + frameW);
    if (height != nullptr)
        *height = short (dialog->height + frameH);
}

void DGSetDialogClientSize (short dialId, short width, short height, short fixPoint, bool keepOld)
{
    (void)fixPoint;
    (void)keepOld;
    DialogState* dialog = HostDG::GetStore ().Find (dialId);
    // Unknown dialogs and negative sizes are ignored; fixPoint and keepOld have no effect.
    if (dialog == nullptr || width < 0 || height < 0)
        return;
    const short dh = short (width - dialog->width);
    const short dv = short (height - dialog->height);
    // Resizing to the current size raises no event.
    if (dh == 0 && dv == 0)
        return;
    dialog->width = width;
    dialog->height = height;
    // The resize event carries the signed change; for example, growing from 300 to 350 wide gives
    // dh = 50. A dialog that is not open changes size without an event.
    if (dialog->open)
        HostDG::RaisePanelEvent (dialId, EventKind::PanelResized, dh, dv);
}
