#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/QuestRecord.h"
#include "core/ReportLanguage.h"

// The calendar of the game's time: months of 31, 28 or 29, 31, 30, 31, 30,
// 31, 31, 30, 31, 30 and 31 days, and every year divisible by 4 a leap year.
// Dates are as the report shows them, the month from 1.

// Inline, as the report asks for the days left to tens of thousands of
// deadlines.
namespace CalendarDetail {

inline constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The days of the year before each month, in a year that is no leap year.
inline constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

inline bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0;
}

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since the first day of year 0, for a date of the calendar.
inline std::int64_t DayNumber(const QuestDate& date)
{
    const std::int64_t year = date.year;
    // Leap years from year 0 up to the year before this one.
    const std::int64_t leapYears = FloorDiv(year + 3, 4);
    const bool leap = IsLeapYear(year) && date.month > 2;
    return 365 * year + leapYears + kDaysBefore[date.month - 1] + (leap ? 1 : 0) + date.day - 1;
}

}  // namespace CalendarDetail

// Whether the date is one of the calendar's: a month of 1 to 12, a day
// within its month.
inline bool IsCalendarDate(const QuestDate& date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    const int days =
        CalendarDetail::kMonthDays[date.month - 1] + (date.month == 2 && CalendarDetail::IsLeapYear(date.year) ? 1 : 0);
    return date.day <= days;
}

// The days from `from` to `to`: 0 for the same day, negative when `to` lies
// before `from`. None when either is no date of the calendar.
std::optional<int> DaysBetween(const QuestDate& from, const QuestDate& to);

// The days from the first day of year 0 to `date`; none when it is no date
// of the calendar. DaysBetween is the difference of two of them.
inline std::optional<std::int64_t> CalendarDayNumber(const QuestDate& date)
{
    if (!IsCalendarDate(date))
        return std::nullopt;
    return CalendarDetail::DayNumber(date);
}

// What the report adds to a deadline's line for `days` left to it:
// " (N days left)", " (1 day left)", " (due today)", " (1 day late)",
// " (N days late)", in the words of `language` (in the game's character set).
std::string DaysLeftText(int days, ReportLanguage language);

// The system's calendar, apart from the game's: the UTC date and time of a
// count of seconds since 1970, in the proleptic Gregorian calendar.
struct UtcTime {
    std::int64_t year;
    int month, day, hour, minute, second;  // month 1 to 12, day 1 to 31
};
UtcTime UtcTimeOf(std::int64_t seconds);
