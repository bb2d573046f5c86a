// Byte encoding of the typed record stream over memory blocks and size counters, and corrupt input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CDataRecorder.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes through a stream of the given type into a memory block and returns the bytes written.
Bytes Record (CDataRecorder::RecorderType type, const std::function<void (CDataRecorder&)>& write)
{
    // 256 bytes hold every write in this file. The bytes returned stop at the recorder's position,
    // which is the count written.
    std::vector<char> block (256);
    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (type);
    recorder.SetDataStream (block.data (), static_cast<unsigned int> (block.size ()));
    write (recorder);
    return Bytes (block.begin (), block.begin () + recorder.GetPosition ());
}

// A reading stream over a copy of the bytes.
struct Reader {
    // Copies the bytes into `data`, so the recorder reads storage the Reader owns. `data` is
    // declared before `recorder`, so it is built first, and the constructor body can hand its
    // buffer over.
    explicit Reader (const Bytes& bytes, CDataRecorder::RecorderType type = CDataRecorder::MemoryBlock)
        : data (bytes.begin (), bytes.end ()), recorder (CDataRecorder::EightBitText)
    {
        recorder.SetRecordType (type);
        recorder.SetDataStream (data.data (), static_cast<unsigned int> (data.size ()));
    }
    std::vector<char> data;
    CDataRecorder recorder;
};

Bytes Concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert (all.end (), part.begin (), part.end ());
    return all;
}

// The count's four bytes in host order, as a stored count prefix. For example, 4 on a
// little-endian host gives {4, 0, 0, 0}.
Bytes CountBytes (Int32 count)
{
    Bytes bytes (4);
    std::memcpy (bytes.data (), &count, 4);
    return bytes;
}

}  // namespace

// Numbers are encoded the same way in the binary and the text memory types. A bool or char takes
// one byte, short two, int and float four, and uint64 and double eight.
TEST (RecorderEncoding, NumbersAreLittleEndian)
{
    const struct {
        const char* what;
        std::function<void (CDataRecorder&)> write;
        Bytes expected;
    } cases[] = {
        {"int 14", [] (CDataRecorder& r) { r << 14; }, {0x0E, 0, 0, 0}},
        {"unsigned", [] (CDataRecorder& r) { r << 0x01020304u; }, {4, 3, 2, 1}},
        {"short -1", [] (CDataRecorder& r) { r << static_cast<short> (-1); }, {0xFF, 0xFF}},
        {"ushort", [] (CDataRecorder& r) { r << static_cast<unsigned short> (0x1234); }, {0x34, 0x12}},
        {"uint64", [] (CDataRecorder& r) { r << 0x0102030405060708ull; }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"double 1", [] (CDataRecorder& r) { r << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"float 1", [] (CDataRecorder& r) { r << 1.0f; }, {0, 0, 0x80, 0x3F}},
        {"true false",
         [] (CDataRecorder& r) {
             r << true;
             r << false;
         },
         {1, 0}},
        {"chars",
         [] (CDataRecorder& r) {
             r << 'A';
             r << static_cast<unsigned char> (0xE9);
         },
         {0x41, 0xE9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (Record (CDataRecorder::MemoryBlock, c.write), c.expected) << c.what;
        EXPECT_EQ (Record (CDataRecorder::MemoryBlockText, c.write), c.expected) << c.what;
    }
}

// Each read yields a truth value, so the && chain stops at the first failure and the EXPECT
// reports it.
TEST (RecorderEncoding, NumbersReadBack)
{
    const Bytes bytes = Record (CDataRecorder::MemoryBlock, [] (CDataRecorder& r) {
        r << -7;
        r << 4000000000u;
        r << static_cast<short> (-300);
        r << static_cast<unsigned short> (65000);
        r << 0xFFFFFFFFFFull;
        r << -2.5;
        r << 0.25f;
        r << true;
        r << 'x';
        r << static_cast<unsigned char> (200);
    });
    Reader in (bytes);
    int i = 0;
    unsigned int u = 0;
    short s = 0;
    unsigned short us = 0;
    unsigned long long ull = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    EXPECT_TRUE ((in.recorder >> i) && (in.recorder >> u) && (in.recorder >> s) && (in.recorder >> us) &&
                 (in.recorder >> ull) && (in.recorder >> d) && (in.recorder >> f) && (in.recorder >> b) &&
                 (in.recorder >> c) && (in.recorder >> uc));
    EXPECT_EQ (i, -7);
    EXPECT_EQ (u, 4000000000u);
    EXPECT_EQ (s, -300);
    EXPECT_EQ (us, 65000);
    EXPECT_EQ (ull, 0xFFFFFFFFFFull);
    EXPECT_EQ (d, -2.5);
    EXPECT_EQ (f, 0.25f);
    EXPECT_TRUE (b);
    EXPECT_EQ (c, 'x');
    EXPECT_EQ (uc, 200);

    // Any non-zero byte reads as true; a big-endian record reads through the platform conversion.
    Reader flags ({0x7F, 0, 0, 0, 0x0E});
    bool flag = false;
    EXPECT_TRUE (flags.recorder >> flag);
    EXPECT_TRUE (flag);
    flags.recorder.SetSwap (GS::Mac_Platform_Sign);
    int big = 0;
    EXPECT_TRUE (flags.recorder >> big);
    EXPECT_EQ (big, 14);
}

// The binary type puts a four-byte little-endian count before the data. The count is in characters
// for eight-bit text and in 16-bit units for UniString and UTF-16, so "abc" takes 4 + 6 bytes. The
// text type writes the data alone, and an empty string writes nothing. A GUID is written as the
// same 16 bytes in both types.
TEST (RecorderEncoding, StringsOnBinaryAndTextTypes)
{
    const GS::UniString abc ("abc");
    const unsigned short hi[] = {'H', 'i', 0};
    const struct {
        const char* what;
        std::function<void (CDataRecorder&)> write;
        Bytes binary;  // type 2
        Bytes text;    // type 8
    } cases[] = {
        {"UniString abc",
         [&] (CDataRecorder& r) { r << abc; },
         {3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0},
         {'a', 0, 'b', 0, 'c', 0}},
        {"empty UniString", [] (CDataRecorder& r) { r << GS::UniString (); }, {0, 0, 0, 0}, {}},
        {"eight-bit ab", [] (CDataRecorder& r) { r << "ab"; }, {2, 0, 0, 0, 'a', 'b'}, {'a', 'b'}},
        {"empty eight-bit", [] (CDataRecorder& r) { r << ""; }, {0, 0, 0, 0}, {}},
        {"UTF-16 Hi", [&] (CDataRecorder& r) { r << hi; }, {2, 0, 0, 0, 'H', 0, 'i', 0}, {'H', 0, 'i', 0}},
        {"GUID",
         [] (CDataRecorder& r) { r << APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF"); },
         {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x77, 0x66, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44},
         {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x77, 0x66, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (Record (CDataRecorder::MemoryBlock, c.write), c.binary) << c.what;
        EXPECT_EQ (Record (CDataRecorder::MemoryBlockText, c.write), c.text) << c.what;
    }
}

TEST (RecorderEncoding, StringsAndGuidReadBack)
{
    const API_Guid guid = APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF");
    const GS::UniString text ("Caf\xC3\xA9", CC_UTF8);
    const unsigned short units[] = {0x263A, 'x', 0};
    const Bytes bytes = Record (CDataRecorder::MemoryBlock, [&] (CDataRecorder& r) {
        r << text;
        r << GS::UniString ();
        r << "eight";
        r << units;
        r << guid;
        r << "owned";
    });
    Reader in (bytes);
    // Both targets start as "old", so reading the empty string must replace the old text rather
    // than leave it.
    GS::UniString first ("old"), second ("old");
    char eight[16];
    unsigned short wide[8];
    API_Guid readGuid = APINULLGuid;
    char* owned = nullptr;
    EXPECT_TRUE (in.recorder >> first);
    EXPECT_TRUE (in.recorder >> second);
    EXPECT_TRUE (in.recorder >> eight);
    EXPECT_TRUE (in.recorder >> wide);
    EXPECT_TRUE (in.recorder >> readGuid);
    // Reading into a char** allocates a new array, which the caller frees with delete[].
    EXPECT_TRUE (in.recorder >> &owned);
    EXPECT_EQ (first, text);
    EXPECT_TRUE (second.IsEmpty ());
    EXPECT_STREQ (eight, "eight");
    EXPECT_EQ (wide[0], 0x263A);
    EXPECT_EQ (wide[1], 'x');
    EXPECT_EQ (wide[2], 0);
    EXPECT_EQ (readGuid, guid);
    ASSERT_NE (owned, nullptr);
    EXPECT_STREQ (owned, "owned");
    delete[] owned;

    // A UniString whose units hold a zero keeps the text before it.
    Reader zero ({3, 0, 0, 0, 'a', 0, 0, 0, 'c', 0});
    GS::UniString cut;
    EXPECT_TRUE (zero.recorder >> cut);
    EXPECT_EQ (cut, "a");
}

// The size counters write nothing and only advance the size and position. A UniString "ab" takes 4
// + 2×2 = 8 bytes binary or 4 as text, "ab" takes 4 + 2 = 6 or 2, and a GUID, bool and double take
// 16 + 1 + 8 = 25.
TEST (RecorderEncoding, SizeCounterGivesTheExactBlock)
{
    const struct {
        CDataRecorder::RecorderType type;
        std::function<void (CDataRecorder&)> write;
        unsigned int size;
    } cases[] = {
        {CDataRecorder::SizeCounter, [] (CDataRecorder&) {}, 0},
        {CDataRecorder::SizeCounter, [] (CDataRecorder& r) { r << GS::UniString ("ab"); }, 8},
        {CDataRecorder::SizeCounterText, [] (CDataRecorder& r) { r << GS::UniString ("ab"); }, 4},
        {CDataRecorder::SizeCounter, [] (CDataRecorder& r) { r << "ab"; }, 6},
        {CDataRecorder::SizeCounterText, [] (CDataRecorder& r) { r << "ab"; }, 2},
        {CDataRecorder::SizeCounter,
         [] (CDataRecorder& r) {
             r << APINULLGuid;
             r << true;
             r << 1.0;
         },
         25},
    };
    for (const auto& c : cases) {
        CDataRecorder counter (CDataRecorder::EightBitText);
        counter.SetRecordType (c.type);
        c.write (counter);
        EXPECT_EQ (counter.GetSize (), c.size);
        EXPECT_EQ (counter.GetPosition (), c.size);
    }

    // The two-pass store: count, then the same writes into a block of exactly that size.
    const auto save = [] (CDataRecorder& r) {
        r << 14;
        r << GS::UniString ("abc");
        r << static_cast<short> (-1);
    };
    // With no record type set, this recorder counts bytes, as the 16 checked below shows: 4 for
    // the int, 4 + 6 for "abc" and 2 for the short.
    CDataRecorder recorder (CDataRecorder::EightBitText);
    save (recorder);
    const unsigned int needed = recorder.GetSize ();
    ASSERT_EQ (needed, 16u);
    std::vector<char> block (needed);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetDataStream (block.data (), needed);
    save (recorder);
    EXPECT_EQ (recorder.GetPosition (), needed);
    // The block is exactly full, so one more byte is refused and the size stays the same.
    EXPECT_FALSE (recorder << 'x');
    EXPECT_EQ (recorder.GetSize (), needed);
}

TEST (RecorderEncoding, FullBlockAndShortData)
{
    // A 5-byte write into a 4-byte block fails and leaves the position.
    char block[4];
    CDataRecorder writer (CDataRecorder::EightBitText);
    writer.SetRecordType (CDataRecorder::MemoryBlock);
    writer.SetDataStream (block, sizeof (block));
    EXPECT_FALSE (writer.SaveData ("12345", 5));
    EXPECT_EQ (writer.GetPosition (), 0u);
    // Exactly four bytes fit into the four-byte block.
    EXPECT_TRUE (writer.SaveData ("1234", 4));

    // Reads past the end fail and leave every target as it was.
    Reader in ({1, 2, 3});
    int number = 77;
    double real = 1.5;
    bool flag = true;
    GS::UniString text ("kept");
    API_Guid guid = APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF");
    const API_Guid before = guid;
    EXPECT_FALSE (in.recorder >> number);
    EXPECT_FALSE (in.recorder >> real);
    EXPECT_FALSE (in.recorder >> text);
    EXPECT_FALSE (in.recorder >> guid);
    EXPECT_EQ (number, 77);
    EXPECT_EQ (real, 1.5);
    EXPECT_EQ (text, "kept");
    EXPECT_EQ (guid, before);
    // At position 3 no byte is left, so even a one-byte bool read fails.
    in.recorder.SetPosition (3);
    EXPECT_FALSE (in.recorder >> flag);
    EXPECT_TRUE (flag);
}

TEST (RecorderEncoding, ImplausibleCountsLeaveTargets)
{
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"negative", CountBytes (-1)},    {"most negative", CountBytes (INT32_MIN)},
        {"huge", CountBytes (INT32_MAX)}, {"one more than held", Concat ({CountBytes (4), {'a', 0, 'b'}})},
        {"short count", {5, 0}},
    };
    for (const auto& c : cases) {
        {
            Reader in (c.bytes);
            GS::UniString text ("kept");
            EXPECT_FALSE (in.recorder >> text) << c.what;
            EXPECT_EQ (text, "kept") << c.what;
        }
        {
            Reader in (c.bytes);
            char buffer[8] = "kept";
            EXPECT_FALSE (in.recorder >> buffer) << c.what;
            EXPECT_STREQ (buffer, "kept") << c.what;
        }
        {
            Reader in (c.bytes);
            unsigned short buffer[8] = {'k', 0};
            EXPECT_FALSE (in.recorder >> buffer) << c.what;
            EXPECT_EQ (buffer[0], 'k') << c.what;
        }
        {
            Reader in (c.bytes);
            char* owned = nullptr;
            EXPECT_FALSE (in.recorder >> &owned) << c.what;
            EXPECT_EQ (owned, nullptr) << c.what;
        }
    }

    // A count of 0 still empties the target.
    Reader zero (CountBytes (0));
    GS::UniString text ("full");
    EXPECT_TRUE (zero.recorder >> text);
    EXPECT_TRUE (text.IsEmpty ());
}

TEST (RecorderEncoding, StringLongerThanTheBufferIsPassedOver)
{
    // "x" × 60 takes 4 + 60 bytes, 42 takes 4 and "fits" takes 4 + 4, so the UniString starts at
    // offset 76.
    const std::string sixty (60, 'x');
    const Bytes bytes = Record (CDataRecorder::MemoryBlock, [&] (CDataRecorder& r) {
        r << sixty.c_str ();
        r << 42;
        r << "fits";
        r << GS::UniString ("wide string");
        r << 43;
    });
    Reader in (bytes);
    char buffer[50];
    std::strcpy (buffer, "before");
    // The 60 characters plus a terminator do not fit in 50 bytes. The read fails and the buffer
    // keeps its text, but the position moves past the string, so 42 is read next.
    EXPECT_FALSE (in.recorder >> buffer);
    EXPECT_STREQ (buffer, "before");
    int next = 0;
    EXPECT_TRUE (in.recorder >> next);
    EXPECT_EQ (next, 42);

    // Exactly full (length + terminator) fits; one less does not.
    Reader again (Record (CDataRecorder::MemoryBlock, [] (CDataRecorder& r) {
        r << "fits";
        r << "fits";
        r << 1;
    }));
    char five[5];
    char four[4];
    // `five` holds "fits" and its terminator, while `four` lacks room for the terminator. The
    // failed read still moves past the string, so 1 is read next.
    EXPECT_TRUE (again.recorder >> five);
    EXPECT_STREQ (five, "fits");
    EXPECT_FALSE (again.recorder >> four);
    int one = 0;
    EXPECT_TRUE (again.recorder >> one);
    EXPECT_EQ (one, 1);

    // The same for UTF-16 strings, and for the capacity form on a plain pointer.
    in.recorder.SetPosition (76);
    unsigned short units[4];
    // "wide string" is 11 units, more than the capacity of 4. The read fails and moves past 76 + 4
    // + 22 bytes to 102, where 43 is stored.
    EXPECT_FALSE (in.recorder.ReadString (units, 4));
    EXPECT_TRUE (in.recorder >> next);
    EXPECT_EQ (next, 43);
}
