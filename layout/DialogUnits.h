#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog units of a dialog's font: a quarter of the font's average character
// width horizontally, an eighth of its height vertically. The layouts are
// given in these units so that they scale with the font as the classic
// dialog templates do.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // The stand-in for the templates' 8-point "MS Sans Serif", which Linux
    // lacks: the application's default font at 8 points.
    static QFont dialogFont();

    int x(int units) const;
    int y(int units) const;
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const;

private:
    int baseX_;
    int baseY_;
};
