#pragma once

#include <memory>

#include <QLoggingCategory>
#include <QPageSize>

#include "core/Metrics.h"

class QPrinter;
class ReportFont;

// A printer set up for the system's default printer at high resolution, on
// the paper its queue uses by default, or null when the system has no printer.
std::unique_ptr<QPrinter> MakeDefaultPrinter();

// The paper of the user's locale: the paper of its LC_PAPER where it names
// one (any locale but C), else the system's /etc/papersize, else Letter
// where the locale measures in inches and A4 elsewhere.
QPageSize::PageSizeId LocalePaper();

// Qt's PDF file printer, to stand in where the system has no printer: on
// the paper of the user's locale (LocalePaper), printing to "quests.pdf" in
// the home folder unless the print dialog names another file.
std::unique_ptr<QPrinter> MakeFilePrinter();

// Makes the printer's page layout reach as far as the hardware can: margins
// at the printer's minimum margins, painting relative to the printable area.
// The measuring and the printing both assume this.
void UseHardwareMargins(QPrinter& printer);

// The diagnostics of printing and measuring ("No default printer."), at
// debug level, which shows only when asked for:
// QT_LOGGING_RULES="tallo.printing.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)

// A trace sink that writes to that category's debug log, each line once a run.
TraceSink DebugTrace();

// The measuring devices of the running program: the screen at its logical
// resolution, and the application's current printer at its high resolution.
class QtDeviceSource : public DeviceSource {
public:
    // `printer` is the application's current printer, or null when the
    // system has none; both must outlive this object.
    QtDeviceSource(const ReportFont& font, QPrinter* printer);

    std::unique_ptr<MeasuringDevice> printerDevice() override;
    std::unique_ptr<MeasuringDevice> screenDevice() override;

    // Another current printer (or none); measured from the next recompute on.
    void setPrinter(QPrinter* printer) { printer_ = printer; }

private:
    const ReportFont& font_;
    QPrinter* printer_;
};
