// Text lines (ReadLine with byte-order marks, conversions, line-end runs and cut lines), WriteLine and
// the pattern search of the record stream over memory blocks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CDataRecorder.hpp"

namespace {

using Lines = std::vector<std::pair<std::string, int>>;

// Keeps its own copy of the bytes next to the recorder, so the block the recorder reads lives
// exactly as long as the recorder.
struct MemoryStream {
    MemoryStream (const std::string& bytes, CDataRecorder::TextEnc encoding,
                  CDataRecorder::RecorderType type = CDataRecorder::MemoryBlockText)
        : data (bytes.begin (), bytes.end ()), recorder (encoding)
    {
        recorder.SetRecordType (type);
        recorder.SetDataStream (data.data (), static_cast<unsigned int> (data.size ()));
    }
    std::vector<char> data;
    CDataRecorder recorder;
};

// Reads lines until the end code (at most 10), each into a buffer of exactly maxLen + 1 bytes.
Lines ReadLines (CDataRecorder& recorder, unsigned int maxLen)
{
    Lines lines;
    for (int i = 0; i < 10; ++i) {
        // Prefilled with '#', so bytes ReadLine left unwritten would show up in the result.
        std::vector<char> buffer (maxLen + 1, '#');
        const int result = recorder.ReadLine (buffer.data (), maxLen);
        lines.emplace_back (std::string (buffer.data ()), result);
        // Any nonzero result ends the reading; the count of 10 only caps a runaway loop.
        if (result != 0)
            break;
    }
    return lines;
}

// The UTF-16 mark FF FE, then "Hi\r\n" as little-endian units.
const std::string utf16Hi = std::string ("\xFF\xFE", 2) + std::string ("H\0i\0\r\0\n\0", 8);

}  // namespace

TEST (RecorderLines, ReadLineCases)
{
    const auto E1 = CDataRecorder::EightBitText;
    const auto E2 = CDataRecorder::UTF8Text;
    // A cut line returns its first maxLen bytes and drops the rest up to the line end:
    // "abcdef\rgh" with 3 gives "abc", then "gh". A converted line stops at whole characters:
    // three E9 bytes become two-byte sequences, so maxLen 5 fits only two (4 bytes), because a
    // third would need 6.
    const struct {
        const char* what;
        std::string bytes;
        CDataRecorder::TextEnc encoding;
        unsigned int maxLen;
        Lines expected;
    } cases[] = {
        {"CR/LF run", "A\r\n\r\nB", E1, 100, {{"A", 0}, {"B", 2}}},
        {"trailing line end", "A\n", E1, 100, {{"A", 2}}},
        {"empty data", "", E1, 100, {{"", 2}}},
        {"leading line ends", "\r\n\nA", E1, 100, {{"", 0}, {"A", 2}}},
        {"cut line", "abcdef\rgh", E1, 3, {{"abc", 0}, {"gh", 2}}},
        {"UTF-8 BOM to UTF-8",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9\r\nx",
         E2,
         100,
         {{"Caf\xC3\xA9", 0}, {"x", 2}}},
        {"UTF-8 BOM to code 3",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9\r\nx",
         E1,
         100,
         {{"Caf\xE9", 0}, {"x", 2}}},
        {"code 3 to UTF-8", "Caf\xE9\n", E2, 100, {{"Caf\xC3\xA9", 2}}},
        {"code 3 kept", "Caf\xE9\n", E1, 100, {{"Caf\xE9", 2}}},
        {"UTF-16 Hi", utf16Hi, E1, 100, {{"Hi", 2}}},
        {"UTF-16 to UTF-8",
         std::string ("\xFF\xFE"
                      "C\0\xE9\0\n\0"
                      "d\0",
                      10),
         E2,
         100,
         {{"C\xC3\xA9", 0}, {"d", 2}}},
        // A lengthening conversion stays within maxLen and never cuts a character in two.
        {"lengthened to 4", "\xE9\xE9\xE9", E2, 4, {{"\xC3\xA9\xC3\xA9", 2}}},
        {"lengthened to 5", "\xE9\xE9\xE9", E2, 5, {{"\xC3\xA9\xC3\xA9", 2}}},
        {"short block is eight-bit", "\xFF\xFE", E1, 100, {{"\xFF\xFE", 2}}},
    };
    for (const auto& c : cases) {
        // Both memory types must read lines the same way.
        for (auto type : {CDataRecorder::MemoryBlock, CDataRecorder::MemoryBlockText}) {
            MemoryStream in (c.bytes, c.encoding, type);
            EXPECT_EQ (ReadLines (in.recorder, c.maxLen), c.expected) << c.what;
        }
    }
}

TEST (RecorderLines, RereadFromStartSkipsTheMark)
{
    MemoryStream in ("\xEF\xBB\xBF"
                     "first\r\nsecond",
                     CDataRecorder::UTF8Text);
    EXPECT_EQ (ReadLines (in.recorder, 100), (Lines {{"first", 0}, {"second", 2}}));
    // After a return to the start, the mark is skipped again, both for UTF-8 and for UTF-16.
    in.recorder.SetPosition (0);
    EXPECT_EQ (ReadLines (in.recorder, 100), (Lines {{"first", 0}, {"second", 2}}));

    MemoryStream wide (utf16Hi + std::string ("x\0", 2), CDataRecorder::EightBitText);
    EXPECT_EQ (ReadLines (wide.recorder, 100), (Lines {{"Hi", 0}, {"x", 2}}));
    wide.recorder.SetPosition (0);
    EXPECT_EQ (ReadLines (wide.recorder, 100), (Lines {{"Hi", 0}, {"x", 2}}));
}

TEST (RecorderLines, UnservedTypesEndAtOnce)
{
    for (auto type : {CDataRecorder::SizeCounter, CDataRecorder::SizeCounterText, CDataRecorder::HostFileUTF16}) {
        MemoryStream in ("A\nB", CDataRecorder::EightBitText, type);
        char buffer[8] = "x";
        // These types end at once with 2, whatever the data holds.
        EXPECT_EQ (in.recorder.ReadLine (buffer, 7), 2) << type;
    }
    MemoryStream in ("A\0\n\0", CDataRecorder::EightBitText, CDataRecorder::MemoryBlock);
    unsigned short units[4] = {'x', 0};
    // With no FF FE mark in this block, a read into UTF-16 units also ends at once with 2.
    EXPECT_EQ (in.recorder.ReadLine (units, 4), 2);
}

TEST (RecorderLines, UTF16LinesInPieces)
{
    // Takes the bytes of the char16_t storage as they lie in memory. No leading mark is added.
    const auto units = [] (const std::u16string& text) {
        return std::string (reinterpret_cast<const char*> (text.data ()), text.size () * 2);
    };
    const struct {
        const char* what;
        std::u16string text;
        unsigned int maxLen;
        std::vector<std::pair<std::u16string, int>> expected;
    } cases[] = {
        {"lines", u"AB\r\n\r\nC", 10, {{u"AB", 0}, {u"C", 2}}},
        {"pieces", u"ABCDE", 3, {{u"AB", 0}, {u"CD", 0}, {u"E", 2}}},
        {"full before line end", u"AB\nC", 3, {{u"AB", 0}, {u"C", 2}}},
        {"mark dropped",
         u"\xFEFF"
         u"A\xFEFF"
         u"B",
         10,
         {{u"AB", 2}}},
    };
    for (const auto& c : cases) {
        MemoryStream in (units (c.text), CDataRecorder::EightBitText);
        std::vector<std::pair<std::u16string, int>> lines;
        for (int i = 0; i < 10; ++i) {
            // Filled with 0xAAAA so the line is taken only up to the first zero unit ReadLine
            // wrote. With maxLen 3 that is at most two characters.
            std::vector<unsigned short> buffer (c.maxLen, 0xAAAA);
            const int result = in.recorder.ReadLine (buffer.data (), c.maxLen);
            std::u16string line;
            for (unsigned short u : buffer) {
                if (u == 0)
                    break;
                line += static_cast<char16_t> (u);
            }
            lines.emplace_back (line, result);
            if (result != 0)
                break;
        }
        EXPECT_EQ (lines, c.expected) << c.what;
    }
}

// WriteLine appends "\r" unless the text already ends in "\r" or "\n", so the empty text gives
// just "\r". On MemoryBlock the text and the line end are each written as counted strings: 4-byte
// count 1 plus 'x', twice, for 10 bytes.
TEST (RecorderLines, WriteLineEndsEachLineOnce)
{
    const struct {
        const char* text;
        CDataRecorder::RecorderType type;
        std::string expected;
    } cases[] = {
        {"x", CDataRecorder::MemoryBlockText, "x\r"},
        {"y\r", CDataRecorder::MemoryBlockText, "y\r"},
        {"z\n", CDataRecorder::MemoryBlockText, "z\n"},
        {"", CDataRecorder::MemoryBlockText, "\r"},
        {"x", CDataRecorder::MemoryBlock, std::string ("\1\0\0\0x\1\0\0\0\r", 10)},
    };
    for (const auto& c : cases) {
        char block[32];
        CDataRecorder out (CDataRecorder::EightBitText);
        out.SetRecordType (c.type);
        out.SetDataStream (block, sizeof (block));
        EXPECT_TRUE (out.WriteLine (c.text));
        EXPECT_EQ (std::string (block, out.GetPosition ()), c.expected) << c.text;
    }
    // The line end that does not fit is reported.
    char small[1];
    CDataRecorder out (CDataRecorder::EightBitText);
    out.SetRecordType (CDataRecorder::MemoryBlockText);
    out.SetDataStream (small, sizeof (small));
    EXPECT_FALSE (out.WriteLine ("x"));
}

// A match moves the position just past its end, e.g. "aab" in "aaab" starts at 1 and ends at 4. A
// miss leaves the position where it was. An empty pattern matches at once without moving, and a
// start beyond the block fails.
TEST (RecorderLines, SeekByteStream)
{
    const struct {
        std::string block;
        unsigned int start;
        std::string pattern;
        bool found;
        unsigned int position;
    } cases[] = {
        {"aaab", 0, "aab", true, 4},  // starts inside the previous window
        {"aaab", 0, "b", true, 4},    {"xabcabc", 2, "abc", true, 7}, {"aaab", 0, "", true, 0},
        {"aaab", 0, "abc", false, 0}, {"aaab", 2, "aa", false, 2},    {"ab", 0, "abc", false, 0},
        {"ab", 5, "a", false, 5},
    };
    for (const auto& c : cases) {
        MemoryStream in (c.block, CDataRecorder::EightBitText, CDataRecorder::MemoryBlock);
        in.recorder.SetPosition (c.start);
        EXPECT_EQ (in.recorder.SeekByteStream (c.pattern.data (), c.pattern.size ()), c.found)
            << c.block << "/" << c.pattern;
        EXPECT_EQ (in.recorder.GetPosition (), c.position) << c.block << "/" << c.pattern;
    }
    // A recorder given no type and no data finds nothing.
    CDataRecorder counter (CDataRecorder::EightBitText);
    EXPECT_FALSE (counter.SeekByteStream ("a", 1));
}
