#pragma once

#include <string>
#include <string_view>

// The game's texts are DOS text in code page 437. In UTF-8: bytes below 0x80
// as they are (control bytes stay control characters, for a JSON writer to
// escape), each byte from 0x80 on the character code page 437 gives it.
std::string Utf8FromCp437(std::string_view text);

// The character of one byte of code page 437: below 0x80 the byte itself.
char16_t Cp437Char(unsigned char byte);
