// What a hostile service's replies cost the add-on, one reply in a process of its own, served over loopback http by
// the service double in this process:
//
//   hostile_bench list      a main-project list of 64 MiB of empty objects (22 million items)
//   hostile_bench list-cap  a main-project list of as many empty objects as a list may give (100,000), which is read
//   hostile_bench login     a log-in reply of 64 MiB of empty arrays
//   hostile_bench login-cap a log-in reply of empty arrays just under the log-in's 1 MiB cap, which is parsed
//   hostile_bench list-keys a main-project list of 64 MiB: one project whose object has distinct keys
//   hostile_bench list-values-cap a main-project list of as many values as a list may give, in projects of as many
//                           distinct keys as an object may have, which is read
//   hostile_bench login-keys a log-in reply just under 1 MiB whose object has as many distinct keys as fit
//   hostile_bench login-values-cap a log-in reply just under 1 MiB with as many values as a log-in may give, the
//                           rest one long text, which is parsed
//   hostile_bench bomb      a 1 MiB package archive whose entry inflates to 1 GiB
//   hostile_bench records   a 94 MB package archive whose directory repeats its first entry's record
//   hostile_bench package-arrays[-stored]  a package of 64 MiB of empty arrays, deflated (136 KiB) or stored
//   hostile_bench package-objects[-stored] a package of 64 MiB of empty objects in "PropertyMappings", deflated or
//                           stored
//   hostile_bench package-densest a stored package of 64 MiB as dense as a package may be (one value per 8 bytes,
//                           each an empty object), which is read
//   hostile_bench package-mappings a stored package of 64 MiB of distinct mappings (about 850,000)
//   hostile_bench package-mappings-cap a stored package of as many distinct mappings as a package may hold, which is
//                           read and merged
// Keys chosen to share one hash of the standard library's (tests/fixtures/CollidingKeys.hpp, 80 UTF-16 units each),
// each shape ending in -colliding, beside its twin ending in -spread: a document of the same bytes whose keys are as
// long, hash apart. Each fills the size given (16 MiB unless given for the packages, 4 for the file, 9 for the list):
//   hostile_bench compare-element-keys-colliding|-spread a stored package of elements each under a key of its own,
//                           with two values, compared on the upload page (downloaded for the comparison,
//                           UploadUpdate_RollDownPage::ReadAndCompare)
//   hostile_bench package-element-keys-colliding|-spread the same package downloaded (its values into the
//                           received-value table, no write-back)
//   hostile_bench package-value-ids-colliding|-spread a stored package of project values each under an id of its own,
//                           downloaded
//   hostile_bench file-member-names-colliding|-spread a package file of objects of 64 members, every member name of
//                           its own, loaded (the file chosen in the load's file dialog)
//   hostile_bench list-member-names-colliding|-spread a main-project list of objects of 256 members, every member
//                           name of its own, more names than the host's key store takes
// Each variant may end in -store-full: the host's key store is then filled before the add-on asks for any key, so
// every key of the reply is a string of its member's own.
// Each prints one line: <variant, -store-full included> <seconds> <peak MB> <earlier peak MB> <processor seconds>
// <thread's processor seconds> <what the add-on made of it>. The peak is the process's resident high-water mark after
// the request less its resident memory before it (it includes the double's own copy of the reply while it sends it);
// the earlier peak is the same for the high-water mark before the request, which stays at or below the request's in
// every variant. The processor seconds are those of the whole process through the step, the double's thread that
// sends the reply included; the thread's, those of the thread that runs the add-on's step alone.
//
//   hostile_bench measure <file>... what the count before a parse finds in each file (no reply served), under a
//                           line of the column names
//   hostile_bench comparison <file>... what each document weighs read into the project's tables, read again, and
//                           read by the upload page's comparison beside the project's tables of a first read
//   hostile_bench costs <folder> [<document> | shape:<name>]...
//                           what packages cost the add-on's read of a downloaded archive, side by side: each sound
//                           document given (and the same written compactly), deflated at level 9, and the shapes a
//                           hostile service can send within the package's counts (all of them, or those named; some
//                           as large as the package's weight allows, some as little compressible as its weight per
//                           downloaded byte allows), deflated and stored. Archives are written into the folder
//                           first, then each is read in a process of its own (hostile_bench read), one at a time;
//                           one line each (its cost, beside its document, its download and the costliest sound
//                           package before it, and its weight), then a summary.
//                           Each sound package, and the shapes marked so, is also read after the host's key store
//                           was filled, after a list reply that fills it, and a second time in the same process;
//                           each sound package and the comparison's shapes also by the upload page's comparison, in a
//                           fresh process and beside the project's tables of the same archive read once.
//                           Before it makes anything it checks every document and shape name (a document that is not
//                           there or a shape of no known name stops it), makes the folder when it is missing (or
//                           tries it), and says how many archives and reads the run has, what the archives take on
//                           disk, the memory of the largest read and of its own process, estimated from a sample of
//                           each document (a sound document's first 16 MiB, a shape made at 16 MiB), and how long
//                           the estimate took; it writes nothing when the folder's file system has less room than the
//                           archives. The largest read is estimated from above: of every read the run makes of a
//                           package, what it holds at most, its document and the weight it is judged at (beside what
//                           came before it in its process: a first read's tables, the text a comparison holds), or,
//                           refused by that weight, its document, its text and what came before it, and 5 % more.
//   hostile_bench read [--after nothing|store-full|reply|itself|compare|compare-beside] <archive>
//                           the add-on's read of one downloaded archive, measured, in a fresh process, after the
//                           host's key store was filled before the add-on asked for any key, after the add-on read a
//                           main-project list whose keys fill the store, or after the same archive was read once; or
//                           the upload page's step (the archive's text read and its element keys compared,
//                           UploadUpdate_RollDownPage::ReadAndCompare) in a fresh process, or beside the project's
//                           tables after the same archive was read once. Prints a line of the column names, then
//                           one line: <outcome> <seconds> <peak MiB> <prior MiB> <weight MiB> [trace]: read or
//                           refused; the step's seconds; its peak, the resident high-water mark after it above the
//                           resident memory before it (for a second read and a comparison beside the project's
//                           tables, before the first read); the prior peak, the high-water mark before the step
//                           above the same; the weight the read was judged at in that process, beside what the
//                           add-on held before it; for a refused read, the trace of why, on one line.
// An unknown option or an argument beyond those a command takes stops it, named, as a count that is no whole number
// above 0 and a file that is not there do.
#include <malloc.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "../tests/fixtures/CollidingKeys.hpp"
#include "../tests/fixtures/PackageShapes.hpp"
#include "../tests/fixtures/GeneratedJSON.hpp"
#include "BenchSupport.hpp"
#include "DG.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/FileDialogs.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "JSONValueWeights.hpp"
#include "ZipKit.hpp"
#include "OlvanterLCA_Request.hpp"
#include "ServiceDouble.hpp"
#include "UcURL.hpp"
#include "UploadUpdate_RollDownPage.hpp"

namespace {

using namespace Fixtures;

constexpr const char* Seed = R"({
  "customers": [ { "id": "C1", "customerName": "Acme Build" } ],
  "users": [ { "userName": "anna", "password": "pw", "email": "anna@acme.example", "role": "User", "customerId": "C1" } ],
  "projects": [ { "id": "P1", "name": "School", "customerId": "C1", "projectId": "2024-01",
                  "subProjects": [ { "id": "S1", "name": "Wing A", "projectId": "2024-01-A" } ] } ]
})";

void Put (std::string& out, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char> ((value >> (8 * i)) & 0xFF);
}

// An archive of one deflated entry holding the document "{}" followed by spaces, size bytes in all (or the given
// document), whose directory record comes records times (with the counts in their 64-bit form when they need it).
std::string Archive (unsigned long long size, unsigned long long records, const std::string* document = nullptr)
{
    if (document != nullptr)
        size = document->size ();
    z_stream z {};
    deflateInit2 (&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string chunk (1 << 20, ' ');
    chunk[0] = '{';
    chunk[1] = '}';
    std::string data;
    std::string out (1 << 16, '\0');
    unsigned long crc = crc32 (0, Z_NULL, 0);
    for (unsigned long long done = 0; done < size;) {
        const size_t n = static_cast<size_t> (std::min<unsigned long long> (chunk.size (), size - done));
        const char* piece = document != nullptr ? document->data () + done : chunk.data ();
        crc = crc32 (crc, reinterpret_cast<const Bytef*> (piece), static_cast<uInt> (n));
        done += n;
        z.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (piece));
        z.avail_in = static_cast<uInt> (n);
        do {
            z.next_out = reinterpret_cast<Bytef*> (out.data ());
            z.avail_out = static_cast<uInt> (out.size ());
            deflate (&z, done == size ? Z_FINISH : Z_NO_FLUSH);
            data.append (out.data (), out.size () - z.avail_out);
        } while (z.avail_out == 0);
        chunk[0] = chunk[1] = ' ';
    }
    deflateEnd (&z);

    const std::string name = "package.json";
    auto header = [&] (std::string& zip, bool central) {
        Put (zip, central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            Put (zip, 20, 2);
        Put (zip, 20, 2);
        Put (zip, 0, 2);
        Put (zip, 8, 2);
        Put (zip, 0, 4);
        Put (zip, crc, 4);
        Put (zip, data.size (), 4);
        Put (zip, size, 4);
        Put (zip, name.size (), 2);
        Put (zip, 0, 2);
        if (central) {
            Put (zip, 0, 6);  // comment length, disk, internal attributes
            Put (zip, 0, 8);  // external attributes, offset of the local header
        }
        zip += name;
    };
    std::string zip;
    header (zip, false);
    zip += data;
    const unsigned long long central = zip.size ();
    std::string record;
    header (record, true);
    zip.reserve (zip.size () + record.size () * records + 128);
    for (unsigned long long i = 0; i < records; ++i)
        zip += record;
    const unsigned long long centralSize = zip.size () - central;
    const unsigned long long end64 = zip.size ();
    Put (zip, 0x06064b50, 4);
    Put (zip, 44, 8);
    Put (zip, 45, 2);
    Put (zip, 45, 2);
    Put (zip, 0, 8);
    Put (zip, records, 8);
    Put (zip, records, 8);
    Put (zip, centralSize, 8);
    Put (zip, central, 8);
    Put (zip, 0x07064b50, 4);
    Put (zip, 0, 4);
    Put (zip, end64, 8);
    Put (zip, 1, 4);
    Put (zip, 0x06054b50, 4);
    Put (zip, 0, 4);
    Put (zip, 0xFFFFFFFFull, 4);
    Put (zip, 0xFFFFFFFFFFFFFFFFull, 8);
    Put (zip, 0, 2);
    return zip;
}

using Fixtures::Unbounded;

// What the count before a parse finds in each file, one line each under the column names.
int Measure (int count, char** files)
{
    std::printf ("file bytes items values most-members depth bytes-per-value built-MB kept-MB weight-per-byte "
                 "count-seconds\n");
    for (int i = 0; i < count; ++i) {
        const std::string bytes = Bench::ReadFile (files[i]);
        const auto start = std::chrono::steady_clock::now ();
        const BoundedJSON::Size size = BoundedJSON::Count (bytes, Unbounded);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
        std::printf ("%s %zu %zu %zu %zu %zu %.1f %.1f %.1f %.1f %.3f\n", files[i], size.length, size.items,
                     size.values, size.members, size.depth,
                     size.values == 0 ? 0.0 : double (size.length) / double (size.values), double (size.built) / 1e6,
                     double (size.kept) / 1e6, size.length == 0 ? 0.0 : double (size.Weight ()) / double (size.length),
                     seconds);
    }
    return 0;
}

// Whether the document's bytes are no UTF-8, as the shapes that are none make them (a byte 0xFF).
bool Malformed (const std::string& document)
{
    return std::find (document.begin (), document.end (), '\xFF') != document.end ();
}

// What the read weighs a document beside what the add-on holds of earlier packages: the count's weight, and for bytes
// that are no UTF-8 the decoded text held through its read, as the read adds it (Src/OlvanterLCA_Download.cpp).
size_t WeightOf (const std::string& document, const BoundedJSON::Held& held = BoundedJSON::Held ())
{
    const BoundedJSON::Size size = BoundedJSON::Count (document, Unbounded);
    return BoundedJSON::WeightBeside (size,
                                      Malformed (document) ? BoundedJSON::WithDecodedText (document, held) : held);
}

// What the upload page's comparison weighs a document in a fresh process: its weight with the text it decodes to held
// through the read.
size_t ComparisonWeightOf (const std::string& document)
{
    return BoundedJSON::WeightBeside (BoundedJSON::Count (document, Unbounded),
                                      BoundedJSON::WithDecodedText (document, BoundedJSON::Held ()));
}

// What each document weighs read into the project's tables, read so a second time, and read from its UTF-16 text
// into tables of its own beside the project's after a first read (the upload page's comparison, the text held
// through it), in MiB, under a line of the column names.
int Comparison (int count, char** files)
{
    std::printf ("file weight-MiB again-MiB comparison-MiB limit-MiB\n");
    HostTest::NewProject ();
    for (int i = 0; i < count; ++i) {
        const std::string bytes = Bench::ReadFile (files[i]);
        OlvanterLCA core;
        BoundedJSON::Size size;
        JSON::ValueRef document;
        OlvanterMappingList received;
        // Read whatever its weight, as a download reads its bytes, so that each column shows its distance to the
        // limit.
        if (BoundedJSON::ParseWellFormedUTF8 (bytes, Unbounded, document, 0, &size) != BoundedJSON::Outcome::Parsed ||
            !core.GetDataFromJSONDocument (document, received, core.projectData.projectValues,
                                           core.projectData.resourceValues)) {
            std::printf ("%s not read\n", files[i]);
            continue;
        }
        document = JSON::ValueRef ();
        const GS::UniString text = GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (bytes.size ()));
        GS::HashTable<GS::UniString, API_Variant> projectValues;
        GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;
        const double MiB = 1048576.0;
        std::printf (
            "%s %.1f %.1f %.1f %.1f\n", files[i], double (size.Weight ()) / MiB,
            double (BoundedJSON::WeightBeside (
                size, core.ValuesHeldBeside (core.projectData.projectValues, core.projectData.resourceValues))) /
                MiB,
            double (BoundedJSON::WeightBeside (
                size, BoundedJSON::WithText (text, core.ValuesHeldBeside (projectValues, resourceValues)))) /
                MiB,
            double (BoundedJSON::Package.weight) / MiB);
    }
    return 0;
}

// Where a shape of keys chosen to collide puts its keys, and the step of the user's path that reads them.
enum class KeysAt {
    ComparedElementKeys,  // elements' "ProductionResourceID", compared on the upload page
    ElementKeys,          // the same, downloaded
    ProjectValueIds,      // project values' "PropertyID", downloaded
    FileMemberNames,      // member names of a package file, loaded
    ListMemberNames       // member names of a main-project list reply, read as the project chooser reads it
};

struct KeyShape {
    const char* name;  // the variant's name before -colliding or -spread
    KeysAt at;
    size_t defaultMiB;
};

const KeyShape KeyShapes[] = {
    {"compare-element-keys", KeysAt::ComparedElementKeys, 16}, {"package-element-keys", KeysAt::ElementKeys, 16},
    {"package-value-ids", KeysAt::ProjectValueIds, 16},        {"file-member-names", KeysAt::FileMemberNames, 4},
    {"list-member-names", KeysAt::ListMemberNames, 9},
};

// Every key of the shapes has 80 units, a little more than the element key of a hotlink's element (two GUID texts
// and "|", 73 units) and within the key store's longest (128); there are 2^19 distinct keys of that length in each set.
constexpr size_t ChosenKeyUnits = 80;
constexpr size_t ChosenKeys = size_t (1) << (ChosenKeyUnits / 4 - 1);

// The nth key, one that shares one hash of the standard library's with all the others, or its twin, in UTF-8.
std::string ChosenKey (size_t n, bool colliding)
{
    return Utf8 (colliding ? CollidingKey (n, ChosenKeyUnits) : SpreadKey (n, ChosenKeyUnits));
}

// Under head, items each with a key of its own between before and after, as many as fit in the bytes with the tail;
// keys says how many.
std::string KeyItems (const std::string& head, const std::string& before, const std::string& after,
                      const std::string& tail, size_t bytes, bool colliding, size_t& keys)
{
    std::string document = head;
    for (keys = 0; keys < ChosenKeys; ++keys) {
        const std::string item = (keys == 0 ? "" : ",") + before + ChosenKey (keys, colliding) + after;
        if (document.size () + item.size () + tail.size () > bytes)
            break;
        document += item;
    }
    return document + tail;
}

// Under head, an array of objects of so many members each, every member name a key of its own and every value 0, as
// many as fit in the bytes; keys says how many.
std::string MemberNames (const std::string& head, size_t membersPerObject, size_t bytes, bool colliding, size_t& keys)
{
    const std::string tail = "}]}";
    std::string document = head + "{";
    for (keys = 0; keys < ChosenKeys; ++keys) {
        const std::string member = (keys == 0                      ? ""
                                    : keys % membersPerObject == 0 ? "},{"
                                                                   : ",") +
                                   std::string ("\"") + ChosenKey (keys, colliding) + "\":0";
        if (document.size () + member.size () + tail.size () > bytes)
            break;
        document += member;
    }
    return document + tail;
}

// The document of a shape of keys chosen to collide, or of its twin, of at most the bytes given; keys says how many
// it holds.
std::string KeyShapeDocument (KeysAt at, size_t bytes, bool colliding, size_t& keys)
{
    switch (at) {
        case KeysAt::ComparedElementKeys:
        case KeysAt::ElementKeys: {
            // With the mappings of the two values of each element.
            const std::string mapping = R"({"PropertyID":"P#","UseTypeOlvanter":"ObjectProperty","Property":{}})";
            std::string mappings = mapping + "," + mapping;
            mappings[mappings.find ('#')] = '1';
            mappings[mappings.find ('#')] = '2';
            return KeyItems ("{\"PropertyMappings\":[" + mappings + "],\"ProductionResources\":[",
                             "{\"ProductionResourceID\":\"",
                             R"(","Properties":[{"PropertyID":"P1","Value":1},{"PropertyID":"P2","Value":2}]})", "]}",
                             bytes, colliding, keys);
        }
        case KeysAt::ProjectValueIds:
            return KeyItems ("{\"Project\":{\"ProjectProperties\":[", "{\"PropertyID\":\"", "\",\"Value\":1}", "]}}",
                             bytes, colliding, keys);
        case KeysAt::FileMemberNames:
            return MemberNames ("{\"x\":[", BoundedJSON::Package.members, bytes, colliding, keys);
        case KeysAt::ListMemberNames:
            return MemberNames ("{\"data\":[", BoundedJSON::ListReply.members, bytes, colliding, keys);
    }
    return std::string ();
}

// Makes the process's resident high-water mark its resident memory now (5 written to clear_refs, Linux).
void ResetPeakResident ()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

// A main-project list within a list reply's limits whose keys fill the host's key store: 256 projects of 256 keys,
// every key of the reply a name of its own.
std::string KeyFillingList ()
{
    std::string reply = "{\"data\": [";
    for (size_t p = 0, key = 0; p < 256; ++p) {
        reply += p == 0 ? "{" : ",{";
        for (size_t k = 0; k < 256; ++k, ++key)
            reply += (k == 0 ? "\"k" : ",\"k") + Name36 (key) + "\": 0";
        reply += "}";
    }
    return reply + "]}";
}

// What came before a read in the process.
enum class Before {
    Nothing,       // a fresh process
    StoreFull,     // the host's key store filled before the add-on asked for any key
    Reply,         // a list reply of the service that fills the key store, read by the add-on as it reads a list
    Package,       // the same package read once before (a second download)
    Compare,       // nothing: the upload page's comparison instead of the read
    CompareBeside  // the same package read once before, then the upload page's comparison beside its tables
};

// The add-on's read of one downloaded archive, as the download reads it, in this process, after what is given.
// Prints a line of the column names, then <read|refused> <seconds> <peak MiB> <earlier peak MiB> <weight MiB>
// [trace]: the peak above the resident memory before the read (for a second download, before the first), the
// earlier peak above it before the read, the weight the read was judged at and, for a refused read, the trace that
// says why.
int Read (const char* archive, Before before)
{
    if (before == Before::StoreFull)
        FillKeyStore ();
    HostTest::TempFolder folder;
    HostTest::NewProject ();
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    OlvanterLCA core;
    if (before == Before::Reply) {
        JSON::ValueRef root;
        if (BoundedJSON::DecodeAndParse (KeyFillingList (), BoundedJSON::ListReply, root) !=
            BoundedJSON::Outcome::Parsed) {
            std::printf ("failed: the list reply was not read\n");
            return 0;
        }
    }
    GS::UniString message;
    GS::UniString error;
    auto read = [&] {
        return core.ReadDownloadedPackage (IO::Location (archive), false, false, nullptr, message, error);
    };
    // The upload page's step: the archive's text, read into tables of the step's own and its keys compared.
    auto compare = [&] {
        GS::UniString text;
        UploadUpdate_RollDownPage::KeyCounts counts;
        return core.ReadDownloadedPackage (IO::Location (archive), false, true, &text, message, error) &&
               UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts);
    };
    const bool comparison = before == Before::Compare || before == Before::CompareBeside;
    const bool again = before == Before::Package || before == Before::CompareBeside;
    // What came before and is given up (the reply's tree, the key store's passing strings) goes back to the system
    // first: memory freed but still resident would take part of the read without the measure counting it.
    malloc_trim (0);
    const long first = ReadStatusKB ("VmRSS");
    if (again)
        read ();
    const BoundedJSON::Held held =
        core.ValuesHeldBeside (core.projectData.projectValues, core.projectData.resourceValues);
    HostTest::ClearDebugLog ();
    ResetPeakResident ();
    Bench::Sample m = comparison ? Bench::MeasureStep (compare) : Bench::MeasureStep (read);
    if (again)
        m.peakMB = static_cast<double> (ReadStatusKB ("VmHWM") - first) / 1024.0;
    std::string why = m.ok ? "" : HostTest::DebugLog ();
    std::replace (why.begin (), why.end (), '\n', ' ');
    // What the count weighs the document in this process, beside what the add-on held before the read.
    CZipArchive zip;
    std::string document;
    const bool opened = zip.Open (archive, CZipArchive::zipOpenReadOnly) &&
                        zip.ExtractToMemory (0, &document, ExchangePackage::MaxPackageBytes);
    document.resize (BoundedJSON::TextBytes (document).size ());
    // A comparison's weight is that of its read, beside the project's tables and with its text, as the read judged it.
    const size_t weight = comparison ? BoundedJSON::LastWeightJudgedForTesting () : WeightOf (document, held);
    const double weightMB = opened ? static_cast<double> (weight) / 1048576.0 : 0.0;
    std::printf ("outcome seconds peak-MiB prior-MiB weight-MiB trace\n");
    std::printf ("%s %.3f %.1f %.1f %.1f %s\n", m.ok ? "read" : "refused", m.seconds, m.peakMB, m.priorMB, weightMB,
                 why.c_str ());
    return 0;
}

// The document without the white space outside its texts, as a compact writer would write it.
std::string Compact (const std::string& document)
{
    std::string compact;
    compact.reserve (document.size ());
    bool inText = false;
    for (size_t i = 0; i < document.size (); ++i) {
        const char c = document[i];
        if (inText) {
            compact += c;
            if (c == '\\' && i + 1 < document.size ())
                compact += document[++i];
            else if (c == '"')
                inText = false;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            compact += c;
            inText = c == '"';
        }
    }
    return compact;
}

constexpr size_t MiB = size_t (1) << 20;
constexpr size_t ValuesCap = 50000000;

// How a shape's size is chosen: as given; as large as the package's weight allows; as large as the weight the upload
// page's comparison judges its read at allows (the package's weight with its text held through the read); deflated,
// as little compressible as to weigh as much as the weight per downloaded byte allows.
enum class Fit { AsGiven, Weight, ComparisonWeight, WeightPerByte };

struct Shape {
    const char* name;
    size_t bytes;
    std::string (*make) (size_t bytes);
    Fit fit;
    // Read also after what may come before it in a process (a full key store, a reply that fills it, itself).
    bool after = false;
    // Read also by the upload page's comparison, fresh and beside the project's tables of itself.
    bool compare = false;
};

// The shapes a hostile service can send within the package's counts: those the issue measured, each at the size
// that cost most, and the shapes that cost most beside their document or their download, each also as large as the
// package's weight allows or as little compressible as its weight per downloaded byte allows.
const Shape Shapes[] = {
    {"objects-33", 400000000, [] (size_t bytes) { return Objects (33, bytes, ValuesCap); }, Fit::AsGiven},
    {"objects-33-at-weight", 400000000, [] (size_t bytes) { return Objects (33, bytes, ValuesCap); }, Fit::Weight,
     true},
    {"objects-9", 64 * MiB, [] (size_t bytes) { return Objects (9, bytes, ValuesCap); }, Fit::AsGiven},
    {"objects-9-at-weight-per-byte", 64 * MiB, [] (size_t bytes) { return Objects (9, bytes, ValuesCap); },
     Fit::WeightPerByte},
    {"objects-17", 64 * MiB, [] (size_t bytes) { return Objects (17, bytes, ValuesCap); }, Fit::AsGiven},
    {"objects-64", 64 * MiB, [] (size_t bytes) { return Objects (64, bytes, ValuesCap); }, Fit::AsGiven},
    {"element-values", 64 * MiB, [] (size_t bytes) { return ElementValues (bytes, 36, 16); }, Fit::AsGiven},
    {"element-values-at-weight", 64 * MiB, [] (size_t bytes) { return ElementValues (bytes, 36, 16); }, Fit::Weight,
     true},
    {"element-values-at-weight-per-byte", 64 * MiB, [] (size_t bytes) { return ElementValues (bytes, 36, 16); },
     Fit::WeightPerByte},
    {"element-values-long-key", 4 * MiB, [] (size_t bytes) { return ElementValues (bytes, 4000, SIZE_MAX); },
     Fit::AsGiven},
    {"element-values-long-key-at-weight", 4 * MiB, [] (size_t bytes) { return ElementValues (bytes, 4000, SIZE_MAX); },
     Fit::Weight, true},
    {"mappings-256", 256 * MiB, [] (size_t bytes) { return Mappings (bytes, false); }, Fit::AsGiven},
    {"mappings-512", 512 * MiB, [] (size_t bytes) { return Mappings (bytes, false); }, Fit::AsGiven},
    {"mappings-1024", ExchangePackage::MaxPackageBytes, [] (size_t bytes) { return Mappings (bytes, false); },
     Fit::AsGiven},
    {"mapping-ids-256", 256 * MiB, [] (size_t bytes) { return Mappings (bytes, true); }, Fit::AsGiven},
    {"mapping-ids-at-weight", 256 * MiB, [] (size_t bytes) { return Mappings (bytes, true); }, Fit::Weight, true},
    {"long-value-text", ExchangePackage::MaxPackageBytes, [] (size_t bytes) { return LongValueText (bytes, false); },
     Fit::AsGiven},
    {"long-value-text-at-weight", ExchangePackage::MaxPackageBytes,
     [] (size_t bytes) { return LongValueText (bytes, false); }, Fit::Weight},
    {"malformed-text", ExchangePackage::MaxPackageBytes, [] (size_t bytes) { return LongValueText (bytes, true); },
     Fit::AsGiven},
    {"malformed-text-at-weight", ExchangePackage::MaxPackageBytes,
     [] (size_t bytes) { return LongValueText (bytes, true); }, Fit::Weight},
    {"distinct-keys", 64 * MiB, [] (size_t bytes) { return DistinctKeys (bytes); }, Fit::AsGiven},
    {"distinct-keys-at-weight", 64 * MiB, [] (size_t bytes) { return DistinctKeys (bytes); }, Fit::Weight, true},
    {"key-store-first", 256 * MiB, [] (size_t bytes) { return KeyStoreFirst (bytes); }, Fit::AsGiven, true},
    {"key-store-first-at-weight", 256 * MiB, [] (size_t bytes) { return KeyStoreFirst (bytes); }, Fit::Weight, true},
    {"key-store-first-1000-values-at-weight-per-byte", 256 * MiB,
     [] (size_t bytes) { return KeyStoreFirst (bytes, 1000); }, Fit::WeightPerByte, true},
    {"unclosed-numbers", 64 * MiB, [] (size_t bytes) { return UnclosedNumbers (bytes); }, Fit::AsGiven},
    {"unclosed-numbers-at-weight", 64 * MiB, [] (size_t bytes) { return UnclosedNumbers (bytes); }, Fit::Weight},
    // The upload page's comparison: 3,000 values of one element key of 20,000 units, of 40,000 units padded with
    // white space to within the weight per downloaded byte (stored), and as many values as the weight allows.
    {"comparison-long-key", 20100 + 3000 * 30, [] (size_t bytes) { return OneKeyValues ((bytes - 20100) / 30, 20000); },
     Fit::AsGiven, false, true},
    {"comparison-longer-key", 170000, [] (size_t bytes) { return OneKeyValues (3000, 40000, bytes); }, Fit::AsGiven,
     false, true},
    {"comparison-long-key-at-weight", 20100 + 3000 * 30,
     [] (size_t bytes) { return OneKeyValues ((bytes - 20100) / 30, 20000); }, Fit::Weight, false, true},
    // The upload page's comparison of elements each with an element key of its own and one value: keys of 2,000 and
    // of 20,000 units, at 64 MiB and as large as the comparison's weight allows.
    {"comparison-element-keys-2000", 64 * MiB, [] (size_t bytes) { return OwnElementKeys (bytes, 2000); }, Fit::AsGiven,
     false, true},
    {"comparison-element-keys-2000-at-weight", 64 * MiB, [] (size_t bytes) { return OwnElementKeys (bytes, 2000); },
     Fit::ComparisonWeight, false, true},
    {"comparison-element-keys-20000", 64 * MiB, [] (size_t bytes) { return OwnElementKeys (bytes, 20000); },
     Fit::AsGiven, false, true},
    {"comparison-element-keys-20000-at-weight", 64 * MiB, [] (size_t bytes) { return OwnElementKeys (bytes, 20000); },
     Fit::ComparisonWeight, false, true},
    // Values filed twice, a text and then one a unit longer under the same id.
    {"repeated-1000", 64 * MiB, [] (size_t bytes) { return RepeatedValues (bytes, 1000, true); }, Fit::AsGiven, true},
    {"repeated-2000", 64 * MiB, [] (size_t bytes) { return RepeatedValues (bytes, 2000, true); }, Fit::AsGiven, true},
    {"repeated-2000-at-weight", 64 * MiB, [] (size_t bytes) { return RepeatedValues (bytes, 2000, true); },
     Fit::Weight},
};

// The shape at the largest size whose weight the package allows (the comparison's weight for a shape fitted to it),
// within its other limits: its size scaled towards the weight (or the values) the package allows, the largest that
// fits of a few tries.
std::string AtWeight (const Shape& shape)
{
    const double most = double (BoundedJSON::Package.weight);
    size_t bytes = shape.bytes;
    std::string best;
    double bestWeight = 0;
    for (int round = 0; round < 8; ++round) {
        std::string document = shape.make (bytes);
        const double weight =
            double (shape.fit == Fit::ComparisonWeight ? ComparisonWeightOf (document) : WeightOf (document));
        const BoundedJSON::Size size = BoundedJSON::Count (document, Unbounded);
        const bool fits = weight <= most && BoundedJSON::Passed (size, BoundedJSON::Package) == nullptr;
        double scale =
            std::min (0.995 * most / weight, 0.995 * double (BoundedJSON::Package.values) / double (size.values));
        if (fits && weight > bestWeight) {
            bestWeight = weight;
            best = std::move (document);
        }
        if (fits && weight > 0.98 * most)
            break;
        if (!fits)
            scale = std::min (scale, 0.98);
        bytes = std::min<size_t> (size_t (double (bytes) * scale), ExchangePackage::MaxPackageBytes);
    }
    return best;
}

// The document with a white-space character of a simple sequence after every nth of its commas: it weighs as much
// as before, but deflates less the more of them it has.
std::string WithWhiteSpace (const std::string& document, size_t every)
{
    std::string spaced;
    spaced.reserve (document.size () + document.size () / every + 64);
    std::uint64_t seed = 1;
    size_t commas = 0;
    for (const char c : document) {
        spaced += c;
        if (c != ',' || ++commas % every != 0)
            continue;
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        spaced += " \t\n\r"[seed >> 62];
    }
    return spaced;
}

// The shape with as few white-space characters after its commas as make its deflated archive weigh no more per
// byte than the package allows.
std::string AtWeightPerByte (const Shape& shape)
{
    const std::string document = shape.make (shape.bytes);
    const double most = 0.997 * double (BoundedJSON::Package.weightPerSourceByte);
    const double weight = double (WeightOf (document));
    auto within = [&] (size_t every) {
        const std::string spaced = WithWhiteSpace (document, every);
        return weight / double (Archive (0, 1, &spaced).size ()) <= most;
    };
    // The most commas between two characters that keep it within.
    size_t low = 1;
    size_t high = 4096;
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (within (middle))
            low = middle;
        else
            high = middle - 1;
    }
    return WithWhiteSpace (document, low);
}

// An archive of one stored entry holding the document.
std::string StoredArchive (const std::string& document)
{
    return OlvService::MakeZip ("package.json", document);
}

// The line a read in a process of its own prints (hostile_bench read [--after WHAT] ARCHIVE).
std::string ReadInProcess (const std::string& self, const std::string& archive, const std::string& after)
{
    int out[2];
    if (::pipe (out) != 0)
        return "failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    std::string readArgument = "read";
    std::string afterOption = "--after";
    std::string afterArgument = after;
    std::string archiveArgument = archive;
    std::string program = self;
    char* const arguments[] = {program.data (),       readArgument.data (),    afterOption.data (),
                               afterArgument.data (), archiveArgument.data (), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn (&child, self.c_str (), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);
    std::string line;
    char buffer[4096];
    for (ssize_t n; (n = ::read (out[0], buffer, sizeof buffer)) > 0;)
        line.append (buffer, static_cast<size_t> (n));
    ::close (out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid (child, &status, 0) != child || !WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return "failed";
    // The last line, under the line of the column names.
    while (!line.empty () && line.back () == '\n')
        line.pop_back ();
    return line.substr (line.find_last_of ('\n') == std::string::npos ? 0 : line.find_last_of ('\n') + 1);
}

struct Package {
    std::string name;
    bool sound;
    bool after;    // read also after a full key store, a reply that fills it, itself
    bool compare;  // read also by the upload page's comparison
    size_t document;
    std::string archive;
    size_t archiveBytes;
    size_t storedBytes;  // its document's stored archive
};

// Writes an archive of the run whole, or says which it could not.
bool WriteArchive (const std::string& path, const std::string& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
    out.close ();
    if (!out)
        std::fprintf (stderr, "hostile_bench: cannot write the archive %s (%zu bytes)\n", path.c_str (), bytes.size ());
    return static_cast<bool> (out);
}

// Writes the archives of a document: deflated at level 9, and stored too when asked; false when one could not be
// written.
bool AddPackage (std::vector<Package>& packages, const std::string& folder, const std::string& name, bool sound,
                 bool after, bool compare, const std::string& document)
{
    const std::string storedArchive = StoredArchive (document);
    Package deflated {
        name, sound, after, compare, document.size (), folder + "/" + name + ".zip", 0, storedArchive.size ()};
    {
        const std::string archive = Archive (0, 1, &document);
        deflated.archiveBytes = archive.size ();
        if (!WriteArchive (deflated.archive, archive))
            return false;
    }
    packages.push_back (deflated);
    if (!sound) {
        Package stored = deflated;
        stored.name = name + "-stored";
        stored.archive = folder + "/" + stored.name + ".zip";
        stored.archiveBytes = storedArchive.size ();
        if (!WriteArchive (stored.archive, storedArchive))
            return false;
        packages.push_back (stored);
    }
    std::fprintf (stderr, "%s: %zu bytes, deflated %zu, stored %zu\n", name.c_str (), document.size (),
                  deflated.archiveBytes, storedArchive.size ());
    return true;
}

// What came before a read, as hostile_bench read takes it after --after.
const char* const Afters[] = {"nothing", "store-full", "reply", "itself", "compare", "compare-beside"};

// The name of a sound document's packages: its file's name, after its folder's.
std::string SoundName (const std::string& path)
{
    std::string name = path;
    name = name.substr (name.find_last_of ('/') == std::string::npos ? 0 : name.find_last_of ('/') + 1);
    std::string parent = path;
    parent = parent.substr (0, parent.find_last_of ('/') == std::string::npos ? 0 : parent.find_last_of ('/'));
    parent = parent.substr (parent.find_last_of ('/') == std::string::npos ? 0 : parent.find_last_of ('/') + 1);
    return parent.empty () ? name : parent + "-" + name;
}

// Whether the shapes the arguments name are all known; each that is not is named, beside the known ones.
bool KnownShapes (int count, char** arguments)
{
    bool known = true;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp (arguments[i], "shape:", 6) != 0)
            continue;
        const bool found = std::any_of (std::begin (Shapes), std::end (Shapes), [&] (const Shape& shape) {
            return arguments[i] + 6 == std::string (shape.name);
        });
        if (found)
            continue;
        if (known) {
            std::string names;
            for (const Shape& shape : Shapes)
                names += std::string (names.empty () ? "" : ", ") + shape.name;
            std::fprintf (stderr, "hostile_bench: the shapes are %s\n", names.c_str ());
        }
        std::fprintf (stderr, "hostile_bench: unknown shape \"%s\"\n", arguments[i] + 6);
        known = false;
    }
    return known;
}

// Whether a costs run makes the shape: every shape when the arguments name none, else those they name.
bool Chosen (const Shape& shape, int count, char** arguments)
{
    bool named = false;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp (arguments[i], "shape:", 6) != 0)
            continue;
        if (arguments[i] + 6 == std::string (shape.name))
            return true;
        named = true;
    }
    return !named;
}

constexpr size_t SampleBytes = 16 * MiB;

// What a sample takes, per byte of it: its tree and its tables (the part of them its mappings take), the text it
// decodes to, held through a read that holds it (a comparison's, or the fresh read's of bytes that are no UTF-8), the
// members of its objects, its values and its deflated archive.
struct Rates {
    double built = 0;
    double kept = 0;
    double keptMappings = 0;
    double text = 0;
    bool malformed = false;
    double members = 0;
    double values = 0;
    double deflated = 0;

    // The weight of a fresh read, and of the upload page's comparison in a fresh process.
    double Weight () const { return built + kept + (malformed ? text : 0.0); }
    double ComparisonWeight () const { return built + kept + text; }
};

Rates RatesOf (const std::string& sample)
{
    const double bytes = double (std::max<size_t> (sample.size (), 1));
    const BoundedJSON::Size size = BoundedJSON::Count (sample, Unbounded);
    Rates rates;
    rates.built = double (size.built) / bytes;
    rates.kept = double (size.kept) / bytes;
    rates.keptMappings = double (size.keptMappings) / bytes;
    rates.text = double (BoundedJSON::WithDecodedText (sample, BoundedJSON::Held ()).throughout) / bytes;
    rates.malformed = Malformed (sample);
    rates.members = double (size.values - size.items) / bytes;
    rates.values = double (size.values) / bytes;
    rates.deflated = double (Archive (0, 1, &sample).size ()) / bytes;
    return rates;
}

// What a member under a key of the package's own takes when the host's key store no longer shares the key: a string
// of its own, of the longest such key.
size_t OwnPackageKeyBytes ()
{
    size_t longest = 0;
    for (const char* key : ExchangePackage::DocumentKeys)
        longest = std::max (longest, std::strlen (key));
    return JSONWeights::KeyBytes + JSONWeights::TextWeight (longest);
}

// The most a read costs beside its document and the weight it was judged at (the targets of bench/README.md).
constexpr double ReadBeyondWeight = 1.05;

// What a costs run will write and hold, estimated before it makes anything: each document as it will be made, from
// a sample (a sound document's first 16 MiB, a shape made at 16 MiB or its size when smaller) whose weights,
// compression and values are scaled to the document's size, and a shape made as large as its weight allows at the
// size that weight gives.
struct RunEstimate {
    size_t archives = 0;
    size_t reads = 0;
    double written = 0;  // the archives' bytes, all written before the first read
    double largestDocument = 0;
    double largestRead = 0;
    std::string largestReadName;  // the package and what came before its read

    void Add (const std::string& name, bool shape, bool after, bool compare, double document, double archiveBytes,
              const Rates& rates)
    {
        const size_t made = shape ? 2 : 1;
        archives += made;
        // Fresh; after a full key store, a reply that fills it and itself; compared fresh and beside itself.
        reads += made * (1 + (after ? 3 : 0) + (compare ? 2 : 0));
        written += archiveBytes;
        largestDocument = std::max (largestDocument, document);

        // Each read a package is given holds its document and the weight it is judged at, beside what came before it
        // in its process; refused by that weight, its document, the text it holds and what came before it. Where the
        // weight below is an upper bound of the judged one (not the weight itself), a read above the limit may yet be
        // judged within it, and may hold its document and the limit.
        const double limit = double (BoundedJSON::Package.weight);
        const double fresh = rates.Weight () * document;
        const double text = rates.text * document;
        // A read after a first read of the same package: the first read's peak, and the tables it leaves.
        const double firstPeak = document + (fresh <= limit ? fresh : 0.0);
        const double tables = fresh <= limit ? rates.kept * document : 0.0;
        // The key store full: a member under a key of the package's own is then a string of its own.
        const double ownKeys = rates.members * document * double (OwnPackageKeyBytes ());
        struct Kind {
            const char* after;
            bool made;
            double weight;
            bool exact;     // the weight the read is judged at, not a bound of it
            bool again;     // after a first read of the same package
            bool withText;  // the text held through the read
        };
        const Kind kinds[] = {
            {"nothing", true, fresh, true, false, false},
            {"store-full", after, fresh + ownKeys, false, false, false},
            {"reply", after, fresh + ownKeys, false, false, false},
            // Beside the first read's tables until its own mappings are read.
            {"itself", after, fresh + rates.keptMappings * document, false, true, false},
            {"compare", compare, rates.ComparisonWeight () * document, true, false, true},
            // Beside the project's tables of a first read, which stay.
            {"compare-beside", compare, rates.ComparisonWeight () * document + tables, false, true, true},
        };
        for (const Kind& kind : kinds) {
            if (!kind.made)
                continue;
            const double refused = document + (kind.withText ? text : 0.0) + (kind.again ? tables : 0.0);
            double read = kind.weight <= limit ? document + kind.weight
                          : kind.exact         ? refused
                                               : std::max (document + limit, refused);
            if (kind.again)
                read = std::max (read, firstPeak);
            read *= ReadBeyondWeight;
            if (read > largestRead) {
                largestRead = read;
                largestReadName =
                    name + (std::string (kind.after) == "nothing" ? "" : " after " + std::string (kind.after));
            }
        }
    }
};

RunEstimate Estimate (int count, char** arguments)
{
    RunEstimate run;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp (arguments[i], "shape:", 6) == 0)
            continue;
        std::ifstream in (arguments[i], std::ios::binary);
        std::string head (SampleBytes, '\0');
        in.read (head.data (), static_cast<std::streamsize> (head.size ()));
        head.resize (static_cast<size_t> (in.gcount ()));
        const double bytes = double (std::filesystem::file_size (arguments[i]));
        const std::string compactHead = Compact (head);
        const double compact = head.empty () ? 0.0 : bytes * double (compactHead.size ()) / double (head.size ());
        const Rates rates = RatesOf (head);
        const Rates compactRates = RatesOf (compactHead);
        const std::string name = SoundName (arguments[i]);
        run.Add (name, false, true, true, bytes, rates.deflated * bytes, rates);
        run.Add (name + "-compact", false, true, true, compact, compactRates.deflated * compact, compactRates);
    }
    for (const Shape& shape : Shapes) {
        if (!Chosen (shape, count, arguments))
            continue;
        const Rates rates = RatesOf (shape.make (std::min (shape.bytes, SampleBytes)));
        double bytes = double (shape.bytes);
        if (shape.fit == Fit::Weight || shape.fit == Fit::ComparisonWeight)
            bytes =
                std::min ({double (ExchangePackage::MaxPackageBytes),
                           0.995 * double (BoundedJSON::Package.weight) /
                               (shape.fit == Fit::Weight ? rates.Weight () : rates.ComparisonWeight ()),
                           rates.values == 0 ? bytes : 0.995 * double (BoundedJSON::Package.values) / rates.values});
        const double deflated =
            shape.fit == Fit::WeightPerByte
                ? rates.Weight () * bytes / (0.997 * double (BoundedJSON::Package.weightPerSourceByte))
                : rates.deflated * bytes;
        run.Add (shape.name, true, shape.after, shape.compare, bytes, deflated + bytes, rates);
    }
    return run;
}

// Bytes in the largest unit of B, KiB, MiB and GiB that they make one of, to three digits (0.3 MiB as 307 KiB).
std::string Amount (double bytes)
{
    const char* const units[] = {"B", "KiB", "MiB", "GiB"};
    size_t unit = 0;
    for (; unit + 1 < std::size (units) && bytes >= 1024.0; ++unit)
        bytes /= 1024.0;
    char text[32];
    std::snprintf (text, sizeof text,
                   bytes < 10 && unit > 0    ? "%.2f %s"
                   : bytes < 100 && unit > 0 ? "%.1f %s"
                                             : "%.0f %s",
                   bytes, units[unit]);
    return text;
}

// Says what the run will write and hold, and how long the estimate took; false, with nothing written, when the
// folder's file system has less room than its archives need.
bool SayEstimate (const RunEstimate& run, const std::string& folder, double seconds)
{
    struct statvfs disk {};
    const bool known = ::statvfs (folder.c_str (), &disk) == 0;
    const double free = known ? double (disk.f_bavail) * double (disk.f_frsize) : 0.0;
    std::fprintf (stderr,
                  "hostile_bench costs: %zu archives, %zu reads, each read in a process of its own (estimated in "
                  "%.0f s from a sample of each document as it will be made)\n"
                  "  disk: about %s of archives written into %s before the first read; %s\n"
                  "  memory: the largest read at most about %s (%s: its document and the weight it is judged at, "
                  "beside what came before it in its process, and 5 %% more; a read is refused above %s of weight); "
                  "this process up to about %s while it makes the archives (three times the largest document)\n",
                  run.archives, run.reads, seconds, Amount (run.written).c_str (), folder.c_str (),
                  known ? (Amount (free) + " free there").c_str () : "its free space unknown",
                  Amount (run.largestRead).c_str (), run.largestReadName.c_str (),
                  Amount (double (BoundedJSON::Package.weight)).c_str (), Amount (3 * run.largestDocument).c_str ());
    if (known && free < run.written) {
        std::fprintf (stderr, "hostile_bench: %s has %s free, less than the %s of archives; nothing written\n",
                      folder.c_str (), Amount (free).c_str (), Amount (run.written).c_str ());
        return false;
    }
    return true;
}

// What each package costs the read of its download, side by side: each read in a fresh process, and the sound
// packages and some shapes also after a full key store, after a reply that fills it, and read a second time.
int Costs (const std::string& self, const std::string& folder, int count, char** arguments)
{
    // Every argument is checked before anything is made: a document that is not there or a shape of no known name
    // is a mistake, not a package to leave out.
    bool documentsThere = true;
    for (int i = 0; i < count; ++i)
        if (std::strncmp (arguments[i], "shape:", 6) != 0)
            documentsThere = Bench::InputFile ("hostile_bench", "document", arguments[i]) && documentsThere;
    if (!KnownShapes (count, arguments))
        return 2;
    if (!documentsThere || !Bench::OutputFolder ("hostile_bench", folder))
        return 1;
    const auto start = std::chrono::steady_clock::now ();
    const RunEstimate estimate = Estimate (count, arguments);
    if (!SayEstimate (estimate, folder,
                      std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ()))
        return 1;
    std::vector<Package> packages;
    for (int i = 0; i < count; ++i) {
        if (std::strncmp (arguments[i], "shape:", 6) == 0)
            continue;
        std::string document = Bench::ReadFile (arguments[i]);
        const std::string name = SoundName (arguments[i]);
        if (!AddPackage (packages, folder, name, true, true, true, document))
            return 1;
        const std::string compact = Compact (document);
        document.clear ();
        document.shrink_to_fit ();
        if (!AddPackage (packages, folder, name + "-compact", true, true, true, compact))
            return 1;
    }
    for (const Shape& shape : Shapes) {
        if (Chosen (shape, count, arguments) &&
            !AddPackage (packages, folder, shape.name, false, shape.after, shape.compare,
                         shape.fit == Fit::Weight || shape.fit == Fit::ComparisonWeight ? AtWeight (shape)
                         : shape.fit == Fit::WeightPerByte                              ? AtWeightPerByte (shape)
                                                                                        : shape.make (shape.bytes)))
            return 1;
    }

    // "x doc+w": the cost beside the document and the weight the read was judged at; "per dl B": the cost per byte of
    // every download it spans (a second download and the comparison beside a first read span two).
    std::printf ("%-40s %-14s %12s %12s %8s %8s %10s %7s %7s %10s %8s %12s %s\n", "package", "after", "document",
                 "download", "outcome", "seconds", "cost MiB", "x doc", "x doc+w", "per dl B", "of sound", "weight MiB",
                 "limit passed");
    double soundCost = 0;
    std::string soundName;
    double soundFirstOfLargest = 0;
    double soundAgainOfLargest = 0;
    double soundPerByte = 0;
    double worstCost = 0;
    std::string worstName;
    double worstPerByte = 0;
    std::string worstPerByteName;
    double worstBound = 0;
    std::string worstBoundName;
    for (const Package& package : packages) {
        for (const char* after : Afters) {
            const bool fresh = std::string (after) == "nothing";
            const bool comparison = std::string (after).compare (0, 7, "compare") == 0;
            if (!fresh && !(comparison ? package.compare : package.after))
                continue;
            const std::string line = ReadInProcess (self, package.archive, after);
            char outcome[16] = "";
            double seconds = 0;
            double peakMB = 0;
            double priorMB = 0;
            double weightMB = 0;
            std::sscanf (line.c_str (), "%15s %lf %lf %lf %lf", outcome, &seconds, &peakMB, &priorMB, &weightMB);
            const double cost = std::max (peakMB, priorMB);
            const int downloads = std::string (after) == "itself" || std::string (after) == "compare-beside" ? 2 : 1;
            const double perByte = cost * double (MiB) / double (downloads * package.archiveBytes);
            const double bound = cost / (double (package.document) / double (MiB) + weightMB);
            // Why a package was refused: the limit its trace names, or the expansion refused before inflating.
            std::string why;
            if (const size_t at = line.find ("limits ("); at != std::string::npos)
                why = line.substr (at + 8, line.find (')', at) - at - 8);
            else if (line.find ("would expand") != std::string::npos)
                why = "expansion";
            else if (line.find ("more than") != std::string::npos)
                why = "mappings";
            else if (line.find ("not a JSON object") != std::string::npos)
                why = "not an object";
            // Beside the costliest sound package read first: the sound documents come first.
            const std::string beside =
                package.sound || soundCost == 0 ? "-" : std::to_string (int (100 * cost / soundCost + 0.5)) + "%";
            std::printf ("%-40s %-14s %12zu %12zu %8s %8.2f %10.1f %7.1f %7.2f %10.1f %8s %12.1f %s\n",
                         package.name.c_str (), after, package.document, package.archiveBytes, outcome, seconds, cost,
                         cost * double (MiB) / double (package.document), bound, perByte, beside.c_str (), weightMB,
                         why.c_str ());
            // A small package's cost is mostly what any read takes (the archive's buffers, the key store made at the
            // process's first text): the costliest beside its weight is that of one of 16 MiB or more.
            if (std::string (outcome) == "read" && bound > worstBound &&
                double (package.document) / double (MiB) + weightMB >= 16) {
                worstBound = bound;
                worstBoundName = package.name + " after " + after;
            }
            if (std::string (outcome) != "read" && std::string (outcome) != "refused")
                std::printf ("    %s\n", line.c_str ());
            std::fflush (stdout);
            if (package.sound) {
                if (fresh && cost > soundCost) {
                    soundCost = cost;
                    soundName = package.name;
                    soundFirstOfLargest = cost;
                    soundAgainOfLargest = 0;
                }
                if (package.name == soundName && std::string (after) == "itself")
                    soundAgainOfLargest = cost;
                if (fresh) {
                    soundPerByte = std::max (soundPerByte, perByte);
                    soundPerByte = std::max (soundPerByte, cost * double (MiB) / double (package.storedBytes));
                }
            } else {
                if (cost > worstCost) {
                    worstCost = cost;
                    worstName = package.name + " after " + after;
                }
                if (perByte > worstPerByte) {
                    worstPerByte = perByte;
                    worstPerByteName = package.name + " after " + after;
                }
            }
        }
        std::remove (package.archive.c_str ());
    }
    std::printf ("costliest sound package: %s, %.1f MiB, read a second time %.1f MiB (%.2f x); costliest sound "
                 "download: %.1f bytes per downloaded byte\n",
                 soundName.c_str (), soundCost, soundAgainOfLargest,
                 soundFirstOfLargest == 0 ? 0.0 : soundAgainOfLargest / soundFirstOfLargest, soundPerByte);
    if (!worstName.empty ())
        std::printf ("costliest other package: %s, %.1f MiB (%.2f x); costliest per byte: %s, %.1f bytes per "
                     "downloaded byte (%.2f x)\n",
                     worstName.c_str (), worstCost, soundCost == 0 ? 0.0 : worstCost / soundCost,
                     worstPerByteName.c_str (), worstPerByte, soundPerByte == 0 ? 0.0 : worstPerByte / soundPerByte);
    if (!worstBoundName.empty ())
        std::printf ("costliest beside its document and weight (of 16 MiB or more): %s, %.2f x\n",
                     worstBoundName.c_str (), worstBound);
    return 0;
}

const char* const Usage =
    "usage: hostile_bench list|list-cap|list-keys|list-values-cap|login|login-cap|login-keys|login-values-cap|bomb|"
    "records|package-arrays[-stored]|package-objects[-stored]|package-densest|package-mappings[-cap]"
    "[-store-full] [MiB]\n"
    "       hostile_bench compare-element-keys|package-element-keys|package-value-ids|file-member-names|"
    "list-member-names, then -colliding or -spread[-store-full] [MiB]\n"
    "       hostile_bench measure <file>...\n"
    "       hostile_bench comparison <file>...\n"
    "       hostile_bench costs <folder> [<document> | shape:<name>]...\n"
    "       hostile_bench read [--after nothing|store-full|reply|itself|compare|compare-beside] <archive>\n";

}  // namespace

int main (int argc, char** argv)
{
    const std::string first = argc >= 2 ? argv[1] : "";
    const bool command = first == "measure" || first == "comparison" || first == "read" || first == "costs";
    // The arguments a command takes after its word: read's archive, after its option and that option's word when
    // given (the word is checked by name below); the others' files, folder and shapes; a variant's size.
    const bool afterOption = first == "read" && argc >= 3 && std::string (argv[2]) == "--after";
    const int own = first == "read" ? (afterOption ? 4 : 2) : command ? 2 : 1;
    const int most = first == "read" ? (afterOption ? 5 : 3) : command ? argc : 3;
    const int least = first == "read" ? most : command ? 3 : 2;
    if (!Bench::NoOptionFrom ("hostile_bench", argc, argv, own) ||
        !Bench::NoArgumentBeyond ("hostile_bench", argc, argv, most) || argc < least) {
        std::fputs (Usage, stderr);
        return 2;
    }
    if (first == "measure" || first == "comparison") {
        bool there = true;
        for (int i = 2; i < argc; ++i)
            there = Bench::InputFile ("hostile_bench", "document", argv[i]) && there;
        if (!there)
            return 1;
        return first == "measure" ? Measure (argc - 2, argv + 2) : Comparison (argc - 2, argv + 2);
    }
    if (first == "read") {
        const std::string after = argc == 5 ? argv[3] : "nothing";
        const auto known = std::find (std::begin (Afters), std::end (Afters), after);
        if (known == std::end (Afters)) {
            std::string names;
            for (const char* name : Afters)
                names += std::string (names.empty () ? "" : ", ") + name;
            std::fprintf (stderr, "hostile_bench: unknown --after \"%s\" (%s)\n", after.c_str (), names.c_str ());
            return 2;
        }
        if (!Bench::InputFile ("hostile_bench", "archive", argv[argc - 1]))
            return 1;
        return Read (argv[argc - 1], static_cast<Before> (known - std::begin (Afters)));
    }
    if (first == "costs")
        return Costs ("/proc/self/exe", argv[2], argc - 3, argv + 3);
    // The variant's whole name, which its line gives; without a -store-full at its end, what it serves.
    const std::string name = argv[1];
    std::string variant = name;
    // Any variant after the host's key store was filled, before the add-on asked for any key.
    const std::string storeFull = "-store-full";
    const bool afterStoreFull =
        variant.size () > storeFull.size () &&
        variant.compare (variant.size () - storeFull.size (), storeFull.size (), storeFull) == 0;
    if (afterStoreFull)
        variant.resize (variant.size () - storeFull.size ());
    const char* const named[] = {"list",
                                 "list-cap",
                                 "list-keys",
                                 "list-values-cap",
                                 "login",
                                 "login-cap",
                                 "login-keys",
                                 "login-values-cap",
                                 "bomb",
                                 "records",
                                 "package-arrays",
                                 "package-arrays-stored",
                                 "package-objects",
                                 "package-objects-stored",
                                 "package-densest",
                                 "package-mappings",
                                 "package-mappings-cap"};
    std::vector<std::string> variants (std::begin (named), std::end (named));
    // A shape of keys chosen to collide, or its twin.
    const KeyShape* keyShape = nullptr;
    bool colliding = false;
    for (const KeyShape& shape : KeyShapes) {
        for (const bool chosen : {true, false}) {
            variants.push_back (std::string (shape.name) + (chosen ? "-colliding" : "-spread"));
            if (variants.back () == variant) {
                keyShape = &shape;
                colliding = chosen;
            }
        }
    }
    if (std::find (variants.begin (), variants.end (), variant) == variants.end ()) {
        std::fprintf (stderr, "hostile_bench: unknown variant \"%s\"\n", name.c_str ());
        std::fputs (Usage, stderr);
        return 2;
    }
    // The size of the large replies and packages, in MiB (64 unless given after the variant, a shape of keys chosen to
    // collide its own).
    size_t sizeMiB = keyShape != nullptr ? keyShape->defaultMiB : 64;
    if (argc == 3 && !Bench::WholeNumber ("hostile_bench", "the size in MiB", argv[2], sizeMiB))
        return 2;
    if (afterStoreFull)
        FillKeyStore ();
    HostTest::TempFolder folder;
    HostTest::NewProject ();
    HostTest::SetOwnLocation (folder.File ("OlvanterLCA.bundle"));
    HostTest::SetWorkFilesFolder (folder.MakeFolder ("work"));
    OlvService::ServiceDouble::Options options;
    options.https = false;
    options.seedJson = Seed;
    OlvService::ServiceDouble service (options);
    std::string error;
    if (!service.Start (&error)) {
        std::fprintf (stderr, "%s\n", error.c_str ());
        return 1;
    }
    HostTest::WriteAll (folder.File ("OlvanterLCA.cfg"), "ServerAddress " + service.BaseURL () + "\n");
    OlvanterLCA core;
    core.projectData.loginName = "anna";
    core.projectData.password = "pw";
    core.projectData.selectedProjectId = "P1";
    if (!core.RefreshLogin ()) {
        std::fprintf (stderr, "no log-in\n");
        return 1;
    }

    OlvService::Fault fault;
    fault.kind = OlvService::Fault::Kind::Body;
    fault.status = 200;
    const size_t size = sizeMiB << 20;
    std::string route;
    // A package file's document, for the load's file dialog to choose.
    std::string file;
    // A shape of keys chosen to collide: its document's bytes and keys.
    size_t documentBytes = 0;
    size_t keys = 0;
    if (keyShape != nullptr) {
        const std::string document = KeyShapeDocument (keyShape->at, size, colliding, keys);
        documentBytes = document.size ();
        if (keyShape->at == KeysAt::FileMemberNames) {
            file = folder.File ("package-file.json");
            HostTest::WriteAll (file, document);
            HostTest::ScriptFileDialogAnswers ({file});
        } else if (keyShape->at == KeysAt::ListMemberNames) {
            route = "/Cad/GetAllMainProjects";
            fault.body = document;
        } else {
            route = "/Cad/DownloadCadFile";
            fault.body = StoredArchive (document);
        }
    } else if (variant == "list" || variant == "list-cap") {
        route = "/Cad/GetAllMainProjects";
        const size_t items = variant == "list" ? (size - 12) / 3 : BoundedJSON::MaxListItems;
        fault.body = "{\"data\": [{}";
        for (size_t i = 1; i < items; ++i)
            fault.body += ",{}";
        fault.body += "]}";
    } else if (variant == "list-keys") {
        route = "/Cad/GetAllMainProjects";
        fault.body = "{\"data\": [{\"k0\": {}";
        for (size_t i = 1; fault.body.size () + 32 < size; ++i)
            fault.body += ",\"k" + std::to_string (i) + "\": {}";
        fault.body += "}]}";
    } else if (variant == "list-values-cap") {
        // Projects of as many distinct keys as an object may have, as many as the values a list may give allow
        // ("data" is one value, each project one and its keys one each).
        route = "/Cad/GetAllMainProjects";
        const size_t keys = BoundedJSON::ListReply.members;
        const size_t projects = (BoundedJSON::ListReply.values - 1) / (keys + 1);
        fault.body = "{\"data\": [";
        for (size_t p = 0; p < projects; ++p) {
            fault.body += p == 0 ? "{" : ",{";
            for (size_t i = 0; i < keys; ++i)
                fault.body += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\": {}";
            fault.body += "}";
        }
        fault.body += "]}";
    } else if (variant == "login" || variant == "login-cap") {
        route = "/Authentication/login";
        const size_t length = variant == "login" ? size : UcURL::MaxLogInReplyBytes;
        fault.body = "{\"data\": {}, \"x\": [[]";
        while (fault.body.size () + 5 < length)
            fault.body += ",[]";
        fault.body += "]}";
    } else if (variant == "login-keys") {
        route = "/Authentication/login";
        fault.body = "{\"data\": {}, \"x\": {\"k0\": 0";
        for (size_t i = 1; fault.body.size () + 32 < UcURL::MaxLogInReplyBytes; ++i)
            fault.body += ",\"k" + std::to_string (i) + "\": 0";
        fault.body += "}}";
    } else if (variant == "login-values-cap") {
        route = "/Authentication/login";
        fault.body = "{\"data\": {}, \"x\": [[]";
        for (size_t values = 4; values < BoundedJSON::LogInReply.values; ++values)
            fault.body += ",[]";
        fault.body += "], \"y\": \"";
        fault.body += std::string (UcURL::MaxLogInReplyBytes - fault.body.size () - 3, 'y');
        fault.body += "\"}";
    } else if (variant.rfind ("package-", 0) == 0) {
        route = "/Cad/DownloadCadFile";
        std::string document;
        document.reserve (size + 64);
        auto repeat = [&] (const char* head, const char* unit, const char* tail) {
            document = head;
            while (document.size () + std::strlen (unit) + std::strlen (tail) <= size)
                document += unit;
            document.pop_back ();
            document += tail;
        };
        if (variant.rfind ("package-arrays", 0) == 0) {
            repeat ("{\"x\": [", "[],", "]}");
        } else if (variant.rfind ("package-objects", 0) == 0) {
            repeat ("{\"PropertyMappings\": [", "{},", "]}");
        } else if (variant == "package-densest") {
            // One value per 8 bytes, as dense as a package may be, each an empty object.
            repeat ("{\"x\": [", "     {},", "]}");
        } else {
            // Distinct mappings, each with its own id: as many as fit, or as many as a package may hold.
            const size_t most = variant == "package-mappings" ? SIZE_MAX : ExchangePackage::MaxMappings;
            document = "{\"PropertyMappings\": [";
            for (size_t i = 0; document.size () + 128 < size && i < most; ++i)
                document += (i == 0 ? "" : ",") + std::string ("{\"PropertyID\": \"m") + std::to_string (i) +
                            "\", \"UseTypeOlvanter\": \"ObjectProperty\", \"Property\": {}}";
            document += "]}";
        }
        const bool deflated = variant == "package-arrays" || variant == "package-objects";
        fault.body = deflated ? Archive (0, 1, &document) : OlvService::MakeZip ("package.json", document);
    } else {
        route = "/Cad/DownloadCadFile";
        fault.body = variant == "bomb" ? Archive (1ull << 30, 1) : Archive (1000, 94000000 / 58);
    }
    if (!route.empty ())
        service.FailNext (route, fault);
    HostTest::ClearDebugLog ();
    HostTest::ClearAlerts ();

    std::string outcome;
    const Bench::Sample m = Bench::MeasureStep ([&] {
        if (keyShape != nullptr && keyShape->at == KeysAt::ComparedElementKeys) {
            GS::UniString text;
            GS::UniString error;
            UploadUpdate_RollDownPage::KeyCounts counts;
            outcome = core.DownloadProject ("S1", error, false, true, &text) &&
                              UploadUpdate_RollDownPage::ReadAndCompare (core, text, counts)
                          ? "compared, " + std::to_string (counts.missing) + " keys only on the service, " +
                                std::to_string (counts.added) + " new"
                          : "refused: " + HostTest::DebugLog ();
        } else if (keyShape != nullptr && keyShape->at == KeysAt::FileMemberNames) {
            core.LoadFromJSON ();
            const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
            outcome = alerts.size () == 1 && alerts[0].type == DG_INFORMATION
                          ? "loaded"
                          : "not loaded: " + std::to_string (alerts.size ()) + " alerts, " + HostTest::DebugLog ();
        } else if (keyShape != nullptr && keyShape->at != KeysAt::ListMemberNames) {
            GS::UniString text;
            outcome = core.DownloadProject ("S1", text, false, false)
                          ? "read, " + std::to_string (core.projectData.resourceValues.GetSize ()) +
                                " element values, " + std::to_string (core.projectData.projectValues.GetSize ()) +
                                " project values"
                          : "refused: " + HostTest::DebugLog ();
        } else if (variant.rfind ("list", 0) == 0) {
            core.RefreshProjects ();
            outcome = std::to_string (core.projects.GetSize ()) + " projects, " +
                      std::to_string (HostTest::AlertLog ().size ()) + " alerts";
        } else if (variant.rfind ("login", 0) == 0) {
            outcome = core.LogIn () ? "logged in" : "log-in refused";
        } else {
            GS::UniString text;
            outcome = core.DownloadProject ("S1", text, false, false)
                          ? "read, " + std::to_string (core.projectData.mappings.GetSize ()) + " mappings"
                          : "refused: " + HostTest::DebugLog ();
        }
        return true;
    });
    const std::string what =
        keyShape == nullptr
            ? "reply " + std::to_string (fault.body.size ()) + " bytes"
            : "document " + std::to_string (documentBytes) + " bytes, " + std::to_string (keys) + " keys" +
                  (file.empty () ? ", reply " + std::to_string (fault.body.size ()) + " bytes" : std::string ());
    std::printf ("%s %.3f %.1f %.1f %.3f %.3f %s (%s)\n", name.c_str (), m.seconds, m.peakMB, m.priorMB,
                 m.processSeconds, m.threadSeconds, outcome.c_str (), what.c_str ());
    // A refused package's archive is kept: its read alone, without the transfer, once more.
    const std::string kept = folder.File ("work") + "/" + ExchangePackage::IncomingArchiveName;
    std::FILE* const keptFile =
        variant.rfind ("package-", 0) == 0 && keyShape == nullptr ? std::fopen (kept.c_str (), "rb") : nullptr;
    if (keptFile != nullptr) {
        std::fclose (keptFile);
        GS::UniString message;
        GS::UniString error;
        const Bench::Sample read = Bench::MeasureStep ([&] {
            return !core.ReadDownloadedPackage (IO::Location (kept.c_str ()), false, false, nullptr, message, error);
        });
        std::printf ("%s read alone %.3f s\n", name.c_str (), read.seconds);
    }
    return 0;
}
