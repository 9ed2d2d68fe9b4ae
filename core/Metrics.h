#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Page metrics: the report font measured on the screen and on the current
// printer, the printer's paper, and from these the lines per printed page.
// Every length other code reads from here is in logical units
// of 0.01 inch (y growing upwards); device units occur only inside the
// measuring steps.

struct MetricsSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const MetricsSize&) const = default;
};

// Left, top, right, bottom. As a margin rectangle: one distance per edge.
struct MetricsRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const MetricsRect&) const = default;
};

struct PageMetrics {
    MetricsRect pageMargins{50, 50, 50, 50};  // logical: text from the paper's edges
    MetricsRect unprintableMargins;           // logical magnitudes
    MetricsRect printMargins;                 // logical: pageMargins - unprintableMargins
    MetricsSize physPageSize;                 // printer device units
    MetricsRect printableArea;                // printer device units: 0, 0, width, height
    MetricsSize screenCharSize;               // logical: average width, line height
    MetricsSize printerCharSize;              // logical: average width, line height
    // Report lines that fit on a printed page below its heading; at least 1
    // once measured, 0 before.
    int linesPerPage = 0;
    bool operator==(const PageMetrics&) const = default;
};

// The report font's metrics on a device, in logical units.
struct FontMetrics {
    int height = 0;           // character height including internal leading
    int externalLeading = 0;
    int aveCharWidth = 0;
};

// What a measuring step needs of a device context with the report font
// selected. Device quantities are in the device's own units (pixels, dots).
class MeasuringDevice {
public:
    virtual ~MeasuringDevice() = default;

    virtual int unitsPerInchX() const = 0;
    virtual int unitsPerInchY() const = 0;
    // Full paper size and the printable area's offset from the paper's top
    // left corner; both (0, 0) on a device without paper (the screen).
    virtual MetricsSize paperSize() const = 0;
    virtual MetricsSize printingOffset() const = 0;
    // Printable width and height.
    virtual MetricsSize printableSize() const = 0;
    // The report font's metrics, in logical units.
    virtual FontMetrics reportFontMetrics() const = 0;
    // The width of `text` (8-bit, one character per byte) in the report
    // font, in logical units.
    virtual int textWidth(std::string_view text) const = 0;
    // The width of the widest of `lines`, as textWidth gives each; 0 for
    // none. A device may find it without measuring every line.
    virtual int widestLine(std::span<const std::string_view> lines) const;
};

// Where the measuring steps get their device contexts.
class DeviceSource {
public:
    virtual ~DeviceSource() = default;
    // The application's current printer; null when there is none or no
    // context can be had.
    virtual std::unique_ptr<MeasuringDevice> printerDevice() = 0;
    // The screen; never null.
    virtual std::unique_ptr<MeasuringDevice> screenDevice() = 0;
};

// Receives diagnostic trace lines such as "No default printer.\n".
using TraceSink = std::function<void(std::string_view)>;

// Conversions between logical units (0.01 inch, y up) and the units of a
// device with `unitsPerInch` units per inch (y down), rounded to the nearest
// unit with halves away from zero. A device of fewer than 1 unit per inch
// counts as 1 unit per inch.
int MulDiv(int number, int numerator, int denominator);  // 0 when denominator is 0
int LogicalToDeviceX(int x, int unitsPerInch);
int LogicalToDeviceY(int y, int unitsPerInch);  // a positive height gives a negative y
int DeviceToLogicalX(int x, int unitsPerInch);
int DeviceToLogicalY(int y, int unitsPerInch);

// Measures the devices: MeasurePageGeometry, MeasureScreenText,
// MeasurePrinterText and the lines per printed page, in this order. Without
// a printer the screen stands in and "No default printer.\n" goes to
// `trace`, once for each of the three steps that ask for the printer. A step
// that gets no device at all leaves its fields as they were, and the page
// keeps its last number of lines. A line height below one device unit
// counts as one unit.
void MeasureMetrics(PageMetrics& metrics, DeviceSource& devices, const TraceSink& trace = {});
// Only the report font on the screen, MeasureMetrics' second step: the
// screen's character size, which with the page margins is all a page shown
// on the screen needs. Asks for no printer.
void MeasureScreenText(PageMetrics& metrics, DeviceSource& devices);

// The width of the widest of `lines` on `device`, in logical units; 0 for
// none (MeasuringDevice::widestLine).
int WidestLine(std::span<const std::string_view> lines, const MeasuringDevice& device);
