#include "ui/PrintJob.h"

#include <algorithm>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "core/Report.h"
#include "layout/QtDevices.h"
#include "layout/GameText.h"
#include "ui/CurrentPrinter.h"

PrintJob::PrintJob(std::shared_ptr<const Report> report, CurrentPrinter& printer, const ReportFont& font,
                   const ShowOptions& options)
    : report_(std::move(report)), options_(options), printer_(printer), renderer_(font)
{
    Layout();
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

void PrintJob::Layout()
{
    const PageMetrics& metrics = printer_.metrics();
    pages_ = report_ ? ReportPages::Paged(*report_, metrics.linesPerPage, options_) : ReportPages();
    condense_ = 1.0;
    QPrinter* printer = printer_.printer();
    const auto device = printer_.printerDevice();
    if (report_ && printer && device) {
        // The last page's numbers are the widest of any page's.
        const int widest = std::max(WidestLine(pages_.lines(), *device),
                                    device->textWidth(pages_.heading(report_->title(), pages_.pageCount())));
        const double paper = printer->pageLayout().fullRect(QPageLayout::Point).width() * 100.0 / 72.0;
        const double room = paper - metrics.pageMargins.left - metrics.pageMargins.right;
        if (widest > room && room > 0)
            condense_ = room / widest;
    }
    frame_ = PageFrame::Printed(metrics, condense_);
}

void PrintJob::drawPage(QPainter& painter, int page) const
{
    if (page < 1 || page > pageCount() || !report_ || pages_.lineCount() == 0)
        return;
    renderer_.drawPage(painter, FromGame(pages_.heading(report_->title(), page), report_->titleName()), pages_, page, frame_);
}

PrintResult PrintJob::printWithDialog(QWidget* parent)
{
    QPrinter* printer = printer_.printer();
    if (!printer)
        return {};
    QPrintDialog dialog(printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pageCount());
    dialog.setFromTo(1, pageCount());
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    const int result = runDialog ? runDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return {};
    // The dialog edited the current printer itself, so a printer or paper
    // picked there is the current one from now on: the window is laid out
    // for it, and so is this job.
    UseHardwareMargins(*printer);
    printer_.printerEdited();
    Layout();
    if (printer->printRange() == QPrinter::PageRange) {
        const int from = printer->fromPage() == 0 ? 1 : std::max(1, printer->fromPage());
        const int to = printer->toPage() == 0 ? pageCount() : std::min(pageCount(), printer->toPage());
        return PrintPages(from, to, printer->pageRanges());
    }
    return PrintPages(1, pageCount(), {});
}

PrintResult PrintJob::print()
{
    if (!printer_.printer())
        return {};
    return PrintPages(1, pageCount(), {});
}

PrintResult PrintJob::PrintPages(int first, int last, const QPageRanges& ranges)
{
    QPrinter& printer = *printer_.printer();
    PrintResult result;
    // A job that is delivered is drawn into a PDF of its own, exactly as the
    // printer's page layout and resolution lay it out. Printers that nothing
    // can deliver to are drawn on as the pages come.
    QBuffer document;
    std::unique_ptr<QPdfWriter> writer;
    QPagedPaintDevice* device = &printer;
    if (steps.deliver && CanDeliver(printer)) {
        document.open(QIODevice::WriteOnly);
        writer = DeliveryWriter(printer, document);
        device = writer.get();
    }

    QPainter painter;
    const bool started = steps.beginPainter ? steps.beginPainter(painter, *device) : painter.begin(device);
    if (!started) {
        result.outcome = PrintOutcome::Refused;
        return result;
    }
    int printed = 0;  // the last page printed
    for (int page = first; page <= last; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        if (printed > 0) {
            const bool goOn = !steps.continuePrinting || steps.continuePrinting(printed, first, last);
            if (!goOn || !device->newPage()) {
                if (!writer)
                    printer.abort();
                painter.end();
                result.outcome = PrintOutcome::Abandoned;
                return result;
            }
        }
        printed = page;
        drawPage(painter, page);
    }
    // Ending the painter sends a job drawn on the printer; a printer that
    // fails here has taken nothing.
    if (!painter.end()) {
        result.outcome = PrintOutcome::Abandoned;
        return result;
    }
    if (writer) {
        writer.reset();
        if ((result.failure = steps.deliver(document.data(), printer))) {
            result.outcome = PrintOutcome::Refused;
            return result;
        }
    }
    result.outcome = PrintOutcome::Printed;
    return result;
}
