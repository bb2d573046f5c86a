// Packages: the uploads the service takes (checked; element data replacing the sub-project's model, with the
// service's own values put over it; mappings merged; every upload kept for inspection) and the package a
// download serves.
#include "ServiceState.hpp"

#include <algorithm>
#include <cctype>

namespace OlvService {

namespace {

// A mapping with a string PropertyID replaces the entry with the same ID; any other mapping is
// appended. A missing or non-array list starts out empty.
void MergeMapping (json& package, const json& mapping)
{
    if (!mapping.is_object ())
        return;
    if (!package.contains ("PropertyMappings") || !package["PropertyMappings"].is_array ())
        package["PropertyMappings"] = json::array ();
    json& list = package["PropertyMappings"];
    if (mapping.contains ("PropertyID") && mapping["PropertyID"].is_string ()) {
        for (auto& existing : list) {
            // Comparing a std::string with a json value is true only when the json holds that same
            // string.
            if (existing.is_object () && existing.value ("PropertyID", std::string ()) == mapping["PropertyID"]) {
                // The add-on sends its side of a mapping only; the service's side (display name, code,
                // unit) stays the service's.
                json merged = mapping;
                // The existing service-side object is carried over only when the upload's
                // "Property" lacks one and the stored entry has one.
                const bool keepServiceSide = merged.contains ("Property") && merged["Property"].is_object () &&
                                             !merged["Property"].contains ("PropertyOlvanter") &&
                                             existing.contains ("Property") && existing["Property"].is_object () &&
                                             existing["Property"].contains ("PropertyOlvanter");
                if (keepServiceSide)
                    merged["Property"]["PropertyOlvanter"] = existing["Property"]["PropertyOlvanter"];
                // The whole entry is replaced and the search stops, so a later entry with the same
                // ID is left as it is.
                existing = merged;
                return;
            }
        }
    }
    // Mappings with no string PropertyID are always appended, even when they repeat an entry.
    list.push_back (mapping);
}

bool IsString (const json& object, const char* key)
{
    return object.contains (key) && object[key].is_string ();
}

// A value object: a string "PropertyID" and a "Value" that is a number, a boolean or a string.
bool IsValueObject (const json& value)
{
    // A "Value" of null, an array or an object makes the object invalid.
    if (!value.is_object () || !IsString (value, "PropertyID") || !value.contains ("Value"))
        return false;
    const json& v = value["Value"];
    return v.is_number () || v.is_boolean () || v.is_string ();
}

bool IsValueArray (const json& object, const char* key)
{
    if (!object.contains (key) || !object[key].is_array ())
        return false;
    // A present but empty array counts as valid.
    return std::all_of (object[key].begin (), object[key].end (), IsValueObject);
}

// Why an uploaded document is not what the exchange format fixes for its route; empty when it is.
// The root keys and their types, the project object and the element records are checked, not the values.
std::string PackageFault (const std::string& kind, const json& document)
{
    // The checks run in order and the first failure's message is returned, so one refusal names a
    // single problem.
    if (!document.is_object ())
        return "The package does not hold a JSON object.";
    // This route carries a single mapping, not a package, and only its PropertyID is checked.
    if (kind == "/Cad/SetPropertyMapping")
        return IsString (document, "PropertyID") ? std::string () : "The mapping has no string \"PropertyID\".";
    if (!IsString (document, "CreateDate") || !IsString (document, "Name"))
        return "The package needs the strings \"CreateDate\" and \"Name\".";
    // UploadCadFile needs both mappings and resources, UploadMapping needs mappings only, and
    // UploadProductionResource needs resources only.
    const bool withMappings = kind == "/Cad/UploadCadFile" || kind == "/Cad/UploadMapping";
    const bool withResources = kind == "/Cad/UploadCadFile" || kind == "/Cad/UploadProductionResource";
    // Presence must match exactly: a missing required key and an unexpected one are both refused.
    if (withMappings != document.contains ("PropertyMappings"))
        return withMappings ? "The package has no \"PropertyMappings\"."
                            : "This upload carries no \"PropertyMappings\".";
    if (withMappings) {
        const json& list = document["PropertyMappings"];
        if (!list.is_array () || !std::all_of (list.begin (), list.end (), [] (const json& m) {
                return m.is_object () && IsString (m, "PropertyID");
            }))
            return "\"PropertyMappings\" is not an array of mappings.";
    }
    // Each of the two keys must match on its own, so a document with only "Project" is refused
    // either way.
    if (withResources != document.contains ("Project") || withResources != document.contains ("ProductionResources"))
        return withResources ? "The package needs \"Project\" and \"ProductionResources\"."
                             : "This upload carries neither \"Project\" nor \"ProductionResources\".";
    if (!withResources)
        return std::string ();
    const json& project = document["Project"];
    if (!project.is_object () || !IsString (project, "ProjectID") || !IsString (project, "ProjectNo") ||
        !IsString (project, "ProjectName") || !IsString (project, "GroupSecondary") ||
        !IsValueArray (project, "ProjectProperties"))
        return "\"Project\" is not a project object.";
    const json& resources = document["ProductionResources"];
    if (!resources.is_array ())
        return "\"ProductionResources\" is not an array.";
    // "ResourceName" may be absent, but if present it must be a string; "ObjectType" must be an
    // integer.
    for (const json& r : resources) {
        if (!r.is_object () || !IsString (r, "ProductionResourceID") || !IsString (r, "SecondaryID") ||
            !r.contains ("ObjectType") || !r["ObjectType"].is_number_integer () ||
            (r.contains ("ResourceName") && !r["ResourceName"].is_string ()) || !IsValueArray (r, "Properties"))
            return "An element of \"ProductionResources\" is not a resource object.";
    }
    return std::string ();
}

// The key is the ID, then "|" and the SecondaryID when that is non-empty, upper-cased so that
// matching ignores ASCII case: "ab12" with "w1" gives "AB12|W1".
std::string ResourceKey (const json& resource)
{
    std::string key = resource.value ("ProductionResourceID", std::string ());
    const std::string secondary = resource.contains ("SecondaryID") && resource["SecondaryID"].is_string ()
                                      ? resource["SecondaryID"].get<std::string> ()
                                      : std::string ();
    if (!secondary.empty ())
        key += "|" + secondary;
    std::transform (key.begin (), key.end (), key.begin (),
                    [] (unsigned char c) { return static_cast<char> (std::toupper (c)); });
    return key;
}

// Puts the service's values over a list of value objects: a service value replaces the one with its PropertyID.
void OverlayValues (json& list, const json& service)
{
    // A list that is not an array is replaced by an empty one, so the service values still land.
    if (!list.is_array ())
        list = json::array ();
    if (!service.is_array ())
        return;
    for (const json& value : service) {
        if (!value.is_object ())
            continue;
        // Only the first entry with the same PropertyID is replaced; entries with no PropertyID
        // all share the empty ID.
        auto same = std::find_if (list.begin (), list.end (), [&] (const json& v) {
            return v.is_object () &&
                   v.value ("PropertyID", std::string ()) == value.value ("PropertyID", std::string ());
        });
        if (same != list.end ())
            *same = value;
        else
            list.push_back (value);
    }
}

// The elements the add-on sent, with the service's own values put over theirs. An upload of element data
// replaces the model the sub-project held: an element the upload does not name is no longer on the service,
// whatever values the service had for it.
json OverlayResources (const json& uploaded, const json& service)
{
    // The result starts as a copy of the upload, so only the uploaded elements survive; service
    // elements the upload leaves out are dropped.
    json result = uploaded.is_array () ? uploaded : json::array ();
    if (!service.is_array ())
        return result;
    for (const json& known : service) {
        if (!known.is_object () || !known.contains ("Properties"))
            continue;
        const std::string key = ResourceKey (known);
        // Every uploaded element with the key gets the overlay, duplicates included; an element
        // without "Properties" gets the key created, and OverlayValues turns it into an array.
        for (json& r : result)
            if (r.is_object () && ResourceKey (r) == key)
                OverlayValues (r["Properties"], known["Properties"]);
    }
    return result;
}

// Unlike ErrorObject, it has no "statusCode", because refusals of content go out with status 200.
json Refusal (const std::string& message)
{
    return json {{"isSuccess", false}, {"errorMessage", message}, {"Message", message}};
}

}  // namespace

// Visibility is checked first, then the form, the archive and the document; only a document that
// passes every check changes the package.
Reply ServiceDouble::State::Upload (const User& user, const std::string& kind, const std::string& id,
                                    const httplib::Request& req)
{
    Reply refusal;
    SubProject* sub = VisibleSubProject (user, id, &refusal, false);
    if (sub == nullptr)
        return refusal;
    // A form without the part is answered 400, and nothing is recorded.
    if (!req.has_file ("cadFile"))
        return {400, ErrorObject (400, "The form has no part \"cadFile\"."), {}};
    httplib::MultipartFormData part = req.get_file_value ("cadFile");
    ReceivedUpload upload;
    upload.route = kind;
    upload.fieldName = part.name;
    upload.fileName = part.filename;
    upload.contentType = part.content_type;
    upload.bytes = part.content;
    // Even an upload that is not a ZIP is kept, so a test can still inspect what arrived.
    if (!ReadFirstZipEntry (upload.bytes, &upload.firstEntryName, &upload.firstEntryText)) {
        sub->uploads.push_back (upload);
        return {200, Refusal ("The uploaded file is not a ZIP archive."), {}};
    }
    sub->uploads.push_back (upload);
    // The archive must hold exactly one entry, and it must be named "package.json".
    if (ZipEntryCount (upload.bytes) != 1 || upload.firstEntryName != "package.json")
        return {200, Refusal ("The archive must hold the single entry \"package.json\"."), {}};
    // With exceptions off, text that does not parse gives a discarded value, which PackageFault
    // refuses as not a JSON object.
    json document = json::parse (upload.firstEntryText, nullptr, false);
    const std::string fault = PackageFault (kind, document);
    if (!fault.empty ())
        return {200, Refusal (fault), {}};

    json& package = sub->package;
    // A single mapping is merged, and hasCadFile is left as it was.
    if (kind == "/Cad/SetPropertyMapping") {
        MergeMapping (package, document);
    } else {
        if (document.contains ("PropertyMappings") && document["PropertyMappings"].is_array ())
            for (const auto& m : document["PropertyMappings"])
                MergeMapping (package, m);
        // The overlay comes from the values fixed at seeding, not from the current package, so
        // earlier uploads never count as service values.
        const json& service = sub->serviceValues;
        if (document.contains ("ProductionResources"))
            package["ProductionResources"] =
                OverlayResources (document["ProductionResources"],
                                  service.is_object () ? service.value ("ProductionResources", json ()) : json ());
        if (document.contains ("Project") && document["Project"].is_object () &&
            document["Project"].contains ("ProjectProperties")) {
            // Only the project properties are taken from the upload; the package's other Project
            // fields stay as they were, and "Project" is created if it was missing.
            json properties = document["Project"]["ProjectProperties"];
            if (service.is_object () && service.contains ("Project") && service["Project"].is_object ())
                OverlayValues (properties, service["Project"].value ("ProjectProperties", json ()));
            package["Project"]["ProjectProperties"] = properties;
        }
        if (document.contains ("Name"))
            package["Name"] = document["Name"];
        // From now on the sub-project lists give this sub-project a download URL instead of null.
        sub->hasCadFile = true;
    }
    return {200, json {{"isSuccess", true}, {"errorMessage", ""}}, {}};
}

SubProject* ServiceDouble::State::VisibleSubProject (const User& user, const std::string& id, Reply* refusal,
                                                     bool messageOnly)
{
    // Sets the refusal and yields nullptr, so each refusal is a single return.
    auto refuse = [&] (int status, const std::string& message) -> SubProject* {
        // A download's refusal carries only the "Message" the add-on shows.
        *refusal = {status, messageOnly ? json {{"Message", message}} : ErrorObject (status, message), {}};
        return nullptr;
    };
    auto sub = subProjects.find (id);
    if (sub == subProjects.end ())
        return refuse (404, "No sub-project with this id.");
    // Only the owning project's customer is checked; a sub-project whose projectId matches no
    // project is not refused here.
    for (const auto& p : projects)
        if (p.id == sub->second.projectId && !CanSee (user, p.customerId))
            return refuse (403, ReasonText (403));
    return &sub->second;
}

Reply ServiceDouble::State::Download (const User& user, const std::string& id)
{
    Reply refusal;
    const SubProject* sub = VisibleSubProject (user, id, &refusal, true);
    if (sub == nullptr)
        return refusal;
    // A non-empty zipEntry makes EncodeReply send the package as a ZIP with that single entry.
    return {200, sub->package, "package.json"};
}

std::vector<ReceivedUpload> ServiceDouble::Uploads (const std::string& subProjectId) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    // A copy is taken under the lock, so the caller can read it while handlers keep running; an
    // unknown id gives an empty list.
    return it == state->subProjects.end () ? std::vector<ReceivedUpload> () : it->second.uploads;
}

std::string ServiceDouble::PackageJson (const std::string& subProjectId) const
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    // The package is printed with an indent of 2; an unknown id gives an empty string.
    return it == state->subProjects.end () ? std::string () : it->second.package.dump (2);
}

void ServiceDouble::SetPackageJson (const std::string& subProjectId, const std::string& text)
{
    std::lock_guard<std::mutex> lock (state->mutex);
    auto it = state->subProjects.find (subProjectId);
    // An unknown id or text that does not parse is ignored silently; parsed JSON of any type is
    // stored, and the service values are left untouched.
    json document = json::parse (text, nullptr, false);
    if (it != state->subProjects.end () && !document.is_discarded ()) {
        it->second.package = document;
        it->second.hasCadFile = true;
    }
}

}  // namespace OlvService
