/*
 * Counts and words the days between two dates of the game, and splits a count of seconds into a
 * UTC date and time. The two use different calendars: the game's has a leap year every fourth
 * year, UtcTimeOf follows the Gregorian rule.
 */
#include "core/Calendar.h"

#include <cstdint>

#include "core/ReportText.h"
#include "core/ReportWords.h"

std::optional<int> DaysBetween(const QuestDate& from, const QuestDate& to)
{
    // Checked first, since DayNumber indexes its month table with month - 1.
    if (!IsCalendarDate(from) || !IsCalendarDate(to))
        return std::nullopt;
    return static_cast<int>(CalendarDetail::DayNumber(to) - CalendarDetail::DayNumber(from));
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
    // Division truncates towards zero, so borrow a day: -1 second becomes day -1, 23:59:59.
    if (rest < 0) {
        --days;
        rest += kDay;
    }
    // Days since 0000-03-01, so that a leap day ends its year.
    days += 719468;
    // The offset makes negative days round down: day -1 falls in era -1, as its day 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing: day 1460, a leap day, gives 1459 / 365 = 3, still
    // the fourth year.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March have 153 days: dayOfYear 31 gives month 1, and day 1 below, 1 April.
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
