#pragma once

// What the floors of the quest map draw: as many dots, texts, paths,
// rectangles and dashed lines as tallo's map has, spread over the picture as a map's places
// are, in the map's colours and font.

#include <QFont>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>

inline void Draw(QPainter& painter, const QSize& size, const QList<int>& counts)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(0xf6, 0xf0, 0xe0));
    QFont font;
    font.setPointSizeF(8.5);
    painter.setFont(font);
    // Spread over the picture, as a map's places are.
    const auto at = [&size](int i, int salt) {
        const unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
        return QPointF(20 + h % static_cast<unsigned>(size.width() - 40),
                       20 + (h / 7919u) % static_cast<unsigned>(size.height() - 40));
    };
    // The lines from deliver quests' sites to their towns, under the rest.
    painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1, Qt::DashLine));
    for (int i = 0; i < counts.value(4); ++i)
        painter.drawLine(at(i, 5), at(i, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    for (int i = 0; i < counts[0]; ++i)
        painter.drawEllipse(at(i, 1), 2.5, 2.5);
    painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1));
    painter.setBrush(QColor(0x2e, 0x8b, 0x3a));
    for (int i = 0; i < counts[2]; ++i) {
        const QPointF c = at(i, 2);
        const QPointF corners[] = {c + QPointF(0, -4.5), c + QPointF(4.5, 4.5), c + QPointF(-4.5, 4.5)};
        painter.drawPolygon(corners, 3);
    }
    // The paper's fill is one of the rectangles.
    for (int i = 1; i < counts[3]; ++i)
        painter.drawRect(QRectF(at(i, 3), QSizeF(7, 7)));
    painter.setPen(Qt::black);
    for (int i = 0; i < counts[1]; ++i)
        painter.drawText(QRectF(at(i, 4), QSizeF(120, 16)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Kloster %1").arg(i));
}
