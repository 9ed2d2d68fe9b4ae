#include "ui/PrintService.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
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
    CALL(cupsAddOption) CALL(cupsCancelDestJob) CALL(cupsCopyDestInfo) CALL(cupsCreateDestJob) CALL(cupsDoRequest) \
    CALL(cupsEncryption) CALL(cupsFinishDestDocument) CALL(cupsFreeDestInfo) CALL(cupsFreeDests)                   \
    CALL(cupsFreeOptions) CALL(cupsGetNamedDest) CALL(cupsLastErrorString) CALL(cupsServer) CALL(cupsSetServer)    \
    CALL(cupsStartDestDocument) CALL(cupsWriteRequestData) CALL(httpClose) CALL(httpConnect2) CALL(httpSetTimeout) \
    CALL(ippDelete) CALL(ippNewRequest) CALL(ippPort)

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

// A connection of its own to the print service, with the time limits above.
class ServiceConnection {
public:
    ServiceConnection()
    {
        if (!cups_) {
            error_ = ELIBACC;
            return;
        }
        http_ = cups_->httpConnect2(cups_->cupsServer(), cups_->ippPort(), nullptr, AF_UNSPEC, cups_->cupsEncryption(),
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

std::optional<PrintFailure> SubmitToCups(const QByteArray& pdf, const QPrinter& printer)
{
    // "queue" or "queue/instance"
    const QString name = printer.printerName();
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toLocal8Bit();
    const QByteArray title =
        (printer.docName().isEmpty() ? QStringLiteral("Tallo") : printer.docName()).toLocal8Bit();
    ServiceConnection connection;
    if (!connection.get())
        return PrintFailure{{}, QCoreApplication::translate("PrintService", "the print service cannot be reached: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(connection.error())))};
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
    return std::nullopt;
}
#endif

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

std::optional<PrintFailure> DeliverJob(const QByteArray& pdf, const QPrinter& printer, const GameFolder& game)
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
    return SubmitToCups(pdf, printer);
#else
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
