#include "core/Calendar.h"

#include <cstdint>

#include "core/ReportText.h"
#include "core/ReportWords.h"

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The days of the year before each month, in a year that is no leap year.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since the first day of year 0.
std::int64_t DayNumber(const QuestDate& date)
{
    const std::int64_t year = date.year;
    // Leap years from year 0 up to the year before this one.
    const std::int64_t leapYears = FloorDiv(year + 3, 4);
    const bool leap = IsLeapYear(year) && date.month > 2;
    return 365 * year + leapYears + kDaysBefore[date.month - 1] + (leap ? 1 : 0) + date.day - 1;
}

} // namespace

bool IsCalendarDate(const QuestDate& date)
{
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    const int days = kMonthDays[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
    return date.day <= days;
}

std::optional<int> DaysBetween(const QuestDate& from, const QuestDate& to)
{
    if (!IsCalendarDate(from) || !IsCalendarDate(to))
        return std::nullopt;
    return static_cast<int>(DayNumber(to) - DayNumber(from));
}

std::optional<std::int64_t> CalendarDayNumber(const QuestDate& date)
{
    if (!IsCalendarDate(date))
        return std::nullopt;
    return DayNumber(date);
}

std::string DaysLeftText(int days, ReportLanguage language)
{
    return WithWords(language, [days]<typename Words>(Words) -> std::string {
        if (days == 0)
            return std::string(Words::kDueToday);
        if (days == 1)
            return std::string(Words::kOneDayLeft);
        if (days == -1)
            return std::string(Words::kOneDayLate);
        if (days > 0)
            return FormatText(Words::kDaysLeft, days);
        return FormatText(Words::kDaysLate, -days);
    });
}

// Worked out here rather than by gmtime, which Windows' C library gives only
// from 1970 to 3000: the proleptic Gregorian calendar, in eras of 400 years.
UtcTime UtcTimeOf(std::int64_t seconds)
{
    constexpr std::int64_t kDay = 86400;
    std::int64_t days = seconds / kDay;
    std::int64_t rest = seconds % kDay;
    if (rest < 0) {
        --days;
        rest += kDay;
    }
    // Days since 0000-03-01, so that a leap day ends its year.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 for March
    UtcTime utc{};
    utc.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    utc.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    utc.year = yearOfEra + era * 400 + (utc.month <= 2 ? 1 : 0);
    utc.hour = static_cast<int>(rest / 3600);
    utc.minute = static_cast<int>(rest / 60 % 60);
    utc.second = static_cast<int>(rest % 60);
    return utc;
}
