/*
 * Places a report page in hundredths of an inch and turns each height into device pixels only when
 * something is drawn, so rounding never adds up down the page. drawPage() draws the heading, then
 * the page's lines starting two heading steps lower; lineAt() goes the other way, from a pixel
 * height to a line, and must start from that same height. drawPage() also uses lineAt() to skip
 * lines outside the exposed part. The painter is handed back in the state it came in.
 */
#include "ui/ReportRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include "core/ReportPages.h"
#include "layout/ReportFont.h"
#include "layout/GameText.h"

PageFrame PageFrame::screen(const PageMetrics& metrics)
{
    return PageFrame{metrics.pageMargins.left, metrics.pageMargins.top, metrics.screenCharSize.cy,
                     metrics.screenCharSize.cy, 1.0};
}

PageFrame PageFrame::printed(const PageMetrics& metrics, double condense)
{
    return PageFrame{metrics.printMargins.left, metrics.printMargins.top, metrics.printerCharSize.cy,
                     metrics.printerCharSize.cy, condense};
}

int ReportRenderer::toDevice(int logical, int dotsPerInch)
{
    // At 96 dots per inch, 17 units are 16.32 pixels and give 16.
    return static_cast<int>(std::lround(static_cast<double>(logical) * dotsPerInch / 100.0));
}

int ReportRenderer::lineAt(int y, int dotsPerInch, const PageFrame& frame)
{
    // A step or resolution of zero would divide by zero below.
    if (frame.lineStep <= 0 || dotsPerInch <= 0)
        return -1;
    const double top = toDevice(frame.top + 2 * frame.headingStep, dotsPerInch);
    return static_cast<int>(std::floor((y - top) * 100.0 / dotsPerInch / frame.lineStep));
}

void ReportRenderer::drawPage(QPainter& painter, const QString& heading, const ReportPages& pages, int page,
                              const PageFrame& frame, const QRect* exposed, const LineStyler& style) const
{
    QPaintDevice* device = painter.device();
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    painter.save();
    const QFont font = font_.fontFor(*device);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int ascent = QFontMetrics(font, device).ascent();
    const int x = toDevice(frame.left, dpiX);
    // Scaling about x keeps the left margin in place: with x at 100 and a factor of 0.5, 300 lands
    // at 200.
    if (frame.condense < 1.0) {
        painter.translate(x, 0);
        painter.scale(frame.condense, 1.0);
        painter.translate(-x, 0);
    }
    // A text's top left corner lies at the height given.
    const auto drawAt = [&](int logicalY, const QString& text) {
        painter.drawText(QPoint(x, toDevice(logicalY, dpiY) + ascent), text);
    };
    drawAt(frame.top, heading);

    const LineRange lines = pages.pageLines(page);
    int from = lines.first;
    int end = lines.end;
    // Of the lines, only those that meet the exposed part of the device are
    // drawn, with one more above and below for glyphs that reach beyond their
    // line: every other line would be clipped away whole.
    if (exposed && frame.lineStep > 0) {
        from = std::clamp(lines.first + lineAt(exposed->top(), dpiY, frame) - 1, lines.first,
                          std::max(lines.first, end));
        end = std::clamp(lines.first + lineAt(exposed->bottom(), dpiY, frame) + 2, from, end);
    }
    int y = frame.top + 2 * frame.headingStep + (from - lines.first) * frame.lineStep;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font, device);
    const QPen pen = painter.pen();
    for (int i = from; i < end; ++i) {
        const QString text = FromGame(pages.line(i));
        if (!style) {
            drawAt(y, text);
            y += frame.lineStep;
            continue;
        }
        const LineStyle look = style(i);
        const int top = toDevice(y, dpiY);
        // Taken between two rounded tops, so that neighbouring bands meet without gap or overlap;
        // at 96 dots per inch a step of 17 gives 16 or 17 pixels.
        const int height = toDevice(y + frame.lineStep, dpiY) - top;
        // The band spans the device's width wherever it is scrolled to.
        if (look.band.isValid())
            painter.fillRect(QRect(static_cast<int>(-painter.worldTransform().dx()), top, device->width(), height),
                             look.band);
        if (look.marker.isValid()) {
            // A dot in the margin, half a line across, ending before the text.
            const int size = std::max(2, height / 2);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.marker);
            painter.drawEllipse(QRect(x - 2 * size, top + (height - size) / 2, size, size));
            painter.restore();
        }
        const auto markRect = [&](const std::pair<int, int>& mark) {
            const int left = x + metrics.horizontalAdvance(text.left(mark.first));
            return QRect(left, top, metrics.horizontalAdvance(text.mid(mark.first, mark.second)), height);
        };
        // Filled before the text is drawn, so that the letters lie on top.
        for (std::size_t m = 0; m < look.marks.size(); ++m) {
            const bool current = static_cast<int>(m) == look.currentMark;
            painter.fillRect(markRect(look.marks[m]), current ? look.currentMarked : look.marked);
        }
        painter.setFont(look.bold ? bold : font);
        painter.setPen(look.text.isValid() ? QPen(look.text) : pen);
        drawAt(y, text);
        // The current mark's text in a colour of its own, where it has one.
        if (look.currentMark >= 0 && look.currentMark < static_cast<int>(look.marks.size()) &&
            look.currentMarkedText.isValid()) {
            // The whole line is drawn again, clipped to the mark, so that its letters fall exactly
            // where they did. The fill first covers those in the line's own colour, and restore()
            // lifts the clip for the next lines.
            painter.save();
            painter.setClipRect(markRect(look.marks[static_cast<std::size_t>(look.currentMark)]), Qt::IntersectClip);
            painter.fillRect(markRect(look.marks[static_cast<std::size_t>(look.currentMark)]), look.currentMarked);
            painter.setPen(look.currentMarkedText);
            drawAt(y, text);
            painter.restore();
        }
        y += frame.lineStep;
    }
    painter.setFont(font);
    painter.setPen(pen);
    painter.restore();
}
