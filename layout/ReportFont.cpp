#include "layout/ReportFont.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintDevice>
#include <QStringList>

#include "core/Metrics.h"

namespace {

constexpr int kCharHeightLogical = 14;  // 10 points in 0.01-inch units
constexpr int kPointSize = 10;

// The system's fixed-pitch font, or failing that the first family the font
// database holds to be of fixed pitch.
QString FixedPitchFamily()
{
    const QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (QFontInfo(QFont(system)).fixedPitch())
        return system;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return system;
}

}  // namespace

ReportFont::ReportFont() : ReportFont(QStringLiteral("Courier New"))
{
}

ReportFont::ReportFont(const QString& face)
{
    font_.setFamily(face);
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    font_.setWeight(QFont::Normal);
    font_.setItalic(false);
    font_.setUnderline(false);
    font_.setStrikeOut(false);
    font_.setPointSize(kPointSize);
    // Matching a missing face may land on a proportional one (or on a
    // "mono" face with some double-width glyphs); the report's columns need
    // a fixed pitch.
    if (!QFontInfo(font_).fixedPitch())
        font_.setFamily(FixedPitchFamily());
}

QFont ReportFont::fontFor(const QPaintDevice& device) const
{
    return fontForResolution(device.logicalDpiY());
}

QFont ReportFont::fontForResolution(int unitsPerInch) const
{
    QFont sized = font_;
    sized.setPixelSize(std::max(1, MulDiv(kCharHeightLogical, unitsPerInch, 100)));
    return sized;
}
