// Host API: the add-on's entry points, its menu, project events and modeless palettes.
#ifndef API_ADDON_H
#define API_ADDON_H

#include "APIdefs_Base.h"

// ---- Entry points ----------------------------------------------------------------------------
// The host loads the add-on module and calls, in this order: CheckEnvironment, RegisterInterface
// (only when CheckEnvironment accepted), Initialize, and FreeData when it unloads the add-on.

enum API_AddonType {
    APIAddon_Unknown = -1,
    APIAddon_DontRegister = 0,  // do not load this add-on
    APIAddon_Normal = 1,
    APIAddon_Preload = 2  // load at start-up and keep loaded
};

// The calling application.
constexpr Int32 APIAppl_ArchicadID = 1;

struct API_ServerInfo {
    Int32 serverApplication;  // APIAppl_ArchicadID for the main application
    Int32 mainVersion;
    Int32 releaseVersion;
    Int32 buildNum;
};

struct API_AddOnInfo {
    GS::UniString name;         // filled in by the add-on
    GS::UniString description;  // filled in by the add-on
};

struct API_EnvirParams {
    API_ServerInfo serverInfo;
    API_AddOnInfo addOnInfo;
};

// Exported by the add-on module under these plain names.
extern "C" {
API_AddonType CheckEnvironment (API_EnvirParams* envir);
GSErrCode RegisterInterface ();
GSErrCode Initialize ();
GSErrCode FreeData ();
}

typedef API_AddonType APICheckEnvironmentProc (API_EnvirParams* envir);
typedef GSErrCode APIRegisterInterfaceProc ();
typedef GSErrCode APIInitializeProc ();
typedef GSErrCode APIFreeDataProc ();

// ---- Menus -----------------------------------------------------------------------------------
typedef Int32 API_MenuCodeID;
constexpr API_MenuCodeID MenuCode_UserDef = 0;  // the host places the menu itself

struct API_MenuItemRef {
    short menuResID;  // the menu's string list
    Int32 itemIndex;  // from 1
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

constexpr GSFlags API_MenuItemDisabled = 0x0001;
constexpr GSFlags API_MenuItemChecked = 0x0002;

typedef GSErrCode APIMenuCommandProc (const API_MenuParams* menuParams);

// Registers a menu whose items are string list menuStrResID (prompts in promptStrResID).
// Allowed only in RegisterInterface; a menu registered twice is refused (APIERR_BADID).
GSErrCode ACAPI_MenuItem_RegisterMenu (short menuStrResID, short promptStrResID, API_MenuCodeID menuPosCode,
                                       GSFlags menuFlags);
// Installs the handler of a registered menu (APIERR_BADID for an unregistered one).
GSErrCode ACAPI_MenuItem_InstallMenuHandler (short menuStrResID, APIMenuCommandProc* handlerProc);
// Sets an item's text: itemUniText when given, else the eight-bit itemText.
GSErrCode ACAPI_MenuItem_SetMenuItemText (const API_MenuItemRef* menuItemRef, const char* itemText,
                                          const GS::UniString* itemUniText = nullptr);
GSErrCode ACAPI_MenuItem_GetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags);
GSErrCode ACAPI_MenuItem_SetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags);

// ---- Project events --------------------------------------------------------------------------
enum API_NotifyEventID {
    APINotify_New = 0x00000001,
    APINotify_NewAndReset = 0x00000002,
    APINotify_Open = 0x00000004,
    APINotify_PreSave = 0x00000008,
    APINotify_Save = 0x00000010,
    APINotify_Close = 0x00000020,
    APINotify_Quit = 0x00000040,
    APINotify_TeamworkChangesReceived = 0x00010000
};
constexpr GSFlags API_AllProjectNotificationMask = 0xFFFFFFFF;

typedef GSErrCode APIProjectEventHandlerProc (API_NotifyEventID notifID, Int32 param);

// Subscribes the handler to the events whose bits are in eventTypes (a null handler or an empty
// mask unsubscribes). One handler per add-on; a new call replaces the former.
GSErrCode ACAPI_ProjectOperation_CatchProjectEvent (GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc);

// ---- Modeless palettes -----------------------------------------------------------------------
enum API_PaletteMessageID {
    APIPalMsg_ClosePalette = 1,       // the host asks the palette to close
    APIPalMsg_HidePalette_Begin = 2,  // the host hides palettes for a while
    APIPalMsg_HidePalette_End = 3,    // ... and shows them again
    APIPalMsg_DisableItems_Begin = 4,
    APIPalMsg_DisableItems_End = 5,
    APIPalMsg_OpenPalette = 6,
    APIPalMsg_IsPaletteVisible = 7  // param is a bool* to set
};

// Window kinds in which a palette stays enabled (controlFlags of ACAPI_RegisterModelessWindow).
constexpr GSFlags API_PalEnabled_FloorPlan = 0x0001;
constexpr GSFlags API_PalEnabled_Section = 0x0002;
constexpr GSFlags API_PalEnabled_3D = 0x0004;
constexpr GSFlags API_PalEnabled_SettingsDialog = 0x0008;
constexpr GSFlags API_PalEnabled_Detail = 0x0010;
constexpr GSFlags API_PalEnabled_Layout = 0x0020;
constexpr GSFlags API_PalEnabled_Worksheet = 0x0040;
constexpr GSFlags API_PalEnabled_Elevation = 0x0080;
constexpr GSFlags API_PalEnabled_InteriorElevation = 0x0100;
constexpr GSFlags API_PalEnabled_DocumentFrom3D = 0x0200;

typedef GSErrCode APIPaletteControlCallBackProc (Int32 referenceID, API_PaletteMessageID messageID, GS::IntPtr param);

// Registers a palette under referenceID; registering the same id again replaces the former entry.
GSErrCode ACAPI_RegisterModelessWindow (Int32 referenceID, APIPaletteControlCallBackProc* callBackProc,
                                        GSFlags controlFlags, const API_Guid& paletteGuid = APINULLGuid);
GSErrCode ACAPI_UnregisterModelessWindow (Int32 referenceID);

#endif
