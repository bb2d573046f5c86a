#ifndef UTIME_HPP
#define UTIME_HPP

#include <cstddef>

// Proleptic Gregorian calendar helpers. Day numbers count from day 1 = 1 January of year 1;
// the seconds count of SystemToSTime/SToSystemTime starts at 1 January 1904, 00:00:00.

struct STimeRecord {
    short year = 0;
    unsigned char month = 0;
    unsigned char day = 0;
    unsigned char hour = 0;
    unsigned char minute = 0;
    unsigned char second = 0;
};

struct SDateRecord {
    short year = 0;
    unsigned char month = 0;
    unsigned char day = 0;
};

struct SClockRecord {
    unsigned char hour = 0;
    unsigned char minute = 0;
    unsigned char second = 0;
};

namespace UTime {

// Day number of 1 January 1904 and the seconds from day 0 to it.
constexpr long Epoch1904Day = 695056;
constexpr long Epoch1904Seconds = 60052838400L;

// Text length of GetDateTime with a four-digit year, without the terminating NUL.
constexpr size_t DateTimeTextLength = 20;

bool isLeapYear (long year);
long DaysFromYear (long year);
long DaysFromZero (long year, unsigned char month, long day);
long YearFromDays (long dayNumber);
void DateFromDays (long dayNumber, SDateRecord& date);
long MonthFromDays (long dayOfYear, bool leap);
long DaysFromMonth (long month, bool leap);
long MaxDayFromMonth (unsigned char month, bool leap);
long SecondsFromZero (unsigned char hour, unsigned char minute, unsigned char second);
void ClockFromSeconds (long seconds, SClockRecord& clock);
void SystemToSTime (long seconds, STimeRecord& time);
long SToSystemTime (STimeRecord& time);
short WeekDay (short year, unsigned char month, unsigned char day);
short WeekFromDate (short year, unsigned char month, unsigned char day);
void GetSystemTime (STimeRecord& time);

// Writes the current local time as "2024.03.07. 14:05:09" into text, which holds textCapacity bytes.
// Returns false (and an empty text when there is room for the NUL) when the text does not fit.
bool GetDateTime (char* text, size_t textCapacity);

}  // namespace UTime

#endif
