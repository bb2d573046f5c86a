/*
 * Parses, formats, generates and hashes GUIDs and converts them to and from the API's GUID struct.
 * The text form is 36 characters of hex in 8-4-4-4-12 groups, with each field written most
 * significant byte first. The hash is built from the field bytes in a fixed order, so it is the
 * same across runs, and the API struct hashes through the same conversion.
 */
#include "GSRoot/Guid.hpp"
#include "APIdefs_Base.h"

#include <cstring>
#include <random>

namespace GS {

// The default-constructed value that IsNull compares against.
const Guid NULLGuid;

namespace {

int HexValue (char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

GSErrCode Guid::ConvertFromString (const UniString& textIn)
{
    // Clear runs first, so an ErrParam return leaves the Guid cleared rather than half parsed.
    Clear ();
    std::u16string text = textIn.Units ();
    // Braces are stripped only when both are there at total length 38; anything else must be
    // exactly 36 characters.
    if (text.size () == 38 && text.front () == u'{' && text.back () == u'}')
        text = text.substr (1, 36);
    if (text.size () != 36)
        return ErrParam;
    UInt8 bytes[16];
    int b = 0;
    // Each step reads two hex digits into one byte, and the dashes at 8, 13, 18 and 23 are
    // skipped, so 32 digits give 16 bytes. Both upper- and lower-case hex are accepted.
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-')
                return ErrParam;
            ++i;
            continue;
        }
        int hi = HexValue (text[i]), lo = HexValue (text[i + 1]);
        if (hi < 0 || lo < 0)
            return ErrParam;
        bytes[b++] = static_cast<UInt8> (hi * 16 + lo);
        i += 2;
    }
    // The first four bytes form time_low, most significant first: "01020304-..." gives 0x01020304.
    time_low = (UInt32 (bytes[0]) << 24) | (UInt32 (bytes[1]) << 16) | (UInt32 (bytes[2]) << 8) | bytes[3];
    time_mid = static_cast<UInt16> ((bytes[4] << 8) | bytes[5]);
    time_hi_and_version = static_cast<UInt16> ((bytes[6] << 8) | bytes[7]);
    clock_seq_hi_and_reserved = bytes[8];
    clock_seq_low = bytes[9];
    std::memcpy (node, bytes + 10, 6);
    return NoError;
}

UniString Guid::ToUniString () const
{
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case hex digits.
    static const char hex[] = "0123456789ABCDEF";
    // There is no terminator; the UniString is built from exactly 36 units.
    uchar_t text[36];
    uchar_t* out = text;
    // put writes the low `digits` hex digits of value, most significant first: a node byte of 0x0A
    // gives "0A".
    auto put = [&] (UInt64 value, int digits) {
        for (int k = digits - 1; k >= 0; --k)
            *out++ = static_cast<uchar_t> (hex[(value >> (4 * k)) & 0xF]);
    };
    put (time_low, 8);
    *out++ = u'-';
    put (time_mid, 4);
    *out++ = u'-';
    put (time_hi_and_version, 4);
    *out++ = u'-';
    // The two clock bytes are written with no dash between them, together making the fourth group.
    put (clock_seq_hi_and_reserved, 2);
    put (clock_seq_low, 2);
    *out++ = u'-';
    for (int i = 0; i < 6; ++i)
        put (node[i], 2);
    return UniString (text, 36);
}

void Guid::Generate ()
{
    // The engine is seeded once from random_device; being static, later calls continue one
    // sequence.
    static std::mt19937_64 engine {std::random_device {}()};
    UInt64 a = engine (), b = engine ();
    time_low = static_cast<UInt32> (a);
    time_mid = static_cast<UInt16> (a >> 32);
    // The version nibble is set to 4 and the top two bits of clock_seq_hi_and_reserved to binary
    // 10, the marking of a random UUID.
    time_hi_and_version = static_cast<UInt16> (((a >> 48) & 0x0FFF) | 0x4000);
    clock_seq_hi_and_reserved = static_cast<UInt8> (((b >> 0) & 0x3F) | 0x80);
    clock_seq_low = static_cast<UInt8> (b >> 8);
    for (int i = 0; i < 6; ++i)
        node[i] = static_cast<UInt8> (b >> (16 + 8 * i));
}

UInt32 Guid::GetHashValue () const
{
    // FNV-1a over the fields, so the value is the same in every run.
    UInt32 h = 2166136261u;
    auto mix = [&h] (UInt8 byte) { h = (h ^ byte) * 16777619u; };
    // Multi-byte fields are fed least significant byte first, so the hash does not depend on the
    // host's byte order.
    for (int i = 0; i < 4; ++i)
        mix (static_cast<UInt8> (time_low >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        mix (static_cast<UInt8> (time_mid >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        mix (static_cast<UInt8> (time_hi_and_version >> (8 * i)));
    mix (clock_seq_hi_and_reserved);
    mix (clock_seq_low);
    for (int i = 0; i < 6; ++i)
        mix (node[i]);
    return h;
}

bool Guid::IsNull () const
{
    // Null means every field equals NULLGuid's.
    return *this == NULLGuid;
}

bool Guid::operator== (const Guid& o) const
{
    return time_low == o.time_low && time_mid == o.time_mid && time_hi_and_version == o.time_hi_and_version &&
           clock_seq_hi_and_reserved == o.clock_seq_hi_and_reserved && clock_seq_low == o.clock_seq_low &&
           std::memcmp (node, o.node, 6) == 0;
}

}  // namespace GS

const API_Guid APINULLGuid = {0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}};

UInt32 API_Guid::GetHashValue () const
{
    // Converting first makes an API_Guid hash the same as its GS::Guid.
    return APIGuid2GSGuid (*this).GetHashValue ();
}

API_Guid GSGuid2APIGuid (const GS::Guid& g)
{
    API_Guid a;
    a.time_low = g.time_low;
    a.time_mid = g.time_mid;
    a.time_hi_and_version = g.time_hi_and_version;
    a.clock_seq_hi_and_reserved = g.clock_seq_hi_and_reserved;
    a.clock_seq_low = g.clock_seq_low;
    std::memcpy (a.node, g.node, 6);
    return a;
}

GS::Guid APIGuid2GSGuid (const API_Guid& a)
{
    GS::Guid g;
    g.time_low = a.time_low;
    g.time_mid = a.time_mid;
    g.time_hi_and_version = a.time_hi_and_version;
    g.clock_seq_hi_and_reserved = a.clock_seq_hi_and_reserved;
    g.clock_seq_low = a.clock_seq_low;
    std::memcpy (g.node, a.node, 6);
    return g;
}

GS::UniString APIGuidToString (const API_Guid& guid)
{
    return APIGuid2GSGuid (guid).ToUniString ();
}
// The text is parsed by GS::Guid, then converted field by field.
API_Guid APIGuidFromString (const char* text)
{
    return GSGuid2APIGuid (GS::Guid (text));
}
API_Guid APIGuidFromString (const GS::UniString& text)
{
    return GSGuid2APIGuid (GS::Guid (text));
}
