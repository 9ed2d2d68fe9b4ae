#include "ui/PrintService.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QVariant>

#include "core/FileWrite.h"
#include "core/GameFolder.h"
#include "ui/CoreText.h"

#if defined(TALLO_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace {

#if defined(TALLO_HAVE_CUPS)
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
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds,
                             nullptr);
        if (http_)
            httpSetTimeout(http_, kAnswerSeconds, GiveUp, &waiting_);
        else
            error_ = errno;
    }
    ~ServiceConnection()
    {
        if (http_)
            httpClose(http_);
    }
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    http_t* get() const { return http_; }
    bool gaveUp() const { return waiting_.gaveUp; }
    int error() const { return error_; }

private:
    http_t* http_ = nullptr;
    Waiting waiting_;
    int error_ = 0;
};

// The service's own words for the last failure, or the silence.
QString CupsReason(const ServiceConnection& connection)
{
    if (connection.gaveUp())
        return SilentPrintServiceText();
    return QString::fromLocal8Bit(cupsLastErrorString());
}

// The printer's settings as CUPS job options.
class JobOptions {
public:
    explicit JobOptions(const QPrinter& printer)
    {
        // Options picked in the print dialog's printer properties, as pairs
        // of name and value, kept by Qt's CUPS support under this key.
        const QStringList picked = printer.printEngine()
                                       ? printer.printEngine()->property(QPrintEngine::PPK_CustomBase).toStringList()
                                       : QStringList();
        for (qsizetype i = 0; i + 1 < picked.size(); i += 2)
            Add(picked[i].toLocal8Bit(), picked[i + 1].toLocal8Bit());
        // The pages are drawn on the printer's paper; the queue must use it.
        Add("media", printer.pageLayout().pageSize().key().toLocal8Bit());
        Add("copies", QByteArray::number(std::max(1, printer.copyCount())));
        Add("collate", printer.collateCopies() ? "true" : "false");
        switch (printer.duplex()) {
        case QPrinter::DuplexLongSide:
            Add("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            Add("sides", "two-sided-short-edge");
            break;
        case QPrinter::DuplexNone:
            Add("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            break;
        }
    }
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    void Add(const QByteArray& name, const QByteArray& value)
    {
        count_ = cupsAddOption(name.constData(), value.constData(), count_, &options_);
    }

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
        return PrintFailure{{}, QStringLiteral("the print service cannot be reached: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(connection.error())))};
    // The queue as it is now: it may have gone since the printer was chosen.
    cups_dest_t* dest = cupsGetNamedDest(connection.get(), queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return PrintFailure{{}, CupsReason(connection)};
    cups_dinfo_t* info = cupsCopyDestInfo(connection.get(), dest);
    const auto release = [&] {
        cupsFreeDestInfo(info);
        cupsFreeDests(1, dest);
    };
    const JobOptions options(printer);
    int job = 0;
    if (!info || cupsCreateDestJob(connection.get(), dest, info, &job, title.constData(), options.count(),
                                   options.options()) != IPP_STATUS_OK) {
        PrintFailure failure{{}, CupsReason(connection)};
        release();
        return failure;
    }

    const auto abandon = [&] {
        PrintFailure failure{{}, CupsReason(connection)};
        cupsCancelDestJob(connection.get(), dest, job);
        release();
        return failure;
    };
    if (cupsStartDestDocument(connection.get(), dest, info, job, title.constData(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE)
        return abandon();
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < pdf.size(); at += kChunk) {
        const qsizetype length = std::min(kChunk, pdf.size() - at);
        if (cupsWriteRequestData(connection.get(), pdf.constData() + at, static_cast<std::size_t>(length)) !=
            HTTP_STATUS_CONTINUE)
            return abandon();
    }
    // A document the service could not finish (a full spool) would leave
    // its job waiting in the queue for a document that never comes.
    if (cupsFinishDestDocument(connection.get(), dest, info) != IPP_STATUS_OK)
        return abandon();
    release();
    return std::nullopt;
}
#endif

} // namespace

QString SilentPrintServiceText()
{
    return QStringLiteral("The print service (CUPS) does not answer.");
}

QString MissingPrintServiceText()
{
    return QStringLiteral("The print service (CUPS) is not running.");
}

PrintServiceState ProbePrintService()
{
#if defined(TALLO_HAVE_CUPS)
    ServiceConnection connection;
    if (!connection.get())
        return PrintServiceState::Unreachable;
    ippDelete(cupsDoRequest(connection.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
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
            cupsSetServer("/nonexistent/print-service-does-not-answer");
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
            return PrintFailure{target, QStringLiteral("no file was chosen to print to")};
        if (auto error = WriteFileSafely(CorePath(target), game,
                                         std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size()))))
            return PrintFailure{target, FromCore(error->message)};
        return std::nullopt;
    }
#if defined(TALLO_HAVE_CUPS)
    return SubmitToCups(pdf, printer);
#else
    return PrintFailure{{}, QStringLiteral("no print service to send the job to")};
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
        return QStringLiteral("Could not write %1:\n%2").arg(failure->target, failure->reason);
    QString text = QStringLiteral("Could not start print job.");
    if (failure && !failure->reason.isEmpty())
        text += QLatin1Char('\n') + failure->reason;
    return text;
}
