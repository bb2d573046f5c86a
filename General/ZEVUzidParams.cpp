// ZEVUzid: GDL parameter look-ups and forced element changes (changing, creating and deleting
// elements on locked or hidden layers and locked elements), and the undo of reported changes.
#include "ZEVUzid.hpp"

#include <cstring>
#include <utility>

#include "HostOwners.hpp"

namespace ZEVUzid {

// Nesting depth of undoable sessions: OpenUndoableSession raises it, and CloseUndoableSession
// lowers it only while it is at least 1.
int undoNum = 0;

namespace {

// Clears every byte of a host record, so that all its fields start at 0 before the few that a call
// needs are set.
template <class T>
void Zero (T& record)
{
    std::memset (static_cast<void*> (&record), 0, sizeof (T));
}

// The number of parameter records a handle holds.
int RecordCount (API_AddParType const* const* params)
{
    // A null handle counts as a list of no records.
    if (params == nullptr)
        return 0;
    // Only whole records are counted, because the division truncates: with 1,600-byte records, a
    // handle of 4,000 bytes gives 2.
    return static_cast<int> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params)) /
                             static_cast<GSSize> (sizeof (API_AddParType)));
}

// Index of the first of the first count records named name; -1 when none is.
int FindParam (char const* name, API_AddParType const* const* params, int count)
{
    // A null name, handle or master pointer gives -1 without reading any record.
    if (name == nullptr || params == nullptr || *params == nullptr)
        return -1;
    // The caller keeps count within the handle: the public overloads take it from RecordCount or
    // clamp it to that.
    for (int i = 0; i < count; ++i) {
        // The name field need not be terminated when it is full.
        char recordName[API_NameLen + 1];
        // The name is copied into a buffer one byte longer than the field and then terminated, so
        // a name that fills the field compares at its full length.
        std::memcpy (recordName, (*params)[i].name, API_NameLen);
        recordName[API_NameLen] = '\0';
        // The first match wins, so a later record with the same name is never found.
        if (CHEqualCStrings (recordName, name, 0, CC_Default))
            return i;
    }
    return -1;
}

// Loads the element's header by guid and runs its GDL parameter script; neither call's result is
// checked.
void RunParameterScript (API_Guid const& guid)
{
    API_Elem_Head head;
    Zero (head);
    head.guid = guid;
    ACAPI_Element_GetHeader (&head, 0);
    ACAPI_LibraryManagement_RunGDLParScript (&head, 0);
}

// Only these two errors make ForceChangeMemo retry with the layer lifted or the element unlocked.
bool IsLockError (GSErrCode err)
{
    return err == APIERR_LAYERLOCKED || err == APIERR_ELEMLOCKED;
}

// Wraps one guid in an array for the host calls that take guid lists.
GS::Array<API_Guid> OneGuid (API_Guid const& guid)
{
    GS::Array<API_Guid> guids;
    guids.Push (guid);
    return guids;
}

}  // namespace

// ---- Parameter look-up -------------------------------------------------------------------------

int GetParamIndex (char const* name, API_ElementMemo& memo)
{
    // Searches every record that the memo's params handle holds.
    return GetParamIndex (name, const_cast<API_AddParType const**> (memo.params));
}

int GetParamIndex (char const* name, API_AddParType const** params)
{
    return FindParam (name, params, RecordCount (params));
}

int GetParamIndex (char const* name, API_AddParType** params)
{
    return GetParamIndex (name, const_cast<API_AddParType const**> (params));
}

int GetParamIndex (char const* name, API_ElementMemo& memo, int count)
{
    // A count below 1 finds nothing.
    if (count < 1)
        return -1;
    const API_AddParType* const* params = memo.params;
    const int available = RecordCount (params);
    // Only the first count records are searched, clamped to the handle's size: a count of 10 on a
    // handle of 4 records searches 4.
    return FindParam (name, params, count < available ? count : available);
}

// Asks the library part for its parameters only to read their count; the two size outputs are
// dropped, and -1 marks a failed call.
int GetParamsNum (int libInd)
{
    double a = 0.0;
    double b = 0.0;
    Int32 count = 0;
    HostOwners::ParamList params;
    const GSErrCode err = ACAPI_LibraryPart_GetParams (libInd, &a, &b, &count, params.Out ());
    return err == NoError ? count : -1;
}

bool GetParameters (API_Guid const& elem, API_AddParType*** params)
{
    // A null params pointer gives false and does nothing else.
    if (params == nullptr)
        return false;
    *params = nullptr;

    API_ParamOwnerType owner;
    Zero (owner);
    owner.guid = elem;
    {
        // Closed only when this call opened it: another caller's session stays open.
        HostOwners::ParamSession session (owner);
        if (session.IsOpen ()) {
            API_GetParamsType actual;
            Zero (actual);
            const GSErrCode err = ACAPI_LibraryPart_GetActParameters (&actual);
            HostOwners::ParamList list (actual.params);
            // The session is closed before err is checked, so it is closed on success and on
            // failure alike.
            session.Close ();
            // Only on success is the list released into *params for the caller.
            if (err == NoError) {
                *params = list.Release ();
                return true;
            }
        }
    }

    // Fallback: the values the element holds after its parameter script ran.
    RunParameterScript (elem);
    HostOwners::ElemMemo memo;
    // Only the parameter handle is requested; the result of the call is not checked.
    ACAPI_Element_GetMemo (elem, memo.Get (), APIMemoMask_AddPars);
    *params = memo.TakeParams ();
    // False marks the fallback path, even when the memo supplied values.
    return false;
}

// ---- Forced changes ----------------------------------------------------------------------------

bool ForceChangeMemo (API_Guid* elem, API_ElementMemo const* memo, long long memoMask, bool runScript,
                      bool* layerChanged)
{
    if (elem == nullptr)
        return false;
    // The signed mask is passed to the host call as an unsigned 64-bit mask.
    const UInt64 mask = static_cast<UInt64> (memoMask);
    // The plain attempt comes first; only a lock error leads to the retry below.
    GSErrCode err = ACAPI_Element_ChangeMemo (*elem, mask, memo);
    if (err == NoError) {
        if (runScript)
            RunParameterScript (*elem);
        return true;
    }
    if (!IsLockError (err))
        return false;

    API_Elem_Head head;
    Zero (head);
    head.guid = *elem;
    ACAPI_Element_GetHeader (&head, 0);
    // A lockId above 0 counts as locked; it comes from the header just read, not from any caller
    // data.
    const bool locked = head.lockId > 0;

    HostOwners::LiftedLayer layer;
    // layerChanged is only ever set to true and never cleared, so the caller must start it at
    // false.
    if (layer.Lift (head.layer) && layerChanged != nullptr)
        *layerChanged = true;
    HostOwners::UnlockedElements unlocked;
    if (locked)
        unlocked.Unlock (OneGuid (*elem));

    err = ACAPI_Element_ChangeMemo (*elem, mask, memo);
    if (err == NoError && runScript)
        RunParameterScript (*elem);

    // The element is locked again before the layer is restored, the reverse of the order in which
    // they were opened.
    unlocked.Relock ();
    layer.Restore ();
    return err == NoError;
}

bool ForceChangeParameters (API_Guid* elem, API_ElementMemo const* memo, long long memoMask, bool runScript,
                            bool* layerChanged)
{
    // Works like ForceChangeMemo, except that the parameter bit is always added to the mask.
    return ForceChangeMemo (elem, memo, memoMask | static_cast<long long> (APIMemoMask_AddPars), runScript,
                            layerChanged);
}

bool ForceChangeElem (API_Element* elem, API_Element* mask, API_ElementMemo* memo, unsigned long long memoMask)
{
    if (elem == nullptr)
        return false;
    // The memo is passed only when it carries a params handle; otherwise a null memo and a zero
    // mask are passed, so only the element fields selected by mask change.
    const bool withMemo = memo != nullptr && memo->params != nullptr;
    API_ElementMemo* passedMemo = withMemo ? memo : nullptr;
    const UInt64 passedMask = withMemo ? memoMask : 0;
    GSErrCode err = ACAPI_Element_Change (elem, mask, passedMemo, passedMask, true);
    if (err == NoError)
        return true;

    API_Elem_Head head;
    Zero (head);
    head.guid = elem->header.guid;
    ACAPI_Element_GetHeader (&head, 0);
    HostOwners::LiftedLayer layer;
    layer.Lift (head.layer);
    // Here the lock state comes from the caller's element header, not from the fetched one; for
    // integers, >= 1 is the same test as > 0.
    const bool locked = elem->header.lockId >= 1;
    // Unlike ForceChangeMemo, any error leads here; there is a retry only when a layer was lifted
    // or the element is locked.
    if (!layer.IsLifted () && !locked)
        return false;

    HostOwners::UnlockedElements unlocked;
    if (locked)
        unlocked.Unlock (OneGuid (elem->header.guid));
    err = ACAPI_Element_Change (elem, mask, passedMemo, passedMask, true);
    unlocked.Relock ();
    layer.Restore ();
    return err == NoError;
}

bool ForceCreateElem (API_Element* elem, API_ElementMemo* memo, bool runScript)
{
    if (elem == nullptr)
        return false;
    // The script runs only after a successful creation.
    if (ACAPI_Element_Create (elem, memo) == NoError) {
        if (runScript)
            ACAPI_LibraryManagement_RunGDLParScript (&elem->header, 0);
        return true;
    }

    HostOwners::LiftedLayer layer;
    // The retry runs whether or not Lift opened the layer.
    layer.Lift (elem->header.layer);
    const GSErrCode err = ACAPI_Element_Create (elem, memo);
    // The script belongs to a created element only; its own result does not undo the creation.
    if (err == NoError && runScript)
        ACAPI_LibraryManagement_RunGDLParScript (&elem->header, 0);
    layer.Restore ();
    return err == NoError;
}

// There is no plain first attempt: the layer is lifted and a locked element is unlocked before the
// one deletion.
bool ForceDeleteElem (API_Elem_Head const* head)
{
    if (head == nullptr)
        return false;
    HostOwners::LiftedLayer layer;
    layer.Lift (head->layer);
    HostOwners::UnlockedElements unlocked;
    if (head->lockId > 0)
        unlocked.Unlock (OneGuid (head->guid));
    const GSErrCode err = ACAPI_Element_Delete (OneGuid (head->guid));
    if (err == NoError)
        unlocked.Keep ();  // deleted: nothing to lock again
    unlocked.Relock ();
    layer.Restore ();
    return err == NoError;
}

// Headers are read first; an element whose header cannot be read is neither recorded as locked nor
// allowed to add its layer.
bool ForceDeleteElems (GS::Array<API_Guid> const& elems, bool unlockLayers)
{
    // Which elements were locked, so that a failed deletion leaves them locked again.
    GS::Array<API_Guid> lockedBefore;
    GS::Array<API_AttributeIndex> layers;
    for (const API_Guid& guid : elems) {
        API_Elem_Head head;
        Zero (head);
        head.guid = guid;
        if (ACAPI_Element_GetHeader (&head, 0) != NoError)
            continue;
        if (head.lockId > 0)
            lockedBefore.Push (guid);
        if (unlockLayers && !layers.Contains (head.layer))
            layers.Push (head.layer);
    }

    // Every listed element is sent to the unlock command, locked or not.
    ACAPI_Grouping_Tool (elems, APITool_Unlock);

    // Each layer is opened once, in the order met, and restored in the same order.
    GS::Array<HostOwners::LiftedLayer> lifted;
    // Only layers that Lift actually opened are kept for restoring.
    for (const API_AttributeIndex& layer : layers) {
        HostOwners::LiftedLayer entry;
        if (entry.Lift (layer))
            lifted.Push (std::move (entry));
    }

    // A single call deletes the whole list, so one error code covers all of it.
    const GSErrCode err = ACAPI_Element_Delete (elems);

    // Restored explicitly, in the recorded order (the owners would restore them in any order).
    for (HostOwners::LiftedLayer& entry : lifted)
        entry.Restore ();

    // After a failure, only the elements that were locked before and whose headers can still be
    // read are locked again: with three guids, two of them locked and both still present, both are
    // locked again.
    if (err != NoError && !lockedBefore.IsEmpty ()) {
        GS::Array<API_Guid> stillThere;
        for (const API_Guid& guid : lockedBefore) {
            API_Elem_Head head;
            Zero (head);
            head.guid = guid;
            if (ACAPI_Element_GetHeader (&head, 0) == NoError)
                stillThere.Push (guid);
        }
        if (!stillThere.IsEmpty ())
            ACAPI_Grouping_Tool (stillThere, APITool_Lock);
    }
    return err == NoError;
}

// Moves the element to another layer by changing header.layer alone: every byte of that mask field
// is set and the rest of the mask is zero. Returns the host's error code.
int SetElemLayer (API_Guid const& elem, API_AttributeIndex layer)
{
    API_Element element;
    API_Element mask;
    Zero (element);
    Zero (mask);
    element.header.guid = elem;
    element.header.layer = layer;
    std::memset (static_cast<void*> (&mask.header.layer), 0xFF, sizeof (mask.header.layer));
    return ACAPI_Element_Change (&element, &mask, nullptr, 0, true);
}

void ElementTool (API_Elem_Head* head, API_ToolCmdID cmd)
{
    // A null head does nothing.
    if (head != nullptr)
        ACAPI_Grouping_Tool (OneGuid (head->guid), cmd);
}

void ElementTool (API_Guid const& elem, API_ToolCmdID cmd)
{
    ACAPI_Grouping_Tool (OneGuid (elem), cmd);
}

// ---- Undo of a reported change -----------------------------------------------------------------

API_Guid UndoElemChange (API_NotifyElementType const* event, API_ActTranPars* tran, API_Element* parent,
                         API_ElementMemo* parentMemo)
{
    // A null event gives the null guid.
    if (event == nullptr)
        return APINULLGuid;
    const API_Guid elemGuid = event->elemHead.guid;
    API_Guid result = elemGuid;
    const Int32 kind = event->notifID;
    // Only change, edit and undo-deleted events are undone; any other kind returns the element's
    // own guid without changes.
    if (kind != APINotifyElement_Change && kind != APINotifyElement_Edit && kind != APINotifyElement_Undo_Deleted)
        return result;

    API_Element localParent;
    HostOwners::ElemMemo localMemo;
    API_ElementUserData userData;
    Zero (localParent);
    Zero (userData);
    HostOwners::MemHandle userDataHandle;
    // The earlier state is fetched only when the caller passes neither parent nor parentMemo.
    if (parent == nullptr && parentMemo == nullptr) {
        localParent.header.guid = elemGuid;
        localParent.header.type = event->elemHead.type;
        // Without the earlier state there is nothing to put back: a zeroed record would overwrite the element.
        const GSErrCode err =
            ACAPI_Notification_GetParentElement (&localParent, localMemo.Get (), APIMemoMask_AddPars, &userData);
        userDataHandle = HostOwners::MemHandle (userData.dataHdl);
        // On failure parent stays null, so the restoring steps below are skipped.
        if (err == NoError) {
            parent = &localParent;
            parentMemo = localMemo.Get ();
        }
    }

    bool changeLikeKind3 = kind == APINotifyElement_Change;
    if (kind == APINotifyElement_Undo_Deleted && parent != nullptr) {
        // Clearing the guid makes Create build a new element, whose guid becomes the result and
        // which gets an observer and the kept user data.
        parent->header.guid = APINULLGuid;
        if (ACAPI_Element_Create (parent, parentMemo) == NoError) {
            ACAPI_Element_AttachObserver (parent->header.guid, 0);
            result = parent->header.guid;
            if (userData.dataHdl != nullptr)
                ACAPI_Element_SetUserData (&parent->header, &userData);
        }
    } else if (kind == APINotifyElement_Edit) {
        API_ActTranPars localTran;
        Zero (localTran);
        // Without a given transformation, the current one is fetched from the host.
        if (tran == nullptr) {
            ACAPI_Notification_GetTranParams (&localTran);
            tran = &localTran;
        }
        API_EditPars edit;
        Zero (edit);
        bool doEdit = true;
        // Each case builds the inverse of the reported transformation: a drag by (2, 1, 0.5) is
        // undone by a drag by (-2, -1, -0.5).
        switch (tran->typeID) {
            case APIEdit_Drag:
                edit.typeID = APIEdit_Drag;
                edit.endC = {-tran->theDisp.x, -tran->theDisp.y, -tran->theDispZ};
                break;
            case APIEdit_Elevate:
                edit.typeID = APIEdit_Elevate;
                edit.endC = {0.0, 0.0, -tran->theDispZ};
                break;
            // The axis keeps the same base point with its direction reversed; that is the same
            // line, and mirroring a second time in it restores the element.
            case APIEdit_Mirror:
                edit.typeID = APIEdit_Mirror;
                edit.begC = {tran->theAxeBase.x, tran->theAxeBase.y, 0.0};
                edit.endC = {tran->theAxeBase.x - tran->theAxeDir.x, tran->theAxeBase.y - tran->theAxeDir.y, 0.0};
                break;
            // The end direction (cos A, -sin A) against the +x reference rotates by -A: for A of
            // 90 degrees, endC is the origin plus (0, -1), a quarter turn back.
            case APIEdit_Rotate:
                edit.typeID = APIEdit_Rotate;
                edit.origC = {tran->theOrigo.x, tran->theOrigo.y, 0.0};
                edit.begC = {tran->theOrigo.x + 1.0, tran->theOrigo.y, 0.0};
                edit.endC = {tran->theOrigo.x + tran->theCosA, tran->theOrigo.y - tran->theSinA, 0.0};
                break;
            // These edits are not inverted; instead the earlier record is written back, as for a
            // change event.
            case APIEdit_General:
            case APIEdit_Stretch:
            case APIEdit_VertStretch:
                doEdit = false;
                changeLikeKind3 = true;
                break;
            default:
                doEdit = false;
                break;
        }
        if (doEdit) {
            // withDelete is set, as in TranToEdit, and the element is picked as a symbol neighbour
            // by its guid.
            edit.withDelete = true;
            GS::Array<API_Neig> neigs;
            API_Neig neig;
            Zero (neig);
            neig.neigID = APINeig_Symb;
            neig.guid = elemGuid;
            neigs.Push (neig);
            ACAPI_Element_Edit (&neigs, edit);
        }
    }

    if (changeLikeKind3 && parent != nullptr) {
        API_Element mask;
        // Every byte of the mask is set, so every field of the earlier record is written back.
        std::memset (static_cast<void*> (&mask), 0xFF, sizeof (mask));
        parent->header.guid = elemGuid;
        // The guid is reset to the current element and its header is read again, because
        // ForceChangeElem decides on unlocking from header.lockId.
        ACAPI_Element_GetHeader (&parent->header, 0);
        ForceChangeElem (parent, &mask, parentMemo, APIMemoMask_AddPars);
        if (userData.dataHdl != nullptr)
            ACAPI_Element_SetUserData (&parent->header, &userData);
    }

    return result;
}

// Builds the forward edit for a reported transformation, the opposite of UndoElemChange's inverse:
// a rotation ends at (cos A, +sin A). The edit is zeroed and withDelete is set even when tran is
// null.
void TranToEdit (API_ActTranPars* tran, API_EditPars* edit)
{
    if (edit == nullptr)
        return;
    Zero (*edit);
    edit->withDelete = true;
    if (tran == nullptr)
        return;
    switch (tran->typeID) {
        case APIEdit_Drag:
            edit->typeID = APIEdit_Drag;
            edit->endC = {tran->theDisp.x, tran->theDisp.y, tran->theDispZ};
            break;
        case APIEdit_Mirror:
            edit->typeID = APIEdit_Mirror;
            edit->begC = {tran->theAxeBase.x, tran->theAxeBase.y, 0.0};
            edit->endC = {tran->theAxeBase.x + tran->theAxeDir.x, tran->theAxeBase.y + tran->theAxeDir.y, 0.0};
            break;
        case APIEdit_Rotate:
            edit->typeID = APIEdit_Rotate;
            edit->origC = {tran->theOrigo.x, tran->theOrigo.y, 0.0};
            edit->begC = {tran->theOrigo.x + 1.0, tran->theOrigo.y, 0.0};
            edit->endC = {tran->theOrigo.x + tran->theCosA, tran->theOrigo.y + tran->theSinA, 0.0};
            break;
        case APIEdit_Stretch:
            edit->typeID = APIEdit_Stretch;
            // For a stretch, only the planar displacement is used.
            edit->endC = {tran->theDisp.x, tran->theDisp.y, 0.0};
            break;
        // Other kinds, such as elevate, leave typeID at 0.
        default:
            break;
    }
}

// ---- Undo nesting counter ----------------------------------------------------------------------

void OpenUndoableSession (char const* /*title*/)
{
    ++undoNum;
}

// Returns the depth after closing; it is 0 when no session is still open.
int CloseUndoableSession ()
{
    if (undoNum >= 1)
        --undoNum;
    return undoNum;
}

}  // namespace ZEVUzid
