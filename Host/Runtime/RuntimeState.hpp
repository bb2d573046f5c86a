// What the host keeps of the add-on's registrations: its menu, handlers and palettes.
#ifndef HOST_RUNTIME_RUNTIMESTATE_HPP
#define HOST_RUNTIME_RUNTIMESTATE_HPP

#include "API_AddOn.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace HostRuntime {

struct Menu {
    short menuStrResID = 0;
    short promptStrResID = 0;
    API_MenuCodeID menuPosCode = 0;
    GSFlags menuFlags = 0;
    APIMenuCommandProc* handler = nullptr;
};

struct Palette {
    Int32 referenceID = 0;
    APIPaletteControlCallBackProc* callBack = nullptr;
    GSFlags controlFlags = 0;
    API_Guid guid = APINULLGuid;
};

struct State {
    std::recursive_mutex mutex;
    bool registrationOpen = true;  // menus may be registered (during RegisterInterface)
    std::vector<Menu> menus;
    std::map<std::pair<short, Int32>, std::string> itemTexts;  // UTF-8
    std::map<std::pair<short, Int32>, GSFlags> itemFlags;
    GSFlags eventMask = 0;
    APIProjectEventHandlerProc* eventHandler = nullptr;
    std::vector<Palette> palettes;
};

State& GetState ();

}  // namespace HostRuntime

#endif
