/*
 * Holds the process-wide project state and host environment as function-local statics created on
 * first use. Reset replaces the state and then asks each registered project section that has a
 * reset handler to reset. Env () builds its folders once under a temporary root, and DefaultRoot
 * deletes that root when statics are destroyed at process exit. Objects live in one vector, and
 * lookups scan it in creation order.
 */
#include "Project/ProjectState.hpp"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "ProjectFile/ProjectSections.hpp"

namespace HostProject {

State& Current ()
{
    static State state;
    return state;
}

void Reset ()
{
    Current () = State ();
    for (const NamedSection& s : ProjectSections ())
        if (s.section.reset)
            s.section.reset ();
}

AddOnObject* FindObject (const API_Guid& guid)
{
    // A null GUID is answered with nullptr without scanning the list.
    if (IsNullGuid (guid))
        return nullptr;
    for (AddOnObject& o : Current ().objects)
        if (o.guid == guid)
            return &o;
    return nullptr;
}

AddOnObject* FindObject (const GS::UniString& name, ObjectKind kind)
{
    for (AddOnObject& o : Current ().objects)
        if (o.kind == kind && o.name == name)
            return &o;
    return nullptr;
}

AddOnObject& AddObject (const GS::UniString& name, ObjectKind kind)
{
    State& st = Current ();
    AddOnObject o;
    do {
        // Generates again while the GUID is already in use, so GUIDs stay unique within the list.
        o.guid = GSGuid2APIGuid (GS::Guid::GenerateNew ());
    } while (FindObject (o.guid) != nullptr);
    o.name = name;
    o.kind = kind;
    // Example: in a Teamwork project with userId 3, a Unique object gets owner 3 while a
    // ClientOnly one gets 0.
    o.owner = (st.teamwork && kind != ObjectKind::ClientOnly) ? st.userId : 0;
    st.objects.push_back (o);
    // The reference points into the vector, so a later AddObject that grows the vector can
    // invalidate it.
    return st.objects.back ();
}

namespace {

int RemoveEntry (const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove (path);
}

// A temporary folder for this process's defaults, removed when the process ends.
struct DefaultRoot {
    std::string path;
    ~DefaultRoot ()
    {
        if (!path.empty ())
            nftw (path.c_str (), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

std::string MakeFolder (const std::string& path)
{
    mkdir (path.c_str (), 0700);
    return path;
}

}  // namespace

std::string DefaultRootFolder ()
{
    static DefaultRoot root;
    if (root.path.empty ()) {
        const char* tmp = std::getenv ("TMPDIR");
        std::string pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/standin-host-XXXXXX";
        std::vector<char> buf (pattern.begin (), pattern.end ());
        buf.push_back ('\0');
        // mkdtemp replaces the trailing XXXXXX in place. If it fails, path stays empty and the
        // next call tries again.
        if (mkdtemp (buf.data ()) != nullptr)
            root.path = buf.data ();
    }
    return root.path;
}

Environment& Env ()
{
    static Environment env;
    static bool initialized = false;
    if (!initialized) {
        initialized = true;
        const std::string root = DefaultRootFolder ();
        env.workFolder = MakeFolder (root + "/work");
        env.applicationFolder = MakeFolder (root + "/application");
        // The add-on's own file is the runner's or the test's to name, through the test interface.
        env.ownLocation = MakeFolder (root + "/addon") + "/AddOn.bundle";
    }
    return env;
}

}  // namespace HostProject
