// The archive kit: a created archive reads back; hostile or broken archives are refused without huge allocations.
#include "ZipKit.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostTest/Project.hpp"

namespace {

class TempDir {
public:
    TempDir ()
    {
        char pattern[] = "/tmp/zipkit-XXXXXX";
        path = mkdtemp (pattern);
    }
    ~TempDir () { std::system (("rm -rf '" + path + "'").c_str ()); }
    std::string operator/ (const std::string& name) const { return path + "/" + name; }
    std::string path;
};

const auto WriteFile = HostTest::WriteAll;
const auto ReadFile = HostTest::ReadAll;

void Put16 (std::string& out, unsigned v)
{
    out += char (v & 0xFF);
    out += char ((v >> 8) & 0xFF);
}
void Put32 (std::string& out, unsigned long v)
{
    Put16 (out, unsigned (v & 0xFFFF));
    Put16 (out, unsigned ((v >> 16) & 0xFFFF));
}

std::string RawDeflate (const std::string& data)
{
    z_stream zs {};
    deflateInit2 (&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out (deflateBound (&zs, data.size ()), '\0');
    zs.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (data.data ()));
    zs.avail_in = uInt (data.size ());
    zs.next_out = reinterpret_cast<Bytef*> (&out[0]);
    zs.avail_out = uInt (out.size ());
    deflate (&zs, Z_FINISH);
    out.resize (zs.total_out);
    deflateEnd (&zs);
    return out;
}

// A one-entry archive whose headers say what the test wants, whatever the data is.
struct RawEntry {
    std::string name = "package.json";
    std::string data;  // the uncompressed content
    bool deflated = true;
    long long declaredSize = -1;  // -1: the true size
    long long crc = -1;           // -1: the true CRC
};

std::string MakeRawZip (const RawEntry& e)
{
    const std::string payload = e.deflated ? RawDeflate (e.data) : e.data;
    const unsigned long crc = e.crc >= 0
                                  ? (unsigned long)e.crc
                                  : crc32 (0, reinterpret_cast<const Bytef*> (e.data.data ()), uInt (e.data.size ()));
    const unsigned long size = e.declaredSize >= 0 ? (unsigned long)e.declaredSize : e.data.size ();
    const unsigned method = e.deflated ? 8 : 0;
    std::string zip;
    Put32 (zip, 0x04034b50);
    Put16 (zip, 20);
    Put16 (zip, 0);
    Put16 (zip, method);
    Put16 (zip, 0);
    Put16 (zip, 0x21);
    Put32 (zip, crc);
    Put32 (zip, payload.size ());
    Put32 (zip, size);
    Put16 (zip, unsigned (e.name.size ()));
    Put16 (zip, 0);
    zip += e.name;
    zip += payload;
    const size_t central = zip.size ();
    Put32 (zip, 0x02014b50);
    Put16 (zip, 20);
    Put16 (zip, 20);
    Put16 (zip, 0);
    Put16 (zip, method);
    Put16 (zip, 0);
    Put16 (zip, 0x21);
    Put32 (zip, crc);
    Put32 (zip, payload.size ());
    Put32 (zip, size);
    Put16 (zip, unsigned (e.name.size ()));
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put32 (zip, 0);
    Put32 (zip, 0);
    zip += e.name;
    const size_t centralSize = zip.size () - central;
    Put32 (zip, 0x06054b50);
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put16 (zip, 1);
    Put16 (zip, 1);
    Put32 (zip, centralSize);
    Put32 (zip, central);
    Put16 (zip, 0);
    return zip;
}

constexpr std::uint64_t Cap = 1ull << 30;

}  // namespace

TEST (ZipKit, CreatedArchiveHoldsOneDeflatedEntryThatReadsBack)
{
    TempDir dir;
    std::string document = "{\"Name\":\"\xC3\xA9t\xC3\xA9\",\"x\":[";
    for (int i = 0; i < 20000; ++i)
        document += std::to_string (i) + ",";
    document += "0]}";
    WriteFile (dir / "package.json", document);
    WriteFile (dir / "other.json", "{}");

    CZipArchive zip;
    ASSERT_TRUE (zip.Open ((dir / "OlvanterPackage.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.path.c_str (), "package.json", false, 9, true, 7, 65536));
    ASSERT_TRUE (zip.Close ());

    const std::string archive = ReadFile (dir / "OlvanterPackage.zip");
    EXPECT_LT (archive.size (), document.size () / 2) << "compressed";
    EXPECT_EQ (archive[6] & 0x06, 0x02) << "general-purpose flags say maximum compression";
    ASSERT_GE (archive.size (), 30u);
    EXPECT_EQ (archive.substr (0, 4), std::string ("PK\x03\x04", 4));
    EXPECT_EQ (archive[8], 8) << "deflate";
    EXPECT_EQ (archive.substr (30, 12), "package.json") << "no folder part in the entry name";

    CZipArchive in;
    ASSERT_TRUE (in.Open ((dir / "OlvanterPackage.zip").c_str (), CZipArchive::zipOpenReadOnly));
    ASSERT_EQ (in.GetCount (), 1);
    std::string name;
    std::uint64_t size = 0;
    ASSERT_TRUE (in.GetEntryInfo (0, &name, &size));
    EXPECT_EQ (name, "package.json");
    EXPECT_EQ (size, document.size ());
    std::string bytes;
    ASSERT_TRUE (in.ExtractToMemory (0, &bytes, Cap));
    EXPECT_EQ (bytes, document);
    EXPECT_FALSE (in.GetEntryInfo (1, &name, &size));
    EXPECT_FALSE (in.ExtractToMemory (1, &bytes, Cap));
}

TEST (ZipKit, CreatingAgainReplacesTheArchive)
{
    TempDir dir;
    WriteFile (dir / "package.json", "first");
    CZipArchive zip;
    ASSERT_TRUE (zip.Open ((dir / "a.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.path.c_str (), "package.json"));
    ASSERT_TRUE (zip.Close ());
    WriteFile (dir / "package.json", "second");
    ASSERT_TRUE (zip.Open ((dir / "a.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.path.c_str (), "package.json"));
    ASSERT_TRUE (zip.Close ());

    CZipArchive in;
    ASSERT_TRUE (in.Open ((dir / "a.zip").c_str (), CZipArchive::zipOpenReadOnly));
    std::string bytes;
    ASSERT_TRUE (in.ExtractToMemory (0, &bytes, Cap));
    EXPECT_EQ (bytes, "second");
    EXPECT_EQ (in.GetCount (), 1);
}

TEST (ZipKit, NothingToAddOrNowhereToWriteFails)
{
    TempDir dir;
    CZipArchive zip;
    ASSERT_TRUE (zip.Open ((dir / "a.zip").c_str (), CZipArchive::zipCreate));
    EXPECT_FALSE (zip.AddNewFiles (dir.path.c_str (), "package.json"));
    zip.Close ();
    EXPECT_NE (access ((dir / "a.zip").c_str (), F_OK), 0);

    EXPECT_FALSE (zip.Open ((dir / "missing/a.zip").c_str (), CZipArchive::zipCreate) &&
                  zip.AddNewFiles (dir.path.c_str (), "package.json") && zip.Close ());

    // An archive that cannot be written leaves the former file untouched.
    WriteFile (dir / "package.json", "{}");
    WriteFile (dir / "old.zip", "previous");
    ASSERT_TRUE (zip.Open ((dir / "old.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.path.c_str (), "package.json"));
    chmod (dir.path.c_str (), 0500);
    const bool closed = zip.Close ();
    chmod (dir.path.c_str (), 0700);
    if (getuid () != 0) {
        EXPECT_FALSE (closed);
        EXPECT_EQ (ReadFile (dir / "old.zip"), "previous");
    }
}

TEST (ZipKit, OpeningWhatIsNoArchiveFails)
{
    TempDir dir;
    CZipArchive zip;
    EXPECT_FALSE (zip.Open ((dir / "missing.zip").c_str (), CZipArchive::zipOpenReadOnly));
    WriteFile (dir / "page.zip", "<html><body>502 Bad Gateway</body></html>");
    EXPECT_FALSE (zip.Open ((dir / "page.zip").c_str (), CZipArchive::zipOpenReadOnly));
    EXPECT_TRUE (zip.IsClosed ());
    EXPECT_EQ (zip.GetCount (), 0);
}

TEST (ZipKit, EmptyArchiveHasNoEntries)
{
    TempDir dir;
    std::string empty;
    Put32 (empty, 0x06054b50);
    empty += std::string (18, '\0');
    WriteFile (dir / "empty.zip", empty);
    CZipArchive zip;
    if (zip.Open ((dir / "empty.zip").c_str (), CZipArchive::zipOpenReadOnly)) {
        EXPECT_EQ (zip.GetCount (), 0);
        std::string bytes;
        EXPECT_FALSE (zip.ExtractToMemory (0, &bytes, Cap));
        EXPECT_FALSE (zip.GetEntryInfo (0, nullptr, nullptr));
    }
}

TEST (ZipKit, BrokenEntriesAreRefused)
{
    const std::string text = std::string (5000, 'a') + "{\"Name\":\"x\"}";
    const unsigned long trueCrc = crc32 (0, reinterpret_cast<const Bytef*> (text.data ()), uInt (text.size ()));
    struct Case {
        const char* what;
        RawEntry entry;
        std::uint64_t cap;
    } cases[] = {
        {"sound deflated entry", RawEntry {"package.json", text, true, -1, -1}, Cap},
        {"sound stored entry", RawEntry {"package.json", text, false, -1, -1}, Cap},
        {"bomb: huge declared size", RawEntry {"package.json", text, true, 0xFFFFFF00ll, -1}, Cap},
        {"declared size above a small cap", RawEntry {"package.json", text, true, -1, -1}, 100},
        {"declared shorter than the data", RawEntry {"package.json", text, true, 100, -1}, Cap},
        {"declared longer than the data", RawEntry {"package.json", text, true, (long long)text.size () + 100, -1},
         Cap},
        {"wrong CRC, deflated", RawEntry {"package.json", text, true, -1, (long long)(trueCrc ^ 1)}, Cap},
        {"wrong CRC, stored", RawEntry {"package.json", text, false, -1, (long long)(trueCrc ^ 0x100)}, Cap},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        WriteFile (dir / "in.zip", MakeRawZip (c.entry));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open ((dir / "in.zip").c_str (), CZipArchive::zipOpenReadOnly));
        ASSERT_EQ (zip.GetCount (), 1);
        std::string name;
        std::uint64_t size = 0;
        ASSERT_TRUE (zip.GetEntryInfo (0, &name, &size));
        EXPECT_EQ (name, "package.json");
        std::string bytes = "stale";
        const bool sound = std::string (c.what).rfind ("sound", 0) == 0;
        EXPECT_EQ (zip.ExtractToMemory (0, &bytes, c.cap), sound) << zip.GetLastError ();
        EXPECT_EQ (bytes, sound ? text : std::string ());
        if (!sound) {
            EXPECT_FALSE (zip.GetLastError ().empty ());
        }
    }
}

TEST (ZipKit, HostileEntryNamesAreReportedAsTheyStand)
{
    TempDir dir;
    for (const char* hostile : {"../../x", "/etc/x", "a\\..\\b"}) {
        RawEntry entry;
        entry.name = hostile;
        entry.data = "{}";
        WriteFile (dir / "in.zip", MakeRawZip (entry));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open ((dir / "in.zip").c_str (), CZipArchive::zipOpenReadOnly));
        std::string name;
        ASSERT_TRUE (zip.GetEntryInfo (0, &name, nullptr));
        EXPECT_EQ (name, hostile);
        std::string bytes;
        EXPECT_TRUE (zip.ExtractToMemory (0, &bytes, Cap));
        EXPECT_EQ (bytes, "{}");
    }
}

// A 200-byte archive that declares an entry of the whole cap costs memory only for the bytes it holds.
TEST (ZipKit, DeclaredSizeAllocatesNothingUpFront)
{
    TempDir dir;
    WriteFile (dir / "in.zip",
               MakeRawZip (RawEntry {"package.json", "{\"Name\":\"x\"}", true, (long long)(Cap - 1), -1}));
    CZipArchive zip;
    ASSERT_TRUE (zip.Open ((dir / "in.zip").c_str (), CZipArchive::zipOpenReadOnly));
    rusage before {};
    getrusage (RUSAGE_SELF, &before);
    std::string bytes;
    EXPECT_FALSE (zip.ExtractToMemory (0, &bytes, Cap));
    EXPECT_EQ (zip.GetLastError (), "entry shorter than declared");
    rusage after {};
    getrusage (RUSAGE_SELF, &after);
    EXPECT_LT (after.ru_maxrss - before.ru_maxrss, 64 * 1024)
        << "peak grew by " << (after.ru_maxrss - before.ru_maxrss) << " KiB";
}
