// The report view: what it draws and where (recorded by a paint device of
// the test's own), its scroll sizes, and the eight scroll keys.

#include <cmath>

#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QTest>

#include "UiTestFolder.h"
#include "ui/CommandIds.h"
#include "ui/OrvDoc.h"
#include "ui/OrvView.h"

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

std::vector<DrawnText> Draw(COrvView& view, bool printing)
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        view.OnDraw(painter, printing);
    }
    return device.engine.texts;
}

QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int ToPixels(int logical, int dpi)
{
    return static_cast<int>(std::lround(logical * dpi / 100.0));
}

} // namespace

class TestOrvView : public QObject {
    Q_OBJECT

private slots:
    void drawsTheLinesOfThePage_data();
    void drawsTheLinesOfThePage();
    void drawsNothingWithoutLines();
    void neverReadsPastTheLinesHeld();
    void scrollSizesFollowTheMode_data();
    void scrollSizesFollowTheMode();
    void scrollKeys_data();
    void scrollKeys();
    void partialRepaintDrawsTheSamePixels_data();
    void partialRepaintDrawsTheSamePixels();
    void endsEarlyIsSaidAboveTheReport_data();
    void endsEarlyIsSaidAboveTheReport();
};

void TestOrvView::drawsTheLinesOfThePage_data()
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
    QTest::newRow("printing, page 2") << true << 2 << true << 6 << 6 << QStringLiteral("    Page 2 of 3");
}

void TestOrvView::drawsTheLinesOfThePage()
{
    QFETCH(bool, pageMode);
    QFETCH(int, page);
    QFETCH(bool, printing);
    QFETCH(int, firstLine);
    QFETCH(int, lines);
    QFETCH(QString, pageText);

    UiGame game;
    // A first text with bytes above 127, shown as the characters of the same numbers.
    game.writeSave("4", DeliverQuests(5, "Ren\xE9 K\xF6hler"), 10);
    game.start();
    CMainFrame& frame = game.frame();
    if (pageMode)
        frame.action(ID_VIEW_PAGEMODE)->trigger();
    for (int p = 1; p < page; ++p)
        frame.action(ID_VIEW_NEXTPAGE)->trigger();
    PageMetrics& metrics = game.app->metrics();
    // Print margins and a printer line height unlike the screen's, so that
    // the drawing shows which it used.
    metrics.printMargins = {30, 20, 30, 20};
    metrics.printerCharSize.cy = 10;
    metrics.printerTextSize.cy = 10;
    const ReportState& state = game.state();

    const std::vector<DrawnText> drawn = Draw(*frame.view(), printing);

    QCOMPARE(int(drawn.size()), 1 + lines);
    const QString heading = QStringLiteral("Quests for DKSAVE4.SAV Ren") + QChar(0xE9) + QStringLiteral(" K")
                            + QChar(0xF6) + QStringLiteral("hler A party of four 1404/3/9  hour 14") + pageText;
    QCOMPARE(drawn[0].text, heading);
    const int left = printing ? 30 : 50;
    const int step = printing ? 10 : 14;
    for (int i = 0; i < lines; ++i) {
        const DrawnText& line = drawn[static_cast<std::size_t>(1 + i)];
        QCOMPARE(line.text, Latin1(state.ReportLines[static_cast<std::size_t>(firstLine + i)]));
        QCOMPARE(line.at.x(), qreal(left));
        // Two steps below the heading (the heading and a blank line), then one a line.
        QCOMPARE(line.at.y() - drawn[0].at.y(), qreal(2 * step + i * step));
    }
    QCOMPARE(drawn[0].at.x(), qreal(left));
    // The document is named after the report, less its "Quests for".
    QCOMPARE(game.app->document().GetTitle(), heading.mid(10, heading.size() - 10 - pageText.size()));
}

void TestOrvView::drawsNothingWithoutLines()
{
    UiGame game;
    game.folder.mkdir("SAVES");
    game.start();
    QCOMPARE(game.state().lineCount, 0);
    QCOMPARE(game.state().savePath, std::string("SAVES/DKSAVE.SAV"));
    QVERIFY(Draw(*game.frame().view(), false).empty());
    // The paging commands change nothing on an empty report.
    game.frame().view()->OnViewLastPage();
    QCOMPARE(game.state().currentPage, 1);
}

void TestOrvView::neverReadsPastTheLinesHeld()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    game.start();
    ReportState& state = game.state();
    // A count that has run ahead of the lines, as a path that empties the
    // lines alone would leave it.
    state.ReportLines.resize(2);
    state.lineCount = 6;
    QCOMPARE(int(Draw(*game.frame().view(), false).size()), 1 + 2);

    // Deleting the contents keeps the two together.
    game.app->document().DeleteContents();
    QCOMPARE(state.lineCount, 0);
    QVERIFY(Draw(*game.frame().view(), false).empty());
}

void TestOrvView::scrollSizesFollowTheMode_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::addColumn<int>("linesHigh");
    QTest::addColumn<QString>("pageText");  // after the title in the heading
    // 5 quests: 15 lines in scroll mode; a page of 6 in page mode, 3 pages.
    QTest::newRow("scroll mode covers the report") << false << 15 << QString();
    QTest::newRow("page mode covers a page and the page text") << true << kLinesPerPage
                                                               << QStringLiteral("    Page 3 of 3");
}

void TestOrvView::scrollSizesFollowTheMode()
{
    QFETCH(bool, pageMode);
    QFETCH(int, linesHigh);
    QFETCH(QString, pageText);

    UiGame game;
    game.writeSave("1", DeliverQuests(5), 10);
    game.start();
    if (pageMode)
        game.frame().action(ID_VIEW_PAGEMODE)->trigger();
    const COrvView& view = *game.frame().view();
    const int dpiX = view.viewport()->logicalDpiX();
    const int dpiY = view.viewport()->logicalDpiY();
    // The widest line, "Get Item1 from Aachen  (no limit from 1400/01/01)",
    // is 49 characters of 8 units; the heading, with the last page's text in
    // page mode, is wider, and must be reached too.
    const qsizetype heading = game.state().reportTitle.size() + pageText.size();
    QVERIFY(heading > 49);
    const int width = 50 + int(std::max<qsizetype>(49, heading)) * kAveCharWidth + 50;
    const int height = 14 * linesHigh + 50 + 50;

    QCOMPARE(view.totalSize(), QSize(ToPixels(width, dpiX), ToPixels(height, dpiY)));
    QCOMPARE(view.pageStep(), QSize(ToPixels(width / 4, dpiX), ToPixels(height / 4, dpiY)));
    QCOMPARE(view.lineStep(), QSize(ToPixels(kAveCharWidth, dpiX), ToPixels(14, dpiY)));
}

void TestOrvView::scrollKeys_data()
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

void TestOrvView::scrollKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);

    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.resize(300, 240);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    COrvView& view = *frame.view();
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
    QCOMPARE(game.state().currentPage, 1);
}

// A repaint of part of the window draws only the lines that meet it, and
// those pixels are exactly the ones a repaint of the whole window gives, for
// lines of any bytes (high letters, control bytes, bytes without a glyph).
void TestOrvView::partialRepaintDrawsTheSamePixels_data()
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

void TestOrvView::partialRepaintDrawsTheSamePixels()
{
    QFETCH(bool, pageMode);
    QFETCH(int, scrolledLines);
    QFETCH(QRect, exposed);
    QFETCH(bool, text);

    TempGameFolder folder;
    ItemListBuilder items;
    items.item("").item("K\xF6lner Gl\xFC" "ck \xA4\xB5\xFF").item(std::string("ctl\x01\x1B\x7F\x85\xAD!", 11));
    folder.writeItems(items);
    SaveBuilder save;
    save.texts("J\xF6rg \x9C", "\x01\xE9t\xE9").place({"M\xFCnchen \xC6", 10, 10}).place({"\x80\x9F Ort", 20, 20});
    for (int i = 0; i < 60; ++i)
        save.event(i % 2 ? DeliverQuest(i % 12, 1 + i % 2, 0, 1) : ReturnQuest(i % 12, 1 + i % 2, 1, 1405, 0, 1));
    folder.writeSave("SAVES/DKSAVE1.SAV", save);
    COrvApp app{GameFolder(folder.root())};
    QVERIFY(app.InitInstance());
    CMainFrame& frame = *app.mainFrame();
    if (pageMode)
        frame.OnCommand(ID_VIEW_PAGEMODE);
    frame.resize(700, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    COrvView& view = *frame.view();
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
void TestOrvView::endsEarlyIsSaidAboveTheReport_data()
{
    QTest::addColumn<int>("cutBy");       // bytes cut off the end of the save
    QTest::addColumn<QString>("counts");  // "N of M"
    // Four quests and two places: 393 + 2 + 4 * 48 + 2 + 2 * 58 = 705 bytes.
    QTest::newRow("cut in the last place") << 10 << QStringLiteral("695 of 705");
    // Not even the event count: the least a save can need.
    QTest::newRow("empty") << 705 << QStringLiteral("0 of 397");
}

void TestOrvView::endsEarlyIsSaidAboveTheReport()
{
    QFETCH(int, cutBy);
    QFETCH(QString, counts);
    UiGame game;
    std::vector<std::uint8_t> bytes = DeliverQuests(4).bytes();
    QCOMPARE(bytes.size(), std::size_t{705});
    bytes.resize(bytes.size() - static_cast<std::size_t>(cutBy));
    game.folder.writeBytes("SAVES/DKSAVE1.SAV", bytes);
    game.start();
    CMainFrame& frame = game.frame();
    frame.resize(700, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    COrvView& view = *frame.view();

    const QString said = QStringLiteral("DKSAVE1.SAV ends early: %1 bytes; the report shows what there is").arg(counts);
    QCOMPARE(view.EndsEarlyLine(), said);
    QCOMPARE(frame.pane(0)->text(), said);
    QVERIFY(view.Notice().isEmpty());
    QVERIFY(game.messages.isEmpty());
    // The report is there, below the band, none of it hidden.
    QVERIFY(QString::fromLatin1(game.state().reportTitle).startsWith(QStringLiteral("Quests for DKSAVE1.SAV")));
    QCOMPARE(game.state().lineCount, cutBy == 705 ? 0 : 12);
    QLabel* band = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>())
        band = label->text() == said ? label : band;
    QVERIFY(band && band->isVisible());
    QVERIFY(band->height() > 0);
    QCOMPARE(band->geometry().bottom() + 1, view.viewport()->geometry().top());
    QVERIFY(view.viewport()->height() > 0);

    game.folder.writeSave("SAVES/DKSAVE1.SAV", DeliverQuests(4));
    frame.OnCommand(ID_FILE_NEW);
    QCOMPARE(view.EndsEarlyLine(), QString());
    QCOMPARE(frame.pane(0)->text(), QStringLiteral("Ready"));
    QVERIFY(!band->isVisible());
    QCOMPARE(view.viewport()->geometry().top(), view.frameWidth());
    QCOMPARE(game.state().lineCount, 12);
}

QTEST_MAIN(TestOrvView)
#include "test_OrvView.moc"
