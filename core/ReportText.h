#pragma once

#include <string>

// printf-style formatting into a string of any length. The game's texts pass
// through byte for byte.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
