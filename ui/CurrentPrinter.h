#pragma once

#include <memory>

#include <QObject>

#include "core/Metrics.h"

class QPrinter;
class ReportFont;

// The program's current printer, the one the print commands use and the
// page layout is measured on, until Print Setup or a print dialog picks
// another; and its page metrics, measured again whenever it changes. Null
// when the system has none: the screen then stands in for its measurements.
//
// The system's printer may be asked for only when it is first needed
// (useSystemPrinterWhenNeeded): asking the print service takes a while, and
// the window's scroll mode needs only the screen's metrics.
class CurrentPrinter : public QObject {
    Q_OBJECT

public:
    // `devices` replaces the screen and printer the metrics are measured on
    // (the tests give fixed ones) and must outlive this object; null
    // measures the real screen and the current printer in `font`.
    explicit CurrentPrinter(const ReportFont& font, DeviceSource* devices = nullptr, QObject* parent = nullptr);
    ~CurrentPrinter() override;

    // The printer; asks for the system's first when it is still to be
    // asked for, as everything below that tells of the printer does.
    QPrinter* printer();
    // What a printer made current is.
    enum class Role {
        Chosen,    // the system's, or one the user or the command line chose
        StandsIn,  // a PDF file printer standing in for a system printer where there was none at start-up
    };
    // Makes `printer` the current one (null: none) and measures it.
    void setPrinter(std::unique_ptr<QPrinter> printer, Role role = Role::Chosen);
    bool standsIn();
    // The current printer's settings were changed in place (a print dialog
    // edits the printer it is given): measures it again.
    void printerEdited();

    // As last measured (the first time asked for, or when the printer
    // changed); the lines per page are at least 1.
    const PageMetrics& metrics();
    // Only the report font on the screen (the page margins and the
    // screen's character size), measured the first time asked for: all the
    // window's scroll mode needs. Never asks for the printer.
    const PageMetrics& screenMetrics();
    // The screen, as the report is measured there.
    std::unique_ptr<MeasuringDevice> screenDevice();
    // The current printer as the metrics measure it; null without one.
    std::unique_ptr<MeasuringDevice> printerDevice();

    // Whether the system had no printer, so that a PDF file printer stands
    // in for one; and whether the print service did not answer at start-up.
    bool noSystemPrinter();
    bool serviceSilent();
    // The system's default printer, or without one a PDF file printer, or
    // with a print service that does not answer none at all.
    void useSystemPrinter();
    // The same, asked for when it is first needed, or at askNow().
    void useSystemPrinterWhenNeeded();
    // Asks for the system's printer now when it is still to be asked for.
    void askNow();
    bool asked() const { return !pending_; }

signals:
    // The metrics changed: the paper, its margins or the font's size on it.
    void metricsChanged();

private:
    void measure();

    const ReportFont& font_;
    DeviceSource* devices_;
    std::unique_ptr<QPrinter> printer_;
    PageMetrics metrics_;
    bool measured_ = false;
    PageMetrics screenMetrics_;
    bool screenMeasured_ = false;
    bool pending_ = false;
    bool noSystemPrinter_ = false;
    bool serviceSilent_ = false;
    bool standsIn_ = false;
};
