/*
 * Implements the ACAPI_AddOnObject calls on an in-memory object table in HostProject, where each
 * object carries a name, a kind, a guid, an owner and a byte copy of its content. Creating and
 * renaming keep names unique within one kind, and lookups go either by name and kind or by guid.
 * Teamwork state comes from HostProject::Current: owner 0 marks a free shared object, reserving
 * sets it to the current user and releasing clears it, while client-only objects never take part.
 * Handlers are only stored in Env, and requests are only queued.
 */
#include <cstring>

#include "API_Project.h"
#include "API_Teamwork.h"
#include "Project/ProjectState.hpp"

using HostProject::AddOnObject;
using HostProject::ObjectKind;

namespace {

// A null or empty handle gives an empty string; hasContent is kept separately so a null handle can
// be told apart from an empty one.
std::string HandleBytes (GSConstHandle h)
{
    if (h == nullptr)
        return std::string ();
    const GSSize size = BMGetHandleSize (h);
    return size > 0 ? std::string (*h, static_cast<size_t> (size)) : std::string ();
}

GSErrCode Create (const GS::UniString& name, ObjectKind kind, GSHandle content, API_Guid* objectGuid)
{
    // A missing out pointer or an empty name is refused before anything is added.
    if (objectGuid == nullptr || name.IsEmpty ())
        return APIERR_BADPARS;
    // A name already taken within the same kind is refused; the same name in another kind does not
    // clash.
    if (HostProject::FindObject (name, kind) != nullptr)
        return APIERR_BADNAME;
    AddOnObject& o = HostProject::AddObject (name, kind);
    o.hasContent = content != nullptr;
    // Only the handle's bytes are stored; the handle itself is not kept.
    o.content = HandleBytes (content);
    *objectGuid = o.guid;
    return NoError;
}

GSErrCode GuidFromName (const GS::UniString& name, ObjectKind kind, API_Guid* objectGuid)
{
    if (objectGuid == nullptr)
        return APIERR_BADPARS;
    const AddOnObject* o = HostProject::FindObject (name, kind);
    *objectGuid = o != nullptr ? o->guid : APINULLGuid;
    return o != nullptr ? NoError : APIERR_BADNAME;
}

}  // namespace

GSErrCode ACAPI_AddOnObject_RegisterAddOnObjectHandler ()
{
    // Only a flag is set; no handler procedure is taken.
    HostProject::Env ().registeredAsObjectHandler = true;
    return NoError;
}

GSErrCode ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (APIAddonObjectSaveOldFormatHandlerProc* handler)
{
    // Stored as given; a null handler is accepted and replaces an earlier one.
    HostProject::Env ().saveOldFormatHandler = handler;
    return NoError;
}

GSErrCode
ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (APIAddonObjectConvertNewFormatHandlerProc* handler)
{
    HostProject::Env ().convertNewFormatHandler = handler;
    return NoError;
}

GSErrCode ACAPI_AddOnObject_CreateObject (const GS::UniString& name, GSHandle content, API_Guid* objectGuid)
{
    return Create (name, ObjectKind::Normal, content, objectGuid);
}

GSErrCode ACAPI_AddOnObject_CreateClientOnlyObject (const GS::UniString& name, GSHandle content, API_Guid* objectGuid)
{
    return Create (name, ObjectKind::ClientOnly, content, objectGuid);
}

GSErrCode ACAPI_AddOnObject_CreateUniqueObject (const GS::UniString& name, API_Guid* objectGuid)
{
    if (objectGuid == nullptr || name.IsEmpty ())
        return APIERR_BADPARS;
    // An existing unique object is reused and its guid returned with NoError, so repeated calls
    // with one name give one guid; a newly created one has no content.
    if (const AddOnObject* existing = HostProject::FindObject (name, ObjectKind::Unique)) {
        *objectGuid = existing->guid;
        return NoError;
    }
    return Create (name, ObjectKind::Unique, nullptr, objectGuid);
}

GSErrCode ACAPI_AddOnObject_ModifyObject (const API_Guid& objectGuid, const GS::UniString* newName,
                                          const GSHandle* newContent)
{
    AddOnObject* o = HostProject::FindObject (objectGuid);
    if (o == nullptr)
        return APIERR_BADID;
    const HostProject::State& st = HostProject::Current ();
    // Under teamwork, a shared object may only be changed by the member recorded as its owner;
    // client-only objects can always be changed.
    if (st.teamwork && o->kind != ObjectKind::ClientOnly && o->owner != st.userId)
        return APIERR_REFUSEDCMD;  // not reserved by this member
    // The new name is checked before anything changes, so a refused call leaves the object
    // untouched; renaming an object to its current name passes.
    if (newName != nullptr) {
        if (newName->IsEmpty ())
            return APIERR_BADPARS;
        const AddOnObject* other = HostProject::FindObject (*newName, o->kind);
        if (other != nullptr && other != o)
            return APIERR_BADNAME;
    }
    if (newName != nullptr)
        o->name = *newName;
    if (newContent != nullptr) {
        // A null new handle clears the content and marks it as absent.
        o->hasContent = *newContent != nullptr;
        o->content = HandleBytes (*newContent);
    }
    return NoError;
}

GSErrCode ACAPI_AddOnObject_GetObjectContent (const API_Guid& objectGuid, GS::UniString* name, GSHandle* content)
{
    const AddOnObject* o = HostProject::FindObject (objectGuid);
    if (o == nullptr)
        return APIERR_BADID;
    GSHandle copy = nullptr;
    // A fresh handle holding a copy is handed to the caller; with no stored content, *content
    // becomes nullptr.
    if (content != nullptr && o->hasContent) {
        copy = BMAllocateHandle (static_cast<GSSize> (o->content.size ()), 0, 0);
        // An allocation failure returns before the name or the content is written.
        if (copy == nullptr)
            return APIERR_MEMFULL;
        if (!o->content.empty ())
            std::memcpy (*copy, o->content.data (), o->content.size ());
    }
    if (name != nullptr)
        *name = o->name;
    if (content != nullptr)
        *content = copy;
    return NoError;
}

GSErrCode ACAPI_AddOnObject_GetObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid)
{
    return GuidFromName (name, ObjectKind::Normal, objectGuid);
}

GSErrCode ACAPI_AddOnObject_GetUniqueObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid)
{
    return GuidFromName (name, ObjectKind::Unique, objectGuid);
}

GSErrCode ACAPI_AddOnObject_GetClientOnlyObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid)
{
    return GuidFromName (name, ObjectKind::ClientOnly, objectGuid);
}

GSErrCode ACAPI_AddOnObject_GetTeamworkOwnerId (const API_Guid& objectGuid, short* ownerId)
{
    if (ownerId == nullptr)
        return APIERR_BADPARS;
    const AddOnObject* o = HostProject::FindObject (objectGuid);
    if (o == nullptr)
        return APIERR_BADID;
    // Client-only objects have no owner to report.
    if (o->kind == ObjectKind::ClientOnly)
        return APIERR_BADPARS;  // not shared, so nobody holds it
    *ownerId = o->owner;
    return NoError;
}

GSErrCode ACAPI_AddOnObject_ReserveObjects (const GS::Array<API_Guid>& objects,
                                            GS::HashTable<API_Guid, short>* conflicts)
{
    const HostProject::State& st = HostProject::Current ();
    if (!st.teamwork)
        return APIERR_NOTSUPPORTED;
    // Reserving needs both a teamwork project and an online connection; releasing needs only the
    // first.
    if (!ACAPI_Teamwork_IsOnline ())
        return APIERR_REFUSEDCMD;
    for (const API_Guid& guid : objects) {
        AddOnObject* o = HostProject::FindObject (guid);
        // Unknown guids and client-only objects are skipped without error.
        if (o == nullptr || o->kind == ObjectKind::ClientOnly)
            continue;
        // A free object goes to the current user; one held by someone else is listed in conflicts
        // with its holder, and the call still returns NoError.
        if (o->owner == 0)
            o->owner = st.userId;
        else if (o->owner != st.userId && conflicts != nullptr)
            conflicts->Put (guid, o->owner);
    }
    return NoError;
}

GSErrCode ACAPI_AddOnObject_ReleaseObjects (const GS::Array<API_Guid>& objects)
{
    const HostProject::State& st = HostProject::Current ();
    if (!st.teamwork)
        return APIERR_NOTSUPPORTED;
    for (const API_Guid& guid : objects) {
        AddOnObject* o = HostProject::FindObject (guid);
        // Only the current user's own reservations are cleared; those of others stay.
        if (o != nullptr && o->kind != ObjectKind::ClientOnly && o->owner == st.userId)
            o->owner = 0;
    }
    return NoError;
}

GSErrCode ACAPI_AddOnObject_RequestObjects (const GS::Array<API_Guid>& objects, const GS::UniString& requestMessage)
{
    HostProject::State& st = HostProject::Current ();
    if (!st.teamwork)
        return APIERR_NOTSUPPORTED;
    for (const API_Guid& guid : objects)
        st.objectRequests.emplace_back (guid, requestMessage);
    return NoError;
}
