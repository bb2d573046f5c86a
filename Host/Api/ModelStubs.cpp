// Temporary: host calls of the model not built yet answer with an error.
#include "ACAPinc.h"

GSErrCode ACAPI_Attribute_Get (API_Attribute*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_Modify (API_Attribute*, void*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetNum (API_AttrTypeID, UInt32&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetPenNum (Int32*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Attribute_GetPen (short, API_PenType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_UserData_SetUserData (const API_Attr_Head*, const API_UserData*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_UserData_GetUserData (const API_Attr_Head*, API_UserData*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetElemList (const API_ElemType&, GS::Array<API_Guid>*, API_ElemFilterFlags, const API_Guid&) { return APIERR_NOTSUPPORTED; }
bool ACAPI_Element_Filter (const API_Guid&, API_ElemFilterFlags, API_ElemVariationID, const API_Guid&) { return false; }
GSErrCode ACAPI_Element_GetHeader (API_Elem_Head*, UInt64) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_Get (API_Element*, UInt64) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetMemo (const API_Guid&, API_ElementMemo*, UInt64) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_DisposeElemMemoHdls (API_ElementMemo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_ChangeMemo (const API_Guid&, UInt64, const API_ElementMemo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_Change (API_Element*, const API_Element*, const API_ElementMemo*, UInt64, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_Create (API_Element*, API_ElementMemo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_Delete (const GS::Array<API_Guid>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_Edit (GS::Array<API_Neig>*, const API_EditPars&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_AttachObserver (const API_Guid&, GSFlags) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetElemTypeName (const API_ElemType&, GS::UniString&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetElementInfoString (const API_Guid*, GS::UniString*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_CalcBounds (const API_Elem_Head*, API_Box3D*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetDefaults (API_Element*, API_ElementMemo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_ChangeDefaults (API_Element*, API_ElementMemo*, const API_Element*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetTextLineLength (const API_TextLinePars*, double*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_ElemTypeToNeigID (const API_ElemType&, API_NeigID&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_NeigIDToElemType (API_NeigID, API_ElemType&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_SetUserData (API_Elem_Head*, const API_ElementUserData*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetUserData (API_Elem_Head*, API_ElementUserData*, GSFlags) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Notification_GetParentElement (API_Element*, API_ElementMemo*, UInt64, API_ElementUserData*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Notification_GetTranParams (API_ActTranPars*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ModelAccess_Get3DInfo (const API_Elem_Head&, API_ElemInfo3D*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ModelAccess_GetComponent (API_Component3D*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ModelAccess_DecomposePgon (Int32, Int32***) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_DrawingPrimitive_ShapePrims (const API_Elem_Head&, ShapePrimsProc*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_Search (API_LibPart*, bool, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_Get (API_LibPart*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetNum (Int32*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetParams (Int32, double*, double*, Int32*, API_AddParType***) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_DisposeAddParHdl (API_AddParType***) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_OpenParameters (API_ParamOwnerType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetActParameters (API_GetParamsType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_ChangeAParameter (API_ChangeParamType*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_CloseParameters () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId (API_Elem_Head*, char*) { return APIERR_NOTSUPPORTED; }
bool ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (const char*, const char*) { return false; }
GSErrCode ACAPI_LibraryManagement_RunGDLParScript (const API_Elem_Head*, UInt32) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyGroups (GS::Array<API_PropertyGroup>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyGroup (API_PropertyGroup&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyDefinitions (const API_Guid&, GS::Array<API_PropertyDefinition>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyDefinition (API_PropertyDefinition&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_ChangePropertyDefinition (API_PropertyDefinition&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Property_GetPropertyValueString (const API_Property&, GS::UniString*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Element_GetPropertyValue (const API_Guid&, const API_Guid&, API_Property&) { return APIERR_NOTSUPPORTED; }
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
bool ACAPI_Teamwork_HasConnection () { return false; }
bool ACAPI_Teamwork_IsOnline () { return false; }
GSErrCode ACAPI_Teamwork_ProjectSharing (API_SharingInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Teamwork_ReserveElements (const GS::Array<API_Guid>&, GS::HashTable<API_Guid, short>*, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Teamwork_ReleaseElements (const GS::Array<API_Guid>&, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_CallUndoableCommand (const GS::UniString&, const std::function<GSErrCode ()>&) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_InitProcessWindow (const GS::UniString*, Int32, API_ProcessControlTypeID) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_CloseProcessWindow () { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase (const GS::UniString*, Int32, bool) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_ProcessWindow_SetProcessValue (Int32) { return APIERR_NOTSUPPORTED; }
bool ACAPI_ProcessWindow_IsProcessCanceled () { return false; }
GSErrCode ACAPI_AddOnIdentification_Application (API_ServerApplicationInfo*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_Grouping_Tool (const GS::Array<API_Guid>&, API_ToolCmdID, void*) { return APIERR_NOTSUPPORTED; }
GSErrCode ACAPI_View_IsSuspendGroupOn (bool*) { return APIERR_NOTSUPPORTED; }

const API_Guid APIPropertyGroup_Classification = APIGuidFromString ("93D478FF-6E0F-40AB-B898-44E6D15B52F7");
const API_Guid APIProperty_ElementID = APIGuidFromString ("B1B54D45-C951-42C9-9AF8-898F0BF212AB");
const API_Guid APIProperty_ElementType = APIGuidFromString ("A16BA200-27C1-4D1A-9C7F-4F2F9C5C6E21");
const API_Guid APIProperty_UniqueID = APIGuidFromString ("B028B081-606E-4465-B530-6DC2457E1E78");
