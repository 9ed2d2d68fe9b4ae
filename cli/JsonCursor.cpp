/*
 * Builds, once at start-up, the two 256-entry tables that JsonCursor looks bytes up in when it
 * writes JSON strings. Each byte is first turned into a character: those from 0x80 on become UTF-8
 * or pass through, the rest are escaped or kept. JsonCursor then only copies an entry and advances
 * by its size.
 */
#include "cli/JsonCursor.h"

#include "core/GameCharset.h"

namespace {

enum class Bytes { Utf8, Game };

JsonByteCodes MakeCodes(Bytes kind)
{
    // Zeroed so that the tail of a short code is defined: JsonCursor::Codes copies all eight bytes
    // of an entry, whatever its size.
    JsonByteCodes table{};
    for (int byte = 0; byte < 256; ++byte) {
        JsonByteCodes::Code& code = table.codes[byte];
        const auto set = [&code](std::string_view bytes) {
            std::memcpy(code.bytes, bytes.data(), bytes.size());
            code.size = static_cast<std::uint8_t>(bytes.size());
        };
        const char c = static_cast<char>(byte);
        // The game's letters are characters beyond ASCII like those from 0x80 on.
        const char16_t character =
            kind == Bytes::Game ? GameChar(static_cast<unsigned char>(byte)) : static_cast<char16_t>(byte);
        if (character >= 0x80) {
            // A UTF-8 sequence goes through byte by byte, so each of its bytes stands for itself.
            if (kind == Bytes::Utf8) {
                set(std::string_view(&c, 1));
            } else if (character < 0x800) {
                // Every character of the game's set lies below U+10000: two
                // or three bytes.
                const char utf8[] = {static_cast<char>(0xC0 | (character >> 6)),
                                     static_cast<char>(0x80 | (character & 0x3F))};
                set(std::string_view(utf8, sizeof utf8));
            } else {
                const char utf8[] = {static_cast<char>(0xE0 | (character >> 12)),
                                     static_cast<char>(0x80 | ((character >> 6) & 0x3F)),
                                     static_cast<char>(0x80 | (character & 0x3F))};
                set(std::string_view(utf8, sizeof utf8));
            }
            continue;
        }
        switch (byte) {
        case '"': set("\\\""); continue;
        case '\\': set("\\\\"); continue;
        case '\b': set("\\b"); continue;
        case '\t': set("\\t"); continue;
        case '\n': set("\\n"); continue;
        case '\f': set("\\f"); continue;
        case '\r': set("\\r"); continue;
        default: break;
        }
        if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            set(std::string_view(escaped, sizeof escaped));
        } else {
            set(std::string_view(&c, 1));
        }
    }
    return table;
}

} // namespace

const JsonByteCodes kJsonUtf8Bytes = MakeCodes(Bytes::Utf8);
const JsonByteCodes kJsonGameBytes = MakeCodes(Bytes::Game);
