#include "core/Metrics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>


int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return 0;
    const std::int64_t product = std::int64_t{number} * numerator;
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t result = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

namespace {

constexpr int kLogicalUnitsPerInch = 100;

int SaneResolution(int unitsPerInch)
{
    return std::max(1, unitsPerInch);
}

}  // namespace

int LogicalToDeviceX(int x, int unitsPerInch)
{
    return MulDiv(x, SaneResolution(unitsPerInch), kLogicalUnitsPerInch);
}

int LogicalToDeviceY(int y, int unitsPerInch)
{
    return MulDiv(-y, SaneResolution(unitsPerInch), kLogicalUnitsPerInch);
}

int DeviceToLogicalX(int x, int unitsPerInch)
{
    return MulDiv(x, kLogicalUnitsPerInch, SaneResolution(unitsPerInch));
}

int DeviceToLogicalY(int y, int unitsPerInch)
{
    return MulDiv(-y, kLogicalUnitsPerInch, SaneResolution(unitsPerInch));
}

namespace {

// The current printer, or the screen in its place. Every step that needs the
// printer asks afresh, so a printer chosen since the last recompute is used.
std::unique_ptr<MeasuringDevice> GetPrinterDC(DeviceSource& devices, const TraceSink& trace)
{
    if (auto printer = devices.printerDevice())
        return printer;
    if (trace)
        trace("No default printer.\n");
    return devices.screenDevice();
}

int LineHeight(const FontMetrics& font)
{
    return font.height + font.externalLeading;
}

// Step 1: the paper, and the strips along its edges that the printer cannot reach.
void MeasurePageGeometry(PageMetrics& metrics, DeviceSource& devices, const TraceSink& trace)
{
    const auto device = GetPrinterDC(devices, trace);
    if (!device)
        return;

    const MetricsSize offset = device->printingOffset();
    metrics.unprintableMargins.left = offset.cx;
    metrics.unprintableMargins.top = offset.cy;
    metrics.physPageSize = device->paperSize();
    const MetricsSize printable = device->printableSize();
    metrics.printableArea = MetricsRect{0, 0, printable.cx, printable.cy};

    const int printableWidth = metrics.printableArea.right - metrics.printableArea.left;
    const int printableHeight = metrics.printableArea.bottom - metrics.printableArea.top;
    metrics.unprintableMargins.right = metrics.physPageSize.cx - printableWidth - metrics.unprintableMargins.left;
    metrics.unprintableMargins.bottom = metrics.physPageSize.cy - printableHeight - metrics.unprintableMargins.top;

    // Converted as a rectangle: both corners, each coordinate by its own axis.
    // The y conversion turns the top and bottom strips negative; only those
    // two become magnitudes. On the screen standing in (no paper) the right
    // and bottom "strips" are negative and stay so.
    const int resX = device->unitsPerInchX();
    const int resY = device->unitsPerInchY();
    MetricsRect& strip = metrics.unprintableMargins;
    strip.left = DeviceToLogicalX(strip.left, resX);
    strip.right = DeviceToLogicalX(strip.right, resX);
    strip.top = std::abs(DeviceToLogicalY(strip.top, resY));
    strip.bottom = std::abs(DeviceToLogicalY(strip.bottom, resY));

    // Not clamped: a strip wider than the page margin leaves a negative margin.
    metrics.printMargins = MetricsRect{
        metrics.pageMargins.left - strip.left,
        metrics.pageMargins.top - strip.top,
        metrics.pageMargins.right - strip.right,
        metrics.pageMargins.bottom - strip.bottom,
    };
}

// Step 3: the report font on the printer. No line is measured there.
void MeasurePrinterText(PageMetrics& metrics, DeviceSource& devices, const TraceSink& trace)
{
    const auto device = GetPrinterDC(devices, trace);
    if (!device)
        return;

    const FontMetrics font = device->reportFontMetrics();
    metrics.printerCharSize = MetricsSize{font.aveCharWidth, LineHeight(font)};
}

// Step 4: how many report lines fit between the page margins of the paper,
// below a page's heading line and the blank line under it.
void MeasureLinesPerPage(PageMetrics& metrics, DeviceSource& devices, const TraceSink& trace)
{
    const auto device = GetPrinterDC(devices, trace);
    if (!device) {
        // Nothing to measure on: the page keeps its last known size.
        metrics.linesPerPage = std::max(1, metrics.linesPerPage);
        return;
    }

    const int resY = device->unitsPerInchY();
    int h = LogicalToDeviceY(metrics.printerCharSize.cy, resY);
    if (h == 0)
        h = -1;  // a line of less than one device unit still takes one
    const int top = std::abs(LogicalToDeviceY(metrics.pageMargins.top, resY));
    const int bottom = std::abs(LogicalToDeviceY(metrics.pageMargins.bottom, resY));

    const std::int64_t available = std::int64_t{metrics.physPageSize.cy} - (std::int64_t{top} + bottom) -
                                   std::llabs(std::int64_t{2} * h);
    const std::int64_t lines = std::llabs(available / h);  // truncated toward zero
    metrics.linesPerPage = static_cast<int>(std::clamp<std::int64_t>(lines, 1, INT32_MAX));
}

}  // namespace

// Step 2: the report font on the screen.
void MeasureScreenText(PageMetrics& metrics, DeviceSource& devices)
{
    const auto screen = devices.screenDevice();
    if (!screen)
        return;

    const FontMetrics font = screen->reportFontMetrics();
    metrics.screenCharSize = MetricsSize{font.aveCharWidth, LineHeight(font)};
}

void MeasureMetrics(PageMetrics& metrics, DeviceSource& devices, const TraceSink& trace)
{
    MeasurePageGeometry(metrics, devices, trace);
    MeasureScreenText(metrics, devices);
    MeasurePrinterText(metrics, devices, trace);
    MeasureLinesPerPage(metrics, devices, trace);
}

int MeasuringDevice::widestLine(std::span<const std::string_view> lines) const
{
    int widest = 0;
    for (const std::string_view line : lines)
        widest = std::max(widest, textWidth(line));
    return widest;
}

int WidestLine(std::span<const std::string_view> lines, const MeasuringDevice& device)
{
    return device.widestLine(lines);
}
