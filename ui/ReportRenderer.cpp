#include "ui/ReportRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include "core/ReportPages.h"
#include "layout/ReportFont.h"
#include "ui/CoreText.h"

PageFrame PageFrame::Screen(const PageMetrics& metrics)
{
    return PageFrame{metrics.pageMargins.left, metrics.pageMargins.top, metrics.screenCharSize.cy,
                     metrics.screenCharSize.cy, 1.0};
}

PageFrame PageFrame::Printed(const PageMetrics& metrics, double condense)
{
    return PageFrame{metrics.printMargins.left, metrics.printMargins.top, metrics.printerCharSize.cy,
                     metrics.printerCharSize.cy, condense};
}

int ReportRenderer::toDevice(int logical, int dotsPerInch)
{
    return static_cast<int>(std::lround(static_cast<double>(logical) * dotsPerInch / 100.0));
}

int ReportRenderer::lineAt(int y, int dotsPerInch, const PageFrame& frame)
{
    if (frame.lineStep <= 0 || dotsPerInch <= 0)
        return -1;
    const double top = toDevice(frame.top + 2 * frame.headingStep, dotsPerInch);
    return static_cast<int>(std::floor((y - top) * 100.0 / dotsPerInch / frame.lineStep));
}

void ReportRenderer::drawPage(QPainter& painter, const QString& heading, const ReportPages& pages, int page,
                              const PageFrame& frame, const QRect* exposed) const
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
    for (int i = from; i < end; ++i) {
        drawAt(y, FromGame(pages.line(i)));
        y += frame.lineStep;
    }
    painter.restore();
}
