/*
 * Runs one paged print from dialog to delivery. askInDialog() lets the user edit the printer in
 * place and notes in rangeOffered_ whether pages could be chosen; print() reads both, so the
 * dialog has to come first. The chosen pages are drawn by one painter, either into a PDF in memory
 * that the deliver step gets at the end, or straight on the printer.
 */
#include "ui/PagedPrint.h"

#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

PagedPrint::PagedPrint(QPrinter& printer, PrintSteps steps) : printer_(printer), steps_(std::move(steps)) {}

bool PagedPrint::askInDialog(QWidget* parent, const PrintDialogOptions& options,
                             const std::function<int(QPrintDialog&)>& run)
{
    QPrintDialog dialog(&printer_, parent);
    if (!options.title.isEmpty())
        dialog.setWindowTitle(options.title);
    rangeOffered_ = options.pageCount > 0;
    if (rangeOffered_) {
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(1, options.pageCount);
        dialog.setFromTo(1, options.pageCount);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    }
    const int result = run ? run(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

PrintResult PagedPrint::print(int pageCount, const DrawPage& draw)
{
    int first = 1;
    int last = pageCount;
    QPageRanges ranges;
    // A range set on the printer counts only if this print's own dialog offered one.
    if (rangeOffered_ && printer_.printRange() == QPrinter::PageRange) {
        // QPrinter reports 0 for a bound that is not set, which stands here for the job's own
        // first or last page.
        first = printer_.fromPage() == 0 ? 1 : std::max(1, printer_.fromPage());
        last = printer_.toPage() == 0 ? pageCount : std::min(pageCount, printer_.toPage());
        ranges = printer_.pageRanges();
    }

    PrintResult result;
    // A job that is delivered is drawn into a PDF of its own, exactly as the
    // printer's page layout and resolution lay it out. Printers that nothing
    // can deliver to are drawn on as the pages come.
    QBuffer document;
    // Declared between buffer and painter: on an early return the painter goes first, then the
    // writer, then the buffer it writes to.
    std::unique_ptr<QPdfWriter> writer;
    QPagedPaintDevice* device = &printer_;
    if (steps_.deliver && CanDeliver(printer_)) {
        document.open(QIODevice::WriteOnly);
        writer = DeliveryWriter(printer_, document);
        device = writer.get();
    }

    QPainter painter;
    const bool started = steps_.beginPainter ? steps_.beginPainter(painter, *device) : painter.begin(device);
    if (!started) {
        result.outcome = PrintOutcome::Refused;
        return result;
    }
    int printed = 0;  // the last page printed
    for (int page = first; page <= last; ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        // Beginning the painter opened the first sheet, so a new one is asked for only between
        // pages. For pages 1-2 and 5, newPage() runs before 2 and before 5.
        if (printed > 0) {
            const bool goOn = !steps_.continuePrinting || steps_.continuePrinting(printed, first, last);
            if (!goOn || !device->newPage()) {
                // Has to come before end(), which would send the pages drawn so far. A PDF is
                // simply dropped.
                if (!writer)
                    printer_.abort();
                painter.end();
                result.outcome = PrintOutcome::Abandoned;
                return result;
            }
        }
        printed = page;
        draw(painter, page);
    }
    // Ending the painter sends a job drawn on the printer; a printer that
    // fails here has taken nothing.
    if (!painter.end()) {
        result.outcome = PrintOutcome::Abandoned;
        return result;
    }
    if (writer) {
        writer.reset();
        // An empty optional means the job was taken.
        if ((result.failure = steps_.deliver(document.data(), printer_))) {
            result.outcome = PrintOutcome::Refused;
            return result;
        }
    }
    result.outcome = PrintOutcome::Printed;
    return result;
}
