/*
 * Turns the game's one-byte text into Unicode through a 256-entry table built at compile time.
 * ASCII, the code page 437 half and the seven German letters are merged there, so a lookup is one
 * index. The UTF-8 functions walk a text, pass plain ASCII straight through and encode the rest;
 * the variant with a span decodes on both sides of it and copies the span itself.
 */
#include "core/GameCharset.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The characters of bytes 0x80 to 0xFF, as code page 437 has them.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Every byte's character, made once.
constexpr std::array<char16_t, 256> MakeChars()
{
    std::array<char16_t, 256> chars{};
    for (int byte = 0; byte < 0x80; ++byte)
        chars[static_cast<std::size_t>(byte)] = static_cast<char16_t>(byte);
    for (int byte = 0x80; byte < 0x100; ++byte)
        chars[static_cast<std::size_t>(byte)] = kHigh[byte - 0x80];
    // These seven come after the ASCII loop, which would otherwise put '|' back to 0x7C. They must
    // agree with IsGameLetter: AppendUtf8FromGame copies an ASCII byte unchanged unless that
    // function names it, so an entry added here alone would not reach the UTF-8 text.
    chars[0x1F] = u'\u00E4';  // ä
    chars['{'] = u'\u00F6';   // ö
    chars['|'] = u'\u00FC';   // ü
    chars['['] = u'\u00C4';   // Ä
    chars['\\'] = u'\u00D6';  // Ö
    chars[']'] = u'\u00DC';   // Ü
    chars['_'] = u'\u00DF';   // ß
    return chars;
}

constexpr std::array<char16_t, 256> kChars = MakeChars();

// Every character of the table lies below U+10000: one to three bytes.
void AppendUtf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For ü, 0x00FC: 0xFC >> 6 is 3, giving 0xC3, and the low six bits 0x3C give 0xBC.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

char16_t GameChar(unsigned char byte)
{
    return kChars[byte];
}

void AppendUtf8FromGame(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, a byte such as 0x81 could index the table at
        // a negative place.
        const auto byte = static_cast<std::uint8_t>(c);
        // Nearly every byte is ASCII that stays itself.
        if (byte < 0x80 && !IsGameLetter(byte))
            out += c;
        else
            AppendUtf8(out, kChars[byte]);
    }
}

std::string Utf8FromGame(std::string_view text)
{
    std::string out;
    AppendUtf8FromGame(out, text);
    return out;
}

std::string Utf8FromGame(std::string_view text, NameSpan name)
{
    // The start is cut first, so the subtraction below cannot wrap. With ten bytes of text and a
    // span at 8 of size 5, the span becomes the last two bytes.
    const std::size_t at = std::min(name.at, text.size());
    const std::size_t size = std::min(name.size, text.size() - at);
    std::string out;
    AppendUtf8FromGame(out, text.substr(0, at));
    out += text.substr(at, size);
    AppendUtf8FromGame(out, text.substr(at + size));
    return out;
}
