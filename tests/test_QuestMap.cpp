// The quest map: places where their coordinates put them (x east, y south),
// one mark per quest of its kind, places off the map counted and left out,
// the map following the report, a click on a mark moving the report to its
// quest, zoom and pan, printing, and tallo --map writing SVG and PNG by the
// file rule. HOME and the configuration folder are the test's own.

#include <filesystem>
#include <map>
#include <memory>

#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "PdfText.h"
#include "Process.h"
#include "OwnHome.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "layout/GameText.h"
#include "ui/QuestMapView.h"

namespace {


// 100 places: town 0 "Burg" at (100, 500) and town 1 "Dorf" (or `dorf`) at
// (250, 500); the other towns in a row along the south edge; site 92 "Turm"
// 50 north of Burg, site 93 "Fern" far outside the map, site 94 "Hof" east
// of Dorf.
SaveBuilder MapSave(const std::string& dorf = "Dorf")
{
    SaveBuilder save;
    save.texts("Hans", "Auf Reisen").date(1410, 0, 1, 8);
    for (int i = 0; i < 100; ++i) {
        PlaceSpec place{(i < 92 ? "Stadt" : "Ort") + std::to_string(i), static_cast<std::int16_t>(3 * i),
                        static_cast<std::int16_t>(900)};
        if (i == 0)
            place = {"Burg", 100, 500};
        else if (i == 1)
            place = {dorf, 250, 500};
        else if (i == 92)
            place = {"Turm", 100, 450};
        else if (i == 93)
            place = {"Fern", -30000, 5};
        else if (i == 94)
            place = {"Hof", 280, 500};
        save.place(place);
    }
    return save;
}

// The quests: a Raubritter quest to Turm, a return quest to Burg, two
// deliver quests from Hof to Burg and one from Turm to Dorf; then one to Fern
// and one to place 500, which lies beyond the places of the save.
SaveBuilder MapQuests()
{
    SaveBuilder save = MapSave();
    save.event(RaubritterQuest(10, 92, 1411, 0, 1))
        .event(ReturnQuest(0, 1, 0, 1411, 5, 6))
        .event(DeliverQuest(0, 2, 94, 0))
        .event(DeliverQuest(7, 3, 94, 0))
        .event(DeliverQuest(4, 4, 92, 1))
        .event(RaubritterQuest(10, 93, 1412, 0, 1))
        .event(ReturnQuest(0, 1, 500, 1411, 5, 6));
    return save;
}

// The map drawn into an image of its own, fitting every quest.
struct Drawn {
    QImage image{600, 600, QImage::Format_RGB32};
    std::unique_ptr<MapPainter> painter;
    std::vector<MapMark> marks;

    explicit Drawn(const QuestMap& map)
    {
        image.fill(Qt::white);
        painter = std::make_unique<MapPainter>(map, MapPainter::FitAll(map), QRectF(0, 0, 600, 600));
        QPainter p(&image);
        marks = painter->Draw(p, QFont());
    }
    QColor at(QPointF point) const { return image.pixelColor(point.toPoint()); }
};

QPointF ViewOf(const Drawn& drawn, const QuestMap& map, int place)
{
    const MapPlace* p = map.Place(place);
    return p ? drawn.painter->ToView(p->x, p->y) : QPointF(-1, -1);
}

// The map of the report the window's map shows.
const QuestMap& MapOf(UiGame& game)
{
    return game.frame().mapView()->map();
}

// Line `line` of the report the document holds, as the window shows it.
QString ReportLine(UiGame& game, int line)
{
    return FromGame(game.document->report()->line(line));
}

bool IsDark(const QColor& colour)
{
    return colour.red() < 120 && colour.green() < 120 && colour.blue() < 120;
}

} // namespace

class TestQuestMap : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void init() { QSettings().clear(); }

    void placesLieWhereTheirCoordinatesPutThem();
    void eachQuestGivesOneMarkOfItsKind();
    void placesOffTheMapAreCountedAndLeftOut();
    void labelsNeverOverlap();
    void gameTextReadsAsCodePage437();
    void theMapFollowsTheReport();
    void aClickOnAMarkShowsItsQuest_data();
    void aClickOnAMarkShowsItsQuest();
    void zoomAndPan();
    void printsFromTheMapWindow();
    void shownOrHiddenAcrossRuns();
    void mapFileIsSvgOrPng_data();
    void mapFileIsSvgOrPng();
    void mapFileFollowsTheFileRule();
};

void TestQuestMap::placesLieWhereTheirCoordinatesPutThem()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const QuestMap& map = MapOf(game);
    // The report calls Turm north of Burg: on the map it lies above it.
    const std::vector<std::string_view>& lines = game.document->report()->lines();
    QVERIFY(std::find(lines.begin(), lines.end(), "Raubritter Quest (Mayor) - go to - Turm (N of Burg) by 1411/01/01") !=
            lines.end());
    const Drawn drawn(map);
    const QPointF burg = ViewOf(drawn, map, 0);
    const QPointF turm = ViewOf(drawn, map, 92);
    const QPointF dorf = ViewOf(drawn, map, 1);
    QCOMPARE(turm.x(), burg.x());
    QVERIFY(turm.y() < burg.y());
    // Dorf lies east of Burg, at the distance the coordinates say: 150 x
    // units, each as wide as four y units, against Turm's 50 y units.
    QCOMPARE(dorf.y(), burg.y());
    QVERIFY(qAbs((dorf.x() - burg.x()) - 12 * (burg.y() - turm.y())) < 0.01);
    // A town is a dark dot where it lies.
    QVERIFY(IsDark(drawn.at(burg)));
    QVERIFY(IsDark(drawn.at(dorf)));
}

void TestQuestMap::eachQuestGivesOneMarkOfItsKind()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const QuestMap& map = MapOf(game);
    QCOMPARE(map.quests.size(), std::size_t(7));
    const Drawn drawn(map);
    // Five quests lead to places on the map; each has one mark, of its kind,
    // at its destination, none on top of another.
    QCOMPARE(drawn.marks.size(), std::size_t(5));
    std::map<QuestKind, int> kinds;
    for (const MapMark& mark : drawn.marks) {
        const MapQuest& quest = map.quests[static_cast<std::size_t>(mark.quest)];
        QCOMPARE(mark.kind, quest.kind);
        ++kinds[mark.kind];
        const QPointF at = ViewOf(drawn, map, quest.destination);
        QVERIFY2(QLineF(mark.rect.center(), at).length() < 45, qPrintable(QString::number(mark.quest)));
        // The mark is drawn in its kind's colour: neither paper nor ink.
        const QColor colour = drawn.at(mark.rect.center());
        QVERIFY(colour != drawn.at(QPointF(590, 590)) && !IsDark(colour));
        for (const MapMark& other : drawn.marks)
            QVERIFY(&other == &mark || !other.rect.intersects(mark.rect));
    }
    QCOMPARE(kinds[QuestKind::DeliverItem], 3);
    QCOMPARE(kinds[QuestKind::ReturnItem], 1);
    QCOMPARE(kinds[QuestKind::Raubritter], 1);
    // A mark's tooltip is its quest's lines in the document's report, one
    // after the other.
    QuestMapView view(*game.document);
    for (const MapMark& mark : drawn.marks) {
        // The map's quests are the report's, in the same order.
        const Report::Quest& quest = game.document->report()->quests()[static_cast<std::size_t>(mark.quest)];
        QCOMPARE(map.quests[static_cast<std::size_t>(mark.quest)].destination, quest.record.destination);
        QStringList lines;
        for (int i = 0; i < quest.record.lineCount; ++i)
            lines << ReportLine(game, quest.firstLine + i);
        QCOMPARE(view.questLines(mark.quest), lines.join(QLatin1Char('\n')));
        QVERIFY(!lines.front().trimmed().isEmpty());
    }
    QCOMPARE(view.questLines(2).count(QLatin1Char('\n')), 1);  // a deliver quest has two lines
    QVERIFY(view.questLines(7).isEmpty());
    QVERIFY(view.questLines(-1).isEmpty());
}

void TestQuestMap::placesOffTheMapAreCountedAndLeftOut()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const QuestMap& map = MapOf(game);
    // Fern lies far outside the map, place 500 has no coordinates at all.
    QCOMPARE(map.leftOut, 2);
    QVERIFY(!map.Place(93));
    QVERIFY(!map.Place(500));
    // They do not stretch the view: it spans the places that are on it.
    const QRectF world = MapPainter::FitAll(map);
    QVERIFY2(world.width() < 400 && world.left() > 0, qPrintable(QStringLiteral("%1").arg(world.left())));
    // Every quest is still a quest of the map, in the report's order.
    QCOMPARE(map.quests.size(), std::size_t(7));
    QCOMPARE(map.quests[5].destination, 93);
}

void TestQuestMap::labelsNeverOverlap()
{
    // The 90 towns of the south edge stand 3 apart: far too close for all
    // their names. A quest to one of them and one to a site among them.
    SaveBuilder save = MapSave();
    save.event(ReturnQuest(0, 1, 40, 1411, 5, 6)).event(RaubritterQuest(10, 95, 1411, 0, 1));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    const QuestMap& map = MapOf(game);
    // The whole south edge in view.
    const MapPainter drawing(map, QRectF(0, 850, 300, 100), QRectF(0, 0, 600, 600));
    std::vector<MapPainter::Label> labels;
    drawing.Draw(painter, QFont(), &labels);
    QStringList texts;
    for (const auto& label : labels) {
        texts << label.text;
        for (const auto& other : labels)
            QVERIFY2(&other == &label || !other.rect.intersects(label.rect),
                     qPrintable(label.text + QStringLiteral(" / ") + other.text));
    }
    // The quest site and the quest's town keep their names; towns without
    // quests give way.
    QVERIFY2(texts.contains(QStringLiteral("Ort95")), qPrintable(texts.join(QLatin1Char(','))));
    QVERIFY(texts.contains(QStringLiteral("Stadt40")));
    int towns = 0;
    for (const QString& text : texts)
        towns += text.startsWith(QLatin1String("Stadt"));
    QVERIFY(towns > 2 && towns < 85);
}

// The game writes its texts in code page 437, where byte 0x81 is "ü":
// so it reads in the map's labels and tooltips, and in the map file that
// tallo --map writes.
void TestQuestMap::gameTextReadsAsCodePage437()
{
    SaveBuilder save = MapSave("Gr\x81nwald");
    save.texts("J\x81rgen", "Auf Reisen").event(ReturnQuest(0, 1, 1, 1411, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    const QString town = QStringLiteral("Gr\u00fcnwald");

    const QuestMap& map = MapOf(game);
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    std::vector<MapPainter::Label> labels;
    MapPainter(map, MapPainter::FitAll(map), QRectF(0, 0, 600, 600)).Draw(painter, QFont(), &labels);
    QStringList texts;
    for (const auto& label : labels)
        texts << label.text;
    QVERIFY2(texts.contains(town), qPrintable(texts.join(QLatin1Char(','))));
    QCOMPARE(game.frame().mapView()->questLines(0),
             QStringLiteral("Return Item1 to Merchant at ") + town + QStringLiteral(" by 1411/06/06"));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("quests.svg"));
    ProcessOptions run;
    run.withoutDisplay = true;
    run.environment = {{"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult result = RunProcess(TALLO_BINARY, {"--map", file.toStdString(), game.folder.root()}, run);
    QVERIFY2(result.status == 0, result.err.c_str());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(QSvgRenderer(bytes).isValid());
    // The label and the title as text, in the file's UTF-8.
    QVERIFY2(bytes.contains(">" + town.toUtf8() + "<"), bytes.left(400).constData());
    QVERIFY2(bytes.contains("Quests for DKSAVE1.SAV " + QStringLiteral("J\u00fcrgen").toUtf8()),
             bytes.left(400).constData());
    QVERIFY(!bytes.contains("\xc2\x81"));
}

void TestQuestMap::theMapFollowsTheReport()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QCOMPARE(MapOf(game).quests.size(), std::size_t(7));
    // New reads the newest save; the map is made of it too.
    game.writeSave("2", MapSave().event(ReturnQuest(0, 1, 1, 1411, 5, 6)), 20);
    game.frame().action(QStringLiteral("fileNew"))->trigger();
    QCOMPARE(MapOf(game).quests.size(), std::size_t(1));
    QCOMPARE(MapOf(game).quests[0].destination, 1);
    // A mode change lays the same report out again: the map stays that
    // report's, and its quest's lines are still the report's.
    const QuestMap* shown = &MapOf(game);
    game.frame().action(QStringLiteral("viewPageMode"))->trigger();
    QVERIFY(game.view().pageMode());
    QCOMPARE(&MapOf(game), shown);
    const Report::Quest& quest = game.document->report()->quests()[0];
    QCOMPARE(ReportLine(game, quest.firstLine), QStringLiteral("Return Item1 to Merchant at Dorf by 1411/06/06"));
    QCOMPARE(game.frame().mapView()->questLines(0), QStringLiteral("Return Item1 to Merchant at Dorf by 1411/06/06"));
    // A report that cannot be built leaves an empty map.
    std::filesystem::remove(game.folder.path("darkland.lst"));
    game.frame().action(QStringLiteral("fileNew"))->trigger();
    QVERIFY(MapOf(game).quests.empty());
    QVERIFY(MapOf(game).places.empty());
}

void TestQuestMap::aClickOnAMarkShowsItsQuest_data()
{
    QTest::addColumn<bool>("pageMode");
    QTest::newRow("page mode") << true;
    QTest::newRow("scroll mode") << false;
}

void TestQuestMap::aClickOnAMarkShowsItsQuest()
{
    QFETCH(bool, pageMode);
    // Thirty quests at Burg ahead of one at Dorf: in page mode (three quests
    // of a line and a separator a page) the one at Dorf is on page 11; in
    // scroll mode far below the window's height.
    SaveBuilder save = MapSave();
    for (int i = 0; i < 30; ++i)
        save.event(ReturnQuest(0, 1, 0, 1411, 5, 6));
    save.event(ReturnQuest(7, 2, 1, 1411, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    MainWindow& frame = game.frame();
    if (pageMode)
        frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.resize(900, 500);
    frame.action(QStringLiteral("viewQuestMap"))->trigger();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QuestMapView* view = frame.mapView();
    QVERIFY(view->isVisible());
    view->grab();  // draws it, and so its marks

    const auto mark = std::find_if(view->marks().begin(), view->marks().end(), [&](const MapMark& m) {
        return MapOf(game).quests[static_cast<std::size_t>(m.quest)].destination == 1;
    });
    QVERIFY(mark != view->marks().end());
    QCOMPARE(mark->quest, 30);
    QCOMPARE(frame.view()->verticalScrollBar()->value(), 0);
    // Resting on the mark shows its quest's line as the tooltip.
    const QPoint at = mark->rect.center().toPoint();
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Return Item2 to Hanseatic League at Dorf by 1411/06/06"));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);

    const int line = game.document->report()->quests()[30].firstLine;
    QCOMPARE(ReportLine(game, line), QStringLiteral("Return Item2 to Hanseatic League at Dorf by 1411/06/06"));
    if (pageMode) {
        QCOMPARE(frame.view()->currentPage(), 11);
        QCOMPARE(frame.view()->pages().pageOf(frame.view()->pages().questLine(30)), 11);
    } else {
        QVERIFY(frame.view()->verticalScrollBar()->value() > frame.view()->viewport()->height());
    }
}

void TestQuestMap::zoomAndPan()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QuestMapView view(*game.document);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const double fitted = view.painter().yScale();
    // Ctrl+plus zooms in around the middle, Ctrl+minus out again.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(view.painter().yScale() > fitted * 1.2);
    const QPointF middle = view.painter().ToWorld(QPointF(200, 200));
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(qAbs(view.painter().yScale() - fitted) < fitted * 0.01);
    // Dragging moves the map with the pointer.
    const QPointF before = view.painter().ToView(middle.x(), middle.y());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 230), view.mapToGlobal(QPointF(260, 230)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 230));
    const QPointF after = view.painter().ToView(middle.x(), middle.y());
    QVERIFY(qAbs(after.x() - before.x() - 60) < 0.5 && qAbs(after.y() - before.y() - 30) < 0.5);
    // Another report (New) keeps the view the user chose; fitAll fits again.
    const Report* shown = game.document->report().get();
    game.document->reloadNewest();
    QVERIFY(game.document->report().get() != shown);
    QVERIFY(qAbs(view.painter().ToView(middle.x(), middle.y()).x() - after.x()) < 0.5);
    view.fitAll();
    QVERIFY(qAbs(view.painter().yScale() - fitted) < fitted * 0.01);
}

void TestQuestMap::printsFromTheMapWindow()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    game.printer->setPrinter(PdfFilePrinter(pdf));
    int dialogs = 0;
    game.frame().mapView()->runPrintDialog = [&dialogs](QPrintDialog&) {
        ++dialogs;
        return int(QDialog::Accepted);
    };
    game.frame().action(QStringLiteral("mapPrint"))->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY2(game.messages.isEmpty(), qPrintable(game.messages.join(QLatin1Char('|'))));

    // Printed to a file, the map is written by the file rule, as the
    // report is: never over a save.
    const std::string save = game.folder.path("SAVES/DKSAVE1.SAV");
    const std::vector<std::uint8_t> before = game.folder.readBytes("SAVES/DKSAVE1.SAV");
    game.printer->printer()->setOutputFileName(QString::fromStdString(save));
    game.frame().action(QStringLiteral("mapPrint"))->trigger();
    QCOMPARE(game.messages.size(), 1);
    QVERIFY2(game.messages[0].startsWith(QStringLiteral("Could not write ") + QString::fromStdString(save) +
                                         QStringLiteral(":\n")),
             qPrintable(game.messages[0]));
    QVERIFY(game.folder.readBytes("SAVES/DKSAVE1.SAV") == before);
    game.printer->printer()->setOutputFileName(pdf);

    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed page");
    const QStringList pages = PdfPageTexts(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages[0].contains(QStringLiteral("Turm")) && pages[0].contains(QStringLiteral("Raubritter")),
             qPrintable(pages[0]));
}

void TestQuestMap::shownOrHiddenAcrossRuns()
{
    {
        UiGame game;
        game.writeSave("1", MapQuests(), 10);
        game.start();
        QVERIFY(game.frame().mapDock()->isHidden());
        QVERIFY(!game.frame().action(QStringLiteral("viewQuestMap"))->isChecked());
        game.frame().action(QStringLiteral("viewQuestMap"))->trigger();
        QVERIFY(!game.frame().mapDock()->isHidden());
        QVERIFY(game.frame().action(QStringLiteral("viewQuestMap"))->isChecked());
    }
    UiGame next;
    next.writeSave("1", MapQuests(), 10);
    next.start();
    QVERIFY(!next.frame().mapDock()->isHidden());
    next.frame().action(QStringLiteral("viewQuestMap"))->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Settings/QuestMap")).toBool(), false);
}

void TestQuestMap::mapFileIsSvgOrPng_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("save");  // of the report the map is of
    QTest::newRow("svg") << QStringLiteral("quests.svg") << QStringList() << QStringLiteral("DKSAVE2.SAV");
    QTest::newRow("png in capitals") << QStringLiteral("QUESTS.PNG") << QStringList() << QStringLiteral("DKSAVE2.SAV");
    QTest::newRow("svg of an older save") << QStringLiteral("old.svg")
                                          << QStringList{QStringLiteral("--save"), QStringLiteral("1")}
                                          << QStringLiteral("DKSAVE1.SAV");
}

void TestQuestMap::mapFileIsSvgOrPng()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, save);
    TempGameFolder game;
    game.writeItems(NumberedItems(8));
    game.writeSave("SAVES/DKSAVE1.SAV", MapQuests());
    game.writeSave("SAVES/DKSAVE2.SAV", MapSave().event(ReturnQuest(0, 1, 1, 1411, 5, 6)));
    game.setModified("SAVES/DKSAVE1.SAV", 1577836800LL * 1000000000LL);
    QTemporaryDir out;
    const QString file = out.filePath(name);
    std::vector<std::string> args{"--map", file.toStdString()};
    for (const QString& option : options)
        args.push_back(option.toStdString());
    args.push_back(game.root());
    ProcessOptions run;
    run.withoutDisplay = true;
    run.environment = {{"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult result = RunProcess(TALLO_BINARY, args, run);
    QVERIFY2(result.status == 0, result.err.c_str());

    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    if (name.endsWith(QLatin1String("svg"))) {
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
        QVERIFY(svg.defaultSize().width() > 0);
        // Named after its report.
        QVERIFY2(bytes.contains((QStringLiteral("Quests for ") + save).toLatin1()), bytes.left(400).constData());
    } else {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.width(), 1200);
    }
}

// Failures as for --pdf: nothing written, the reason on standard error,
// exit status 1; a name of another kind is a usage error. A save named by
// --save that is not there is such a failure, never the newest save's map.
void TestQuestMap::mapFileFollowsTheFileRule()
{
    TempGameFolder game;
    game.writeItems(NumberedItems(8));
    game.writeSave("SAVES/DKSAVE1.SAV", MapQuests());
    TempGameFolder empty;
    struct Case {
        std::string file;
        std::string folder;
        int status;
        std::string says;
        std::vector<std::string> options = {};
    };
    const Case cases[] = {
        {game.path("SAVES/map.png"), game.root(), 1, "cannot write " + game.path("SAVES/map.png")},
        {game.path("missing/map.svg"), game.root(), 1, "cannot write " + game.path("missing/map.svg")},
        {empty.path("map.svg"), empty.root(), 1, "no Darklands game here"},
        {game.path("map.jpg"), game.root(), 2, "--map needs a FILE ending in .svg or .png"},
        {game.path("map.svg"), game.root(), 1, game.path("SAVES/DKSAVE9.SAV"), {"--save", "9"}},
    };
    for (const Case& c : cases) {
        ProcessOptions run;
        run.withoutDisplay = true;
        run.environment = {{"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
        std::vector<std::string> args{"--map", c.file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.folder);
        const ProcessResult result = RunProcess(TALLO_BINARY, args, run);
        QCOMPARE(result.status, c.status);
        QVERIFY2(result.err.find(c.says) != std::string::npos, result.err.c_str());
        QVERIFY(!std::filesystem::exists(c.file));
    }
}

QTEST_MAIN(TestQuestMap)
#include "test_QuestMap.moc"
