/*
 * Fits menus and toolbar images to the palette in use by measuring contrast between colours.
 * MenuStyle keeps no state: it lets its base style answer or draw first and changes only single
 * cases on top. ButtonIcon works apart from it, editing the SVG's text before rendering, and
 * returns an empty icon when the file cannot be opened or parsed.
 */
#include "ui/MenuLook.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyleOption>
#include <QSvgRenderer>

#include "ui/Contrast.h"

// Passing the name makes the proxy create a base style of its own; given the style object, it
// would take ownership of the application's style.
MenuStyle::MenuStyle() : QProxyStyle(QApplication::style()->name()) {}

int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const
{
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The cast also yields null for a null widget, so a box painted without one stays as the base
    // style drew it.
    if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu*>(widget) ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // Fusion's menu is of the base colour, lightened a little, and so
    // is the box; the frame stands out from the window colour as well.
    const QColor base = option->palette.color(QPalette::Base);
    const QColor window = option->palette.color(QPalette::Window);
    const QColor text = option->palette.color(QPalette::Text);
    QColor frame = text;
    // Tried in rising order, stopping at the first strength that passes against both backgrounds;
    // if even 0.9 fails, frame keeps the full text colour.
    for (const double strength : {0.4, 0.5, 0.6, 0.7, 0.8, 0.9}) {
        const QColor faded = Blend(text, base, strength);
        if (Contrast(faded, base) >= kMarkContrast && Contrast(faded, window) >= kMarkContrast) {
            frame = faded;
            break;
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so a 13-pixel
    // box needs 12 here to stay inside.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QIcon ButtonIcon(const QString& resource, const QPalette& palette)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString svg = QString::fromUtf8(file.readAll());
    // The whitespace before color keeps out attributes such as stop-color, and [^>]* keeps the
    // match within the root tag.
    static const QRegularExpression rootColour(QStringLiteral("<svg[^>]*\\scolor=\"([^\"]*)\""));
    const QRegularExpressionMatch given = rootColour.match(svg);
    const QColor background = palette.color(QPalette::Window);
    bool changed = false;
    if (given.hasMatch()) {
        const QColor ink(given.captured(1));
        if (!ink.isValid() || Contrast(ink, background) < kTextContrast) {
            const QString own = palette.color(QPalette::ButtonText).name();
            // Replaced by position, so the same colour written elsewhere in the image is left
            // alone.
            svg.replace(given.capturedStart(1), given.capturedLength(1), own);
            changed = true;
        }
    }
    QSvgRenderer renderer(svg.toUtf8());
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int scale : {1, 2}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // With no disabled pixmap added, QIcon has the style derive one from the normal
            // pixmap.
            if (mode == QIcon::Disabled && !changed)
                continue;
            QPixmap pixmap(16 * scale, 15 * scale);
            // A new pixmap's contents are undefined until filled.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            if (mode == QIcon::Disabled)
                painter.setOpacity(0.5);
            renderer.render(&painter);
            // The painter must let go of the pixmap before the icon takes it.
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}
