/*
 * Puts values read from data of a given platform into this platform's byte order, in place. Only
 * values from the Mac platform sign get their bytes reversed; other signs and null pointers leave
 * the value as it is. Character conversion does nothing.
 */
#include "GSRoot/ByteOrder.hpp"

#include <cstring>

namespace {

// 'MM' records are big-endian; 'WW' and 'mm' share this platform's little-endian order.
bool NeedsSwap (GS::PlatformSign from)
{
    return from == GS::Mac_Platform_Sign;
}

template <class T>
void Swap (T* value)
{
    // The reversal works on a byte copy, so it serves doubles as well as integers: a 16-bit 0x1234
    // becomes 0x3412.
    unsigned char bytes[sizeof (T)];
    std::memcpy (bytes, value, sizeof (T));
    for (std::size_t i = 0; i < sizeof (T) / 2; ++i) {
        unsigned char t = bytes[i];
        bytes[i] = bytes[sizeof (T) - 1 - i];
        bytes[sizeof (T) - 1 - i] = t;
    }
    std::memcpy (value, bytes, sizeof (T));
}

}  // namespace

void IVShort (GS::PlatformSign from, short* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVShort (GS::PlatformSign from, unsigned short* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVLong (GS::PlatformSign from, Int32* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVULong (GS::PlatformSign from, UInt32* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVUInt64 (GS::PlatformSign from, UInt64* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVDouble (GS::PlatformSign from, double* value)
{
    if (value != nullptr && NeedsSwap (from))
        Swap (value);
}
void IVChars (GS::PlatformSign, GS::PlatformSign, char*, GSCharCode) {}
