#include "core/ReportText.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Printf(const char* format, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Appended(long long value, int width, Padding padding)
{
    std::string out = "x";  // appends, never replaces
    AppendNumber(out, value, width, padding);
    return out.substr(1);
}

// Every value a 16-bit field of the game can hold, and one more on either
// side (a month shown one higher), in each form the report uses.
TEST(AppendNumber, MatchesPrintfForEvery16BitValue)
{
    for (long long v = -32769; v <= 32768; ++v) {
        ASSERT_EQ(Appended(v, 0, Padding::Blanks), Printf("%lld", v)) << v;
        ASSERT_EQ(Appended(v, 4, Padding::Blanks), Printf("%4lld", v)) << v;
        ASSERT_EQ(Appended(v, 2, Padding::Zeros), Printf("%02lld", v)) << v;
        ASSERT_EQ(Appended(v, 4, Padding::Zeros), Printf("%04lld", v)) << v;
    }
}

TEST(AppendNumber, MatchesPrintfAtTheEndsOfItsRange)
{
    for (long long v : {-9223372036854775807LL - 1, 9223372036854775807LL, -1LL, 0LL}) {
        EXPECT_EQ(Appended(v, 0, Padding::Blanks), Printf("%lld", v));
        EXPECT_EQ(Appended(v, 30, Padding::Blanks), Printf("%30lld", v));
        EXPECT_EQ(Appended(v, 30, Padding::Zeros), Printf("%030lld", v));
    }
}

// The date goes a quicker way for four-digit years and two-digit months and
// days; both ways must give what "%4d/%02d/%02d" gives.
TEST(AppendDate, MatchesPrintf)
{
    const int years[] = {-32768, -1, 0, 7, 999, 1000, 1411, 1499, 9999, 10000, 32767};
    const int parts[] = {-32768, -10, -1, 0, 1, 9, 10, 12, 31, 99, 100, 32768};
    for (int y : years)
        for (int m : parts)
            for (int d : parts) {
                char expected[64];
                std::snprintf(expected, sizeof expected, "%4d/%02d/%02d", y, m, d);
                std::string out;
                AppendDate(out, y, m, d);
                ASSERT_EQ(out, expected) << y << " " << m << " " << d;
            }
}

TEST(FormatText, FormsTextsLongerThanItsFirstBuffer)
{
    const std::string name(1000, 'a');
    EXPECT_EQ(FormatText("<%s>", name.c_str()), "<" + name + ">");
}

}  // namespace
