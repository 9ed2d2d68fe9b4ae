#pragma once

#include <memory>

#include "core/ReportPages.h"
#include "ui/PagedPrint.h"
#include "ui/ReportRenderer.h"

class CurrentPrinter;
class QPainter;
class QPrinter;
class Report;
class ReportFont;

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

    // Lays the job out again for the current printer's paper, as a print
    // dialog that edited the printer leaves it.
    void layOut();

    // Prints the pages `print` chose (after its dialog, if any) on the
    // current printer.
    PrintResult print(PagedPrint& print) const;
    // Prints every page on the current printer, without a dialog, by `steps`.
    PrintResult print();

    // The device steps of print(); empty ones take the real printer's.
    PrintSteps steps;

private:

    std::shared_ptr<const Report> report_;
    ShowOptions options_;
    CurrentPrinter& printer_;
    ReportRenderer renderer_;
    ReportPages pages_;
    PageFrame frame_;
    double condense_ = 1.0;
};
