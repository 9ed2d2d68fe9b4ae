#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QFont>
#include <QFontMetrics>

class QPaintDevice;

// The width of report text in one font on one device, as
// QFontMetrics::horizontalAdvance gives it, from a table of the advance of
// each of the 256 byte values: a line's width is then a sum over its bytes,
// in the font engine's own units of 1/64 pixel, instead of a text layout of
// the whole line. The report font has a fixed pitch and no kerning, so the
// sum is exact; a line holding a control byte or a byte the font has no
// glyph for is measured whole.
class TextWidths {
public:
    TextWidths(const QFont& font, const QPaintDevice* device);

    // In device pixels; each byte is the character code page 437 gives it.
    int width(std::string_view text) const;

private:
    QFontMetrics metrics_;
    std::array<std::int32_t, 256> advance_{};  // 1/64 pixel; -1: measure the line whole
};
