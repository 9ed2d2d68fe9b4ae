#pragma once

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
