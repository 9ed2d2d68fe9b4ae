#pragma once

#include <algorithm>
#include <cmath>

#include <QColor>

// How far apart two colours are to the eye, as WCAG measures it: the ratio
// of their relative luminances (the sRGB channels made linear and weighed by
// how bright the eye sees them), each plus 0.05, the lighter over the
// darker; 1 for the same colour, 21 for black on white. Text reads at 4.5
// to 1, what must only be seen (a frame, a mark) at 3 to 1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

inline double Contrast(const QColor& one, const QColor& other)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// `colour` laid over `ground` at `opacity`, from 0 (only the ground) to 1.
inline QColor Blend(const QColor& colour, const QColor& ground, double opacity)
{
    const auto mix = [opacity](float over, float under) { return static_cast<float>(under + (over - under) * opacity); };
    return QColor::fromRgbF(mix(colour.redF(), ground.redF()), mix(colour.greenF(), ground.greenF()),
                            mix(colour.blueF(), ground.blueF()));
}
