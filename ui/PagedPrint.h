#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "ui/PrintService.h"

class QPagedPaintDevice;
class QPainter;
class QPrintDialog;
class QPrinter;
class QWidget;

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

// What the print dialog of a job offers.
struct PrintDialogOptions {
    // The dialog's title; empty for the dialog's own.
    QString title;
    // The job's pages, when the dialog offers a range of them (1 to
    // pageCount), printing to a file and the paper; 0 for the dialog's own
    // choices.
    int pageCount = 0;
};

// One paged print on `printer`, the same for every job: the print dialog
// when asked for, the device the pages are drawn on (a PDF on the printer's
// paper and resolution for a printer the deliver step takes, else the
// printer itself), the pages drawn one after another with the chance to stop
// between them, and the finished PDF handed to the deliver step.
class PagedPrint {
public:
    // Draws page `page` (from 1) with a painter whose origin is the top left
    // corner of the sheet's printable area.
    using DrawPage = std::function<void(QPainter& painter, int page)>;

    // `printer` must outlive the print.
    PagedPrint(QPrinter& printer, PrintSteps steps);

    // Runs the print dialog on the printer (by `run` when given, modally
    // otherwise); false when it was cancelled. An accepted dialog has edited
    // the printer in place: its paper, and the pages chosen.
    bool askInDialog(QWidget* parent, const PrintDialogOptions& options, const std::function<int(QPrintDialog&)>& run);

    // Prints the pages of a job of `pageCount` pages that the dialog chose
    // (every page without one, or where the dialog offered no range).
    PrintResult print(int pageCount, const DrawPage& draw);

private:
    QPrinter& printer_;
    PrintSteps steps_;
    bool rangeOffered_ = false;
};
