// The service's projects and sub-projects as read from its JSON replies.
#ifndef OLVANTERPROJECTS_HPP
#define OLVANTERPROJECTS_HPP

#include "GSRoot.hpp"
#include "JSON.hpp"

class OlvanterSubProject {
public:
    GS::UniString id;
    GS::UniString name;
    GS::UniString subProjectId;
    GS::UniString projectId;
    GS::UniString phase;
    bool hasCadFile = false;

    // Takes each key only when it is present as a string; a null object changes nothing.
    void LoadFromJSONObject (GS::Ref<JSON::ObjectValue> object);
};

class OlvanterProject {
public:
    GS::UniString id;
    GS::UniString name;
    GS::UniString customerId;
    GS::UniString projectId;
    GS::Array<OlvanterSubProject> subProjects;

    // Appends the sub-projects of "subProjects"; elements that are not objects are passed over.
    void LoadFromJSONObject (GS::Ref<JSON::ObjectValue> object);
};

class OlvanterProjects : public GS::Array<OlvanterProject> {
public:
    virtual ~OlvanterProjects ();

    Int32 FindProject (const GS::UniString& id) const;
    GS::UniString GetSubprojectId (const GS::UniString& id) const;
    void LoadFromJSONObject (GS::Ref<JSON::ObjectValue> object);
};

#endif
