// Test interface: the stand-in's project and the host environment around the add-on.
#ifndef HOSTTEST_PROJECT_HPP
#define HOSTTEST_PROJECT_HPP

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "APIdefs_Base.h"
#include "HostTest/Memory.hpp"  // LiveHandleCount ()

namespace HostTest {

// ---- Project
// Starts an empty untitled project (no add-on objects, module data or preferences; not Teamwork;
// registered project sections reset). Folders, logs and the own location are kept.
void NewProject ();
// Saves the project to one JSON file / opens one. False with a message in *error on failure; a
// failed open leaves the current project as it was. Both make `path` the project's file.
bool SaveProject (const std::string& path, std::string* error = nullptr);
bool OpenProject (const std::string& path, std::string* error = nullptr);
// The text a save would write now; nothing is written and the project keeps its file.
std::string ProjectText ();
// The project's file; empty while untitled.
std::string ProjectPath ();

// ---- Sections of the project file
// A named section that is written into the project file and read back when a project is opened, as the
// host's own parts keep their data there. `save` fills `out` (null at first); `load` replaces the state
// from `in` and may throw (a nlohmann::json exception, or std::runtime_error with a message) to fail
// the open, which then restores the project as it was; `reset` empties the state (new project, or the
// section is missing from the file). A missing function is skipped. Registering a name again replaces
// its section.
struct ProjectSection {
    std::function<void (nlohmann::json& out)> save;
    std::function<void (const nlohmann::json& in)> load;
    std::function<void ()> reset;
};
void RegisterProjectSection (const std::string& name, ProjectSection section);

// ---- Teamwork
void SetTeamwork (bool teamwork, short ownUserId = 0);
// Sets the member holding a shared (normal or unique) add-on object; 0 frees it. False when there
// is no such object.
bool SetAddOnObjectOwner (const API_Guid& guid, short owner);
// Requests sent to the holders of add-on objects (ACAPI_AddOnObject_RequestObjects), oldest first.
struct ObjectRequest {
    API_Guid guid;
    std::string message;  // UTF-8
};
std::vector<ObjectRequest> AddOnObjectRequests ();

// ---- Add-on objects as stored
struct AddOnObjectInfo {
    API_Guid guid;
    std::string name;  // UTF-8
    int kind = 1;      // 1 normal, 2 unique, 3 client-only
    bool hasContent = false;
    std::string content;  // bytes
    short owner = 0;
};
std::vector<AddOnObjectInfo> AddOnObjects ();
// Runs the installed format handler (saveOldFormat true: the save handler, else the convert
// handler) over the project's add-on objects, as the host does when it saves to or opens another
// file format, and replaces the objects by the result (the host's copies are disposed of).
// Returns the handler's result; APIERR_GENERAL when none is installed.
GSErrCode RunAddOnObjectFormatHandler (bool saveOldFormat);
bool AddOnObjectHandlerRegistered ();

// ---- Folders (the runner or the test chooses them; by default they lie in a temporary folder
// made for the process)
void SetWorkFilesFolder (const std::string& path);    // special folder 7
void SetApplicationFolder (const std::string& path);  // special folder 8
void SetOwnLocation (const std::string& addOnFilePath);
std::string WorkFilesFolder ();
std::string ApplicationFolder ();
std::string OwnLocation ();

// ---- Module
// How often the add-on asked to be kept in memory.
int KeepInMemoryCalls ();

// A temporary folder for one test, removed with its content when the object goes.
// The whole content of a file (empty when it cannot be read), and a file replaced by the bytes.
std::string ReadAll (const std::string& path);
void WriteAll (const std::string& path, const std::string& bytes);

class TempFolder {
public:
    TempFolder ();
    ~TempFolder ();
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;
    const std::string& Path () const { return path; }
    // path + "/" + name
    std::string File (const std::string& name) const;
    // Creates a sub-folder (and its parents) and returns its path.
    std::string MakeFolder (const std::string& relative) const;

private:
    std::string path;
};

}  // namespace HostTest

#endif
