#pragma once

#include <algorithm>
#include <cmath>

#include <QColor>

// WCAG's relative luminance of a colour (its sRGB channels made linear and
// weighed by how bright the eye sees them), and the contrast of two colours:
// 1 for the same, 21 for black on white. Text reads at 4.5 to 1; what must
// only be seen (a frame, a mark) at 3 to 1.
inline double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double ContrastRatio(const QColor& one, const QColor& other)
{
    const double a = RelativeLuminance(one);
    const double b = RelativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
