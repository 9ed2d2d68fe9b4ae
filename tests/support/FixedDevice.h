#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Metrics.h"

// A measuring device with fixed properties, for the tests to run the page
// arithmetic without a window system.

struct FixedDeviceModel {
    int unitsPerInchX = 100;
    int unitsPerInchY = 100;
    MetricsSize paper;      // device units; (0, 0) for a screen
    MetricsSize offset;     // device units; (0, 0) for a screen
    MetricsSize printable;  // device units
    FontMetrics font;       // logical units
};

// A printer of `unitsPerInch` in both directions with the given paper and
// printable area (all in device units) and the report font's metrics.
FixedDeviceModel FixedPrinterModel(int unitsPerInch, MetricsSize paper, MetricsSize offset, MetricsSize printable,
                                   FontMetrics font);
// A screen of `unitsPerInch` in both directions and `size` device units.
FixedDeviceModel FixedScreenModel(int unitsPerInch, MetricsSize size, FontMetrics font);

// The report font is taken as fixed pitch: a text is as wide as its bytes
// times the average character width.
class FixedDevice : public MeasuringDevice {
public:
    explicit FixedDevice(const FixedDeviceModel& model) : model_(model) {}

    int unitsPerInchX() const override { return model_.unitsPerInchX; }
    int unitsPerInchY() const override { return model_.unitsPerInchY; }
    MetricsSize paperSize() const override { return model_.paper; }
    MetricsSize printingOffset() const override { return model_.offset; }
    MetricsSize printableSize() const override { return model_.printable; }
    FontMetrics reportFontMetrics() const override { return model_.font; }
    int textWidth(std::string_view text) const override;

private:
    FixedDeviceModel model_;
};

// A screen and, unless `printer` is empty, a printer. Counts how often each
// was asked for, since every measuring step opens its own device.
class FixedDeviceSource : public DeviceSource {
public:
    FixedDeviceSource(const FixedDeviceModel& screen, std::optional<FixedDeviceModel> printer)
        : screen_(screen), printer_(std::move(printer))
    {
    }

    std::unique_ptr<MeasuringDevice> printerDevice() override;
    std::unique_ptr<MeasuringDevice> screenDevice() override;

    // A change of printer takes effect at the next measuring.
    void setPrinter(std::optional<FixedDeviceModel> printer) { printer_ = std::move(printer); }

    int printerRequests() const { return printerRequests_; }
    int screenRequests() const { return screenRequests_; }

private:
    FixedDeviceModel screen_;
    std::optional<FixedDeviceModel> printer_;
    int printerRequests_ = 0;
    int screenRequests_ = 0;
};
