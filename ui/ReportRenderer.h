#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>

#include "core/Metrics.h"

class QPainter;
class ReportFont;
class ReportPages;

// Where a page goes on a device and how tall its lines are, in logical units
// of 0.01 inch from the device's origin, y growing downwards.
struct PageFrame {
    int left = 0;         // the text's left edge
    int top = 0;          // the heading's top
    int headingStep = 0;  // the heading line and the blank line below it take two
    int lineStep = 0;     // each report line
    // On paper a report too wide for the page is drawn narrower by this
    // factor, from the left margin on; heights stay as they are.
    double condense = 1.0;

    // The window's page: at the page margins, in the screen's line height.
    static PageFrame screen(const PageMetrics& metrics);
    // A printed page: at the print margins (the page margins less what the
    // printer cannot reach), in the printer's line height.
    static PageFrame printed(const PageMetrics& metrics, double condense = 1.0);
};

// How one line is drawn in the window: its text's colour and weight, a band
// behind it, a mark in the margin before it, and parts of it marked (what a
// find matched). Empty colours draw nothing; paper draws every line plainly.
struct LineStyle {
    QColor text;
    bool bold = false;
    QColor band;
    QColor marker;
    QColor marked;
    std::vector<std::pair<int, int>> marks;  // start and length, in characters
    // The one of `marks` that stands out (the current match), -1 for none:
    // filled in `currentMarked`, its text in `currentMarkedText`.
    int currentMark = -1;
    QColor currentMarked;
    QColor currentMarkedText;
};
using LineStyler = std::function<LineStyle(int line)>;

// Draws report pages, the heading and the page's lines in the report font,
// on any painter: the window, a printer, a PDF, the preview. The device's
// resolution sizes everything.
class ReportRenderer {
public:
    explicit ReportRenderer(const ReportFont& font) : font_(font) {}

    // Draws `heading` and the lines of `page` of `pages`. With `exposed` (in
    // the painter's pixels) only the lines that meet it are drawn: the
    // pixels are those of drawing every line.
    // `style`, when given, says how each line (its index in `pages`) is drawn.
    void drawPage(QPainter& painter, const QString& heading, const ReportPages& pages, int page,
                  const PageFrame& frame, const QRect* exposed = nullptr, const LineStyler& style = {}) const;

    // The line of `page` at device height `y` of a device of `dotsPerInch`
    // (-1 above the first line, the page's line count or more below the last).
    static int lineAt(int y, int dotsPerInch, const PageFrame& frame);

    // Logical units to device pixels, rounded to the nearest pixel.
    static int toDevice(int logical, int dotsPerInch);

private:
    const ReportFont& font_;
};
