// Platform signs and in-place byte-order conversions from a source platform to this one.
#ifndef GSROOT_BYTEORDER_HPP
#define GSROOT_BYTEORDER_HPP

#include "GSRoot/Types.hpp"

namespace GS {
enum PlatformSign : UInt16 {
    Mac_Platform_Sign = 19789,    // 'MM': big-endian records
    Win_Platform_Sign = 22359,    // 'WW': little-endian records
    Mactel_Platform_Sign = 28013  // 'mm': this platform's own records (little-endian)
};
constexpr PlatformSign Act_Platform_Sign = Mactel_Platform_Sign;
}  // namespace GS

void IVShort (GS::PlatformSign from, short* value);
void IVShort (GS::PlatformSign from, unsigned short* value);
void IVLong (GS::PlatformSign from, Int32* value);
void IVULong (GS::PlatformSign from, UInt32* value);
void IVUInt64 (GS::PlatformSign from, UInt64* value);
void IVDouble (GS::PlatformSign from, double* value);
// Eight-bit text of another platform to this one; all eight-bit text here is in character code 3,
// so the text is left as it is.
void IVChars (GS::PlatformSign from, GS::PlatformSign to, char* text, GSCharCode charCode = CC_Default);

#endif
