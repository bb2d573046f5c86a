// Merge of the service's mappings into the local list, the built-in rows, and object type to element type.
#include <string>
#include <vector>

#include "CoreFixture.hpp"
#include "OlvanterData.hpp"

using namespace CoreTest;

namespace {

const char* const LinkA = "11111111-2222-3333-4444-555555555555";
const char* const LinkB = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
const char* const ElementIdGuid = "B1B54D45-C951-42C9-9AF8-898F0BF212AB";

// One row: id, use type, Archicad link (null, LinkA or LinkB), changed flag; the display name tells the side.
struct Row {
    const char* id;
    Int32 useType;
    const char* link;
    bool changed;
};

OlvanterMapping MakeRow (const Row& row, const char* side)
{
    OlvanterMapping m;
    m.PropertyID = row.id;
    m.useType = row.useType;
    m.changed = row.changed;
    m.SystemID = row.link == nullptr ? APINULLGuid : APIGuidFromString (row.link);
    m.PropertySet = side;
    m.PropertyName = row.id;
    m.DisplayName = GS::UniString (side) + " " + row.id;
    return m;
}

// A row after the merge: its id, its link, where its Archicad source and its display name came from.
struct Expected {
    const char* id;
    const char* link;
    const char* sourceSide;
    const char* nameSide;
};

class MergeTest : public CoreFixture {
protected:
    // Rows of the list other than the four built-in ones.
    static std::vector<const OlvanterMapping*> UserRows (const OlvanterMappingList& list)
    {
        std::vector<const OlvanterMapping*> rows;
        for (UIndex i = 0; i < list.GetSize (); ++i) {
            const OlvanterMapping& m = list[i];
            if (m.useType != OlvanterMapping::ArchicadProperty && m.useType != OlvanterMapping::ClassificationSystem)
                rows.push_back (&m);
        }
        return rows;
    }
};

TEST_F (MergeTest, ServiceListsAgainstLocalLists)
{
    struct Case {
        const char* name;
        std::vector<Row> local;
        std::vector<Row> downloaded;
        std::vector<Expected> result;
    };
    const Case cases[] = {
        {"new service row is appended", {}, {{"A", 2, nullptr, false}}, {{"A", nullptr, "service", "service"}}},
        {"unchanged local takes the service's link",
         {{"A", 2, LinkA, false}},
         {{"A", 2, LinkB, false}},
         {{"A", LinkB, "service", "service"}}},
        {"unchanged local keeps its link when the service has none",
         {{"A", 2, LinkA, false}},
         {{"A", 2, nullptr, false}},
         {{"A", LinkA, "local", "service"}}},
        {"unchanged, no link on either side",
         {{"A", 2, nullptr, false}},
         {{"A", 2, nullptr, false}},
         {{"A", nullptr, "service", "service"}}},
        {"changed local link wins",
         {{"A", 2, LinkA, true}},
         {{"A", 2, LinkB, false}},
         {{"A", LinkA, "local", "service"}}},
        {"changed local without link takes the service's",
         {{"A", 2, nullptr, true}},
         {{"A", 2, LinkB, false}},
         {{"A", LinkB, "service", "service"}}},
        {"rows the service dropped go, except use types 0, 3, 4",
         {{"A", 1, nullptr, false}, {"B", 2, LinkA, true}, {"Z", 0, nullptr, false}, {"C", 2, nullptr, false}},
         {{"C", 2, nullptr, false}},
         {{"Z", nullptr, "local", "local"}, {"C", nullptr, "service", "service"}}},
        {"an empty download deletes nothing",
         {{"A", 1, nullptr, false}, {"B", 2, LinkA, false}},
         {},
         {{"A", nullptr, "local", "local"}, {"B", LinkA, "local", "local"}}},
        {"a repeated service id merges into the row the first one made",
         {},
         {{"A", 2, LinkA, false}, {"A", 2, LinkB, false}},
         {{"A", LinkB, "service", "service"}}},
        {"of local rows with the same id, the first takes the service's mapping",
         {{"A", 2, LinkA, false}, {"A", 2, LinkA, false}},
         {{"A", 2, LinkB, false}},
         {{"A", LinkB, "service", "service"}, {"A", LinkA, "local", "local"}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE (tc.name);
        OlvanterLCA& c = MakeCore ();
        c.InitializeOlvanterMapping ();
        for (const Row& r : tc.local)
            c.projectData.mappings.Push (MakeRow (r, "local"));
        OlvanterMappingList downloaded;
        for (const Row& r : tc.downloaded)
            downloaded.Push (MakeRow (r, "service"));

        c.UpdateWithMappings (downloaded);

        std::vector<const OlvanterMapping*> rows = UserRows (c.projectData.mappings);
        ASSERT_EQ (rows.size (), tc.result.size ());
        for (size_t i = 0; i < rows.size (); ++i) {
            const Expected& e = tc.result[i];
            EXPECT_EQ (UTF8 (rows[i]->PropertyID), e.id);
            EXPECT_TRUE (rows[i]->SystemID == (e.link == nullptr ? APINULLGuid : APIGuidFromString (e.link))) << e.id;
            EXPECT_EQ (UTF8 (rows[i]->PropertySet), e.sourceSide) << e.id;
            EXPECT_EQ (UTF8 (rows[i]->DisplayName), std::string (e.nameSide) + " " + e.id);
        }
        EXPECT_EQ (c.projectData.mappings.GetSize () - rows.size (), 4u);  // the built-in rows are always there
    }
}

TEST_F (MergeTest, LocalListSettingsSurviveAndTheResultIsStored)
{
    OlvanterLCA& c = MakeCore ();
    c.InitializeOlvanterMapping ();
    OlvanterMapping local = MakeRow ({"A", 2, LinkA, false}, "local");
    local.columnVisible = false;
    local.columnWidth = 77;
    local.exportSelected = false;
    local.ConversionFactor = 0.001;
    c.projectData.mappings.Push (local);
    OlvanterMappingList downloaded;
    OlvanterMapping service = MakeRow ({"A", 2, LinkB, false}, "service");
    service.columnVisible = true;
    service.serviceUnit = "kg";
    service.PropertyDirection = "Receive";
    downloaded.Push (service);

    c.UpdateWithMappings (downloaded);

    const OlvanterMapping& merged = *UserRows (c.projectData.mappings)[0];
    EXPECT_FALSE (merged.columnVisible);
    EXPECT_EQ (merged.columnWidth, 77);
    EXPECT_FALSE (merged.exportSelected);
    EXPECT_DOUBLE_EQ (merged.ConversionFactor, 0.001);
    EXPECT_EQ (UTF8 (merged.serviceUnit), "kg");
    EXPECT_EQ (UTF8 (merged.PropertyDirection), "Receive");

    OlvanterData stored;
    ASSERT_TRUE (stored.LoadFromAddOnObject ());
    EXPECT_EQ (stored.mappings.GetSize (), c.projectData.mappings.GetSize ());
}

// Each incoming mapping is found among the rows, and each row among the incoming mappings, without a search through
// all of them: the rows the list searches compare grow with the rows and mappings, twice as many for twice as many
// (a search through the rows for each mapping makes it four times; 40,000 on both sides then took 84 s against half
// a second), and the merge gives the same rows in the same order as the merge row by row.
TEST_F (MergeTest, ManyMappingsMergeInLinearTime)
{
    // The rows the list searches compare while count rows take count mappings.
    auto merge = [this] (size_t count) {
        SCOPED_TRACE (count);
        OlvanterLCA& c = MakeCore ();
        c.InitializeOlvanterMapping ();
        const size_t builtIn = c.projectData.mappings.GetSize ();
        // Local rows L0.. (every third a local-only kind that stays), the service's every other local row and as
        // many new ones, in reverse order.
        for (size_t i = 0; i < count; ++i) {
            const std::string id = "L" + std::to_string (i);
            c.projectData.mappings.Push (MakeRow ({id.c_str (), i % 3 == 0 ? 0 : 2, nullptr, false}, "local"));
        }
        OlvanterMappingList downloaded;
        for (size_t i = count; i-- > 0;) {
            const std::string id = (i % 2 == 0 ? "L" : "S") + std::to_string (i);
            downloaded.Push (MakeRow ({id.c_str (), 2, nullptr, false}, "service"));
        }

        const UInt64 before = OlvanterMappingList::RowsComparedForTesting ();
        c.UpdateWithMappings (downloaded);
        const UInt64 compared = OlvanterMappingList::RowsComparedForTesting () - before;

        std::vector<std::string> expected;
        for (size_t i = 0; i < count; ++i)
            if (i % 3 == 0 || i % 2 == 0)
                expected.push_back ("L" + std::to_string (i));
        for (size_t i = count; i-- > 0;)
            if (i % 2 != 0)
                expected.push_back ("S" + std::to_string (i));
        const OlvanterMappingList& list = c.projectData.mappings;
        EXPECT_EQ (list.GetSize (), builtIn + expected.size ());
        size_t wrong = 0;
        for (size_t i = 0; i < expected.size () && builtIn + i < list.GetSize () && wrong < 3; ++i) {
            const OlvanterMapping& row = list[static_cast<UIndex> (builtIn + i)];
            // A row the service sent takes the service's part; one it did not send keeps its own.
            const bool sent = expected[i][0] == 'S' || std::stoul (expected[i].substr (1)) % 2 == 0;
            if (UTF8 (row.PropertyID) != expected[i] || UTF8 (row.PropertySet) != (sent ? "service" : "local")) {
                ADD_FAILURE () << "row " << i << ": " << UTF8 (row.PropertyID) << " from " << UTF8 (row.PropertySet)
                               << ", expected " << expected[i] << " from " << (sent ? "service" : "local");
                ++wrong;
            }
        }
        return compared;
    };

    const UInt64 single = merge (20000);
    const UInt64 twice = merge (40000);
    ASSERT_GT (single, 0u);
    EXPECT_LT (twice, 3 * single) << single << " rows compared for 20,000, " << twice << " for 40,000";
}

TEST_F (MergeTest, BuiltInRows)
{
    OlvanterLCA& c = MakeCore ();
    c.projectData.mappings.Clear ();
    c.AddDefaultOlvanterMapping ();
    const OlvanterMappingList& list = c.projectData.mappings;
    ASSERT_EQ (list.GetSize (), 4u);
    EXPECT_EQ (UTF8 (list[0].PropertyName), "Element Type");
    EXPECT_EQ (UTF8 (list[1].PropertyName), "Element ID");
    EXPECT_TRUE (list[1].SystemID == APIGuidFromString (ElementIdGuid));
    EXPECT_EQ (UTF8 (list[2].PropertyName), "Unique ID");
    EXPECT_EQ (list[3].useType, OlvanterMapping::ClassificationSystem);
    EXPECT_EQ (UTF8 (list[3].PropertySet), "Classification Systems");
    for (UIndex i = 0; i < 3; ++i) {
        EXPECT_EQ (list[i].useType, OlvanterMapping::ArchicadProperty);
        EXPECT_TRUE (list[i].changed);
        EXPECT_FALSE (list[i].PropertyID.IsEmpty ());
    }

    // Ensured once: a second call adds nothing.
    c.AddDefaultOlvanterMapping ();
    EXPECT_EQ (list.GetSize (), 4u);

    // The service maps Element ID itself: the built-in row for it goes, and is not restored while the
    // service row is there.
    OlvanterMappingList downloaded;
    OlvanterMapping elementId;
    elementId.PropertyID = "SERVICE-ELEMENT-ID";
    elementId.useType = OlvanterMapping::ObjectProperty;
    elementId.PropertySet = "ID and Categories";
    elementId.PropertyName = "Element ID";
    downloaded.Push (elementId);
    c.UpdateWithMappings (downloaded);  // ensures the defaults before appending the service row
    c.AddDefaultOlvanterMapping ();
    EXPECT_EQ (list.FindProperty (OlvanterMapping::ArchicadProperty, "ID and Categories", "Element ID",
                                  APIGuidFromString (ElementIdGuid)),
               -1);
    EXPECT_GE (list.FindFirstOlvanterProperty ("SERVICE-ELEMENT-ID"), 0);
    EXPECT_EQ (list.GetSize (), 4u);
}

TEST_F (MergeTest, ObjectTypeToElementType)
{
    const std::pair<Int32, Int32> withType[] = {{1, 1}, {2, 4},  {3, 5},  {4, 37}, {5, 47}, {6, 8},
                                                {8, 9}, {10, 2}, {11, 3}, {19, 6}, {20, 51}};
    for (const auto& p : withType) {
        OlvanterMapping::ObjectType objectType = static_cast<OlvanterMapping::ObjectType> (p.first);
        API_ElemTypeID elemType = API_ZoneID;
        EXPECT_TRUE (OlvanterLCA::GetArchicadTypeForOlvanterType (objectType, elemType)) << p.first;
        EXPECT_EQ (static_cast<Int32> (elemType), p.second) << p.first;
    }
    for (Int32 none : {0, 7, 9, 12, 18, 21, -1}) {
        OlvanterMapping::ObjectType objectType = static_cast<OlvanterMapping::ObjectType> (none);
        API_ElemTypeID elemType = API_ZoneID;
        EXPECT_FALSE (OlvanterLCA::GetArchicadTypeForOlvanterType (objectType, elemType)) << none;
        EXPECT_EQ (elemType, API_ZombieElemID) << none;
    }
}

TEST_F (MergeTest, ElementTypeTables)
{
    ASSERT_EQ (OlvanterLCA::elemNum, 17);
    EXPECT_EQ (OlvanterLCA::elemTypes[0], API_WallID);
    EXPECT_EQ (OlvanterLCA::elemTypes[16], API_ZoneID);
    ASSERT_EQ (OlvanterLCA::elemTypeNum, 18);
    EXPECT_EQ (static_cast<Int32> (OlvanterLCA::elementTypes[17]), 72);
}

}  // namespace
