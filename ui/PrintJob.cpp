#include "ui/PrintJob.h"

#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

bool CPrintInfo::Chosen(int page) const
{
    if (page < fromPage || page > toPage)
        return false;
    return ranges.isEmpty() || ranges.contains(page);
}

PreparedJob::PreparedJob(PrintHooks& hooks, CPrintInfo& info) : hooks_(hooks), info_(info)
{
    if (!hooks_.OnPreparePrinting(info_) || !info_.printer)
        return;
    // Pages outside [minPage, maxPage] are never asked for, whatever the
    // dialog left.
    info_.maxPage = std::max(info_.maxPage, info_.minPage);
    info_.fromPage = info_.fromPage == 0 ? info_.minPage : std::max(info_.fromPage, info_.minPage);
    info_.toPage = info_.toPage == 0 ? info_.maxPage : std::min(info_.toPage, info_.maxPage);
    ready_ = true;
    hooks_.OnBeginPrinting(*info_.printer, info_);
}

PreparedJob::~PreparedJob()
{
    End();
}

void PreparedJob::End()
{
    if (ended_)
        return;
    ended_ = true;
    hooks_.OnEndPrinting(info_.printer, info_);
}

void PreparedJob::DrawPage(QPainter& painter, int page)
{
    if (!ready_ || ended_ || page < info_.minPage || page > info_.maxPage)
        return;
    info_.m_nCurPage = page;
    hooks_.OnPrint(painter, info_);
}

PrintOutcome RunPrintJob(PrintHooks& hooks, CPrintInfo& info, const PrintSteps& steps)
{
    PreparedJob job(hooks, info);
    if (!job.ready())
        return PrintOutcome::NotPrepared;
    QPrinter& printer = *info.printer;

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
    if (!started)
        return PrintOutcome::Refused;

    bool firstPage = true;
    for (int page = info.fromPage; page <= info.toPage; ++page) {
        if (!info.Chosen(page))
            continue;
        if (!firstPage) {
            const bool goOn = !steps.continuePrinting || steps.continuePrinting(info);
            if (!goOn || !device->newPage()) {
                if (!writer)
                    printer.abort();
                painter.end();
                return PrintOutcome::Abandoned;
            }
        }
        firstPage = false;
        info.m_nCurPage = page;
        hooks.OnPrint(painter, info);
    }
    // Ending the painter sends a job drawn on the printer; a printer that
    // fails here has taken nothing.
    if (!painter.end())
        return PrintOutcome::Abandoned;
    if (writer) {
        writer.reset();
        if ((info.failure = steps.deliver(document.data(), printer)))
            return PrintOutcome::Refused;
    }
    return PrintOutcome::Printed;
}
