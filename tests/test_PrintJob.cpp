// Print jobs from the window: the pages the print dialog offers and those
// that reach the paper (a PDF printer, read back with pdftotext), every way a
// job ends, what a job leaves of the view (nothing), pages condensed to fit
// their paper, Print Setup, and a paper chosen in the print dialog laying the
// view out again while the job prints (every dialog that edits the printer
// lays the window out again: test_Output).

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QDialogButtonBox>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "layout/QtDevices.h"
#include "ui/PrintJob.h"

namespace {

// A PDF printer on `paper` standing in for the current printer, with the
// margins the program gives every printer.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path, QPageSize::PageSizeId paper = QPageSize::Letter)
{
    auto printer = PdfFilePrinter(path);
    printer->setPageSize(QPageSize(paper));
    UseHardwareMargins(*printer);
    return printer;
}

// What the window shows of the report: its mode, page, layout and scroll
// position.
struct ViewState {
    bool pageMode = false;
    int page = 0;
    int pages = 0;
    int linesPerPage = 0;
    std::string text;
    QPoint scrolled;

    static ViewState Of(const ReportView& view)
    {
        return {view.pageMode(),
                view.currentPage(),
                view.pageCount(),
                view.pages().linesPerPage(),
                FormatReport(view.reportTitle(), view.pages()),
                view.scrollPosition()};
    }
    bool operator==(const ViewState&) const = default;
    QByteArray describe() const
    {
        return QStringLiteral("%1 mode, page %2 of %3, %4 lines a page, %5 bytes, scrolled to %6,%7")
            .arg(pageMode ? QStringLiteral("page") : QStringLiteral("scroll"))
            .arg(page)
            .arg(pages)
            .arg(linesPerPage)
            .arg(text.size())
            .arg(scrolled.x())
            .arg(scrolled.y())
            .toUtf8();
    }
};

#define COMPARE_VIEW(actual, expected) \
    QVERIFY2((actual) == (expected), (actual).describe() + " where " + (expected).describe() + " was expected")

// How the test answers the print dialog.
enum class Dialog { AllPages, Pages2To3, Pages4To9, Pages1And3And5, Cancel };

// The page ranges the print dialog offered, and how often it was shown.
struct Offered {
    int shown = 0;
    int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
};

std::function<int(QPrintDialog&)> Answer(Dialog answer, Offered& offered)
{
    return [answer, &offered](QPrintDialog& dialog) {
        ++offered.shown;
        offered.minPage = dialog.minPage();
        offered.maxPage = dialog.maxPage();
        offered.fromPage = dialog.fromPage();
        offered.toPage = dialog.toPage();
        QPrinter& printer = *dialog.printer();
        switch (answer) {
        case Dialog::Cancel:
            return int(QDialog::Rejected);
        case Dialog::AllPages:
            break;
        case Dialog::Pages2To3:
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            break;
        case Dialog::Pages4To9:
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(4, 9);
            break;
        case Dialog::Pages1And3And5: {
            QPageRanges ranges;
            for (int page : {1, 3, 5})
                ranges.addPage(page);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(ranges);
            break;
        }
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
    // The pages after which the job asked whether to go on, and the first
    // and last page it told the status window of.
    QList<int> askedAfter = {};
    int first = 0, last = 0;
    // The page text ending each printed page's first line ("" for a blank
    // page); none: nothing reached the file.
    QStringList headings = {};
    QStringList messages = {};  // the message boxes shown
};

struct JobRow : Row {
    Job job;
};

// The job's pages: at least one, two quests to a page.
int PagesOf(int quests)
{
    return quests == 0 ? 1 : (quests + 1) / 2;
}

// The text of every page of a PDF, its words without the blanks between.
QString PrintedCharacters(const std::vector<PdfWord>& words)
{
    QString text;
    for (const PdfWord& word : words)
        text += word.text;
    return text;
}

} // namespace

Q_DECLARE_METATYPE(JobRow)

class TestPrintJob : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printJob_data();
    void printJob();
    void pickedPrinterStaysCurrent();
    void noticeOfAnEmptyReportIsNeverPrinted();
    void ctrlPRunsThePrintFlow();
    void jobIsLaidOutForItsOwnPaper();
    void tooWideReportIsCondensed_data();
    void tooWideReportIsCondensed();
    void printSetup_data();
    void printSetup();
    void printDialogPaperLaysTheViewOutAtOnce();

private:
    QTemporaryDir settingsDir_;
};

void TestPrintJob::initTestCase()
{
    // The window's settings go to a folder of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("TalloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_PrintJob"));
}

void TestPrintJob::printJob_data()
{
    const auto pages = [](std::initializer_list<int> numbers, int of) {
        QStringList out;
        for (int page : numbers)
            out << QStringLiteral("Page %1 of %2").arg(page).arg(of);
        return out;
    };
    const JobRow rows[] = {
        {{"scroll mode, every page"},
         {.askedAfter = {1, 2, 3, 4}, .first = 1, .last = 5, .headings = pages({1, 2, 3, 4, 5}, 5)}},
        {{"page mode on page 3, pages 2 to 3"},
         {.pageMode = true, .shownPage = 3, .answer = Dialog::Pages2To3, .askedAfter = {2}, .first = 2, .last = 3,
          .headings = pages({2, 3}, 5)}},
        {{"scroll mode, pages 2 to 3"},
         {.answer = Dialog::Pages2To3, .askedAfter = {2}, .first = 2, .last = 3, .headings = pages({2, 3}, 5)}},
        {{"pages 4 to 9 of 5: the last two"},
         {.answer = Dialog::Pages4To9, .askedAfter = {4}, .first = 4, .last = 5, .headings = pages({4, 5}, 5)}},
        {{"pages 1, 3 and 5"},
         {.answer = Dialog::Pages1And3And5, .askedAfter = {1, 3}, .first = 1, .last = 5,
          .headings = pages({1, 3, 5}, 5)}},
        {{"print direct from page mode on page 2: no dialog, every page"},
         {.quests = 6, .pageMode = true, .shownPage = 2, .direct = true, .answer = Dialog::Cancel,
          .askedAfter = {1, 2}, .first = 1, .last = 3, .headings = pages({1, 2, 3}, 3)}},
        {{"empty report: one blank page"}, {.quests = 0, .headings = {QString()}}},
        {{"cancel in the dialog, from scroll mode"}, {.answer = Dialog::Cancel}},
        {{"cancel in the dialog, from page 4"}, {.pageMode = true, .shownPage = 4, .answer = Dialog::Cancel}},
        {{"no printer: no dialog"}, {.havePrinter = false}},
        {{"printer refuses"}, {.printerRefuses = true, .messages = {QStringLiteral("Could not start print job.")}}},
        {{"cancel in the status window after two pages: nothing delivered"},
         {.pageMode = true, .shownPage = 5, .cancelAfter = 2, .askedAfter = {1, 2}, .first = 1, .last = 5}},
    };
    QTest::addColumn<JobRow>("row");
    for (const JobRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestPrintJob::printJob()
{
    QFETCH(JobRow, row);
    const Job& job = row.job;

    UiGame game;
    game.writeSave("1", DeliverQuests(job.quests), 10);
    MainWindow& frame = game.start();
    if (job.pageMode)
        frame.action(QStringLiteral("viewPageMode"))->trigger();
    for (int p = 1; p < job.shownPage; ++p)
        frame.action(QStringLiteral("viewNextPage"))->trigger();
    QCOMPARE(game.view().currentPage(), job.shownPage);
    const ViewState before = ViewState::Of(game.view());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    game.printer->setPrinter(job.havePrinter ? PdfPrinter(pdf) : nullptr);
    Offered offered;
    frame.runPrintDialog = Answer(job.answer, offered);
    if (job.printerRefuses)
        frame.printSteps.beginPainter = [](QPainter&, QPagedPaintDevice&) { return false; };
    QList<int> askedAfter;
    int first = 0, last = 0;
    frame.printSteps.continuePrinting = [&](int printed, int from, int to) {
        askedAfter << printed;
        first = from;
        last = to;
        return job.cancelAfter == 0 || askedAfter.size() < job.cancelAfter;
    };
    QSignalSpy relaid(&game.view(), &ReportView::pagesChanged);

    frame.action(job.direct ? QStringLiteral("filePrintDirect") : QStringLiteral("filePrint"))->trigger();

    QCOMPARE(game.messages, job.messages);
    QCOMPARE(askedAfter, job.askedAfter);
    if (!askedAfter.isEmpty()) {
        QCOMPARE(first, job.first);
        QCOMPARE(last, job.last);
    }
    // The job changed nothing of the view: its mode, page and layout.
    COMPARE_VIEW(ViewState::Of(game.view()), before);
    QCOMPARE(relaid.count(), 0);
    // The dialog offers every page of the job, laid out for the printer
    // whatever the view's mode.
    const bool dialogShown = !job.direct && job.havePrinter;
    QCOMPARE(offered.shown, dialogShown ? 1 : 0);
    if (dialogShown) {
        QCOMPARE(offered.minPage, 1);
        QCOMPARE(offered.maxPage, PagesOf(job.quests));
        QCOMPARE(offered.fromPage, 1);
        QCOMPARE(offered.toPage, PagesOf(job.quests));
    }

    if (job.headings.isEmpty()) {
        QVERIFY2(!QFileInfo::exists(pdf), "a job that did not end printed wrote its file");
        return;
    }
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const QStringList printed = PdfPageTexts(pdf);
    QCOMPARE(printed.size(), job.headings.size());
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const QStringList lines = printed[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (job.headings[i].isEmpty()) {
            QVERIFY2(printed[i].trimmed().isEmpty(), qPrintable(printed[i]));
            continue;
        }
        QVERIFY(!lines.isEmpty());
        const QString heading = lines.first().trimmed();
        QVERIFY2(heading.startsWith(QStringLiteral("Quests for DKSAVE1.SAV")), qPrintable(heading));
        QVERIFY2(heading.endsWith(job.headings[i]), qPrintable(heading));
        // Two quests, two lines each, below the heading.
        const qsizetype questLines = lines.size() - 1;
        QVERIFY2(questLines >= 2 && questLines <= 4, qPrintable(printed[i]));
    }
}

void TestPrintJob::pickedPrinterStaysCurrent()
{
    // A printer picked in the dialog is the current printer afterwards: the
    // dialog edits the current printer itself, and the next job (here Print
    // Direct) goes to it.
    UiGame game;
    game.writeSave("1", DeliverQuests(4), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    const QString picked = dir.filePath(QStringLiteral("picked.pdf"));
    game.printer->setPrinter(PdfPrinter(first));
    frame.runPrintDialog = [&picked](QPrintDialog& dialog) {
        dialog.printer()->setOutputFileName(picked);
        return int(QDialog::Accepted);
    };
    frame.action(QStringLiteral("filePrint"))->trigger();
    QVERIFY(QFileInfo::exists(picked));
    QVERIFY(QFile::remove(picked));
    frame.action(QStringLiteral("filePrintDirect"))->trigger();
    QVERIFY(QFileInfo::exists(picked));
    QVERIFY(!QFileInfo::exists(first));
}

void TestPrintJob::noticeOfAnEmptyReportIsNeverPrinted()
{
    // The window says why it has no report; with no report there is
    // nothing to print, not even a blank page.
    UiGame game;
    game.folder.mkdir("SAVES");
    MainWindow& frame = game.start();
    QVERIFY(!game.view().notice().isEmpty());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    game.printer->setPrinter(PdfPrinter(pdf));
    for (const char* name : {"filePrintDirect", "filePrint", "filePrintPreview"}) {
        QVERIFY2(!frame.action(QString::fromLatin1(name))->isEnabled(), name);
        frame.action(QString::fromLatin1(name))->trigger();
    }
    QVERIFY(!frame.preview());
    QCOMPARE(game.messages, QStringList());
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestPrintJob::ctrlPRunsThePrintFlow()
{
    // The accelerator takes the road of the menu item: the print dialog
    // offers the job's pages, and Cancel there leaves the view as it was.
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    const ViewState before = ViewState::Of(game.view());
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    Offered offered;
    frame.runPrintDialog = Answer(Dialog::Cancel, offered);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(frame.view(), Qt::Key_P, Qt::ControlModifier);

    QCOMPARE(offered.shown, 1);
    QCOMPARE(offered.maxPage, 3);
    COMPARE_VIEW(ViewState::Of(game.view()), before);
}

void TestPrintJob::jobIsLaidOutForItsOwnPaper()
{
    // Measured on the real printer: a job on A4 has the pages of A4's lines
    // per page, one on Letter those of Letter's, each page on its paper and
    // inside its margins, while the view stays in scroll mode on its one
    // long page.
    UiGame game;
    game.devices.reset();
    game.writeSave("1", DeliverQuests(42), 10);
    game.start();
    const ViewState scroll = ViewState::Of(game.view());
    QCOMPARE(scroll.pages, 1);
    const Report& report = *game.document->report();
    QTemporaryDir dir;
    int linesPerPage[2] = {};
    int pageCounts[2] = {};
    const QPageSize::PageSizeId papers[2] = {QPageSize::A4, QPageSize::Letter};
    for (int i = 0; i < 2; ++i) {
        const QString pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(i));
        game.printer->setPrinter(PdfPrinter(pdf, papers[i]));
        linesPerPage[i] = game.printer->metrics().linesPerPage;
        PrintJob job(game.document->report(), *game.printer, game.font);
        pageCounts[i] = job.pageCount();
        QCOMPARE(job.pages().linesPerPage(), linesPerPage[i]);
        QCOMPARE(FormatReport(report.title(), job.pages()),
                 FormatReport(report.title(), ReportPages::Paged(report, linesPerPage[i])));
        QCOMPARE(job.print().outcome, PrintOutcome::Printed);
        COMPARE_VIEW(ViewState::Of(game.view()), scroll);
        if (!HavePdfToText())
            continue;
        const std::vector<PdfWord> words = PdfWords(pdf);
        QVERIFY(!words.empty());
        QCOMPARE(words.back().page, job.pageCount());
        const QSizeF paper = QPageSize(papers[i]).size(QPageSize::Point);
        QVERIFY(qAbs(words.front().paper.height() - paper.height()) < 1);
        EXPECT_INSIDE_THE_MARGINS(words);
    }
    // The papers differ enough for the report's pages to.
    QVERIFY2(linesPerPage[0] > linesPerPage[1], "A4 should hold more lines than Letter");
    QVERIFY2(pageCounts[0] < pageCounts[1], "the report should take more pages on Letter");
}

void TestPrintJob::tooWideReportIsCondensed_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("paper");
    QTest::newRow("lines that fit Letter: drawn as they are") << false << int(QPageSize::Letter);
    QTest::newRow("lines too wide for Letter: condensed") << true << int(QPageSize::Letter);
    QTest::newRow("lines too wide for A4: condensed") << true << int(QPageSize::A4);
}

void TestPrintJob::tooWideReportIsCondensed()
{
    // Every character of a heading and lines wider than the paper lies
    // inside its margins, and none is lost: the job draws them narrower.
    QFETCH(bool, wide);
    QFETCH(int, paper);
    UiGame game;
    game.devices.reset();
    SaveBuilder save = DeliverQuests(8);
    // Both texts at their longest make the title far wider than the paper.
    if (wide)
        save.texts(std::string(21, 'F'), std::string(80, 'S'));
    game.writeSave("1", save, 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    game.printer->setPrinter(PdfPrinter(pdf, QPageSize::PageSizeId(paper)));
    const PrintJob job(game.document->report(), *game.printer, game.font);
    QCOMPARE(job.condense() < 1.0, wide);

    frame.action(QStringLiteral("filePrintDirect"))->trigger();
    QCOMPARE(game.messages, QStringList());
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const std::vector<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.empty());
    EXPECT_INSIDE_THE_MARGINS(words);
    QString laidOut;
    const Report& report = *game.document->report();
    for (int page = 1; page <= job.pageCount(); ++page) {
        laidOut += QString::fromStdString(job.pages().heading(report.title(), page));
        const LineRange lines = job.pages().pageLines(page);
        for (int i = lines.first; i < lines.end; ++i)
            laidOut += QString::fromStdString(std::string(job.pages().line(i)));
    }
    laidOut.remove(QLatin1Char(' '));
    QString printed = PrintedCharacters(words);
    // pdftotext may read a heading's page text after the page's lines; the
    // same characters must be there all the same.
    std::sort(laidOut.begin(), laidOut.end());
    std::sort(printed.begin(), printed.end());
    QCOMPARE(printed, laidOut);
}

void TestPrintJob::printSetup_data()
{
    QTest::addColumn<bool>("havePrinter");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("printerAfter");

    QTest::newRow("no printer, accepted: the chosen one becomes current") << false << true << true;
    QTest::newRow("no printer, cancelled: still none") << false << false << false;
    QTest::newRow("printer, accepted") << true << true << true;
    QTest::newRow("printer, cancelled") << true << false << true;
}

void TestPrintJob::printSetup()
{
    QFETCH(bool, havePrinter);
    QFETCH(bool, accept);
    QFETCH(bool, printerAfter);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.action(QStringLiteral("viewNextPage"))->trigger();
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    game.printer->setPrinter(havePrinter ? PdfPrinter(dir.filePath(QStringLiteral("old.pdf"))) : nullptr);
    const ViewState before = ViewState::Of(game.view());
    QPrinter* offered = nullptr;
    QStringList acceptTexts;
    frame.runSetupDialog = [&](QPrintDialog& dialog) {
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

    frame.action(QStringLiteral("filePrintSetup"))->trigger();

    QVERIFY(offered);
    // The dialog sets up the printer; its button does not say it prints.
    QCOMPARE(acceptTexts, QStringList{QStringLiteral("OK")});
    QCOMPARE(game.printer->printer() != nullptr, printerAfter);
    if (printerAfter)
        QCOMPARE(game.printer->printer(), offered);  // the printer of the dialog is the current one
    if (accept) {
        QCOMPARE(game.printer->printer()->outputFileName(), chosen);
        QCOMPARE(game.printer->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    }
    // The fixed devices measure the same page whatever the paper: the view
    // stays on its page.
    COMPARE_VIEW(ViewState::Of(game.view()), before);
    // Nothing was printed.
    QVERIFY(!QFileInfo::exists(chosen));
}

void TestPrintJob::printDialogPaperLaysTheViewOutAtOnce()
{
    // Page 2 of 3 on Letter; the print dialog picks A4, on which the report
    // takes 2 pages: while the job prints and after it, the view reads
    // "Page 2 of 2" with Next and Last greyed.
    UiGame game;
    game.devices.reset();
    game.writeSave("1", DeliverQuests(42), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    game.printer->setPrinter(PdfPrinter(dir.filePath(QStringLiteral("unused.pdf")), QPageSize::Letter));
    frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.action(QStringLiteral("viewNextPage"))->trigger();
    QCOMPARE(game.view().pageCount(), 3);
    QCOMPARE(game.view().currentPage(), 2);
    QVERIFY(frame.action(QStringLiteral("viewNextPage"))->isEnabled());
    frame.runPrintDialog = [&pdf](QPrintDialog& dialog) {
        dialog.printer()->setPageSize(QPageSize(QPageSize::A4));
        dialog.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    // The view and its commands as they stand: page, pages, heading's end,
    // and whether First, Previous, Next and Last are enabled.
    const auto shown = [&] {
        QStringList state{QString::number(game.view().currentPage()), QString::number(game.view().pageCount()),
                          game.view().heading().section(QStringLiteral("    "), -1)};
        for (const char* name : {"viewFirstPage", "viewPreviousPage", "viewNextPage", "viewLastPage"})
            state << (frame.action(QString::fromLatin1(name))->isEnabled() ? QStringLiteral("on")
                                                                            : QStringLiteral("off"));
        return state;
    };
    std::optional<QStringList> whilePrinting;
    frame.printSteps.continuePrinting = [&](int, int, int) {
        if (!whilePrinting)
            whilePrinting = shown();
        return true;
    };

    frame.action(QStringLiteral("filePrint"))->trigger();

    const QStringList expected{QStringLiteral("2"),  QStringLiteral("2"),  QStringLiteral("Page 2 of 2"),
                               QStringLiteral("on"), QStringLiteral("on"), QStringLiteral("off"),
                               QStringLiteral("off")};
    QVERIFY(whilePrinting);
    QCOMPARE(*whilePrinting, expected);
    QCOMPARE(shown(), expected);
    QCOMPARE(game.messages, QStringList());
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const std::vector<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.empty());
    QCOMPARE(words.back().page, 2);
    QVERIFY(qAbs(words.front().paper.height() - 842) < 1);
    EXPECT_INSIDE_THE_MARGINS(words);
}

QTEST_MAIN(TestPrintJob)
#include "test_PrintJob.moc"
