// The window's one way out: every dialog that edits the current printer lays
// the window out again for the paper chosen there, so that the view, the
// print preview and the next job all fit it; and the failures it returns,
// as the window and the command line word them.

#include <chrono>
#include <functional>
#include <memory>

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "layout/QtDevices.h"
#include "ui/Output.h"
#include "ui/PrintPreview.h"
#include "ui/PrintService.h"
#include "ui/ReportDocument.h"

// Drives the window and the Output class through their printing paths, with the dialog and the
// print service replaced by functions the tests supply. One test swaps the paper inside a print
// dialog and then compares the printer's measurements, the view, the preview and a printed PDF
// with one another. Another compares failure values with their two wordings, and a third feeds a
// fixed job status to the follower. Each is driven by rows from a companion data function. The
// function type is spelled out in full here because its alias comes later, inside the unnamed
// namespace, while this macro has to stand at global scope.
Q_DECLARE_METATYPE(std::function<void(MainWindow&, std::function<int(QPrintDialog&)>)>)
Q_DECLARE_METATYPE(JobStatus)

namespace {

// Hands the window the dialog's answer where the command named looks for it.
using Seam = std::function<void(MainWindow&, std::function<int(QPrintDialog&)>)>;

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once for
// each row it added, so the two names must be kept in step.
class TestOutput : public QObject {
    Q_OBJECT

private slots:
    void dialogThatEditsThePrinterLaysTheWindowOutAgain_data();
    void dialogThatEditsThePrinterLaysTheWindowOutAgain();
    void failuresAreWordedForTheWindowAndTheCommandLine_data();
    void failuresAreWordedForTheWindowAndTheCommandLine();
    void followedJobEndsAsTheServiceSays_data();
    void followedJobEndsAsTheServiceSays();
};

void TestOutput::dialogThatEditsThePrinterLaysTheWindowOutAgain_data()
{
    // The action's object name and the hook it reads are separate columns, because two of the
    // commands share one hook.
    QTest::addColumn<QString>("command");
    QTest::addColumn<Seam>("seam");
    // The lambda replaces the window's own dialog runner, so no dialog has to be answered by hand
    // and the test decides what the user did.
    const Seam print = [](MainWindow& frame, std::function<int(QPrintDialog&)> answer) {
        frame.runPrintDialog = std::move(answer);
    };
    const Seam setup = [](MainWindow& frame, std::function<int(QPrintDialog&)> answer) {
        frame.runSetupDialog = std::move(answer);
    };
    QTest::newRow("Print") << QStringLiteral("filePrint") << print;
    QTest::newRow("PrintSetup") << QStringLiteral("filePrintSetup") << setup;
    // The map's print command goes through the same hook as the report's, and the report view must
    // follow the new paper here too.
    QTest::newRow("MapPrint") << QStringLiteral("mapPrint") << print;
}

void TestOutput::dialogThatEditsThePrinterLaysTheWindowOutAgain()
{
    // Page mode on A4, measured on the real printer; the dialog changes the
    // paper to Letter. At once the printer is measured for Letter and the
    // view is laid out for it; the preview's pages and a print made then
    // are Letter's, every line above its bottom margin.
    QFETCH(QString, command);
    QFETCH(Seam, seam);
    UiGame game;
    game.devices.reset();
    // Forty-two quests make the report long enough for its page count to differ between the two
    // papers, which a later check relies on.
    game.writeSave("1", DeliverQuests(42), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    // Two files keep the prints apart: what the dialog's command may print goes to the first, and
    // the PDF read at the end holds only the direct print.
    const QString dialogPdf = dir.filePath(QStringLiteral("dialog.pdf"));
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    auto printer = PdfFilePrinter(dialogPdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    UseHardwareMargins(*printer);
    // Ownership passes to the game's printer here, so the local pointer is empty afterwards and
    // the printer is reached through game.printer.
    game.printer->setPrinter(std::move(printer));
    frame.action(QStringLiteral("viewPageMode"))->trigger();
    // Taken before the command runs, since the same call gives the Letter figure afterwards.
    const int a4Lines = game.printer->metrics().linesPerPage;
    QCOMPARE(game.view().pages().linesPerPage(), a4Lines);
    const int a4Pages = game.view().pageCount();
    // Created after page mode has been switched on, so that the layout this caused is not counted
    // as the dialog's doing.
    QSignalSpy relaid(&game.view(), &ReportView::pagesChanged);
    int dialogs = 0;
    // Edits the printer the dialog holds, as a user choosing a paper would, and returns Accepted
    // as if OK had been pressed. The counter shows that the command really came through this hook,
    // once.
    seam(frame, [&dialogs](QPrintDialog& dialog) {
        ++dialogs;
        dialog.printer()->setPageSize(QPageSize(QPageSize::Letter));
        return int(QDialog::Accepted);
    });

    frame.action(command)->trigger();

    QCOMPARE(dialogs, 1);
    QCOMPARE(game.messages, QStringList());
    const int letterLines = game.printer->metrics().linesPerPage;
    // Letter is 11 inches high and A4 about 11.7, so fewer lines fit. Without this difference the
    // comparisons below could pass with no new layout at all.
    QVERIFY2(letterLines < a4Lines, "Letter should hold fewer lines than A4");
    QVERIFY(relaid.count() > 0);
    QCOMPARE(game.view().pages().linesPerPage(), letterLines);
    const Report& report = *game.document->report();
    // The expected count is worked out afresh from the report and the Letter line count, not taken
    // from the view being checked.
    QCOMPARE(game.view().pageCount(), ReportPages::Paged(report, letterLines).pageCount());
    QVERIFY2(game.view().pageCount() > a4Pages, "the report should take more pages on Letter");
    QVERIFY(game.view().heading().endsWith(QStringLiteral("Page 1 of %1").arg(game.view().pageCount())));
    // Enabled only makes sense while pages follow the current one, so this checks that the
    // commands' state kept up with the new layout.
    QVERIFY(frame.action(QStringLiteral("viewLastPage"))->isEnabled());

    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    QVERIFY(frame.preview());
    QCOMPARE(frame.preview()->job().pages().linesPerPage(), letterLines);
    frame.closePreview();

    // Redirects the same printer, still set to Letter, so the direct print shows whether the paper
    // chosen in the dialog carries over to the next job.
    game.printer->printer()->setOutputFileName(pdf);
    frame.action(QStringLiteral("filePrintDirect"))->trigger();
    QCOMPARE(game.messages, QStringList());
    // Only the reading of the PDF needs the tool; the checks on view, preview and messages have
    // already run by now.
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const std::vector<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.empty());
    QCOMPARE(words.back().page, game.view().pageCount());
    // PDF sizes are in points, 72 to the inch: Letter's 11 inches give 792, where A4 would give
    // about 842.
    QVERIFY(qAbs(words.front().paper.height() - 792) < 1);
    EXPECT_INSIDE_THE_MARGINS(words);
}

void TestOutput::failuresAreWordedForTheWindowAndTheCommandLine_data()
{
    using Kind = OutputFailure::Kind;
    QTest::addColumn<OutputFailure>("failure");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("commandLine");
    // The refusal kind changes only the window's text, which explains the rule in place of the
    // bare reason; the command line still quotes "refused".
    QTest::newRow("SavedOverAGameFile")
        << OutputFailure{Kind::NotSaved, QStringLiteral("g/SAVES/DKSAVE1.SAV"), QStringLiteral("refused"),
                         GameRefusal::GameFile}
        << QStringLiteral(
               "g/SAVES/DKSAVE1.SAV: this is one of the game's files.\nTallo never writes the game's "
               "files; save the report under another name.\n")
        << QStringLiteral("cannot write g/SAVES/DKSAVE1.SAV: refused");
    QTest::newRow("SavedWhereTheSystemSaysNo") << OutputFailure{Kind::NotSaved, QStringLiteral("/x/r.txt"),
                                                                QStringLiteral("Permission denied"), GameRefusal::None}
                                               << QStringLiteral("/x/r.txt: Permission denied\n")
                                               << QStringLiteral("cannot write /x/r.txt: Permission denied");
    QTest::newRow("PrintedToAFileNotWritten")
        << OutputFailure{Kind::NotWritten, QStringLiteral("/x/job.pdf"), QStringLiteral("No space left on device"),
                         GameRefusal::None}
        << QStringLiteral("Could not write /x/job.pdf:\nNo space left on device")
        << QStringLiteral("cannot write /x/job.pdf: No space left on device");
    // No file is involved, so the path is empty and both texts carry just the queue's reason.
    QTest::newRow("QueueRefused") << OutputFailure{Kind::NotPrinted,
                                                   {},
                                                   QStringLiteral("not accepting jobs"),
                                                   GameRefusal::None}
                                  << QStringLiteral("Could not start print job.\nnot accepting jobs")
                                  << QStringLiteral("could not print: not accepting jobs");
    QTest::newRow("PrinterRefused") << OutputFailure{Kind::NotStarted, {}, {}, GameRefusal::None}
                                    << QStringLiteral("Could not start print job.")
                                    << QStringLiteral("printing failed");
    // A cancelled print gives the window an empty text, as the user already knows, while the
    // command line still reports that printing failed.
    QTest::newRow("Cancelled") << OutputFailure{Kind::Abandoned, {}, {}, GameRefusal::None} << QString()
                               << QStringLiteral("printing failed");
    QTest::newRow("NoPrinter") << OutputFailure{Kind::NoPrinter, {}, {}, GameRefusal::None}
                               << QStringLiteral("There is no printer to print on.")
                               << QStringLiteral("no printer to print on");
    // The expected texts come from the same helpers for both columns, so this row and the next
    // check which message is picked, not how it is worded.
    QTest::newRow("ServiceSilent") << OutputFailure{Kind::ServiceSilent, {}, {}, GameRefusal::None}
                                   << SilentPrintServiceText() << SilentPrintServiceText();
    QTest::newRow("ServiceMissing") << OutputFailure{Kind::ServiceMissing, {}, {}, GameRefusal::None}
                                    << MissingPrintServiceText() << MissingPrintServiceText();
}

void TestOutput::failuresAreWordedForTheWindowAndTheCommandLine()
{
    QFETCH(OutputFailure, failure);
    QFETCH(QString, window);
    QFETCH(QString, commandLine);
    QCOMPARE(failure.windowText(), window);
    QCOMPARE(failure.commandLineText(), commandLine);
}

namespace {

// What the print service says of a job at every look.
JobStatus Said(CupsJobState job, CupsPrinterState printer, const char* message = "")
{
    // Fields not set here keep their defaults. An empty message leaves the follower to word the
    // end from the two states alone.
    JobStatus status;
    status.job = job;
    status.jobMessage = QString::fromUtf8(message);
    status.printer = printer;
    return status;
}

} // namespace

void TestOutput::followedJobEndsAsTheServiceSays_data()
{
    QTest::addColumn<JobStatus>("status");
    QTest::addColumn<QString>("text");        // what is said of the end
    QTest::addColumn<bool>("failed");         // a failure, said as such in the window and the command line
    QTest::addColumn<bool>("cancelled");      // the follower cancelled it
    QTest::newRow("Printed") << Said(CupsJobState::Completed, CupsPrinterState::Idle)
                             << QStringLiteral("Printed job 12 on Office") << false << false;
    // The one row where the follower must cancel: the job has stopped along with its printer, and
    // the service's message becomes the reason given.
    QTest::newRow("StoppedOnIt") << Said(CupsJobState::Stopped, CupsPrinterState::Stopped, "Out of paper")
                                 << QStringLiteral("Printing on Office failed: Out of paper") << true << true;
    // A failure without a cancel call, since the job is already gone. With no message from the
    // service, the text falls back on the job's number.
    QTest::newRow("CancelledBySomeoneElse") << Said(CupsJobState::Cancelled, CupsPrinterState::Idle)
                                            << QStringLiteral("Printing on Office failed: job 12 was cancelled")
                                            << true << false;
    // A paused queue counts as neither printed nor failed: the job stays queued and is left there.
    QTest::newRow("OnAPausedQueue") << Said(CupsJobState::Pending, CupsPrinterState::Stopped)
                                    << QStringLiteral("Office is paused: job 12 waits in its queue") << false << false;
    QTest::newRow("StillWaiting") << Said(CupsJobState::Pending, CupsPrinterState::Processing)
                                  << QStringLiteral("Job 12 still waits on Office") << false << false;
}

// The one way out follows a job through the print service it is given, and
// returns what became of it: a print that did not happen is a failure, worded
// as CUPS said it, in the window and on the command line alike.
void TestOutput::followedJobEndsAsTheServiceSays()
{
    QFETCH(JobStatus, status);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    QFETCH(bool, cancelled);
    UiGame game;
    ReportDocument document{GameFolder(game.folder.root())};
    Output output(document);
    int cancels = 0;
    // The status is captured by value and returned at every look, so a pending job never moves on;
    // the zero milliseconds passed to followJob keep such a row from holding up the test.
    output.jobService.look = [status](const SentJob&) { return status; };
    output.jobService.cancel = [&cancels](const SentJob&) {
        ++cancels;
        return true;
    };
    QStringList progress;
    const FollowedJob followed =
        output.followJob(SentJob{12, QStringLiteral("Office")}, FollowOptions{std::chrono::milliseconds(0), {}},
                         [&progress](const QString& said) { progress << said; });
    QCOMPARE(followed.text, text);
    // Checked first because failure() is optional: its text may be read only in rows where it
    // holds a value.
    QCOMPARE(followed.failure().has_value(), failed);
    if (failed) {
        QCOMPARE(followed.failure()->windowText(), text);
        QCOMPARE(followed.failure()->commandLineText(), text);
    }
    // Comparing the count, not just whether a cancel came, also catches a job cancelled twice.
    QCOMPARE(cancels, cancelled ? 1 : 0);
    // A job that waits is said to as it goes.
    QCOMPARE(progress, status.job == CupsJobState::Pending && status.printer != CupsPrinterState::Stopped
                           ? QStringList{QStringLiteral("Job 12 waits on Office")}
                           : QStringList{});
}

// Supplies main() with the application object that the widgets need; the moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOutput)
#include "test_Output.moc"
