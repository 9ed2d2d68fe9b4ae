#include "layout/TextWidths.h"

#include <QFontMetricsF>
#include <QString>

#include "core/Cp437.h"
#include "layout/GameText.h"

namespace {

// Bytes whose width depends on the text around them, or that have none of
// their own: the control bytes and DEL. Every byte from 0x80 on is a
// character of code page 437 of its own.
bool IsPlainCharacter(unsigned byte)
{
    return byte >= 0x20 && byte != 0x7F;
}


} // namespace

TextWidths::TextWidths(const QFont& font, const QPaintDevice* device) : metrics_(font, device)
{
    const QFontMetricsF exact(font, device);
    for (unsigned byte = 0; byte < advance_.size(); ++byte) {
        const QChar character(Cp437Char(static_cast<unsigned char>(byte)));
        advance_[byte] = IsPlainCharacter(byte) && exact.inFont(character)
                             ? static_cast<std::int32_t>(qRound(exact.horizontalAdvance(character) * 64))
                             : -1;
    }
}

int TextWidths::width(std::string_view text) const
{
    std::int64_t sum = 0;
    for (const char c : text) {
        const std::int32_t advance = advance_[static_cast<unsigned char>(c)];
        if (advance < 0)
            return metrics_.horizontalAdvance(FromGame(text));
        sum += advance;
    }
    // Rounded as the font engine rounds its sums: halves up.
    return static_cast<int>((sum + 32) >> 6);
}
