// Panels and dialogs: the object side of the store's dialog records.
#include "DG.hpp"

#include <algorithm>

#include "DG/DialogStore.hpp"

using HostDG::DialogState;
using HostDG::GetStore;

namespace DG {

namespace {

// Every Panel accessor below finds its store record through this lookup by the panel's id. When
// the store has no record for that id it yields null, and each caller then does nothing or returns
// its zero default.
DialogState* StateOf (const Panel& panel)
{
    return GetStore ().Find (panel.GetId ());
}

}  // namespace

// ---- Panel

Panel::~Panel ()
{
    // Only the owning object removes the record. If the record for this id now points at another
    // object, or is already gone, destruction leaves the store untouched.
    HostDG::Store& store = GetStore ();
    DialogState* d = store.Find (id);
    if (d != nullptr && d->object == this)
        store.Destroy (id);
}

bool Panel::IsValid () const
{
    // A panel counts as valid only while its record exists and is not marked removed. A record
    // flagged removed still answers the other getters.
    DialogState* d = StateOf (*this);
    return d != nullptr && !d->removed;
}

short Panel::GetResourceId () const
{
    DialogState* d = StateOf (*this);
    return d != nullptr ? d->resId : short (0);
}

void Panel::Attach (PanelObserver& observer)
{
    // A second attach of the same observer is ignored, so the list holds each pointer at most
    // once. Detach can then use remove-erase to drop it.
    if (DialogState* d = StateOf (*this)) {
        if (std::find (d->panelObservers.begin (), d->panelObservers.end (), &observer) == d->panelObservers.end ())
            d->panelObservers.push_back (&observer);
    }
}

void Panel::Detach (PanelObserver& observer)
{
    // Detaching an observer that was never attached, or detaching from a panel without a record,
    // leaves the list as it is.
    if (DialogState* d = StateOf (*this))
        d->panelObservers.erase (std::remove (d->panelObservers.begin (), d->panelObservers.end (), &observer),
                                 d->panelObservers.end ());
}

void Panel::AttachToAllItems (CompoundItemObserver& observer)
{
    // Same duplicate-free rule as Attach, but for the separate list of observers that listen to
    // every item of the panel.
    if (DialogState* d = StateOf (*this)) {
        auto& obs = d->compoundObservers;
        if (std::find (obs.begin (), obs.end (), &observer) == obs.end ())
            obs.push_back (&observer);
    }
}

void Panel::DetachFromAllItems (CompoundItemObserver& observer)
{
    if (DialogState* d = StateOf (*this)) {
        auto& obs = d->compoundObservers;
        obs.erase (std::remove (obs.begin (), obs.end (), &observer), obs.end ());
    }
}

void Panel::EnableInputFiltering ()
{
    // The flag is only ever set here; nothing in this file turns filtering off again.
    if (DialogState* d = StateOf (*this))
        d->inputFiltering = true;
}

short Panel::GetWidth () const
{
    // Width and height come from the record, where CreateEmpty puts them for sized dialogs. A
    // panel without a record reports 0.
    DialogState* d = StateOf (*this);
    return d != nullptr ? d->width : short (0);
}

short Panel::GetHeight () const
{
    DialogState* d = StateOf (*this);
    return d != nullptr ? d->height : short (0);
}

void Panel::SetGrowType (short growType)
{
    if (DialogState* d = StateOf (*this))
        d->growType = growType;
}

// ---- Dialog

Dialog::Dialog (GSResModule resModule, short resId, GSResModule /*iconModule*/, short kind)
{
    // The store builds the record from the resource, the record is pointed back at this dialog,
    // and the record's id becomes the panel id. If Create returns null, the id is never set and
    // every later accessor finds no record. The icon module is ignored.
    DialogState* d = GetStore ().Create (HostDG::DialogKind (kind), resModule, resId);
    if (d != nullptr) {
        d->object = this;
        SetId (d->id);
    }
}

Dialog::Dialog (const NativePoint* position, short width, short height, const GS::Guid& guid, short growType,
                CloseType closeType, CaptionType captionType, FrameType frameType, short kind)
{
    // The window settings are copied into the record. The position is copied only when one is
    // given; otherwise x and y keep what CreateEmpty set.
    DialogState* d = GetStore ().CreateEmpty (HostDG::DialogKind (kind), width, height, guid);
    if (d != nullptr) {
        d->object = this;
        d->growType = growType;
        d->closeType = closeType;
        d->captionType = captionType;
        d->frameType = frameType;
        if (position != nullptr) {
            d->x = position->GetX ();
            d->y = position->GetY ();
        }
        SetId (d->id);
    }
}

Dialog::~Dialog () {}

void Dialog::SetTitle (const GS::UniString& title)
{
    if (DialogState* d = StateOf (*this))
        d->title = title;
}

void Dialog::SetIcon (const Icon& icon)
{
    if (DialogState* d = StateOf (*this))
        d->icon = icon;
}

void Dialog::BeginEventProcessing ()
{
    // Begin and End set a plain flag, not a counter, so nested pairs do not stack: the first End
    // clears it.
    if (DialogState* d = StateOf (*this))
        d->eventProcessing = true;
}

void Dialog::EndEventProcessing ()
{
    if (DialogState* d = StateOf (*this))
        d->eventProcessing = false;
}

void Dialog::SendCloseRequest ()
{
    // The request goes to the host by id, without looking up the record here.
    HostDG::RequestClose (GetId ());
}

void Dialog::SetPopupStyle ()
{
    if (DialogState* d = StateOf (*this))
        d->popupStyle = true;
}

void Dialog::SetPosition (const NativePoint& position)
{
    if (DialogState* d = StateOf (*this)) {
        d->x = position.GetX ();
        d->y = position.GetY ();
    }
}

NativePoint Dialog::GetPosition () const
{
    DialogState* d = StateOf (*this);
    return d != nullptr ? NativePoint (d->x, d->y) : NativePoint ();
}

void Dialog::BeginMoveResizeItems ()
{
    // Unlike event processing, this is a depth counter: two Begins need two Ends to get back to 0,
    // and an End at 0 leaves it at 0 instead of going negative.
    if (DialogState* d = StateOf (*this))
        ++d->moveResizeDepth;
}

void Dialog::EndMoveResizeItems ()
{
    DialogState* d = StateOf (*this);
    if (d != nullptr && d->moveResizeDepth > 0)
        --d->moveResizeDepth;
}

// ---- ModelessBase, Palette

bool ModelessBase::IsVisible () const
{
    DialogState* d = StateOf (*this);
    // Visible means the record is both open and visible. Hide clears only the visible flag and
    // leaves open as it was.
    return d != nullptr && d->open && d->visible;
}

void ModelessBase::Show (short /*refDialogId*/)
{
    // Showing is done by the host by id; the reference dialog id is not used.
    HostDG::ShowDialog (GetId ());
}

void ModelessBase::Hide ()
{
    if (DialogState* d = StateOf (*this))
        d->visible = false;
}

Palette::Palette (GSResModule resModule, short resId, GSResModule iconModule, const GS::Guid& guid)
    : ModelessBase (resModule, resId, iconModule, short (HostDG::DialogKind::Palette))
{
    // The base constructor for resources takes no guid, so the guid is written into the record
    // afterwards.
    if (DialogState* d = StateOf (*this))
        d->guid = guid;
}

Palette::Palette (const NativePoint* position, short width, short height, const GS::Guid& guid, short growType,
                  CloseType closeType, CaptionType captionType, FrameType frameType)
    : ModelessBase (position, width, height, guid, growType, closeType, captionType, frameType,
                    short (HostDG::DialogKind::Palette))
{
}

// The sides are ignored and the call has no effect.
void Palette::DisableDock (short /*sides*/) {}

// ---- ModalDialog

ModalDialog::ModalDialog (GSResModule resModule, short resId, GSResModule iconModule)
    : Dialog (resModule, resId, iconModule, short (HostDG::DialogKind::Modal))
{
}

// A modal dialog built by size always gets the Close close type and needs a position, which is
// passed to the base constructor by address.
ModalDialog::ModalDialog (const NativePoint& position, short width, short height, const GS::Guid& guid, short growType,
                          CaptionType captionType, FrameType frameType)
    : Dialog (&position, width, height, guid, growType, Close, captionType, frameType,
              short (HostDG::DialogKind::Modal))
{
}

ModalDialog::~ModalDialog () {}

bool ModalDialog::Invoke ()
{
    // An invalid dialog (no record, or removed) returns false without running the modal loop.
    // Otherwise the result is true only when RunModal answers Accept.
    if (!IsValid ())
        return false;
    return HostDG::RunModal (GetId ()) == Accept;
}

void ModalDialog::PostCloseRequest (ModalResponse response)
{
    DialogState* d = StateOf (*this);
    // Only the first response while the modal loop runs is kept. A result already set (non-zero)
    // is not overwritten, and requests made while no loop is running are dropped.
    if (d != nullptr && d->modalRunning && d->modalResult == 0)
        d->modalResult = response;
}

bool ModalDialog::IsOpen () const
{
    DialogState* d = StateOf (*this);
    return d != nullptr && d->open;
}

}  // namespace DG
