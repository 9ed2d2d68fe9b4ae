#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "core/FileWrite.h"
#include "ui/PagedPrint.h"
#include "ui/PrintService.h"

class CurrentPrinter;
class PrintJob;
class QPrintDialog;
class QPrinter;
class QWidget;
class QuestMapView;
class Report;
class ReportDocument;
class ReportFont;
class ReportPages;
struct ShowOptions;

// What went wrong on a way out, as a value: the window says it in a message
// box (windowText), tallo's command line on standard error (commandLineText).
struct OutputFailure {
    enum class Kind {
        NotSaved,        // the file `target` may not or could not be written: `reason`, and `refusal`
        NotWritten,      // a print job's file `target` could not be written: `reason`
        NotPrinted,      // the printer's service did not take the job: `reason` in its words
        NotStarted,      // the printer refused the job
        Abandoned,       // cancelled between pages, or a page failed: the window says nothing
        NoPrinter,       // nothing to print on
        ServiceSilent,   // the print service holds the connection but does not answer
        ServiceMissing,  // there is no print service to talk to
        JobFailed,       // the service took the job, which then failed or was cancelled: `reason` says it whole
    };
    Kind kind = Kind::NotPrinted;
    QString target;
    QString reason;
    GameRefusal refusal = GameRefusal::None;

    // What the window's message box says: translated, in lines of its own;
    // empty where it says nothing.
    QString windowText() const;
    // What tallo's command line says, in one line without the program's name.
    QString commandLineText() const;
};

// What became of a print job that the print service took, followed to its
// end or to the limit of the wait.
struct FollowedJob {
    SentJob job;
    JobOutcome outcome;
    QString text;  // what is said of it, as JobOutcomeText words it

    // A job that failed or was cancelled: a print that did not happen.
    std::optional<OutputFailure> failure() const;
};

// With the print dialog first, or straight to the current printer.
enum class PrintDialogUse { Shown, Skipped };

// What a print command is to do about the print service: what to say first,
// if anything, and whether the job goes on after it.
struct PrintServiceCheck {
    std::optional<OutputFailure> failure;
    bool goOn = true;
};

// The one way out of the program: every print, with the print dialog or
// without, the print preview's job, the report as a PDF file, the map
// printed or written as SVG or PNG, and the report saved as text, from the
// window and from the command line alike. It asks the print service first
// where a job needs it, checks every file against the program's write rule
// before and while it is written, hands every job to one deliver step, and
// after any dialog that edited the current printer measures it again, which
// lays the window out again. It says nothing itself: each way out returns
// what went wrong.
class Output : public QObject {
    Q_OBJECT

public:
    // For the files alone: the map's, the report's text. The document must
    // outlive this object.
    explicit Output(const ReportDocument& document, QObject* parent = nullptr);
    // For the prints too, on the current printer `printer`, in `font`;
    // both must outlive this object.
    Output(const ReportDocument& document, CurrentPrinter& printer, const ReportFont& font, QObject* parent = nullptr);
    ~Output() override;

    // The print service, asked as the preview, Print Setup and the map's
    // Print ask it: the failure of a service that does not answer.
    std::optional<OutputFailure> checkPrintService() const;
    // The same for the report's Print and Print Direct, which also say that
    // there is no service when the job can then only go to a file, and stop
    // there when the job was for a printer and there is no dialog to pick
    // another.
    PrintServiceCheck checkPrintService(PrintDialogUse dialog) const;
    // Before a print without the window: a service that does not answer
    // (for the system's printer), or nothing to print on.
    enum class Target { SystemPrinter, PdfFile };
    std::optional<OutputFailure> checkPrinterWithoutWindow(Target target) const;

    // A job of the document's report for the current printer, as Print and
    // the print preview lay it out.
    std::unique_ptr<PrintJob> reportJob() const;
    // Prints the document's report on the current printer, after the print
    // dialog when `dialog` says so. From the window (with a `parent`) the
    // job is named for the save, reportJobName(); without one it keeps the
    // printer's name, so that --pdf writes the same file as ever. `steps` are the job's device steps
    // (empty ones the real printer's; the deliver step is this one's
    // deliver()). None when printed or cancelled in the dialog.
    std::optional<OutputFailure> printReport(PrintDialogUse dialog, QWidget* parent, PrintSteps steps = {});
    // Prints `map` as it is shown, fitted to the page, after the print
    // dialog, on the current printer or, without one, a new printer; the
    // job is named mapJobName().
    std::optional<OutputFailure> printMap(const QuestMapView& map, QWidget* parent);
    // What the print queue calls the window's jobs: "Tallo: quests of
    // DKSAVE2.SAV", "Tallo: quest map".
    static QString reportJobName(const Report& report);
    static QString mapJobName();
    // Print Setup: the dialog that picks the current printer and its paper,
    // or a new printer where there is none. True when accepted.
    bool setUpPrinter(QWidget* parent);

    // The text of the report laid out as `pages`, in UTF-8, to `path`.
    std::optional<OutputFailure> saveReportText(const QString& path, const ReportPages& pages);
    // The quests `rows` (indices in the report, in that order) as a CSV
    // file for spreadsheet programs, to `path`: the quest log's columns with
    // a header row in the report's language, UTF-8 with a byte-order mark,
    // and the fields parted by the locale's list separator (';' where the
    // decimal point is a comma, as in German, else ','). `note` gives a
    // quest's note in UTF-8, none for none.
    std::optional<OutputFailure> exportCsv(const QString& path, const std::vector<int>& rows,
                                           const std::function<std::string(int quest)>& note = {});
    // The list separator of the default locale, as exportCsv() parts fields.
    static char listSeparator();

    // The map of what the document's options show of its report, to `path`:
    // SVG or PNG by its name (IsMapFileName).
    std::optional<OutputFailure> writeMap(const QString& path);
    // Whether `path` may be written, asked before any work is done (the
    // write itself asks again).
    std::optional<OutputFailure> checkFileTarget(const QString& path) const;

    // The deliver step of every job: takes a job drawn into `pdf` to where
    // `printer` sends it (a file by the program's write rule, or the job on
    // the printer's queue), and says why not when it was not taken.
    std::optional<PrintFailure> deliver(const QByteArray& pdf, const QPrinter& printer);
    // The job that the last print (printReport, printMap) handed to a print
    // queue; none when it went to a file, failed, or was delivered by a
    // deliver step of the caller's own.
    const std::optional<SentJob>& sentJob() const { return sent_; }
    // Follows `job` through the print service until it ends, a failed job
    // cancelled there, or the limit passes; blocks meanwhile, `progress`
    // hearing each new progress text. For a program with nothing else to do.
    FollowedJob followJob(const SentJob& job, const FollowOptions& options,
                          const std::function<void(const QString&)>& progress = {}) const;
    // With it set, every job that a print hands to a queue is followed on
    // the event loop, never blocking it: jobProgress tells how it goes,
    // jobFollowed how it ended. Jobs still followed when this object goes
    // are left to the print service.
    std::optional<FollowOptions> followsJobs;
    // How the followers talk to the print service; empty members talk to it
    // itself. A test seam.
    JobService jobService;

    // A dialog edited the current printer in place (Print, Print Setup, the
    // map's Print): the printer takes its hardware margins and is measured
    // again, which lays the window out again.
    void currentPrinterEdited();

    // Test seams: each replaces a dialog; null ones show the real one.
    std::function<int(QPrintDialog&)> runPrintDialog;
    std::function<int(QPrintDialog&)> runSetupDialog;

signals:
    // A print job began and ended: nothing that it prints may change
    // meanwhile.
    void jobStarted();
    void jobFinished();
    // Of a job followed on the event loop (followsJobs): a new progress
    // text, and once, how it ended.
    void jobProgress(const QString& text);
    void jobFollowed(const FollowedJob& ended);

private:
    std::optional<OutputFailure> writeFile(const QString& path, std::string_view bytes);
    static std::optional<OutputFailure> failureOf(const PrintResult& result);
    // Follows the job just sent on the event loop, when followsJobs says so.
    void followSentJob();

    const ReportDocument& document_;
    CurrentPrinter* printer_ = nullptr;
    const ReportFont* font_ = nullptr;
    std::optional<SentJob> sent_;
};

// The map of what `options` show of `report` as a file: SVG for a name
// ending in ".svg", PNG for ".png" (in any case); an empty result for any
// other name. The file is titled with the report's title.
QByteArray MapFileBytes(const Report& report, const ShowOptions& options, const QString& fileName);
bool IsMapFileName(const QString& fileName);
// Makes ready the fonts MapFileBytes draws in: the first font a program
// uses reads the system's font configuration, which takes a while, and can
// be done while the game is read.
void PrepareMapFonts();
