// Temporary: host calls of the model not built yet answer with an error.
#include "ACAPinc.h"

// Each attribute call returns APIERR_NOTSUPPORTED and never writes to its out-parameters, so
// callers must check the error before reading them.
GSErrCode ACAPI_Attribute_Get (API_Attribute*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_Modify (API_Attribute*, void*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetNum (API_AttrTypeID, UInt32&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetPenNum (Int32*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetPen (short, API_PenType*) { return APIERR_NOTSUPPORTED; }
// Both user-data calls fail without reading or storing anything, so data set here cannot be read
// back.
GSErrCode ACAPI_UserData_SetUserData (const API_Attr_Head*, const API_UserData*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_UserData_GetUserData (const API_Attr_Head*, API_UserData*) { return APIERR_NOTSUPPORTED; }
// The library-part calls all fail at once; in particular ACAPI_LibraryPart_GetParams leaves its
// handle pointer untouched, so there is nothing for ACAPI_DisposeAddParHdl to release.
GSErrCode ACAPI_LibraryPart_Search (API_LibPart*, bool, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_Get (API_LibPart*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetNum (Int32*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetParams (Int32, double*, double*, Int32*, API_AddParType***) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_DisposeAddParHdl (API_AddParType***) { return APIERR_NOTSUPPORTED; }
// The open, read, change and close sequence for parameters fails at every step, so code that opens
// parameters never reaches a state that needs closing.
GSErrCode ACAPI_LibraryPart_OpenParameters (API_ParamOwnerType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetActParameters (API_GetParamsType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_ChangeAParameter (API_ChangeParamType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_CloseParameters () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId (API_Elem_Head*, char*) { return APIERR_NOTSUPPORTED; }
// Returning false here cannot be told apart from a real "not a subtype" answer, since this call
// has no error code.
bool ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (const char*, const char*) { return false; }
GSErrCode ACAPI_LibraryManagement_RunGDLParScript (const API_Elem_Head*, UInt32) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyGroups (GS::Array<API_PropertyGroup>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyGroup (API_PropertyGroup&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyDefinitions (const API_Guid&, GS::Array<API_PropertyDefinition>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyDefinition (API_PropertyDefinition&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_ChangePropertyDefinition (API_PropertyDefinition&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyValueString (const API_Property&, GS::UniString*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetPropertyValue (const API_Guid&, const API_Guid&, API_Property&) { return APIERR_NOTSUPPORTED; }
// As with the subtype check, false here looks the same as a definition that is truly unavailable.
bool ACAPI_Element_IsPropertyDefinitionAvailable (const API_Guid&, const API_Guid&) { return false; }
GSErrCode ACAPI_Element_SetProperty (const API_Guid&, const API_Property&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetPropertyDefinitions (const API_Guid&, GS::Array<API_PropertyDefinition>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Classification_GetClassificationSystems (GS::Array<API_ClassificationSystem>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Classification_GetClassificationSystem (API_ClassificationSystem&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Classification_GetClassificationItem (API_ClassificationItem&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Classification_GetClassificationSystemRootItems (const API_Guid&, GS::Array<API_ClassificationItem>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Classification_GetClassificationItemChildren (const API_Guid&, GS::Array<API_ClassificationItem>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetClassificationInSystem (const API_Guid&, const API_Guid&, API_ClassificationItem&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_AddClassificationItem (const API_Guid&, const API_Guid&) { return APIERR_NOTSUPPORTED; }
// Story, preference, hotlink, selection, view, window and database calls all fail with
// APIERR_NOTSUPPORTED and leave their output pointers, arrays and tables unchanged.
GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo*, UInt32) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProjectSetting_ChangeStorySettings (API_StoryCmdType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProjectSetting_GetPreferences (void*, API_PreferencesKind) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Hotlink_GetHotlinkNodes (API_HotlinkTypeID, GS::Array<API_Guid>*, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Hotlink_GetHotlinkInstances (const API_Guid&, GS::Array<API_Guid>*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Hotlink_GetHotlinkProxyElementTable (const API_Guid&, GS::HashTable<API_Guid, API_Guid>*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Hotlink_GetHotlinkNode (API_HotlinkNode*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Selection_Get (API_SelectionInfo*, GS::Array<API_Neig>*, bool, bool, Int32) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Selection_DeselectAll () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>&, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_View_ZoomToSelected () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_View_Zoom (const API_Box*, const API_Tranmat*, const void*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Window_GetCurrentWindow (API_WindowInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Window_ChangeWindow (const API_WindowInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Database_GetCurrentDatabase (API_DatabaseInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Database_ChangeCurrentDatabase (API_DatabaseInfo*) { return APIERR_NOTSUPPORTED; }
// Both Teamwork queries report false, so callers take their non-Teamwork path while the sharing,
// reserve and release calls below fail.
bool ACAPI_Teamwork_HasConnection () { return false; }
bool ACAPI_Teamwork_IsOnline () { return false; }
GSErrCode ACAPI_Teamwork_ProjectSharing (API_SharingInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Teamwork_ReserveElements (const GS::Array<API_Guid>&, GS::HashTable<API_Guid, short>*, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Teamwork_ReleaseElements (const GS::Array<API_Guid>&, bool) { return APIERR_NOTSUPPORTED; }
// The command function is never invoked, so any work wrapped in an undoable command does not run
// and the caller sees only the error.
GSErrCode ACAPI_CallUndoableCommand (const GS::UniString&, const std::function<GSErrCode ()>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_InitProcessWindow (const GS::UniString*, Int32, API_ProcessControlTypeID) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_CloseProcessWindow () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase (const GS::UniString*, Int32, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_SetProcessValue (Int32) { return APIERR_NOTSUPPORTED; }
// Cancellation is always reported as false, so loops polling it run until their own end even
// though the process window calls fail.
bool ACAPI_ProcessWindow_IsProcessCanceled () { return false; }
// The server application info is never filled in, so callers must not read it after this error.
GSErrCode ACAPI_AddOnIdentification_Application (API_ServerApplicationInfo*) { return APIERR_NOTSUPPORTED; }
