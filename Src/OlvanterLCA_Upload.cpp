// Uploads to the service: a whole exchange package of one upload type, and single mappings.
#include "OlvanterLCA.hpp"

#include "BoundedJSON.hpp"
#include "DG.hpp"
#include "ExchangePackage.hpp"
#include "HostOwners.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA_Request.hpp"
#include "OlvanterResources.hpp"
#include "StepTrace.hpp"
#include "UcURL.hpp"
#include "ZipKit.hpp"

namespace EP = ExchangePackage;

namespace {

using Res::Alert;

bool GetWorkFolder (IO::Location& folder)
{
    API_SpecFolderID id = API_WorkFilesFolderID;
    // The host's work-files folder is where both uploads write the package document and build the
    // outgoing archive.
    return ACAPI_ProjectSettings_GetSpecFolder (&id, &folder) == NoError;
}

IO::Location InFolder (const IO::Location& folder, const char* name)
{
    IO::Location location = folder;
    location.AppendToLocal (IO::Name (name));
    return location;
}

std::string PathUTF8 (const IO::Location& location)
{
    GS::UniString path;
    // The path is taken in the host's form and passed on as UTF-8, the form the archive library
    // and libcurl are given.
    location.ToPath (&path);
    return path.ToUTF8 ();
}

// The archive step of both uploads: "package.json" of the work folder, alone in a new archive at level 9.
bool CreateOutgoingArchive (const IO::Location& folder)
{
    CZipArchive zip;
    if (!zip.Open (PathUTF8 (InFolder (folder, EP::OutgoingArchiveName)).c_str (), CZipArchive::zipCreate))
        return false;
    if (!zip.AddNewFiles (PathUTF8 (folder).c_str (), EP::DocumentFileName, false, EP::ArchiveLevel, true, 7, 65536)) {
        // The archive is closed on failure too, so its file is not left open.
        zip.Close ();
        return false;
    }
    // Close's result counts as well, since the archive is only complete once it is written out on
    // closing.
    return zip.Close ();
}

// The multipart POST of an upload: one part "cadFile" carrying the archive, sent to the service's own origin only.
void PrepareArchivePost (OlvanterServiceRequest& request, const GS::UniString& url, const std::string& archivePath,
                         const GS::UniString& accessToken)
{
    request.PrepareAuthorised ("POST", url, OlvanterServiceRequest::Redirects::SameOrigin, accessToken);
    request.AddHeader ("Content-Type: multipart/form-data");
    // A file that libcurl cannot attach leaves the request refused, which the caller's IsValid
    // check catches.
    request.AttachArchive (archivePath);
}

// The reply's root object, when the reply is JSON with an object at its root.
GS::Ref<JSON::ObjectValue> ReplyObject (const std::string& bytes)
{
    // A reply that does not begin with "{" or "[" is not parsed at all.
    if (!OlvanterServiceRequest::StartsLikeJSON (bytes))
        return GS::Ref<JSON::ObjectValue> ();
    // A reply beyond an upload reply's limits is not parsed either.
    JSON::ValueRef root;
    if (BoundedJSON::DecodeAndParse (bytes, BoundedJSON::UploadReply, root) == BoundedJSON::Outcome::OverLimits) {
        TraceFailedStep ("Reading the upload's reply", "beyond an upload reply's limits, not parsed");
        return GS::Ref<JSON::ObjectValue> ();
    }
    // Other parse failures, an empty result and an array at the root all give a null reference,
    // without a trace.
    if (root == nullptr || !root->IsObject ())
        return GS::Ref<JSON::ObjectValue> ();
    return GS::DynamicCast<JSON::ObjectValue> (root);
}

bool IsSuccess (const GS::Ref<JSON::ObjectValue>& reply)
{
    if (reply == nullptr)
        return false;
    // Only a JSON boolean counts: a missing key, the string "true" and the number 1 all give
    // false.
    JSON::ValueRef value = reply->Get (EP::IsSuccess);
    if (value == nullptr || !value->IsBool ())
        return false;
    return GS::DynamicCast<JSON::BoolValue> (value)->Get ();
}

}  // namespace

bool OlvanterLCA::UploadProject (const GS::UniString& id, OlvanterLCA::UploadType::ID type)
{
    WebAddress::ID address;
    switch (type) {
        case UploadType::CadFile:
            address = WebAddress::UploadCadFile;
            break;
        case UploadType::ProductionResource:
            address = WebAddress::UploadProductionResource;
            break;
        case UploadType::Mapping:
            address = WebAddress::UploadMapping;
            break;
        default:
            // Nothing to export and no route to send it to.
            TraceFailedStep ("Uploading", "refused: unknown upload type");
            return false;
    }
    // Only the element-data upload shows progress and can be cancelled by the user; the other
    // upload types rely on the stall limits.
    const bool withProgress = type == UploadType::ProductionResource;
    // Closed on every way out of the element-data upload.
    HostOwners::ProcessWindow processWindow;
    if (withProgress) {
        processWindow.Open (Res::Text (Alert::ProcessTitle));
        const GS::UniString phase = Res::Text (Alert::Uploading);
        // Each phase has 100 steps, matching the 0–100 share that ProgressUploadFunc reports.
        ACAPI_ProcessWindow_SetNextProcessPhase (&phase, 100, true);
    }

    // The login is refreshed before anything is written, so the request below uses the current
    // accessToken.
    RefreshLogin ();

    IO::Location folder;
    if (!GetWorkFolder (folder))
        return false;
    bool written = false;
    // CreateProjectJSON can succeed without writing the document, which is why written is checked
    // separately below.
    if (!CreateProjectJSON (InFolder (folder, EP::DocumentFileName), type, &written))
        return false;
    // Never send whatever document an earlier upload left in the folder.
    if (!written) {
        TraceFailedStep ("Uploading", "not sent: the package document could not be written");
        return false;
    }
    if (withProgress) {
        const GS::UniString phase = Res::Text (Alert::WaitingForService);
        // The second phase covers archiving and the transfer, and ProgressUploadFunc moves its
        // value as bytes go out.
        ACAPI_ProcessWindow_SetNextProcessPhase (&phase, 100, true);
    }
    if (!CreateOutgoingArchive (folder))
        return false;

    OlvanterServiceRequest request (serverAddressRefused);
    // The id is escaped before it is appended as a path segment, so a "/" or a space in it cannot
    // change the route.
    const GS::UniString url = webAddresses[address] + "/" + UcURL::Escape (id);
    PrepareArchivePost (request, url, PathUTF8 (InFolder (folder, EP::OutgoingArchiveName)), accessToken);
    // The element-data upload waits as long as the user lets it: its process window can cancel it.
    if (withProgress)
        request.ReportUploadProgress ();
    else
        request.LimitStalls ();
    // Checked after all the setup, so a refused address, URL, token or archive sends nothing.
    if (!request.IsValid ())
        return false;
    if (request.Perform () != CURLE_OK) {
        TraceFailedStep ("Uploading", request.FailureReason ().c_str ());
        return false;
    }

    // Success needs a JSON object whose success flag is true; any other reply counts as failure.
    const bool result = IsSuccess (ReplyObject (request.ReplyBytes ()));
    if (result) {
        // Only after success are the change marks cleared and the project data saved, so a failed
        // upload keeps the mappings marked as changed.
        projectData.mappings.ResetChanged ();
        projectData.SaveToAddOnObject ();
    }
    return result;
}

bool OlvanterLCA::SetPropertyMapping (const GS::UniString& id, const OlvanterMapping& mapping, GS::UniString& errorText)
{
    RefreshLogin ();

    IO::Location folder;
    if (!GetWorkFolder (folder))
        return false;
    // The single mapping becomes the whole package document, written with the same format settings
    // as a full package.
    GS::Ref<JSON::ObjectValue> root (new JSON::ObjectValue ());
    mapping.SaveToJSONObject (root);
    GS::UniString text;
    JSON::JDOMStringWriter (root, text, EP::WriterFormatted, EP::WriterRealDigits);
    // As in UploadProject, nothing is sent when the document could not be written, so an older
    // document left in the folder is never uploaded.
    if (!EP::WriteDocument (InFolder (folder, EP::DocumentFileName), text)) {
        TraceFailedStep ("Uploading the mappings", "not sent: the document could not be written");
        return false;
    }
    if (!CreateOutgoingArchive (folder))
        return false;

    OlvanterServiceRequest request (serverAddressRefused);
    const GS::UniString url = webAddresses[WebAddress::SetPropertyMappingURL] + "/" + UcURL::Escape (id);
    PrepareArchivePost (request, url, PathUTF8 (InFolder (folder, EP::OutgoingArchiveName)), accessToken);
    // There is no process window here, so the stall limits are what end a stalled transfer.
    request.LimitStalls ();
    if (!request.IsValid ())
        return false;
    if (request.Perform () != CURLE_OK) {
        TraceFailedStep ("Uploading the mappings", request.FailureReason ().c_str ());
        return false;
    }

    GS::Ref<JSON::ObjectValue> reply = ReplyObject (request.ReplyBytes ());
    // Without a usable object, errorText stays as the caller passed it.
    if (reply == nullptr)
        return false;
    JSON::ValueRef message = reply->Get (EP::ErrorMessage);
    // The message is copied whenever it is a string, whatever the success flag says.
    if (message != nullptr && message->IsString ())
        errorText = GS::DynamicCast<JSON::StringValue> (message)->Get ();
    return IsSuccess (reply);
}

void OlvanterLCA::UploadMappings ()
{
    GS::UniString failed;
    for (UIndex i = 0; i < projectData.mappings.GetSize (); ++i) {
        // Only mappings marked changed are sent, each in its own request to the selected
        // subproject.
        if (!projectData.mappings[i].changed)
            continue;
        GS::UniString errorText;
        if (SetPropertyMapping (projectData.selectedSubProjectId, projectData.mappings[i], errorText)) {
            // A mapping the service accepted is no longer preliminary or changed. A refused one
            // keeps its mark, and its display name goes into the alert's list.
            projectData.mappings[i].Preliminary = false;
            projectData.mappings[i].changed = false;
        } else {
            // Names are joined with "; ", as in "Walls; Slabs".
            if (!failed.IsEmpty ())
                failed += "; ";
            failed += projectData.mappings[i].GetDisplayName ();
        }
    }
    // Saved whether or not every upload succeeded, so the cleared marks of the accepted mappings
    // persist.
    projectData.SaveToAddOnObject ();

    // The success alert appears only when no mapping is still marked, which includes the case
    // where none was changed to begin with.
    if (!projectData.mappings.isfAnyMappingChanged ()) {
        DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), Res::Text (Alert::MappingsUploaded), GS::UniString (),
                 Res::Text (Alert::Ok));
        return;
    }
    const short answer = DGAlert (DG_ERROR, Res::Text (Alert::AddOnTitle), Res::Text (Alert::MappingsNotUploaded),
                                  Res::Text (Alert::MappingsNotUploaded) + "\r" + failed,
                                  Res::Text (Alert::KeepChangedMappings), Res::Text (Alert::ReloadFromService));
    // 2 is the second button, ReloadFromService; choosing to keep the changed mappings just
    // returns.
    if (answer != 2)
        return;
    GS::UniString errorText;
    // The reload's error text becomes the failure alert's small text.
    if (DownloadProject (projectData.selectedSubProjectId, errorText, false, false))
        DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle), Res::Text (Alert::ServiceDataLoaded),
                 GS::UniString (), Res::Text (Alert::Ok));
    else
        DGAlert (DG_ERROR, Res::Text (Alert::FailureTitle), Res::Text (Alert::ServiceDataNotLoaded), errorText,
                 Res::Text (Alert::Ok));
    // The palette is refreshed only when it exists, after the reload attempt whether or not it
    // succeeded.
    if (MainPalette* palette = DGPaletteSingleton<MainPalette>::instance)
        palette->RefreshMappingPages ();
}
