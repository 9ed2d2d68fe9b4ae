/*
 * Builds models of printers and screens with fixed numbers, and gives out a new device holding its
 * own copy of the model at each request, so a later setPrinter does not change devices already
 * given out.
 */
#include "FixedDevice.h"

FixedDeviceModel FixedPrinterModel(int unitsPerInch, MetricsSize paper, MetricsSize offset, MetricsSize printable,
                                   FontMetrics font)
{
    return FixedDeviceModel{unitsPerInch, unitsPerInch, paper, offset, printable, font};
}

FixedDeviceModel FixedScreenModel(int unitsPerInch, MetricsSize size, FontMetrics font)
{
    return FixedDeviceModel{unitsPerInch, unitsPerInch, MetricsSize{}, MetricsSize{}, size, font};
}

int FixedDevice::textWidth(std::string_view text) const
{
    return static_cast<int>(text.size()) * model_.font.aveCharWidth;
}

std::unique_ptr<MeasuringDevice> FixedDeviceSource::printerDevice()
{
    // Counted before the check, so a request that finds no printer and returns null counts too.
    ++printerRequests_;
    if (!printer_)
        return nullptr;
    return std::make_unique<FixedDevice>(*printer_);
}

std::unique_ptr<MeasuringDevice> FixedDeviceSource::screenDevice()
{
    ++screenRequests_;
    return std::make_unique<FixedDevice>(screen_);
}
