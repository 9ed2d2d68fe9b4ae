#pragma once

#include <cstring>
#include <string>
#include <string_view>

// printf-style formatting into a string of any length. The game's texts pass
// through byte for byte.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How a number is padded to its width: with blanks before it, as printf's
// "%<width>d", or with zeros between the sign and the digits, as "%0<width>d".
enum class Padding { Blanks, Zeros };

// Appends `value` in decimal, right-aligned in at least `width` columns.
void AppendNumber(std::string& out, long long value, int width = 0, Padding padding = Padding::Blanks);

// Appends the date as "%4d/%02d/%02d" formats it.
void AppendDate(std::string& out, int year, int month, int day);

// The same for the dates a game holds (a four-digit year, month and day 0
// to 99), which need no padding: their ten characters at `text`. False,
// and nothing written, for any other date.
// Inline, for the tens of thousands of deadlines of a large report.
[[gnu::always_inline]] inline bool FormatPlainDate(char* text, int year, int month, int day)
{
    if (year < 1000 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99)
        return false;
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Two digits at once: one load and one store each, written out rather
    // than by a helper, which the compiler may leave uninlined.
    std::memcpy(text, kPairs + 2 * (year / 100), 2);
    std::memcpy(text + 2, kPairs + 2 * (year % 100), 2);
    text[4] = '/';
    std::memcpy(text + 5, kPairs + 2 * month, 2);
    text[7] = '/';
    std::memcpy(text + 8, kPairs + 2 * day, 2);
    return true;
}

// Copies the n bytes at `from` to `to`, inline: the pieces of a line are
// names and words of a few dozen bytes, for which a call to memcpy costs more
// than the copy. Fixed-size copies that overlap cover every length.
[[gnu::always_inline]] inline void CopyPiece(char* to, const char* from, std::size_t n)
{
    if (n >= 16) {
        for (std::size_t at = 0; at + 16 < n; at += 16)
            std::memcpy(to + at, from + at, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}
