// Host API: the project and the add-on's own data in it (add-on objects, module data,
// preferences), project information, special folders, the add-on's own files and reports.
#ifndef API_PROJECT_H
#define API_PROJECT_H

#include "APIdefs_Base.h"
#include "InputOutput.hpp"

// Module data of the given name does not exist.
constexpr GSErrCode APIERR_NOMODULEDATA = static_cast<GSErrCode> (0x81060090u);

// ---- Add-on objects --------------------------------------------------------------------------
// Named records of the add-on kept in the project. Normal objects are shared through Teamwork
// and can be changed only by the member who reserved them; unique objects exist at most once per
// name; client-only objects stay with this client and have no owner.

// An add-on object as handed to the format handlers. The holder of a record owns `name`
// (delete) and `data` (BMKillHandle).
struct API_AddonObject {
    API_Guid guid;
    GS::UniString* name;  // may be null
    GSHandle data;        // may be null
    UInt32 flags;
};

typedef Int32 API_FTypeID;

// Convert the project's add-on objects when a project is saved in an older file format, or opened
// from one. The handler appends the converted objects to `result`, which the host then owns.
typedef GSErrCode APIAddonObjectSaveOldFormatHandlerProc (API_FTypeID fileType,
                                                          const GS::Array<API_AddonObject>& objects,
                                                          GS::Array<API_AddonObject>& result);
typedef GSErrCode APIAddonObjectConvertNewFormatHandlerProc (API_FTypeID fileType,
                                                             const GS::Array<API_AddonObject>& objects,
                                                             GS::Array<API_AddonObject>& result);

GSErrCode ACAPI_AddOnObject_RegisterAddOnObjectHandler ();
GSErrCode ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (APIAddonObjectSaveOldFormatHandlerProc* handler);
GSErrCode
ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (APIAddonObjectConvertNewFormatHandlerProc* handler);

// Creates an object holding a copy of `content` (null: no content). Fails for a name already used
// by an object of the same kind.
GSErrCode ACAPI_AddOnObject_CreateObject (const GS::UniString& name, GSHandle content, API_Guid* objectGuid);
GSErrCode ACAPI_AddOnObject_CreateClientOnlyObject (const GS::UniString& name, GSHandle content, API_Guid* objectGuid);
// Creates the unique object of that name with no content; when it exists, gives its GUID.
GSErrCode ACAPI_AddOnObject_CreateUniqueObject (const GS::UniString& name, API_Guid* objectGuid);

// Renames the object (newName not null) and/or replaces its content with a copy of *newContent.
// In a Teamwork project a shared object must be reserved by the own user.
GSErrCode ACAPI_AddOnObject_ModifyObject (const API_Guid& objectGuid, const GS::UniString* newName = nullptr,
                                          const GSHandle* newContent = nullptr);

// The name and a new handle holding a copy of the content (null when the object has none); the
// caller releases the handle.
GSErrCode ACAPI_AddOnObject_GetObjectContent (const API_Guid& objectGuid, GS::UniString* name, GSHandle* content);

// GUID of the object of that name and kind; the null GUID (and an error) when there is none.
GSErrCode ACAPI_AddOnObject_GetObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid);
GSErrCode ACAPI_AddOnObject_GetUniqueObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid);
GSErrCode ACAPI_AddOnObject_GetClientOnlyObjectGuidFromName (const GS::UniString& name, API_Guid* objectGuid);

// Teamwork member holding the object: 0 free, else the member's user id. *ownerId stays as it was
// when an error is returned (unknown or client-only object).
GSErrCode ACAPI_AddOnObject_GetTeamworkOwnerId (const API_Guid& objectGuid, short* ownerId);

// Reserves shared objects for the own member: free ones become the own user's; objects held by
// another member stay theirs and are added to `conflicts` (object -> holder) when it is given.
// APIERR_NOTSUPPORTED outside Teamwork, APIERR_REFUSEDCMD while the server is offline.
GSErrCode ACAPI_AddOnObject_ReserveObjects (const GS::Array<API_Guid>& objects,
                                            GS::HashTable<API_Guid, short>* conflicts);
// Gives up the own member's reservation of the objects (others' reservations are left alone).
GSErrCode ACAPI_AddOnObject_ReleaseObjects (const GS::Array<API_Guid>& objects);
// Asks the members holding the objects to release them, with a message.
GSErrCode ACAPI_AddOnObject_RequestObjects (const GS::Array<API_Guid>& objects, const GS::UniString& requestMessage);

// ---- Module data -----------------------------------------------------------------------------
struct API_ModulData {
    Int32 dataVersion;
    GS::PlatformSign platformSign;
    GSHandle dataHdl;
};

struct API_ModulDataInfo {
    Int32 dataVersion;
    GS::PlatformSign platformSign;
    GSSize dataSize;
};

// Stores a copy of info->dataHdl under the name (the caller keeps its handle).
GSErrCode ACAPI_ModulData_Store (const API_ModulData* info, const GS::UniString& modulName = GS::UniString ());
// info->dataHdl receives a new handle the caller releases. APIERR_NOMODULEDATA when missing.
GSErrCode ACAPI_ModulData_Get (API_ModulData* info, const GS::UniString& modulName = GS::UniString ());
GSErrCode ACAPI_ModulData_GetInfo (API_ModulDataInfo* info, const GS::UniString& modulName = GS::UniString ());

// ---- Preferences -----------------------------------------------------------------------------
GSErrCode ACAPI_SetPreferences (Int32 version, Int32 nByte, const char* data);
// With data null: the version and the byte size. With data: also copies at most *nByte bytes
// and sets *nByte to the number copied.
GSErrCode ACAPI_GetPreferences (Int32* version, Int32* nByte, char* data);

// ---- Project information and folders ------------------------------------------------------
struct API_ProjectInfo {
    bool untitled;  // the project has no file yet
    bool teamwork;
    short userId;                 // own Teamwork member id
    IO::Location* location;       // project file; allocated by the host, the caller deletes it
    IO::Location* location_team;  // Teamwork project; allocated by the host, the caller deletes it
};

GSErrCode ACAPI_ProjectOperation_Project (API_ProjectInfo* info);

enum API_SpecFolderID {
    API_WorkFilesFolderID = 7,   // folder of the add-on's work files
    API_ApplicationFolderID = 8  // folder holding the host application
};

GSErrCode ACAPI_ProjectSettings_GetSpecFolder (API_SpecFolderID* specID, IO::Location* location);

// ---- The add-on's own module ---------------------------------------------------------------
// Location of the add-on's file; its folder holds the add-on's configuration.
GSErrCode ACAPI_GetOwnLocation (IO::Location* ownFileLoc);
GSResModule ACAPI_GetOwnResModule ();
GSErrCode ACAPI_KeepInMemory (bool keepIt);

// Item `index` of string list `resID` as eight-bit text into str, which must hold 256 bytes
// (longer texts are cut at 255 bytes). False when the string does not exist (str untouched).
bool ACAPI_Resource_GetLocStr (char* str, short resID, short index, GSResModule resModule = ACAPI_GetOwnResModule ());
bool ACAPI_Resource_GetFixStr (char* str, short resID, short index, GSResModule resModule = ACAPI_GetOwnResModule ());

// Writes a line to the report window; withDialog shows it as an alert as well. The text is
// written as given (it is not a format).
GSErrCode ACAPI_WriteReport (const GS::UniString& text, bool withDialog);

#endif
