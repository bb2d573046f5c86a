// The record stream on files: host files through the cache (its boundaries, reads larger than it, write
// errors, moves while writing), UTF-16 files, C files, existence and deletion.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CDataRecorder.hpp"
#include "HostTest/Project.hpp"

namespace {

using HostTest::ReadAll;
using HostTest::WriteAll;

// Checks with stat that /dev/full is present; on that device opening for writing succeeds but
// every write fails, which the write-error test depends on.
bool HaveDevFull ()
{
    struct stat info;
    return stat ("/dev/full", &info) == 0;
}

// One hundred characters, more than every cache size tried below except 40000, so writing and
// reading this string crosses cache refills.
const std::string longText (100, 'q');
const API_Guid sampleGuid = APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF");

// The reading side of HostFileRoundTripAcrossCacheSizes reads the same types back in exactly this
// order, so the two must change together.
void WriteSample (CDataRecorder& out)
{
    out << 14;
    out << GS::UniString ("abc");
    out << 2.5;
    out << sampleGuid;
    out << longText.c_str ();
    out << static_cast<short> (-1);
}

// Records the sample into a memory block and keeps only the bytes up to the final position. This
// gives the reference byte image that the file-based streams must reproduce exactly.
std::string SampleBytes ()
{
    std::vector<char> block (512);
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::MemoryBlock);
    out.SetDataStream (block.data (), static_cast<unsigned int> (block.size ()));
    WriteSample (out);
    return std::string (block.data (), out.GetPosition ());
}

}  // namespace

TEST (RecorderFiles, HostFileRoundTripAcrossCacheSizes)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("record.bin");
    const IO::Location location (path.c_str ());
    const std::string expected = SampleBytes ();
    // The sizes run from far larger than the data down to one byte, so at the small end nearly
    // every value is split across cache refills.
    for (int cacheSize : {40000, 64, 8, 5, 1}) {
        CDataRecorder out (CDataRecorder::EightBitText);
        out.SetRecordType (CDataRecorder::HostFileBinary);
        out.SetFileLocation (&location);
        out.SetCacheSize (cacheSize);
        ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
        WriteSample (out);
        // The position counts bytes already handed to the stream, including those still waiting in
        // the cache.
        EXPECT_EQ (out.GetPosition (), expected.size ()) << cacheSize;
        EXPECT_EQ (out.FileClose (), 0);
        // The file is compared only after FileClose, so bytes still held in the cache have been
        // written out.
        EXPECT_EQ (ReadAll (path), expected) << cacheSize;

        CDataRecorder in (CDataRecorder::EightBitText);
        in.SetRecordType (CDataRecorder::HostFileBinary);
        in.SetFileName (path.c_str ());
        in.SetCacheSize (cacheSize);
        ASSERT_EQ (in.FileOpen (), 0);
        // The size comes from the file itself right after opening, before any value has been read.
        EXPECT_EQ (in.GetSize (), expected.size ());
        int number = 0;
        GS::UniString text;
        double real = 0;
        API_Guid guid = APINULLGuid;
        char buffer[128];
        short last = 0;
        // Joined with && so the first failing read ends the chain; the trailing message names the
        // cache size that failed.
        EXPECT_TRUE ((in >> number) && (in >> text) && (in >> real) && (in >> guid) && (in >> buffer) && (in >> last))
            << cacheSize;
        EXPECT_EQ (number, 14);
        EXPECT_EQ (text, "abc");
        EXPECT_EQ (real, 2.5);
        EXPECT_EQ (guid, sampleGuid);
        EXPECT_EQ (std::string (buffer), longText);
        EXPECT_EQ (last, -1);
        EXPECT_EQ (in.GetPosition (), expected.size ());
        char extra = 0;
        // The sample fills the file exactly, so even a single byte past it must fail.
        EXPECT_FALSE (in >> extra);
        EXPECT_EQ (in.FileClose (), 0);
    }
}

TEST (RecorderFiles, CacheBoundaries)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("bytes.bin");
    std::string content;
    // Each byte holds its own index (0 to 99), so a byte read at position p equals p; the checks
    // further down rely on this.
    for (int i = 0; i < 100; ++i)
        content += static_cast<char> (i);
    // Only 8 bytes at first, exactly the cache size used below.
    WriteAll (path, content.substr (0, 8));

    CDataRecorder in (CDataRecorder::EightBitText);
    in.SetRecordType (CDataRecorder::HostFileBinary);
    in.SetFileName (path.c_str ());
    in.SetCacheSize (8);
    // The last value is readable when the cache holds exactly the file's bytes.
    ASSERT_EQ (in.FileOpen (), 0);
    // third starts at 5 so the test can show that a failed read leaves its target untouched.
    int first = 0, second = 0, third = 5;
    EXPECT_TRUE (in >> first);
    EXPECT_TRUE (in >> second);
    // The second int is bytes 4 to 7, read little-endian: 04 05 06 07 gives 0x07060504.
    EXPECT_EQ (second, 0x07060504);
    EXPECT_FALSE (in >> third);
    EXPECT_EQ (third, 5);

    // A read larger than the cache is served in full, after what the cache still holds.
    WriteAll (path, content);
    // Reopens the same recorder, now on the 100-byte file.
    ASSERT_EQ (in.FileOpen (), 0);
    char head[3];
    // After 3 bytes, 5 remain in the 8-byte cache. The 90-byte read must take those 5 first, then
    // the 85 after them, and still return them in file order.
    ASSERT_TRUE (in.LoadData (head, 3));
    std::vector<char> big (90);
    ASSERT_TRUE (in.LoadData (big.data (), big.size ()));
    EXPECT_EQ (std::string (big.begin (), big.end ()), content.substr (3, 90));
    // 3 + 90 = 93.
    EXPECT_EQ (in.GetPosition (), 93u);
    std::vector<char> tooBig (20, 'k');
    // Only 7 bytes remain (100 - 93), so a 20-byte read fails; the position stays at 93, so a
    // failed load consumes nothing.
    EXPECT_FALSE (in.LoadData (tooBig.data (), tooBig.size ()));
    EXPECT_EQ (in.GetPosition (), 93u);

    // A value cut by the end of the file fails; its bytes stay readable.
    in.SetPosition (98);
    int cut = 9;
    EXPECT_FALSE (in >> cut);
    EXPECT_EQ (cut, 9);
    short tail = 0;
    EXPECT_TRUE (in >> tail);
    EXPECT_EQ (tail, 0x6362);

    // Moves inside and outside the cached bytes.
    for (unsigned int position : {0u, 50u, 52u, 49u, 99u, 10u}) {
        in.SetPosition (position);
        unsigned char byte = 0;
        EXPECT_TRUE (in >> byte) << position;
        // Valid because byte i of the content equals i.
        EXPECT_EQ (byte, position) << position;
        EXPECT_EQ (in.GetPosition (), position + 1);
    }
    EXPECT_EQ (in.FileClose (), 0);
}

// The cache of a host file keeps the size it was made with until the next open or create, whatever
// cache size is asked for in between.
TEST (RecorderFiles, CacheSizeChangedWhileOpenWaitsForNextOpen)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("big.bin");
    std::string content (300, '\0');
    // Bytes vary with their offset, so a block read or written at the wrong place shows up in the
    // comparison.
    for (std::size_t i = 0; i < content.size (); ++i)
        content[i] = static_cast<char> (i * 7);
    WriteAll (path, content);

    // Reading: a larger size asked for while open must not make the refill overrun the 16-byte cache.
    CDataRecorder in (CDataRecorder::EightBitText);
    in.SetRecordType (CDataRecorder::HostFileBinary);
    in.SetFileName (path.c_str ());
    in.SetCacheSize (16);
    ASSERT_EQ (in.FileOpen (), 0);
    // The stream is already open, so per the test's rule the cache stays at 16 bytes.
    in.SetCacheSize (200);
    std::string read;
    unsigned char byte = 0;
    // Byte-by-byte reading pulls all 300 bytes through many refills of the 16-byte cache.
    while (in >> byte)
        read += static_cast<char> (byte);
    EXPECT_EQ (read, content);
    EXPECT_EQ (in.FileClose (), 0);

    // Writing: the same for the bytes gathered in the cache.
    const std::string outPath = temp.File ("out.bin");
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::HostFileBinary);
    out.SetFileName (outPath.c_str ());
    out.SetCacheSize (16);
    ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
    out.SetCacheSize (200);
    // Both saves exceed the 16-byte cache; the second starts where the first ended.
    EXPECT_TRUE (out.SaveData (content.data (), 100));
    EXPECT_TRUE (out.SaveData (content.data () + 100, 200));
    EXPECT_EQ (out.FileClose (), 0);
    EXPECT_EQ (ReadAll (outPath), content);
}

TEST (RecorderFiles, HostTextLinesThroughASmallCache)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("settings.cfg");
    // EF BB BF is the UTF-8 byte-order mark. It is followed by a line, a CR/LF run holding an
    // empty line, and a last line with no line end.
    WriteAll (path, "\xEF\xBB\xBF"
                    "ServerAddress https://x\r\n\r\nDebugMode true");
    // With 4- and 1-byte caches, the mark and the CR/LF pairs are split across refills.
    for (int cacheSize : {40000, 4, 1}) {
        CDataRecorder in (CDataRecorder::UTF8Text);
        in.SetRecordType (CDataRecorder::HostFileText);
        in.SetFileName (path.c_str ());
        in.SetCacheSize (cacheSize);
        ASSERT_EQ (in.FileOpen (), 0);
        for (int pass = 0; pass < 2; ++pass) {
            char line[64];
            // ReadLine returns 0 when more data follows the line and 2 for the line that reaches
            // the end. The empty line is swallowed into the line-end run.
            EXPECT_EQ (in.ReadLine (line, 63), 0);
            EXPECT_STREQ (line, "ServerAddress https://x") << cacheSize;
            EXPECT_EQ (in.ReadLine (line, 63), 2);
            EXPECT_STREQ (line, "DebugMode true") << cacheSize;
            // Back at the start, the second pass must skip the mark again.
            in.SetPosition (0);
        }
    }
}

TEST (RecorderFiles, OpenFailures)
{
    HostTest::TempFolder temp;
    const std::string missing = temp.File ("missing.bin");
    for (auto type : {CDataRecorder::CFileBinary, CDataRecorder::CFileText, CDataRecorder::HostFileText,
                      CDataRecorder::HostFileBinary, CDataRecorder::HostFileUTF16}) {
        CDataRecorder in (CDataRecorder::EightBitText);
        in.SetRecordType (type);
        // With no name set, open fails with 1 for every file type.
        EXPECT_EQ (in.FileOpen (), 1) << "no name, type " << type;
        in.SetFileName (missing.c_str ());
        EXPECT_EQ (in.FileOpen (), 1) << type;
        EXPECT_FALSE (in.FileExists ()) << type;
        // Closing a stream that never opened still returns 0.
        EXPECT_EQ (in.FileClose (), 0) << type;
    }
    // A location that exists but cannot be opened as a file is reported.
    for (auto type : {CDataRecorder::HostFileText, CDataRecorder::HostFileBinary}) {
        CDataRecorder in (CDataRecorder::EightBitText);
        in.SetRecordType (type);
        // The temporary folder's own path names a directory, not a file.
        in.SetFileName (temp.Path ().c_str ());
        EXPECT_EQ (in.FileOpen (), 1) << type;
        EXPECT_EQ (in.FileCreate (0, 0, IO::File::WriteMode), 1) << type;
    }
    // Memory block types refuse file open and create even when a name is set.
    CDataRecorder memory (CDataRecorder::EightBitText);
    memory.SetRecordType (CDataRecorder::MemoryBlock);
    memory.SetFileName (missing.c_str ());
    EXPECT_EQ (memory.FileOpen (), 1);
    EXPECT_EQ (memory.FileCreate (0, 0, IO::File::WriteMode), 1);
}

TEST (RecorderFiles, UTF16File)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("lines.txt");
    const IO::Location location (path.c_str ());
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::HostFileUTF16);
    out.SetFileLocation (&location);
    ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
    // Create writes no byte-order mark, so the caller adds FF FE itself, as the expected bytes
    // show.
    EXPECT_TRUE (out.SaveData ("\xFF\xFE", 2));
    EXPECT_TRUE (out << GS::UniString ("Hi\r\n"));  // UTF-16 strings carry no count on this type
    EXPECT_TRUE (out << "ab");                      // eight-bit strings keep it
    EXPECT_EQ (out.FileClose (), 0);
    // 2 mark bytes, 4 UTF-16 units for "Hi\r\n" (8 bytes), then a 4-byte count of 2 and "ab": 2 +
    // 8 + 4 + 2 = 16.
    EXPECT_EQ (ReadAll (path), std::string ("\xFF\xFEH\0i\0\r\0\n\0\2\0\0\0ab", 16));

    // 18 bytes: the mark, "AB", a CR/LF/CR run, then "CDE" with no line end.
    WriteAll (path, std::string ("\xFF\xFE"
                                 "A\0B\0\r\0\n\0\r\0"
                                 "C\0D\0E\0",
                                 18));
    CDataRecorder in (CDataRecorder::EightBitText);
    in.SetRecordType (CDataRecorder::HostFileUTF16);
    in.SetFileLocation (&location);
    ASSERT_EQ (in.FileOpen (), 0);
    // Three units hold two characters and the terminating zero, so longer lines come back in
    // pieces.
    unsigned short line[3];
    EXPECT_EQ (in.ReadLine (line, 3), 0);
    EXPECT_EQ (std::u16string (reinterpret_cast<char16_t*> (line)), u"AB");
    // "CD" returns 0 even though the line continues; "E" then reaches the end and returns 2.
    EXPECT_EQ (in.ReadLine (line, 3), 0);
    EXPECT_EQ (std::u16string (reinterpret_cast<char16_t*> (line)), u"CD");
    EXPECT_EQ (in.ReadLine (line, 3), 2);
    EXPECT_EQ (std::u16string (reinterpret_cast<char16_t*> (line)), u"E");

    // Without the FF FE mark, opening a UTF-16 file fails with 1.
    WriteAll (path, "no mark");
    EXPECT_EQ (in.FileOpen (), 1);
}

TEST (RecorderFiles, WriteErrorsAreReported)
{
    if (!HaveDevFull ())
        GTEST_SKIP () << "no /dev/full";
    struct Case {
        const char* what;
        CDataRecorder::RecorderType type;
        int cacheSize;      // 0: the default
        bool pastTheCache;  // the value is larger than the cache, so it is written at once
        int writeResult;    // 1 the write succeeds, 0 it fails, -1 not told (a C file buffers it)
    };
    const Case cases[] = {
        {"cached bytes that cannot be written at close", CDataRecorder::HostFileBinary, 0, false, 1},
        {"a write past the cache fails at once, and the close reports it too", CDataRecorder::HostFileBinary, 4, true,
         0},
        {"C files: the close reports the failed flush", CDataRecorder::CFileBinary, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        CDataRecorder out (CDataRecorder::EightBitText);
        out.SetRecordType (c.type);
        out.SetFileName ("/dev/full");
        if (c.cacheSize > 0)
            out.SetCacheSize (c.cacheSize);
        // Creating on /dev/full succeeds; the failure only shows once bytes are written.
        ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
        // The 8-byte double exceeds the 4-byte cache of the second case, while the int fits in the
        // default cache.
        const bool written = c.pastTheCache ? static_cast<bool> (out << 2.5) : static_cast<bool> (out << 14);
        if (c.writeResult >= 0) {
            EXPECT_EQ (written, c.writeResult == 1);
        }
        // In all three cases the failure surfaces at close as 1.
        EXPECT_EQ (out.FileClose (), 1);
    }
}

TEST (RecorderFiles, MoveWhileWritingKeepsCachedBytes)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("moved.txt");
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::HostFileText);
    out.SetFileName (path.c_str ());
    ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
    // This text type writes the string without a count, so the file grows by six bytes.
    EXPECT_TRUE (out << "abcdef");
    // The move happens while "abcdef" may still sit in the cache. The bytes after the new position
    // must survive it.
    out.SetPosition (2);
    EXPECT_EQ (out.GetPosition (), 2u);
    // "XY" overwrites positions 2 and 3, leaving "ef" in place.
    EXPECT_TRUE (out << "XY");
    EXPECT_EQ (out.GetPosition (), 4u);
    EXPECT_EQ (out.FileClose (), 0);
    EXPECT_EQ (ReadAll (path), "abXYef");

    // Creating again empties the former content.
    ASSERT_EQ (out.FileCreate (0, 0, IO::File::WriteMode), 0);
    // The text has no line end, so WriteLine appends "\r".
    EXPECT_TRUE (out.WriteLine ("x"));
    EXPECT_EQ (out.FileClose (), 0);
    EXPECT_EQ (ReadAll (path), "x\r");
}

TEST (RecorderFiles, CFilesExistenceAndDeletion)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("c.bin");
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::CFileBinary);
    out.SetFileName (path.c_str ());
    ASSERT_EQ (out.FileCreate (1, 2, IO::File::WriteMode), 0);
    WriteSample (out);
    EXPECT_EQ (out.FileClose (), 0);
    // The C binary file holds the same bytes as the memory-block reference.
    EXPECT_EQ (ReadAll (path), SampleBytes ());
    EXPECT_TRUE (out.FileExists ());
    EXPECT_EQ (out.FileDelete (), 0);  // only host files are deleted
    EXPECT_TRUE (out.FileExists ());

    CDataRecorder in (CDataRecorder::EightBitText);
    in.SetRecordType (CDataRecorder::CFileBinary);
    in.SetFileName (path.c_str ());
    ASSERT_EQ (in.FileOpen (), 0);
    EXPECT_EQ (in.GetSize (), SampleBytes ().size ());
    // Position 4 lies just past the int 14, so the next value read is the string "abc".
    in.SetPosition (4);
    GS::UniString text;
    EXPECT_TRUE (in >> text);
    EXPECT_EQ (text, "abc");
    // A string count beyond the file's end is refused before anything is allocated.
    in.SetPosition (in.GetSize () - 6);
    EXPECT_FALSE (in >> text);
    EXPECT_EQ (text, "abc");
    EXPECT_EQ (in.FileClose (), 0);

    WriteAll (path, "one\r\ntwo");
    // The same recorder is reopened as a C text file on the rewritten content.
    in.SetRecordType (CDataRecorder::CFileText);
    ASSERT_EQ (in.FileOpen (), 0);
    char line[16];
    EXPECT_EQ (in.ReadLine (line, 15), 0);
    EXPECT_STREQ (line, "one");
    EXPECT_EQ (in.ReadLine (line, 15), 2);
    EXPECT_STREQ (line, "two");
    // Destroyed while open: the stream closes its C file itself.

    CDataRecorder host (CDataRecorder::EightBitText);
    host.SetRecordType (CDataRecorder::HostFileBinary);
    host.SetFileName (path.c_str ());
    EXPECT_TRUE (host.FileExists ());
    EXPECT_EQ (host.FileDelete (), 0);
    EXPECT_FALSE (host.FileExists ());
    EXPECT_EQ (host.FileDelete (), 1);
}
