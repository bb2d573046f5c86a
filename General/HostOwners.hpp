// Owners of what the host hands to the add-on to give back: element memos, GDL parameter lists,
// memory handles, the locations the host allocates into library-part, hotlink-node and project records,
// the story handle of the story settings, the parameter-editing session, the process window, a switch to
// the floor-plan database, and a lifted layer or element lock. Each owner is
// move-only and gives its thing back on every way out of the scope that holds it, so that no path
// frees and another forgets.
#ifndef HOSTOWNERS_HPP
#define HOSTOWNERS_HPP

#include "ACAPinc.h"
#include "GSRoot.hpp"
#include "InputOutput.hpp"

namespace HostOwners {

// An element memo; its handles are disposed with the owner.
class ElemMemo {
public:
    ElemMemo () : memo {} {}
    ~ElemMemo () { Dispose (); }
    ElemMemo (ElemMemo&& other) noexcept;
    ElemMemo& operator= (ElemMemo&& other) noexcept;
    ElemMemo (const ElemMemo&) = delete;
    ElemMemo& operator= (const ElemMemo&) = delete;

    API_ElementMemo* Get () { return &memo; }
    API_ElementMemo& operator* () { return memo; }
    API_ElementMemo* operator->() { return &memo; }

    // Hands the parameter list to the caller, who disposes it; the rest stays owned.
    API_AddParType** TakeParams ();
    // Disposes the handles now; the memo is empty afterwards.
    void Dispose ();

private:
    API_ElementMemo memo;
};

// A GDL parameter list (an API_AddParType handle).
class ParamList {
public:
    ParamList () = default;
    explicit ParamList (API_AddParType** params) : params (params) {}
    ~ParamList () { Dispose (); }
    ParamList (ParamList&& other) noexcept : params (other.Release ()) {}
    ParamList& operator= (ParamList&& other) noexcept;
    ParamList (const ParamList&) = delete;
    ParamList& operator= (const ParamList&) = delete;

    // Where the host writes a list; what was held before is disposed first.
    API_AddParType*** Out ();
    API_AddParType** Get () const { return params; }
    API_AddParType& operator[] (Int32 i) const { return (*params)[i]; }
    bool IsEmpty () const { return params == nullptr; }
    // The number of records the handle holds (0 for none).
    Int32 RecordCount () const;
    // Hands the list to the caller, who disposes it.
    API_AddParType** Release ();
    void Dispose ();

private:
    API_AddParType** params = nullptr;
};

// A memory handle.
class MemHandle {
public:
    MemHandle () = default;
    explicit MemHandle (GSHandle handle) : handle (handle) {}
    ~MemHandle () { Dispose (); }
    MemHandle (MemHandle&& other) noexcept : handle (other.Release ()) {}
    MemHandle& operator= (MemHandle&& other) noexcept;
    MemHandle (const MemHandle&) = delete;
    MemHandle& operator= (const MemHandle&) = delete;

    // Where the host writes a handle; what was held before is released first.
    GSHandle* Out ();
    GSHandle Get () const { return handle; }
    bool IsEmpty () const { return handle == nullptr; }
    GSSize Size () const { return handle == nullptr ? 0 : BMGetHandleSize (handle); }
    // Hands the handle to the caller, who releases it.
    GSHandle Release ();
    void Dispose ();

private:
    GSHandle handle = nullptr;
};

// A host record with the locations the host allocated into it (library part, hotlink node, project
// information); they are deleted with the owner.
template <class Record, IO::Location* Record::*... Locations>
class WithLocations {
public:
    WithLocations () : record {} {}
    ~WithLocations () { DeleteLocations (); }
    WithLocations (WithLocations&& other) noexcept : record (other.record) { other.ForgetLocations (); }
    WithLocations& operator= (WithLocations&& other) noexcept
    {
        if (this != &other) {
            DeleteLocations ();
            record = other.record;
            other.ForgetLocations ();
        }
        return *this;
    }
    WithLocations (const WithLocations&) = delete;
    WithLocations& operator= (const WithLocations&) = delete;

    Record* Get () { return &record; }
    Record& operator* () { return record; }
    Record* operator->() { return &record; }
    const Record& operator* () const { return record; }
    const Record* operator->() const { return &record; }

    // A copy of the record without the locations, for a caller that keeps the record only.
    Record WithoutLocations () const
    {
        Record copy = record;
        ((copy.*Locations = nullptr), ...);
        return copy;
    }

private:
    void DeleteLocations () { ((delete (record.*Locations), record.*Locations = nullptr), ...); }
    void ForgetLocations () { ((record.*Locations = nullptr), ...); }

    Record record;
};

using LibPart = WithLocations<API_LibPart, &API_LibPart::location>;
using HotlinkNode = WithLocations<API_HotlinkNode, &API_HotlinkNode::sourceLocation>;
using ProjectInfo = WithLocations<API_ProjectInfo, &API_ProjectInfo::location, &API_ProjectInfo::location_team>;

// The story settings with the story handle the host allocated into them; the handle is released with
// the owner.
class StoryInfo {
public:
    StoryInfo () : info {} {}
    ~StoryInfo () { Dispose (); }
    StoryInfo (StoryInfo&& other) noexcept;
    StoryInfo& operator= (StoryInfo&& other) noexcept;
    StoryInfo (const StoryInfo&) = delete;
    StoryInfo& operator= (const StoryInfo&) = delete;

    API_StoryInfo* Get () { return &info; }
    const API_StoryInfo& operator* () const { return info; }
    const API_StoryInfo* operator->() const { return &info; }
    void Dispose ();

private:
    API_StoryInfo info;
};

// The host's parameter-editing session; closed with the owner, and only when this owner opened it
// (closing after a failed open would close another caller's session).
class ParamSession {
public:
    explicit ParamSession (API_ParamOwnerType& owner);
    ~ParamSession () { Close (); }
    ParamSession (ParamSession&& other) noexcept : open (other.open) { other.open = false; }
    ParamSession& operator= (ParamSession&& other) noexcept;
    ParamSession (const ParamSession&) = delete;
    ParamSession& operator= (const ParamSession&) = delete;

    bool IsOpen () const { return open; }
    void Close ();

private:
    bool open = false;
};

// The host's process window; closed with the owner when this owner opened it.
class ProcessWindow {
public:
    ProcessWindow () = default;
    explicit ProcessWindow (const GS::UniString& title, Int32 nPhase = 1) { Open (title, nPhase); }
    ~ProcessWindow () { Close (); }
    ProcessWindow (ProcessWindow&& other) noexcept : open (other.open) { other.open = false; }
    ProcessWindow& operator= (ProcessWindow&& other) noexcept;
    ProcessWindow (const ProcessWindow&) = delete;
    ProcessWindow& operator= (const ProcessWindow&) = delete;

    void Open (const GS::UniString& title, Int32 nPhase = 1);
    void Close ();

private:
    bool open = false;
};

// The floor-plan database made current, when another one was, for as long as the owner lives (some
// queries answer only there); the database that was current is made current again with the owner.
class FloorPlanDatabase {
public:
    FloorPlanDatabase ();
    ~FloorPlanDatabase () { Restore (); }
    FloorPlanDatabase (FloorPlanDatabase&& other) noexcept;
    FloorPlanDatabase& operator= (FloorPlanDatabase&& other) noexcept;
    FloorPlanDatabase (const FloorPlanDatabase&) = delete;
    FloorPlanDatabase& operator= (const FloorPlanDatabase&) = delete;

    void Restore ();

private:
    API_DatabaseInfo saved;
    bool switched = false;
};

// A layer whose hidden and locked flags were lifted; Restore, or the owner's end, puts back exactly the
// flags that were there.
class LiftedLayer {
public:
    LiftedLayer () = default;
    ~LiftedLayer () { Restore (); }
    LiftedLayer (LiftedLayer&& other) noexcept;
    LiftedLayer& operator= (LiftedLayer&& other) noexcept;
    LiftedLayer (const LiftedLayer&) = delete;
    LiftedLayer& operator= (const LiftedLayer&) = delete;

    // Clears the layer's hidden and locked flags when either is set; false when nothing was lifted.
    bool Lift (API_AttributeIndex layer);
    void Restore ();
    bool IsLifted () const { return lifted; }

private:
    API_AttributeIndex index = API_AttributeIndex (0);
    GSFlags savedFlags = 0;
    bool lifted = false;
};

// Elements whose lock was lifted (the group tool's unlock); they are locked again with the owner
// unless Keep says they stay as they are now (deleted, for one).
class UnlockedElements {
public:
    UnlockedElements () = default;
    ~UnlockedElements () { Relock (); }
    UnlockedElements (UnlockedElements&& other) noexcept;
    UnlockedElements& operator= (UnlockedElements&& other) noexcept;
    UnlockedElements (const UnlockedElements&) = delete;
    UnlockedElements& operator= (const UnlockedElements&) = delete;

    void Unlock (const GS::Array<API_Guid>& elements);
    void Relock ();
    void Keep () { elements.Clear (); }

private:
    GS::Array<API_Guid> elements;
};

}  // namespace HostOwners

#endif
