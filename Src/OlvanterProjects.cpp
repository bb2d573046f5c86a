// The service's project tree.
#include "OlvanterProjects.hpp"

#include "JSONReadHelpers.hpp"

void OlvanterSubProject::LoadFromJSONObject (GS::Ref<JSON::ObjectValue> object)
{
    JSONRead::String (object, "name", name);
    JSONRead::String (object, "id", id);
    JSONRead::String (object, "olvanterProjectId", projectId);
    // This read runs after "olvanterProjectId", so when both keys hold strings, "projectId" wins.
    JSONRead::String (object, "projectId", projectId);
    JSONRead::String (object, "phase", phase);
    JSONRead::String (object, "subProjectId", subProjectId);
    // The flag is only ever set here and never cleared, so loading again into the same object
    // keeps it true.
    if (!JSONRead::Member<JSON::StringValue> (object, "cadJsonUrl").IsNull ())
        hasCadFile = true;
}

void OlvanterProject::LoadFromJSONObject (GS::Ref<JSON::ObjectValue> object)
{
    JSONRead::String (object, "name", name);
    JSONRead::String (object, "id", id);
    JSONRead::String (object, "customerId", customerId);
    JSONRead::String (object, "projectId", projectId);
    GS::Ref<JSON::ArrayValue> list = JSONRead::Member<JSON::ArrayValue> (object, "subProjects");
    // Without a "subProjects" array, the existing sub-projects are left as they are.
    if (list.IsNull ())
        return;
    // New sub-projects are appended after any already held, so the room for all of them is
    // reserved once.
    subProjects.SetCapacity (subProjects.GetSize () + list->GetSize ());
    for (UIndex i = 0; i < list->GetSize (); ++i) {
        // A sub-project that is not an object is dropped rather than read through a null reference.
        GS::Ref<JSON::ObjectValue> element = GS::DynamicCast<JSON::ObjectValue> (list->Get (i));
        if (element.IsNull ())
            continue;
        OlvanterSubProject subProject;
        subProject.LoadFromJSONObject (element);
        subProjects.Push (std::move (subProject));
    }
}

OlvanterProjects::~OlvanterProjects () = default;

Int32 OlvanterProjects::FindProject (const GS::UniString& id) const
{
    // This is a linear search that returns the index of the first project with this id, or -1.
    for (UIndex i = 0; i < GetSize (); ++i)
        if ((*this)[i].id == id)
            return static_cast<Int32> (i);
    return -1;
}

GS::UniString OlvanterProjects::GetSubprojectId (const GS::UniString& id) const
{
    // Searches every project's sub-projects by their id and returns the first match's
    // subProjectId; an empty result means no match or an empty subProjectId.
    for (const OlvanterProject& project : *this)
        for (const OlvanterSubProject& subProject : project.subProjects)
            if (subProject.id == id)
                return subProject.subProjectId;
    return GS::UniString ();
}

// Ignores its argument, so the list stays as it is.
void OlvanterProjects::LoadFromJSONObject (GS::Ref<JSON::ObjectValue>) {}
