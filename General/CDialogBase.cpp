/*
 * Runs the dialog's life cycle. Each opening call (modal, modeless or palette) first passes
 * BeginOpening, and the host then sends every message to the static BaseHandler. BaseHandler finds
 * the object through the user data, forwards the message to the virtual DialogHandler and, on the
 * close message, returns the object to NotOpen with its resource id as dialog id. Palettes are
 * kept in two parallel static arrays that hold the reference id and the dialog at the same
 * position. A dialog stays listed with id 0 after unregistering and leaves the lists only in its
 * destructor, while PaletteCallBack maps the host's palette messages back to a dialog through
 * those arrays.
 */
#include "CDialogBase.hpp"

#include <cstring>

namespace {

constexpr short InitMessage = DG_MSG_INIT;
constexpr short CloseMessage = DG_MSG_CLOSE;
// Passed to DGShowModelessDialog as its placement argument whenever a palette is shown.
constexpr short TopWindow = -32768;

}  // namespace

// Parallel arrays: position i of both belongs to one dialog, and an identifier of 0 marks a listed
// dialog that is not registered with the host.
GS::Array<int> CDialogBase::paletteIdentifiers;
GS::Array<CDialogBase*> CDialogBase::paletteDialogs;

CDialogBase::CDialogBase ()
{
    InitCDialogBase ();
}

CDialogBase::CDialogBase (short resourceId)
{
    InitCDialogBase ();
    resourceDialogId = resourceId;
    // Between openings the dialog id is the resource id: it is what the opening calls pass on.
    dialogId = resourceId;
}

CDialogBase::~CDialogBase ()
{
    // The derived part is gone: the closing message must not reach its handler.
    destroying = true;
    Close ();
    // Close alone keeps a registration made through AddPaletteToCallback, so the host registration
    // is dropped here before the list entry goes.
    Unregister ();
    // Deleting the same position from both arrays keeps them aligned.
    const int position = ListPosition (this);
    if (position >= 0) {
        paletteIdentifiers.Delete (UIndex (position));
        paletteDialogs.Delete (UIndex (position));
    }
}

void CDialogBase::InitCDialogBase ()
{
    stateLoaded = false;
    visible = false;
    docked = false;
    width = 0;
    height = 0;
    x = 0;
    y = 0;
    dialogId = 0;
    dialogType = NotOpen;
    controlsEnabled = true;
    enabled = true;
    paletteGuid = APINULLGuid;
    resourceDialogId = 0;
    // Default registration flags, replaced by SetControlFlags or by MakePaletteDialog when it gets
    // non-negative flags.
    paletteFlags = 1;
    resourceModule = ACAPI_GetOwnResModule ();
    iconResourceModule = resourceModule;
}

void CDialogBase::SetResModule (GSResModule resources, GSResModule icons)
{
    resourceModule = resources;
    // Icons fall back to the layout module when no icon module is given.
    iconResourceModule = icons != 0 ? icons : resources;
}

int CDialogBase::ListPosition (const CDialogBase* dialog)
{
    for (UIndex i = 0; i < paletteDialogs.GetSize (); ++i) {
        if (paletteDialogs[i] == dialog)
            return int (i);
    }
    return -1;
}

void CDialogBase::Register (Int32 refId)
{
    // A registration under a different id is dropped first, so one object holds at most one host
    // registration.
    if (registeredId != 0 && registeredId != refId)
        Unregister ();
    ACAPI_RegisterModelessWindow (refId, PaletteCallBack, GSFlags (paletteFlags), paletteGuid);
    registeredId = refId;
    const int position = ListPosition (this);
    // A dialog opened as a palette is already listed with id 0; only its id is filled in.
    if (position >= 0) {
        paletteIdentifiers[UIndex (position)] = refId;
    } else {
        paletteIdentifiers.Push (refId);
        paletteDialogs.Push (this);
    }
}

void CDialogBase::Unregister ()
{
    if (registeredId == 0)
        return;
    ACAPI_UnregisterModelessWindow (registeredId);
    registeredId = 0;
    addedToCallback = false;
    const int position = ListPosition (this);
    // The list entry stays, so GetPaletteDialog and a later Register still find the dialog.
    if (position >= 0)
        paletteIdentifiers[UIndex (position)] = 0;
}

void CDialogBase::ReturnToClosed ()
{
    // Restores the resource id, because while the dialog is open the host's id is stored over it
    // by BaseHandler or DGModelessInit.
    dialogType = NotOpen;
    if (resourceDialogId != 0)
        dialogId = resourceDialogId;
}

bool CDialogBase::BeginOpening (DialogType type)
{
    if (dialogType != NotOpen || !enabled)
        return false;
    dialogType = type;
    // A dialog built without a resource id, whose dialogId was set directly, takes that value as
    // resource id on its first opening.
    if (resourceDialogId == 0)
        resourceDialogId = dialogId;
    return true;
}

short CDialogBase::MakeModalDialog ()
{
    if (!BeginOpening (Modal))
        return 0;
    // Returns once the dialog has closed; BaseHandler has usually reset the state on the close
    // message already, and ReturnToClosed also covers a dialog that never opened.
    const short result = DGModalDialog (resourceModule, dialogId, iconResourceModule, BaseHandler, DGUserData (this));
    ReturnToClosed ();
    return result;
}

short CDialogBase::MakeModelessDialog ()
{
    if (!BeginOpening (Modeless))
        return 0;
    dialogId = DGModelessInit (resourceModule, dialogId, iconResourceModule, BaseHandler, DGUserData (this), 1);
    // Returns 0 both when the dialog opened and when BeginOpening refused it, and 2 when the host
    // gave no id.
    if (dialogId != 0)
        return 0;
    ReturnToClosed ();
    return 2;
}

short CDialogBase::MakePaletteDialog (int flags, bool, short, short, short, short, short, short)
{
    if (!BeginOpening (Palette))
        return 0;
    // Negative flags keep the earlier registration flags; the position and size arguments are not
    // read.
    if (flags >= 0)
        paletteFlags = flags;
    // After BeginOpening this is zero only if dialogId was zero too, and then no palette is
    // created and 2 is returned below.
    if (resourceDialogId != 0)
        dialogId = DGCreateDockablePalette (resourceModule, dialogId, iconResourceModule, BaseHandler,
                                            DGUserData (this), paletteGuid);
    // Listed with id 0 until BaseHandler registers it on the init message, so GetPaletteDialog can
    // already find it by resource id.
    if (ListPosition (this) < 0) {
        paletteIdentifiers.Push (0);
        paletteDialogs.Push (this);
    }
    if (dialogId == 0) {
        ReturnToClosed ();
        return 2;
    }
    DGBeginProcessEvents (dialogId);
    DGShowModelessDialog (dialogId, TopWindow);
    return 0;
}

void CDialogBase::Close ()
{
    // A closed dialog's id is its resource id, which may be the id of some other open dialog.
    if (dialogType != NotOpen && DGIsDialogOpen (dialogId)) {
        if (dialogType == Modal)
            DGAbortModalDialog (dialogId);
        else
            DGModelessClose (dialogId);
    }
    // Runs even when nothing was open, so a dialog whose host window is gone still returns to
    // NotOpen.
    DialogClosed ();
}

void CDialogBase::DialogClosed ()
{
    ReturnToClosed ();
}

void CDialogBase::EnableControls ()
{
    EnableAllControl (true);
}

void CDialogBase::DisableControls ()
{
    EnableAllControl (false);
}

void CDialogBase::EnableAllControl (bool enable)
{
    // Skipped when the state is already set, so repeated calls make one host call per change.
    if (enable == controlsEnabled)
        return;
    if (enable)
        DGEnableItem (dialogId, 0);
    else
        DGDisableItem (dialogId, 0);
    controlsEnabled = enable;
}

void CDialogBase::SetEnabled (bool enable)
{
    // Disabling closes an open dialog, and while disabled BeginOpening refuses every opening.
    if (!enable && dialogType != NotOpen)
        Close ();
    enabled = enable;
}

bool CDialogBase::SaveData (CDataRecorder& recorder)
{
    // Writes a version short of 1, then visible, docked, x, y, height and width; LoadData reads
    // this same order and does not check the version.
    return (recorder << short (1)) && (recorder << visible) && (recorder << docked) && (recorder << x) &&
           (recorder << y) && (recorder << height) && (recorder << width);
}

bool CDialogBase::LoadData (CDataRecorder& recorder)
{
    // Read whole before anything changes: a short record leaves the state as it was.
    short version = 0;
    bool newVisible = false;
    bool newDocked = false;
    short newX = 0;
    short newY = 0;
    short newHeight = 0;
    short newWidth = 0;
    if (!((recorder >> version) && (recorder >> newVisible) && (recorder >> newDocked) && (recorder >> newX) &&
          (recorder >> newY) && (recorder >> newHeight) && (recorder >> newWidth)))
        return false;
    visible = newVisible;
    docked = newDocked;
    x = newX;
    y = newY;
    height = newHeight;
    width = newWidth;
    // Makes BaseHandler apply the loaded position and size on the next init message.
    stateLoaded = true;
    return true;
}

void CDialogBase::DialogStateChanged (short id, bool isVisible, bool keepVisibility)
{
    if (!DGIsDialogOpen (id))
        return;
    short newX = x;
    short newY = y;
    short newWidth = width;
    short newHeight = height;
    // The host writes into copies seeded with the current values, which are then stored.
    DGGetDialogClientPosition (id, 0, 0, &newX, &newY);
    DGGetDialogClientSize (id, 0, &newWidth, &newHeight);
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    if (!keepVisibility)
        visible = isVisible;
    // Docked is asked of the host only for a dialog with a palette guid.
    docked = IsNullGuid (paletteGuid) ? false : DGIsPaletteDocked (paletteGuid);
}

void CDialogBase::ResetDialog (int refId)
{
    // Brings the window in line with the saved visibility: an open hidden dialog is closed and a
    // visible palette that is not open is reopened, with refId passed as its palette flags.
    if (!visible) {
        if (DGIsDialogOpen (dialogId) && dialogType != NotOpen)
            Close ();
    } else if (!(DGIsDialogOpen (dialogId) && dialogType != NotOpen) && !IsNullGuid (paletteGuid)) {
        MakePaletteDialog (refId, true, 100, 100, 3, 4, 0, 0);
    }
}

CDialogBase* CDialogBase::GetPaletteDialog (short resourceId)
{
    for (UIndex i = 0; i < paletteDialogs.GetSize (); ++i) {
        // Matches by resource id, which for an open dialog differs from its host id.
        if (paletteDialogs[i]->GetResourceDialogID () == resourceId)
            return paletteDialogs[i];
    }
    return nullptr;
}

void CDialogBase::AddPaletteToCallback (int refId, CDialogBase* dialog)
{
    if (dialog == nullptr)
        return;
    // Without a reference id, one is derived from the guid by summing its four 32-bit words with
    // wraparound; for example, words 1, 2, 3 and 4 give 10.
    if (refId == 0) {
        UInt32 words[4];
        std::memcpy (words, &dialog->paletteGuid, sizeof (words));
        refId = int (words[0] + words[1] + words[2] + words[3]);
    }
    dialog->Register (refId);
    // Marks the registration as external so the close message keeps it.
    dialog->addedToCallback = true;
}

void CDialogBase::UnregisterPalettes ()
{
    for (UIndex i = 0; i < paletteDialogs.GetSize (); ++i)
        paletteDialogs[i]->Unregister ();
}

short CDialogBase::BaseHandler (short message, short id, short item, DGUserData userData, DGMessageData messageData)
{
    CDialogBase* self = reinterpret_cast<CDialogBase*> (userData);
    // Messages for a closed object are dropped, including any that arrive after the close message
    // has reset it.
    if (self == nullptr || self->dialogType == NotOpen)
        return 0;
    short result = 0;
    if (message == InitMessage) {
        // The host's id is stored first so the handler and the geometry calls address the open
        // window.
        self->dialogId = id;
        // A palette not registered through AddPaletteToCallback registers under its own dialog id.
        if (self->dialogType == Palette && self->registeredId == 0)
            self->Register (id);
        if (!self->destroying)
            result = self->DialogHandler (message, id, item, messageData);
        // Loaded geometry is applied after the derived handler, so it overrides sizes that handler
        // set at init.
        if (self->stateLoaded) {
            DGSetDialogClientPosition (self->dialogId, 0, self->x, self->y);
            DGSetDialogClientSize (self->dialogId, self->width, self->height, 1, true);
        }
        return result;
    }
    if (!self->destroying)
        result = self->DialogHandler (message, id, item, messageData);
    // The handler sees the close message before the state is reset, so it can still use the open
    // dialog's id.
    if (message == CloseMessage) {
        if (self->dialogType == Palette && !self->addedToCallback)
            self->Unregister ();
        self->ReturnToClosed ();
    }
    return result;
}

GSErrCode CDialogBase::PaletteCallBack (Int32 refId, API_PaletteMessageID message, GS::IntPtr param)
{
    int position = -1;
    if (refId != 0) {
        for (UIndex i = 0; i < paletteIdentifiers.GetSize (); ++i) {
            if (paletteIdentifiers[i] == refId) {
                position = int (i);
                break;
            }
        }
    }
    // A reference id not among the registered ids is read as a resource id and is then also used
    // as the host dialog id for the window calls; the dialog may then be null.
    CDialogBase* dialog = position >= 0 ? paletteDialogs[UIndex (position)] : GetPaletteDialog (short (refId));
    const short id = position >= 0 ? dialog->dialogId : short (refId);
    switch (message) {
        case APIPalMsg_ClosePalette:
            if (DGIsDialogOpen (id))
                DGModelessClose (id);
            break;
        case APIPalMsg_HidePalette_Begin:
            DGHideModelessDialog (id);
            break;
        case APIPalMsg_HidePalette_End:
            DGShowModelessDialog (id, TopWindow);
            break;
        case APIPalMsg_DisableItems_Begin:
            if (dialog != nullptr && dialog->dialogType != NotOpen)
                dialog->DisableControls ();
            break;
        case APIPalMsg_DisableItems_End:
            if (dialog != nullptr && dialog->dialogType != NotOpen)
                dialog->EnableControls ();
            break;
        case APIPalMsg_OpenPalette:
            // Only a dialog found by its registered id is reopened, with flags 1.
            if (position >= 0)
                dialog->MakePaletteDialog (1, true, 100, 100, 3, 4, 0, 0);
            break;
        case APIPalMsg_IsPaletteVisible:
            // param carries the address of a bool to fill; 0 writes nothing.
            if (param != 0)
                *reinterpret_cast<bool*> (param) = DGIsModelessDialogVisible (id);
            break;
        default:
            break;
    }
    // Every message is answered NoError.
    return NoError;
}
