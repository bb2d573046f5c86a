// Entry points of the add-on module: environment check, interface registration, initialisation and
// release, with the menu, project-event and add-on-object format callbacks they install.
#include "ACAPinc.h"
#include "MainPalette.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"

namespace {

// The target is zeroed first so every member not copied below stays zero. The name is a new
// UniString and the data a handle of its own, so the copy owns them apart from the source.
void CopyAPIAddOnObject (API_AddonObject& target, const API_AddonObject& source)
{
    BNFillMemory (&target, sizeof (target), 0);
    target.guid = source.guid;
    if (source.name != nullptr)
        target.name = new GS::UniString (*source.name);
    if (source.data != nullptr)
        BMHandleToHandle (source.data, &target.data);
    target.flags = source.flags;
}

// The add-on's objects do not depend on the host's file version: every object passes unchanged.
GSErrCode CopyAllAddOnObjects (const GS::Array<API_AddonObject>& objects, GS::Array<API_AddonObject>& result)
{
    for (const API_AddonObject& object : objects) {
        API_AddonObject copy;
        CopyAPIAddOnObject (copy, object);
        result.Push (copy);
    }
    return NoError;
}

void RefreshPalette ()
{
    // With no palette instance there is nothing to refresh.
    MainPalette* palette = DGPaletteSingleton<MainPalette>::instance;
    if (palette == nullptr)
        return;
    palette->Refresh ();
    palette->UpdateTWStatus ();
}

}  // namespace

GSErrCode APIAddonObjectSaveOldFormatHandler (API_FTypeID /*fileType*/, const GS::Array<API_AddonObject>& objects,
                                              GS::Array<API_AddonObject>& result)
{
    return CopyAllAddOnObjects (objects, result);
}

GSErrCode APIAddonObjectConvertNewFormatHandler (API_FTypeID /*fileType*/, const GS::Array<API_AddonObject>& objects,
                                                 GS::Array<API_AddonObject>& result)
{
    return CopyAllAddOnObjects (objects, result);
}

GSErrCode MenuHandler (const API_MenuParams* params)
{
    // Keeps the add-on loaded after the call returns, so addOn and its state survive between menu
    // and event calls.
    ACAPI_KeepInMemory (true);
    // addOn is null before Initialize and after FreeData; the call is then refused with a nonzero
    // error.
    if (addOn == nullptr)
        return 1;
    addOn->MenuHandler (params);
    return NoError;
}

GSErrCode NotificationHandler (API_NotifyEventID event, Int32 /*param*/)
{
    ACAPI_KeepInMemory (true);
    if (addOn == nullptr)
        return 1;
    switch (static_cast<Int32> (event)) {
        case APINotify_New:
        case APINotify_NewAndReset:
            // A new project only gets fresh mappings; no stored project data are read, unlike on
            // opening.
            addOn->InitializeOlvanterMapping ();
            break;
        case APINotify_Open:
            addOn->InitializeOlvanterMapping ();
            // Mappings are set up first, then the project's stored data are read from its add-on
            // object, and only then does the palette show them.
            addOn->projectData.LoadFromAddOnObject ();
            RefreshPalette ();
            break;
        case APINotify_TeamworkChangesReceived:
            // Changes from teammates reload the stored data without setting the mappings up again.
            addOn->projectData.LoadFromAddOnObject ();
            RefreshPalette ();
            break;
        case APINotify_Close:
        case APINotify_Quit:
            // The user is logged out first, then the project data are cleared, so the next project
            // starts with none of this one's.
            addOn->LogOut ();
            addOn->projectData.Reset ();
            break;
        default:
            break;
    }
    return NoError;
}

extern "C" {

API_AddonType CheckEnvironment (API_EnvirParams* envir)
{
    // Any other host, or no parameters, and the add-on is not registered.
    if (envir == nullptr || envir->serverInfo.serverApplication != APIAppl_ArchicadID)
        return APIAddon_DontRegister;
    envir->addOnInfo.name = Res::Text (Res::AddOnInfo::Name);
    envir->addOnInfo.description = Res::Text (Res::AddOnInfo::Description);
    return APIAddon_Preload;
}

GSErrCode RegisterInterface (void)
{
    // Registered here so that Initialize can install the two format handlers.
    ACAPI_AddOnObject_RegisterAddOnObjectHandler ();
    return ACAPI_MenuItem_RegisterMenu (Res::MenuId, Res::MenuPromptsId, MenuCode_UserDef, 0);
}

GSErrCode Initialize (void)
{
    ACAPI_KeepInMemory (true);
    // Owned here and deleted in FreeData.
    addOn = new OlvanterLCA ();
    ACAPI_MenuItem_InstallMenuHandler (Res::MenuId, MenuHandler);
    ACAPI_ProjectOperation_CatchProjectEvent (API_AllProjectNotificationMask, NotificationHandler);
    ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (APIAddonObjectSaveOldFormatHandler);
    return ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (APIAddonObjectConvertNewFormatHandler);
}

GSErrCode FreeData (void)
{
    if (addOn != nullptr) {
        // Cleared after deleting, which the handlers' null checks rely on.
        delete addOn;
        addOn = nullptr;
    }
    return NoError;
}

}  // extern "C"
