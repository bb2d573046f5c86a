// What a package weighs against what reading it takes, in a process whose host key store was filled before any text
// was counted or parsed: every key of a text, the package's own among them, is then a string of its member's own.
// The tree the parser builds is held to the count's built for generated texts of every shape; the add-on's tables to
// its kept, for the sound packages' shapes and a hostile service's; and a package read again beside the tables of
// the one before it to its weight beside what they held.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/GeneratedJSON.hpp"
#include "../fixtures/PackageShapes.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "HeapCount.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "ServiceDouble.hpp"

namespace {

// Nothing of this program has met a key before main: the key store is filled then.
const bool storeFilled = [] {
    Fixtures::FillKeyStore ();
    return true;
}();

constexpr BoundedJSON::Limits Unbounded =
    BoundedJSON::Limits ().Length (SIZE_MAX).Items (SIZE_MAX).Values (SIZE_MAX).Members (SIZE_MAX).Depth (SIZE_MAX);

TEST (Weight, GeneratedTextsWeighWhatTheirParseBuildsWithTheKeyStoreFull)
{
    ASSERT_TRUE (storeFilled);
    for (const char* key : ExchangePackage::DocumentKeys)
        ASSERT_FALSE (Fixtures::StoreShares (GS::UniString (key))) << key;
    for (const std::string& text : Fixtures::TextsBuiltBeyondTheirWeight (20261215, 3000))
        ADD_FAILURE () << text;
}

std::string SourceFile (const std::string& relative)
{
    std::ifstream in (std::string (OLV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
}

// An export of a generated model as the add-on writes it: elements of 16 values, every other one a text.
std::string Export (size_t elements)
{
    std::string text =
        "{\n    \"CreateDate\": \"2026-12-15T02:28:46.951\",\n    \"Name\": \"bench\",\n    \"Project\": "
        "{\"ProjectID\": \"S1\", \"ProjectProperties\": []},\n    \"ProductionResources\": [";
    for (size_t e = 0; e < elements; ++e) {
        char id[64];
        std::snprintf (id, sizeof id, "E2E00000-0000-4000-8000-%012zX", e + 1);
        text +=
            std::string (e == 0 ? "" : ",") + "\n        {\n            \"ProductionResourceID\": \"" + id +
            "\",\n            \"SecondaryID\": \"\",\n            \"ObjectType\": 1,\n            \"Properties\": [";
        for (int v = 0; v < 16; ++v)
            text += std::string (v == 0 ? "" : ",") + "\n                {\"PropertyID\": \"prop-" +
                    std::to_string (v) + "\", \"Value\": " + (v % 2 == 0 ? "1000.0" : "\"n/a\"") + "}";
        text += "\n            ]\n        }";
    }
    return text + "\n    ]\n}";
}

// Project values, a second id beside each element's, and values in the object form.
std::string ProjectAndSecondIds (size_t elements)
{
    std::string text = "{\"Project\": {\"ProjectProperties\": [";
    for (size_t v = 0; v < 200; ++v)
        text += std::string (v == 0 ? "" : ",") + "{\"PropertyID\": \"project-" + std::to_string (v) +
                "\", \"Value\": \"" + std::string (v % 50, 'p') + "\"}";
    text += "]}, \"ProductionResources\": [";
    for (size_t e = 0; e < elements; ++e) {
        char id[64];
        std::snprintf (id, sizeof id, "E2E00000-0000-4000-8000-%012zX", e + 1);
        text += std::string (e == 0 ? "" : ",") + "{\"ProductionResourceID\": \"" + id + "\", \"SecondaryID\": \"" +
                id + "\", \"Properties\": {\"PropertyID\": \"single-" + std::to_string (e) + "\", \"Value\": \"" +
                std::string (e % 40, 'v') + "\"}}";
    }
    return text + "]}";
}

struct Shape {
    const char* name;
    std::string document;
};

std::vector<Shape> Shapes ()
{
    constexpr size_t KiB = 1024;
    return {
        {"the service double's package", SourceFile ("samples/service-package.json")},
        {"an export of 300 generated elements", Export (300)},
        {"project values, second ids and the object form", ProjectAndSecondIds (2000)},
        {"element values, each id its own", Fixtures::ElementValues (512 * KiB, 36, 16)},
        {"element values of one long element key", Fixtures::ElementValues (256 * KiB, 4000, SIZE_MAX)},
        {"mappings whose display names fill the document", Fixtures::Mappings (256 * KiB, false, 300)},
        {"mappings whose ids fill the document", Fixtures::Mappings (256 * KiB, true, 300)},
        {"one value text filling the document", Fixtures::LongValueText (512 * KiB, false)},
        {"more keys than the key store takes, then element values of one long key",
         Fixtures::KeyStoreFirst (1024 * KiB, 40)},
    };
}

// What filing a package's values and merging its mappings takes is never more than the count's kept: the tree is
// built before the measure, the project's tables empty.
TEST (Weight, TablesTakeNoMoreThanTheyAreWeighed)
{
    for (const Shape& shape : Shapes ()) {
        SCOPED_TRACE (shape.name);
        ASSERT_GT (shape.document.size (), 1000u);
        HostTest::NewProject ();
        OlvanterLCA core;
        JSON::ValueRef document;
        BoundedJSON::Size size;
        ASSERT_EQ (BoundedJSON::ParseWellFormedUTF8 (shape.document, Unbounded, document, 0, &size),
                   BoundedJSON::Outcome::Parsed);
        const std::int64_t before = HeapCount::Live ();
        HeapCount::ResetPeak ();
        OlvanterMappingList received;
        ASSERT_TRUE (core.GetDataFromJSONDocument (document, received, core.projectData.projectValues,
                                                   core.projectData.resourceValues));
        core.UpdateWithMappings (received);
        const std::int64_t taken = HeapCount::Peak () - before;
        EXPECT_GT (taken, 0);
        EXPECT_LE (taken, static_cast<std::int64_t> (size.kept));
        EXPECT_GT (core.projectData.resourceValues.GetSize () + core.projectData.projectValues.GetSize () +
                       received.GetSize (),
                   0u);
    }
}

// One element value of characters of three UTF-8 bytes each: its decoded text has room for a unit of each byte.
std::string WideValueText (size_t characters)
{
    std::string document = "{\"ProductionResources\":[{\"ProductionResourceID\":\"E\",\"Properties\":[{"
                           "\"PropertyID\":\"v\",\"Value\":\"";
    for (size_t i = 0; i < characters; ++i)
        document += "\xE2\x82\xAC";
    return document + "\"}]}]}";
}

// A package downloaded again, or after another one, is read beside the tables the one before it left: the most the
// read holds at once above what the project held before any package is its document and its weight beside those
// tables, never the two packages' tables together. The upload page's comparison reads a package from its UTF-16
// text into tables of its own while the project's stay: those and the text count with its weight.
TEST (Weight, APackageReadAgainHoldsItsWeightBesideTheTablesBeforeIt)
{
    const std::string documents[] = {
        Fixtures::ElementValues (1024 * 1024, 36, 16),
        Fixtures::ElementValues (256 * 1024, 4000, SIZE_MAX),
        Export (400),
        WideValueText (30000),
    };
    HostTest::TempFolder folder;
    HostTest::NewProject ();
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    std::vector<std::string> archives;
    for (const std::string& document : documents) {
        archives.push_back (folder.File ("package" + std::to_string (archives.size ()) + ".zip"));
        HostTest::WriteAll (archives.back (), OlvService::MakeZip ("package.json", document));
    }
    const std::string small = folder.File ("small.zip");
    HostTest::WriteAll (small, OlvService::MakeZip ("package.json", Export (1)));
    OlvanterLCA core;
    GS::UniString message;
    GS::UniString error;
    auto read = [&] (const std::string& archive) {
        return core.ReadDownloadedPackage (IO::Location (archive.c_str ()), false, false, nullptr, message, error);
    };
    auto forget = [&] () {
        core.projectData.projectValues = GS::HashTable<GS::UniString, API_Variant> ();
        core.projectData.resourceValues = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> ();
    };
    ASSERT_TRUE (read (small));  // what any read leaves behind once
    forget ();
    for (size_t a = 0; a < archives.size (); ++a) {
        for (size_t b = 0; b < archives.size (); ++b) {
            SCOPED_TRACE ("package " + std::to_string (b) + " after package " + std::to_string (a));
            const std::int64_t base = HeapCount::Live ();
            ASSERT_TRUE (read (archives[a]));
            const BoundedJSON::Held held =
                core.ValuesHeldBeside (core.projectData.projectValues, core.projectData.resourceValues);
            const BoundedJSON::Size size = BoundedJSON::Count (documents[b], Unbounded);
            // The upload page's comparison: the package read into tables of its own, beside the project's.
            {
                const GS::UniString text =
                    GS::UniString::FromUTF8Buffer (documents[b].data (), static_cast<USize> (documents[b].size ()));
                OlvanterMappingList mappings;
                GS::HashTable<GS::UniString, API_Variant> projectValues;
                GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;
                const BoundedJSON::Held beside = core.ValuesHeldBeside (projectValues, resourceValues);
                EXPECT_EQ (beside.throughout, held.replaced);
                EXPECT_EQ (beside.replaced, 0u);
                const BoundedJSON::Size counted = BoundedJSON::Count (text, Unbounded);
                HeapCount::ResetPeak ();
                ASSERT_TRUE (core.GetDataFromJSONString (text, mappings, projectValues, resourceValues));
                const std::int64_t most = HeapCount::Peak () - base;
                // The text, made after base, is held through the read.
                EXPECT_LE (most, static_cast<std::int64_t> (
                                     BoundedJSON::WeightBeside (counted, BoundedJSON::WithText (text, beside))))
                    << "the comparison";
            }
            HeapCount::ResetPeak ();
            ASSERT_TRUE (read (archives[b]));
            const std::int64_t most = HeapCount::Peak () - base;
            EXPECT_LE (most, static_cast<std::int64_t> (documents[b].size () + BoundedJSON::WeightBeside (size, held)));
            forget ();
        }
    }
}

}  // namespace
