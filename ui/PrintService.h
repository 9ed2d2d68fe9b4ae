#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

class GameFolder;
class QBuffer;
class QPdfWriter;
class QPrinter;

// Why a print job did not reach its destination.
struct PrintFailure {
    QString target;  // the file of a job to a file; empty for a printer
    QString reason;  // in the print service's or the system's own words
};

// Whether the system's print service answers. A service that is there but
// does not answer (a stopped cupsd) would hold every printer query for
// minutes; this asks with a time limit of its own.
enum class PrintServiceState {
    Answers,      // it answered
    Unreachable,  // there is none to talk to: no printers, at once
    Silent,       // it took the connection but did not answer in time
};
PrintServiceState ProbePrintService();

// The probe as the program starts, once a run: when the service is silent,
// the program gives up on it for the run, so that no later printer query
// (Qt asks one whenever a printer is made, even a PDF writer) waits minutes
// on it; it then has no printers.
PrintServiceState StartPrintService();

// The text for a service that does not answer.
QString SilentPrintServiceText();
// The text for a service that is not there to talk to (stopped, or none).
QString MissingPrintServiceText();

// Whether DeliverJob can take the jobs of `printer`: a PDF printer, which
// names its output file, and, where the program is built with CUPS, a CUPS
// printer. Other printers are drawn on directly.
bool CanDeliver(const QPrinter& printer);

// Takes a job, drawn into the PDF `pdf`, to where `printer` sends it: the
// output file of a PDF printer, written by the program's one file rule
// (never a game file of `game`), or one job on the printer's CUPS queue with
// the printer's paper, copies and sides. Returns why not when the file could
// not be written, or when CUPS did not take the whole job (refused, queue
// gone, service lost or silent, its document not finished); a job begun on
// the queue and not taken whole is cancelled there.
std::optional<PrintFailure> DeliverJob(const QByteArray& pdf, const QPrinter& printer, const GameFolder& game);

// A PDF writer into `document` (open for writing) that lays the pages out
// exactly as `printer` does: its page layout, resolution, title and
// creator. What a delivered job is drawn into.
std::unique_ptr<QPdfWriter> DeliveryWriter(const QPrinter& printer, QBuffer& document);

// What the window says of a job that did not reach its destination: the
// file that could not be written and why, or that the job could not start,
// with the service's reason when there is one.
QString PrintFailureText(const std::optional<PrintFailure>& failure);
