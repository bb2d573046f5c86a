// Basic records and error codes of the host API.
#ifndef APIDEFS_BASE_H
#define APIDEFS_BASE_H

#include <cstring>

#include "GSRoot.hpp"

// A GUID kept as its 16 raw bytes; equality and ordering compare those bytes directly rather than
// field by field.
struct API_Guid {
    UInt32 time_low;
    UInt16 time_mid;
    UInt16 time_hi_and_version;
    UInt8 clock_seq_hi_and_reserved;
    UInt8 clock_seq_low;
    UInt8 node[6];

    // memcmp compares the whole object, so equality holds only if there are no padding bytes; the
    // static_assert below checks this.
    bool operator== (const API_Guid& o) const { return std::memcmp (this, &o, sizeof (API_Guid)) == 0; }
    bool operator!= (const API_Guid& o) const { return !(*this == o); }
    // Orders by raw memory bytes, not by the numeric values of the fields; it agrees with == and
    // gives a strict order for sorted containers.
    bool operator<(const API_Guid& o) const { return std::memcmp (this, &o, sizeof (API_Guid)) < 0; }
    UInt32 GetHashValue () const;
};
// The fields add up to 4 + 2 + 2 + 1 + 1 + 6 = 16 bytes, so any padding would make the size larger
// and fail this check.
static_assert (sizeof (API_Guid) == 16, "API_Guid is 16 bytes");

extern const API_Guid APINULLGuid;

API_Guid GSGuid2APIGuid (const GS::Guid& guid);
GS::Guid APIGuid2GSGuid (const API_Guid& guid);
GS::UniString APIGuidToString (const API_Guid& guid);
API_Guid APIGuidFromString (const char* text);
API_Guid APIGuidFromString (const GS::UniString& text);
// True only when all 16 bytes match APINULLGuid.
inline bool IsNullGuid (const API_Guid& g)
{
    return g == APINULLGuid;
}

// Host error codes (0 is success; host errors have the form 0x8106xxxx).
constexpr GSErrCode APIERR_GENERAL = static_cast<GSErrCode> (0x81060001u);
constexpr GSErrCode APIERR_MEMFULL = static_cast<GSErrCode> (0x81060002u);
constexpr GSErrCode APIERR_BADPARS = static_cast<GSErrCode> (0x81060004u);
constexpr GSErrCode APIERR_BADINDEX = static_cast<GSErrCode> (0x81060006u);
constexpr GSErrCode APIERR_BADNAME = static_cast<GSErrCode> (0x81060007u);
constexpr GSErrCode APIERR_BADID = static_cast<GSErrCode> (0x81060009u);
constexpr GSErrCode APIERR_NOTINIT = static_cast<GSErrCode> (0x8106000Au);
constexpr GSErrCode APIERR_DELETED = static_cast<GSErrCode> (0x81060014u);
constexpr GSErrCode APIERR_REFUSEDCMD = static_cast<GSErrCode> (0x81060022u);
constexpr GSErrCode APIERR_NOTSUPPORTED = static_cast<GSErrCode> (0x81060030u);
constexpr GSErrCode APIERR_NOPLAN = static_cast<GSErrCode> (0x81060040u);
constexpr GSErrCode APIERR_NEEDSUNDOSCOPE = static_cast<GSErrCode> (0x81060050u);
constexpr GSErrCode APIERR_CANCEL = static_cast<GSErrCode> (0x81060060u);
// Change refused: the element lies on a locked layer / the element itself is locked.
constexpr GSErrCode APIERR_LAYERLOCKED = static_cast<GSErrCode> (0x810600CFu);
constexpr GSErrCode APIERR_ELEMLOCKED = static_cast<GSErrCode> (0x8106012Fu);

namespace GS {
// Lets API_Guid be a GS::HashTable key, as in the reservation conflict table; the hash comes from
// GetHashValue.
template <>
struct Hasher<API_Guid> {
    std::size_t operator() (const API_Guid& key) const { return key.GetHashValue (); }
};
}  // namespace GS

#endif
