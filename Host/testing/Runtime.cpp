// The host's runtime around one add-on module: loading, start-up, menu commands, events, palettes.
#include "HostTest/Runtime.hpp"

#include "API_Project.h"
#include "Runtime/RuntimeState.hpp"

#include <dlfcn.h>

using HostRuntime::GetState;

namespace HostTest {

AddOnRuntime::AddOnRuntime () = default;

// Unloading stops a started add-on first, so FreeData runs before its module is closed.
AddOnRuntime::~AddOnRuntime ()
{
    Unload ();
}

bool AddOnRuntime::Load (const std::string& modulePath, std::string* error)
{
    // Every failure path writes its message to error when one is given and returns false.
    auto fail = [error] (const std::string& what) {
        if (error != nullptr)
            *error = what;
        return false;
    };
    // Any earlier module is stopped and closed first, even if this load then fails.
    Unload ();
    // RTLD_NOW resolves every symbol at once, so a module with unresolved symbols fails here;
    // RTLD_LOCAL keeps its symbols from resolving other modules' references.
    void* handle = dlopen (modulePath.c_str (), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror ();
        return fail ("cannot load " + modulePath + ": " + (reason != nullptr ? reason : "unknown reason"));
    }
    EntryPoints found;
    found.checkEnvironment = reinterpret_cast<APICheckEnvironmentProc*> (dlsym (handle, "CheckEnvironment"));
    found.registerInterface = reinterpret_cast<APIRegisterInterfaceProc*> (dlsym (handle, "RegisterInterface"));
    found.initialize = reinterpret_cast<APIInitializeProc*> (dlsym (handle, "Initialize"));
    found.freeData = reinterpret_cast<APIFreeDataProc*> (dlsym (handle, "FreeData"));
    // All four entry points are required; the first one missing in this order is named, and the
    // handle is closed.
    const char* missing = found.checkEnvironment == nullptr    ? "CheckEnvironment"
                          : found.registerInterface == nullptr ? "RegisterInterface"
                          : found.initialize == nullptr        ? "Initialize"
                          : found.freeData == nullptr          ? "FreeData"
                                                               : nullptr;
    if (missing != nullptr) {
        dlclose (handle);
        return fail (modulePath + " has no entry point " + missing);
    }
    module = handle;
    entry = found;
    return true;
}

// Takes entry points without a module: module stays null, so Unload never calls dlclose for them.
void AddOnRuntime::Attach (const EntryPoints& entryPoints)
{
    Unload ();
    entry = entryPoints;
}

bool AddOnRuntime::IsLoaded () const
{
    // Only checkEnvironment is tested; Load never keeps a partial set, but Attach takes whatever
    // it is given.
    return entry.checkEnvironment != nullptr;
}

bool AddOnRuntime::IsStarted () const
{
    return started;
}

StartResult AddOnRuntime::Start (Int32 serverApplication)
{
    StartResult result;
    // A runtime that is not loaded or is already started gets the default-constructed result back.
    if (!IsLoaded () || started)
        return result;
    // Clears registrations left over from an earlier run before the add-on registers again.
    ResetRuntime ();

    API_EnvirParams envir {};
    envir.serverInfo.serverApplication = serverApplication;
    envir.serverInfo.mainVersion = 27;
    envir.serverInfo.releaseVersion = 0;
    envir.serverInfo.buildNum = 3001;
    // CheckEnvironment fills in the add-on's name and description and returns its type;
    // DontRegister or Unknown ends start-up without registering.
    result.addOnType = entry.checkEnvironment (&envir);
    result.name = envir.addOnInfo.name.ToCStr (CC_UTF8).Get ();
    result.description = envir.addOnInfo.description.ToCStr (CC_UTF8).Get ();
    if (result.addOnType == APIAddon_DontRegister || result.addOnType == APIAddon_Unknown)
        return result;

    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        // The flag is raised only around the RegisterInterface call; the lock covers just the flag
        // changes, not the add-on's code.
        GetState ().registrationOpen = true;
    }
    result.registerResult = entry.registerInterface ();
    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        GetState ().registrationOpen = false;
    }
    if (result.registerResult != NoError) {
        // A failed registration drops whatever the add-on registered; FreeData is not called
        // because Initialize never ran.
        ResetRuntime ();
        return result;
    }
    result.initializeResult = entry.initialize ();
    if (result.initializeResult != NoError) {
        // The host does not keep an add-on whose initialisation failed; it still lets it clean up.
        entry.freeData ();
        ResetRuntime ();
        return result;
    }
    // The add-on counts as started only here, so Stop calls FreeData only for an add-on that got
    // through every step.
    started = true;
    result.started = true;
    return result;
}

GSErrCode AddOnRuntime::Stop ()
{
    if (!started)
        return NoError;
    // Cleared before FreeData, so a Stop reached again from inside FreeData returns at once.
    started = false;
    const GSErrCode err = entry.freeData ();
    // Registrations are dropped even when FreeData reports an error, and that error is returned.
    ResetRuntime ();
    return err;
}

void AddOnRuntime::Unload ()
{
    Stop ();
    // FreeData has already run inside Stop, so closing the module comes last; clearing entry makes
    // IsLoaded false.
    if (module != nullptr)
        dlclose (module);
    module = nullptr;
    entry = EntryPoints ();
}

std::vector<MenuInfo> RegisteredMenus ()
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    std::vector<MenuInfo> out;
    for (const auto& m : GetState ().menus)
        out.push_back ({m.menuStrResID, m.promptStrResID, m.menuPosCode, m.menuFlags, m.handler != nullptr});
    return out;
}

GSErrCode RunMenuCommand (short menuResID, Int32 itemIndex)
{
    APIMenuCommandProc* handler = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        // With no break, the last menu registered with this resource id wins; its handler is
        // called only after the lock is released.
        for (const auto& m : GetState ().menus)
            if (m.menuStrResID == menuResID)
                handler = m.handler;
    }
    if (handler == nullptr)
        return APIERR_BADID;
    // Only the menu item reference is filled in; every other field stays zero.
    API_MenuParams params {};
    params.menuItemRef.menuResID = menuResID;
    params.menuItemRef.itemIndex = itemIndex;
    return handler (&params);
}

std::string MenuItemText (short menuResID, Int32 itemIndex)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    auto it = GetState ().itemTexts.find ({menuResID, itemIndex});
    // An item with no text set reads as an empty string.
    return it == GetState ().itemTexts.end () ? std::string () : it->second;
}

GSFlags MenuItemFlags (short menuResID, Int32 itemIndex)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    auto it = GetState ().itemFlags.find ({menuResID, itemIndex});
    return it == GetState ().itemFlags.end () ? 0 : it->second;
}

bool ProjectEventHandlerInstalled ()
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    return GetState ().eventHandler != nullptr;
}

GSFlags ProjectEventMask ()
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    return GetState ().eventMask;
}

GSErrCode FireProjectEvent (API_NotifyEventID event, Int32 param)
{
    APIProjectEventHandlerProc* handler = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        // The event reaches the handler only if its bit is in the mask; a masked-out event or a
        // missing handler returns NoError.
        if ((GetState ().eventMask & static_cast<GSFlags> (event)) != 0)
            handler = GetState ().eventHandler;
    }
    return handler != nullptr ? handler (event, param) : NoError;
}

std::vector<PaletteInfo> RegisteredPalettes ()
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    std::vector<PaletteInfo> out;
    for (const auto& p : GetState ().palettes)
        out.push_back ({p.referenceID, p.controlFlags, p.guid});
    return out;
}

GSErrCode SendPaletteMessage (Int32 referenceID, API_PaletteMessageID message, GS::IntPtr param)
{
    APIPaletteControlCallBackProc* callBack = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        // As with menus, the last palette with a matching reference id wins; an unknown id gives
        // APIERR_BADID.
        for (const auto& p : GetState ().palettes)
            if (p.referenceID == referenceID)
                callBack = p.callBack;
    }
    return callBack != nullptr ? callBack (referenceID, message, param) : APIERR_BADID;
}

bool IsPaletteVisible (Int32 referenceID)
{
    bool visible = false;
    // The callback writes visibility into the bool whose address is passed; any error counts as
    // hidden.
    if (SendPaletteMessage (referenceID, APIPalMsg_IsPaletteVisible, reinterpret_cast<GS::IntPtr> (&visible)) !=
        NoError)
        return false;
    return visible;
}

// Start and Stop call this too; besides clearing the registrations it removes both add-on object
// format handlers from the host.
void ResetRuntime ()
{
    {
        std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
        HostRuntime::State& state = GetState ();
        state.registrationOpen = true;
        state.menus.clear ();
        state.itemTexts.clear ();
        state.itemFlags.clear ();
        state.eventMask = 0;
        state.eventHandler = nullptr;
        state.palettes.clear ();
    }
    // No handler may point into a module that goes away.
    ACAPI_AddOnObject_InstallAddOnObjectSaveOldFormatHandler (nullptr);
    ACAPI_AddOnObject_InstallAddOnObjectConvertNewFormatHandler (nullptr);
}

}  // namespace HostTest
