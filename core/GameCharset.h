#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The game's character set: ASCII, with seven bytes that the game's font
// draws as German letters (it stores Nürnberg as "N|rnberg", Köln as
// "K{ln"):
//
//   0x1F ä   0x7B '{' ö   0x7C '|' ü   0x5B '[' Ä   0x5C '\' Ö   0x5D ']' Ü
//   0x5F '_' ß
//
// The game's own files hold no byte from 0x80 on; a save written by another
// program may, and such a byte is read as the DOS code page 437 has it.
// Every other byte below 0x80 is ASCII: the control bytes stay control
// characters, for a JSON writer to escape.

// The character of one byte of the game's text.
char16_t GameChar(unsigned char byte);

// Whether a byte is one of the seven that the game shows as a German letter.
constexpr bool IsGameLetter(unsigned char byte)
{
    return byte == 0x1F || byte == '{' || byte == '|' || byte == '[' || byte == '\\' || byte == ']' || byte == '_';
}

// The game's text in UTF-8.
std::string Utf8FromGame(std::string_view text);
void AppendUtf8FromGame(std::string& out, std::string_view text);

// Where a file name's own bytes stand inside a text of the game's: the
// save's suffix in a report's title, its page headings and a save list's
// entries ("DKSAVE<suffix>.SAV"). Those bytes are the file system's, not the
// game's, and are not decoded as its text.
struct NameSpan {
    std::size_t at = 0;
    std::size_t size = 0;
};

// The game's text in UTF-8, but for the span, whose bytes pass as they are
// (the file system's names are UTF-8 on Windows, and as a rule elsewhere).
// A span that reaches past the text's end is cut at it.
std::string Utf8FromGame(std::string_view text, NameSpan name);
