// Scalar types and basic constants of the host's foundation library.
#ifndef GSROOT_TYPES_HPP
#define GSROOT_TYPES_HPP

#include <cstddef>
#include <cstdint>

typedef std::int8_t Int8;
typedef std::uint8_t UInt8;
typedef std::int16_t Int16;
typedef std::uint16_t UInt16;
typedef std::int32_t Int32;
typedef std::uint32_t UInt32;
typedef std::int64_t Int64;
typedef std::uint64_t UInt64;
typedef unsigned long ULong;
// Sizes and indices are 32-bit, so MaxUIndex and MaxUSize are their largest values.
typedef UInt32 USize;
typedef UInt32 UIndex;
// GSSize is signed, so a negative size can reach the memory functions, which answer it with a null
// block.
typedef Int64 GSSize;
typedef UInt32 GSFlags;
typedef Int32 GSErrCode;
typedef Int64 GSResModule;
typedef UInt64 GSTime;  // milliseconds since 1970-01-01 UTC
// A handle points to the block's pointer, so the block can move while the handle stays the same.
typedef char** GSHandle;
typedef const char* const* GSConstHandle;
typedef char* GSPtr;
typedef std::uint32_t GSType;

constexpr GSErrCode NoError = 0;
constexpr UIndex MaxUIndex = 0xFFFFFFFFu;
constexpr USize MaxUSize = 0xFFFFFFFFu;

namespace GS {
typedef char16_t uchar_t;
typedef std::intptr_t IntPtr;
typedef std::uintptr_t UIntPtr;

// Character codes used by text conversions.
enum GSCharCodeValue : Int32 { CC_Default = 0, CC_WestEuropean = 3, CC_UTF8 = 99 };
}  // namespace GS

// GSCharCode is a plain Int32 holding the GS::GSCharCodeValue numbers, so any integer can be
// passed where a character code is expected.
typedef Int32 GSCharCode;
constexpr GSCharCode CC_Default = GS::CC_Default;
constexpr GSCharCode CC_WestEuropean = GS::CC_WestEuropean;
constexpr GSCharCode CC_UTF8 = GS::CC_UTF8;

#endif
