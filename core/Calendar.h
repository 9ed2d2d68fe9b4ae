#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/QuestRecord.h"
#include "core/ReportLanguage.h"

// The calendar of the game's time: months of 31, 28 or 29, 31, 30, 31, 30,
// 31, 31, 30, 31, 30 and 31 days, and every year divisible by 4 a leap year.
// Dates are as the report shows them, the month from 1.

// Whether the date is one of the calendar's: a month of 1 to 12, a day
// within its month.
bool IsCalendarDate(const QuestDate& date);

// The days from `from` to `to`: 0 for the same day, negative when `to` lies
// before `from`. None when either is no date of the calendar.
std::optional<int> DaysBetween(const QuestDate& from, const QuestDate& to);

// The days from the first day of year 0 to `date`; none when it is no date
// of the calendar. DaysBetween is the difference of two of them.
std::optional<std::int64_t> CalendarDayNumber(const QuestDate& date);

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
