#pragma once

#include <QFont>

class QPaintDevice;

// The one font in which the report is measured, drawn and printed: "Courier
// New" (or a fixed-pitch face standing in for it), 10 points, that is a
// character height of 14 logical units of 0.01 inch. The application creates
// it once at start-up and deletes it at exit.
//
// The height is a character height, without internal leading: the em square
// is 14 logical units. On a device of R units per inch that is a pixel size of
// 14 x R / 100 rounded to the nearest pixel (13 on a 96 dpi screen, 168 on a
// 1200 dpi printer); the line height (ascent + descent + leading) comes out
// larger and is measured, never assumed.
//
// The face is asked for with a fixed-pitch, typewriter hint; where fontconfig
// has no "Courier New" nor a metric-compatible substitute (Liberation Mono),
// the system's fixed-pitch font takes its place.
class ReportFont {
public:
    ReportFont();
    // The same with another face first; for trying the fall-back.
    explicit ReportFont(const QString& face);

    // The face as requested.
    const QFont& font() const { return font_; }
    // The font sized for drawing and measuring on `device`: 14 logical units
    // high at that device's resolution.
    QFont fontFor(const QPaintDevice& device) const;
    // The same for a device of `unitsPerInch` vertical units per inch.
    QFont fontForResolution(int unitsPerInch) const;

private:
    QFont font_;
};
