#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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

// A job that CUPS took: what following it needs.
struct SentJob {
    int id = 0;     // CUPS's number of the job; 0 for none
    QString queue;  // the queue it waits on, without an instance
};

// Takes a job, drawn into the PDF `pdf`, to where `printer` sends it: the
// output file of a PDF printer, written by the program's one file rule
// (never a game file of `game`), or one job on the printer's CUPS queue with
// the printer's paper, copies and sides. Returns why not when the file could
// not be written, or when CUPS did not take the whole job (refused, queue
// gone, service lost or silent, its document not finished); a job begun on
// the queue and not taken whole is cancelled there.
// CUPS taking a job is not its printing: when `sent` is given, a job taken
// whole sets it to the job's number and queue, for JobFollower or FollowJob
// to see it to its end; otherwise (a file, a failure) it is left as it was.
// The queue shows the job as `jobName`, or without one as the printer's
// document name.
std::optional<PrintFailure> DeliverJob(const QByteArray& pdf, const QPrinter& printer, const GameFolder& game,
                                       SentJob* sent = nullptr, const QString& jobName = {});

// A PDF writer into `document` (open for writing) that lays the pages out
// exactly as `printer` does: its page layout, resolution, title and
// creator. What a delivered job is drawn into.
std::unique_ptr<QPdfWriter> DeliveryWriter(const QPrinter& printer, QBuffer& document);

// What the window says of a job that did not reach its destination: the
// file that could not be written and why, or that the job could not start,
// with the service's reason when there is one.
QString PrintFailureText(const std::optional<PrintFailure>& failure);

// ---- Following a job that CUPS took, to its end ----

// The states of a job and of a printer, by their numbers in IPP.
enum class CupsJobState {
    Unknown = 0,
    Pending = 3,
    Held = 4,
    Processing = 5,
    Stopped = 6,
    Cancelled = 7,
    Aborted = 8,
    Completed = 9,
};
enum class CupsPrinterState {
    Unknown = 0,
    Idle = 3,
    Processing = 4,
    Stopped = 5,
};

// One look at a followed job: what CUPS said of it and of its printer.
struct JobStatus {
    enum class Answer {
        Given,     // the service answered for the job
        NoJob,     // the service knows no such job (any more)
        NoAnswer,  // the service could not be asked, or did not answer
    };
    Answer answer = Answer::Given;
    QString problem;  // with NoAnswer: why, in the service's or the system's words

    CupsJobState job = CupsJobState::Unknown;
    QStringList jobReasons;  // job-state-reasons
    QString jobMessage;      // job-printer-state-message: the printer's last word on this job
    bool begun = false;      // the job has been printing once (its time-at-processing is set)

    CupsPrinterState printer = CupsPrinterState::Unknown;
    QStringList printerReasons;  // printer-state-reasons
    QString printerMessage;      // printer-state-message
};

// How a followed job ended.
enum class JobEnd {
    Completed,     // printed
    Failed,        // aborted, stopped, or it failed on its printer
    Cancelled,     // cancelled by someone else, not printed
    Paused,        // its queue is paused, and the job never began: it waits
    StillWaiting,  // the wait limit passed before any of these
    Gone,          // the service knows the job no more: whether it printed is not known
};

struct JobOutcome {
    JobEnd end = JobEnd::StillWaiting;
    QString reason;          // CUPS's own words for a failure; may be empty
    bool cancelJob = false;  // the job must be cancelled, or it may print later, by surprise
    bool operator==(const JobOutcome&) const = default;
};

// A job seen to have failed or been cancelled: a print that did not happen.
bool JobFailed(JobEnd end);

// What is known of a followed job after the looks so far.
struct JobCourse {
    bool begun = false;                // seen printing, or said to have begun
    std::optional<JobOutcome> outcome; // set once it has ended
    JobStatus last;                    // the last look
};

// The course after one more look: pure. A job that completed, was aborted,
// stopped or cancelled has ended. So has a job that waits on a stopped
// printer: when it never began, the queue was paused before it (Paused);
// when it had begun, the printer stopped on it (Failed). A job that began
// and waits again on a printer that goes on was given up by its printer and
// would be tried again later (Failed). A failed job that is not over yet
// is to be cancelled. A course that has ended takes no more looks.
JobCourse NextJobCourse(JobCourse course, const JobStatus& status);
// The outcome when the wait limit passed: the course's own once it has ended,
// else StillWaiting.
JobOutcome LimitOutcome(const JobCourse& course);
// The outcome of a sequence of looks, with the limit passing after the last.
JobOutcome FollowedOutcome(const std::vector<JobStatus>& looks);

// What is said of a job as it is followed ("Printing job 12 on Office"),
// and how it ended ("Printing on Office failed: Out of paper"); texts of the
// window (context PrintService).
QString JobProgressText(const SentJob& job, const JobStatus& status);
QString JobOutcomeText(const SentJob& job, const JobOutcome& outcome);

// One look at `job` and its printer, asked of the print service now. Blocks
// for as long as the service's time limits let it.
JobStatus LookAtJob(const SentJob& job);
// Cancels `job`; false when the service did not.
bool CancelJob(const SentJob& job);

// How long and how often a job is followed.
struct FollowOptions {
    std::chrono::milliseconds limit{60000};    // 0: a single look
    std::chrono::milliseconds interval{500};   // between looks
};

// How a follower talks to CUPS: a look at the job and its printer, and the
// cancelling of a job. Empty members talk to the print service itself;
// tests replace them. Both may be called on a thread of their own and block
// for as long as the service's time limits let them.
struct JobService {
    std::function<JobStatus(const SentJob&)> look;
    std::function<bool(const SentJob&)> cancel;
};

// Follows `job` until it ends, a failed job cancelled, or the limit passes,
// without an event loop: it blocks. `progress`, if given, hears each new
// progress text. For a program that has nothing else to do meanwhile.
JobOutcome FollowJob(const SentJob& job, const FollowOptions& options = {},
                     const std::function<void(const QString&)>& progress = {}, const JobService& service = {});

// Follows one job without blocking its thread, which needs an event loop:
// each look runs on a thread of the pool, one at a time, and the follower
// says what it saw. `finished` comes once, after a failed job was
// cancelled; then the follower does nothing more. Deleting it stops the
// following (a look under way is left to end on its own).
class JobFollower : public QObject {
    Q_OBJECT

public:
    JobFollower(const SentJob& job, const FollowOptions& options = {}, const JobService& service = {},
                QObject* parent = nullptr);
    ~JobFollower() override;

    const SentJob& job() const { return job_; }
    // Begins following; the first look is made at once.
    void start();
    bool running() const { return running_; }

signals:
    // A new progress text, as JobProgressText gives it.
    void progress(const QString& text);
    // How the job ended, and what to say of it (JobOutcomeText).
    void finished(const JobOutcome& outcome, const QString& text);

private:
    void Look();
    void Seen(const JobStatus& status);
    void Finish(const JobOutcome& outcome);
    void Finished(const JobOutcome& outcome);

    SentJob job_;
    FollowOptions options_;
    JobService service_;
    JobCourse course_;
    QString lastProgress_;
    QDeadlineTimer deadline_;
    QTimer next_;
    bool running_ = false;
    // The look and the cancel under way on the pool; their results come
    // back to this thread, and go nowhere once the follower is gone.
    QFutureWatcher<JobStatus> looking_;
    QFutureWatcher<bool> cancelling_;
    JobOutcome ending_;
};
