/*
 * Checks how CSettingsRecorder reads and writes plain-text settings files: line-end forms, a byte
 * order mark, quoting and escapes, sections, size limits, splitting a row into words, and reading
 * back what its writers produced. The fixture writes raw bytes to a file in a temporary folder and
 * opens it as a host text file. Value reduces a key to its second word, and only when SeekValue
 * matched a row of exactly two words. Every read follows the same order: SetFileLocation,
 * SetRecordType, then FileOpen, and only after that SeekValue or SeekSection.
 */
#include "CSettingsRecorder.hpp"

#include <gtest/gtest.h>

#include "HostTest/Project.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // Only names the file. Nothing is created on disk until WriteFile or a writer runs, which is
    // how the missing-file case gets a path that does not exist.
    void SetUp () override { path = folder.File ("OlvanterLCA.cfg"); }

    void WriteFile (const std::string& bytes)
    {
        // Binary mode keeps "\r\n", lone "\r" and the byte order mark exactly as given. Truncation
        // lets each loop case replace the bytes of the case before it.
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
    }

    // Opens the file as the core does: text encoding 2, escapes on, a host text file at a location.
    int Open (CSettingsRecorder& reader)
    {
        const IO::Location location (path.c_str ());
        reader.SetFileLocation (&location);
        reader.SetRecordType (CDataRecorder::HostFileText);
        // The open code is returned unchanged: the tests expect 0 for a readable file, 1 for a
        // missing or empty one, and a nonzero code for one over MaxFileSize.
        return reader.FileOpen ();
    }

    // The value of a key as the core takes it: only a row of exactly two words counts.
    static std::string Value (CSettingsRecorder& reader, const char* key)
    {
        if (reader.SeekValue (key) != 2)
            return "<none>";
        return reader.GetWordText (1);
    }

    HostTest::TempFolder folder;  // removed with everything in it when the test ends
    std::string path;
};

struct ConfigCase {
    const char* name;
    std::string bytes;
    const char* server;
    const char* show;
    const char* debug;
};

}  // namespace

TEST_F (SettingsFile, CoreKeysAcrossFileForms)
{
    const std::string bom = "\xEF\xBB\xBF";
    // No case calls SeekSection, so the "keys in sections" case shows that a search before any
    // section choice covers the whole file, headers included. In "key = value", DebugMode is
    // rejected while the next row's key is still found.
    const ConfigCase cases[] = {
        {"LF", "ServerAddress https://a.example/api\nDebugMode true\n", "https://a.example/api", "<none>", "true"},
        {"CRLF", "ServerAddress https://a.example/api\r\nDebugMode true\r\n", "https://a.example/api", "<none>",
         "true"},
        {"CR", "ServerAddress https://a.example/api\rDebugMode true\r", "https://a.example/api", "<none>", "true"},
        {"BOM", bom + "ServerAddress https://a.example/api\r\nDebugMode true", "https://a.example/api", "<none>",
         "true"},
        {"no final line end", "DebugMode false\nShowProjectProperties TRUE", "<none>", "TRUE", "false"},
        {"quoted with escapes", "ServerAddress \"https://x.example/my path/\\\"q\\\"\\\\z\"\n",
         "https://x.example/my path/\"q\"\\z", "<none>", "<none>"},
        {"blank and white-space rows", "\n\n   \t \n\r\n  DebugMode\t  true  \n\n", "<none>", "<none>", "true"},
        {"key = value has three words", "DebugMode = true\nShowProjectProperties true\n", "<none>", "true", "<none>"},
        {"first row wins", "DebugMode true\nDebugMode false\n", "<none>", "<none>", "true"},
        {"comment rows are harmless", "// DebugMode false\n# ServerAddress x\nDebugMode true\n", "<none>", "<none>",
         "true"},
        {"keys compare exactly", "debugmode true\nServerAddressX y\n", "<none>", "<none>", "<none>"},
        {"UTF-8 without BOM passes unchanged", "ServerAddress https://b\xC3\xBC.example/\n",
         "https://b\xC3\xBC.example/", "<none>", "<none>"},
        {"UTF-8 with BOM becomes the eight-bit code", bom + "ServerAddress https://b\xC3\xBC.example/\n",
         "https://b\xFC.example/", "<none>", "<none>"},
        {"keys in sections", "[Main]\nServerAddress s\n\n[Debug]\nDebugMode true\n", "s", "<none>", "true"},
    };
    for (const ConfigCase& c : cases) {
        WriteFile (c.bytes);
        // A fresh reader per case keeps nothing from the previous file. The second constructor
        // argument turns backslash escapes on, as the row-syntax test shows.
        CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
        // ASSERT stops the whole test at the first case that fails to open; the case name is
        // printed with it.
        ASSERT_EQ (Open (reader), 0) << c.name;
        // Every search starts again at the section start, so repeated reads agree.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ (Value (reader, "ServerAddress"), c.server) << c.name;
            EXPECT_EQ (Value (reader, "ShowProjectProperties"), c.show) << c.name;
            EXPECT_EQ (Value (reader, "DebugMode"), c.debug) << c.name;
        }
    }
}

TEST_F (SettingsFile, MissingEmptyAndOversizedFilesAreNotOpened)
{
    {
        CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
        EXPECT_EQ (Open (reader), 1);
        EXPECT_EQ (reader.SeekValue ("DebugMode"), 0);
    }
    {
        WriteFile ("");
        CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
        EXPECT_EQ (Open (reader), 1);
        EXPECT_EQ (reader.SeekValue ("DebugMode"), 0);
    }
    {
        // A sparse file larger than the reader will hold: refused without reading it.
        WriteFile ("DebugMode true\n");
        // Extends the file to one byte past the limit. The first row is still at the start, so
        // SeekValue returning 0 shows the file was refused rather than read.
        ASSERT_EQ (truncate (path.c_str (), static_cast<off_t> (CSettingsRecorder::MaxFileSize + 1)), 0);
        CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
        // Only a nonzero result is required here, not the 1 that missing and empty files give.
        EXPECT_NE (Open (reader), 0);
        EXPECT_EQ (reader.SeekValue ("DebugMode"), 0);
    }
}

TEST_F (SettingsFile, LargeFileAndLongRows)
{
    // Well over the 40,000-byte file cache, with the keys at the very end, and rows at the 4,000-byte limit.
    std::string bytes;
    // Each filler key carries the current size, so every key is distinct. The loop stops once the
    // text reaches at least 100 KiB.
    while (bytes.size () < 100 * 1024)
        bytes += "Filler" + std::to_string (bytes.size ()) + " some value that is not a key\r\n";
    // A value sized so that "ServerAddress " plus the value fills MaxRowLength exactly, not
    // counting the CRLF.
    const std::string exact (CSettingsRecorder::MaxRowLength - std::strlen ("ServerAddress "), 'e');
    bytes += "ServerAddress " + exact + "\r\n";
    // 5000 bytes is past the limit; the expected value below is what fits in MaxRowLength once the
    // key and its space are counted.
    bytes += "ShowProjectProperties " + std::string (5000, 'x') + "\r\n";
    // The last row has no line end, so the final row must be read up to the end of the file.
    bytes += "DebugMode true";

    WriteFile (bytes);
    CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
    ASSERT_EQ (Open (reader), 0);
    EXPECT_EQ (Value (reader, "ServerAddress"), exact);
    // A longer row is cut at 4,000 bytes.
    EXPECT_EQ (Value (reader, "ShowProjectProperties"),
               std::string (CSettingsRecorder::MaxRowLength - std::strlen ("ShowProjectProperties "), 'x'));
    EXPECT_EQ (Value (reader, "DebugMode"), "true");
    // "Filler0 some value that is not a key" splits into 8 words, so Value rejects it and
    // SeekValue reports 8.
    EXPECT_EQ (Value (reader, "Filler0"), "<none>");
    EXPECT_EQ (reader.SeekValue ("Filler0"), 8);
}

TEST_F (SettingsFile, SectionsBoundTheSearch)
{
    // "Top 1" sits before any header, and "[Last]" is the final row, with nothing after it.
    WriteFile ("Top 1\n[Main]\nDebugMode true\n[Other]\nShowProjectProperties true\nDebugMode false\n[Last]");
    CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
    ASSERT_EQ (Open (reader), 0);
    // After SeekSection, SeekValue only sees the rows between "[Main]" and the next header. Both
    // the key in "[Other]" and "Top" above "[Main]" therefore give 0.
    ASSERT_TRUE (reader.SeekSection ("Main"));
    EXPECT_EQ (Value (reader, "DebugMode"), "true");
    EXPECT_EQ (reader.SeekValue ("ShowProjectProperties"), 0);
    EXPECT_EQ (reader.SeekValue ("Top"), 0);

    ASSERT_TRUE (reader.SeekSection ("Other"));
    // "false" comes from "[Other]", not the "true" in "[Main]", because the search now starts at
    // the chosen section.
    EXPECT_EQ (Value (reader, "DebugMode"), "false");
    EXPECT_EQ (Value (reader, "ShowProjectProperties"), "true");

    // A header on the last row: an empty section.
    EXPECT_TRUE (reader.SeekSection ("Last"));
    EXPECT_EQ (reader.SeekValue ("DebugMode"), 0);

    // An absent section name returns false.
    EXPECT_FALSE (reader.SeekSection ("Missing"));
}

TEST (SettingsWords, SyntaxOfARow)
{
    struct RowCase {
        const char* row;
        bool commaMode;
        bool escapes;
        std::vector<std::string> words;
    };
    // With escapes on, "\\" becomes one backslash, "\q" becomes "q", and a trailing backslash
    // stays. With escapes off, words stay verbatim. "" gives an empty word, and an unclosed quote
    // runs to the end of the row. In comma mode, commas separate words and the empty field in ",,"
    // is dropped.
    const RowCase cases[] = {
        {"", false, true, {}},
        {" \t ", false, true, {}},
        {"a\\\\b a\\qb ab\\", false, true, {"a\\b", "aqb", "ab\\"}},
        {"a\\\\b a\\qb", false, false, {"a\\\\b", "a\\qb"}},
        {"k \"two words\" \"\" \"open end", false, true, {"k", "two words", "", "open end"}},
        {"k \"a\\\\\" next", false, true, {"k", "a\\", "next"}},
        {"k \"a\\\" b\"", false, true, {"k", "a\" b"}},
        {"a,b, c,,d", true, true, {"a", "b", "c", "d"}},
        {"a,b", false, true, {"a,b"}},
    };
    // Escapes off. This reader is only used for the number checks after the loop; each case builds
    // its own recorder, because the escape setting comes from the constructor.
    CSettingsRecorder reader (CDataRecorder::UTF8Text, false);
    for (const RowCase& c : cases) {
        CSettingsRecorder recorder (CDataRecorder::UTF8Text, c.escapes);
        // AnalyseRow takes a writable char pointer, so each row is copied into a std::string
        // first.
        std::string row = c.row;
        recorder.AnalyseRow (&row[0], c.commaMode);
        ASSERT_EQ (recorder.GetWordCountForTesting (), static_cast<Int32> (c.words.size ())) << c.row;
        for (size_t i = 0; i < c.words.size (); ++i)
            EXPECT_EQ (recorder.GetWordText (static_cast<Int32> (i)), c.words[i]) << c.row;
        // Asking for the word one past the last returns nullptr.
        EXPECT_EQ (recorder.GetWordText (static_cast<Int32> (c.words.size ())), nullptr);
    }

    std::string row = "12abc -3.5 x1";
    reader.AnalyseRow (&row[0], false);
    ASSERT_EQ (reader.GetWordCountForTesting (), 3);
    // "12abc" counts as the number 12. "x1" is not a number and its value is 0.
    EXPECT_EQ (reader.GetWord (0)->isNumber, 1);
    EXPECT_EQ (reader.GetWord (0)->value, 12.0);
    EXPECT_EQ (reader.GetWord (1)->value, -3.5);
    EXPECT_EQ (reader.GetWord (2)->isNumber, 0);
    EXPECT_EQ (reader.GetWord (2)->value, 0.0);
}

TEST_F (SettingsFile, WritersRoundTrip)
{
    const char* const values[] = {"plain", "two words", "quote \" inside", "back\\slash", "", "tab\there", "\\\""};
    {
        CSettingsRecorder writer (CDataRecorder::UTF8Text, true);
        const IO::Location location (path.c_str ());
        writer.SetFileLocation (&location);
        writer.SetRecordType (CDataRecorder::HostFileText);
        // The file is created empty for writing; 0 means success.
        ASSERT_EQ (writer.FileCreate (0, 0, IO::File::WriteEmptyMode), 0);
        EXPECT_TRUE (writer.WriteComment ("written by the test"));
        // WriteValue takes any number of values and ends its list at nullptr.
        EXPECT_TRUE (writer.WriteValue ("Simple", "v", nullptr));
        EXPECT_TRUE (writer.WriteSection ("Values"));
        for (size_t i = 0; i < sizeof (values) / sizeof (values[0]); ++i)
            EXPECT_TRUE (writer.WriteValue (("Key" + std::to_string (i)).c_str (), values[i], nullptr));
        EXPECT_TRUE (writer.WriteValue ("Many", "a", "b c", nullptr));
        // A key with no values at all.
        EXPECT_TRUE (writer.WriteValue ("None", nullptr));
        EXPECT_EQ (writer.FileClose (), 0);
    }

    std::ifstream file (path, std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
    // The writer ends every row with a single CR, puts "// " before a comment, and puts three
    // spaces between a key and its value. It leaves a blank row before and after a section header.
    const std::string start = "// written by the test\rSimple   v\r\r[Values]\r\r";
    EXPECT_EQ (bytes.substr (0, start.size ()), start);
    // Values with spaces are quoted, a quote inside is escaped with a backslash, and an unquoted
    // backslash is doubled.
    EXPECT_NE (bytes.find ("Key1   \"two words\"\r"), std::string::npos);
    EXPECT_NE (bytes.find ("Key2   \"quote \\\" inside\"\r"), std::string::npos);
    EXPECT_NE (bytes.find ("Key3   back\\\\slash\r"), std::string::npos);
    // A key with no value is still followed by two spaces.
    EXPECT_NE (bytes.find ("None  \r"), std::string::npos);

    CSettingsRecorder reader (CDataRecorder::UTF8Text, true);
    ASSERT_EQ (Open (reader), 0);
    EXPECT_EQ (Value (reader, "Simple"), "v");
    ASSERT_TRUE (reader.SeekSection ("Values"));
    for (size_t i = 0; i < sizeof (values) / sizeof (values[0]); ++i)
        EXPECT_EQ (Value (reader, ("Key" + std::to_string (i)).c_str ()), values[i]) << i;
    // The "Many" row holds the key and two values; "b c" stays one word.
    ASSERT_EQ (reader.SeekValue ("Many"), 3);
    EXPECT_STREQ (reader.GetWordText (2), "b c");
    EXPECT_EQ (reader.SeekValue ("None"), 1);
}
