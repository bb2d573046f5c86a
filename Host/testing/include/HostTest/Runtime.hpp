// Test interface: the host's runtime around the add-on module. Loads the module, runs its entry
// points, and plays the user and the host: menu commands, project events, palette messages.
#ifndef HOSTTEST_RUNTIME_HPP
#define HOSTTEST_RUNTIME_HPP

#include <string>
#include <vector>

#include "API_AddOn.h"

namespace HostTest {

// The four entry points of an add-on.
struct EntryPoints {
    APICheckEnvironmentProc* checkEnvironment = nullptr;
    APIRegisterInterfaceProc* registerInterface = nullptr;
    APIInitializeProc* initialize = nullptr;
    APIFreeDataProc* freeData = nullptr;
};

// What the start-up of an add-on gave.
struct StartResult {
    API_AddonType addOnType = APIAddon_Unknown;
    GSErrCode registerResult = NoError;
    GSErrCode initializeResult = NoError;
    std::string name;         // addOnInfo.name, UTF-8
    std::string description;  // addOnInfo.description, UTF-8
    bool started = false;     // CheckEnvironment accepted and RegisterInterface and Initialize returned 0
};

// One add-on module, as the host holds it. One at a time: the host's registrations are global.
class AddOnRuntime {
public:
    AddOnRuntime ();
    ~AddOnRuntime ();  // stops the add-on (FreeData) and unloads the module
    AddOnRuntime (const AddOnRuntime&) = delete;
    AddOnRuntime& operator= (const AddOnRuntime&) = delete;

    // Loads the module with dlopen and finds its four entry points. False with a reason when the
    // file does not load or an entry point is missing (the module is then unloaded again).
    bool Load (const std::string& modulePath, std::string* error = nullptr);
    // Uses entry points linked into the process instead of a module.
    void Attach (const EntryPoints& entryPoints);
    bool IsLoaded () const;

    // CheckEnvironment with the given calling application, then (when it accepts) RegisterInterface
    // and Initialize, stopping at the first failure. Registrations of a failed start are dropped.
    StartResult Start (Int32 serverApplication = APIAppl_ArchicadID);
    bool IsStarted () const;
    // FreeData, then the host forgets the add-on's menu, handlers and palettes.
    GSErrCode Stop ();
    // Stop when started, then dlclose.
    void Unload ();

private:
    void* module = nullptr;
    EntryPoints entry;
    bool started = false;
};

// ---- What the add-on registered
struct MenuInfo {
    short menuStrResID = 0;
    short promptStrResID = 0;
    API_MenuCodeID menuPosCode = 0;
    GSFlags menuFlags = 0;
    bool handlerInstalled = false;
};
std::vector<MenuInfo> RegisteredMenus ();
// The user picks a menu item: the menu's handler runs. APIERR_BADID when no such menu or handler.
GSErrCode RunMenuCommand (short menuResID, Int32 itemIndex);
// The item's text as the add-on last set it (UTF-8); empty when never set.
std::string MenuItemText (short menuResID, Int32 itemIndex);
GSFlags MenuItemFlags (short menuResID, Int32 itemIndex);

bool ProjectEventHandlerInstalled ();
GSFlags ProjectEventMask ();
// Tells the add-on of a project event when it subscribed to it; NoError when nobody listens.
GSErrCode FireProjectEvent (API_NotifyEventID event, Int32 param = 0);

struct PaletteInfo {
    Int32 referenceID = 0;
    GSFlags controlFlags = 0;
    API_Guid guid = APINULLGuid;
};
std::vector<PaletteInfo> RegisteredPalettes ();
// Sends a host message to a registered palette; APIERR_BADID when none has that id.
GSErrCode SendPaletteMessage (Int32 referenceID, API_PaletteMessageID message, GS::IntPtr param = 0);
// Asks a palette whether it is visible (message 7); false when it is not registered.
bool IsPaletteVisible (Int32 referenceID);

// Forgets every registration (menus, texts, flags, event handler, palettes).
void ResetRuntime ();

}  // namespace HostTest

#endif
