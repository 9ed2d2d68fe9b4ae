/*
 * Checks the count of days between two dates and the words made from such a count. DaysBetween
 * gives a signed count, or no value for a date that does not exist; DaysLeftText takes a number of
 * days and a language. The two are tested apart, each with its own table, so a wrong count cannot
 * show up as wrong words.
 */
#include "core/Calendar.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestRows.h"

namespace {

struct DaysCase : Row {
    QuestDate from;  // months from 1
    QuestDate to;
    // Empty if either date does not exist, which is distinct from 0 for the same day.
    std::optional<int> days;
};

class DaysLeft : public ::testing::TestWithParam<DaysCase> {};

TEST_P(DaysLeft, CountsOnTheGamesCalendar)
{
    const DaysCase& c = GetParam();
    EXPECT_EQ(DaysBetween(c.from, c.to), c.days);
}

// Every fourth year is a leap year, 1400 included: from 1400 to 1500 that makes 100 * 365 + 25 =
// 36525 days, where the Gregorian rule would give 36524. June 2 to October 1 is 28 + 31 + 31 + 30
// + 1 = 121. The rows without a result have the bad date second, except the last, whose day 0
// comes first and shows that both dates are checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysLeft,
    ::testing::Values(DaysCase{{"DueToday"}, {1404, 6, 2}, {1404, 6, 2}, 0},
                      DaysCase{{"OneDayLeft"}, {1404, 6, 2}, {1404, 6, 3}, 1},
                      DaysCase{{"OneDayLate"}, {1404, 6, 2}, {1404, 6, 1}, -1},
                      DaysCase{{"ThirtyOneDaysInJanuary"}, {1405, 1, 31}, {1405, 2, 1}, 1},
                      DaysCase{{"ThirtyDaysInApril"}, {1405, 4, 30}, {1405, 5, 1}, 1},
                      DaysCase{{"TwentyNinthOfFebruaryIn1404"}, {1404, 2, 28}, {1404, 3, 1}, 2},
                      DaysCase{{"TwentyEighthOfFebruaryIn1405"}, {1405, 2, 28}, {1405, 3, 1}, 1},
                      DaysCase{{"LeapYearHas366Days"}, {1404, 1, 1}, {1405, 1, 1}, 366},
                      DaysCase{{"OtherYearsHave365"}, {1405, 1, 1}, {1406, 1, 1}, 365},
                      DaysCase{{"AcrossTheYearsEnd"}, {1404, 12, 31}, {1405, 1, 1}, 1},
                      DaysCase{{"JuneToOctober"}, {1404, 6, 2}, {1404, 10, 1}, 121},
                      DaysCase{{"ACenturyOfLeapYears"}, {1400, 1, 1}, {1500, 1, 1}, 36525},
                      DaysCase{{"AMonthOf13IsNone"}, {1404, 6, 2}, {1404, 13, 1}, std::nullopt},
                      DaysCase{{"AMonthOf0IsNone"}, {1404, 6, 2}, {1404, 0, 1}, std::nullopt},
                      DaysCase{{"ADayOf32IsNone"}, {1404, 6, 2}, {1404, 1, 32}, std::nullopt},
                      DaysCase{{"ADayOf0IsNone"}, {1404, 6, 2}, {1404, 1, 0}, std::nullopt},
                      DaysCase{{"TheThirtyFirstOfJuneIsNone"}, {1404, 6, 2}, {1404, 6, 31}, std::nullopt},
                      DaysCase{{"TheTwentyNinthOfFebruary1405IsNone"}, {1404, 6, 2}, {1405, 2, 29}, std::nullopt},
                      DaysCase{{"AGameDateOutsideTheCalendarIsNone"}, {1404, 12, 0}, {1404, 12, 1}, std::nullopt}),
    RowName);

struct TextCase : Row {
    ReportLanguage language;
    int days;
    const char* text;
};

class DaysLeftWords : public ::testing::TestWithParam<TextCase> {};

TEST_P(DaysLeftWords, SayTheDaysInWords)
{
    EXPECT_EQ(DaysLeftText(GetParam().days, GetParam().language), GetParam().text);
}

constexpr ReportLanguage kEnglish = ReportLanguage::English;
constexpr ReportLanguage kGerman = ReportLanguage::German;

// The sign picks the wording and is dropped from the number, so -40 reads as 40 days late. 1 and
// -1 take the singular, and 0 has words without a number. The leading space and the parentheses
// belong to the text. The German rows expect the byte 0x1F and a '|' inside words, so these
// strings must not be replaced with UTF-8 spellings.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysLeftWords,
    ::testing::Values(TextCase{{"Many"}, kEnglish, 121, " (121 days left)"},
                      TextCase{{"One"}, kEnglish, 1, " (1 day left)"},
                      TextCase{{"Today"}, kEnglish, 0, " (due today)"},
                      TextCase{{"OneLate"}, kEnglish, -1, " (1 day late)"},
                      TextCase{{"ManyLate"}, kEnglish, -40, " (40 days late)"},
                      TextCase{{"GermanMany"}, kGerman, 121, " (noch 121 Tage)"},
                      TextCase{{"GermanTwo"}, kGerman, 2, " (noch 2 Tage)"},
                      TextCase{{"GermanOne"}, kGerman, 1, " (noch 1 Tag)"},
                      TextCase{{"GermanToday"}, kGerman, 0, " (heute f\x1F" "llig)"},
                      TextCase{{"GermanOneLate"}, kGerman, -1, " (1 Tag |berf\x1F" "llig)"},
                      TextCase{{"GermanManyLate"}, kGerman, -40, " (40 Tage |berf\x1F" "llig)"}),
    RowName);

} // namespace
