// The archive kit: a created archive reads back; hostile or broken archives are refused without huge allocations.
#include "ZipKit.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostTest/Project.hpp"

namespace {

// Short aliases for the host test helpers that write and read a whole file.
const auto WriteFile = HostTest::WriteAll;
const auto ReadFile = HostTest::ReadAll;

// Writes v in little-endian order, as zip headers require: 0x0403 appends 0x03 and then 0x04.
void Put16 (std::string& out, unsigned v)
{
    out += char (v & 0xFF);
    out += char ((v >> 8) & 0xFF);
}
// Writes the low 16 bits first, so a 32-bit value becomes four little-endian bytes.
void Put32 (std::string& out, unsigned long v)
{
    Put16 (out, unsigned (v & 0xFFFF));
    Put16 (out, unsigned ((v >> 16) & 0xFFFF));
}

// Negative window bits make zlib write a raw deflate stream with no zlib header or checksum, which
// is the form zip method 8 stores.
std::string RawDeflate (const std::string& data)
{
    z_stream zs {};
    deflateInit2 (&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output for this input, so one Z_FINISH call ends the
    // stream and total_out is its true length.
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

// Writes the low 32 bits first, as the 64-bit zip fields require.
void Put64 (std::string& out, unsigned long long v)
{
    Put32 (out, (unsigned long)(v & 0xFFFFFFFF));
    Put32 (out, (unsigned long)(v >> 32));
}

// How the directory of a raw archive is written.
struct RawDirectory {
    // This count is also written as the entry count in the end records. Every copy points at the
    // same local header at offset 0.
    unsigned long long records = 1;  // the entry's directory record, repeated
    bool zip64 = false;              // sizes, offset and counts in their 64-bit forms
    unsigned flags = 0;              // general-purpose flags of the entry (0x800: the name is UTF-8)
};

// What the entry's local header says where it differs from the directory record.
struct RawLocal {
    std::string name;                          // another name (none: the same)
    int flags = -1;                            // other general-purpose flags
    int method = -1;                           // another method
    long long compressedSize = -1, size = -1;  // other sizes
    bool descriptor = false;  // flag bit 3 (in the directory record too): a data descriptor follows the data
    bool zip64 = false;       // the sizes in the header's 64-bit extra field
};

// Declared first so the one-argument overload can call it with a default RawLocal.
std::string MakeRawZip (const RawEntry& e, const RawDirectory& d, const RawLocal& l = RawLocal ());

std::string MakeRawZip (const RawEntry& e)
{
    return MakeRawZip (e, RawDirectory ());
}

std::string MakeRawZip (const RawEntry& e, const RawDirectory& d, const RawLocal& l)
{
    // The CRC is always taken over the uncompressed data, whatever the method, unless the entry
    // overrides it.
    const std::string payload = e.deflated ? RawDeflate (e.data) : e.data;
    const unsigned long crc = e.crc >= 0
                                  ? (unsigned long)e.crc
                                  : crc32 (0, reinterpret_cast<const Bytef*> (e.data.data ()), uInt (e.data.size ()));
    const unsigned long size = e.declaredSize >= 0 ? (unsigned long)e.declaredSize : e.data.size ();
    const unsigned method = e.deflated ? 8 : 0;
    // Bit 3 is added when there is a descriptor, so the directory record carries it too. The local
    // header uses these flags unless RawLocal sets its own.
    const unsigned flags = d.flags | (l.descriptor ? 0x8 : 0);
    const std::string localName = l.name.empty () ? e.name : l.name;
    const unsigned long long localCompressed = l.compressedSize >= 0 ? l.compressedSize : payload.size ();
    const unsigned long long localSize = l.size >= 0 ? l.size : size;
    std::string zip;
    // The local header is written in order: signature, version needed, flags, method, time and
    // date, then CRC, sizes, name length and extra length.
    Put32 (zip, 0x04034b50);
    Put16 (zip, 20);
    Put16 (zip, l.flags >= 0 ? unsigned (l.flags) : flags);
    Put16 (zip, l.method >= 0 ? unsigned (l.method) : method);
    Put16 (zip, 0);
    Put16 (zip, 0x21);
    // With a data descriptor the header's CRC and sizes are zero unless the test says otherwise.
    const bool zeroes = l.descriptor && l.compressedSize < 0 && l.size < 0;
    Put32 (zip, zeroes ? 0 : crc);
    // In the 64-bit form the 32-bit sizes hold 0xFFFFFFFF, and the real sizes go in extra field
    // 0x0001 of 16 bytes (size, then compressed size). With its 4-byte head, that makes the extra
    // length 20.
    Put32 (zip, zeroes ? 0 : l.zip64 ? 0xFFFFFFFF : localCompressed);
    Put32 (zip, zeroes ? 0 : l.zip64 ? 0xFFFFFFFF : localSize);
    Put16 (zip, unsigned (localName.size ()));
    Put16 (zip, l.zip64 ? 20 : 0);
    zip += localName;
    if (l.zip64) {
        Put16 (zip, 0x0001);
        Put16 (zip, 16);
        Put64 (zip, localSize);
        Put64 (zip, localCompressed);
    }
    zip += payload;
    if (l.descriptor) {
        // The descriptor holds the signature, CRC, compressed size and size, each in 32 bits.
        Put32 (zip, 0x08074b50);
        Put32 (zip, crc);
        Put32 (zip, payload.size ());
        Put32 (zip, size);
    }
    // The offset where the directory starts. The one entry starts at 0, so this is the length of
    // its local header, data and descriptor.
    const size_t central = zip.size ();
    std::string record;
    // The directory record holds versions, flags, method, time and date, CRC, sizes, name, extra
    // and comment lengths, disk, attributes, and the local header's offset, which is 0.
    Put32 (record, 0x02014b50);
    Put16 (record, 45);
    Put16 (record, 45);
    Put16 (record, flags);
    Put16 (record, method);
    Put16 (record, 0);
    Put16 (record, 0x21);
    Put32 (record, crc);
    Put32 (record, d.zip64 ? 0xFFFFFFFF : payload.size ());
    Put32 (record, d.zip64 ? 0xFFFFFFFF : size);
    Put16 (record, unsigned (e.name.size ()));
    Put16 (record, d.zip64 ? 28 : 0);
    Put16 (record, 0);
    Put16 (record, 0);
    Put16 (record, 0);
    Put32 (record, 0);
    Put32 (record, d.zip64 ? 0xFFFFFFFF : 0);
    record += e.name;
    // The 64-bit extra holds size, compressed size and offset in that order, 24 bytes. With its
    // 4-byte head, the extra length is 28.
    if (d.zip64) {
        Put16 (record, 0x0001);
        Put16 (record, 24);
        Put64 (record, size);
        Put64 (record, payload.size ());
        Put64 (record, 0);
    }
    for (unsigned long long i = 0; i < d.records; ++i)
        zip += record;
    const size_t centralSize = zip.size () - central;
    // The 64-bit end records are written when asked for or when the count does not fit in 16 bits,
    // as with 300,000 records.
    const bool wide = d.zip64 || d.records > 0xFFFF;
    if (wide) {
        const size_t end64 = zip.size ();
        // The zip64 end record holds its remaining length (44), versions, disk numbers, both
        // counts, and the directory size and offset. The locator after it points at this record
        // and gives one disk.
        Put32 (zip, 0x06064b50);
        Put64 (zip, 44);
        Put16 (zip, 45);
        Put16 (zip, 45);
        Put32 (zip, 0);
        Put32 (zip, 0);
        Put64 (zip, d.records);
        Put64 (zip, d.records);
        Put64 (zip, centralSize);
        Put64 (zip, central);
        Put32 (zip, 0x07064b50);
        Put32 (zip, 0);
        Put64 (zip, end64);
        Put32 (zip, 1);
    }
    // The classic end record. In the wide case its counts, size and offset hold all-ones values,
    // which send a reader to the 64-bit record.
    Put32 (zip, 0x06054b50);
    Put16 (zip, 0);
    Put16 (zip, 0);
    Put16 (zip, wide ? 0xFFFF : unsigned (d.records));
    Put16 (zip, wide ? 0xFFFF : unsigned (d.records));
    Put32 (zip, wide ? 0xFFFFFFFF : centralSize);
    Put32 (zip, wide ? 0xFFFFFFFF : central);
    Put16 (zip, 0);
    return zip;
}

// The growth of the process's resident high-water mark while f runs, in KiB.
template <class F>
long PeakGrowthKiB (F f)
{
    // ru_maxrss is a process-wide high-water mark (KiB on Linux). The difference therefore counts
    // only memory that pushes the peak above any earlier point in the run.
    rusage before {};
    getrusage (RUSAGE_SELF, &before);
    f ();
    rusage after {};
    getrusage (RUSAGE_SELF, &after);
    return after.ru_maxrss - before.ru_maxrss;
}

// 1 GiB, passed as the largest size an extraction may produce.
constexpr std::uint64_t Cap = 1ull << 30;

}  // namespace

TEST (ZipKit, CreatedArchiveHoldsOneDeflatedEntryThatReadsBack)
{
    HostTest::TempFolder dir;
    // The JSON holds non-ASCII name bytes and 20,000 numbers, so it compresses to well under half
    // its size.
    std::string document = "{\"Name\":\"\xC3\xA9t\xC3\xA9\",\"x\":[";
    for (int i = 0; i < 20000; ++i)
        document += std::to_string (i) + ",";
    document += "0]}";
    WriteFile (dir.File ("package.json"), document);
    WriteFile (dir.File ("other.json"), "{}");

    CZipArchive zip;
    ASSERT_TRUE (zip.Open (dir.File ("OlvanterPackage.zip").c_str (), CZipArchive::zipCreate));
    // Only package.json matches the pattern, so other.json must stay out and the archive must hold
    // one entry.
    ASSERT_TRUE (zip.AddNewFiles (dir.Path ().c_str (), "package.json", false, 9, true, 7, 65536));
    ASSERT_TRUE (zip.Close ());

    const std::string archive = ReadFile (dir.File ("OlvanterPackage.zip"));
    EXPECT_LT (archive.size (), document.size () / 2) << "compressed";
    // Byte 6 is the low byte of the general-purpose flags. For deflate, bits 1 and 2 set to 01
    // mean maximum compression.
    EXPECT_EQ (archive[6] & 0x06, 0x02) << "general-purpose flags say maximum compression";
    ASSERT_GE (archive.size (), 30u);
    EXPECT_EQ (archive.substr (0, 4), std::string ("PK\x03\x04", 4));
    // Byte 8 is the method's low byte. The name begins at offset 30, right after the fixed local
    // header.
    EXPECT_EQ (archive[8], 8) << "deflate";
    EXPECT_EQ (archive.substr (30, 12), "package.json") << "no folder part in the entry name";

    CZipArchive in;
    ASSERT_TRUE (in.Open (dir.File ("OlvanterPackage.zip").c_str (), CZipArchive::zipOpenReadOnly));
    ASSERT_EQ (in.GetCount (), 1);
    std::string name;
    std::uint64_t size = 0;
    ASSERT_TRUE (in.GetEntryInfo (0, &name, &size));
    EXPECT_EQ (name, "package.json");
    EXPECT_EQ (size, document.size ());
    std::string bytes;
    ASSERT_TRUE (in.ExtractToMemory (0, &bytes, Cap));
    EXPECT_EQ (bytes, document);
    // Index 1 is past the only entry, so both calls fail.
    EXPECT_FALSE (in.GetEntryInfo (1, &name, &size));
    EXPECT_FALSE (in.ExtractToMemory (1, &bytes, Cap));
}

TEST (ZipKit, CreatingAgainReplacesTheArchive)
{
    HostTest::TempFolder dir;
    WriteFile (dir.File ("package.json"), "first");
    CZipArchive zip;
    ASSERT_TRUE (zip.Open (dir.File ("a.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.Path ().c_str (), "package.json"));
    ASSERT_TRUE (zip.Close ());
    WriteFile (dir.File ("package.json"), "second");
    // Opening for create on an existing archive replaces it. Reading back finds one entry with the
    // second content.
    ASSERT_TRUE (zip.Open (dir.File ("a.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.Path ().c_str (), "package.json"));
    ASSERT_TRUE (zip.Close ());

    CZipArchive in;
    ASSERT_TRUE (in.Open (dir.File ("a.zip").c_str (), CZipArchive::zipOpenReadOnly));
    std::string bytes;
    ASSERT_TRUE (in.ExtractToMemory (0, &bytes, Cap));
    EXPECT_EQ (bytes, "second");
    EXPECT_EQ (in.GetCount (), 1);
}

TEST (ZipKit, NothingToAddOrNowhereToWriteFails)
{
    HostTest::TempFolder dir;
    CZipArchive zip;
    ASSERT_TRUE (zip.Open (dir.File ("a.zip").c_str (), CZipArchive::zipCreate));
    // With no file matching, adding fails, and Close must leave no archive on disk.
    EXPECT_FALSE (zip.AddNewFiles (dir.Path ().c_str (), "package.json"));
    zip.Close ();
    EXPECT_NE (access (dir.File ("a.zip").c_str (), F_OK), 0);

    // A folder that does not exist makes one of the three steps fail. The test does not depend on
    // which one.
    EXPECT_FALSE (zip.Open (dir.File ("missing/a.zip").c_str (), CZipArchive::zipCreate) &&
                  zip.AddNewFiles (dir.Path ().c_str (), "package.json") && zip.Close ());

    // An archive that cannot be written leaves the former file untouched.
    WriteFile (dir.File ("package.json"), "{}");
    WriteFile (dir.File ("old.zip"), "previous");
    ASSERT_TRUE (zip.Open (dir.File ("old.zip").c_str (), CZipArchive::zipCreate));
    ASSERT_TRUE (zip.AddNewFiles (dir.Path ().c_str (), "package.json"));
    // Removing write permission from the folder makes writing the new archive fail at Close.
    // Permission is restored before the checks so the temporary folder can be removed, and the
    // checks are skipped for uid 0, which bypasses permissions.
    chmod (dir.Path ().c_str (), 0500);
    const bool closed = zip.Close ();
    chmod (dir.Path ().c_str (), 0700);
    if (getuid () != 0) {
        EXPECT_FALSE (closed);
        EXPECT_EQ (ReadFile (dir.File ("old.zip")), "previous");
    }
}

TEST (ZipKit, OpeningWhatIsNoArchiveFails)
{
    HostTest::TempFolder dir;
    CZipArchive zip;
    EXPECT_FALSE (zip.Open (dir.File ("missing.zip").c_str (), CZipArchive::zipOpenReadOnly));
    // An error page saved under a zip name must be refused, and the failed Open leaves the object
    // closed with no entries.
    WriteFile (dir.File ("page.zip"), "<html><body>502 Bad Gateway</body></html>");
    EXPECT_FALSE (zip.Open (dir.File ("page.zip").c_str (), CZipArchive::zipOpenReadOnly));
    EXPECT_TRUE (zip.IsClosed ());
    EXPECT_EQ (zip.GetCount (), 0);
}

TEST (ZipKit, EmptyArchiveHasNoEntries)
{
    HostTest::TempFolder dir;
    std::string empty;
    // The smallest empty archive is the end record signature followed by 18 zero bytes. Opening
    // may succeed or fail, but if it opens it must show no entries.
    Put32 (empty, 0x06054b50);
    empty += std::string (18, '\0');
    WriteFile (dir.File ("empty.zip"), empty);
    CZipArchive zip;
    if (zip.Open (dir.File ("empty.zip").c_str (), CZipArchive::zipOpenReadOnly)) {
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
    // A case whose description starts with "sound" must extract to the text. Every other case must
    // fail: a declared size near 4 GiB, a cap of 100 below the 5,012-byte text, wrong declared
    // sizes, or one flipped CRC bit.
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
    HostTest::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        WriteFile (dir.File ("in.zip"), MakeRawZip (c.entry));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly));
        ASSERT_EQ (zip.GetCount (), 1);
        std::string name;
        std::uint64_t size = 0;
        ASSERT_TRUE (zip.GetEntryInfo (0, &name, &size));
        EXPECT_EQ (name, "package.json");
        // Starting from "stale" shows that a failed extraction clears the output instead of
        // keeping earlier content.
        std::string bytes = "stale";
        // rfind with position 0 works as a starts-with test.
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
    HostTest::TempFolder dir;
    // Names with parent steps, an absolute path and backslashes are returned byte for byte.
    // Extraction to memory still succeeds for them.
    for (const char* hostile : {"../../x", "/etc/x", "a\\..\\b"}) {
        RawEntry entry;
        entry.name = hostile;
        entry.data = "{}";
        WriteFile (dir.File ("in.zip"), MakeRawZip (entry));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly));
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
    HostTest::TempFolder dir;
    // The entry holds 12 bytes but declares Cap - 1. Extraction must fail with this exact message,
    // and the peak must grow by less than 64 MiB.
    WriteFile (dir.File ("in.zip"),
               MakeRawZip (RawEntry {"package.json", "{\"Name\":\"x\"}", true, (long long)(Cap - 1), -1}));
    CZipArchive zip;
    ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly));
    const long grown = PeakGrowthKiB ([&] {
        std::string bytes;
        EXPECT_FALSE (zip.ExtractToMemory (0, &bytes, Cap));
        EXPECT_EQ (zip.GetLastError (), "entry shorter than declared");
    });
    EXPECT_LT (grown, 64 * 1024) << "peak grew by " << grown << " KiB";
}

// A directory that repeats the first entry's record 300,000 times (17 MB) costs what reading the first entry costs:
// no record beyond the first is read or kept.
TEST (ZipKit, RepeatedDirectoryRecordsCostWhatTheFirstEntryCosts)
{
    HostTest::TempFolder dir;
    const std::string document = "{\"Name\":\"x\"}";
    RawDirectory repeated;
    // Each record is 46 fixed bytes plus the 12-byte name, 58 bytes in all, so 300,000 records
    // make about 17 MB. A peak growth under 8 MiB leaves no room to read them all into memory.
    repeated.records = 300000;
    WriteFile (dir.File ("in.zip"), MakeRawZip (RawEntry {"package.json", document, true, -1, -1}, repeated));
    const long grown = PeakGrowthKiB ([&] {
        CZipArchive zip;
        ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly)) << zip.GetLastError ();
        EXPECT_EQ (zip.GetCount (), 300000);
        std::string name;
        std::uint64_t size = 0;
        ASSERT_TRUE (zip.GetEntryInfo (0, &name, &size));
        EXPECT_EQ (name, "package.json");
        std::string bytes;
        ASSERT_TRUE (zip.ExtractToMemory (0, &bytes, Cap)) << zip.GetLastError ();
        EXPECT_EQ (bytes, document);
    });
    EXPECT_LT (grown, 8 * 1024) << "peak grew by " << grown << " KiB";
}

// The entry is read into one buffer of its declared size, not into one that grows (and copies) as the bytes come.
TEST (ZipKit, SoundEntryIsReadIntoOneBufferOfItsSize)
{
    HostTest::TempFolder dir;
    // The entry is just over 32 MiB. A peak growth under 40 MiB allows one buffer of that size,
    // while a buffer that grows by copying would hold old and new copies at once.
    const std::string document = "{\"pad\":\"" + std::string (32u << 20, ' ') + "\"}";
    WriteFile (dir.File ("in.zip"), MakeRawZip (RawEntry {"package.json", document, true, -1, -1}));
    CZipArchive zip;
    ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly));
    std::string bytes;
    const long grown = PeakGrowthKiB ([&] { ASSERT_TRUE (zip.ExtractToMemory (0, &bytes, Cap)); });
    EXPECT_EQ (bytes.size (), document.size ());
    EXPECT_LT (grown, 40 * 1024) << "peak grew by " << grown << " KiB for a 32 MiB entry";
}

// Archives that libzip and other writers make: several entries read in any order, sizes and offsets in their
// 64-bit forms, names in code page 437 unless marked as UTF-8.
TEST (ZipKit, EntriesInAnyOrderWideFormsAndNameEncodings)
{
    HostTest::TempFolder dir;
    WriteFile (dir.File ("a.json"), "first");
    WriteFile (dir.File ("b.json"), "second");
    WriteFile (dir.File ("c.json"), "third");
    CZipArchive out;
    ASSERT_TRUE (out.Open (dir.File ("three.zip").c_str (), CZipArchive::zipCreate));
    // The pattern matches a, b and c, and the checks below expect them as entries 0, 1 and 2 in
    // that order.
    ASSERT_TRUE (out.AddNewFiles (dir.Path ().c_str (), "*.json"));
    ASSERT_TRUE (out.Close ());
    CZipArchive three;
    ASSERT_TRUE (three.Open (dir.File ("three.zip").c_str (), CZipArchive::zipOpenReadOnly));
    ASSERT_EQ (three.GetCount (), 3);
    // Entries are visited out of order and some twice, so reading one must not depend on which
    // entry was read before.
    for (int index : {2, 0, 1, 1, 2}) {
        SCOPED_TRACE (index);
        const char* names[] = {"a.json", "b.json", "c.json"};
        const char* texts[] = {"first", "second", "third"};
        std::string name, bytes;
        std::uint64_t size = 0, compressed = 0;
        ASSERT_TRUE (three.GetEntryInfo (index, &name, &size, &compressed));
        EXPECT_EQ (name, names[index]);
        EXPECT_EQ (size, std::string (texts[index]).size ());
        EXPECT_GT (compressed, 0u);
        ASSERT_TRUE (three.ExtractToMemory (index, &bytes, Cap));
        EXPECT_EQ (bytes, texts[index]);
    }

    struct Case {
        const char* what;
        std::string name;
        RawDirectory directory;
        std::string expectedName;
    };
    RawDirectory wide;
    wide.zip64 = true;
    RawDirectory utf8;
    utf8.flags = 0x800;
    // The cases cover 64-bit sizes and offset, and three names. An unmarked name that is not valid
    // UTF-8 must be reported converted to UTF-8. A name marked UTF-8 by flag 0x800 is reported as
    // stored, and so is an unmarked name that is valid UTF-8.
    const Case cases[] = {
        {"64-bit sizes and offset", "package.json", wide, "package.json"},
        {"code page 437 name",
         "pr\x81"
         "fung.json",
         RawDirectory (),
         "pr\xC3\xBC"
         "fung.json"},
        {"UTF-8 name",
         "pr\xC3\xBC"
         "fung.json",
         utf8,
         "pr\xC3\xBC"
         "fung.json"},
        {"unmarked name that is UTF-8",
         "pr\xC3\xBC"
         "fung.json",
         RawDirectory (),
         "pr\xC3\xBC"
         "fung.json"},
    };
    const std::string text = std::string (3000, 'a') + "{}";
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        WriteFile (dir.File ("in.zip"), MakeRawZip (RawEntry {c.name, text, true, -1, -1}, c.directory));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly)) << zip.GetLastError ();
        ASSERT_EQ (zip.GetCount (), 1);
        std::string name, bytes;
        std::uint64_t size = 0, compressed = 0;
        ASSERT_TRUE (zip.GetEntryInfo (0, &name, &size, &compressed));
        EXPECT_EQ (name, c.expectedName);
        EXPECT_EQ (size, text.size ());
        // The compressed size must equal RawDeflate's output, since that is what MakeRawZip
        // stores.
        EXPECT_EQ (compressed, RawDeflate (text).size ());
        ASSERT_TRUE (zip.ExtractToMemory (0, &bytes, Cap)) << zip.GetLastError ();
        EXPECT_EQ (bytes, text);
    }
}

// An entry whose local header disagrees with its directory record is refused: a reader that walks the local headers
// would see another file (another name, or other bytes under another method or size) than one that reads the
// directory. Sizes that follow the data in a descriptor are not in the header, and a name may be stored in either
// of its encodings.
TEST (ZipKit, LocalHeaderMustAgreeWithTheDirectoryRecord)
{
    const std::string text = std::string (3000, 'a') + "{\"Name\":\"x\"}";
    const long long compressed = (long long)RawDeflate (text).size ();
    // Bit 3 is set on both sides with zero sizes in the header, so the sizes come from the
    // descriptor and the record.
    RawLocal sizesInDescriptor;
    sizesInDescriptor.descriptor = true;
    // The header's sizes are nonzero but wrong while bit 3 is set, and the case expects the entry
    // to be read anyway.
    RawLocal staleSizesBeforeDescriptor = sizesInDescriptor;
    staleSizesBeforeDescriptor.size = 1;
    staleSizesBeforeDescriptor.compressedSize = 1;
    // Flag bit 3 on one side only: the other side's reader takes the header's sizes, or the record's, as they are.
    RawLocal descriptorInHeaderOnly;
    // The local flags are 8 with no descriptor written, so the header's sizes are the true ones
    // and the entry is read. With wrong sizes it is refused.
    descriptorInHeaderOnly.flags = 0x8;
    RawLocal staleSizesDescriptorInHeaderOnly = descriptorInHeaderOnly;
    staleSizesDescriptorInHeaderOnly.size = 1;
    staleSizesDescriptorInHeaderOnly.compressedSize = 1;
    RawDirectory descriptorInRecordOnly;
    descriptorInRecordOnly.flags = 0x8;
    RawLocal staleSizesWithoutDescriptor;
    staleSizesWithoutDescriptor.flags = 0;
    staleSizesWithoutDescriptor.size = 1;
    staleSizesWithoutDescriptor.compressedSize = 1;
    // The header's 32-bit sizes hold 0xFFFFFFFF and the real sizes sit in its 64-bit extra field.
    // These must agree with the record too, so wideButOther, one byte off, is refused.
    RawLocal wideSizes;
    wideSizes.zip64 = true;
    RawLocal otherName;
    otherName.name = "other.json";
    // The local name is the record's twelve bytes, then a zero byte and more. A comparison that
    // stops at the zero byte would call them equal, but the entry must be refused.
    RawLocal nameWithTail;
    nameWithTail.name = std::string ("package.json\0.exe", 17);  // cut at the zero byte only when reported
    RawLocal stored;
    stored.method = 0;
    RawLocal longer;
    longer.compressedSize = compressed + 1;
    RawLocal shorter;
    shorter.size = (long long)text.size () - 1;
    RawLocal wideButOther = wideSizes;
    wideButOther.size = (long long)text.size () + 1;
    // The case expects the unmarked header name, read as code page 437, to match the marked UTF-8
    // record name, so the entry is read.
    RawLocal encodedOtherwise;
    encodedOtherwise.name = "pr\x81"
                            "fung.json";  // code page 437 (unmarked), the record's UTF-8 (marked)
    encodedOtherwise.flags = 0;
    RawDirectory utf8;
    utf8.flags = 0x800;

    struct Case {
        const char* what;
        std::string name;
        RawDirectory directory;
        RawLocal local;
        bool read;
    } cases[] = {
        {"the same header", "package.json", RawDirectory (), RawLocal (), true},
        {"sizes in a data descriptor", "package.json", RawDirectory (), sizesInDescriptor, true},
        {"stale sizes before a data descriptor", "package.json", RawDirectory (), staleSizesBeforeDescriptor, true},
        {"a data descriptor in the header alone, the same sizes", "package.json", RawDirectory (),
         descriptorInHeaderOnly, true},
        {"a data descriptor in the header alone, other sizes", "package.json", RawDirectory (),
         staleSizesDescriptorInHeaderOnly, false},
        {"a data descriptor in the record alone, the same sizes", "package.json", descriptorInRecordOnly, RawLocal (),
         true},
        {"a data descriptor in the record alone, other sizes", "package.json", descriptorInRecordOnly,
         staleSizesWithoutDescriptor, false},
        {"sizes in the header's 64-bit field", "package.json", RawDirectory (), wideSizes, true},
        {"the same name in another encoding",
         "pr\xC3\xBC"
         "fung.json",
         utf8, encodedOtherwise, true},
        {"another name", "package.json", RawDirectory (), otherName, false},
        {"the name longer after a zero byte", "package.json", RawDirectory (), nameWithTail, false},
        {"another method", "package.json", RawDirectory (), stored, false},
        {"another compressed size", "package.json", RawDirectory (), longer, false},
        {"another size", "package.json", RawDirectory (), shorter, false},
        {"another size in the 64-bit field", "package.json", RawDirectory (), wideButOther, false},
    };
    HostTest::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        WriteFile (dir.File ("in.zip"), MakeRawZip (RawEntry {c.name, text, true, -1, -1}, c.directory, c.local));
        CZipArchive zip;
        ASSERT_TRUE (zip.Open (dir.File ("in.zip").c_str (), CZipArchive::zipOpenReadOnly)) << zip.GetLastError ();
        // Starting from "stale" shows that a refused entry clears the output. Every refusal here
        // must give exactly the message below.
        std::string bytes = "stale";
        EXPECT_EQ (zip.ExtractToMemory (0, &bytes, Cap), c.read) << zip.GetLastError ();
        EXPECT_EQ (bytes, c.read ? text : std::string ());
        if (!c.read) {
            EXPECT_EQ (zip.GetLastError (),
                       "inconsistent archive: the entry's header disagrees with its directory record");
        }
    }
}
