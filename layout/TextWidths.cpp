#include "layout/TextWidths.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QString>

#include "core/GameCharset.h"
#include "layout/GameText.h"

namespace {

// Bytes whose width depends on the text around them, or that have none of
// their own: those the game's character set leaves control characters, and
// DEL. Every other byte is a character of its own (0x1F is the game's ä).
bool IsPlainCharacter(unsigned char byte)
{
    const char16_t character = GameChar(byte);
    return character >= 0x20 && character != 0x7F;
}


} // namespace

TextWidths::TextWidths(const QFont& font, const QPaintDevice* device) : metrics_(font, device), exact_(font, device)
{
    advance_.fill(kUnknown);
}

std::int32_t TextWidths::advanceOf(unsigned char byte) const
{
    std::int32_t& advance = advance_[byte];
    if (advance == kUnknown) {
        const QChar character(GameChar(byte));
        advance = IsPlainCharacter(byte) && exact_.inFont(character)
                      ? static_cast<std::int32_t>(qRound(exact_.horizontalAdvance(character) * 64))
                      : kWhole;
    }
    return advance;
}

int TextWidths::width(std::string_view text) const
{
    std::int64_t sum = 0;
    for (const char c : text) {
        std::int32_t advance = advance_[static_cast<unsigned char>(c)];
        if (advance < 0) {
            advance = advanceOf(static_cast<unsigned char>(c));
            if (advance < 0)
                return metrics_.horizontalAdvance(FromGame(text));
        }
        sum += advance;
    }
    // Rounded as the font engine rounds its sums: halves up.
    return static_cast<int>((sum + 32) >> 6);
}

std::optional<std::int32_t> TextWidths::widestAsciiAdvance() const
{
    if (!widestAscii_) {
        std::int32_t widest = 0;
        bool all = true;
        for (unsigned byte = 0x20; byte < 0x7F && all; ++byte) {
            const std::int32_t advance = advanceOf(static_cast<unsigned char>(byte));
            all = advance >= 0;
            widest = std::max(widest, advance);
        }
        widestAscii_ = all ? std::optional<std::int32_t>(widest) : std::nullopt;
    }
    return *widestAscii_;
}

namespace {

// Whether `text` holds a byte outside 0x20 to 0x7E. With t the byte less
// 0x20, such a byte has the top bit set in t (below 0x20, from 0xA0) or in
// t + 0x21 (0x7F to 0x9F): bit operations alone, which the compiler does
// many bytes at a time.
bool HoldsOtherThanAscii(std::string_view text)
{
    std::uint8_t other = 0;
    for (const char c : text) {
        const auto t = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - 0x20);
        other |= static_cast<std::uint8_t>(t | static_cast<std::uint8_t>(t + 0x21));
    }
    return (other & 0x80) != 0;
}

} // namespace

int TextWidths::widest(std::span<const std::string_view> lines) const
{
    const std::optional<std::int32_t> ascii = widestAsciiAdvance();
    int widest = 0;
    if (!ascii) {
        for (const std::string_view line : lines)
            widest = std::max(widest, width(line));
        return widest;
    }
    // The lines by length, longest first: a list for each length, lines
    // of kLongest bytes or more in the last, measured whatever they are.
    constexpr std::size_t kLongest = 4096;
    std::size_t longest = 0;
    for (const std::string_view line : lines)
        longest = std::max(longest, std::min(line.size(), kLongest));
    std::vector<int> first(longest + 1, -1);
    std::vector<int> next(lines.size(), -1);
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::size_t length = std::min(lines[i].size(), kLongest);
        next[i] = first[length];
        first[length] = static_cast<int>(i);
    }
    for (std::size_t length = longest + 1; length-- > 0;) {
        // The widest a line of this length and of printable ASCII can be,
        // rounded as width() rounds.
        const std::int64_t most = (static_cast<std::int64_t>(length) * *ascii + 32) >> 6;
        const bool mayBeWider = length == kLongest || most > widest;
        for (int i = first[length]; i >= 0; i = next[static_cast<std::size_t>(i)]) {
            const std::string_view line = lines[static_cast<std::size_t>(i)];
            if (mayBeWider || HoldsOtherThanAscii(line))
                widest = std::max(widest, width(line));
        }
    }
    return widest;
}
