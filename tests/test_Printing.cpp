// Printing in process: the order of the print hooks for every way a job
// ends, the pages that reach the paper (a PDF printer, read back with
// pdftotext), the state the job leaves behind, the preview and its kept
// choice of one or two pages, and Print Setup.

#include <memory>
#include <vector>

#include <QAction>
#include <QDialogButtonBox>
#include <QImage>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "ui/CommandIds.h"
#include "ui/OrvView.h"
#include "ui/PreviewView.h"

namespace {

// A PDF printer standing in for the current printer. The metrics come from
// the fixed devices of UiGame (six lines a page), so only the drawing goes
// to this printer.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    auto printer = PdfFilePrinter(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

// How the test answers the print dialog.
enum class Dialog { AllPages, Pages2To3, Cancel };

struct Recorder {
    QStringList hooks;
    // The page range the dialog offered.
    int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
};

void Watch(COrvView& view, Recorder& recorder, Dialog answer)
{
    view.printTrace = [&recorder](const QString& step) { recorder.hooks << step; };
    view.runPrintDialog = [&recorder, answer](QPrintDialog& dialog) {
        recorder.minPage = dialog.minPage();
        recorder.maxPage = dialog.maxPage();
        recorder.fromPage = dialog.fromPage();
        recorder.toPage = dialog.toPage();
        if (answer == Dialog::Cancel)
            return int(QDialog::Rejected);
        if (answer == Dialog::Pages2To3) {
            dialog.printer()->setPrintRange(QPrinter::PageRange);
            dialog.printer()->setFromTo(2, 3);
        }
        return int(QDialog::Accepted);
    };
}

// One print job: how the report stands, how the job is asked for and
// answered, and what must come of it.
struct Job {
    int quests = 10;          // two of them fill a page: 10 make 5 pages
    bool pageMode = false;    // start in page mode, else scroll mode
    int shownPage = 1;        // the page shown before printing
    bool direct = false;      // Print Direct, else Print with the dialog
    Dialog answer = Dialog::AllPages;
    bool havePrinter = true;
    bool printerRefuses = false;
    int cancelAfter = 0;      // pages out before Cancel in the status window; 0: never
    QStringList hooks = {};     // the hooks as they ran
    QStringList headings = {};  // the page text ending each printed page's first line
    QStringList messages = {};  // the message boxes shown
};

struct JobRow : Row {
    Job job;
};

struct Snapshot {
    int scrollMode;
    int currentPage;
    int pageCount;
    std::vector<std::string> lines;

    static Snapshot Of(const ReportState& s) { return {s.scrollMode, s.currentPage, s.pageCount, s.ReportLines}; }
    bool operator==(const Snapshot&) const = default;
};

} // namespace

Q_DECLARE_METATYPE(JobRow)

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printJob_data();
    void printJob();
    void pickedPrinterStaysCurrent();
    void noticeOfAnEmptyReportIsNeverPrinted();
    void ctrlPRunsThePrintFlow();
    void previewShowsThePagesAndRestores();
    void previewKeepsOneOrTwoPages();
    void previewShowsPagesInPairs();
    void previewPrintEndsThePreviewFirst();
    void closingTheWindowEndsThePreview();
    void printSetup_data();
    void printSetup();

private:
    QTemporaryDir settingsDir_;
};

void TestPrinting::initTestCase()
{
    // The preview's setting goes to a folder of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("TalloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_Printing"));
}

void TestPrinting::printJob_data()
{
    const auto list = [](std::initializer_list<const char*> items) {
        QStringList out;
        for (const char* item : items)
            out << QString::fromLatin1(item);
        return out;
    };
    const JobRow rows[] = {
        {{"scroll mode, every page"},
         {.hooks = list({"prepare", "begin", "print 1", "print 2", "print 3", "print 4", "print 5", "end"}),
          .headings = list({"Page 1 of 5", "Page 2 of 5", "Page 3 of 5", "Page 4 of 5", "Page 5 of 5"})}},
        {{"page mode on page 3, pages 2 to 3"},
         {.pageMode = true, .shownPage = 3, .answer = Dialog::Pages2To3,
          .hooks = list({"prepare", "begin", "print 2", "print 3", "end"}),
          .headings = list({"Page 2 of 5", "Page 3 of 5"})}},
        {{"scroll mode, pages 2 to 3"},
         {.answer = Dialog::Pages2To3, .hooks = list({"prepare", "begin", "print 2", "print 3", "end"}),
          .headings = list({"Page 2 of 5", "Page 3 of 5"})}},
        {{"print direct from page mode on page 2: no dialog, every page"},
         {.quests = 6, .pageMode = true, .shownPage = 2, .direct = true, .answer = Dialog::Cancel,
          .hooks = list({"prepare", "begin", "print 1", "print 2", "print 3", "end"}),
          .headings = list({"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"})}},
        {{"empty report: one blank page"},
         {.quests = 0, .hooks = list({"prepare", "begin", "print 1", "end"}), .headings = list({""})}},
        {{"cancel in the dialog, from scroll mode"}, {.answer = Dialog::Cancel, .hooks = list({"prepare", "end"})}},
        {{"cancel in the dialog, from page 4"},
         {.pageMode = true, .shownPage = 4, .answer = Dialog::Cancel, .hooks = list({"prepare", "end"})}},
        {{"no printer"}, {.havePrinter = false, .hooks = list({"prepare", "end"})}},
        {{"printer refuses"},
         {.printerRefuses = true, .hooks = list({"prepare", "begin", "end"}),
          .messages = list({"Could not start print job."})}},
        {{"cancel in the status window after two pages"},
         {.pageMode = true, .shownPage = 5, .cancelAfter = 2,
          .hooks = list({"prepare", "begin", "print 1", "print 2", "end"})}},
    };
    QTest::addColumn<JobRow>("row");
    for (const JobRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestPrinting::printJob()
{
    QFETCH(JobRow, row);
    const auto& [quests, pageMode, shownPage, direct, dialogAnswer, havePrinter, printerRefuses, cancelAfter, hooks,
                 headings, messages] = row.job;

    UiGame game;
    game.writeSave("1", DeliverQuests(quests), 10);
    game.start();
    CMainFrame& frame = game.frame();
    if (pageMode)
        frame.OnCommand(ID_VIEW_PAGEMODE);
    for (int p = 1; p < shownPage; ++p)
        frame.OnCommand(ID_VIEW_NEXTPAGE);
    QCOMPARE(game.state().currentPage, shownPage);
    const Snapshot before = Snapshot::Of(game.state());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    game.app->setPrinter(havePrinter ? PdfPrinter(pdf) : nullptr);
    COrvView& view = *frame.view();
    Recorder recorder;
    Watch(view, recorder, dialogAnswer);
    if (printerRefuses)
        view.printSteps.beginPainter = [](QPainter&, QPagedPaintDevice&) { return false; };
    int pagesOut = 0;
    std::vector<Snapshot> during;
    view.printSteps.continuePrinting = [&](const CPrintInfo&) {
        during.push_back(Snapshot::Of(game.state()));
        return cancelAfter == 0 || ++pagesOut < cancelAfter;
    };

    frame.OnCommand(direct ? ID_FILE_PRINT_DIRECT : ID_FILE_PRINT);

    QCOMPARE(recorder.hooks, hooks);
    QCOMPARE(game.messages, messages);
    // Everything is as it was: mode, lines and shown page.
    QCOMPARE(Snapshot::Of(game.state()) == before, true);
    // Between pages the report was in page mode.
    for (const Snapshot& s : during)
        QCOMPARE(s.scrollMode, 0);
    if (!direct && havePrinter) {
        const int pages = quests == 0 ? 1 : (quests + 1) / 2;
        QCOMPARE(recorder.minPage, 1);
        QCOMPARE(recorder.maxPage, pages);
        QCOMPARE(recorder.fromPage, 1);
        QCOMPARE(recorder.toPage, pages);
    }

    if (headings.isEmpty())
        return;
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const QStringList pages = PdfPageTexts(pdf);
    QCOMPARE(pages.size(), headings.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (headings[i].isEmpty()) {
            QVERIFY2(pages[i].trimmed().isEmpty(), qPrintable(pages[i]));
            continue;
        }
        QVERIFY(!lines.isEmpty());
        const QString heading = lines.first().trimmed();
        QVERIFY2(heading.startsWith(QStringLiteral("Quests for DKSAVE1.SAV")), qPrintable(heading));
        QVERIFY2(heading.endsWith(headings[i]), qPrintable(heading));
        // Two quests, two lines each, below the heading.
        const qsizetype questLines = lines.size() - 1;
        QVERIFY2(questLines >= 2 && questLines <= 4, qPrintable(pages[i]));
    }
}

void TestPrinting::pickedPrinterStaysCurrent()
{
    // A printer picked in the dialog is the current printer afterwards: the
    // dialog edits the application's printer itself, and the next job (here
    // Print Direct) goes to it.
    UiGame game;
    game.writeSave("1", DeliverQuests(4), 10);
    game.start();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    const QString picked = dir.filePath(QStringLiteral("picked.pdf"));
    game.app->setPrinter(PdfPrinter(first));
    COrvView& view = *game.frame().view();
    view.runPrintDialog = [&picked](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(picked);
        return int(QDialog::Accepted);
    };
    game.frame().OnCommand(ID_FILE_PRINT);
    QVERIFY(QFileInfo::exists(picked));
    QVERIFY(QFile::remove(picked));
    game.frame().OnCommand(ID_FILE_PRINT_DIRECT);
    QVERIFY(QFileInfo::exists(picked));
    QVERIFY(!QFileInfo::exists(first));
}

void TestPrinting::noticeOfAnEmptyReportIsNeverPrinted()
{
    // The window says why it has no report; the page says nothing.
    UiGame game;
    game.folder.mkdir("SAVES");
    game.start();
    COrvView& view = *game.frame().view();
    QVERIFY(!view.Notice().isEmpty());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    game.app->setPrinter(PdfPrinter(pdf));
    QCOMPARE(view.PrintReport(CPrintInfo::Kind::Direct).outcome, PrintOutcome::Printed);
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const QStringList pages = PdfPageTexts(pdf);
    QVERIFY(!pages.isEmpty());
    for (const QString& page : pages)
        QVERIFY2(page.trimmed().isEmpty(), qPrintable(page));
}

void TestPrinting::ctrlPRunsThePrintFlow()
{
    // The accelerator takes the road of the menu item: the print dialog
    // offers the pages of page mode, and Cancel there leaves scroll mode.
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    const Snapshot before = Snapshot::Of(game.state());
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    Recorder recorder;
    Watch(*frame.view(), recorder, Dialog::Cancel);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(frame.view(), Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(recorder.hooks, QStringList({QStringLiteral("prepare"), QStringLiteral("end")}));
    QCOMPARE(recorder.maxPage, 3);
    QCOMPARE(Snapshot::Of(game.state()) == before, true);
}

void TestPrinting::previewShowsThePagesAndRestores()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    game.start();
    CMainFrame& frame = game.frame();
    const Snapshot before = Snapshot::Of(game.state());
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    Recorder recorder;
    Watch(*frame.view(), recorder, Dialog::Cancel);

    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = frame.preview();
    QVERIFY(preview);
    auto* central = qobject_cast<QStackedWidget*>(frame.centralWidget());
    QVERIFY(central);
    QCOMPARE(central->currentWidget(), static_cast<QWidget*>(preview));
    // The preview draws the pages it shows, when it shows them.
    QCOMPARE(preview->pageCount(), 5);
    preview->pageArea()->grab();
    QCOMPARE(recorder.hooks,
             QStringList({QStringLiteral("prepare"), QStringLiteral("begin"), QStringLiteral("print 1")}));
    QCOMPARE(game.state().scrollMode, 0);
    // The window's own commands rest while the preview is shown.
    QVERIFY(!frame.action(ID_FILE_PRINT)->isEnabled());
    QVERIFY(!frame.action(ID_VIEW_PAGEMODE)->isEnabled());
    for (const char* text : {"Print...", "Next Page", "Previous Page", "Two Page", "Zoom In", "Zoom Out", "Close"})
        QVERIFY2(preview->action(QString::fromLatin1(text)), text);

    preview->NextPage();
    QCOMPARE(preview->currentPage(), 2);
    preview->pageArea()->grab();
    QCOMPARE(recorder.hooks.last(), QStringLiteral("print 2"));
    preview->action(QStringLiteral("Close"))->trigger();
    QVERIFY(!frame.preview());
    QCOMPARE(central->currentWidget(), static_cast<QWidget*>(frame.view()));
    QCOMPARE(recorder.hooks.count(QStringLiteral("end")), 1);
    QCOMPARE(recorder.hooks.last(), QStringLiteral("end"));
    QCOMPARE(Snapshot::Of(game.state()) == before, true);
    QVERIFY(frame.action(ID_FILE_PRINT)->isEnabled());
}

void TestPrinting::previewKeepsOneOrTwoPages()
{
    QSettings().remove(QStringLiteral("Settings/PreviewPages"));
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));

    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    QVERIFY(frame.preview());
    QCOMPARE(frame.preview()->pagesShown(), 1);
    frame.preview()->action(QStringLiteral("Two Page"))->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
    QVERIFY(frame.preview()->action(QStringLiteral("One Page")));
    frame.ClosePreview();

    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    QVERIFY(frame.preview());
    QCOMPARE(frame.preview()->pagesShown(), 2);
    frame.preview()->action(QStringLiteral("One Page"))->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 1);
    frame.ClosePreview();
}

// Two pages side by side are pages 1 and 2, then 3 and 4; Escape closes the
// preview as Close does.
void TestPrinting::previewShowsPagesInPairs()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    game.start();
    CMainFrame& frame = game.frame();
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    Recorder recorder;
    Watch(*frame.view(), recorder, Dialog::Cancel);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = frame.preview();
    QVERIFY(preview);
    preview->SetPagesShown(2);

    const auto shown = [&] {
        recorder.hooks.clear();
        preview->pageArea()->grab();
        return recorder.hooks;
    };
    QCOMPARE(shown(), QStringList({QStringLiteral("print 1"), QStringLiteral("print 2")}));
    preview->NextPage();
    QCOMPARE(shown(), QStringList({QStringLiteral("print 3"), QStringLiteral("print 4")}));
    preview->NextPage();
    QCOMPARE(shown(), QStringList({QStringLiteral("print 5")}));
    QVERIFY(!preview->action(QStringLiteral("Next Page"))->isEnabled());
    preview->PreviousPage();
    QCOMPARE(preview->currentPage(), 3);
    // From an even page, two pages start at the odd one before it.
    preview->SetPagesShown(1);
    preview->NextPage();
    QCOMPARE(preview->currentPage(), 4);
    preview->SetPagesShown(2);
    QCOMPARE(preview->currentPage(), 3);
    // The pictures are drawn again, larger, when zoomed: the same area
    // shows something else.
    const QImage before = preview->pageArea()->grab().toImage();
    preview->ZoomIn();
    QCOMPARE(shown(), QStringList({QStringLiteral("print 3"), QStringLiteral("print 4")}));
    const QImage zoomed = preview->pageArea()->grab().toImage();
    QCOMPARE(zoomed.size(), before.size());
    QVERIFY(zoomed != before);

    QTest::keyClick(preview->pageArea(), Qt::Key_Escape);
    QVERIFY(!frame.preview());
    QCOMPARE(recorder.hooks.last(), QStringLiteral("end"));
}

void TestPrinting::previewPrintEndsThePreviewFirst()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.OnCommand(ID_VIEW_PAGEMODE);
    frame.OnCommand(ID_VIEW_LASTPAGE);
    const Snapshot before = Snapshot::Of(game.state());
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("job.pdf"))));
    Recorder recorder;
    Watch(*frame.view(), recorder, Dialog::Pages2To3);

    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    QVERIFY(frame.preview());
    recorder.hooks.clear();  // whatever the preview drew so far
    frame.preview()->action(QStringLiteral("Print..."))->trigger();

    QVERIFY(!frame.preview());
    QCOMPARE(recorder.hooks, QStringList({QStringLiteral("end"), QStringLiteral("prepare"), QStringLiteral("begin"),
                                          QStringLiteral("print 2"), QStringLiteral("print 3"),
                                          QStringLiteral("end")}));
    // The print job was prepared from the restored state: page 3 of 3.
    QCOMPARE(recorder.maxPage, 3);
    QCOMPARE(Snapshot::Of(game.state()) == before, true);
}

void TestPrinting::closingTheWindowEndsThePreview()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    QTemporaryDir dir;
    game.app->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    Recorder recorder;
    Watch(*game.frame().view(), recorder, Dialog::Cancel);
    game.frame().OnCommand(ID_FILE_PRINT_PREVIEW);
    QVERIFY(game.frame().preview());

    // The window goes with the preview still open: its job ends once,
    // while the view it ends through is still there.
    game.app->ExitInstance();
    QCOMPARE(recorder.hooks.count(QStringLiteral("end")), 1);
    QCOMPARE(recorder.hooks.last(), QStringLiteral("end"));
    QCOMPARE(game.state().scrollMode, 1);
}

void TestPrinting::printSetup_data()
{
    QTest::addColumn<bool>("havePrinter");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("printerAfter");

    QTest::newRow("no printer, accepted: the chosen one becomes current") << false << true << true;
    QTest::newRow("no printer, cancelled: still none") << false << false << false;
    QTest::newRow("printer, accepted") << true << true << true;
    QTest::newRow("printer, cancelled") << true << false << true;
}

void TestPrinting::printSetup()
{
    QFETCH(bool, havePrinter);
    QFETCH(bool, accept);
    QFETCH(bool, printerAfter);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.OnCommand(ID_VIEW_PAGEMODE);
    frame.OnCommand(ID_VIEW_NEXTPAGE);
    const Snapshot before = Snapshot::Of(game.state());
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    game.app->setPrinter(havePrinter ? PdfPrinter(dir.filePath(QStringLiteral("old.pdf"))) : nullptr);
    QPrinter* offered = nullptr;
    QStringList acceptTexts;
    game.app->runSetupDialog = [&](QPrintDialog& dialog) {
        offered = dialog.printer();
        for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                acceptTexts << ok->text();
        }
        if (!accept)
            return int(QDialog::Rejected);
        // As the dialog leaves its printer when the user picks a PDF file
        // on A4 paper.
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(chosen);
        dialog.printer()->setPageSize(QPageSize(QPageSize::A4));
        return int(QDialog::Accepted);
    };

    frame.OnCommand(ID_FILE_PRINT_SETUP);

    QVERIFY(offered);
    // The dialog sets up the printer; its button does not say it prints.
    QCOMPARE(acceptTexts, QStringList{QStringLiteral("OK")});
    QCOMPARE(game.app->printer() != nullptr, printerAfter);
    if (printerAfter)
        QCOMPARE(game.app->printer(), offered);  // the printer of the dialog is the current one
    if (accept) {
        QCOMPARE(game.app->printer()->outputFileName(), chosen);
        QCOMPARE(game.app->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    }
    // Print Setup by itself recomputes and redraws nothing.
    QCOMPARE(Snapshot::Of(game.state()) == before, true);
}

QTEST_MAIN(TestPrinting)
#include "test_Printing.moc"
