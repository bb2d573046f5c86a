// The whole road on the sample project, in-process against the service double: log in, choose the project
// and sub-project, upload the production resources, download the service's package and write its values
// back, undo, and reopen the saved project with its stored record.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../core/CoreFixture.hpp"
#include "HostTest/Model.hpp"
#include "ZEVUzid.hpp"

using nlohmann::json;

namespace {

// Fixed GUIDs of the sample project.
const char* const Wall = "E1E00000-0000-4000-8000-000000000001";
const char* const SecondWall = "E1E00000-0000-4000-8000-000000000002";
const char* const Slab = "E1E00000-0000-4000-8000-000000000005";
const char* const Chair = "E1E00000-0000-4000-8000-000000000017";
const char* const PodWall = "E1E00000-0000-4000-8000-000000000050";
// The hotlinked wall's GUID inside its module's source file; the upload must carry it as that
// wall's SecondaryID, while a plain element's SecondaryID stays empty.
const char* const PodWallInSource = "50C00000-0000-4000-8000-000000000001";
// Definitions on elements: CarbonClass, ReuseCount and LayerThickness are filled by the download,
// while RecycledShare and IsReused are mapped below as values sent to the service.
const char* const CarbonClass = "9D0E0000-0000-4000-8000-000000000001";
const char* const ReuseCount = "9D0E0000-0000-4000-8000-000000000002";
const char* const RecycledShare = "9D0E0000-0000-4000-8000-000000000003";
const char* const LayerThickness = "9D0E0000-0000-4000-8000-000000000004";
const char* const IsReused = "9D0E0000-0000-4000-8000-000000000005";
// Project-level definitions, read through their default value by ProjectPropertyValue rather than
// from an element.
const char* const GrossFloorArea = "9F0E0000-0000-4000-8000-000000000004";
const char* const NumberOfFloors = "9F0E0000-0000-4000-8000-000000000005";

const char* const UserName = "anna.berg";
// Set on the login data before RefreshLogin; the saved project file must not contain it, and it
// must come back empty after reopening.
const char* const SamplePassword = "Spruce-42";

const auto ReadFile = HostTest::ReadAll;

// Whether `text` has the shape of `pattern`, where '9' stands for a decimal digit and 'F' for an upper-case
// hexadecimal digit; other characters stand for themselves.
bool HasShape (const std::string& text, const std::string& pattern)
{
    // Unequal lengths fail at once, so the pattern fixes the exact length:
    // "2026-01-01T00:00:00.000" fits "9999-99-99T99:99:99.999", but a fourth millisecond digit
    // does not.
    if (text.size () != pattern.size ())
        return false;
    for (size_t i = 0; i < text.size (); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        // Under 'F' only 0-9 and A-F pass, so a lower-case GUID such as "e1e0…" fails the
        // upper-case shape; any other pattern character must match exactly.
        if (pattern[i] == '9' ? !digit : pattern[i] == 'F' ? !(digit || (c >= 'A' && c <= 'F')) : c != pattern[i])
            return false;
    }
    return true;
}

API_Guid Guid (const char* text)
{
    return APIGuidFromString (text);
}

API_Variant PropertyValue (const char* element, const char* definition)
{
    API_Property property;
    // EXPECT rather than ASSERT, so a failed read is reported and the caller still gets a variant;
    // callers pick the member that matches the definition's type.
    EXPECT_EQ (ACAPI_Element_GetPropertyValue (Guid (element), Guid (definition), property), NoError);
    return property.value.singleVariant.variant;
}

std::string TextParameter (const char* element, const char* name)
{
    // Zero-initialised, and disposed below on every path, whether or not the memo was filled.
    API_ElementMemo memo {};
    std::string text;
    // An empty string comes back when the memo cannot be read, has no parameter list, or has no
    // parameter of that name.
    if (ACAPI_Element_GetMemo (Guid (element), &memo, APIMemoMask_AddPars) == NoError && memo.params != nullptr) {
        const int index = ZEVUzid::GetParamIndex (name, memo);
        if (index >= 0)
            text = GS::UniString ((*memo.params)[index].value.uStr).ToUTF8 ();
    }
    ACAPI_DisposeElemMemoHdls (&memo);
    return text;
}

double ProjectPropertyValue (const char* definition)
{
    API_PropertyDefinition d;
    d.guid = Guid (definition);
    EXPECT_EQ (ACAPI_Property_GetPropertyDefinition (d), NoError);
    // A project property holds its value in the definition's default, which is where the download
    // writes it.
    return d.defaultValue.basicValue.singleVariant.variant.doubleValue;
}

// The saved project file without the add-on's stored record: the download updates the record (the merged
// mappings) outside the undoable step, so only the rest must come back byte for byte.
std::string ModelPart (const std::string& fileBytes)
{
    // Parsing without exceptions, so a file that is not JSON yields a fixed marker text instead of
    // throwing.
    json file = json::parse (fileBytes, nullptr, false);
    if (!file.is_object ())
        return "not a project file";
    file.erase ("addOnObjects");
    // nlohmann's default object type keeps keys sorted, so the one-space dump gives the same text
    // for the same content, whatever key order the file was written in.
    return file.dump (1);
}

// A mapping the user made locally before the first upload: a model value sent to the service.
OlvanterMapping SendMapping (const char* id, const char* set, const char* name, const char* definition,
                             Int32 useType = OlvanterMapping::ObjectProperty)
{
    OlvanterMapping m;
    m.PropertyID = id;
    m.DisplayName = id;
    m.PropertySet = set;
    m.PropertyName = name;
    m.SystemID = Guid (definition);
    // "Send" rows are read from the model and sent; they are never written back on download, which
    // is why RecycledShare keeps 0.35 afterwards.
    m.PropertyDirection = "Send";
    m.useType = useType;
    // Marked as a local edit, as a user's own row would be before it reaches the service.
    m.changed = true;
    return m;
}

// The core tests' set-up (folders, logs, add-on folder with its configuration) on the sample project and
// the double's sample seed.
class RoundTrip : public CoreTest::CoreFixture {
protected:
    void SetUp () override
    {
        // The base set-up must run first: it creates the folder that the sample copy and the CA
        // file are put in.
        CoreFixture::SetUp ();
        // A copy of the sample, so that saving never touches the source tree.
        WriteFile ("sample.json", ReadFile (std::string (OLV_SOURCE_DIR) + "/samples/sample.project.json"));
        std::string error;
        ASSERT_TRUE (HostTest::OpenProject (folder.File ("sample.json"), &error)) << error;

        OlvService::ServiceDouble::Options options;
        options.seedFile = std::string (OLV_SOURCE_DIR) + "/samples/service-seed.json";
        options.caFile = folder.File ("service-ca.pem");
        service = std::make_unique<OlvService::ServiceDouble> (options);
        ASSERT_TRUE (service->Start (&error)) << error;
        // Runs only after Start, so the add-on's configuration can point at the running double.
        ConfigureForService ();
    }

    // The add-on as it stands after the project was opened.
    OlvanterLCA& OpenedCore ()
    {
        // Each call builds a fresh instance, so the reopened project is read by a core that holds
        // nothing from before.
        core = std::make_unique<OlvanterLCA> ();
        core->InitializeOlvanterMapping ();
        // Its result is ignored here; the caller checks it itself when it matters.
        core->projectData.LoadFromAddOnObject ();
        return *core;
    }
};

TEST_F (RoundTrip, UploadDownloadWriteBackUndoAndReopen)
{
    OlvanterLCA& c = OpenedCore ();
    // A second load on a project without a stored record reports false.
    EXPECT_FALSE (c.projectData.LoadFromAddOnObject ()) << "the sample holds no record yet";

    // Log in.
    c.projectData.loginName = UserName;
    c.projectData.password = SamplePassword;
    ASSERT_TRUE (c.RefreshLogin ());

    // Choose the project and its sub-project as the project page does.
    ASSERT_TRUE (c.RefreshProjects ());
    const OlvanterProject* school = nullptr;
    // No break, so the last project of that name wins.
    for (const OlvanterProject& p : c.projects)
        if (p.name == "Harbour School")
            school = &p;
    ASSERT_NE (school, nullptr);
    c.projectData.selectedProjectId = school->id;
    ASSERT_TRUE (c.RefreshSubProjects (c.projectData.selectedProjectId));
    // Looked up again by id after refreshing, so the pointer refers to the entry that holds the
    // freshly loaded sub-projects.
    school = &c.projects[static_cast<UIndex> (c.projects.FindProject (c.projectData.selectedProjectId))];
    const OlvanterSubProject* concept = nullptr;
    for (const OlvanterSubProject& s : school->subProjects)
        if (s.name == "Concept design")
            concept = &s;
    ASSERT_NE (concept, nullptr);
    OlvanterData& data = c.projectData;
    data.selectedProjectId = school->id;
    data.selectedProjectName = school->name;
    data.selectedProjectNo = school->projectId;
    data.selectedSubProjectId = concept->id;
    // The parent id ties the chosen sub-project to the chosen project, as the project page records
    // it.
    data.selectedSubProjectParentId = school->id;
    data.selectedSubProjectNo = concept->subProjectId;
    data.selectedSubProjectName = concept->name;
    data.selectedSubProjectHasCadFile = concept->hasCadFile;
    data.packageName = "Concept upload";
    const std::string subId = concept->id.ToUTF8 ();
    // This id keys the double's record of uploads and must appear as the package's ProjectID.
    ASSERT_EQ (subId, "S-101");

    data.mappings.Push (SendMapping ("RECYCLED-SHARE", "Olvanter LCA", "Recycled Share", RecycledShare));
    data.mappings.Push (SendMapping ("IS-REUSED", "Olvanter LCA", "Is Reused", IsReused));
    // The single project-level mapping, hence exactly one entry in ProjectProperties below.
    data.mappings.Push (
        SendMapping ("FLOORS", "Project Info", "Number of Floors", NumberOfFloors, OlvanterMapping::ProjectProperty));

    // Upload the production resources.
    ASSERT_TRUE (c.UploadProject (concept->id, OlvanterLCA::UploadType::ProductionResource));
    EXPECT_TRUE (HostTest::AlertLog ().empty ());

    // Uploads are recorded per sub-project id.
    const std::vector<OlvService::ReceivedUpload> uploads = service->Uploads (subId);
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_EQ (uploads[0].route, "/Cad/UploadProductionResource");
    EXPECT_EQ (uploads[0].firstEntryName, "package.json");
    EXPECT_EQ (OlvService::ZipEntryCount (uploads[0].bytes), 1);
    const json sent = json::parse (uploads[0].firstEntryText, nullptr, false);
    ASSERT_TRUE (sent.is_object ());
    {
        std::vector<std::string> keys;
        for (auto it = sent.begin (); it != sent.end (); ++it)
            keys.push_back (it.key ());
        std::sort (keys.begin (), keys.end ());
        // Sorting makes the check independent of key order; exactly these four keys are allowed,
        // so a production-resource upload carries no PropertyMappings.
        EXPECT_EQ (keys, (std::vector<std::string> {"CreateDate", "Name", "ProductionResources", "Project"}));
    }
    EXPECT_TRUE (HasShape (sent["CreateDate"].get<std::string> (), "9999-99-99T99:99:99.999")) << sent["CreateDate"];
    EXPECT_EQ (sent["Name"], "Concept upload");
    const json& project = sent["Project"];
    EXPECT_EQ (project["ProjectID"], "S-101");
    EXPECT_EQ (project["ProjectNo"], "2026-014");
    EXPECT_EQ (project["ProjectName"], "Harbour School");
    EXPECT_EQ (project["GroupSecondary"], "Concept design");
    ASSERT_EQ (project["ProjectProperties"].size (), 1u);
    EXPECT_EQ (project["ProjectProperties"][0]["PropertyID"], "FLOORS");
    // Number of floors must go out as the integer 3, not as a real number.
    EXPECT_TRUE (project["ProjectProperties"][0]["Value"].is_number_integer ());
    EXPECT_EQ (project["ProjectProperties"][0]["Value"], 3);

    std::map<std::string, json> resources;
    for (const json& r : sent["ProductionResources"]) {
        const std::string id = r["ProductionResourceID"].get<std::string> ();
        EXPECT_TRUE (HasShape (id, "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")) << id;
        ASSERT_TRUE (r["SecondaryID"].is_string ()) << id;
        EXPECT_TRUE (r["ObjectType"].is_number_integer ()) << id;
        EXPECT_TRUE (r["Properties"].is_array ()) << id;
        EXPECT_FALSE (r.contains ("ResourceName")) << "the Element ID is not mapped";
        resources[id] = r;
    }
    ASSERT_EQ (resources.count (Wall), 1u);
    EXPECT_EQ (resources[Wall]["SecondaryID"], "");
    ASSERT_EQ (resources.count (PodWall), 1u);
    EXPECT_EQ (resources[PodWall]["SecondaryID"], PodWallInSource);
    // Returns the first matching value, or a null json when the element has no such property, so
    // the type checks that follow fail rather than pass.
    auto sentValue = [&] (const char* element, const char* id) {
        for (const json& v : resources[element]["Properties"])
            if (v["PropertyID"] == id)
                return v["Value"];
        return json ();
    };
    // The types survive the upload: a real stays a float and a boolean stays a boolean.
    EXPECT_TRUE (sentValue (Wall, "RECYCLED-SHARE").is_number_float ());
    EXPECT_DOUBLE_EQ (sentValue (Wall, "RECYCLED-SHARE").get<double> (), 0.35);
    EXPECT_TRUE (sentValue (Chair, "IS-REUSED").is_boolean ());
    EXPECT_EQ (sentValue (Chair, "IS-REUSED"), true);

    // Download and write back; the offer to open the hotlinked module's file is declined.
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("before.json")));
    // A snapshot before the download: the file bytes, the hotlinked wall's value and the undo and
    // handle counts, all compared afterwards.
    const std::string beforeBytes = ReadFile (folder.File ("before.json"));
    const std::string podCarbonBefore = PropertyValue (PodWall, CarbonClass).uniStringValue.ToUTF8 ();
    const size_t undoSteps = HostTest::UndoStepCount ();
    HostTest::ClearAlerts ();
    // The single scripted answer goes to the offer to open the module's file; it must be used up
    // by the end.
    HostTest::ScriptAlertAnswers ({2});
    const Int64 handles = HostTest::LiveHandleCount ();
    GS::UniString errorText;
    ASSERT_TRUE (c.DownloadProject (concept->id, errorText, true, false)) << errorText.ToUTF8 ();
    // All writes happen inside one undoable step, so one undo restores the model.
    EXPECT_EQ (HostTest::UndoStepCount (), undoSteps + 1) << "one undoable step";
    // An unchanged count shows that the download leaves no handle behind.
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);

    EXPECT_EQ (PropertyValue (Wall, CarbonClass).uniStringValue.ToUTF8 (), "A");
    EXPECT_EQ (PropertyValue (Wall, ReuseCount).intValue, 2);
    // For example, 180 mm sent by the service divided by 1000 gives 0.18 in the model.
    EXPECT_DOUBLE_EQ (PropertyValue (Wall, LayerThickness).doubleValue, 0.18);  // millimetres over a factor of 1000
    EXPECT_DOUBLE_EQ (PropertyValue (Slab, LayerThickness).doubleValue, 0.3);
    EXPECT_EQ (PropertyValue (SecondWall, CarbonClass).uniStringValue.ToUTF8 (), "B");
    EXPECT_EQ (PropertyValue (SecondWall, ReuseCount).intValue, 1);
    EXPECT_EQ (TextParameter (Chair, "maker"), "Nordic Oak AB");
    EXPECT_DOUBLE_EQ (ProjectPropertyValue (GrossFloorArea), 5120.5);
    // The hotlinked wall is not written here: its module's source file is offered instead.
    EXPECT_EQ (PropertyValue (PodWall, CarbonClass).uniStringValue.ToUTF8 (), podCarbonBefore);
    const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].largeText, CoreTest::ResourceText (32550, 48));
    // No scripted answer is left, so the offer was shown exactly once.
    EXPECT_EQ (HostTest::PendingAlertAnswers (), 0u);

    // The merged mappings carry the service side; sent values are not written back.
    const Int32 thickness = data.mappings.FindFirstOlvanterProperty ("LAYER-THICKNESS");
    ASSERT_GE (thickness, 0);
    EXPECT_EQ (data.mappings[thickness].PropertyDirection, "Receive");
    EXPECT_DOUBLE_EQ (data.mappings[thickness].ConversionFactor, 1000.0);
    EXPECT_DOUBLE_EQ (PropertyValue (Wall, RecycledShare).doubleValue, 0.35);

    // The other uploads of the merged mappings are taken by the service as well.
    HostTest::ClearAlerts ();
    ASSERT_TRUE (c.UploadProject (concept->id, OlvanterLCA::UploadType::CadFile));
    // Only rows marked changed are uploaded; a successful upload clears the mark.
    data.mappings[thickness].changed = true;
    c.UploadMappings ();
    EXPECT_FALSE (data.mappings[thickness].changed);
    // Alerts were cleared beforehand and the CAD file upload raises none, so this single alert is
    // UploadMappings' report.
    ASSERT_EQ (HostTest::AlertLog ().size (), 1u);
    EXPECT_EQ (HostTest::AlertLog ()[0].largeText, CoreTest::ResourceText (32550, 21)) << "the mappings were uploaded";
    const std::vector<OlvService::ReceivedUpload> later = service->Uploads (subId);
    // In order: the production-resource upload, the CAD file, and one SetPropertyMapping request
    // for the one changed row.
    ASSERT_EQ (later.size (), 3u);
    EXPECT_EQ (later[1].route, "/Cad/UploadCadFile");
    EXPECT_TRUE (json::parse (later[1].firstEntryText)["PropertyMappings"].is_array ());
    EXPECT_EQ (later[2].route, "/Cad/SetPropertyMapping");
    EXPECT_EQ (json::parse (later[2].firstEntryText)["PropertyID"], "LAYER-THICKNESS");

    // Saved before the undo, so this file holds the written values and the updated record.
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("written.json")));

    // Undo gives back the model as it was before the download.
    ASSERT_TRUE (HostTest::UndoLastCommand ());
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("undone.json")));
    // The stored record is left out of the comparison because it changes outside the undoable
    // step; everything else must match the state before the download.
    EXPECT_EQ (ModelPart (ReadFile (folder.File ("undone.json"))), ModelPart (beforeBytes));
    // The written file differs, which shows that the write-back reached the saved model.
    EXPECT_NE (ModelPart (ReadFile (folder.File ("written.json"))), ModelPart (beforeBytes));

    // The stored record comes back with the project file; the password never went into it.
    const std::string written = ReadFile (folder.File ("written.json"));
    EXPECT_EQ (written.find (SamplePassword), std::string::npos);
    // The core is dropped before the new project replaces the current one.
    core.reset ();
    HostTest::NewProject ();
    std::string error;
    ASSERT_TRUE (HostTest::OpenProject (folder.File ("written.json"), &error)) << error;
    bool stored = false;
    for (const HostTest::AddOnObjectInfo& o : HostTest::AddOnObjects ())
        stored = stored || (o.name == "OLVANTERLCADATA" && o.hasContent);
    EXPECT_TRUE (stored);
    OlvanterLCA& reopened = OpenedCore ();
    // Unlike the first load on the sample, this load finds a record.
    ASSERT_TRUE (reopened.projectData.LoadFromAddOnObject ());
    const OlvanterData& back = reopened.projectData;
    // P-100 is the school's id, which was kept as the selected project.
    EXPECT_EQ (back.selectedProjectId.ToUTF8 (), "P-100");
    EXPECT_EQ (back.selectedProjectName.ToUTF8 (), "Harbour School");
    EXPECT_EQ (back.selectedSubProjectId.ToUTF8 (), "S-101");
    EXPECT_EQ (back.selectedSubProjectName.ToUTF8 (), "Concept design");
    EXPECT_EQ (back.packageName.ToUTF8 (), "Concept upload");
    EXPECT_EQ (back.loginName.ToUTF8 (), UserName);
    // The login name survives reopening; the password does not.
    EXPECT_TRUE (back.password.IsEmpty ());
    const Int32 reloaded = back.mappings.FindFirstOlvanterProperty ("LAYER-THICKNESS");
    ASSERT_GE (reloaded, 0);
    EXPECT_EQ (back.mappings[reloaded].PropertyName.ToUTF8 (), "Layer Thickness");
    EXPECT_EQ (back.mappings[reloaded].SystemID, Guid (LayerThickness));
    EXPECT_EQ (back.mappings[reloaded].PropertyDirection.ToUTF8 (), "Receive");
    EXPECT_DOUBLE_EQ (back.mappings[reloaded].ConversionFactor, 1000.0);
    // Rows merged from the service, such as SUPPLIER, and the local Send rows are both stored.
    EXPECT_GE (back.mappings.FindFirstOlvanterProperty ("SUPPLIER"), 0);
    EXPECT_GE (back.mappings.FindFirstOlvanterProperty ("RECYCLED-SHARE"), 0);
    // The written values are part of the saved model.
    EXPECT_EQ (PropertyValue (Wall, CarbonClass).uniStringValue.ToUTF8 (), "A");
    EXPECT_DOUBLE_EQ (ProjectPropertyValue (GrossFloorArea), 5120.5);
}

}  // namespace
