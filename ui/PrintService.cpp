#include "ui/PrintService.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPromise>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>

#include "core/FileWrite.h"
#include "core/GameFolder.h"
#include "layout/CoreText.h"

#if defined(TALLO_HAVE_CUPS)
#include <cups/cups.h>
#include <dlfcn.h>
#endif

namespace {

#if defined(TALLO_HAVE_CUPS)
// libcups is loaded when the print service is first talked to, not with
// the program: it brings a score of libraries of its own (TLS, Kerberos,
// service discovery), which a start that prints nothing yet, or a map
// written to a file, need not wait for. The calls made of it:
#define TALLO_CUPS_CALLS(CALL)                                                                                       \
    CALL(cupsAddOption) CALL(cupsCancelDestJob) CALL(cupsCancelJob2) CALL(cupsCopyDestInfo) CALL(cupsCreateDestJob) \
    CALL(cupsDoRequest) CALL(cupsEncryption) CALL(cupsFinishDestDocument) CALL(cupsFreeDestInfo)                   \
    CALL(cupsFreeDests) CALL(cupsFreeOptions) CALL(cupsGetNamedDest) CALL(cupsLastError)                           \
    CALL(cupsLastErrorString) CALL(cupsServer) CALL(cupsSetServer) CALL(cupsStartDestDocument) CALL(cupsUser)     \
    CALL(cupsWriteRequestData) CALL(httpClose) CALL(httpConnect2) CALL(httpSetTimeout) CALL(ippAddString)         \
    CALL(ippAddStrings) CALL(ippDelete) CALL(ippFindAttribute) CALL(ippGetCount) CALL(ippGetInteger)              \
    CALL(ippGetStatusCode) CALL(ippGetString) CALL(ippNewRequest) CALL(ippPort)

struct CupsCalls {
#define TALLO_CUPS_FIELD(name) decltype(&::name) name = nullptr;
    TALLO_CUPS_CALLS(TALLO_CUPS_FIELD)
#undef TALLO_CUPS_FIELD
};

#if defined(__APPLE__)
constexpr const char* kCupsLibrary = "libcups.2.dylib";
#else
constexpr const char* kCupsLibrary = "libcups.so.2";
#endif

// The calls of libcups, loaded at the first; null when it cannot be had,
// as where there is no print service at all.
const CupsCalls* Cups()
{
    static const CupsCalls* const loaded = []() -> const CupsCalls* {
        void* library = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static CupsCalls calls;
        bool all = true;
#define TALLO_CUPS_FIND(name)                                                       \
    calls.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));        \
    all = all && calls.name;
        TALLO_CUPS_CALLS(TALLO_CUPS_FIND)
#undef TALLO_CUPS_FIND
        return all ? &calls : nullptr;
    }();
    return loaded;
}

// How long to wait for the print service: connecting, and each answer.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 5.0;

struct Waiting {
    bool gaveUp = false;
};

// Called by libcups when an answer is overdue: stop waiting.
int GiveUp(http_t*, void* data)
{
    static_cast<Waiting*>(data)->gaveUp = true;
    return 0;
}

// Where the print service is. libcups keeps the server it talks to for
// each thread apart, so a thread that talks to it for another (a job
// followed on a thread of the pool) is told the server of that other one:
// the server the program settled on, given up on when it was silent.
struct ServiceAddress {
    QByteArray server;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

// The service this thread talks to; empty without libcups.
ServiceAddress ThisThreadsService()
{
    const CupsCalls* cups = Cups();
    if (!cups)
        return {};
    return ServiceAddress{QByteArray(cups->cupsServer()), cups->ippPort(), cups->cupsEncryption()};
}

// A connection of its own to the print service, with the time limits above:
// to the one this thread talks to, or to `address`.
class ServiceConnection {
public:
    ServiceConnection() : ServiceConnection(ThisThreadsService()) {}
    explicit ServiceConnection(const ServiceAddress& address)
    {
        if (!cups_ || address.server.isEmpty()) {
            error_ = ELIBACC;
            return;
        }
        http_ = cups_->httpConnect2(address.server.constData(), address.port, nullptr, AF_UNSPEC, address.encryption,
                                    1, kConnectMilliseconds, nullptr);
        if (http_)
            cups_->httpSetTimeout(http_, kAnswerSeconds, GiveUp, &waiting_);
        else
            error_ = errno;
    }
    ~ServiceConnection()
    {
        if (http_)
            cups_->httpClose(http_);
    }
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    http_t* get() const { return http_; }
    bool gaveUp() const { return waiting_.gaveUp; }
    int error() const { return error_; }

    // The calls of libcups; null without them, and then no connection.
    const CupsCalls* cups() const { return cups_; }

private:
    const CupsCalls* cups_ = Cups();
    http_t* http_ = nullptr;
    Waiting waiting_;
    int error_ = 0;
};

// The service's own words for the last failure, or the silence.
QString CupsReason(const ServiceConnection& connection)
{
    if (connection.gaveUp())
        return SilentPrintServiceText();
    return QString::fromLocal8Bit(connection.cups()->cupsLastErrorString());
}

// Why there is no connection.
QString UnreachableReason(const ServiceConnection& connection)
{
    return QCoreApplication::translate("PrintService", "the print service cannot be reached: %1")
        .arg(QString::fromLocal8Bit(std::strerror(connection.error())));
}

// The printer's settings as CUPS job options.
class JobOptions {
public:
    JobOptions(const CupsCalls& cups, const QPrinter& printer) : cups_(cups)
    {
        // Options picked in the print dialog's printer properties, as pairs
        // of name and value, kept by Qt's CUPS support under this key.
        const QStringList picked = printer.printEngine()
                                       ? printer.printEngine()->property(QPrintEngine::PPK_CustomBase).toStringList()
                                       : QStringList();
        for (qsizetype i = 0; i + 1 < picked.size(); i += 2)
            add(picked[i].toLocal8Bit(), picked[i + 1].toLocal8Bit());
        // The pages are drawn on the printer's paper; the queue must use it.
        add("media", printer.pageLayout().pageSize().key().toLocal8Bit());
        add("copies", QByteArray::number(std::max(1, printer.copyCount())));
        add("collate", printer.collateCopies() ? "true" : "false");
        switch (printer.duplex()) {
        case QPrinter::DuplexLongSide:
            add("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            add("sides", "two-sided-short-edge");
            break;
        case QPrinter::DuplexNone:
            add("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            break;
        }
    }
    ~JobOptions() { cups_.cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    void add(const QByteArray& name, const QByteArray& value)
    {
        count_ = cups_.cupsAddOption(name.constData(), value.constData(), count_, &options_);
    }

    const CupsCalls& cups_;
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::optional<PrintFailure> SubmitToCups(const QByteArray& pdf, const QPrinter& printer, SentJob* sent,
                                         const QString& jobName)
{
    // "queue" or "queue/instance"
    const QString name = printer.printerName();
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toLocal8Bit();
    const QString named = jobName.isEmpty() ? printer.docName() : jobName;
    const QByteArray title = (named.isEmpty() ? QStringLiteral("Tallo") : named).toLocal8Bit();
    ServiceConnection connection;
    if (!connection.get())
        return PrintFailure{{}, UnreachableReason(connection)};
    // The queue as it is now: it may have gone since the printer was chosen.
    const CupsCalls& cups = *connection.cups();
    cups_dest_t* dest = cups.cupsGetNamedDest(connection.get(), queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return PrintFailure{{}, CupsReason(connection)};
    cups_dinfo_t* info = cups.cupsCopyDestInfo(connection.get(), dest);
    const auto release = [&] {
        cups.cupsFreeDestInfo(info);
        cups.cupsFreeDests(1, dest);
    };
    const JobOptions options(cups, printer);
    int job = 0;
    if (!info || cups.cupsCreateDestJob(connection.get(), dest, info, &job, title.constData(), options.count(),
                                        options.options()) != IPP_STATUS_OK) {
        PrintFailure failure{{}, CupsReason(connection)};
        release();
        return failure;
    }

    const auto abandon = [&] {
        PrintFailure failure{{}, CupsReason(connection)};
        cups.cupsCancelDestJob(connection.get(), dest, job);
        release();
        return failure;
    };
    if (cups.cupsStartDestDocument(connection.get(), dest, info, job, title.constData(), CUPS_FORMAT_PDF, 0, nullptr,
                                   1) != HTTP_STATUS_CONTINUE)
        return abandon();
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < pdf.size(); at += kChunk) {
        const qsizetype length = std::min(kChunk, pdf.size() - at);
        if (cups.cupsWriteRequestData(connection.get(), pdf.constData() + at, static_cast<std::size_t>(length)) !=
            HTTP_STATUS_CONTINUE)
            return abandon();
    }
    // A document the service could not finish (a full spool) would leave
    // its job waiting in the queue for a document that never comes.
    if (cups.cupsFinishDestDocument(connection.get(), dest, info) != IPP_STATUS_OK)
        return abandon();
    release();
    if (sent)
        *sent = SentJob{job, QString::fromLocal8Bit(queue)};
    return std::nullopt;
}

// The values of an attribute of `ipp`: its text, its words, its number.
QString AttributeText(const CupsCalls& cups, ipp_t* ipp, const char* name)
{
    ipp_attribute_t* attribute = cups.ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    const char* text = attribute ? cups.ippGetString(attribute, 0, nullptr) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

QStringList AttributeWords(const CupsCalls& cups, ipp_t* ipp, const char* name)
{
    QStringList words;
    if (ipp_attribute_t* attribute = cups.ippFindAttribute(ipp, name, IPP_TAG_KEYWORD)) {
        for (int i = 0; i < cups.ippGetCount(attribute); ++i) {
            if (const char* word = cups.ippGetString(attribute, i, nullptr))
                words.append(QString::fromUtf8(word));
        }
    }
    return words;
}

// 0 when the attribute is missing or has no value (as time-at-processing
// of a job that never began).
int AttributeNumber(const CupsCalls& cups, ipp_t* ipp, const char* name, ipp_tag_t type)
{
    ipp_attribute_t* attribute = cups.ippFindAttribute(ipp, name, type);
    return attribute ? cups.ippGetInteger(attribute, 0) : 0;
}

// Sends `request` (which it takes over) on `connection`: the answer, which
// the caller deletes, or null when there is none or it is an error; either
// way `status` is the answer's status.
ipp_t* Ask(const ServiceConnection& connection, ipp_t* request, ipp_status_t* status)
{
    const CupsCalls& cups = *connection.cups();
    ipp_t* answer = cups.cupsDoRequest(connection.get(), request, "/");
    *status = answer ? cups.ippGetStatusCode(answer) : cups.cupsLastError();
    if (answer && *status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        cups.ippDelete(answer);
        return nullptr;
    }
    return answer;
}

// One look at a job and its printer, asked of the service at `address`.
JobStatus LookAtCupsJob(const ServiceAddress& address, const SentJob& sent)
{
    JobStatus status;
    ServiceConnection connection(address);
    if (!connection.get()) {
        status.answer = JobStatus::Answer::NoAnswer;
        status.problem = UnreachableReason(connection);
        return status;
    }
    const CupsCalls& cups = *connection.cups();
    const QByteArray jobUri = "ipp://localhost/jobs/" + QByteArray::number(sent.id);
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri.constData());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    static const char* const jobAttributes[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                                "time-at-processing", "job-printer-uri"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(jobAttributes)), nullptr, jobAttributes);
    ipp_status_t asked = IPP_STATUS_OK;
    ipp_t* job = Ask(connection, request, &asked);
    if (!job) {
        status.answer = asked == IPP_STATUS_ERROR_NOT_FOUND ? JobStatus::Answer::NoJob : JobStatus::Answer::NoAnswer;
        status.problem = CupsReason(connection);
        return status;
    }
    status.job = static_cast<CupsJobState>(AttributeNumber(cups, job, "job-state", IPP_TAG_ENUM));
    status.jobReasons = AttributeWords(cups, job, "job-state-reasons");
    status.jobMessage = AttributeText(cups, job, "job-printer-state-message");
    status.begun = AttributeNumber(cups, job, "time-at-processing", IPP_TAG_INTEGER) > 0;
    QByteArray printerUri = AttributeText(cups, job, "job-printer-uri").toUtf8();
    cups.ippDelete(job);
    if (printerUri.isEmpty())
        printerUri = "ipp://localhost/printers/" + sent.queue.toUtf8();

    request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.constData());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    static const char* const printerAttributes[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(printerAttributes)), nullptr, printerAttributes);
    // Without an answer for the printer the job's state still stands.
    if (ipp_t* printer = Ask(connection, request, &asked)) {
        status.printer = static_cast<CupsPrinterState>(AttributeNumber(cups, printer, "printer-state", IPP_TAG_ENUM));
        status.printerReasons = AttributeWords(cups, printer, "printer-state-reasons");
        status.printerMessage = AttributeText(cups, printer, "printer-state-message");
        cups.ippDelete(printer);
    }
    return status;
}

bool CancelCupsJob(const ServiceAddress& address, const SentJob& sent)
{
    ServiceConnection connection(address);
    if (!connection.get())
        return false;
    return connection.cups()->cupsCancelJob2(connection.get(), sent.queue.toLocal8Bit().constData(), sent.id, 0) ==
           IPP_STATUS_OK;
}
#endif

// The service's calls where the given ones are empty: the print service of
// the thread that makes the follower.
JobService WithTheService(JobService service)
{
#if defined(TALLO_HAVE_CUPS)
    const ServiceAddress address = ThisThreadsService();
    if (!service.look)
        service.look = [address](const SentJob& job) { return LookAtCupsJob(address, job); };
    if (!service.cancel)
        service.cancel = [address](const SentJob& job) { return CancelCupsJob(address, job); };
#else
    if (!service.look) {
        service.look = [](const SentJob&) {
            JobStatus status;
            status.answer = JobStatus::Answer::NoAnswer;
            status.problem = QCoreApplication::translate("PrintService", "no print service to send the job to");
            return status;
        };
    }
    if (!service.cancel)
        service.cancel = [](const SentJob&) { return false; };
#endif
    return service;
}

// CUPS's words for why a job failed: the printer's last word on the job,
// else on itself, else the reasons' keywords.
QString FailureReason(const JobStatus& status)
{
    if (!status.jobMessage.isEmpty())
        return status.jobMessage;
    if (!status.printerMessage.isEmpty())
        return status.printerMessage;
    QStringList reasons = status.jobReasons;
    reasons.removeAll(QStringLiteral("none"));
    return reasons.join(QStringLiteral(", "));
}

// The progress text of the course's last look, when it differs from `said`
// (which it becomes); none for a look that ended the course, whose outcome
// says what became of the job.
void SayProgress(const SentJob& job, const JobCourse& course, QString& said,
                 const std::function<void(const QString&)>& say)
{
    if (course.outcome)
        return;
    const QString text = JobProgressText(job, course.last);
    if (text.isEmpty() || text == said)
        return;
    said = text;
    if (say)
        say(text);
}

// Runs `work` on a thread of the pool; its result comes in the future.
template <typename Result>
QFuture<Result> OnThePool(std::function<Result()> work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

QString SilentPrintServiceText()
{
    return QCoreApplication::translate("PrintService", "The print service (CUPS) does not answer.");
}

QString MissingPrintServiceText()
{
    return QCoreApplication::translate("PrintService", "The print service (CUPS) is not running.");
}

PrintServiceState ProbePrintService()
{
#if defined(TALLO_HAVE_CUPS)
    ServiceConnection connection;
    if (!connection.get())
        return PrintServiceState::Unreachable;
    const CupsCalls& cups = *connection.cups();
    cups.ippDelete(cups.cupsDoRequest(connection.get(), cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    return connection.gaveUp() ? PrintServiceState::Silent : PrintServiceState::Answers;
#else
    return PrintServiceState::Answers;
#endif
}

PrintServiceState StartPrintService()
{
    static const PrintServiceState state = [] {
        const PrintServiceState probed = ProbePrintService();
#if defined(TALLO_HAVE_CUPS)
        // libcups asks the server it is pointed at; this one can never be
        // reached, so every later query fails at once.
        if (probed == PrintServiceState::Silent)
            Cups()->cupsSetServer("/nonexistent/print-service-does-not-answer");
#endif
        return probed;
    }();
    return state;
}

bool CanDeliver(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
#if defined(TALLO_HAVE_CUPS)
    return !printer.printerName().isEmpty();
#else
    return false;
#endif
}

std::optional<PrintFailure> DeliverJob(const QByteArray& pdf, const QPrinter& printer, const GameFolder& game,
                                       SentJob* sent, const QString& jobName)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString target = printer.outputFileName();
        if (target.isEmpty())
            return PrintFailure{target, QCoreApplication::translate("PrintService", "no file was chosen to print to")};
        if (auto error = WriteFileSafely(CorePath(target), game,
                                         std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size()))))
            return PrintFailure{target, FromCore(error->message)};
        return std::nullopt;
    }
#if defined(TALLO_HAVE_CUPS)
    return SubmitToCups(pdf, printer, sent, jobName);
#else
    (void)sent;
    return PrintFailure{{}, QCoreApplication::translate("PrintService", "no print service to send the job to")};
#endif
}

std::unique_ptr<QPdfWriter> DeliveryWriter(const QPrinter& printer, QBuffer& document)
{
    auto writer = std::make_unique<QPdfWriter>(&document);
    writer->setResolution(printer.resolution());
    writer->setPageLayout(printer.pageLayout());
    writer->setTitle(printer.docName());
    writer->setCreator(printer.creator());
    return writer;
}

QString PrintFailureText(const std::optional<PrintFailure>& failure)
{
    if (failure && !failure->target.isEmpty())
        return QCoreApplication::translate("PrintService", "Could not write %1:\n%2").arg(failure->target, failure->reason);
    QString text = QCoreApplication::translate("PrintService", "Could not start print job.");
    if (failure && !failure->reason.isEmpty())
        text += QLatin1Char('\n') + failure->reason;
    return text;
}

bool JobFailed(JobEnd end)
{
    return end == JobEnd::Failed || end == JobEnd::Cancelled;
}

JobCourse NextJobCourse(JobCourse course, const JobStatus& status)
{
    if (course.outcome)
        return course;
    course.last = status;
    switch (status.answer) {
    case JobStatus::Answer::NoAnswer:
        // The service may answer again; the job waits in it meanwhile.
        return course;
    case JobStatus::Answer::NoJob:
        course.outcome = JobOutcome{JobEnd::Gone, {}, false};
        return course;
    case JobStatus::Answer::Given:
        break;
    }
    course.begun = course.begun || status.begun || status.job == CupsJobState::Processing;
    switch (status.job) {
    case CupsJobState::Completed:
        course.outcome = JobOutcome{JobEnd::Completed, {}, false};
        break;
    case CupsJobState::Aborted:
        course.outcome = JobOutcome{JobEnd::Failed, FailureReason(status), false};
        break;
    case CupsJobState::Stopped:
        course.outcome = JobOutcome{JobEnd::Failed, FailureReason(status), true};
        break;
    case CupsJobState::Cancelled:
        course.outcome = JobOutcome{JobEnd::Cancelled, {}, false};
        break;
    case CupsJobState::Pending:
    case CupsJobState::Held:
        // Back to waiting after it began: its printer failed on it, and
        // stopped or will try again later.
        if (course.begun)
            course.outcome = JobOutcome{JobEnd::Failed, FailureReason(status), true};
        else if (status.printer == CupsPrinterState::Stopped)
            course.outcome = JobOutcome{JobEnd::Paused, {}, false};
        break;
    case CupsJobState::Processing:
    case CupsJobState::Unknown:
        break;
    }
    return course;
}

JobOutcome LimitOutcome(const JobCourse& course)
{
    return course.outcome ? *course.outcome : JobOutcome{JobEnd::StillWaiting, {}, false};
}

JobOutcome FollowedOutcome(const std::vector<JobStatus>& looks)
{
    JobCourse course;
    for (const JobStatus& look : looks)
        course = NextJobCourse(std::move(course), look);
    return LimitOutcome(course);
}

QString JobProgressText(const SentJob& job, const JobStatus& status)
{
    const QString id = QString::number(job.id);
    switch (status.answer) {
    case JobStatus::Answer::NoAnswer:
        return JobFollower::tr("Job %1 on %2: %3").arg(id, job.queue, status.problem);
    case JobStatus::Answer::NoJob:
        return {};
    case JobStatus::Answer::Given:
        break;
    }
    switch (status.job) {
    case CupsJobState::Processing:
        return status.jobMessage.isEmpty()
                   ? JobFollower::tr("Printing job %1 on %2").arg(id, job.queue)
                   : JobFollower::tr("Printing job %1 on %2: %3").arg(id, job.queue, status.jobMessage);
    case CupsJobState::Pending:
        return JobFollower::tr("Job %1 waits on %2").arg(id, job.queue);
    case CupsJobState::Held:
        return JobFollower::tr("Job %1 is held on %2").arg(id, job.queue);
    case CupsJobState::Unknown:
    case CupsJobState::Stopped:
    case CupsJobState::Cancelled:
    case CupsJobState::Aborted:
    case CupsJobState::Completed:
        // The outcome says it.
        break;
    }
    return {};
}

QString JobOutcomeText(const SentJob& job, const JobOutcome& outcome)
{
    const QString id = QString::number(job.id);
    switch (outcome.end) {
    case JobEnd::Completed:
        return JobFollower::tr("Printed job %1 on %2").arg(id, job.queue);
    case JobEnd::Failed:
        return JobFollower::tr("Printing on %1 failed: %2")
            .arg(job.queue, outcome.reason.isEmpty() ? JobFollower::tr("CUPS gave no reason") : outcome.reason);
    case JobEnd::Cancelled:
        return JobFollower::tr("Printing on %1 failed: job %2 was cancelled").arg(job.queue, id);
    case JobEnd::Paused:
        return JobFollower::tr("%1 is paused: job %2 waits in its queue").arg(job.queue, id);
    case JobEnd::StillWaiting:
        return JobFollower::tr("Job %1 still waits on %2").arg(id, job.queue);
    case JobEnd::Gone:
        return JobFollower::tr("%1 no longer knows job %2: whether it printed is not known").arg(job.queue, id);
    }
    return {};
}

JobStatus LookAtJob(const SentJob& job)
{
    return WithTheService({}).look(job);
}

bool CancelJob(const SentJob& job)
{
    return WithTheService({}).cancel(job);
}

JobOutcome FollowJob(const SentJob& job, const FollowOptions& options,
                     const std::function<void(const QString&)>& progress, const JobService& given)
{
    const JobService service = WithTheService(given);
    const QDeadlineTimer deadline(options.limit);
    JobCourse course;
    QString said;
    for (;;) {
        course = NextJobCourse(std::move(course), service.look(job));
        SayProgress(job, course, said, progress);
        if (course.outcome)
            break;
        if (deadline.hasExpired())
            return LimitOutcome(course);
        // The last look is at the limit.
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(options.interval, deadline.remainingTimeAsDuration()));
    }
    if (course.outcome->cancelJob)
        service.cancel(job);
    return *course.outcome;
}

JobFollower::JobFollower(const SentJob& job, const FollowOptions& options, const JobService& service,
                         QObject* parent)
    : QObject(parent), job_(job), options_(options), service_(WithTheService(service))
{
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &JobFollower::Look);
    connect(&looking_, &QFutureWatcher<JobStatus>::finished, this, [this] { Seen(looking_.result()); });
    connect(&cancelling_, &QFutureWatcher<bool>::finished, this, [this] { Finished(ending_); });
}

JobFollower::~JobFollower() = default;

void JobFollower::start()
{
    if (running_ || course_.outcome)
        return;
    running_ = true;
    deadline_ = QDeadlineTimer(options_.limit);
    Look();
}

void JobFollower::Look()
{
    looking_.setFuture(OnThePool<JobStatus>([look = service_.look, job = job_] { return look(job); }));
}

void JobFollower::Seen(const JobStatus& status)
{
    course_ = NextJobCourse(std::move(course_), status);
    SayProgress(job_, course_, lastProgress_, [this](const QString& text) { emit progress(text); });
    if (course_.outcome)
        Finish(*course_.outcome);
    else if (deadline_.hasExpired())
        Finish(LimitOutcome(course_));
    else
        next_.start(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min<std::chrono::nanoseconds>(options_.interval, deadline_.remainingTimeAsDuration())));
}

void JobFollower::Finish(const JobOutcome& outcome)
{
    if (!outcome.cancelJob) {
        Finished(outcome);
        return;
    }
    ending_ = outcome;
    cancelling_.setFuture(OnThePool<bool>([cancel = service_.cancel, job = job_] { return cancel(job); }));
}

void JobFollower::Finished(const JobOutcome& outcome)
{
    running_ = false;
    emit finished(outcome, JobOutcomeText(job_, outcome));
}
