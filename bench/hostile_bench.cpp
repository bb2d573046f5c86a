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
//   hostile_bench measure <file>... what the count before a parse finds in each file (no reply served)
//
// Prints one line: <variant> <seconds> <peak MB> <earlier peak MB> <what the add-on made of it>. The peak is the
// process's resident high-water mark after the request less its resident memory before it (it includes the double's
// own copy of the reply while it sends it); the earlier peak is the same for the high-water mark before the request,
// which stays at or below the request's in every variant.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zlib.h>

#include "BenchSupport.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "BoundedJSON.hpp"
#include "ExchangePackage.hpp"
#include "OlvanterLCA_Request.hpp"
#include "ServiceDouble.hpp"
#include "UcURL.hpp"

namespace {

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

}  // namespace

// What the count before a parse finds in each file: "<file> <bytes> <items> <values> <largest object's members>
// <depth> <bytes per value> <seconds of the count>".
int Measure (int count, char** files)
{
    constexpr BoundedJSON::Limits unlimited {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
    for (int i = 0; i < count; ++i) {
        const std::string bytes = Bench::ReadFile (files[i]);
        const auto start = std::chrono::steady_clock::now ();
        const BoundedJSON::Size size = BoundedJSON::Count (bytes, unlimited);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
        std::printf ("%s %zu %zu %zu %zu %zu %.1f %.3f s\n", files[i], size.length, size.items, size.values,
                     size.members, size.depth, size.values == 0 ? 0.0 : double (size.length) / double (size.values),
                     seconds);
    }
    return 0;
}

int main (int argc, char** argv)
{
    if (argc >= 3 && std::string (argv[1]) == "measure")
        return Measure (argc - 2, argv + 2);
    const std::string variant = argc == 2 || argc == 3 ? argv[1] : "";
    const char* const variants[] = {"list",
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
    if (std::find (std::begin (variants), std::end (variants), variant) == std::end (variants)) {
        std::fprintf (stderr,
                      "usage: hostile_bench list|list-cap|list-keys|list-values-cap|login|login-cap|"
                      "login-keys|login-values-cap|bomb|records|package-arrays[-stored]|package-objects[-stored]|"
                      "package-densest|package-mappings[-cap] [MiB]\n");
        return 2;
    }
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
    // The size of the large replies and packages, in MiB (64 unless given after the variant).
    const size_t size = (argc == 3 ? std::strtoull (argv[2], nullptr, 10) : 64u) << 20;
    std::string route;
    if (variant == "list" || variant == "list-cap") {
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
    service.FailNext (route, fault);
    HostTest::ClearDebugLog ();

    std::string outcome;
    const Bench::Sample m = Bench::MeasureStep ([&] {
        if (variant.rfind ("list", 0) == 0) {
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
    std::printf ("%s %.3f %.1f %.1f %s (reply %zu bytes)\n", variant.c_str (), m.seconds, m.peakMB, m.priorMB,
                 outcome.c_str (), fault.body.size ());
    // A refused package's archive is kept: its read alone, without the transfer, once more.
    const std::string kept = folder.File ("work") + "/" + ExchangePackage::IncomingArchiveName;
    std::FILE* const file = variant.rfind ("package-", 0) == 0 ? std::fopen (kept.c_str (), "rb") : nullptr;
    if (file != nullptr) {
        std::fclose (file);
        GS::UniString message;
        GS::UniString error;
        const Bench::Sample read = Bench::MeasureStep ([&] {
            return !core.ReadDownloadedPackage (IO::Location (kept.c_str ()), false, false, nullptr, message, error);
        });
        std::printf ("%s read alone %.3f s\n", variant.c_str (), read.seconds);
    }
    return 0;
}
