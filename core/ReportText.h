#pragma once

#include <cstring>
#include <string>
#include <string_view>

// printf-style formatting into a string of any length. The game's texts pass
// through byte for byte.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends `value` in decimal as printf's "%<width>d" does (right-aligned in
// at least `width` columns, padded with blanks), or as "%0<width>d" when
// `zeroPad` is set (zeros between the sign and the digits).
void AppendNumber(std::string& out, long long value, int width = 0, bool zeroPad = false);

// Appends the date as "%4d/%02d/%02d" formats it.
void AppendDate(std::string& out, int year, int month, int day);

// The same for the dates a game holds (a four-digit year, month and day 0
// to 99), which need no padding: their ten characters at `text`. False,
// and nothing written, for any other date.
// Inline, for the tens of thousands of deadlines of a large report.
inline bool FormatPlainDate(char* text, int year, int month, int day)
{
    if (year < 1000 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99)
        return false;
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Two digits at once: one load and one store each.
    const auto pair = [](char* at, int n) { std::memcpy(at, kPairs + 2 * n, 2); };
    pair(text, year / 100);
    pair(text + 2, year % 100);
    text[4] = '/';
    pair(text + 5, month);
    text[7] = '/';
    pair(text + 8, day);
    return true;
}
