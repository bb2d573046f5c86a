// Internal state of the stand-in's project: what the add-on stored in it, its Teamwork data,
// and the host environment around it (special folders, the add-on's own location).
#ifndef HOST_PROJECT_PROJECTSTATE_HPP
#define HOST_PROJECT_PROJECTSTATE_HPP

#include <map>
#include <string>
#include <vector>

#include "APIdefs_Base.h"
#include "API_Project.h"

namespace HostProject {

enum class ObjectKind { Normal = 1, Unique = 2, ClientOnly = 3 };

struct AddOnObject {
    API_Guid guid = APINULLGuid;
    GS::UniString name;
    ObjectKind kind = ObjectKind::Normal;
    bool hasContent = false;
    std::string content;  // bytes
    short owner = 0;      // Teamwork member holding it; 0 free
};

struct ModuleData {
    Int32 version = 0;
    GS::PlatformSign platformSign = GS::Act_Platform_Sign;
    std::string content;
};

struct State {
    std::vector<AddOnObject> objects;  // in creation order
    std::map<std::u16string, ModuleData> moduleData;
    bool hasPreferences = false;
    Int32 preferencesVersion = 0;
    std::string preferences;
    bool teamwork = false;
    short userId = 0;
    std::string projectPath;  // empty: untitled
    // Requests to other members to release add-on objects (object, message), oldest first.
    std::vector<std::pair<API_Guid, GS::UniString>> objectRequests;
};

// The current project. Reset() starts an empty untitled project (also resetting the registered
// project sections); the environment below is kept.
State& Current ();
void Reset ();

AddOnObject* FindObject (const API_Guid& guid);
AddOnObject* FindObject (const GS::UniString& name, ObjectKind kind);
// A new object at the end of the list with a fresh GUID; in a Teamwork project a shared object
// is reserved by its creator.
AddOnObject& AddObject (const GS::UniString& name, ObjectKind kind);

// Host settings that outlive a project.
struct Environment {
    std::string workFolder;         // special folder 7
    std::string applicationFolder;  // special folder 8
    std::string ownLocation;        // the add-on's file
    int keepInMemoryCalls = 0;
    bool keepInMemory = false;
    bool registeredAsObjectHandler = false;
    APIAddonObjectSaveOldFormatHandlerProc* saveOldFormatHandler = nullptr;
    APIAddonObjectConvertNewFormatHandlerProc* convertNewFormatHandler = nullptr;
};

// Unset folders default to folders under a temporary folder made for this process.
Environment& Env ();
std::string DefaultRootFolder ();

}  // namespace HostProject

#endif
