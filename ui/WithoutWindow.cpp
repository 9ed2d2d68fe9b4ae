#include "ui/WithoutWindow.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <QPrinter>
#include <QStringList>

#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportProblem.h"
#include "layout/CoreText.h"
#include "layout/ReportFont.h"
#include "ui/CurrentPrinter.h"
#include "ui/GameReading.h"
#include "ui/Output.h"
#include "ui/PdfTarget.h"
#include "ui/PrintService.h"
#include "ui/ReportDocument.h"

void SayFailure(const QString& message)
{
    // Messages meant for a message box may end in a line feed of their own,
    // or have lines of their own: on standard error they make one line.
    QStringList lines = message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::fprintf(stderr, "tallo: %s\n", lines.join(QLatin1Char(' ')).toLocal8Bit().constData());
}

namespace {

// Why there is no report, in one line; where finding the game met several
// games and took none, their folders.
QString NoReportText(const ReportProblem& problem, const ReportDocument& document,
                     const std::vector<std::string>& several)
{
    if (problem.kind != ReportProblem::Kind::NoGame || several.size() < 2)
        return FromCore(problem.Text(document.folder(), document.language()));
    QStringList games;
    for (const std::string& game : several)
        games << FromCore(game);
    return QStringLiteral("more than one Darklands game found (%1); name the one to report on as GAME_FOLDER")
        .arg(games.join(QStringLiteral(", ")));
}

// What the document said on standard error, so that why there is no report
// is not said twice: a folder that cannot be listed is both a message box of
// the document's and the reason there is no report.
using Said = std::shared_ptr<QStringList>;

// What a message box of the document would say goes to standard error:
// there is no window to show it in.
Said SayOnStandardError(ReportDocument& document)
{
    document.setPrintsBuildFailures(false);
    auto said = std::make_shared<QStringList>();
    QObject::connect(&document, &ReportDocument::stopMessage, [said](const QString& text) {
        SayFailure(text);
        said->append(text.trimmed());
    });
    return said;
}

// Why there is no report, unless the document has just said it.
void SayNoReport(const QString& text, const Said& said)
{
    if (!said->contains(text.trimmed()))
        SayFailure(text);
}

// A save that ends before its own counts say still gives its report; the
// commands say so once, on standard error.
void SayIfEndsEarly(const ReportDocument& document)
{
    const std::shared_ptr<const Report>& report = document.report();
    if (!report)
        return;
    if (const std::string early = EndsEarlyText(report->savePath(), report->saveExtent(), report->language());
        !early.empty())
        SayFailure(FromCore(early));
}

// Follows the job that --print sent until it is printed, fails, or
// --print-wait passes, saying how it goes on standard error. A job that
// failed, or that someone cancelled, is a print that did not happen (1);
// one that waits on a paused queue, or still waits, is left to print (0).
int FollowWithoutWindow(const Output& output, const SentJob& sent, const CommandLine& options)
{
    const FollowOptions follow{std::chrono::seconds(options.printWaitSeconds), std::chrono::milliseconds(500)};
    const FollowedJob followed = output.followJob(sent, follow, [](const QString& text) { SayFailure(text); });
    if (const std::optional<OutputFailure> failure = followed.failure()) {
        SayFailure(failure->commandLineText());
        return 1;
    }
    // Printed: as any command that did what it was asked, it says nothing more.
    if (followed.outcome.end != JobEnd::Completed)
        SayFailure(followed.text);
    return 0;
}

// Loads the save the command line names, or the newest.
void Load(ReportDocument& document, const CommandLine& options)
{
    if (options.save)
        document.openNamedSave(CorePath(*options.save));
    else
        document.reloadNewest();
}

} // namespace

int PrintWithoutWindow(const CommandLine& options, const GameFolder& folder, const std::vector<std::string>& several)
{
    // Before any printer is made: a print service that does not answer
    // would hold every printer query, a PDF writer's too.
    StartPrintService();
    const ReportFont font;
    CurrentPrinter printer(font);
    ReportDocument document(folder);
    Output output(document, printer, font);
    if (options.pdf) {
        // A target that may not or cannot be written is refused before any
        // work is done; the write itself checks again.
        if (const std::optional<OutputFailure> failure = output.checkFileTarget(options.pdfFile)) {
            SayFailure(failure->commandLineText());
            return 1;
        }
        printer.setPrinter(MakePdfPrinter(options.pdfFile, options.paper ? *options.paper : DefaultPaper()));
    } else {
        printer.useSystemPrinter();
    }
    const Said said = SayOnStandardError(document);
    document.setLanguage(options.reportLanguage);
    document.setShowOptions(options.show);
    Load(document, options);
    // Why there is no report is said once, and nothing is printed.
    if (const auto& problem = document.problem()) {
        SayNoReport(NoReportText(*problem, document, several), said);
        return 1;
    }
    SayIfEndsEarly(document);
    std::optional<OutputFailure> failure =
        output.checkPrinterWithoutWindow(options.print ? Output::Target::SystemPrinter : Output::Target::PdfFile);
    if (!failure)
        failure = output.printReport(PrintDialogUse::Skipped, nullptr);
    if (failure) {
        SayFailure(failure->commandLineText());
        return 1;
    }
    if (const std::optional<SentJob>& sent = output.sentJob())
        return FollowWithoutWindow(output, *sent, options);
    return 0;
}

int WriteMapWithoutWindow(const CommandLine& options, const GameFolder& folder, const std::vector<std::string>& several)
{
    const QString& file = options.mapFile;
    ReportDocument document(folder);
    Output output(document);
    if (const std::optional<OutputFailure> failure = output.checkFileTarget(file)) {
        SayFailure(failure->commandLineText());
        return 1;
    }
    // The map draws the quests, not the report's lines; with --save only
    // that save is read. The game is read while the fonts the map is drawn
    // in are made ready.
    const ReportLanguage language = options.reportLanguage;
    GameReading reading(folder, options.saveSuffix(),
                        ReportDocument::ReadOptions{.withLines = false, .language = language});
    PrepareMapFonts();
    const Said said = SayOnStandardError(document);
    document.setLanguage(language);
    document.take(reading.get());
    if (const auto& problem = document.problem()) {
        SayNoReport(NoReportText(*problem, document, several), said);
        return 1;
    }
    SayIfEndsEarly(document);
    document.setShowOptions(options.show);
    if (const std::optional<OutputFailure> failure = output.writeMap(file)) {
        SayFailure(failure->commandLineText());
        return 1;
    }
    return 0;
}
