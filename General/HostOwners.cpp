/*
 * Implements the moves and releases of the host owners. Each owner holds one host resource, or a
 * flag saying it opened or changed something. Every move hands that over and blanks the source, so
 * exactly one owner gives it back. Replacing assignments and Out give back what the owner held
 * before they take the new one. Release and TakeParams hand a resource to the caller without
 * giving it back.
 */
#include "HostOwners.hpp"

#include <cstring>
#include <utility>

namespace HostOwners {

namespace {

// These are the two layer flags that Lift clears and Restore puts back.
const GSFlags LayerLockBits = APILay_Hidden | APILay_Locked;

API_Attribute LayerRecord (API_AttributeIndex layer)
{
    API_Attribute attr;
    // The record is zeroed so that the get request carries only the type and the index.
    std::memset (static_cast<void*> (&attr), 0, sizeof (attr));
    attr.header.typeID = API_LayerID;
    attr.header.index = layer;
    return attr;
}

}  // namespace

// ---- element memo ------------------------------------------------------------------------------

ElemMemo::ElemMemo (ElemMemo&& other) noexcept : memo (other.memo)
{
    // The source becomes an empty memo, so its destructor no longer holds the handles now owned
    // here.
    other.memo = API_ElementMemo {};
}

ElemMemo& ElemMemo::operator= (ElemMemo&& other) noexcept
{
    if (this != &other) {
        Dispose ();
        memo = other.memo;
        other.memo = API_ElementMemo {};
    }
    return *this;
}

API_AddParType** ElemMemo::TakeParams ()
{
    // The list is taken out of the memo, so Dispose no longer reaches it; the caller owns it from
    // here.
    API_AddParType** params = memo.params;
    memo.params = nullptr;
    return params;
}

void ElemMemo::Dispose ()
{
    ACAPI_DisposeElemMemoHdls (&memo);
    // The memo is emptied after disposal, so a second Dispose or the destructor has nothing left
    // to dispose.
    memo = API_ElementMemo {};
}

// ---- parameter list ----------------------------------------------------------------------------

ParamList& ParamList::operator= (ParamList&& other) noexcept
{
    if (this != &other) {
        Dispose ();
        params = other.Release ();
    }
    return *this;
}

API_AddParType*** ParamList::Out ()
{
    // The list held before is disposed so that the host's write into params does not lose it.
    Dispose ();
    return &params;
}

Int32 ParamList::RecordCount () const
{
    if (params == nullptr)
        return 0;
    // The record count is the handle's byte size divided by the record size: a handle of 3 ×
    // sizeof (API_AddParType) bytes gives 3.
    return static_cast<Int32> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params)) /
                               static_cast<GSSize> (sizeof (API_AddParType)));
}

API_AddParType** ParamList::Release ()
{
    // The handle is returned and the member nulled in one step, so a later Dispose skips it.
    return std::exchange (params, nullptr);
}

void ParamList::Dispose ()
{
    if (params != nullptr)
        ACAPI_DisposeAddParHdl (&params);
    params = nullptr;
}

// ---- memory handle -----------------------------------------------------------------------------

MemHandle& MemHandle::operator= (MemHandle&& other) noexcept
{
    if (this != &other) {
        Dispose ();
        handle = other.Release ();
    }
    return *this;
}

GSHandle* MemHandle::Out ()
{
    Dispose ();
    return &handle;
}

GSHandle MemHandle::Release ()
{
    return std::exchange (handle, nullptr);
}

void MemHandle::Dispose ()
{
    if (handle != nullptr)
        BMKillHandle (&handle);
    handle = nullptr;
}

// ---- story settings ----------------------------------------------------------------------------

StoryInfo::StoryInfo (StoryInfo&& other) noexcept : info (other.info)
{
    // Only the story handle is owned. The other fields are copied and stay in the source.
    other.info.data = nullptr;
}

StoryInfo& StoryInfo::operator= (StoryInfo&& other) noexcept
{
    if (this != &other) {
        Dispose ();
        info = other.info;
        other.info.data = nullptr;
    }
    return *this;
}

void StoryInfo::Dispose ()
{
    if (info.data != nullptr)
        BMKillHandle (reinterpret_cast<GSHandle*> (&info.data));
    info.data = nullptr;
}

// ---- parameter session -------------------------------------------------------------------------

ParamSession::ParamSession (API_ParamOwnerType& owner) : open (ACAPI_LibraryPart_OpenParameters (&owner) == NoError) {}

ParamSession& ParamSession::operator= (ParamSession&& other) noexcept
{
    if (this != &other) {
        Close ();
        // The open flag moves with the session, and the source is set to false so its destructor
        // does not close it.
        open = std::exchange (other.open, false);
    }
    return *this;
}

void ParamSession::Close ()
{
    // The session is closed only when this owner opened it.
    if (open)
        ACAPI_LibraryPart_CloseParameters ();
    open = false;
}

// ---- process window ----------------------------------------------------------------------------

ProcessWindow& ProcessWindow::operator= (ProcessWindow&& other) noexcept
{
    if (this != &other) {
        Close ();
        open = std::exchange (other.open, false);
    }
    return *this;
}

void ProcessWindow::Open (const GS::UniString& title, Int32 nPhase)
{
    // A window that this owner had open is closed before the new one is opened.
    Close ();
    ACAPI_ProcessWindow_InitProcessWindow (&title, nPhase);
    // The window is marked open whatever the init call returned, so Close will call the close
    // function.
    open = true;
}

void ProcessWindow::Close ()
{
    if (open)
        ACAPI_ProcessWindow_CloseProcessWindow ();
    open = false;
}

// ---- floor-plan database ----------------------------------------------------------------------

FloorPlanDatabase::FloorPlanDatabase () : saved {}
{
    // The switch happens only when the current database could be read and is not the floor plan.
    // Otherwise nothing changes and switched stays false.
    if (ACAPI_Database_GetCurrentDatabase (&saved) == NoError && saved.typeID != APIDb_FloorPlanID) {
        API_DatabaseInfo floorPlan {};
        floorPlan.typeID = APIDb_FloorPlanID;
        // switched is true only when the change succeeded, so Restore never switches back from a
        // database this owner did not change.
        switched = ACAPI_Database_ChangeCurrentDatabase (&floorPlan) == NoError;
    }
}

FloorPlanDatabase::FloorPlanDatabase (FloorPlanDatabase&& other) noexcept
    : saved (other.saved), switched (std::exchange (other.switched, false))
{
}

FloorPlanDatabase& FloorPlanDatabase::operator= (FloorPlanDatabase&& other) noexcept
{
    if (this != &other) {
        // This owner's own switch is undone before it takes the other's.
        Restore ();
        saved = other.saved;
        switched = std::exchange (other.switched, false);
    }
    return *this;
}

void FloorPlanDatabase::Restore ()
{
    if (switched)
        ACAPI_Database_ChangeCurrentDatabase (&saved);
    switched = false;
}

// ---- lifted layer ------------------------------------------------------------------------------

LiftedLayer::LiftedLayer (LiftedLayer&& other) noexcept
    : index (other.index), savedFlags (other.savedFlags), lifted (std::exchange (other.lifted, false))
{
}

LiftedLayer& LiftedLayer::operator= (LiftedLayer&& other) noexcept
{
    if (this != &other) {
        Restore ();
        index = other.index;
        savedFlags = other.savedFlags;
        lifted = std::exchange (other.lifted, false);
    }
    return *this;
}

bool LiftedLayer::Lift (API_AttributeIndex layer)
{
    // A layer this owner lifted earlier gets its flags back first.
    Restore ();
    API_Attribute attr = LayerRecord (layer);
    // The result is false when the get fails or neither flag is set. Nothing was changed, so there
    // is nothing to restore.
    if (ACAPI_Attribute_Get (&attr) != NoError || (attr.header.flags & LayerLockBits) == 0)
        return false;
    // The full flag set is saved before clearing, so Restore puts back exactly what was there.
    const GSFlags flags = attr.header.flags;
    attr.header.flags &= ~LayerLockBits;
    if (ACAPI_Attribute_Modify (&attr, nullptr) != NoError)
        return false;
    // The layer is recorded only after the modify succeeded.
    index = layer;
    savedFlags = flags;
    lifted = true;
    return true;
}

void LiftedLayer::Restore ()
{
    if (!lifted)
        return;
    // lifted is cleared first, so a failing get does not leave the owner trying again.
    lifted = false;
    API_Attribute attr = LayerRecord (index);
    // The attribute is read again so that its current fields are kept; only the flags are
    // replaced.
    if (ACAPI_Attribute_Get (&attr) == NoError) {
        attr.header.flags = savedFlags;
        ACAPI_Attribute_Modify (&attr, nullptr);
    }
}

// ---- unlocked elements -------------------------------------------------------------------------

UnlockedElements::UnlockedElements (UnlockedElements&& other) noexcept : elements (std::move (other.elements))
{
    // The source is cleared so that only this owner relocks the elements.
    other.elements.Clear ();
}

UnlockedElements& UnlockedElements::operator= (UnlockedElements&& other) noexcept
{
    if (this != &other) {
        Relock ();
        elements = std::move (other.elements);
        other.elements.Clear ();
    }
    return *this;
}

void UnlockedElements::Unlock (const GS::Array<API_Guid>& toUnlock)
{
    // Elements this owner unlocked earlier are locked again first.
    Relock ();
    if (toUnlock.IsEmpty ())
        return;
    ACAPI_Grouping_Tool (toUnlock, APITool_Unlock);
    // The whole list is kept for Relock.
    elements = toUnlock;
}

void UnlockedElements::Relock ()
{
    if (elements.IsEmpty ())
        return;
    // The list is moved out and the member cleared before the tool call, so a second Relock or the
    // destructor finds nothing to lock.
    const GS::Array<API_Guid> toLock = std::move (elements);
    elements.Clear ();
    ACAPI_Grouping_Tool (toLock, APITool_Lock);
}

}  // namespace HostOwners
