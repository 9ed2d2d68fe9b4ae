/*
 * Converts dialog units to pixels for a given font: the constructor measures the two base sizes
 * once, and the other methods scale by them, a quarter of the width and an eighth of the height
 * per unit.
 */
#include "layout/DialogUnits.h"

#include <QGuiApplication>
#include <QFontMetrics>

#include "core/Metrics.h"

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width over the 52 letters, rounded as the classic dialog
    // manager rounds it.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding one before halving rounds up: 13 gives 7, while 12 stays 6.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogUnits::dialogFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSize(8);
    return font;
}

int DialogUnits::x(int units) const
{
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::y(int units) const
{
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::rect(int left, int top, int width, int height) const
{
    return QRect(x(left), y(top), x(width), y(height));
}

QSize DialogUnits::size(int width, int height) const
{
    return QSize(x(width), y(height));
}
