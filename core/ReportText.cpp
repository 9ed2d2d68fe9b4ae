/*
 * Forms text with printf's layout: FormatText through vsnprintf, AppendNumber and AppendDate by
 * hand at the end of the caller's string. AppendDate tries FormatPlainDate first and leaves dates
 * outside its ranges to AppendNumber.
 */
#include "core/ReportText.h"

#include <cstdarg>
#include <cstdio>

std::string FormatText(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so a second pass needs this copy, which every return
    // path must end.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return {};
    }
    // The length leaves out the closing null: 255 characters fit here, 256 take the second pass.
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<std::size_t>(length));
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void AppendNumber(std::string& out, long long value, int width, Padding padding)
{
    // Formed right to left in a local buffer, then appended in one go.
    char text[64];
    char* end = text + sizeof text;
    char* p = end;
    // Work on the magnitude as unsigned, so the most negative value has one too.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    // The sign counts towards the width: -5 in width 4 leaves room for 2, giving "  -5" or "-005".
    // A longer number is never cut.
    const bool negative = value < 0;
    const int length = static_cast<int>(end - p) + (negative ? 1 : 0);
    const auto room = static_cast<std::size_t>(width > length ? width - length : 0);
    if (padding != Padding::Zeros)
        out.append(room, ' ');
    if (negative)
        out += '-';
    if (padding == Padding::Zeros)
        out.append(room, '0');
    out.append(p, static_cast<std::size_t>(end - p));
}


void AppendDate(std::string& out, int year, int month, int day)
{
    char text[10];
    if (FormatPlainDate(text, year, month, day)) {
        out.append(text, sizeof text);
        return;
    }
    // Year 800, month 3, day 7 comes out as " 800/03/07".
    AppendNumber(out, year, 4);
    out += '/';
    AppendNumber(out, month, 2, Padding::Zeros);
    out += '/';
    AppendNumber(out, day, 2, Padding::Zeros);
}
