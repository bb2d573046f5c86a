// Every step on the user's path that reads a package, as the add-on takes it (a download; a second download, beside
// the first's tables; the upload page's step, beside the project's tables and with none; a file loaded), over a grid
// of small documents whose axes are what those steps' costs depend on: the number of elements, the length of their
// keys and whether each has its own or all share one, an element's values (in an array, or one in the object form),
// the length of the value texts (or numbers), how often a value is filed again, ASCII, wide or escaped characters,
// and bytes that are UTF-8 or not. A step may hold what it held before with what comes before its read (the archive's
// extraction, measured), then what that left (the document's bytes) beside the weight its read was judged at
// (BoundedJSON::LastWeightJudgedForTesting). Blocks are counted at the chunks their requests take
// (HeapCount::PeakOfRequests), so that no cell moves from one run to the next. The worst cell of each step is named on
// standard output and as a property of the test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fixtures/PackageShapes.hpp"
#include "BoundedJSON.hpp"
#include "HeapCount.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/Project.hpp"
#include "InputOutput.hpp"
#include "KeyStoreRun.hpp"
#include "OlvanterLCA.hpp"
#include "ServiceDouble.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ZipKit.hpp"

namespace {

using AnyKeyStore = WeightTests::KeyStoreRun;

enum class Letters { ASCII, Wide, Escaped };

// One document of the grid: elements under "ProductionResources", each with its key and its values.
struct Cell {
    size_t elements;
    size_t keyUnits;
    bool sharedKey;     // every element under one key, or each under its own
    size_t values;      // an element's values in an array; 0: one value in the object form
    size_t textUnits;   // each value a text of so many units; 0: a number
    size_t filedAgain;  // each value filed again so many times, its text one unit longer each time
    Letters letters;
    bool utf8;

    std::string Name () const
    {
        static const char* const letterNames[] = {"ASCII", "wide", "escaped"};
        const std::string values =
            this->values == 0 ? "one value in the object form" : std::to_string (this->values) + " values each";
        const std::string texts = textUnits == 0 ? "numbers" : "texts of " + std::to_string (textUnits) + " units";
        const std::string filed =
            filedAgain == 0 ? "filed once" : "filed " + std::to_string (filedAgain + 1) + " times";
        return std::to_string (elements) + (elements == 1 ? " element, " : " elements, ") +
               (sharedKey ? "one key" : "keys of their own") + " of " + std::to_string (keyUnits) + " units, " +
               values + ", " + texts + ", " + filed + ", " + letterNames[static_cast<int> (letters)] +
               (utf8 ? "" : ", no UTF-8");
    }
};

// A text of so many UTF-16 units as written between quotes, told apart from the others by n: an escaped character
// first when escaped, n's name, then letters (each of two to four bytes when wide: é, €, ß and a character beyond the
// BMP, two units).
std::string Text (size_t units, size_t n, Letters letters)
{
    std::string text;
    text.reserve (4 * units);
    size_t made = 0;
    auto put = [&] (const char* written, size_t unitsOf) {
        text += written;
        made += unitsOf;
    };
    if (letters == Letters::Escaped && made < units)
        put ("\\u00e9", 1);
    const std::string name = Fixtures::Name36 (n) + "-";
    const size_t named = std::min (name.size (), units - made);
    text.append (name, 0, named);
    made += named;
    if (letters != Letters::Wide) {
        text.append (units - made, 'k');
        return text;
    }
    static const char* const wide[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xC3\x9F", "\xF0\x9F\x98\x80"};
    for (size_t i = 0; made < units; ++i) {
        if (i % 4 == 3 && units - made >= 2)
            put (wide[3], 2);
        else
            put (wide[i % 3], 1);
    }
    return text;
}

// Element e of the cell's document; id counts the value ids given so far.
std::string Element (const Cell& cell, size_t e, size_t& id)
{
    std::string element = std::string (e == 0 ? "" : ",") + "{\"ProductionResourceID\":\"" +
                          Text (cell.keyUnits, cell.sharedKey ? 0 : e, cell.letters) + "\",\"Properties\":";
    auto value = [&] (size_t filing) {
        const std::string written = cell.textUnits == 0
                                        ? std::to_string (filing + 1)
                                        : "\"" + Text (cell.textUnits + filing, id, cell.letters) + "\"";
        return "{\"PropertyID\":\"" + Fixtures::Name36 (id) + "\",\"Value\":" + written + "}";
    };
    if (cell.values == 0) {
        element += value (0);
        ++id;
    } else {
        element += "[";
        for (size_t v = 0; v < cell.values; ++v, ++id)
            for (size_t filing = 0; filing <= cell.filedAgain; ++filing)
                element += std::string (v == 0 && filing == 0 ? "" : ",") + value (filing);
        element += "]";
    }
    return element + "}";
}

// The elements, and when the document is no UTF-8 the package's name after them, a malformed byte: the bytes are
// read as they are up to there before they are found no UTF-8 and decoded.
std::string Document (const Cell& cell)
{
    std::string document = "{\"ProductionResources\":[";
    size_t id = 0;
    for (size_t e = 0; e < cell.elements; ++e)
        document += Element (cell, e, id);
    return document + (cell.utf8 ? "]}" : "],\"Name\":\"\xFF\"}");
}

// The grid: every combination of the axes' values whose document is at most the bytes given (long keys and texts with
// few elements, many elements with short ones). Each axis has a value on each side of where a cost changes shape: a
// text inside its string (7 units) or not (8); a block of the allocator's heap (2,000 units) or one it maps on its own
// (66,000, above 128 KiB in UTF-16); one element, 20, and 600, whose values' table takes more than 128 KiB; values in
// an array or one in the object form; a value filed once or again with a longer text.
std::vector<Cell> Grid (size_t mostBytes)
{
    std::vector<Cell> cells;
    for (const size_t keyUnits : {7, 8, 2000, 66000})
        for (const bool sharedKey : {false, true})
            for (const size_t values : {0, 1, 4})
                for (const size_t textUnits : {0, 7, 8, 2000, 66000})
                    for (const size_t filedAgain : {0, 2})
                        for (const Letters letters : {Letters::ASCII, Letters::Wide, Letters::Escaped})
                            for (const bool utf8 : {true, false}) {
                                if (values == 0 && filedAgain > 0)
                                    continue;  // the same as the cell filed once
                                Cell cell {1, keyUnits, sharedKey, values, textUnits, filedAgain, letters, utf8};
                                size_t id = 0;
                                const size_t elementBytes = Element (cell, 1, id).size ();
                                for (const size_t elements : {1, 20, 600}) {
                                    cell.elements = elements;
                                    if ((elements > 1 || !sharedKey) && 26 + elements * elementBytes <= mostBytes)
                                        cells.push_back (cell);
                                }
                            }
    return cells;
}

// What the download takes before its read: extracting the archive's document at its most, and what it leaves held
// once the archive is closed (the document's bytes, the closed archive, its location and path), above what was live
// before. The archive kit's buffers are given up before the read.
struct Extracted {
    std::int64_t peak = 0;
    std::int64_t left = 0;
};

Extracted Extraction (const std::string& archive)
{
    const std::int64_t before = HeapCount::LiveOfRequests ();
    HeapCount::ResetPeak ();
    Extracted taken;
    {
        const IO::Location location (archive.c_str ());
        const std::string path = location.GetUTF8Path ();
        CZipArchive zip;
        std::string bytes;
        std::string name;
        std::uint64_t declared = 0;
        std::uint64_t compressed = 0;
        EXPECT_TRUE (zip.Open (path.c_str (), CZipArchive::zipOpenReadOnly));
        EXPECT_EQ (zip.GetCount (), 1);
        EXPECT_TRUE (zip.GetEntryInfo (0, &name, &declared, &compressed));
        EXPECT_TRUE (zip.ExtractToMemory (0, &bytes, UINT64_MAX));
        zip.Close ();
        taken.left = HeapCount::LiveOfRequests () - before;
    }
    taken.peak = HeapCount::PeakOfRequests () - before;
    return taken;
}

// What reading a file whole takes: its bytes.
std::int64_t FileRead (const std::string& path)
{
    const std::int64_t before = HeapCount::LiveOfRequests ();
    HeapCount::ResetPeak ();
    {
        IO::File file (IO::Location (path.c_str ()), IO::File::Fail);
        EXPECT_EQ (file.Open (IO::File::ReadMode), NoError);
        UInt64 length = 0;
        EXPECT_EQ (file.GetDataLength (&length), NoError);
        std::string bytes (static_cast<size_t> (length), '\0');
        USize delivered = 0;
        EXPECT_EQ (file.ReadBin (bytes.data (), static_cast<USize> (length), delivered), NoError);
        file.Close ();
    }
    return HeapCount::PeakOfRequests () - before;
}

void GiveUpTables (OlvanterData& data)
{
    data.projectValues = GS::HashTable<GS::UniString, API_Variant> ();
    data.resourceValues = GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> ();
}

std::int64_t Judged ()
{
    return static_cast<std::int64_t> (BoundedJSON::LastWeightJudgedForTesting ());
}

enum Step { Downloaded, DownloadedAgain, ComparedBeside, Compared, Loaded, Steps };
const char* const StepNames[Steps] = {"a package downloaded", "a second download beside the first's tables",
                                      "the upload page's step beside the project's tables", "the upload page's step",
                                      "a package file loaded"};

// What a step of a cell held at its most above what it is measured from, and what it may hold; whether its read can
// be seen in its peak (a small document's read holds less than the archive kit's buffers before it).
struct Outcome {
    std::string cell;
    std::int64_t peak = 0;
    std::int64_t bound = 0;
    bool readSeen = true;

    double Ratio () const { return double (peak) / double (bound); }
};

struct Results {
    Outcome worst[Steps];
    std::vector<Outcome> beyond[Steps];

    void Hold (Step step, const Outcome& outcome)
    {
        if (outcome.peak > outcome.bound)
            beyond[step].push_back (outcome);
        if (outcome.readSeen && (worst[step].cell.empty () || outcome.Ratio () > worst[step].Ratio ()))
            worst[step] = outcome;
    }
};

// The steps of the user's path that read a package, each as the add-on takes it, in a project of their own.
class PackageSteps {
public:
    PackageSteps ()
        : work (folder.MakeFolder ("work")), archive (folder.File ("package.zip")), file (folder.File ("package.json")),
          small (folder.File ("small.zip"))
    {
        HostTest::WriteAll (small, OlvService::MakeZip ("package.json", Fixtures::Export (1)));
    }

    // What the load takes of its own beside the package it reads (its file dialog, the undo step of its write-back,
    // its alert): a load of the smallest package in a new project.
    void MeasureOwnLoad ()
    {
        HostTest::WriteAll (file, "{}");
        NewProject ();
        const std::int64_t before = HeapCount::LiveOfRequests ();
        HeapCount::ResetPeak ();
        Load ();
        ownLoad = HeapCount::PeakOfRequests () - before;
        EXPECT_TRUE (LoadSucceeded ());
        GiveUpTables (core.projectData);
    }

    void Run (const Cell& cell, Results& results)
    {
        const std::string name = cell.Name ();
        const std::string document = Document (cell);
        HostTest::WriteAll (archive, OlvService::MakeZip ("package.json", document));
        HostTest::WriteAll (file, document);
        NewProject ();
        const std::int64_t fileBytes = FileRead (file);
        const std::int64_t empty = HeapCount::LiveOfRequests ();
        // A download holds what it held before (a second one the first's tables) with the archive's extraction at
        // its most, then what the extraction left beside the weight its read was judged at (which takes in the
        // tables the read replaces).
        for (const Step step : {Downloaded, DownloadedAgain}) {
            const std::int64_t held = HeapCount::LiveOfRequests () - empty;
            const Extracted extraction = Extraction (archive);
            HeapCount::ResetPeak ();
            if (!core.ReadDownloadedPackage (Location (archive), false, false, nullptr, message, error)) {
                ADD_FAILURE () << StepNames[step] << " failed: " << name;
                return;
            }
            results.Hold (step, AfterExtraction (name, HeapCount::PeakOfRequests () - empty, held, extraction));
        }
        // The upload page's step in its two calls, beside the project's tables of the second download, then with
        // none: the archive's text, held as a download's document is; then its read and comparison, within the weight
        // the read was judged at beside the text and the project's tables.
        for (const Step step : {ComparedBeside, Compared}) {
            if (step == Compared)
                GiveUpTables (core.projectData);
            const std::int64_t base = step == Compared ? HeapCount::LiveOfRequests () : empty;
            const std::int64_t held = HeapCount::LiveOfRequests () - base;
            const Extracted extraction = Extraction (archive);
            HeapCount::ResetPeak ();
            GS::UniString text;
            UploadUpdate_RollDownPage::KeyCounts counts;
            const bool textRead = core.ReadDownloadedPackage (Location (archive), false, true, &text, message, error);
            const std::int64_t textPeak = HeapCount::PeakOfRequests () - base;
            HeapCount::ResetPeak ();
            if (!textRead || !UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts)) {
                ADD_FAILURE () << StepNames[step] << " failed: " << name;
                return;
            }
            results.Hold (step, {name, HeapCount::PeakOfRequests () - base, Judged ()});
            results.Hold (step, AfterExtraction (name + ", its text", textPeak, held, extraction));
        }
        // The load holds what it takes of its own, and the file's bytes beside the weight its read was judged at;
        // bytes that are no UTF-8 only until they are decoded, the read then holding their text, which its weight
        // takes in.
        const std::int64_t decoded = static_cast<std::int64_t> (
            BoundedJSON::WithDecodedText (BoundedJSON::TextBytes (document), BoundedJSON::Held ()).throughout);
        const std::int64_t beforeLoad = HeapCount::LiveOfRequests ();
        HeapCount::ResetPeak ();
        Load ();
        const std::int64_t loadPeak = HeapCount::PeakOfRequests () - beforeLoad;
        if (!LoadSucceeded () || core.projectData.resourceValues.IsEmpty ()) {
            ADD_FAILURE () << StepNames[Loaded] << " failed: " << name;
            return;
        }
        results.Hold (Loaded,
                      {name, loadPeak,
                       ownLoad + (cell.utf8 ? fileBytes + Judged () : std::max (fileBytes + decoded, Judged ()))});
        GiveUpTables (core.projectData);
    }

private:
    static IO::Location Location (const std::string& path) { return IO::Location (path.c_str ()); }

    static Outcome AfterExtraction (const std::string& cell, std::int64_t peak, std::int64_t held,
                                    const Extracted& extraction)
    {
        const std::int64_t read = extraction.left + Judged ();
        return {cell, peak, std::max (held + extraction.peak, read), read >= held + extraction.peak};
    }

    // A new project (the host's undo steps and logs begin anew) where a download has left what the first one
    // leaves, and no received values.
    void NewProject ()
    {
        HostTest::NewProject ();
        HostTest::SetWorkFilesFolder (work);
        HostTest::ClearDebugLog ();
        EXPECT_TRUE (core.ReadDownloadedPackage (Location (small), false, false, nullptr, message, error));
        GiveUpTables (core.projectData);
    }

    // The user chooses the file in the load's dialog; whether the load told of its success.
    void Load ()
    {
        HostTest::ScriptFileDialogAnswers ({file});
        core.LoadFromJSON ();
    }
    static bool LoadSucceeded ()
    {
        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        HostTest::ClearAlerts ();
        HostTest::ClearFileDialogs ();
        return alerts.size () == 1 && alerts[0].type == DG_INFORMATION;
    }

    HostTest::TempFolder folder;
    const std::string work;
    const std::string archive;
    const std::string file;
    const std::string small;
    OlvanterLCA core;
    GS::UniString message;
    GS::UniString error;
    std::int64_t ownLoad = 0;
};

TEST_F (AnyKeyStore, EveryStepHoldsTheWeightItsReadWasJudgedAtOverAGridOfShapes)
{
    const std::vector<Cell> cells = Grid (72 * 1024);
    PackageSteps steps;
    {
        Results settling;  // what any step leaves behind once
        steps.Run (cells.front (), settling);
    }
    steps.MeasureOwnLoad ();
    Results results;
    for (const Cell& cell : cells)
        steps.Run (cell, results);
    std::printf ("%zu cells\n", cells.size ());
    for (int step = 0; step < Steps; ++step) {
        const Outcome& worst = results.worst[step];
        char ratio[16];
        std::snprintf (ratio, sizeof ratio, "%.3f", worst.Ratio ());
        const std::string line = "held " + std::to_string (worst.peak) + " bytes of " + std::to_string (worst.bound) +
                                 " (" + ratio + "): " + worst.cell;
        std::printf ("worst cell of %s: %s\n", StepNames[step], line.c_str ());
        RecordProperty (std::string ("worst cell of ") + StepNames[step], line);
        const std::vector<Outcome>& beyond = results.beyond[step];
        if (!beyond.empty ()) {
            std::string first;
            for (size_t i = 0; i < beyond.size () && i < 8; ++i)
                first += "\n  " + beyond[i].cell + ": " + std::to_string (beyond[i].peak) + " bytes, beyond " +
                         std::to_string (beyond[i].bound);
            ADD_FAILURE () << StepNames[step] << ": " << beyond.size () << " cells held more than they may"
                           << (beyond.size () > 8 ? " (the first 8)" : "") << ":" << first;
        }
    }
}

}  // namespace
