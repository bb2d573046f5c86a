// The host clock.
#ifndef GSROOT_TIME_HPP
#define GSROOT_TIME_HPP

#include "GSRoot/Types.hpp"

// Broken-down form of a GSTime: TIGetTimeRecord fills it and TIGetGSTime reads it back, with mode
// TI_LOCAL_TIME or TI_UTC_TIME telling which clock the fields follow.
struct GSTimeRecord {
    UInt16 year = 0;
    UInt16 month = 0;      // 1-12
    UInt16 dayOfWeek = 0;  // 0 Sunday
    UInt16 day = 0;        // 1-31
    UInt16 hour = 0;
    UInt16 minute = 0;
    UInt16 second = 0;
    UInt16 millisecond = 0;
};

constexpr Int32 TI_LOCAL_TIME = 0;
constexpr Int32 TI_UTC_TIME = 1;

GSTime TIGetTime ();
// Mode 0 gives local time, 1 UTC.
void TIGetTimeRecord (GSTime time, GSTimeRecord* record, Int32 mode = TI_LOCAL_TIME);
GSErrCode TIGetGSTime (const GSTimeRecord* record, GSTime* time, Int32 mode = TI_LOCAL_TIME);

#endif
