// The service's project lists: main projects, sub-projects of the selected project, the paged project list.
#include "OlvanterLCA.hpp"

#include "BoundedJSON.hpp"
#include "JSONReadHelpers.hpp"
#include "OlvanterLCA_Request.hpp"
#include "StepTrace.hpp"
#include "UcURL.hpp"

namespace {

enum class ListReply {
    NotStarted,     // no transfer could be started (the connection alert was shown)
    TransferError,  // the transfer failed (the connection alert was shown)
    Unusable,       // the reply does not start like JSON: passed over silently
    Read            // the reply is to be applied
};

// Parses a list reply. One that would build more than a list may give (items, values, members of an object,
// depth) ends its request as a transfer error, before any of it is parsed: false. A reply that does not parse
// gives a null top.
bool ParseList (const std::string& reply, JSON::ObjectValueRef& top)
{
    JSON::ValueRef root;
    if (BoundedJSON::DecodeAndParse (reply, BoundedJSON::ListReply, root) == BoundedJSON::Outcome::OverLimits) {
        TraceFailedStep ("Reading a list reply", "beyond a list's limits, not parsed");
        return false;
    }
    top = GS::DynamicCast<JSON::ObjectValue> (root);
    return true;
}

// GETs a list with the bearer token, as every list request of the service is made. A text that starts like
// JSON but does not parse to an object is applied as one without "data".
ListReply GetList (const OlvanterLCA& core, const GS::UniString& url, JSON::ObjectValueRef& top,
                   std::string* rawReply = nullptr)
{
    OlvanterServiceRequest request (core.serverAddressRefused);
    DBPrintf ("%s\n", url.ToUTF8 ().c_str ());
    request.AddHeader ("Content-Type: application/json; charset=utf-8");
    request.PrepareAuthorised ("GET", url, OlvanterServiceRequest::Redirects::None, core.accessToken);
    request.LimitStalls ();
    if (!request.IsValid ()) {
        OlvanterServiceRequest::ShowConnectionAlert ();
        return ListReply::NotStarted;
    }
    if (request.Perform () != CURLE_OK) {
        TraceFailedStep ("Requesting a list", request.FailureReason ().c_str ());
        OlvanterServiceRequest::ShowConnectionAlert ();
        return ListReply::TransferError;
    }
    if (!OlvanterServiceRequest::StartsLikeJSON (request.ReplyBytes ()))
        return ListReply::Unusable;
    if (!ParseList (request.ReplyBytes (), top)) {
        OlvanterServiceRequest::ShowConnectionAlert ();
        return ListReply::TransferError;
    }
    if (rawReply != nullptr)
        *rawReply = request.ReplyBytes ();
    return ListReply::Read;
}

// Calls f for each object element of the reply's "data" array, after reserving room for them in list.
template <class List, class F>
void ForEachDataObject (const JSON::ObjectValueRef& top, List& list, F f)
{
    JSON::ArrayValueRef data = JSONRead::Member<JSON::ArrayValue> (top, "data");
    if (data.IsNull ())
        return;
    list.SetCapacity (list.GetSize () + data->GetSize ());
    for (UIndex i = 0; i < data->GetSize (); ++i) {
        JSON::ObjectValueRef element = GS::DynamicCast<JSON::ObjectValue> (data->Get (i));
        if (!element.IsNull ())
            f (element);
    }
}

// Appends one sub-project per object of the reply's "data" array.
void AppendSubProjects (const JSON::ObjectValueRef& top, OlvanterProject& project)
{
    ForEachDataObject (top, project.subProjects, [&project] (const JSON::ObjectValueRef& element) {
        OlvanterSubProject subProject;
        subProject.LoadFromJSONObject (element);
        project.subProjects.Push (std::move (subProject));
    });
}

void WriteProjectListDump (const std::string& reply)
{
    API_SpecFolderID folderId = API_WorkFilesFolderID;
    IO::Location location;
    if (ACAPI_ProjectSettings_GetSpecFolder (&folderId, &location) != NoError)
        return;
    if (location.AppendToLocal (IO::Name ("Olvanter projectlist.json")) != NoError)
        return;
    IO::File file (location, IO::File::Create);
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteEmptyMode) != NoError)
        return;
    const std::string_view text = BoundedJSON::TextBytes (reply);
    file.WriteBin (text.data (), static_cast<USize> (text.size ()));
    file.Close ();
}

}  // namespace

bool OlvanterLCA::RefreshProjects ()
{
    if (!RefreshLogin ())
        return false;

    GS::UniString url = webAddresses[WebAddress::AllMainProjects];
    if (!customerId.IsEmpty ())
        url += "?CustomerId=" + UcURL::Escape (customerId);
    JSON::ObjectValueRef top;
    const ListReply got = GetList (*this, url, top);
    // Without a transfer there is no point in asking for the sub-projects (and alerting a second time).
    if (got == ListReply::NotStarted)
        return true;
    if (got == ListReply::Read) {
        projects.Clear ();
        ForEachDataObject (top, projects, [this] (const JSON::ObjectValueRef& element) {
            OlvanterProject project;
            project.LoadFromJSONObject (element);
            projects.Push (std::move (project));
        });
    }
    RefreshSubProjects (projectData.selectedProjectId);
    return true;
}

bool OlvanterLCA::RefreshSubProjects (GS::UniString /*projectId*/)
{
    if (!RefreshLogin ())
        return false;

    GS::UniString url = webAddresses[WebAddress::ProjectsByProjectId];
    if (!customerId.IsEmpty ())
        url += "/" + UcURL::Escape (projectData.selectedProjectId);
    JSON::ObjectValueRef top;
    if (GetList (*this, url, top) != ListReply::Read)
        return true;
    const Int32 index = projects.FindProject (projectData.selectedProjectId);
    if (index < 0)
        return true;
    OlvanterProject& project = projects[static_cast<UIndex> (index)];
    project.subProjects.Clear ();
    AppendSubProjects (top, project);
    return true;
}

bool OlvanterLCA::RefreshProjectList (OlvanterLCA::WebAddress::ID id)
{
    if (!RefreshLogin ())
        return false;

    if (id < 0 || id >= WebAddress::Count)
        return true;
    GS::UniString url = webAddresses[id];
    if (!customerId.IsEmpty ())
        url += "?CustomerId=" + UcURL::Escape (customerId) + "&PageIndex=0&PageSize=0";
    JSON::ObjectValueRef top;
    std::string reply;
    if (GetList (*this, url, top, &reply) != ListReply::Read)
        return true;

    projects.Clear ();
    if (!JSONRead::Member<JSON::ArrayValue> (top, "data").IsNull ()) {
        if (id == WebAddress::CadListProjects) {
            OlvanterProject project;
            project.id = projectData.selectedProjectId;
            project.name = projectData.selectedProjectName;
            AppendSubProjects (top, project);
            projects.Push (std::move (project));
        } else {
            ForEachDataObject (top, projects, [this] (const JSON::ObjectValueRef& element) {
                OlvanterProject project;
                project.LoadFromJSONObject (element);
                projects.Push (std::move (project));
            });
        }
    }
    if (debugMode)
        WriteProjectListDump (reply);
    return true;
}

void OlvanterLCA::GetProjects ()
{
    RefreshLogin ();

    OlvanterServiceRequest request (serverAddressRefused);
    request.PrepareAuthorised ("GET", webAddresses[WebAddress::CadListProjects],
                               OlvanterServiceRequest::Redirects::SameOrigin, accessToken);
    request.LimitStalls ();
    if (!request.IsValid ())
        return;
    if (request.Perform () != CURLE_OK) {
        TraceFailedStep ("Requesting the project names", request.FailureReason ().c_str ());
        return;
    }
    JSON::ObjectValueRef top;
    if (!OlvanterServiceRequest::StartsLikeJSON (request.ReplyBytes ()) || !ParseList (request.ReplyBytes (), top))
        return;
    projectNames.Clear ();
    ForEachDataObject (top, projectNames, [this] (const JSON::ObjectValueRef& element) {
        GS::UniString id;
        GS::UniString name;
        JSONRead::String (element, "id", id);
        JSONRead::String (element, "name", name);
        projectNames.Push (GS::Pair<GS::UniString, GS::UniString> (id, name));
    });
}
