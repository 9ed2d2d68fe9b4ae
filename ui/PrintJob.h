#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QPageRanges>

#include "core/ReportPages.h"
#include "ui/PrintService.h"
#include "ui/ReportRenderer.h"

class CurrentPrinter;
class QPagedPaintDevice;
class QPainter;
class QPrintDialog;
class QPrinter;
class QWidget;
class Report;
class ReportFont;

// How a job ended.
enum class PrintOutcome {
    Printed,      // every chosen page went to the printer
    NotPrepared,  // nothing to print on, or the print dialog was cancelled
    Refused,      // the printer did not take the job
    Abandoned,    // cancelled between pages, or a page failed
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::NotPrepared;
    // Why the job did not reach its destination, when it did not.
    std::optional<PrintFailure> failure;
};

// The device steps of a job, replaceable so that a refusing printer or a
// cancel between pages can be had without a real one.
struct PrintSteps {
    // Starts the painter on the job's device; false when it refuses.
    std::function<bool(QPainter&, QPagedPaintDevice&)> beginPainter;
    // Asked after every page but the last, with the page just printed and
    // the job's first and last page; false abandons the job.
    std::function<bool(int page, int first, int last)> continuePrinting;
    // Takes the finished job, drawn into a PDF on the printer's paper, to
    // where the printer sends it; why not when it was not taken. Without it,
    // or for a printer that CanDeliver refuses, the pages are drawn on the
    // printer itself.
    std::function<std::optional<PrintFailure>(const QByteArray& pdf, QPrinter& printer)> deliver;
};

// One print job of a report, or the pages of the print preview: the report
// laid out in pages for the current printer's paper, each quest kept on one
// page, every page with its number and the page count, and drawn narrower
// when its widest line would not fit between the margins. It never changes
// what the window shows.
class PrintJob {
public:
    // The job holds on to `report`, which may be null (a job of one blank
    // page), and prints of it what `options` show. `printer` must outlive
    // the job.
    PrintJob(std::shared_ptr<const Report> report, CurrentPrinter& printer, const ReportFont& font,
             const ShowOptions& options = {});
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Whether there is a printer to print on.
    bool ready() const;
    QPrinter* printer() const;
    // The job's pages: at least 1, an empty report prints one blank page.
    int pageCount() const;
    const ReportPages& pages() const { return pages_; }
    // The factor the lines are narrowed by on this paper (1 when they fit).
    double condense() const { return condense_; }

    // Draws `page` (1 to pageCount()) with `painter`, whose origin is the top
    // left corner of the sheet's printable area; any other page draws nothing.
    void drawPage(QPainter& painter, int page) const;

    // Asks for the printer, its paper and the pages in the print dialog
    // (the pages 1 to pageCount() offered), then prints. A paper chosen there
    // lays the job out again for it, and the current printer is measured
    // anew for the window too.
    PrintResult printWithDialog(QWidget* parent);
    // Prints every page on the current printer, without a dialog.
    PrintResult print();

    // Runs the print dialog modally and returns its result; replaced by the
    // tests, which fill the dialog's printer themselves.
    std::function<int(QPrintDialog&)> runDialog;
    // The device steps; empty ones take the real printer's.
    PrintSteps steps;

private:
    void Layout();
    PrintResult PrintPages(int first, int last, const QPageRanges& ranges);

    std::shared_ptr<const Report> report_;
    ShowOptions options_;
    CurrentPrinter& printer_;
    ReportRenderer renderer_;
    ReportPages pages_;
    PageFrame frame_;
    double condense_ = 1.0;
};
