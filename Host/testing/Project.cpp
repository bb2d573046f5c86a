/*
 * Wraps the host's project state for tests: starting, opening and saving project files,
 * registering project sections, setting teamwork mode and object owners, and reading back add-on
 * objects and requests. The project functions forward to HostProject's current project or its
 * environment, so they all share that one global state. RunAddOnObjectFormatHandler runs the
 * installed old-format or new-format handler over copies of the stored objects and replaces the
 * stored list only when the handler succeeds. The file helpers and TempFolder give a test a
 * scratch folder that is deleted with all its contents when the TempFolder is destroyed.
 */
#include "HostTest/Project.hpp"

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Project/ProjectState.hpp"
#include "ProjectFile/ProjectFile.hpp"
#include "ProjectFile/ProjectSections.hpp"

namespace HostTest {

using HostProject::AddOnObject;
using HostProject::ObjectKind;

void NewProject ()
{
    HostProject::Reset ();
}

bool SaveProject (const std::string& path, std::string* error)
{
    return HostProject::SaveProjectFile (path, error);
}

std::string ProjectText ()
{
    return HostProject::ProjectFileText ();
}

bool OpenProject (const std::string& path, std::string* error)
{
    return HostProject::OpenProjectFile (path, error);
}

std::string ProjectPath ()
{
    return HostProject::Current ().projectPath;
}

void RegisterProjectSection (const std::string& name, ProjectSection section)
{
    // Moves the save, load and reset callbacks out of the caller's section into the host's own
    // record under name.
    HostProject::RegisterProjectSection (
        name, {std::move (section.save), std::move (section.load), std::move (section.reset)});
}

void SetTeamwork (bool teamwork, short ownUserId)
{
    HostProject::Current ().teamwork = teamwork;
    HostProject::Current ().userId = ownUserId;
}

bool SetAddOnObjectOwner (const API_Guid& guid, short owner)
{
    // An unknown GUID or a client-only object gives false and changes nothing; only other kinds
    // take an owner.
    AddOnObject* o = HostProject::FindObject (guid);
    if (o == nullptr || o->kind == ObjectKind::ClientOnly)
        return false;
    o->owner = owner;
    return true;
}

std::vector<ObjectRequest> AddOnObjectRequests ()
{
    std::vector<ObjectRequest> all;
    // Each request pair is copied out in the project's own order, with its second part turned into
    // UTF-8 text.
    for (const auto& r : HostProject::Current ().objectRequests)
        all.push_back (ObjectRequest {r.first, r.second.ToUTF8 ()});
    return all;
}

std::vector<AddOnObjectInfo> AddOnObjects ()
{
    std::vector<AddOnObjectInfo> all;
    // The result is a snapshot: later changes to the project do not show in it, and kind is handed
    // out as its raw enum number.
    for (const AddOnObject& o : HostProject::Current ().objects) {
        AddOnObjectInfo info;
        info.guid = o.guid;
        info.name = o.name.ToUTF8 ();
        info.kind = static_cast<int> (o.kind);
        info.hasContent = o.hasContent;
        info.content = o.content;
        info.owner = o.owner;
        all.push_back (info);
    }
    return all;
}

GSErrCode RunAddOnObjectFormatHandler (bool saveOldFormat)
{
    const HostProject::Environment& env = HostProject::Env ();
    // A missing handler for the chosen direction returns APIERR_GENERAL before any copies are
    // made, so the objects stay untouched.
    if (saveOldFormat ? env.saveOldFormatHandler == nullptr : env.convertNewFormatHandler == nullptr)
        return APIERR_GENERAL;
    std::vector<AddOnObject>& objects = HostProject::Current ().objects;

    // The host hands the add-on its own copies and disposes of them afterwards.
    GS::Array<API_AddonObject> input;
    for (const AddOnObject& o : objects) {
        API_AddonObject rec = {};
        rec.guid = o.guid;
        rec.name = new GS::UniString (o.name);
        // Objects without content keep the zeroed, null data handle.
        if (o.hasContent)
            BMPtrToHandle (o.content.data (), &rec.data, static_cast<GSSize> (o.content.size ()));
        input.Push (rec);
    }
    GS::Array<API_AddonObject> result;
    // The handler gets 0 as its first argument and fills result with the objects to keep.
    const GSErrCode err =
        saveOldFormat ? env.saveOldFormatHandler (0, input, result) : env.convertNewFormatHandler (0, input, result);

    if (err == NoError) {
        // The new list follows result's order, so objects the handler leaves out are dropped.
        std::vector<AddOnObject> converted;
        for (UIndex i = 0; i < result.GetSize (); ++i) {
            const API_AddonObject& rec = result[i];
            // The lookup searches the old list, which stays in place until the assignment below,
            // so kind and owner survive conversion; a GUID the project did not have becomes a
            // Normal object with owner 0.
            const AddOnObject* old = HostProject::FindObject (rec.guid);
            AddOnObject o;
            o.guid = rec.guid;
            o.kind = old != nullptr ? old->kind : ObjectKind::Normal;
            o.owner = old != nullptr ? old->owner : 0;
            o.name = rec.name != nullptr ? *rec.name : GS::UniString ();
            // A non-null handle of zero bytes still counts as having content, with an empty
            // content string.
            o.hasContent = rec.data != nullptr;
            if (rec.data != nullptr && BMGetHandleSize (rec.data) > 0)
                o.content.assign (*rec.data, static_cast<size_t> (BMGetHandleSize (rec.data)));
            converted.push_back (o);
        }
        // On any error the stored objects are left exactly as they were.
        objects = converted;
    }
    // Both the copies sent in and whatever the handler returned are freed, whether or not it
    // succeeded.
    for (GS::Array<API_AddonObject>* list : {&input, &result}) {
        for (UIndex i = 0; i < list->GetSize (); ++i) {
            delete (*list)[i].name;
            BMKillHandle (&(*list)[i].data);
        }
    }
    return err;
}

bool AddOnObjectHandlerRegistered ()
{
    return HostProject::Env ().registeredAsObjectHandler;
}

void SetWorkFilesFolder (const std::string& path)
{
    HostProject::Env ().workFolder = path;
}
void SetApplicationFolder (const std::string& path)
{
    HostProject::Env ().applicationFolder = path;
}
void SetOwnLocation (const std::string& addOnFilePath)
{
    HostProject::Env ().ownLocation = addOnFilePath;
}
std::string WorkFilesFolder ()
{
    return HostProject::Env ().workFolder;
}
std::string ApplicationFolder ()
{
    return HostProject::Env ().applicationFolder;
}
std::string OwnLocation ()
{
    return HostProject::Env ().ownLocation;
}

int KeepInMemoryCalls ()
{
    return HostProject::Env ().keepInMemoryCalls;
}

namespace {

// nftw callback that removes each file or now-empty folder; a nonzero result from std::remove
// stops the walk.
int RemoveEntry (const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove (path);
}

}  // namespace

std::string ReadAll (const std::string& path)
{
    // Reads byte for byte with no newline translation; a file that cannot be opened reads as an
    // empty string.
    std::ifstream in (path, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
}

void WriteAll (const std::string& path, const std::string& bytes)
{
    // Truncates any existing file, so it ends up holding exactly bytes.
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

TempFolder::TempFolder ()
{
    const char* tmp = std::getenv ("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the trailing XXXXXX in place,
    // which is why the pattern is copied into a writable, NUL-terminated buffer.
    std::string pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/olvanter-test-XXXXXX";
    std::vector<char> buf (pattern.begin (), pattern.end ());
    buf.push_back ('\0');
    // Failure throws, so a constructed TempFolder always names a folder that was created.
    if (mkdtemp (buf.data ()) == nullptr)
        throw std::runtime_error ("cannot make a temporary folder");
    path = buf.data ();
}

TempFolder::~TempFolder ()
{
    // FTW_DEPTH visits contents before their folder, so each folder is empty by the time it is
    // removed; FTW_PHYS removes symbolic links themselves instead of following them out of the
    // tree.
    nftw (path.c_str (), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::File (const std::string& name) const
{
    // Only joins the name to the folder path; nothing is created.
    return path + "/" + name;
}

// Creates each level of relative in turn with mode 0700 and skips empty parts; levels that already
// exist are passed over because mkdir's result is not checked. For "a//b/" the parts are a, empty,
// b and empty, so it makes path/a and path/a/b and returns path/a/b; an empty relative returns
// path.
std::string TempFolder::MakeFolder (const std::string& relative) const
{
    std::string full = path;
    size_t start = 0;
    while (start <= relative.size ()) {
        size_t slash = relative.find ('/', start);
        std::string part = relative.substr (start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty ()) {
            full += "/" + part;
            mkdir (full.c_str (), 0700);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return full;
}

}  // namespace HostTest
