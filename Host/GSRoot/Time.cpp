/*
 * Time is kept as milliseconds since the Unix epoch, with conversions to and from calendar records
 * in UTC or local time. HostClock can freeze the clock so that every TIGetTime call returns one
 * chosen value until Release.
 */
#include "GSRoot/Time.hpp"
#include "GSRoot/GSRootState.hpp"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
std::atomic<bool> clockFixed {false};
std::atomic<GSTime> fixedTime {0};
}  // namespace

GSTime TIGetTime ()
{
    // A fixed clock takes precedence over the system clock.
    if (clockFixed)
        return fixedTime;
    using namespace std::chrono;
    return static_cast<GSTime> (duration_cast<milliseconds> (system_clock::now ().time_since_epoch ()).count ());
}

void TIGetTimeRecord (GSTime time, GSTimeRecord* record, Int32 mode)
{
    if (record == nullptr)
        return;
    // Whole seconds go to the C calendar functions and the remainder becomes the millisecond: 1500
    // gives second 1 and millisecond 500.
    std::time_t seconds = static_cast<std::time_t> (time / 1000);
    std::tm parts {};
    if (mode == TI_UTC_TIME)
        gmtime_r (&seconds, &parts);
    else
        localtime_r (&seconds, &parts);
    record->year = static_cast<UInt16> (parts.tm_year + 1900);
    record->month = static_cast<UInt16> (parts.tm_mon + 1);
    record->dayOfWeek = static_cast<UInt16> (parts.tm_wday);
    record->day = static_cast<UInt16> (parts.tm_mday);
    record->hour = static_cast<UInt16> (parts.tm_hour);
    record->minute = static_cast<UInt16> (parts.tm_min);
    record->second = static_cast<UInt16> (parts.tm_sec);
    record->millisecond = static_cast<UInt16> (time % 1000);
}

GSErrCode TIGetGSTime (const GSTimeRecord* record, GSTime* time, Int32 mode)
{
    // Only coarse field ranges are checked here; anything else the C conversion cannot represent
    // is caught by its -1 result below.
    if (record == nullptr || time == nullptr || record->month < 1 || record->month > 12 || record->day < 1 ||
        record->day > 31 || record->year < 1970)
        return static_cast<GSErrCode> (0x81010003u);
    std::tm parts {};
    parts.tm_year = record->year - 1900;
    parts.tm_mon = record->month - 1;
    parts.tm_mday = record->day;
    parts.tm_hour = record->hour;
    parts.tm_min = record->minute;
    parts.tm_sec = record->second;
    // A value of -1 lets mktime decide whether daylight saving applies to a local time.
    parts.tm_isdst = -1;
    std::time_t seconds = (mode == TI_UTC_TIME) ? timegm (&parts) : mktime (&parts);
    if (seconds == static_cast<std::time_t> (-1))
        return static_cast<GSErrCode> (0x81010003u);
    *time = static_cast<GSTime> (seconds) * 1000 + record->millisecond;
    return NoError;
}

namespace HostClock {
void Fix (GSTime time)
{
    // The time is stored before the flag is raised, so a reader that sees the flag set also sees
    // this value.
    fixedTime = time;
    clockFixed = true;
}
void Release ()
{
    clockFixed = false;
}
}  // namespace HostClock
