// The report view: what it draws and where (recorded by a paint device of
// the test's own), the notice in place of a report, its layout in pages for
// the current printer's paper, its scroll sizes, the eight scroll keys, the
// page keys of page mode, the paging commands, the keys that move the quest
// selection and bringing a quest into sight.

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "GameLetters.h"
#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/GameCharset.h"
#include "core/Report.h"
#include "ui/Announcer.h"
#include "ui/OpenSaveDialog.h"

namespace {

struct DrawnText {
    QPointF at;  // the baseline's start, in device pixels
    QString text;
};

// Records every text drawn on it.
class RecordingEngine : public QPaintEngine {
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The background a widget is filled with.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.push_back({p, item.text()}); }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
};

// A page of 100 pixels per inch, so that logical units are pixels.
class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 100;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 0;
        }
    }

    mutable RecordingEngine engine;
};

// What the view draws of its whole viewport.
std::vector<DrawnText> Draw(ReportView& view)
{
    RecordingDevice device;
    view.viewport()->render(&device);
    return device.engine.texts;
}

// The page the view shows, drawn on paper with the print frame of `metrics`.
std::vector<DrawnText> DrawOnPaper(const UiGame& game, const PageMetrics& metrics)
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        const ReportView& view = *game.window->view();
        ReportRenderer(game.font).drawPage(painter, view.heading(), view.pages(), view.currentPage(),
                                           PageFrame::printed(metrics));
    }
    return device.engine.texts;
}

// The game's bytes as the game shows them, by the core's own table.
QString Shown(std::string_view bytes)
{
    return QString::fromStdString(Utf8FromGame(bytes));
}

QString Joined(const std::vector<DrawnText>& drawn)
{
    QStringList texts;
    for (const DrawnText& text : drawn)
        texts << text.text;
    return texts.join(QLatin1Char('|'));
}

int ToPixels(int logical, int dpi)
{
    return static_cast<int>(std::lround(logical * dpi / 100.0));
}

// A key with its modifiers, for the tables.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The window on `quests` deliver quests, on paper 408 units high: (408 -
// 100 - 2 * 14) / 14 = 20 lines, seven quests a page (the seventh without
// its separator), 30 quests in 5 pages. The page is taller than
// the view by more than one page step (a quarter of it) and less than two.
void ShowSmall(UiGame& game, int quests, int paperHeight = 408)
{
    game.devices->setPrinter(
        FixedPrinterModel(100, {850, paperHeight}, {0, 0}, {850, paperHeight}, {14, 0, kAveCharWidth}));
    game.writeSave("1", DeliverQuests(quests), 10);
    MainWindow& frame = game.start();
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QApplication::setActiveWindow(&frame);
    game.view().setFocus();
}

int ScrolledTo(const QString& where, const QScrollBar* bar, int page)
{
    if (where == QLatin1String("page"))
        return page;
    if (where == QLatin1String("max"))
        return bar->maximum();
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Key)

class TestReportView : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void drawsTheLinesOfThePage_data();
    void drawsTheLinesOfThePage();
    void showsTheGamesLetters_data();
    void showsTheGamesLetters();
    void drawsOnlyTheNoticeWithoutAReport();
    void drawsOnlyWhatTheNextReportHolds();
    void pagesFollowTheModeAndThePaper();
    void scrollSizesFollowTheMode_data();
    void scrollSizesFollowTheMode();
    void scrollModeNeedsNoPrinter();
    void pageStepIsTheViewLessALine_data();
    void pageStepIsTheViewLessALine();
    void scrollKeys_data();
    void scrollKeys();
    void showQuestBringsItIntoSight_data();
    void showQuestBringsItIntoSight();
    void partialRepaintDrawsTheSamePixels_data();
    void partialRepaintDrawsTheSamePixels();
    void endsEarlyIsSaidAboveTheReport_data();
    void endsEarlyIsSaidAboveTheReport();
    void pageKeysGoOnToTheNextPage_data();
    void pageKeysGoOnToTheNextPage();
    void pagingCommandsShowThePageFromItsTop_data();
    void pagingCommandsShowThePageFromItsTop();
    void controlArrowsMoveTheSelection_data();
    void controlArrowsMoveTheSelection();
    void screenReadersReadTheReportAsShown_data();
    void screenReadersReadTheReportAsShown();
    void screenReadersReadTheNotice();
    void screenReadersReadAnyPartOfTheText();
    void aQuestInSightStaysWhereItIs_data();
    void aQuestInSightStaysWhereItIs();
    void anotherReportStartsAtItsTop_data();
    void anotherReportStartsAtItsTop();
    void pageDownStopsAtTheLastPagesEnd();
    void aViewBehindTheLogLaysOutWhenShownOrAsked();
};

void TestReportView::drawsTheLinesOfThePage_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("pageText");

    // 5 quests: in page mode two full pages of 6 lines and one of 3.
    QTest::newRow("scroll mode: the whole report") << false << 1 << false << 0 << 15 << QString();
    QTest::newRow("page mode, page 1") << true << 1 << false << 0 << 6 << QStringLiteral("    Page 1 of 3");
    QTest::newRow("page mode, page 2") << true << 2 << false << 6 << 6 << QStringLiteral("    Page 2 of 3");
    QTest::newRow("page mode, short last page") << true << 3 << false << 12 << 3 << QStringLiteral("    Page 3 of 3");
    QTest::newRow("page 2 on paper") << true << 2 << true << 6 << 6 << QStringLiteral("    Page 2 of 3");
}

void TestReportView::drawsTheLinesOfThePage()
{
    QFETCH(bool, pageMode);
    QFETCH(int, page);
    QFETCH(bool, printing);
    QFETCH(int, firstLine);
    QFETCH(int, lines);
    QFETCH(QString, pageText);

    UiGame game;
    game.writeSave("4", DeliverQuests(5, "J|rgen K{hler"), 10);
    MainWindow& frame = game.start();
    frame.resize(700, 500);
    if (pageMode)
        frame.action(QStringLiteral("viewPageMode"))->trigger();
    for (int p = 1; p < page; ++p)
        frame.action(QStringLiteral("viewNextPage"))->trigger();
    QCOMPARE(game.view().currentPage(), page);
    // Print margins and a printer line height unlike the screen's, so that
    // the drawing shows which it used.
    PageMetrics paper = game.printer->metrics();
    paper.printMargins = {30, 20, 30, 20};
    paper.printerCharSize.cy = 10;

    const std::vector<DrawnText> drawn = printing ? DrawOnPaper(game, paper) : Draw(game.view());

    QCOMPARE(int(drawn.size()), 1 + lines);
    // The game's bytes in its own character set: '|' is u with diaeresis, '{' o with it.
    const QString heading = QStringLiteral("Quests for DKSAVE4.SAV J") + QChar(0x00FC) + QStringLiteral("rgen K")
                            + QChar(0x00F6) + QStringLiteral("hler A party of four 1404/3/9  hour 14") + pageText;
    QCOMPARE(drawn[0].text, heading);
    QCOMPARE(game.view().heading(), heading);
    const int left = printing ? 30 : 50;
    const int top = printing ? 20 : 50;
    const int step = printing ? 10 : 14;
    // The screen's pixels are the viewport's, the paper's those of the device.
    const int dpi = printing ? 100 : game.view().viewport()->logicalDpiY();
    const qreal ascent = drawn[0].at.y() - ToPixels(top, dpi);
    for (int i = 0; i < lines; ++i) {
        const DrawnText& line = drawn[static_cast<std::size_t>(1 + i)];
        QCOMPARE(line.text, Shown(game.view().pages().line(firstLine + i)));
        QCOMPARE(line.at.x(), qreal(ToPixels(left, dpi)));
        // Two steps below the heading (the heading and a blank line), then one a line.
        QCOMPARE(line.at.y() - ascent, qreal(ToPixels(top + 2 * step + i * step, dpi)));
    }
    QCOMPARE(drawn[0].at.x(), qreal(ToPixels(left, dpi)));
    QVERIFY(ascent > 0);
}

// The game's names show as the game shows them, each of the seven letters
// of its character set (and a byte from 0x80 on, as code page 437 has it):
// in the heading, the report's lines on screen and on paper, the caption,
// the Open dialog's list, the text a screen reader reads, and a copy.
void TestReportView::showsTheGamesLetters_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    for (const GameLetter& letter : GameLetters())
        QTest::newRow(letter.row) << QByteArray(letter.stored) << QString::fromUtf8(letter.shown);
    QTest::newRow("a byte from 0x80 on") << QByteArray("M\x81nchen") << QStringLiteral("M\u00FCnchen");
    QTest::newRow("ASCII") << QByteArray("Koblenz") << QStringLiteral("Koblenz");
}

void TestReportView::showsTheGamesLetters()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);

    UiGame game;
    SaveBuilder save;
    save.texts(stored.toStdString(), "Die Vier").date(1404, 2, 9, 14);
    save.place({stored.toStdString(), 244, 213}).place({"Aachen", 436, 378});
    save.event(DeliverQuest(0, 1, 0, 1));
    game.writeSave("1", save, 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QVERIFY2(game.view().heading().startsWith(QStringLiteral("Quests for DKSAVE1.SAV ") + shown +
                                              QStringLiteral(" Die Vier")),
             qPrintable(game.view().heading()));
    const QString line = QStringLiteral(" from ") + shown + QStringLiteral("  (no limit from ");
    const QString drawn = Joined(Draw(game.view()));
    QVERIFY2(drawn.contains(line), qPrintable(drawn));
    const QString printed = Joined(DrawOnPaper(game, game.printer->metrics()));
    QVERIFY2(printed.contains(line), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("Quests for DKSAVE1.SAV ") + shown), qPrintable(printed));
    QCOMPARE(frame.windowTitle(), QStringLiteral("DKSAVE1.SAV ") + shown +
                                      QStringLiteral(" Die Vier 1404/3/9  hour 14 - Tallo"));

    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(&game.view());
    QVERIFY(report && report->textInterface());
    const QString read = report->textInterface()->text(0, report->textInterface()->characterCount());
    QVERIFY2(read.contains(line), qPrintable(read));
    QVERIFY(report->childCount() > 0);
    QVERIFY2(report->child(0)->text(QAccessible::Name).contains(line), qPrintable(report->child(0)->text(QAccessible::Name)));
    QVERIFY(report->text(QAccessible::Description).contains(shown));
    QVERIFY2(game.view().copyText().contains(line), qPrintable(game.view().copyText()));

    QString entry;
    frame.runOpenDialog = [&entry](OpenSaveDialog& dialog) {
        entry = dialog.row(0)->text(OpenSaveDialog::PartyColumn);
        return int(QDialog::Rejected);
    };
    frame.action(QStringLiteral("fileOpen"))->trigger();
    QCOMPARE(entry, shown + QStringLiteral(" Die Vier"));
}

void TestReportView::drawsOnlyTheNoticeWithoutAReport()
{
    UiGame game;
    game.folder.mkdir("SAVES");
    game.start();
    ReportView& view = game.view();
    QCOMPARE(view.pages().lineCount(), 0);
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(view.reportTitle().empty());
    QVERIFY2(view.notice().startsWith(QStringLiteral("No saved game in ")), qPrintable(view.notice()));

    // The notice in the window's own font, wrapped, and nothing of a report.
    const std::vector<DrawnText> drawn = Draw(view);
    QVERIFY(!drawn.empty());
    QString shown;
    for (const DrawnText& text : drawn)
        shown += text.text;
    QCOMPARE(shown.simplified().remove(QLatin1Char(' ')), view.notice().simplified().remove(QLatin1Char(' ')));

    // The paging commands change nothing on an empty report.
    view.lastPage();
    view.nextPage();
    QCOMPARE(view.currentPage(), 1);
}

// The view lays out each report it is given: after a load that brings fewer
// lines, or none, it draws no line of the report before.
void TestReportView::drawsOnlyWhatTheNextReportHolds()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    ReportView& view = game.view();
    view.setPageMode(true);
    view.lastPage();
    QCOMPARE(view.currentPage(), 3);

    game.writeSave("1", DeliverQuests(1), 10);
    frame.action(QStringLiteral("fileNew"))->trigger();
    QCOMPARE(view.pageCount(), 1);
    QCOMPARE(view.currentPage(), 1);
    // The heading and one quest's two lines and separator.
    QCOMPARE(int(Draw(view).size()), 1 + 3);
    QVERIFY(view.notice().isEmpty());

    QVERIFY(QFile::remove(QFile::decodeName(game.folder.path("SAVES/DKSAVE1.SAV").c_str())));
    frame.action(QStringLiteral("fileNew"))->trigger();
    QCOMPARE(view.pageCount(), 0);
    QVERIFY(!view.notice().isEmpty());
    QVERIFY(!Joined(Draw(view)).contains(QStringLiteral("Quests for")));
}

// Page mode pages the report by the lines the current printer's paper holds,
// and a change of paper lays it out again at once, keeping the page where it
// can; each change is told once.
void TestReportView::pagesFollowTheModeAndThePaper()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    ReportView& view = game.view();
    const std::string title = game.document->report()->title();
    QSignalSpy changed(&view, &ReportView::pagesChanged);
    QCOMPARE(view.pageCount(), 1);
    QCOMPARE(view.pages().lineCount(), 18);
    QCOMPARE(view.heading(), QString::fromStdString(title));

    view.setPageMode(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(view.pageMode());
    QCOMPARE(view.pages().linesPerPage(), kLinesPerPage);
    QCOMPARE(view.pageCount(), 3);
    view.lastPage();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view.heading(), QString::fromStdString(title) + QStringLiteral("    Page 3 of 3"));

    // Paper 254 units high: (254 - 100 - 2 * 14) / 14 = 9 lines, three quests a page.
    game.devices->setPrinter(FixedPrinterModel(100, {850, 254}, {0, 0}, {850, 254}, {14, 0, kAveCharWidth}));
    game.printer->printerEdited();
    QCOMPARE(changed.count(), 3);
    QCOMPARE(view.pages().linesPerPage(), 9);
    QCOMPARE(view.pageCount(), 2);
    QCOMPARE(view.currentPage(), 2);
    QCOMPARE(view.heading(), QString::fromStdString(title) + QStringLiteral("    Page 2 of 2"));
    QCOMPARE(view.pages().pageLines(2).first, 9);

    // The same paper again changes nothing.
    game.printer->printerEdited();
    QCOMPARE(changed.count(), 3);

    view.setPageMode(false);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(view.pageCount(), 1);
    QCOMPARE(view.currentPage(), 1);
    QCOMPARE(view.pages().lineCount(), 18);
    QCOMPARE(view.heading(), QString::fromStdString(title));
}

void TestReportView::scrollSizesFollowTheMode_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("linesHigh");
    QTest::addColumn<QString>("pageText");  // after the title in the heading
    // 5 quests: 15 lines in scroll mode; a page of 6 in page mode, 3 pages.
    QTest::newRow("scroll mode covers the report") << false << 15 << QString();
    QTest::newRow("page mode covers a page and the page text") << true << kLinesPerPage
                                                               << QStringLiteral("    Page 3 of 3");
}

void TestReportView::scrollSizesFollowTheMode()
{
    QFETCH(bool, pageMode);
    QFETCH(int, linesHigh);
    QFETCH(QString, pageText);

    UiGame game;
    game.writeSave("1", DeliverQuests(5), 10);
    game.start();
    if (pageMode)
        game.frame().action(QStringLiteral("viewPageMode"))->trigger();
    const ReportView& view = game.view();
    const int dpiX = view.viewport()->logicalDpiX();
    const int dpiY = view.viewport()->logicalDpiY();
    // The widest line, "Get Item1 from Aachen  (no limit from 1400/01/01)",
    // is 49 characters of 8 units; the heading, with the last page's text in
    // page mode, is wider, and must be reached too.
    const qsizetype heading = qsizetype(game.document->report()->title().size()) + pageText.size();
    QVERIFY(heading > 49);
    const int width = 50 + int(std::max<qsizetype>(49, heading)) * kAveCharWidth + 50;
    const int height = 14 * linesHigh + 50 + 50;

    QCOMPARE(view.totalSize(), QSize(ToPixels(width, dpiX), ToPixels(height, dpiY)));
    QCOMPARE(view.lineStep(), QSize(ToPixels(kAveCharWidth, dpiX), ToPixels(14, dpiY)));
    // A page step is what the view shows, less a line.
    const QSize visible = view.viewport()->size();
    QCOMPARE(view.pageStep(), QSize(std::max(view.lineStep().width(), visible.width() - view.lineStep().width()),
                                    std::max(view.lineStep().height(), visible.height() - view.lineStep().height())));
}

void TestReportView::pageStepIsTheViewLessALine_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<QSize>("first");  // the window's size
    QTest::addColumn<QSize>("then");   // and after a resize
    // 400 quests, 1200 lines: a quarter of the report is 300 lines.
    QTest::newRow("scroll mode, a small window made larger") << false << QSize(300, 240) << QSize(500, 600);
    QTest::newRow("scroll mode, a large window made smaller") << false << QSize(640, 700) << QSize(400, 300);
    // Paper 1100 units high: pages of (1100 - 100 - 2 * 14) / 14 = 69 lines.
    QTest::newRow("page mode, a window lower than the page") << true << QSize(300, 300) << QSize(320, 360);
}

// Page Down and the scroll bar's page step (a click in its trough) move by
// what the view shows less a line, as any scroll area does, however long the
// report; they follow the view's size. The line step stays a line.
void TestReportView::pageStepIsTheViewLessALine()
{
    QFETCH(bool, pageMode);
    QFETCH(QSize, first);
    QFETCH(QSize, then);

    UiGame game;
    game.writeSave("1", DeliverQuests(400), 10);
    game.devices->setPrinter(FixedPrinterModel(100, {850, 1100}, {0, 0}, {850, 1100}, {14, 0, kAveCharWidth}));
    MainWindow& frame = game.start();
    frame.resize(first);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    QCOMPARE(view.pages().linesPerPage(), pageMode ? 69 : 1200);
    QScrollBar* v = view.verticalScrollBar();
    QScrollBar* h = view.horizontalScrollBar();
    const int line = view.lineStep().height();
    const int column = view.lineStep().width();
    QCOMPARE(line, ToPixels(14, view.viewport()->logicalDpiY()));

    for (const QSize& size : {first, then}) {
        frame.resize(size);
        QCoreApplication::processEvents();
        const QSize visible = view.viewport()->size();
        QVERIFY2(visible.height() > 2 * line, qPrintable(QStringLiteral("%1 high").arg(visible.height())));
        const int step = visible.height() - line;
        QCOMPARE(view.pageStep().height(), step);
        QCOMPARE(v->pageStep(), step);
        QCOMPARE(view.pageStep().width(), visible.width() - column);
        QCOMPARE(h->pageStep(), visible.width() - column);
        QCOMPARE(v->singleStep(), line);
        QVERIFY(v->maximum() > 2 * step);
        if (!pageMode)
            QVERIFY(step < view.totalSize().height() / 4);

        v->setValue(0);
        QTest::keyClick(&view, Qt::Key_PageDown);
        QCOMPARE(v->value(), step);
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(v->value(), 2 * step);
        QTest::keyClick(&view, Qt::Key_PageUp);
        QCOMPARE(v->value(), step);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(v->value(), step + line);
    }
}

// The report shows, scrolls and repaints in scroll mode without the
// printer: the system's printer, asked for only when first needed, is not
// asked for, nor is the printer measured, until page mode wants its paper.
void TestReportView::scrollModeNeedsNoPrinter()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    MainWindow& frame = game.start();
    game.printer->useSystemPrinterWhenNeeded();
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    QTest::keyClick(&view, Qt::Key_PageDown);
    QTest::keyClick(&view, Qt::Key_Down);
    view.viewport()->repaint();
    QVERIFY(!Draw(view).empty());
    view.showQuest(30);

    QVERIFY(!game.printer->asked());
    QCOMPARE(game.devices->printerRequests(), 0);
    QVERIFY(game.devices->screenRequests() > 0);

    view.setPageMode(true);
    QVERIFY(game.printer->asked());
    QVERIFY(game.devices->printerRequests() > 0);
    QCOMPARE(view.pages().linesPerPage(), kLinesPerPage);
    QCOMPARE(view.pageCount(), 20);
}

void TestReportView::scrollKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("horizontal");  // "0", "line", "max"
    QTest::addColumn<QString>("vertical");    // "0", "line", "page", "max"

    QTest::newRow("right: one line right") << QList<int>{Qt::Key_Right} << "line" << "0";
    QTest::newRow("down: one line down") << QList<int>{Qt::Key_Down} << "0" << "line";
    QTest::newRow("left after right: back") << QList<int>{Qt::Key_Right, Qt::Key_Left} << "0" << "0";
    QTest::newRow("up after down: back") << QList<int>{Qt::Key_Down, Qt::Key_Up} << "0" << "0";
    QTest::newRow("left at the start stays") << QList<int>{Qt::Key_Left} << "0" << "0";
    QTest::newRow("page down: one page") << QList<int>{Qt::Key_PageDown} << "0" << "page";
    QTest::newRow("page up after two pages down") << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}
                                                  << "0" << "page";
    QTest::newRow("end: both bars to their end") << QList<int>{Qt::Key_End} << "max" << "max";
    QTest::newRow("right, then two lines down")
        << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << "line" << "2 lines";
    QTest::newRow("home after scrolling right and down returns both bars")
        << QList<int>{Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Home} << "0" << "0";
    QTest::newRow("end twice stays at the end") << QList<int>{Qt::Key_End, Qt::Key_End} << "max" << "max";
    QTest::newRow("a letter scrolls nothing") << QList<int>{Qt::Key_A, Qt::Key_F5} << "0" << "0";
}

void TestReportView::scrollKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);

    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    MainWindow& frame = game.start();
    frame.resize(300, 240);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();
    QVERIFY(h->maximum() > 3 * view.lineStep().width());
    QVERIFY(v->maximum() > 3 * view.pageStep().height());

    for (const int key : keys)
        QTest::keyClick(&view, Qt::Key(key));

    const auto expected = [](const QString& amount, const QScrollBar* bar, int line, int page) {
        if (amount == QLatin1String("line"))
            return line;
        if (amount == QLatin1String("2 lines"))
            return 2 * line;
        if (amount == QLatin1String("page"))
            return page;
        if (amount == QLatin1String("max"))
            return bar->maximum();
        return 0;
    };
    QCOMPARE(h->value(), expected(horizontal, h, view.lineStep().width(), view.pageStep().width()));
    QCOMPARE(v->value(), expected(vertical, v, view.lineStep().height(), view.pageStep().height()));
    QCOMPARE(view.currentPage(), 1);
}

void TestReportView::showQuestBringsItIntoSight_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("quest");
    QTest::addColumn<int>("page");     // shown afterwards
    QTest::addColumn<int>("topLine");  // the page's line at the top of the view; -1 the blank one below the heading
    // 40 quests of three lines each: in page mode two quests a page.
    QTest::newRow("scroll mode, quest 20") << false << 20 << 1 << 59;
    QTest::newRow("scroll mode, the first quest") << false << 0 << 1 << -1;
    QTest::newRow("page mode, quest 7 on page 4") << true << 7 << 4 << 2;
    QTest::newRow("page mode, quest 6 first on page 4") << true << 6 << 4 << -1;
    QTest::newRow("page mode, quest 2 back on page 2") << true << 2 << 2 << -1;
}

// In page mode the quest's page; its first line near the top of the view,
// the line before it still in sight.
void TestReportView::showQuestBringsItIntoSight()
{
    QFETCH(bool, pageMode);
    QFETCH(int, quest);
    QFETCH(int, page);
    QFETCH(int, topLine);

    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    MainWindow& frame = game.start();
    frame.resize(400, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    // From the end, where none of the quests asked for is in sight.
    view.lastPage();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());

    view.showQuest(quest);

    QCOMPARE(view.currentPage(), page);
    // The line's top lies below the margin, the heading and the blank line.
    const int expected = ToPixels(50 + 2 * 14 + topLine * 14, view.viewport()->logicalDpiY());
    const int bottom = view.verticalScrollBar()->maximum();
    QVERIFY(pageMode || expected <= bottom);
    QCOMPARE(view.scrollPosition().y(), std::min(expected, bottom));

    // A quest the report does not have changes nothing.
    view.showQuest(40);
    view.showQuest(-1);
    QCOMPARE(view.currentPage(), page);
    QCOMPARE(view.scrollPosition().y(), std::min(expected, bottom));
}

// A repaint of part of the window draws only the lines that meet it, and
// those pixels are exactly the ones a repaint of the whole window gives, for
// lines of any bytes (high letters, control bytes, bytes without a glyph).
void TestReportView::partialRepaintDrawsTheSamePixels_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("scrolledLines");  // lines scrolled down before the repaint
    QTest::addColumn<QRect>("exposed");      // in the viewport's pixels
    QTest::addColumn<bool>("text");          // whether the band holds text
    QTest::newRow("the top, through the heading") << false << 0 << QRect(0, 41, 400, 23) << true;
    QTest::newRow("a band in the middle") << false << 40 << QRect(0, 101, 640, 37) << true;
    QTest::newRow("one pixel row") << false << 90 << QRect(0, 55, 640, 1) << false;
    QTest::newRow("a narrow column") << false << 17 << QRect(120, 0, 9, 300) << true;
    QTest::newRow("page mode") << true << 0 << QRect(0, 60, 640, 50) << true;
}

void TestReportView::partialRepaintDrawsTheSamePixels()
{
    QFETCH(bool, pageMode);
    QFETCH(int, scrolledLines);
    QFETCH(QRect, exposed);
    QFETCH(bool, text);

    TempGameFolder folder;
    ItemListBuilder items;
    items.item("").item("K\xF6lner Gl\xFC" "ck \xA4\xB5\xFF").item("ctl\x01\x1B\x7F\x85\xAD!");
    folder.writeItems(items);
    SaveBuilder save;
    save.texts("J\xF6rg \x9C", "\x01\xE9t\xE9").place({"M\xFCnchen \xC6", 10, 10}).place({"\x80\x9F Ort", 20, 20});
    for (int i = 0; i < 60; ++i)
        save.event(i % 2 ? DeliverQuest(i % 12, 1 + i % 2, 0, 1) : ReturnQuest(i % 12, 1 + i % 2, 1, 1405, 0, 1));
    folder.writeSave("SAVES/DKSAVE1.SAV", save);
    // The real screen's font and measurements.
    const ReportFont font;
    CurrentPrinter printer(font);
    ReportDocument document{GameFolder(folder.root())};
    MainWindow frame(document, printer, font);
    document.reloadNewest();
    if (pageMode)
        frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.resize(700, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = *frame.view();
    view.verticalScrollBar()->setValue(scrolledLines * view.lineStep().height());
    QWidget* viewport = view.viewport();

    const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage part(whole.size(), QImage::Format_RGB32);
    part.fill(Qt::magenta);
    viewport->render(&part, exposed.topLeft(), QRegion(exposed));
    const QRect inside = exposed & whole.rect();
    QVERIFY(!inside.isEmpty());
    QCOMPARE(part.copy(inside), whole.copy(inside));
    // Where there is text, the band is not the background alone.
    if (text) {
        const QImage band = whole.copy(QRect(0, inside.top(), whole.width(), inside.height()));
        bool drawn = false;
        for (int y = 0; y < band.height() && !drawn; ++y)
            for (int x = 0; x < band.width() && !drawn; ++x)
                drawn = band.pixel(x, y) != band.pixel(0, 0);
        QVERIFY(drawn);
    }
}

// A save that ends before its own counts say still gives its report: the
// window says so in a band above it and in the status bar, and takes both
// back once New reads the save whole.
void TestReportView::endsEarlyIsSaidAboveTheReport_data()
{
    QTest::addColumn<int>("cutBy");       // bytes cut off the end of the save
    QTest::addColumn<QString>("counts");  // "N of M"
    // Four quests and two places: 393 + 2 + 4 * 48 + 2 + 2 * 58 = 705 bytes.
    QTest::newRow("cut in the last place") << 10 << QStringLiteral("695 of 705");
    // Not even the event count: the least a save can need.
    QTest::newRow("empty") << 705 << QStringLiteral("0 of 397");
}

void TestReportView::endsEarlyIsSaidAboveTheReport()
{
    QFETCH(int, cutBy);
    QFETCH(QString, counts);
    UiGame game;
    std::vector<std::uint8_t> bytes = DeliverQuests(4).bytes();
    QCOMPARE(bytes.size(), std::size_t{705});
    bytes.resize(bytes.size() - static_cast<std::size_t>(cutBy));
    game.folder.writeBytes("SAVES/DKSAVE1.SAV", bytes);
    game.start();
    MainWindow& frame = game.frame();
    frame.resize(700, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();

    const QString said = QStringLiteral("DKSAVE1.SAV ends early: %1 bytes; the report shows what there is").arg(counts);
    QCOMPARE(view.endsEarlyLine(), said);
    QCOMPARE(frame.messagePane()->text(), said);
    // And told to a screen reader as it comes.
    QCOMPARE(frame.announcer()->lastSaid(), said);
    QVERIFY(view.notice().isEmpty());
    QVERIFY(game.messages.isEmpty());
    // The report is there, below the band, none of it hidden.
    QVERIFY(QString::fromStdString(view.reportTitle()).startsWith(QStringLiteral("Quests for DKSAVE1.SAV")));
    QCOMPARE(view.pages().lineCount(), cutBy == 705 ? 0 : 12);
    QLabel* band = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>())
        band = label->text() == said ? label : band;
    QVERIFY(band && band->isVisible());
    QVERIFY(band->height() > 0);
    QCOMPARE(band->geometry().bottom() + 1, view.viewport()->geometry().top());
    QVERIFY(view.viewport()->height() > 0);

    game.folder.writeSave("SAVES/DKSAVE1.SAV", DeliverQuests(4));
    frame.action(QStringLiteral("fileNew"))->trigger();
    QCOMPARE(view.endsEarlyLine(), QString());
    QCOMPARE(frame.messagePane()->text(), QStringLiteral("Ready"));
    QVERIFY(!band->isVisible());
    QCOMPARE(view.viewport()->geometry().top(), view.frameWidth());
    QCOMPARE(view.pages().lineCount(), 12);
}

// In page mode Page Down at the end of a page shows the next page from its
// top, Page Up at the top of a page the one before from its end, and
// Ctrl+Home and Ctrl+End the first and the last page; within a page, and in
// scroll mode, the keys scroll as before.
void TestReportView::pageKeysGoOnToTheNextPage_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("vertical");  // "0", "page", "max"
    const Key down{Qt::Key_PageDown};
    const Key up{Qt::Key_PageUp};
    const Key end{Qt::Key_End};
    const Key ctrlHome{Qt::Key_Home, Qt::ControlModifier};
    const Key ctrlEnd{Qt::Key_End, Qt::ControlModifier};
    QTest::newRow("page down within a page scrolls") << true << QList<Key>{down} << 1 << "page";
    QTest::newRow("page down at the end: the next page's top") << true << QList<Key>{end, down} << 2 << "0";
    QTest::newRow("page up at the top: the end of the page before")
        << true << QList<Key>{end, down, up} << 1 << "max";
    QTest::newRow("page up within a page scrolls") << true << QList<Key>{end, down, down, up} << 2 << "0";
    QTest::newRow("page up on the first page's top stays") << true << QList<Key>{up} << 1 << "0";
    QTest::newRow("page down at the last page's end stays") << true << QList<Key>{ctrlEnd, down} << 5 << "max";
    QTest::newRow("ctrl+end: the end of the last page") << true << QList<Key>{ctrlEnd} << 5 << "max";
    QTest::newRow("ctrl+home: the top of the first page") << true << QList<Key>{ctrlEnd, ctrlHome} << 1 << "0";
    QTest::newRow("end stays on its page") << true << QList<Key>{end, end} << 1 << "max";
    QTest::newRow("scroll mode: page down at the end stays") << false << QList<Key>{end, down} << 1 << "max";
    QTest::newRow("scroll mode: ctrl+end scrolls to the end") << false << QList<Key>{ctrlEnd} << 1 << "max";
}

void TestReportView::pageKeysGoOnToTheNextPage()
{
    QFETCH(bool, pageMode);
    QFETCH(QList<Key>, keys);
    QFETCH(int, page);
    QFETCH(QString, vertical);

    UiGame game;
    // A page step is the view less a line: on a paper of 500 units a page
    // takes more than one step and less than two; 40 quests, 9 a page, make
    // 5 pages.
    ShowSmall(game, 40, 500);
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    QScrollBar* v = view.verticalScrollBar();
    // A page is more than one page step and less than two taller than the view.
    QVERIFY(v->maximum() > view.pageStep().height());
    QVERIFY(!pageMode || v->maximum() < 2 * view.pageStep().height());

    for (const Key& key : keys)
        QTest::keyClick(&view, key.key, key.modifiers);

    QCOMPARE(view.currentPage(), page);
    QCOMPARE(v->value(), ScrolledTo(vertical, v, view.pageStep().height()));
}

// First, Next, Previous and Last Page show the new page from its top; on
// the page shown already they leave the view where it is.
void TestReportView::pagingCommandsShowThePageFromItsTop_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("fromTop");
    QTest::newRow("next page") << QByteArray("nextPage") << 1 << 2 << true;
    QTest::newRow("previous page") << QByteArray("previousPage") << 3 << 2 << true;
    QTest::newRow("first page") << QByteArray("firstPage") << 3 << 1 << true;
    QTest::newRow("last page") << QByteArray("lastPage") << 3 << 5 << true;
    QTest::newRow("next page on the last page") << QByteArray("nextPage") << 5 << 5 << false;
    QTest::newRow("first page on the first page") << QByteArray("firstPage") << 1 << 1 << false;
}

void TestReportView::pagingCommandsShowThePageFromItsTop()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, startPage);
    QFETCH(int, page);
    QFETCH(bool, fromTop);

    UiGame game;
    ShowSmall(game, 30);
    ReportView& view = game.view();
    view.setPageMode(true);
    view.setCurrentPage(startPage);
    QScrollBar* v = view.verticalScrollBar();
    v->setValue(v->maximum());
    // The last page may be short enough to be in sight whole.
    QVERIFY(v->value() > 0 || startPage == view.pageCount());

    QVERIFY(QMetaObject::invokeMethod(&view, slot.constData()));

    QCOMPARE(view.currentPage(), page);
    QCOMPARE(v->value(), fromTop ? 0 : v->maximum());
}

// Ctrl+Down and Ctrl+Up select the next and the previous quest in the
// order shown, starting from the quest at the top of the view, and keep it
// in sight (in page mode on its page).
void TestReportView::controlArrowsMoveTheSelection_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<bool>("byDeadline");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("page");
    const Key next{Qt::Key_Down, Qt::ControlModifier};
    const Key previous{Qt::Key_Up, Qt::ControlModifier};
    const Key pageDown{Qt::Key_PageDown};
    const Key end{Qt::Key_End};
    QTest::newRow("none selected: the first quest in sight") << false << false << QList<Key>{next} << 0 << 1;
    QTest::newRow("ctrl+up with none selected: the same") << false << false << QList<Key>{previous} << 0 << 1;
    QTest::newRow("two down") << false << false << QList<Key>{next, next} << 1 << 1;
    QTest::newRow("down and up again") << false << false << QList<Key>{next, next, previous} << 0 << 1;
    QTest::newRow("up at the first stays") << false << false << QList<Key>{next, previous, previous} << 0 << 1;
    QTest::newRow("far down, scrolled along") << false << false << QList<Key>(8, next) << 7 << 1;
    QTest::newRow("page mode: on to the next page") << true << false << QList<Key>(8, next) << 7 << 2;
    QTest::newRow("page mode: from the top of the page shown")
        << true << false << QList<Key>{end, pageDown, next} << 7 << 2;
    QTest::newRow("down at the last stays") << true << false << QList<Key>(33, next) << 29 << 5;
    // By deadline the quests come last first (the later a quest in the
    // save, the sooner its deadline).
    QTest::newRow("in the order shown") << false << true << QList<Key>{next, next} << 8 << 1;
}

void TestReportView::controlArrowsMoveTheSelection()
{
    QFETCH(bool, pageMode);
    QFETCH(bool, byDeadline);
    QFETCH(QList<Key>, keys);
    QFETCH(int, selected);
    QFETCH(int, page);

    UiGame game;
    if (byDeadline) {
        SaveBuilder save = DeliverQuests(0);
        for (int i = 0; i < 10; ++i)
            save.event(ReturnQuest(0, 1, 0, 1420 - i, 0, 1));
        game.writeSave("2", save, 20);
        ShowOptions options;
        options.sortBy = SortBy::Deadline;
        game.start();
        game.document->setShowOptions(options);
        game.frame().resize(300, 240);
        game.frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    } else {
        ShowSmall(game, 30);
    }
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    QSignalSpy changed(&view, &ReportView::selectionChanged);

    for (const Key& key : keys)
        QTest::keyClick(&view, key.key, key.modifiers);

    QCOMPARE(view.selectedQuest(), selected);
    QCOMPARE(view.currentPage(), page);
    QVERIFY(changed.count() >= 1);
    // The quest's first line is in sight.
    const int line = view.pages().questLine(selected) - view.pages().pageLines(page).first;
    const PageFrame frame = view.screenFrame();
    const int dpi = view.viewport()->logicalDpiY();
    const int top =
        ToPixels(frame.top + 2 * frame.headingStep + line * frame.lineStep, dpi) - view.scrollPosition().y();
    QVERIFY2(top >= 0 && top + ToPixels(frame.lineStep, dpi) <= view.viewport()->height(),
             qPrintable(QString::number(top)));
}

// What a screen reader reads of the view: the lines shown (the page's in
// page mode) as its text, the caret at the top line in sight or at the
// selected quest, the selected quest as the text's selection, each quest
// shown as a child named by its lines, the heading as the description.
void TestReportView::screenReadersReadTheReportAsShown_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("selected");       // -1 for none
    QTest::addColumn<int>("scrolledLines");  // down, in line steps
    QTest::addColumn<int>("firstLine");      // of the layout, where the text starts
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QList<int>>("quests");  // the children
    const QList<int> every{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 10 quests of two lines and a separator: 30 lines, in page mode 5
    // pages of 6. Scrolled 10 lines the view's top is 4.4 lines below the
    // heading (its line and the blank one below it).
    QTest::newRow("scroll mode: every line, the caret on the first") << false << 1 << -1 << 0 << 0 << 30 << 0 << every;
    QTest::newRow("scroll mode scrolled: the caret at the top line in sight")
        << false << 1 << -1 << 10 << 0 << 30 << 4 << every;
    QTest::newRow("page mode: the lines and quests of the page") << true << 2 << -1 << 0 << 6 << 6 << 6
                                                                 << QList<int>{2, 3};
    QTest::newRow("the last page") << true << 5 << -1 << 0 << 24 << 6 << 24 << QList<int>{8, 9};
    QTest::newRow("a selected quest carries the caret") << false << 1 << 3 << 0 << 0 << 30 << 9 << every;
    QTest::newRow("a quest selected on another page does not") << true << 1 << 3 << 0 << 0 << 6 << 0
                                                                << QList<int>{0, 1};
}

void TestReportView::screenReadersReadTheReportAsShown()
{
    QFETCH(bool, pageMode);
    QFETCH(int, page);
    QFETCH(int, selected);
    QFETCH(int, scrolledLines);
    QFETCH(int, firstLine);
    QFETCH(int, lines);
    QFETCH(int, caretLine);
    QFETCH(QList<int>, quests);

    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    MainWindow& frame = game.start();
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    if (selected >= 0)
        view.selectQuest(selected);
    view.setCurrentPage(page);
    view.setScrollPosition(QPoint(0, scrolledLines * view.lineStep().height()));

    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(report);
    QAccessibleTextInterface* text = report->textInterface();
    QVERIFY(text);
    QCOMPARE(report->role(), QAccessible::Document);
    QCOMPARE(report->text(QAccessible::Description), view.heading());
    QString expected;
    int caret = -1;
    for (int line = firstLine; line < firstLine + lines; ++line) {
        if (line == caretLine)
            caret = int(expected.size());
        expected += Shown(view.pages().line(line)) + QLatin1Char('\n');
    }
    QCOMPARE(text->characterCount(), int(expected.size()));
    QCOMPARE(text->text(0, text->characterCount()), expected);
    QCOMPARE(text->cursorPosition(), caret);
    // The caret's line, by the text's own line boundaries.
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end).trimmed(),
             Shown(view.pages().line(caretLine)).trimmed());
    QCOMPARE(start, caret);
    // Where the caret's first character is on the screen, and back.
    const QRect at = text->characterRect(caret);
    QVERIFY(QRect(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size()).contains(at.center()));
    QCOMPARE(text->offsetAtPoint(at.center()), caret);

    QCOMPARE(report->childCount(), int(quests.size()));
    for (int i = 0; i < int(quests.size()); ++i) {
        QAccessibleInterface* quest = report->child(i);
        QVERIFY(quest);
        const int first = view.pages().questLine(quests[i]);
        QCOMPARE(quest->text(QAccessible::Name),
                 Shown(view.pages().line(first)) + QLatin1Char('\n') + Shown(view.pages().line(first + 1)));
        QCOMPARE(quest->state().selected, quests[i] == selected);
        QCOMPARE(report->indexOfChild(quest), i);
        QCOMPARE(quest->parent(), report);
    }
    const bool shown = selected >= 0 && quests.contains(selected);
    QCOMPARE(text->selectionCount(), shown ? 1 : 0);
    if (shown) {
        text->selection(0, &start, &end);
        QCOMPARE(start, caret);
        QCOMPARE(text->text(start, end), Shown(view.pages().line(caretLine)) + QLatin1Char('\n') +
                                             Shown(view.pages().line(caretLine + 1)) + QLatin1Char('\n'));
    }
}

// A part of the text is the same as that part of the whole, wherever it
// starts and ends.
void TestReportView::screenReadersReadAnyPartOfTheText()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    game.start();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&game.view())->textInterface();
    QVERIFY(text);
    const int count = text->characterCount();
    // Asked for in parts first: the whole is made only when asked for.
    const QList<QPair<int, int>> parts = {
        {0, 1}, {3, 40}, {count / 2, count / 2 + 77}, {count - 5, count}, {count - 1, count + 10}, {7, 7}, {-4, 9}};
    QStringList pieces;
    for (const auto& [start, end] : parts)
        pieces << text->text(start, end);
    const QString whole = text->text(0, -1);
    QCOMPARE(whole.size(), count);
    for (int i = 0; i < parts.size(); ++i) {
        const int start = std::clamp(parts[i].first, 0, count);
        const int end = std::clamp(parts[i].second, start, count);
        QCOMPARE(pieces[i], whole.mid(start, end - start));
    }
}

// Without a report the text is the notice, with no quest.
void TestReportView::screenReadersReadTheNotice()
{
    UiGame game;
    game.folder.mkdir("SAVES");
    game.start();
    ReportView& view = game.view();
    QAccessibleInterface* report = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(report && report->textInterface());
    QAccessibleTextInterface* text = report->textInterface();
    QVERIFY(!view.notice().isEmpty());
    QCOMPARE(text->text(0, text->characterCount()), view.notice());
    QCOMPARE(text->cursorPosition(), 0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(report->childCount(), 0);
    QCOMPARE(report->text(QAccessible::Description), QString());

    // The notice follows what the window says while the saves are followed.
    view.setFollowing(true);
    QCOMPARE(text->text(0, text->characterCount()), view.notice());
}

// Ctrl+Down selects quest after quest without scrolling while each is in
// sight, so the title stays; the first quest out of sight is brought in.
void TestReportView::aQuestInSightStaysWhereItIs_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::newRow("scroll mode") << false;
    QTest::newRow("page mode") << true;
}

void TestReportView::aQuestInSightStaysWhereItIs()
{
    QFETCH(bool, pageMode);
    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    MainWindow& frame = game.start();
    frame.resize(400, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    view.setFocus();
    QCOMPARE(view.scrollPosition().y(), 0);

    // Two lines and a blank one to a quest, below the margin and the
    // heading: the quests whose lines end within the view.
    const int dpi = view.viewport()->logicalDpiY();
    int inSight = 0;
    while (ToPixels(50 + 2 * 14 + (inSight * 3 + 2) * 14, dpi) <= view.viewport()->height())
        ++inSight;
    QVERIFY(inSight >= 2);
    for (int quest = 0; quest < inSight; ++quest) {
        QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(view.selectedQuest(), quest);
        QCOMPARE(view.scrollPosition().y(), 0);
    }
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(view.selectedQuest(), inSight);
    if (pageMode && view.currentPage() > 1) {
        QCOMPARE(view.scrollPosition().y(), 0);  // the next page, from its top
    } else {
        QVERIFY(view.scrollPosition().y() > 0);
        const int top = ToPixels(50 + 2 * 14 + (inSight * 3) * 14, dpi);
        QVERIFY(top >= view.scrollPosition().y());
        QVERIFY(top + 2 * ToPixels(14, dpi) <= view.scrollPosition().y() + view.viewport()->height() + 1);
    }
}

// A report opened from another place in another one is shown from its top
// (and its first page), its title and its first quest in sight.
void TestReportView::anotherReportStartsAtItsTop_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::newRow("scroll mode") << false;
    QTest::newRow("page mode") << true;
}

void TestReportView::anotherReportStartsAtItsTop()
{
    QFETCH(bool, pageMode);
    UiGame game;
    // Pages taller than the view.
    ShowSmall(game, 40, 1400);
    game.writeSave("10", DeliverQuests(1, "Other"), 5);
    ReportView& view = game.view();
    view.setPageMode(pageMode);
    view.lastPage();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QVERIFY2(view.scrollPosition().y() > 0, qPrintable(QStringLiteral("page %1 of %2, %3 lines a page")
                                                          .arg(view.currentPage())
                                                          .arg(view.pageCount())
                                                          .arg(view.pages().linesPerPage())));

    game.document->openNamedSave("10");
    QCOMPARE(QString::fromStdString(game.document->saveSuffix()), QStringLiteral("10"));
    QCOMPARE(view.currentPage(), 1);
    QCOMPARE(view.scrollPosition(), QPoint(0, 0));
}

// Page Down on a last page shorter than the others stops where its last
// line ends, not in the blank rest of the sheet.
void TestReportView::pageDownStopsAtTheLastPagesEnd()
{
    UiGame game;
    ShowSmall(game, 32, 1400);
    ReportView& view = game.view();
    view.setPageMode(true);
    view.setFocus();
    QVERIFY(view.pageCount() > 1);
    // A full page reaches further down than the short last one.
    const int fullPage = view.verticalScrollBar()->maximum();
    view.lastPage();
    const LineRange last = view.pages().pageLines(view.pageCount());
    QVERIFY2(last.end - last.first < view.pages().linesPerPage() / 2,
             qPrintable(QStringLiteral("%1 lines of %2").arg(last.end - last.first).arg(view.pages().linesPerPage())));
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.currentPage(), view.pageCount());
    const int dpi = view.viewport()->logicalDpiY();
    const int linesEnd = ToPixels(50 + (2 + last.end - last.first) * 14, dpi);
    const int end = std::max(0, linesEnd + ToPixels(50, dpi) - view.viewport()->height());
    QVERIFY2(qAbs(view.scrollPosition().y() - end) <= 1,
             qPrintable(QStringLiteral("%1, not %2").arg(view.scrollPosition().y()).arg(end)));
    QVERIFY(view.scrollPosition().y() < fullPage);
    // The last line is still in sight.
    QVERIFY(linesEnd - view.scrollPosition().y() <= view.viewport()->height());
    // Ctrl+End goes there too; Page Up goes back up the page.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(qAbs(view.scrollPosition().y() - end) <= 1);
    // The pages before reach to their sheet's end as printed.
    view.previousPage();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCOMPARE(view.scrollPosition().y(), fullPage);
}

QTEST_MAIN(TestReportView)
namespace {

// The matches of `word` (of letters without accents) in the lines the view
// has laid out, counted apart from the view's finding.
int CountIn(const ReportPages& pages, const QString& word)
{
    int count = 0;
    for (int line = 0; line < pages.lineCount(); ++line)
        count += QString::fromLatin1(pages.line(line)).count(word, Qt::CaseInsensitive);
    return count;
}

} // namespace

// Behind the quest log the view lays a new report out only once it is shown
// or something asks for its pages, and then as it would have at once: its
// pages, the matches of the find text and the scroll sizes; told once.
void TestReportView::aViewBehindTheLogLaysOutWhenShownOrAsked()
{
    UiGame game;
    game.opensOn = WindowView::Log;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    ReportView& view = game.view();
    QCOMPARE(frame.shownView(), WindowView::Log);
    QVERIFY(view.layoutDue());

    // Asked for its matches.
    QSignalSpy changed(&view, &ReportView::pagesChanged);
    view.setFindText(QStringLiteral("item"));
    QVERIFY(!view.layoutDue());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.pageCount(), 1);
    QCOMPARE(view.pages().lineCount(), 18);
    QVERIFY(CountIn(view.pages(), QStringLiteral("item")) > 0);
    QCOMPARE(view.matchCount(), CountIn(view.pages(), QStringLiteral("item")));

    // Another report while hidden waits; shown, it is laid out.
    game.writeSave("1", DeliverQuests(3), 10);
    frame.action(QStringLiteral("fileNew"))->trigger();
    QVERIFY(view.layoutDue());
    QCOMPARE(changed.count(), 1);
    frame.action(QStringLiteral("viewReport"))->trigger();
    QCOMPARE(frame.shownView(), WindowView::Report);
    QVERIFY(!view.layoutDue());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view.pages().lineCount(), 9);
    QCOMPARE(view.matchCount(), CountIn(view.pages(), QStringLiteral("item")));
    QVERIFY(view.totalSize().width() > 0);
    QCOMPARE(view.totalSize().height(), ToPixels(100 + 9 * 14, view.viewport()->logicalDpiY()));
}

#include "test_ReportView.moc"
