#pragma once

#include <memory>

#include <QObject>

#include "layout/Metrics.h"

class QPrinter;
class ReportFont;

// The program's current printer, the one the print commands use and the
// page layout is measured on, until Print Setup or a print dialog picks
// another; and its page metrics, measured again whenever it changes. Null
// when the system has none: the screen then stands in for its measurements.
class CurrentPrinter : public QObject {
    Q_OBJECT

public:
    // `devices` replaces the screen and printer the metrics are measured on
    // (the tests give fixed ones) and must outlive this object; null
    // measures the real screen and the current printer in `font`.
    explicit CurrentPrinter(const ReportFont& font, DeviceSource* devices = nullptr, QObject* parent = nullptr);
    ~CurrentPrinter() override;

    QPrinter* printer() const { return printer_.get(); }
    // Makes `printer` the current one (null: none) and measures it.
    // `standsIn`: a PDF file printer standing in for a system printer where
    // there was none at start-up.
    void setPrinter(std::unique_ptr<QPrinter> printer, bool standsIn = false);
    bool standsIn() const { return standsIn_; }
    // The current printer's settings were changed in place (a print dialog
    // edits the printer it is given): measures it again.
    void printerEdited();

    // As last measured (the first time asked for, or when the printer
    // changed); the lines per page are at least 1.
    const PageMetrics& metrics() const;
    // The screen, as the report is measured there.
    std::unique_ptr<MeasuringDevice> screenDevice();
    // The current printer as the metrics measure it; null without one.
    std::unique_ptr<MeasuringDevice> printerDevice();

    // Whether the system had no printer, so that a PDF file printer stands
    // in for one; and whether the print service did not answer at start-up.
    bool noSystemPrinter() const { return noSystemPrinter_; }
    bool serviceSilent() const { return serviceSilent_; }
    // The system's default printer, or without one a PDF file printer, or
    // with a print service that does not answer none at all.
    void useSystemPrinter();

signals:
    // The metrics changed: the paper, its margins or the font's size on it.
    void metricsChanged();

private:
    void Measure() const;

    const ReportFont& font_;
    DeviceSource* devices_;
    std::unique_ptr<QPrinter> printer_;
    mutable PageMetrics metrics_;
    mutable bool measured_ = false;
    bool noSystemPrinter_ = false;
    bool serviceSilent_ = false;
    bool standsIn_ = false;
};
