// The texts received mappings bring into the project's mapping list and the record it saves: each at most
// 1,024 UTF-16 units, all of one package's mappings together at most 2,560,000. A package beyond either is not
// read, whether downloaded or loaded from a file; one at both bounds is.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ImportFixture.hpp"
#include "ProjectState.hpp"

using namespace ImportTest;
using namespace ExchangeTest;

namespace {

constexpr size_t TextBound = OlvanterMapping::MaxReceivedTextLength;
constexpr size_t TotalBound = OlvanterMapping::MaxReceivedTextsTotal;
static_assert (TextBound == 1024 && TotalBound == 2560000);

// A text of length UTF-16 units, each two bytes in UTF-8: the bounds count characters, not bytes.
std::string Text (size_t length)
{
    std::string text;
    text.reserve (2 * length);
    for (size_t i = 0; i < length; ++i)
        text += "\xC3\xA9";
    return text;
}

// A mapping the reader keeps, with every text it takes.
nlohmann::json SoundMapping (const std::string& id)
{
    return {{"PropertyID", id},
            {"UseTypeOlvanter", {"ObjectProperty"}},
            {"Property",
             {{"PropertySource",
               {{"BIMSystem", "Archicad"},
                {"Unit", "m"},
                {"PropertySet", "Olvanter LCA"},
                {"PropertyName", "Layer Thickness"},
                {"PropertyDirection", "Receive"}}},
              {"PropertyOlvanter",
               {{"Unit", "mm"},
                {"System", "Olvanter"},
                {"Code", "LT"},
                {"OlvanterSetting", {{"DisplayName", "Layer thickness"}}}}}}}};
}

// A package of mappings "m0000", "m0001", ... whose only other text is a display name of each length given.
std::string PackageOfNames (const std::vector<size_t>& nameLengths)
{
    nlohmann::json mappings = nlohmann::json::array ();
    for (size_t i = 0; i < nameLengths.size (); ++i) {
        const std::string digits = std::to_string (i);
        const std::string id = "m" + std::string (4 - digits.size (), '0') + digits;
        mappings.push_back (
            {{"PropertyID", id},
             {"UseTypeOlvanter", {"ObjectProperty"}},
             {"Property", {{"PropertyOlvanter", {{"OlvanterSetting", {{"DisplayName", Text (nameLengths[i])}}}}}}}});
    }
    return nlohmann::json {{"PropertyMappings", mappings}}.dump ();
}

// Display names of 2,500 mappings (ids of 5 characters) that together with the ids make total characters: the first
// name at the bound, the second what is left, the others 1,019.
std::vector<size_t> NamesTotalling (size_t total)
{
    std::vector<size_t> lengths (2500, TextBound - 5);
    lengths[0] = TextBound;
    size_t others = 0;
    for (size_t i = 0; i < lengths.size (); ++i)
        others += i == 1 ? 5 : 5 + lengths[i];
    lengths[1] = total - others;
    return lengths;
}

class ReceivedMappingsTest : public ImportFixture {
protected:
    // A local row and received values held, and the project data stored.
    void HoldLocalData (OlvanterLCA& c)
    {
        c.InitializeOlvanterMapping ();
        OlvanterMapping local = Mapping ("local", "Receive");
        local.changed = true;
        c.projectData.mappings.Push (local);
        c.projectData.projectValues.Put ("p", API_Variant ());
        ASSERT_TRUE (c.projectData.SaveToAddOnObject ());
    }

    void ServePackage (const std::string& document)
    {
        OlvService::Fault fault;
        fault.kind = OlvService::Fault::Kind::Body;
        fault.body = OlvService::MakeZip ("package.json", document);
        service->FailNext ("/Cad/DownloadCadFile", fault);
    }

    // Downloads the package; true when it was read.
    bool Download (OlvanterLCA& c, const std::string& document, GS::UniString& error)
    {
        ServePackage (document);
        return c.DownloadProject ("S1", error, false, false);
    }

    // Loads the package as a file the user chose; true when the load succeeded (its alert says so).
    bool Load (OlvanterLCA& c, const std::string& document)
    {
        const std::string path = folder.File ("package-file.json");
        WriteFile (path, document);
        HostTest::ClearAlerts ();
        HostTest::ScriptFileDialogAnswers ({path});
        c.LoadFromJSON ();
        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        EXPECT_EQ (alerts.size (), 1u);
        return alerts.size () == 1 && alerts[0].largeText == "Load was Successful!";
    }
};

// Every text the reader takes from a mapping is held to the bound: 1,024 characters are read, 1,025 refuse the
// package, and what the reader was given is left as it was.
TEST_F (ReceivedMappingsTest, EachTextOfAMappingIsBounded)
{
    const char* const paths[] = {
        "/PropertyID",
        "/Property/PropertySource/BIMSystem",
        "/Property/PropertySource/Unit",
        "/Property/PropertySource/PropertySet",
        "/Property/PropertySource/PropertyName",
        "/Property/PropertySource/PropertyDirection",
        "/Property/PropertyOlvanter/Unit",
        "/Property/PropertyOlvanter/System",
        "/Property/PropertyOlvanter/Code",
        "/Property/PropertyOlvanter/OlvanterSetting/DisplayName",
        "/Property/PropertyOlvanter/OlvanterSetting/Name",  // taken when the display name is empty
    };
    for (const char* path : paths) {
        for (size_t length : {TextBound, TextBound + 1}) {
            SCOPED_TRACE (testing::Message () << path << ", " << length << " characters");
            nlohmann::json mapping = SoundMapping ("sound");
            if (std::string (path).find ("/Name") != std::string::npos)
                mapping["Property"]["PropertyOlvanter"]["OlvanterSetting"]["DisplayName"] = "";
            mapping[nlohmann::json::json_pointer (path)] = Text (length);
            const std::string document =
                nlohmann::json {{"PropertyMappings", {SoundMapping ("first"), mapping}}}.dump ();

            OlvanterMappingList mappings;
            mappings.Push (Mapping ("held", "Receive"));
            GS::HashTable<GS::UniString, API_Variant> projectValues;
            GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;
            HostTest::ClearDebugLog ();
            const bool read = Core ().GetDataFromJSONString (Uni (document), mappings, projectValues, resourceValues);

            EXPECT_EQ (read, length <= TextBound);
            if (read) {
                EXPECT_EQ (mappings.GetSize (), 2u);
                continue;
            }
            ASSERT_EQ (mappings.GetSize (), 1u);
            EXPECT_EQ (UTF8 (mappings[0].PropertyID), "held");
            EXPECT_EQ (TracedFailures (HostTest::DebugLog ()), 1u) << HostTest::DebugLog ();
            EXPECT_NE (HostTest::DebugLog ().find ("Reading the package failed: a mapping's text of 1025 characters"),
                       std::string::npos)
                << HostTest::DebugLog ();
        }
    }
}

// A package beyond a bound, downloaded or loaded from a file, fails as an unreadable package does: the project's
// mappings and its stored record stay as they were, byte for byte, and the failed step is traced once. A package at
// both bounds is read either way.
TEST_F (ReceivedMappingsTest, PackagesBeyondTheBoundsLeaveTheMappingsAndTheRecord)
{
    OlvanterLCA& c = LoggedInCore ();
    const std::vector<size_t> atBounds = NamesTotalling (TotalBound);
    std::vector<size_t> overTotal = atBounds;
    ++overTotal[1];
    struct Case {
        const char* name;
        std::string document;
        const char* why;  // what the trace says
    };
    const Case cases[] = {
        {"a text of 1,025 characters", PackageOfNames ({3, TextBound + 1}), "a mapping's text of 1025 characters"},
        {"2,560,001 characters together, none over 1,024", PackageOfNames (overTotal),
         "the mappings' texts, more than 2560000 characters together"},
    };
    for (const Case& tc : cases) {
        for (const bool download : {true, false}) {
            SCOPED_TRACE (testing::Message () << tc.name << (download ? ", downloaded" : ", loaded from a file"));
            HoldLocalData (c);
            const ProjectState before = ProjectState::Of (c.projectData);
            HostTest::ClearDebugLog ();
            if (download) {
                GS::UniString error = "before";
                EXPECT_FALSE (Download (c, tc.document, error));
                EXPECT_EQ (UTF8 (error), ResourceText (32550, 56));
            } else {
                EXPECT_FALSE (Load (c, tc.document));
            }
            ExpectSame (before, ProjectState::Of (c.projectData));
            EXPECT_EQ (TracedFailures (HostTest::DebugLog ()), 1u) << HostTest::DebugLog ();
            EXPECT_NE (HostTest::DebugLog ().find (std::string ("Reading the package failed: ") + tc.why),
                       std::string::npos)
                << HostTest::DebugLog ();
        }
    }

    const std::string bounded = PackageOfNames (atBounds);
    for (const bool download : {true, false}) {
        SCOPED_TRACE (download ? "at the bounds, downloaded" : "at the bounds, loaded from a file");
        HoldLocalData (c);
        const std::string storedBefore = StoredRecord ();
        if (download) {
            GS::UniString error;
            EXPECT_TRUE (Download (c, bounded, error)) << UTF8 (error);
        } else {
            EXPECT_TRUE (Load (c, bounded));
        }
        const OlvanterMappingList& list = c.projectData.mappings;
        EXPECT_EQ (list.GetSize (), 4 + atBounds.size ());  // the built-in rows and the received ones
        const Int32 first = list.FindProperty ("m0000");
        ASSERT_GE (first, 0);
        EXPECT_EQ (list[static_cast<UIndex> (first)].DisplayName.GetLength (), TextBound);
        // The record the project saves holds the received texts once: about 5.5 MB at the bounds.
        const std::string stored = StoredRecord ();
        EXPECT_NE (stored, storedBefore);
        EXPECT_GT (stored.size (), 2 * TotalBound);
        EXPECT_LT (stored.size (), 2 * TotalBound + 1000000) << stored.size ();
    }
}

}  // namespace
