// What a package weighs against what reading it takes, counted by this program's operator new in a process whose host
// key store was filled before any text was counted or parsed: every key of a text, the package's own among them, is
// then a string of its member's own. The add-on's tables are held to the count's kept, for the sound packages' shapes
// and a hostile service's, and to what ValuesWeight says they hold once filled; a package read again, or compared on
// the upload page, to the weight its read was judged at beside the tables before it; an allocation that fails while
// a package's values are filed leaves no half-filled tables.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../exchange/ProjectState.hpp"
#include "../fixtures/GeneratedJSON.hpp"
#include "../fixtures/PackageShapes.hpp"
#include "BoundedJSON.hpp"
#include "HeapCount.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Project.hpp"
#include "KeyStoreRun.hpp"
#include "OlvanterLCA.hpp"
#include "PackageWeights.hpp"
#include "ServiceDouble.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ZipKit.hpp"

namespace {

using Weight = WeightTests::FullKeyStore;
using Fixtures::Unbounded;
using ProjectValueTable = GS::HashTable<GS::UniString, API_Variant>;
using ResourceValueTable = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant>;

std::string SourceFile (const std::string& relative)
{
    std::ifstream in (std::string (OLV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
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

// One element value of characters of three UTF-8 bytes each: its decoded text has room for a unit of each byte.
std::string WideValueText (size_t characters)
{
    std::string document = "{\"ProductionResources\":[{\"ProductionResourceID\":\"E\",\"Properties\":[{"
                           "\"PropertyID\":\"v\",\"Value\":\"";
    for (size_t i = 0; i < characters; ++i)
        document += "\xE2\x82\xAC";
    return document + "\"}]}]}";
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
        {"an export of 300 generated elements", Fixtures::Export (300)},
        {"project values, second ids and the object form", ProjectAndSecondIds (2000)},
        {"element values, each id its own", Fixtures::ElementValues (512 * KiB, 36, 16)},
        {"element values of one long element key", Fixtures::ElementValues (256 * KiB, 4000, SIZE_MAX)},
        {"mappings whose display names fill the document", Fixtures::Mappings (256 * KiB, false, 300)},
        {"mappings whose ids fill the document", Fixtures::Mappings (256 * KiB, true, 300)},
        {"one value text filling the document", Fixtures::LongValueText (512 * KiB, false)},
        {"more keys than the key store takes, then element values of one long key",
         Fixtures::KeyStoreFirst (1024 * KiB, 40)},
        {"values filed twice, 1,000 then 1,001 units", Fixtures::RepeatedValues (1024 * KiB, 1000, true)},
        {"values filed twice, 2,000 then 2,001 units", Fixtures::RepeatedValues (1024 * KiB, 2000, true)},
        {"values filed twice, 10 then 11 units", Fixtures::RepeatedValues (256 * KiB, 10, true)},
    };
}

// What extracting an archive's document takes at its most, above what was live before: the document's bytes and the
// archive kit's buffers beside them. A download holds that before its read, whose weight comes after it.
std::int64_t Extraction (const std::string& archive)
{
    const std::int64_t before = HeapCount::Live ();
    HeapCount::ResetPeak ();
    {
        CZipArchive zip;
        std::string bytes;
        EXPECT_TRUE (zip.Open (archive.c_str (), CZipArchive::zipOpenReadOnly));
        EXPECT_TRUE (zip.ExtractToMemory (0, &bytes, UINT64_MAX));
        zip.Close ();
    }
    return HeapCount::Peak () - before;
}

// What the two received-value tables hold, counted as they are given up; they are empty after.
std::int64_t GiveUpTables (OlvanterData& data)
{
    const std::int64_t before = HeapCount::Live ();
    data.projectValues = ProjectValueTable ();
    data.resourceValues = ResourceValueTable ();
    return before - HeapCount::Live ();
}

// What filing a package's values and merging its mappings takes is never more than the count's kept: the tree is built
// before the measure, the project's tables empty. The tables filled hold no more than ValuesWeight weighs them (the
// weight a later read is judged beside), whether the reader filled them or the settings dialog's copy of the project
// data was copied back.
TEST_F (Weight, TablesTakeNoMoreThanTheyAreWeighed)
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
        document = JSON::ValueRef ();

        OlvanterData copy;
        copy = core.projectData;
        for (const char* path : {"filled by the reader", "copied back from the settings dialog"}) {
            SCOPED_TRACE (path);
            if (std::string (path) != "filled by the reader")
                core.projectData = copy;
            const size_t weighed = PackageWeights::ValuesWeight (core.projectData.projectValues) +
                                   PackageWeights::ValuesWeight (core.projectData.resourceValues);
            EXPECT_LE (GiveUpTables (core.projectData), static_cast<std::int64_t> (weighed));
        }
    }
}

// A package downloaded again, or after another one, is read beside the tables the one before it left: the most the
// read holds at once above what the project held before any package is what its extraction took (its document and the
// archive kit's buffers) and the weight its read was judged at beside those tables, never the two packages' tables
// together. The upload page's comparison reads the downloaded package from its UTF-16 text into tables of its own
// while the project's stay, and compares its element keys: the step as the page takes it is held the same way.
TEST_F (Weight, APackageReadAgainHoldsItsWeightBesideTheTablesBeforeIt)
{
    const std::string documents[] = {
        Fixtures::ElementValues (1024 * 1024, 36, 16),
        Fixtures::ElementValues (256 * 1024, 4000, SIZE_MAX),
        Fixtures::Export (400),
        WideValueText (30000),
        Fixtures::RepeatedValues (256 * 1024, 1000, true),
        Fixtures::RepeatedValues (256 * 1024, 2000, true),
        Fixtures::Export (3),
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
    HostTest::WriteAll (small, OlvService::MakeZip ("package.json", Fixtures::Export (1)));
    OlvanterLCA core;
    GS::UniString message;
    GS::UniString error;
    auto read = [&] (const std::string& archive) {
        return core.ReadDownloadedPackage (IO::Location (archive.c_str ()), false, false, nullptr, message, error);
    };
    ASSERT_TRUE (read (small));  // what any read leaves behind once
    GiveUpTables (core.projectData);
    for (size_t a = 0; a < archives.size (); ++a) {
        for (size_t b = 0; b < archives.size (); ++b) {
            SCOPED_TRACE ("package " + std::to_string (b) + " after package " + std::to_string (a));
            const std::int64_t base = HeapCount::Live ();
            ASSERT_TRUE (read (archives[a]));
            const std::int64_t extraction = Extraction (archives[b]);
            HeapCount::ResetPeak ();
            {
                GS::UniString text;
                ASSERT_TRUE (core.ReadDownloadedPackage (IO::Location (archives[b].c_str ()), false, true, &text,
                                                         message, error));
                UploadUpdate_RollDownPage::KeyCounts counts;
                ASSERT_TRUE (UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts));
            }
            EXPECT_LE (HeapCount::Peak () - base,
                       extraction + static_cast<std::int64_t> (BoundedJSON::LastWeightJudgedForTesting ()))
                << "the comparison";
            HeapCount::ResetPeak ();
            ASSERT_TRUE (read (archives[b]));
            EXPECT_LE (HeapCount::Peak () - base,
                       extraction + static_cast<std::int64_t> (BoundedJSON::LastWeightJudgedForTesting ()));
            GiveUpTables (core.projectData);
        }
    }
}

// The upload page's comparison of packages a hostile service can send within the package's limits, whose values share
// one long element key, beside the tables of a sound package the project holds: the step holds what its extraction
// took and the weight its read was judged at, the comparison of its keys included.
TEST_F (Weight, TheUploadComparisonHoldsTheWeightItsReadWasJudgedAt)
{
    const Shape shapes[] = {
        {"3,000 values of one 20,000-unit element key", Fixtures::OneKeyValues (3000, 20000)},
        {"3,000 values of one 40,000-unit element key, padded to within the weight per byte",
         Fixtures::OneKeyValues (3000, 40000, 170000)},
        {"9,000 values of one 8,000-unit element key", Fixtures::OneKeyValues (9000, 8000)},
        {"an export of 400 generated elements", Fixtures::Export (400)},
        {"the service double's package", SourceFile ("samples/service-package.json")},
    };
    HostTest::TempFolder folder;
    HostTest::NewProject ();
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    const std::string sound = folder.File ("sound.zip");
    HostTest::WriteAll (sound, OlvService::MakeZip ("package.json", Fixtures::Export (200)));
    OlvanterLCA core;
    GS::UniString message;
    GS::UniString error;
    ASSERT_TRUE (core.ReadDownloadedPackage (IO::Location (sound.c_str ()), false, false, nullptr, message, error));
    for (const Shape& shape : shapes) {
        SCOPED_TRACE (shape.name);
        const std::string archive = folder.File ("compared.zip");
        HostTest::WriteAll (archive, OlvService::MakeZip ("package.json", shape.document));
        const std::int64_t extraction = Extraction (archive);
        const std::int64_t base = HeapCount::Live ();
        HeapCount::ResetPeak ();
        UploadUpdate_RollDownPage::KeyCounts counts;
        {
            GS::UniString text;
            ASSERT_TRUE (
                core.ReadDownloadedPackage (IO::Location (archive.c_str ()), false, true, &text, message, error));
            ASSERT_TRUE (UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts));
        }
        const std::int64_t judged = static_cast<std::int64_t> (BoundedJSON::LastWeightJudgedForTesting ());
        EXPECT_LE (HeapCount::Peak () - base, extraction + judged);
        EXPECT_GT (counts.missing, 0u);
        EXPECT_EQ (HeapCount::Live (), base);
    }
}

// An allocation that fails while the package's values are filed (the allocator's failure, at any allocation of the
// read from the first on) leaves what the reader promises: the received mappings and the project's stored record as
// they were, the value tables either as they were (the failure came before they were given up) or empty, never
// half-filled, and the failed step traced once.
TEST_F (Weight, AnAllocationFailureWhileValuesAreFiledLeavesNoHalfFilledTables)
{
    HostTest::NewProject ();
    OlvanterLCA core;
    JSON::ValueRef earlier;
    ASSERT_EQ (BoundedJSON::ParseWellFormedUTF8 (Fixtures::Export (5), Unbounded, earlier),
               BoundedJSON::Outcome::Parsed);
    OlvanterMappingList received;
    ASSERT_TRUE (core.GetDataFromJSONDocument (earlier, received, core.projectData.projectValues,
                                               core.projectData.resourceValues));
    core.UpdateWithMappings (received);
    core.projectData.SaveToAddOnObject ();
    const size_t projectValues = core.projectData.projectValues.GetSize ();
    const size_t resourceValues = core.projectData.resourceValues.GetSize ();
    ASSERT_GT (resourceValues, 0u);
    const std::string storedBefore = ExchangeTest::StoredRecord ();
    const size_t receivedBefore = received.GetSize ();

    JSON::ValueRef document;
    ASSERT_EQ (BoundedJSON::ParseWellFormedUTF8 (ProjectAndSecondIds (300), Unbounded, document),
               BoundedJSON::Outcome::Parsed);
    bool emptied = false;
    for (std::uint64_t n = 1;; n += 1 + n / 8) {
        SCOPED_TRACE ("allocation " + std::to_string (n) + " fails");
        HostTest::ClearDebugLog ();
        HeapCount::FailAllocation (n);
        bool read = false;
        EXPECT_NO_THROW (read = core.GetDataFromJSONDocument (document, received, core.projectData.projectValues,
                                                              core.projectData.resourceValues));
        const bool failed = !HeapCount::FailurePending ();
        HeapCount::FailAllocation (0);
        if (!failed) {
            EXPECT_TRUE (read);
            break;
        }
        EXPECT_FALSE (read);
        EXPECT_EQ (received.GetSize (), receivedBefore);
        EXPECT_EQ (ExchangeTest::StoredRecord (), storedBefore);
        const size_t project = core.projectData.projectValues.GetSize ();
        const size_t resource = core.projectData.resourceValues.GetSize ();
        const bool asTheyWere = project == projectValues && resource == resourceValues;
        EXPECT_TRUE (asTheyWere || (project == 0 && resource == 0))
            << project << " project values and " << resource << " element values";
        EXPECT_EQ (ExchangeTest::TracedFailures (HostTest::DebugLog ()), 1u) << HostTest::DebugLog ();
        if (!asTheyWere) {
            emptied = true;
            // The tables as they were before the next read.
            ASSERT_TRUE (core.GetDataFromJSONDocument (earlier, received, core.projectData.projectValues,
                                                       core.projectData.resourceValues));
        }
    }
    EXPECT_TRUE (emptied) << "no failure came while the values were filed";
}

}  // namespace
