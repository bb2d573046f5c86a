// The model in the project file: the sample project, generated models, bad content.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "ACAPinc.h"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Aliases for the host-test helpers; the tests compare whole file contents with ==, so a single
// differing character fails a round trip.
const auto ReadFile = HostTest::ReadAll;
const auto WriteFile = HostTest::WriteAll;

// Built from the OLV_SOURCE_DIR macro so the sample is found from the source tree rather than from
// the working directory.
const std::string samplePath = std::string (OLV_SOURCE_DIR) + "/samples/sample.project.json";

// Counts the elements of one type in the open project. The status of ACAPI_Element_GetElemList is
// not checked; the result is whatever the list holds afterwards.
size_t Count (API_ElemTypeID type)
{
    GS::Array<API_Guid> list;
    ACAPI_Element_GetElemList (type, &list);
    return list.GetSize ();
}

// Open, save, reopen and save again: each saved copy must match the sample's text exactly, so
// loading followed by saving loses and reorders nothing.
TEST (ModelFile, SampleProjectLoadsSavesAndReloadsUnchanged)
{
    HostTest::TempFolder folder;
    std::string error;
    ASSERT_TRUE (HostTest::OpenProject (samplePath, &error)) << error;
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("a.json"), &error)) << error;
    EXPECT_TRUE (ReadFile (folder.File ("a.json")) == ReadFile (samplePath));
    // The second round trip starts from the file this code wrote, so it also catches data that
    // survives one load but not two.
    ASSERT_TRUE (HostTest::OpenProject (folder.File ("a.json"), &error)) << error;
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("b.json"), &error)) << error;
    EXPECT_TRUE (ReadFile (folder.File ("b.json")) == ReadFile (samplePath));

    // The sample is what the builder makes (regenerate it with bench/gen_project --sample).
    HostTest::NewProject ();
    // Building into an empty project and saving must give the same text as the sample, so any
    // change to the builder or to the writer means regenerating the sample.
    HostTest::BuildSampleModel ();
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("built.json"), &error)) << error;
    EXPECT_TRUE (ReadFile (folder.File ("built.json")) == ReadFile (samplePath));
}

// Checks that the sample covers every element type listed, two hotlinks, a three-level
// classification, custom properties of each value type and a locked layer.
TEST (ModelFile, SampleProjectHoldsTheBuilding)
{
    std::string error;
    ASSERT_TRUE (HostTest::OpenProject (samplePath, &error)) << error;
    API_StoryInfo si;
    ASSERT_EQ (ACAPI_ProjectSetting_GetStorySettings (&si), NoError);
    // Story indices are inclusive at both ends, so first 0 and last 2 give 3 stories.
    EXPECT_EQ (si.lastStory - si.firstStory + 1, 3);
    // The story data handle is released here. This line is reached whenever the ASSERT above
    // passed, because EXPECT_EQ does not return.
    BMKillHandle (reinterpret_cast<GSHandle*> (&si.data));
    for (API_ElemTypeID t :
         {API_WallID, API_SlabID, API_ColumnID, API_BeamID, API_WindowID, API_DoorID, API_ObjectID, API_LampID,
          API_ZoneID, API_CurtainWallID, API_StairID, API_RailingID, API_RoofID, API_SkylightID})
        EXPECT_GT (Count (t), 0u) << t;
    EXPECT_EQ (Count (API_HotlinkID), 2u);
    EXPECT_GT (Count (API_RailingPostID), 0u);

    GS::Array<API_ClassificationSystem> systems;
    ACAPI_Classification_GetClassificationSystems (systems);
    ASSERT_EQ (systems.GetSize (), 1u);
    GS::Array<API_ClassificationItem> roots, level2, level3;
    // Follows only the first item at each level: root, then its first child, then that child's
    // first child.
    ACAPI_Classification_GetClassificationSystemRootItems (systems[0].guid, roots);
    ASSERT_FALSE (roots.IsEmpty ());
    ACAPI_Classification_GetClassificationItemChildren (roots[0].guid, level2);
    ASSERT_FALSE (level2.IsEmpty ());
    ACAPI_Classification_GetClassificationItemChildren (level2[0].guid, level3);
    EXPECT_FALSE (level3.IsEmpty ());

    // Custom properties of every value type, and project information values.
    GS::Array<API_PropertyGroup> groups;
    ACAPI_Property_GetPropertyGroups (groups);
    // Indexed directly by valueType, so it relies on values below 6. Index 0 is never checked;
    // values 1 to 5 must each appear on a custom definition.
    bool types[6] = {};
    int projectInfo = 0;
    for (const API_PropertyGroup& g : groups) {
        GS::Array<API_PropertyDefinition> defs;
        ACAPI_Property_GetPropertyDefinitions (g.guid, defs);
        for (const API_PropertyDefinition& d : defs) {
            if (d.definitionType == API_PropertyCustomDefinitionType)
                types[d.valueType] = true;
            // Counts definitions of any kind in the group named "Project Info", custom or not.
            if (g.name == GS::UniString ("Project Info"))
                ++projectInfo;
        }
    }
    for (int t = 1; t <= 5; ++t)
        EXPECT_TRUE (types[t]) << t;
    EXPECT_GE (projectInfo, 3);

    // A locked layer with an element on it.
    UInt32 layers = 0;
    ACAPI_Attribute_GetNum (API_LayerID, layers);
    bool lockedFound = false;
    // Layer indices run from 1 up to and including the count.
    for (UInt32 i = 1; i <= layers; ++i) {
        API_Attribute a;
        // Zeroed so that only the type and index are set when the attribute is fetched.
        std::memset (&a, 0, sizeof a);
        a.header.typeID = API_LayerID;
        a.header.index = API_AttributeIndex (static_cast<Int32> (i));
        ASSERT_EQ (ACAPI_Attribute_Get (&a), NoError);
        lockedFound |= (a.header.flags & APILay_Locked) != 0;
    }
    EXPECT_TRUE (lockedFound);
    GS::Array<API_Guid> objects, editable;
    ACAPI_Element_GetElemList (API_ObjectID, &objects);
    // Fewer editable objects than objects means the editable filter drops at least one, which is
    // how the test sees an element on the locked layer.
    ACAPI_Element_GetElemList (API_ObjectID, &editable, APIFilt_IsEditable);
    EXPECT_LT (editable.GetSize (), objects.GetSize ());
}

TEST (ModelFile, GeneratedModelLoads)
{
    HostTest::TempFolder folder;
    // Large models are measured by bench/model_load; the test keeps to a size that stays fast under the sanitizers.
    const size_t n = 20000;
    HostTest::NewProject ();
    HostTest::BuildGeneratedModel (n, 7);
    std::string error;
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("gen.json"), &error)) << error;
    // Clearing the project and checking for zero first proves that the count after the reload
    // comes from the file and not from leftovers.
    HostTest::NewProject ();
    EXPECT_EQ (HostTest::ElementCount (), 0u);
    ASSERT_TRUE (HostTest::OpenProject (folder.File ("gen.json"), &error)) << error;
    EXPECT_EQ (HostTest::ElementCount (), n);
    GS::Array<API_Guid> walls;
    ACAPI_Element_GetElemList (API_WallID, &walls);
    // With n = 20000, more than 2000 of the elements must be walls.
    EXPECT_GT (walls.GetSize (), n / 10);
}

// Each corrupted copy must fail to open with a message and leave the already loaded sample in
// place, with no partial load.
TEST (ModelFile, BadModelContentIsRefusedAndTheProjectStays)
{
    HostTest::TempFolder folder;
    std::string error;
    ASSERT_TRUE (HostTest::OpenProject (samplePath, &error)) << error;
    const size_t before = HostTest::ElementCount ();
    const std::string sample = ReadFile (samplePath);
    // Edits only the first occurrence. If the marker is missing, the EXPECT reports it and the
    // text comes back unchanged, so that case then also fails the refusal check.
    auto replaced = [&] (const std::string& from, const std::string& to) {
        std::string text = sample;
        size_t at = text.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace (at, from.size (), to);
        return text;
    };
    const std::string bad[] = {
        replaced ("\"type\": 1\n", "\"type\": 99\n"),                          // no such element type
        replaced ("\"libPart\": 1", "\"libPart\": 4000"),                      // no such library part
        replaced ("\"guid\": \"E1E00000", "\"guid\": \"not a guid"),           // element GUID
        replaced ("\"layer\": 3", "\"layer\": -2"),                            // layer index
        replaced ("\"elements\": [", "\"elements\": {\"x\": 1}, \"old\": ["),  // not an array
        replaced ("\"bounds\": [", "\"bounds\": [1, "),                        // seven numbers
    };
    // The array size divided by the element size gives the count of variants, 6.
    for (size_t i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
        WriteFile (folder.File ("bad.json"), bad[i]);
        EXPECT_FALSE (HostTest::OpenProject (folder.File ("bad.json"), &error)) << i;
        EXPECT_FALSE (error.empty ());
        // An unchanged element count shows that the failed open neither replaced nor added to the
        // open model.
        EXPECT_EQ (HostTest::ElementCount (), before) << i;
    }
}

}  // namespace
