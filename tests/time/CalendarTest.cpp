/*
 * Checks UTime's calendar arithmetic: day counts with 1 January of year 1 as day 1, weekdays from
 * Monday 1 to Sunday 7, leap years, month lookups, week numbers, and conversion between seconds
 * from 1 January 1904 and date-time records. One round trip checks that DateFromDays inverts
 * DaysFromZero for every day up to the end of 2500. The seconds conversion is compared with
 * gmtime_r after shifting by the offset between the 1904 and 1970 origins. The last test checks
 * the fixed length of GetDateTime's text and what it does with a buffer that is too small.
 */
#include "UTime.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

// Seconds from 1 January 1904 to 1 January 1970.
const long UnixEpochFrom1904 = 2082844800L;

}  // namespace

TEST (Calendar, FixedDates)
{
    // Day numbering starts at 1, not 0.
    EXPECT_EQ (UTime::DaysFromZero (1, 1, 1), 1);
    EXPECT_EQ (UTime::DaysFromZero (1904, 1, 1), 695056);
    EXPECT_EQ (UTime::WeekDay (2024, 1, 1), 1);  // Monday
    EXPECT_EQ (UTime::WeekDay (2024, 1, 7), 7);  // Sunday
    EXPECT_FALSE (UTime::isLeapYear (1900));
    EXPECT_TRUE (UTime::isLeapYear (2000));
    EXPECT_TRUE (UTime::isLeapYear (2024));
    EXPECT_FALSE (UTime::isLeapYear (2023));
    EXPECT_EQ (UTime::MaxDayFromMonth (2, true), 29);
    EXPECT_EQ (UTime::MaxDayFromMonth (2, false), 28);
    EXPECT_EQ (UTime::MaxDayFromMonth (12, false), 31);
    // A month out of range gives 0 instead of a day count.
    EXPECT_EQ (UTime::MaxDayFromMonth (13, false), 0);
    // Day of year counts from 1: day 31 is still January and day 32 is February; day 60 is 29
    // February in a leap year but 1 March otherwise.
    EXPECT_EQ (UTime::MonthFromDays (31, false), 1);
    EXPECT_EQ (UTime::MonthFromDays (32, false), 2);
    EXPECT_EQ (UTime::MonthFromDays (60, true), 2);
    EXPECT_EQ (UTime::MonthFromDays (60, false), 3);
    // A day past the end of the year gives month 13; it does not wrap to January.
    EXPECT_EQ (UTime::MonthFromDays (400, true), 13);
    // 1 h, 2 min and 3 s give 3600 + 120 + 3 = 3723.
    EXPECT_EQ (UTime::SecondsFromZero (1, 2, 3), 3723);

    // January 2024 begins on a Monday: its first seven days are week 2.
    EXPECT_EQ (UTime::WeekFromDate (2024, 1, 1), 2);
    EXPECT_EQ (UTime::WeekFromDate (2024, 1, 7), 2);
    EXPECT_EQ (UTime::WeekFromDate (2024, 1, 8), 3);
    // February 2024 begins on a Thursday: the days before its first Monday are week 0.
    EXPECT_EQ (UTime::WeekFromDate (2024, 2, 1), 0);
}

TEST (Calendar, LastDayOfYearsAndFirstDay)
{
    struct Case {
        long year;
        unsigned char month;
        unsigned char day;
    };
    // The cases cover year ends in years 1, 4, 100 and 400, and the end of February in the century
    // years 1900 (not leap), 2000 (leap) and 2100 (not leap).
    const Case cases[] = {{1, 1, 1},    {1, 12, 31},   {4, 12, 31},    {100, 12, 31},  {400, 12, 31}, {1900, 2, 28},
                          {1900, 3, 1}, {2000, 2, 29}, {2000, 12, 31}, {2024, 12, 31}, {2100, 3, 1}};
    for (const Case& c : cases) {
        SDateRecord date;
        UTime::DateFromDays (UTime::DaysFromZero (c.year, c.month, c.day), date);
        EXPECT_EQ (date.year, c.year);
        EXPECT_EQ (date.month, c.month) << c.year;
        EXPECT_EQ (date.day, c.day) << c.year;
    }
}

TEST (Calendar, EveryDayRoundTrips)
{
    const long last = UTime::DaysFromZero (2500, 12, 31);
    long previousYear = 1;
    // About 913,000 days; ASSERT stops at the first bad day so one error does not repeat thousands
    // of times.
    for (long day = 1; day <= last; ++day) {
        SDateRecord date;
        UTime::DateFromDays (day, date);
        ASSERT_GE (date.month, 1);
        ASSERT_LE (date.month, 12);
        ASSERT_GE (date.day, 1);
        ASSERT_LE (date.day, UTime::MaxDayFromMonth (date.month, UTime::isLeapYear (date.year)));
        ASSERT_EQ (UTime::DaysFromZero (date.year, date.month, date.day), day);
        // Years never go back as the day number rises.
        ASSERT_GE (date.year, previousYear);
        previousYear = date.year;
    }
}

TEST (Calendar, SecondsFrom1904)
{
    // Fields in order: year, month, day, hour, minute, second.
    STimeRecord origin {1904, 1, 1, 0, 0, 0};
    EXPECT_EQ (UTime::SToSystemTime (origin), 0);
    STimeRecord back;
    UTime::SystemToSTime (0, back);
    // Field by field: the record's padding byte holds nothing to compare.
    EXPECT_EQ (back.year, origin.year);
    EXPECT_EQ (back.month, origin.month);
    EXPECT_EQ (back.day, origin.day);
    EXPECT_EQ (back.hour, origin.hour);
    EXPECT_EQ (back.minute, origin.minute);
    EXPECT_EQ (back.second, origin.second);

    // Against the C library's UTC calendar, across leap days and century years.
    for (long seconds = 0; seconds < 6500000000L; seconds += 86400L * 17 + 3607) {
        // Values reach about 4.4e9 s after 1970, so this needs a time_t wider than 32 bits.
        const std::time_t unixTime = static_cast<std::time_t> (seconds - UnixEpochFrom1904);
        std::tm utc {};
        ASSERT_NE (gmtime_r (&unixTime, &utc), nullptr);

        STimeRecord record;
        UTime::SystemToSTime (seconds, record);
        ASSERT_EQ (record.year, utc.tm_year + 1900) << seconds;
        ASSERT_EQ (record.month, utc.tm_mon + 1) << seconds;
        ASSERT_EQ (record.day, utc.tm_mday) << seconds;
        ASSERT_EQ (record.hour, utc.tm_hour);
        ASSERT_EQ (record.minute, utc.tm_min);
        ASSERT_EQ (record.second, utc.tm_sec);
        ASSERT_EQ (UTime::SToSystemTime (record), seconds);
        // WeekDay gives Sunday as 7, so % 7 turns it into tm_wday's 0, and Monday to Saturday keep
        // 1 to 6.
        ASSERT_EQ (UTime::WeekDay (record.year, record.month, record.day) % 7, utc.tm_wday);
    }
}

TEST (Calendar, DateTimeTextRespectsCapacity)
{
    char text[32];
    ASSERT_TRUE (UTime::GetDateTime (text, sizeof (text)));
    // The text is exactly DateTimeTextLength characters long, with '.' at positions 4 and 10 and a
    // space at 11.
    EXPECT_EQ (std::strlen (text), UTime::DateTimeTextLength);
    EXPECT_EQ (text[4], '.');
    EXPECT_EQ (text[10], '.');
    EXPECT_EQ (text[11], ' ');

    char exact[UTime::DateTimeTextLength + 1];
    // The length plus one byte for the terminator is just enough.
    EXPECT_TRUE (UTime::GetDateTime (exact, sizeof (exact)));

    char small[UTime::DateTimeTextLength + 8];
    std::memset (small, 'x', sizeof (small));
    // One byte short fails and stores an empty string; the 'x' at index DateTimeTextLength shows
    // that the call wrote nothing at or past the size it was given.
    EXPECT_FALSE (UTime::GetDateTime (small, UTime::DateTimeTextLength));
    EXPECT_EQ (small[0], '\0');
    EXPECT_EQ (small[UTime::DateTimeTextLength], 'x');
}
