/*
 * Lays a report out for the current printer and prints it. layOut() derives the pages, the
 * narrowing factor and the frame together from the printer's metrics, and drawPage() reads all
 * three. Once the printer's paper changes, layOut() has to run again before anything is drawn.
 */
#include "ui/PrintJob.h"

#include <algorithm>

#include <QPainter>
#include <QPrinter>

#include "core/Report.h"
#include "layout/QtDevices.h"
#include "layout/GameText.h"
#include "ui/CurrentPrinter.h"

PrintJob::PrintJob(std::shared_ptr<const Report> report, CurrentPrinter& printer, const ReportFont& font,
                   const ShowOptions& options)
    : report_(std::move(report)), options_(options), printer_(printer), renderer_(font)
{
    layOut();
}

PrintJob::~PrintJob() = default;

bool PrintJob::ready() const
{
    return printer_.printer() != nullptr;
}

QPrinter* PrintJob::printer() const
{
    return printer_.printer();
}

int PrintJob::pageCount() const
{
    return std::max(1, pages_.pageCount());
}

void PrintJob::layOut()
{
    const PageMetrics& metrics = printer_.metrics();
    pages_ = report_ ? ReportPages::Paged(*report_, metrics.linesPerPage, options_) : ReportPages();
    // Starts afresh, so a factor from an earlier paper does not linger; it stays 1 without a
    // report, printer or device to measure with.
    condense_ = 1.0;
    QPrinter* printer = printer_.printer();
    const auto device = printer_.printerDevice();
    if (report_ && printer && device) {
        // The last page's numbers are the widest of any page's.
        const int widest = std::max(WidestLine(pages_.lines(), *device),
                                    device->textWidth(pages_.heading(report_->title(), pages_.pageCount())));
        // Points to hundredths of an inch, the unit of the margins: 612 points, 8.5 inches, give
        // 850.
        const double paper = printer->pageLayout().fullRect(QPageLayout::Point).width() * 100.0 / 72.0;
        const double room = paper - metrics.pageMargins.left - metrics.pageMargins.right;
        if (widest > room && room > 0)
            condense_ = room / widest;
    }
    frame_ = PageFrame::printed(metrics, condense_);
}

void PrintJob::drawPage(QPainter& painter, int page) const
{
    if (page < 1 || page > pageCount() || !report_ || pages_.lineCount() == 0)
        return;
    renderer_.drawPage(painter, FromGame(pages_.heading(report_->title(), page), report_->titleName()), pages_, page, frame_);
}

PrintResult PrintJob::print(PagedPrint& print) const
{
    return print.print(pageCount(), [this](QPainter& painter, int page) { drawPage(painter, page); });
}

PrintResult PrintJob::print()
{
    QPrinter* printer = printer_.printer();
    if (!printer)
        return {};
    PagedPrint paged(*printer, steps);
    return print(paged);
}
