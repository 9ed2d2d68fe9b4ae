#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QPageRanges>

#include "ui/PrintService.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The record of one print job or preview, as the hooks and the print flow
// share it. Pages are counted from 1.
struct CPrintInfo {
    enum class Kind {
        Print,    // with the print dialog
        Direct,   // to the current printer, no dialog
        Preview,  // drawn into the print preview
    };

    explicit CPrintInfo(Kind kind) : kind(kind) {}

    bool ShowsDialog() const { return kind == Kind::Print; }
    bool IsPreview() const { return kind == Kind::Preview; }

    void SetMaxPage(int page) { maxPage = page; }
    int GetMinPage() const { return minPage; }
    int GetMaxPage() const { return maxPage; }
    // Whether `page` is one the job prints: inside [from, to], and inside the
    // ranges picked in the dialog when there are any.
    bool Chosen(int page) const;

    Kind kind;
    int minPage = 1;
    int maxPage = 0xFFFF;
    // The pages to print; the print flow sets them to [minPage, maxPage]
    // unless the dialog chose a range.
    int fromPage = 0;
    int toPage = 0;
    QPageRanges ranges;
    int m_nCurPage = 1;
    // The device of the job once it is prepared; null when there is none.
    QPrinter* printer = nullptr;
    // Why the job did not reach its destination, once it has not.
    std::optional<PrintFailure> failure;
};

// What a view contributes to the print flow, in the order the flow calls
// them: once to prepare (false ends the job there), once before the first
// page, once per page, and once at the end. The end step runs exactly once for
// every job whose preparation ran, however the job ends.
class PrintHooks {
public:
    virtual ~PrintHooks() = default;
    virtual bool OnPreparePrinting(CPrintInfo& info) = 0;
    virtual void OnBeginPrinting(QPrinter& printer, CPrintInfo& info) = 0;
    // Draws page info.m_nCurPage with `painter`, which is on the job's device
    // with its origin at the top-left corner of the printable area.
    virtual void OnPrint(QPainter& painter, CPrintInfo& info) = 0;
    // `printer` is null when the job never got a device.
    virtual void OnEndPrinting(QPrinter* printer, CPrintInfo& info) = 0;
};

// How a job ended.
enum class PrintOutcome {
    Printed,      // every chosen page went to the printer
    NotPrepared,  // the preparation said no: cancelled, or no printer
    Refused,      // the printer did not accept the job
    Abandoned,    // cancelled between pages, or a page failed
};

// The device steps of a job, replaceable so that a refusing printer or a
// cancel between pages can be had without a real one.
struct PrintSteps {
    // Starts the painter on the job's device; false when it refuses.
    std::function<bool(QPainter&, QPagedPaintDevice&)> beginPainter;
    // Asked after every page but the last; false abandons the job.
    std::function<bool(const CPrintInfo&)> continuePrinting;
    // Takes the finished job, drawn into a PDF on the printer's paper, to
    // where the printer sends it; why not when it was not taken. Without it,
    // or for a printer that CanDeliver refuses, the pages are drawn on the
    // printer itself.
    std::function<std::optional<PrintFailure>(const QByteArray& pdf, QPrinter& printer)> deliver;
};

// Runs a whole print job (not a preview): prepare, begin, every chosen page
// in ascending order with a new sheet between pages, end. The end step runs
// once, whatever the outcome. With a delivery step the pages are drawn into
// a PDF of the printer's page layout and resolution, which is delivered only
// once every page is drawn: a job abandoned halfway sends nothing, and a job
// that is not taken is Refused with info.failure saying why.
PrintOutcome RunPrintJob(PrintHooks& hooks, CPrintInfo& info, const PrintSteps& steps = {});

// A prepared job that ends when this object goes: the preview holds one for
// as long as it is shown.
class PreparedJob {
public:
    // Runs the preparation and, when it succeeds, the begin step on
    // info.printer.
    PreparedJob(PrintHooks& hooks, CPrintInfo& info);
    // Runs the end step unless End already did.
    ~PreparedJob();
    PreparedJob(const PreparedJob&) = delete;
    PreparedJob& operator=(const PreparedJob&) = delete;

    // Whether the preparation succeeded and the job has a device.
    bool ready() const { return ready_; }
    // Draws `page` with `painter`, whose origin is the top left corner of
    // the sheet's printable area; the preview calls this for each page it
    // shows, each time it draws it.
    void DrawPage(QPainter& painter, int page);
    void End();

private:
    PrintHooks& hooks_;
    CPrintInfo& info_;
    bool ready_ = false;
    bool ended_ = false;
};
