/*
 * Turns the document's report and the quest map into print jobs and files, and hands each failure
 * back as an OutputFailure that can word itself for a message box or the command line.
 * printReport() and printMap() follow one course: clear sent_, name the job, show the dialog if
 * wanted, draw through PagedPrint and translate its result with failureOf(). By default the drawn
 * bytes reach deliver(), which keeps a queued job in sent_ so that followSentJob() can pick it up
 * once the print has ended. Text, CSV and map files are built whole in memory and then go through
 * writeFile().
 */
#include "ui/Output.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSvgGenerator>

#include "core/QuestLog.h"
#include "core/Platform.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "layout/CoreText.h"
#include "layout/GameText.h"
#include "layout/QtDevices.h"
#include "ui/CurrentPrinter.h"
#include "ui/MapPainter.h"
#include "ui/PrintJob.h"
#include "ui/PrintService.h"
#include "ui/QuestMapView.h"
#include "ui/ReportDocument.h"

QString OutputFailure::windowText() const
{
    // Paths in messages with the system's own separators.
    const QString target = QDir::toNativeSeparators(this->target);
    switch (kind) {
    case Kind::NotSaved:
        switch (refusal) {
        case GameRefusal::GameFile:
            return Output::tr("%1: this is one of the game's files.\nTallo never writes the game's files; save the "
                              "report under another name.\n")
                .arg(target);
        case GameRefusal::GameName:
            return Output::tr("%1: Tallo writes no file named as the game's files.\nNames such as DKSAVE1.SAV and "
                              "DARKLAND.LST are the game's alone; save the report under another name.\n")
                .arg(target);
        case GameRefusal::GameFolder:
            return Output::tr("%1: this is the game's folder, or a copy of it.\nTallo writes nothing into the game's "
                              "folder or its save folder, nor into a copy of either; save the report in another "
                              "folder.\n")
                .arg(target);
        case GameRefusal::None:
            break;
        }
        // Reached with a refusal of None, an ordinary write error: the inner switch breaks and the
        // message is the path and the reason on one line.
        return target + QStringLiteral(": ") + reason + QLatin1Char('\n');
    case Kind::NotWritten:
        return PrintFailureText(PrintFailure{target, reason});
    case Kind::NotPrinted:
        return PrintFailureText(PrintFailure{{}, reason});
    case Kind::NotStarted:
        return PrintFailureText(std::nullopt);
    case Kind::Abandoned:
        return {};
    case Kind::NoPrinter:
        return Output::tr("There is no printer to print on.");
    case Kind::ServiceSilent:
        return SilentPrintServiceText();
    case Kind::ServiceMissing:
        return MissingPrintServiceText();
    case Kind::JobFailed:
        return reason;
    }
    return {};
}

// Unlike windowText(), this ignores `refusal` and gives the bare reason, and it words Abandoned
// too, so a cancelled print still leaves a line on the command line.
QString OutputFailure::commandLineText() const
{
    const QString target = QDir::toNativeSeparators(this->target);
    switch (kind) {
    case Kind::NotSaved:
    case Kind::NotWritten:
        return QStringLiteral("cannot write ") + target + QStringLiteral(": ") + reason;
    case Kind::NotPrinted:
        return QStringLiteral("could not print: ") + reason;
    case Kind::NotStarted:
    case Kind::Abandoned:
        return QStringLiteral("printing failed");
    case Kind::NoPrinter:
        return QStringLiteral("no printer to print on");
    case Kind::ServiceSilent:
        return SilentPrintServiceText();
    case Kind::ServiceMissing:
        return MissingPrintServiceText();
    case Kind::JobFailed:
        return reason;
    }
    return {};
}

std::optional<OutputFailure> FollowedJob::failure() const
{
    // JobFailed is a function here, judging how the job ended; the enumerator of the same name
    // needs its Kind scope. An outcome that it does not count as failed gives no failure, whatever
    // `text` says.
    if (!JobFailed(outcome.end))
        return std::nullopt;
    return OutputFailure{OutputFailure::Kind::JobFailed, {}, text, GameRefusal::None};
}

namespace {

// What a job's PDF says of itself (its Title and Creator), and what the
// print service names the job: the report's or the map's title, and this
// program.
void NameJob(QPrinter& printer, const QString& title)
{
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Tallo " TALLO_VERSION));
}

// The file name of the save the report is of ("DKSAVE2.SAV").
QString SaveFileName(const Report& report)
{
    // Walks back from the end to the last separator: "saves/DKSAVE2.SAV" stops with start at 6 and
    // yields "DKSAVE2.SAV". A path without a separator is returned whole, and one that ends in a
    // separator gives an empty name.
    const std::string& path = report.savePath();
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1]))
        --start;
    return FromCore(path.substr(start));
}

} // namespace

// Leaves printer_ and font_ null. reportJob(), printReport(), setUpPrinter() and
// checkPrinterWithoutWindow() use printer_ without testing it, so they need an object made by the
// other constructor; printMap() and currentPrinterEdited() cope with null.
Output::Output(const ReportDocument& document, QObject* parent) : QObject(parent), document_(document) {}

Output::Output(const ReportDocument& document, CurrentPrinter& printer, const ReportFont& font, QObject* parent)
    : QObject(parent), document_(document), printer_(&printer), font_(&font)
{
}

Output::~Output() = default;

std::optional<OutputFailure> Output::checkPrintService() const
{
    // Only a silent service counts as a failure here; an unreachable one passes, and the overload
    // that takes a PrintDialogUse is the one to report it.
    if (ProbePrintService() != PrintServiceState::Silent)
        return std::nullopt;
    return OutputFailure{OutputFailure::Kind::ServiceSilent, {}, {}, GameRefusal::None};
}

PrintServiceCheck Output::checkPrintService(PrintDialogUse dialog) const
{
    // Probed once and kept, so that both tests below judge the same answer.
    const PrintServiceState service = ProbePrintService();
    if (service == PrintServiceState::Silent)
        return {OutputFailure{OutputFailure::Kind::ServiceSilent, {}, {}, GameRefusal::None}, false};
    PrintServiceCheck check;
    if (service == PrintServiceState::Unreachable && printer_) {
        // Said before the job can only go to a file (the PDF file printer
        // standing in for want of one, or the print dialog's), unless it is
        // a file the user chose to print to. Without the dialog, a job for a
        // printer has nowhere to go.
        const QPrinter* printer = printer_->printer();
        const bool forPrinter = printer && printer->outputFormat() != QPrinter::PdfFormat;
        if (forPrinter || printer_->standsIn())
            check.failure = OutputFailure{OutputFailure::Kind::ServiceMissing, {}, {}, GameRefusal::None};
        check.goOn = !(forPrinter && dialog == PrintDialogUse::Skipped);
    }
    return check;
}

std::optional<OutputFailure> Output::checkPrinterWithoutWindow(Target target) const
{
    // Asked first, because a silent service is a more exact answer than the lack of a printer
    // tested next. A PDF target skips this test.
    if (target == Target::SystemPrinter && printer_->serviceSilent())
        return OutputFailure{OutputFailure::Kind::ServiceSilent, {}, {}, GameRefusal::None};
    if (!printer_->printer() || printer_->noSystemPrinter()) {
        // The service is only started once there is nothing to print on; its state then tells a
        // missing service from a running one that offers no printer.
        const bool missing = StartPrintService() == PrintServiceState::Unreachable;
        return OutputFailure{missing ? OutputFailure::Kind::ServiceMissing : OutputFailure::Kind::NoPrinter, {}, {},
                             GameRefusal::None};
    }
    return std::nullopt;
}

std::unique_ptr<PrintJob> Output::reportJob() const
{
    return std::make_unique<PrintJob>(document_.report(), *printer_, *font_, document_.showOptions());
}

// An empty result does not prove that something was printed: it also comes back when there is no
// current printer, when the dialog is cancelled and when the job reports NotPrepared.
std::optional<OutputFailure> Output::printReport(PrintDialogUse dialog, QWidget* parent, PrintSteps steps)
{
    QPrinter* printer = printer_->printer();
    if (!printer)
        return std::nullopt;
    // A deliver step supplied by the caller is kept. It bypasses deliver(), so sent_ stays empty
    // and nothing is followed afterwards.
    if (!steps.deliver)
        steps.deliver = [this](const QByteArray& pdf, QPrinter& target) { return deliver(pdf, target); };
    // Cleared before anything can return or fail below, so that sentJob() cannot hand out the job
    // of an earlier print.
    sent_.reset();
    const std::unique_ptr<PrintJob> job = reportJob();
    if (const std::shared_ptr<const Report>& report = document_.report()) {
        NameJob(*printer, FromGame(report->title(), report->titleName()));
        jobName_ = reportJobName(*report);
    }
    PagedPrint print(*printer, std::move(steps));
    if (dialog == PrintDialogUse::Shown) {
        // The page count offered in the dialog comes from the layout for the printer as it was
        // before; a change of paper there can alter it, hence the second layOut() below.
        if (!print.askInDialog(parent, PrintDialogOptions{{}, job->pageCount()}, runPrintDialog))
            return std::nullopt;
        // The dialog edited the current printer itself, so a printer or
        // paper picked there is the current one from now on: the window is
        // laid out for it, and so is this job.
        currentPrinterEdited();
        job->layOut();
    }
    // Sent only after the dialog, so a cancelled dialog sends neither signal. From here on
    // jobFinished() follows whether the result is good or bad, which lets listeners pair the two.
    emit jobStarted();
    const PrintResult result = job->print(print);
    emit jobFinished();
    followSentJob();
    return failureOf(result);
}

std::optional<OutputFailure> Output::printMap(const QuestMapView& map, QWidget* parent)
{
    // Without a current printer the dialog starts on a new one, which stays
    // this job's.
    std::unique_ptr<QPrinter> fresh;
    // printer_ itself may be null here, since the map can be printed by an object made for files
    // alone.
    QPrinter* printer = printer_ ? printer_->printer() : nullptr;
    if (!printer) {
        fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = fresh.get();
    }
    sent_.reset();
    PrintSteps steps;
    steps.deliver = [this](const QByteArray& pdf, QPrinter& target) { return deliver(pdf, target); };
    if (const std::shared_ptr<const Report>& report = document_.report())
        NameJob(*printer, tr("Quest map of %1").arg(SaveFileName(*report)));
    jobName_ = mapJobName();
    PagedPrint print(*printer, std::move(steps));
    if (!print.askInDialog(parent, PrintDialogOptions{tr("Print"), 0}, runPrintDialog))
        return std::nullopt;
    // Only the current printer has to be measured again. A fresh one belongs to this job and is
    // dropped at the end of the method.
    if (!fresh)
        currentPrinterEdited();
    emit jobStarted();
    // Taken after the dialog, which may have changed paper or resolution. Only the size of the
    // printable area is kept, in device pixels, with the origin at 0,0: 8 inches at 1200 dots per
    // inch make 9600 pixels.
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const PrintResult result = print.print(1, [&map, &page](QPainter& painter, int) { map.drawOn(painter, page); });
    emit jobFinished();
    followSentJob();
    return failureOf(result);
}

bool Output::setUpPrinter(QWidget* parent)
{
    // Without a current printer the dialog starts on a fresh one, which
    // becomes current only when the user accepts it.
    std::unique_ptr<QPrinter> fresh;
    QPrinter* printer = printer_->printer();
    if (!printer) {
        fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = fresh.get();
    }
    // The dialog edits the printer in place. `fresh` is declared before it, so on a cancel the
    // dialog is destroyed first and never outlives its printer.
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(tr("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    // Qt's print dialog calls its accept button "Print"; here it only
    // chooses the printer and its paper.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(tr("OK"));
    }
    const int result = runSetupDialog ? runSetupDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // The report is laid out for the paper chosen at once.
    if (fresh) {
        // The margins are set before the printer becomes current, the same order as in
        // currentPrinterEdited(), so that whatever is measured from it sees the final ones.
        UseHardwareMargins(*fresh);
        printer_->setPrinter(std::move(fresh));
    } else {
        currentPrinterEdited();
    }
    return true;
}

// Without a report nothing is written and no failure is returned, so callers must not take an
// empty result as proof of a file. exportCsv() behaves alike.
std::optional<OutputFailure> Output::saveReportText(const QString& path, const ReportPages& pages)
{
    const std::shared_ptr<const Report>& report = document_.report();
    if (!report)
        return std::nullopt;
    // In UTF-8, as the window shows it, and as a text editor reads it.
    return writeFile(path, FormatReportUtf8(report->title(), report->titleName(), pages));
}

QString Output::reportJobName(const Report& report)
{
    return tr("Tallo: quests of %1").arg(QStringLiteral("DKSAVE%1.SAV").arg(FromCore(report.saveSuffix())));
}

QString Output::mapJobName()
{
    return tr("Tallo: quest map");
}

char Output::listSeparator()
{
    // Qt names no list separator; spreadsheet programs take ';' where the
    // comma is the decimal point.
    return QLocale().decimalPoint() == QStringLiteral(",") ? ';' : ',';
}

std::optional<OutputFailure> Output::exportCsv(const QString& path, const std::vector<int>& rows,
                                               const std::function<std::string(int quest)>& note)
{
    const std::shared_ptr<const Report>& report = document_.report();
    if (!report)
        return std::nullopt;
    std::string csv;
    WriteQuestCsv(*report, rows, CsvOptions{listSeparator(), CsvBom::With, report->language()}, csv, note);
    return writeFile(path, csv);
}

std::optional<OutputFailure> Output::writeMap(const QString& path)
{
    // The document must hold a report, which is dereferenced untested. A name ending in neither
    // .svg nor .png gives empty bytes that still go on to writeFile(), so the name is to be
    // checked with IsMapFileName() first.
    const QByteArray bytes = MapFileBytes(*document_.report(), document_.showOptions(), path);
    // The view borrows from `bytes`, which therefore has to stay alive until writeFile() returns.
    return writeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::optional<OutputFailure> Output::checkFileTarget(const QString& path) const
{
    // Takes the same path and folder as writeFile() and reports in the same form, so a refusal
    // reads alike whether it comes before the work or at the write.
    if (auto error = CheckWriteTarget(CorePath(path), document_.folder()))
        return OutputFailure{OutputFailure::Kind::NotSaved, path, FromCore(error->message), error->refusal};
    return std::nullopt;
}

std::optional<OutputFailure> Output::writeFile(const QString& path, std::string_view bytes)
{
    if (auto error = WriteFileSafely(CorePath(path), document_.folder(), bytes))
        return OutputFailure{OutputFailure::Kind::NotSaved, path, FromCore(error->message), error->refusal};
    return std::nullopt;
}

std::optional<PrintFailure> Output::deliver(const QByteArray& pdf, const QPrinter& printer)
{
    SentJob sent;
    std::optional<PrintFailure> failure = DeliverJob(pdf, printer, document_.folder(), &sent, jobName_);
    // Only a job taken without failure and given a positive id is remembered. Otherwise sent_
    // keeps the empty value that the print methods set beforehand.
    if (!failure && sent.id > 0)
        sent_ = sent;
    return failure;
}

FollowedJob Output::followJob(const SentJob& job, const FollowOptions& options,
                              const std::function<void(const QString&)>& progress) const
{
    const JobOutcome outcome = FollowJob(job, options, progress, jobService);
    return FollowedJob{job, outcome, JobOutcomeText(job, outcome)};
}

void Output::followSentJob()
{
    // Both are needed: a job that reached a queue, and options that ask for following.
    if (!sent_ || !followsJobs)
        return;
    // Each job gets a follower of its own, so several can run at once. As children of this object
    // they are destroyed along with it, which ends the following.
    auto* follower = new JobFollower(*sent_, *followsJobs, jobService, this);
    connect(follower, &JobFollower::progress, this, &Output::jobProgress);
    connect(follower, &JobFollower::finished, this,
            [this, follower](const JobOutcome& outcome, const QString& text) {
                // The follower is still emitting its signal here, so it cannot be deleted
                // outright. deleteLater() waits for the event loop, which also keeps job() valid
                // on the next line.
                follower->deleteLater();
                emit jobFollowed(FollowedJob{follower->job(), outcome, text});
            });
    // Started last, after the connections, so that no progress or end can be missed.
    follower->start();
}

void Output::currentPrinterEdited()
{
    if (!printer_ || !printer_->printer())
        return;
    // Margins first: printerEdited() has the printer measured again and must find them in place.
    UseHardwareMargins(*printer_->printer());
    printer_->printerEdited();
}

// Printed and NotPrepared give no failure. For Refused the details decide: no failure record means
// NotStarted, one with a target means that a file could not be written, and one without a target
// that the printer's service turned the job down.
std::optional<OutputFailure> Output::failureOf(const PrintResult& result)
{
    switch (result.outcome) {
    case PrintOutcome::Printed:
    case PrintOutcome::NotPrepared:
        return std::nullopt;
    case PrintOutcome::Abandoned:
        return OutputFailure{OutputFailure::Kind::Abandoned, {}, {}, GameRefusal::None};
    case PrintOutcome::Refused:
        break;
    }
    if (!result.failure)
        return OutputFailure{OutputFailure::Kind::NotStarted, {}, {}, GameRefusal::None};
    if (!result.failure->target.isEmpty())
        return OutputFailure{OutputFailure::Kind::NotWritten, result.failure->target, result.failure->reason,
                             GameRefusal::None};
    return OutputFailure{OutputFailure::Kind::NotPrinted, {}, result.failure->reason, GameRefusal::None};
}

// Judges by the ending alone: "map.SVG" is Svg, "map.svg.png" is Png, and "map" is Other. The
// contents are not looked at.
OutputFileKind FileKindOf(const QString& fileName)
{
    const auto endsIn = [&fileName](const char* suffix) {
        return fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (endsIn(".pdf"))
        return OutputFileKind::Pdf;
    if (endsIn(".svg"))
        return OutputFileKind::Svg;
    if (endsIn(".png"))
        return OutputFileKind::Png;
    return OutputFileKind::Other;
}

bool IsMapFileName(const QString& fileName)
{
    const OutputFileKind kind = FileKindOf(fileName);
    return kind == OutputFileKind::Svg || kind == OutputFileKind::Png;
}

namespace {

// The font of the map written to a file.
QFont MapFileFont()
{
    QFont font;
    font.setPointSizeF(10);
    return font;
}

} // namespace

// The height is thrown away; asking for it makes Qt resolve and load the font. It goes through
// MapFileFont() so that the font made ready is the one drawn with later.
void PrepareMapFonts()
{
    (void)QFontMetricsF(MapFileFont()).height();
}

QByteArray MapFileBytes(const Report& report, const ShowOptions& options, const QString& fileName)
{
    const QuestMap& map = report.map();
    const auto shown = std::make_shared<const MapShown>(MapShown::of(report, options));
    const QRectF world = MapPainter::fitAll(map, *shown);
    constexpr int kWidth = 1200;
    const double drawnWidth = world.width() * MapPainter::kXUnit;
    // Keeps the proportions of the drawn world at a fixed width, within limits. A world drawn 400
    // wide and 300 high gives 1200 * 300 / 400 = 900; one 100 high would give 300 and is raised to
    // 600; one 1000 high would give 3000 and is cut to 2400.
    const int height = std::clamp(static_cast<int>(std::lround(kWidth * world.height() / drawnWidth)), 600, 2400);
    const QRectF target(0, 0, kWidth, height);
    MapPainter drawing(map, shown, world, target);
    // Over the land, where the game folder has its map file; a file has
    // no tooltips to group marks for.
    MapStyle style = MapStyle::of(&report, MapColours::light(), true);
    style.clusters = MapStyle::Clusters::Left;
    drawing.setStyle(std::move(style));
    const QFont font = MapFileFont();
    const QString title = FromGame(report.title(), report.titleName());

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    const OutputFileKind kind = FileKindOf(fileName);
    if (kind == OutputFileKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(QSize(kWidth, height));
        svg.setViewBox(target);
        svg.setTitle(title);
        // The same 96 dots per inch as the PNG below, so the 10 point font comes out at 10 / 72 *
        // 96, about 13.3 pixels, in both formats.
        svg.setResolution(96);
        QPainter painter(&svg);
        drawing.draw(painter, font);
        // The generator writes the finished document to the buffer when painting ends, so this
        // must come before bytes.data() is read.
        painter.end();
        return bytes.data();
    }
    if (kind == OutputFileKind::Png) {
        QImage image(kWidth, height, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);  // 96 dots per inch
        image.setDotsPerMeterY(3780);
        // A new QImage holds uninitialised pixels; without the fill, whatever the map leaves
        // undrawn would show garbage.
        image.fill(Qt::white);
        QPainter painter(&image);
        drawing.draw(painter, font);
        painter.end();
        // The format is named outright because a buffer has no file name for Qt to tell it from.
        image.save(&bytes, "PNG");
        return bytes.data();
    }
    return {};
}
