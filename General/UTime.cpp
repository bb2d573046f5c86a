/*
 * Converts between calendar dates, day numbers and seconds counts in the proleptic Gregorian
 * calendar. A date becomes a day number as the days of all earlier years (DaysFromYear), plus the
 * days of the earlier months from the tables, plus the day. DateFromDays goes back the same way:
 * YearFromDays finds the year, and MonthFromDays finds the month within it. The seconds counts add
 * clock seconds to days counted from the 1904 epoch. GetSystemTime reads the local clock, and
 * GetDateTime formats it.
 */
#include "UTime.hpp"

#include <cstdio>
#include <ctime>

namespace {

// Days before the first of month m + 1, for m = 0..12.
const long CommonYearTable[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Same as the common table but with a 29-day February, so every entry from index 2 on is one
// larger.
const long LeapYearTable[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

const long* MonthTable (bool leap)
{
    return leap ? LeapYearTable : CommonYearTable;
}

const long SecondsPerDay = 86400;

}  // namespace

namespace UTime {

bool isLeapYear (long year)
{
    // For example, 1900 is not a leap year and 2000 is.
    return (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
}

long DaysFromYear (long year)
{
    const long y = year - 1;
    // Days in years 1 to year − 1. For example, year 5 gives y = 4 and 1460 + 1 = 1461; year 1
    // gives 0.
    return 365 * y + y / 4 - y / 100 + y / 400;
}

long DaysFromZero (long year, unsigned char month, long day)
{
    // DaysFromMonth(month − 1) is the days before the month. For example, 1 January of year 1 is
    // day 1, and 1 March of a leap year is day 60 + 1 of that year.
    return DaysFromYear (year) + DaysFromMonth (static_cast<long> (month) - 1, isLeapYear (year)) + day;
}

long YearFromDays (long dayNumber)
{
    // dayNumber / 366 never lies after the year sought; year 1 is the first year of the count
    // (starting at year 0 would put day 1 on the last day of year 0).
    long year = dayNumber / 366;
    if (year < 1)
        year = 1;
    // A day of the year runs from 1 to 365 or 366, so the year moves on until the day falls inside
    // it. For example, day 366 leaves 366 > 365 for year 1 and so gives year 2. Zero or negative
    // day numbers give year 1.
    while (dayNumber - DaysFromYear (year) > (isLeapYear (year) ? 366 : 365))
        ++year;
    return year;
}

void DateFromDays (long dayNumber, SDateRecord& date)
{
    const long year = YearFromDays (dayNumber);
    const bool leap = isLeapYear (year);
    const long dayOfYear = dayNumber - DaysFromYear (year);
    const long month = MonthFromDays (dayOfYear, leap);
    date.year = static_cast<short> (year);
    date.month = static_cast<unsigned char> (month);
    // For example, day of year 32: MonthFromDays gives 2, and 32 − 31 = 1, so the date is 1
    // February.
    date.day = static_cast<unsigned char> (dayOfYear - DaysFromMonth (month - 1, leap));
}

long MonthFromDays (long dayOfYear, bool leap)
{
    const long* table = MonthTable (leap);
    for (long m = 0; m < 13; ++m) {
        // Takes the first m whose days-before-month-m+1 reaches dayOfYear. Day 31 gives 1
        // (January) and day 32 gives 2.
        if (table[m] >= dayOfYear)
            return m;
    }
    return 13;  // beyond the end of the year
}

long DaysFromMonth (long month, bool leap)
{
    if (month < 0 || month > 12)
        return 0;
    return MonthTable (leap)[month];
}

long MaxDayFromMonth (unsigned char month, bool leap)
{
    if (month < 1 || month > 12)
        return 0;
    // For example, February in a leap year gives 60 − 31 = 29.
    return DaysFromMonth (month, leap) - DaysFromMonth (month - 1, leap);
}

long SecondsFromZero (unsigned char hour, unsigned char minute, unsigned char second)
{
    return 3600L * hour + 60L * minute + second;
}

void ClockFromSeconds (long seconds, SClockRecord& clock)
{
    clock.hour = static_cast<unsigned char> (seconds / 3600);
    const long rest = seconds % 3600;
    clock.minute = static_cast<unsigned char> (rest / 60);
    clock.second = static_cast<unsigned char> (rest % 60);
}

void SystemToSTime (long seconds, STimeRecord& time)
{
    const long day = seconds / SecondsPerDay;
    SClockRecord clock;
    ClockFromSeconds (seconds % SecondsPerDay, clock);
    SDateRecord date;
    // Seconds 0 falls on Epoch1904Day, 1 January 1904. For example, 90061 seconds is day 1 plus
    // 3661 seconds: 2 January 1904, 01:01:01.
    DateFromDays (Epoch1904Day + day, date);
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    time.hour = clock.hour;
    time.minute = clock.minute;
    time.second = clock.second;
}

long SToSystemTime (STimeRecord& time)
{
    // The inverse of SystemToSTime: 1 January 1904 00:00:00 gives 695056 · 86400 −
    // Epoch1904Seconds = 0.
    return DaysFromZero (time.year, time.month, time.day) * SecondsPerDay +
           SecondsFromZero (time.hour, time.minute, time.second) - Epoch1904Seconds;
}

short WeekDay (short year, unsigned char month, unsigned char day)
{
    const long rest = DaysFromZero (year, month, day) % 7;
    // 1 is Monday through 7 is Sunday. For example, 1 January 1904 is day 695056, whose remainder
    // 5 is a Friday.
    return static_cast<short> (rest == 0 ? 7 : rest);
}

short WeekFromDate (short year, unsigned char month, unsigned char day)
{
    const int w = WeekDay (year, month, day);
    const int d = day;
    // Gives 0 when the day of the month is smaller than its weekday number. Otherwise, for
    // example, day 8 on a Monday gives (8 − 1 + 7) / 7 + 1 = 3.
    if (d < w)
        return 0;
    return static_cast<short> ((d - w + 7) / 7 + 1);
}

void GetSystemTime (STimeRecord& time)
{
    const std::time_t now = std::time (nullptr);
    std::tm local {};
    // tm_year counts from 1900 and tm_mon from 0, which the lines below correct.
    localtime_r (&now, &local);
    time.year = static_cast<short> (local.tm_year + 1900);
    time.month = static_cast<unsigned char> (local.tm_mon + 1);
    time.day = static_cast<unsigned char> (local.tm_mday);
    time.hour = static_cast<unsigned char> (local.tm_hour);
    time.minute = static_cast<unsigned char> (local.tm_min);
    time.second = static_cast<unsigned char> (local.tm_sec);
}

bool GetDateTime (char* text, size_t textCapacity)
{
    if (text == nullptr || textCapacity == 0)
        return false;
    STimeRecord now;
    GetSystemTime (now);
    char buffer[64];
    const int length = std::snprintf (buffer, sizeof (buffer), "%d.%02d.%02d. %02d:%02d:%02d", now.year, now.month,
                                      now.day, now.hour, now.minute, now.second);
    // With a four-digit year the text is DateTimeTextLength (20) characters, so textCapacity needs
    // 21. The check above makes text[0] always writable.
    if (length < 0 || static_cast<size_t> (length) >= textCapacity) {
        text[0] = '\0';
        return false;
    }
    // Copies the terminating NUL too (i reaches length).
    for (int i = 0; i <= length; ++i)
        text[i] = buffer[i];
    return true;
}

}  // namespace UTime
