#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QFont>
#include <QFontMetrics>

class QPaintDevice;

// The width of report text in one font on one device, as
// QFontMetrics::horizontalAdvance gives it, from a table of the advance of
// each of the 256 byte values: a line's width is then a sum over its bytes,
// in the font engine's own units of 1/64 pixel, instead of a text layout of
// the whole line. The report font has a fixed pitch and no kerning, so the
// sum is exact; a line holding a control byte or a byte the font has no
// glyph for is measured whole. Each byte's advance is asked of the font when
// first needed: a glyph's metrics take a while, and most lines hold few of
// the 256.
class TextWidths {
public:
    TextWidths(const QFont& font, const QPaintDevice* device);

    // In device pixels; each byte is its character of the game's character set.
    int width(std::string_view text) const;
    // The width of the widest of `lines`, as width() gives each. A line of
    // the bytes 0x20 to 0x7E alone (printable ASCII, six of them drawn as
    // the game's letters) is at most as wide as its length times
    // the widest of their advances: the lines are taken longest first, and
    // once no shorter line of them can be wider, only the lines holding
    // other bytes are measured still. In the report font, of a fixed pitch,
    // that leaves the longest lines and those with other bytes to measure.
    int widest(std::span<const std::string_view> lines) const;

private:
    static constexpr std::int32_t kWhole = -1;    // measure the line whole
    static constexpr std::int32_t kUnknown = -2;  // not asked for yet
    std::int32_t advanceOf(unsigned char byte) const;
    // The widest advance of the bytes 0x20 to 0x7E, as the characters they
    // are in the game's character set; none when one of them
    // is measured whole.
    std::optional<std::int32_t> widestAsciiAdvance() const;

    QFontMetrics metrics_;
    QFontMetricsF exact_;
    mutable std::array<std::int32_t, 256> advance_;  // 1/64 pixel, kWhole or kUnknown
    mutable std::optional<std::optional<std::int32_t>> widestAscii_;
};
