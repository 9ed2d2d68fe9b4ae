/*
 * Holds the printer in use and what was measured on it, and puts off both asking for the system's
 * printer and measuring until something needs them. Calls that need the printer go through
 * askNow(), which runs useSystemPrinter() while pending_ is set. A printer set or edited ends in
 * printerEdited(), which measures again only once metrics() has been asked for. The screen's
 * metrics are kept apart and never lead to asking for a printer.
 */
#include "ui/CurrentPrinter.h"

#include <QPrinter>

#include "layout/QtDevices.h"
#include "ui/PrintService.h"

CurrentPrinter::CurrentPrinter(const ReportFont& font, DeviceSource* devices, QObject* parent)
    : QObject(parent), font_(font), devices_(devices)
{
}

CurrentPrinter::~CurrentPrinter() = default;

// The printer stays owned here: the pointer holds only until the next setPrinter(), which destroys
// the printer before it.
QPrinter* CurrentPrinter::printer()
{
    askNow();
    return printer_.get();
}

void CurrentPrinter::setPrinter(std::unique_ptr<QPrinter> printer, Role role)
{
    // A printer chosen is the one; the system's is no longer asked for.
    pending_ = false;
    printer_ = std::move(printer);
    standsIn_ = role == Role::StandsIn && printer_;
    printerEdited();
}

bool CurrentPrinter::standsIn()
{
    askNow();
    return standsIn_;
}

// Before the first metrics() there is nothing to compare with, and that call measures whatever
// printer is then current, so this neither measures nor signals.
void CurrentPrinter::printerEdited()
{
    if (!measured_)
        return;
    const PageMetrics before = metrics_;
    measure();
    if (!(metrics_ == before))
        emit metricsChanged();
}

const PageMetrics& CurrentPrinter::metrics()
{
    if (!measured_) {
        askNow();
        measure();
    }
    return metrics_;
}

const PageMetrics& CurrentPrinter::screenMetrics()
{
    if (!screenMeasured_) {
        if (devices_) {
            MeasureScreenText(screenMetrics_, *devices_);
        } else {
            QtDeviceSource devices(font_, nullptr);
            MeasureScreenText(screenMetrics_, devices);
        }
        screenMeasured_ = true;
    }
    return screenMetrics_;
}

std::unique_ptr<MeasuringDevice> CurrentPrinter::screenDevice()
{
    if (devices_)
        return devices_->screenDevice();
    return QtDeviceSource(font_, nullptr).screenDevice();
}

std::unique_ptr<MeasuringDevice> CurrentPrinter::printerDevice()
{
    askNow();
    if (devices_)
        return devices_->printerDevice();
    return QtDeviceSource(font_, printer_.get()).printerDevice();
}

bool CurrentPrinter::noSystemPrinter()
{
    askNow();
    return noSystemPrinter_;
}

bool CurrentPrinter::serviceSilent()
{
    askNow();
    return serviceSilent_;
}

void CurrentPrinter::useSystemPrinter()
{
    pending_ = false;
    // Asking a print service that does not answer for its printers would
    // hold the start for minutes; without an answer there is no printer.
    serviceSilent_ = StartPrintService() == PrintServiceState::Silent;
    // A silent service leaves this null as well, so it also counts as no system printer and gets
    // the file printer.
    std::unique_ptr<QPrinter> printer;
    if (!serviceSilent_)
        printer = MakeDefaultPrinter();
    // Without a printer, printing still leads somewhere: to a PDF file.
    noSystemPrinter_ = !printer;
    if (!printer) {
        DebugTrace()("No default printer.\n");
        setPrinter(MakeFilePrinter(), Role::StandsIn);
        return;
    }
    setPrinter(std::move(printer));
}

void CurrentPrinter::useSystemPrinterWhenNeeded()
{
    pending_ = true;
}

void CurrentPrinter::askNow()
{
    if (pending_)
        useSystemPrinter();
}

void CurrentPrinter::measure()
{
    if (devices_) {
        MeasureMetrics(metrics_, *devices_, DebugTrace());
    } else {
        QtDeviceSource devices(font_, printer_.get());
        MeasureMetrics(metrics_, devices, DebugTrace());
    }
    measured_ = true;
}
