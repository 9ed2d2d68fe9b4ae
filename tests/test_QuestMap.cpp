// The quest map: places where their coordinates put them (x east, y south,
// an x unit four times as wide as a y unit), one mark per quest of its
// kind, sized in points, the party's mark, the quests the document's
// options show (kinds, late only, the order, the days left), late marks,
// labels that never overlap and keep every quest site's name, clusters of
// close marks, places off the map counted and left out, the map following
// the report, a click on a mark moving the report to its quest, zoom, pan
// and Home, the keys from mark to mark and the focus mark, what screen
// readers read of the marks, printing, and tallo --map writing SVG and PNG
// by the file rule with the same options. HOME and the configuration folder are the test's own.

#include <filesystem>
#include <map>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "GameLetters.h"
#include "PdfText.h"
#include "Process.h"
#include "OwnHome.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "core/ShowOptions.h"
#include "layout/CoreText.h"
#include "layout/GameText.h"
#include "tools/LandBuilder.h"
#include "ui/Output.h"
#include "ui/Settings.h"
#include "ui/QuestMapView.h"
#include "ui/ReportDocument.h"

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
        painter = std::make_unique<MapPainter>(map, MapPainter::fitAll(map), QRectF(0, 0, 600, 600));
        QPainter p(&image);
        marks = painter->draw(p, QFont());
    }
    QColor at(QPointF point) const { return image.pixelColor(point.toPoint()); }
};

QPointF ViewOf(const MapPainter& painter, const QuestMap& map, int place)
{
    const MapPlace* p = map.Place(place);
    return p ? painter.toView(*p) : QPointF(-1, -1);
}

QPointF ViewOf(const Drawn& drawn, const QuestMap& map, int place)
{
    return ViewOf(*drawn.painter, map, place);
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

bool IsNear(const QColor& colour, const QColor& wanted, int by = 40)
{
    return qAbs(colour.red() - wanted.red()) + qAbs(colour.green() - wanted.green()) +
               qAbs(colour.blue() - wanted.blue()) <
           by;
}

// The party's star is of a gold no quest mark has.
bool IsGold(const QColor& colour)
{
    return colour.red() > 200 && colour.green() > 150 && colour.blue() < 100;
}

// The quests of a planner, on MapSave's places, the game's date 1410/01/01:
//   0  Raubritter to Turm    by 1411/01/01  365 days left
//   1  Return to Burg        by 1409/06/06  late
//   2  Deliver Hof to Burg   no limit
//   3  Return to Dorf        by 1410/01/13  12 days left
//   4  Raubritter to Hof     by 1409/12/31  1 day late
// The party stands 10 x units west of Dorf: nearest are Dorf, then Hof,
// Burg and Turm.
SaveBuilder PlannerSave()
{
    SaveBuilder save = MapSave();
    save.party(-1, 240, 500)
        .event(RaubritterQuest(10, 92, 1411, 0, 1))
        .event(ReturnQuest(0, 1, 0, 1409, 5, 6))
        .event(DeliverQuest(0, 2, 94, 0))
        .event(ReturnQuest(0, 3, 1, 1410, 0, 13))
        .event(RaubritterQuest(10, 94, 1409, 11, 31));
    return save;
}

// The view drawn as it draws itself, with its marks and labels.
struct ViewDrawing {
    QImage image;
    std::vector<MapMark> marks;
    std::vector<MapPainter::Label> labels;

    explicit ViewDrawing(const QuestMapView& view) : image(view.size(), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        marks = view.painter().draw(painter, view.font(), &labels);
    }
    QStringList texts() const
    {
        QStringList all;
        for (const auto& label : labels)
            all << label.text;
        return all;
    }
    const MapPainter::Label* labelWith(const QString& text) const
    {
        for (const auto& label : labels)
            if (label.text == text)
                return &label;
        return nullptr;
    }
    std::vector<int> quests() const
    {
        std::vector<int> all;
        for (const MapMark& mark : marks)
            all.push_back(mark.quest);
        return all;
    }
};

void ShowView(QuestMapView& view, QSize size = QSize(600, 400))
{
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Runs tallo --map without a display; its standard error and exit status.
ProcessResult RunMap(const std::vector<std::string>& arguments)
{
    ProcessOptions run;
    run.withoutDisplay = true;
    run.environment = {{"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    return RunProcess(TALLO_BINARY, arguments, run);
}

// A key with its modifiers, for the tables.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The window on MapQuests with the map shown beside the report, drawn.
QuestMapView* ShowMapWindow(UiGame& game)
{
    game.writeSave("1", MapQuests(), 10);
    MainWindow& frame = game.start();
    frame.resize(900, 500);
    frame.action(QStringLiteral("viewQuestMap"))->trigger();
    frame.show();
    if (!QTest::qWaitForWindowActive(&frame))
        return nullptr;
    QuestMapView* view = frame.mapView();
    view->grab();  // draws it, and so its marks
    return view;
}

} // namespace

Q_DECLARE_METATYPE(Key)

class TestQuestMap : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    // The marks' lines are compared with the report's as the save gives them,
    // without the days left the window shows at first.
    void init()
    {
        QSettings().clear();
        QSettings().setValue(QStringLiteral("Settings/DaysLeft"), false);
    }

    void placesLieWhereTheirCoordinatesPutThem();
    void oddRowsLieHalfAnXUnitEast_data();
    void oddRowsLieHalfAnXUnitEast();
    void eachQuestGivesOneMarkOfItsKind();
    void placesOffTheMapAreCountedAndLeftOut();
    void labelsNeverOverlap();
    void gameTextReadsAsTheGameShowsIt_data();
    void gameTextReadsAsTheGameShowsIt();
    void theMapFollowsTheReport();
    void aClickOnAMarkShowsItsQuest_data();
    void aClickOnAMarkShowsItsQuest();
    void zoomAndPan();
    void printsFromTheMapWindow();
    void shownOrHiddenAcrossRuns();
    void mapFileIsSvgOrPng_data();
    void mapFileIsSvgOrPng();
    void mapFileFollowsTheFileRule();
    void anXUnitIsFourYUnitsWide_data();
    void anXUnitIsFourYUnitsWide();
    void theShapeHoldsInTheWindowAndTheFile();
    void thePartyHasAMarkOfItsOwn_data();
    void thePartyHasAMarkOfItsOwn();
    void theMapShowsTheQuestsShown_data();
    void theMapShowsTheQuestsShown();
    void lateMarksStandOut();
    void labelsSayTheDaysLeft_data();
    void labelsSayTheDaysLeft();
    void nearestFirstNumbersTheMarks();
    void marksAreSizedInPoints_data();
    void marksAreSizedInPoints();
    void thePrintedMapHasMarksOfPointsAndFillsThePage();
    void everyQuestSiteKeepsItsName_data();
    void everyQuestSiteKeepsItsName();
    void marksCloseTogetherFormOneCluster();
    void mapFileShowsWhatTheOptionsShow_data();
    void mapFileShowsWhatTheOptionsShow();
    void mapShowOptionMistakes_data();
    void mapShowOptionMistakes();
    void keysGoFromMarkToMark_data();
    void keysGoFromMarkToMark();
    void theFocusMarkIsRinged();
    void screenReadersReadTheMarks();
    void theMapFileNeedsNoLines_data();
    void theMapFileNeedsNoLines();
    void theLandLiesUnderTheMarks_data();
    void theLandLiesUnderTheMarks();
    void oddRowsOfLandLieHalfAUnitEast_data();
    void oddRowsOfLandLieHalfAUnitEast();
    void theLandCanBeHidden();
    void theLegendSaysWhyThereIsNoLand_data();
    void theLegendSaysWhyThereIsNoLand();
    void theUrgentAreLabelledFirst();
    void aLateQuestKeepsItsLabelAmongTowns();
    void lateOnlyShowsTheQuestAmongItsNeighbours();
    void theQuestSelectedInTheReportIsRinged();
    void placesAreFoundByWhereTheyLie_data();
    void placesAreFoundByWhereTheyLie();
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

// The game draws every odd row of its map half a tile (half an x unit) to
// the right, and a place past its last row (930) is kept and drawn on that
// row: so in the painter, and so in the window, on paper and in a map file,
// which all draw through it.
void TestQuestMap::oddRowsLieHalfAnXUnitEast_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("drawnX");
    QTest::addColumn<double>("drawnY");
    QTest::newRow("an even row") << 100 << 500 << 100.0 << 500.0;
    QTest::newRow("an odd row") << 100 << 501 << 100.5 << 501.0;
    QTest::newRow("the first odd row") << 0 << 1 << 0.5 << 1.0;
    QTest::newRow("the last column on an odd row") << 326 << 929 << 326.5 << 929.0;
    QTest::newRow("the last row") << 100 << 930 << 100.0 << 930.0;
    QTest::newRow("the game's place just past the last row") << 100 << 931 << 100.0 << 930.0;
    QTest::newRow("the farthest south that is kept") << 100 << 1396 << 100.0 << 930.0;
}

void TestQuestMap::oddRowsLieHalfAnXUnitEast()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, drawnX);
    QFETCH(double, drawnY);
    const MapSpot spot = DrawnSpot(x, y);
    QCOMPARE(spot.x, drawnX);
    QCOMPARE(spot.y, drawnY);

    // Town 1 is the place of the row, and the one quest's destination.
    SaveBuilder save;
    save.texts("Hans", "Auf Reisen").date(1410, 0, 1, 8);
    for (int i = 0; i < 92; ++i)
        save.place({"Stadt" + std::to_string(i), static_cast<std::int16_t>(i == 1 ? x : 100),
                    static_cast<std::int16_t>(i == 1 ? y : 300)});
    save.event(ReturnQuest(0, 1, 1, 1411, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    const QuestMap& map = MapOf(game);
    QVERIFY(map.Place(1));  // kept, not left out
    QCOMPARE(map.leftOut, 0);

    // Twenty y units across, one x unit 40 pixels wide: half of one is 20.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const MapPainter drawing(map, QRectF(drawnX - 2.5, drawnY - 10, 5, 20), image.rect());
    {
        QPainter painter(&image);
        drawing.draw(painter, QFont());
    }
    const QPointF at = drawing.toView(*map.Place(1));
    QCOMPARE(at, drawing.toView(drawnX, drawnY));
    QCOMPARE(at, QPointF(200, 200));
    QVERIFY(IsDark(image.pixelColor(at.toPoint())));
    if (drawnX != x) {
        const QPointF unshifted = drawing.toView(x, drawnY);
        QCOMPARE(at.x() - unshifted.x(), 0.5 * drawing.xScale());
        QVERIFY(!IsDark(image.pixelColor(unshifted.toPoint())));
    }

    // The map file, fitted to the one quest: its town's dot where the
    // painter puts it, and nothing half an x unit west of it.
    const QByteArray png = MapFileBytes(*game.document->report(), ShowOptions{}, QStringLiteral("map.png"));
    QImage file;
    QVERIFY(file.loadFromData(png, "PNG"));
    // The file fits what the report shows: its quests and the party.
    const MapPainter filed(map, MapPainter::fitAll(map, MapShown::of(*game.document->report(), ShowOptions{})),
                           QRectF(file.rect()));
    QVERIFY(IsDark(file.pixelColor(filed.toView(*map.Place(1)).toPoint())));
    // Where half an x unit is wider than the dot's radius and a pixel.
    if (drawnX != x && filed.xScale() / 2 > 4)
        QVERIFY(!IsDark(file.pixelColor(filed.toView(x, drawnY).toPoint())));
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
    const QRectF world = MapPainter::fitAll(map);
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
    drawing.draw(painter, QFont(), &labels);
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

// The game writes its texts in its own character set, where '|' is "ü"
// (and a byte from 0x80 on is code page 437's): each of its seven letters
// reads as the letter in the map's labels and tooltips, and in the map file
// that tallo --map writes.
void TestQuestMap::gameTextReadsAsTheGameShowsIt_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("town");
    for (const GameLetter& letter : GameLetters())
        QTest::newRow(letter.row) << QByteArray(letter.stored) << QString::fromUtf8(letter.shown);
    QTest::newRow("a byte from 0x80 on") << QByteArray("Gr\x81nwald") << QStringLiteral("Gr\u00fcnwald");
}

void TestQuestMap::gameTextReadsAsTheGameShowsIt()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, town);
    SaveBuilder save = MapSave(stored.toStdString());
    save.texts("J|rgen", "Auf Reisen").event(ReturnQuest(0, 1, 1, 1411, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();

    const QuestMap& map = MapOf(game);
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    std::vector<MapPainter::Label> labels;
    MapPainter(map, MapPainter::fitAll(map), QRectF(0, 0, 600, 600)).draw(painter, QFont(), &labels);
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
    QVERIFY(!bytes.contains(">" + stored + "<"));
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
    const QPointF middle = view.painter().toWorld(QPointF(200, 200));
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(qAbs(view.painter().yScale() - fitted) < fitted * 0.01);
    // Dragging moves the map with the pointer.
    const QPointF before = view.painter().toView(middle.x(), middle.y());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 200));
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 230), view.mapToGlobal(QPointF(260, 230)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 230));
    const QPointF after = view.painter().toView(middle.x(), middle.y());
    QVERIFY(qAbs(after.x() - before.x() - 60) < 0.5 && qAbs(after.y() - before.y() - 30) < 0.5);
    // Another report (New) keeps the view the user chose; fitAll fits again.
    const Report* shown = game.document->report().get();
    game.document->reloadNewest();
    QVERIFY(game.document->report().get() != shown);
    QVERIFY(qAbs(view.painter().toView(middle.x(), middle.y()).x() - after.x()) < 0.5);
    view.fitAll();
    QVERIFY(qAbs(view.painter().yScale() - fitted) < fitted * 0.01);
    // Home in the map does the same.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(view.painter().yScale() > fitted * 1.5);
    QTest::keyClick(&view, Qt::Key_Home);
    QVERIFY(qAbs(view.painter().yScale() - fitted) < fitted * 0.01);
    QVERIFY(qAbs(view.painter().toView(middle.x(), middle.y()).x() - 200) < 0.5);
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
    game.frame().runPrintDialog = [&dialogs](QPrintDialog&) {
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
    TempGameFolder out;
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
        {game.path("map.svg"), game.root(), 1, "cannot write " + game.path("map.svg") + ": this is the game's folder"},
        {out.path("map.svg"), game.root(), 1, game.path("SAVES/DKSAVE9.SAV"), {"--save", "9"}},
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

// The game's map draws an x unit four times as wide as a y unit: three
// towns, the second 10 x units east of the first and the third 10 y units
// south of it, lie 4 times as far apart across as down, whatever the
// shape of the part of the window or page they are drawn in.
void TestQuestMap::anXUnitIsFourYUnitsWide_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::newRow("square") << QRectF(0, 0, 600, 600);
    QTest::newRow("wide") << QRectF(0, 0, 1200, 300);
    QTest::newRow("tall, away from the corner") << QRectF(30, 40, 200, 900);
}

void TestQuestMap::anXUnitIsFourYUnitsWide()
{
    QFETCH(QRectF, target);
    SaveBuilder save;
    save.date(1410, 0, 1, 8);
    save.place({"Burg", 100, 500}).place({"Osten", 110, 500}).place({"Sueden", 100, 510});
    for (int i = 3; i < 92; ++i)
        save.place({"Stadt" + std::to_string(i), static_cast<std::int16_t>(3 * i), 900});
    save.event(ReturnQuest(0, 1, 1, 1411, 5, 6)).event(ReturnQuest(0, 1, 2, 1411, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    const QuestMap& map = MapOf(game);
    QImage image(1240, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    const MapPainter drawing(map, MapPainter::fitAll(map), target);
    QPainter painter(&image);
    drawing.draw(painter, QFont());
    const QPointF burg = drawing.toView(100, 500);
    const QPointF east = drawing.toView(110, 500);
    const QPointF south = drawing.toView(100, 510);
    QCOMPARE(east.y(), burg.y());
    QCOMPARE(south.x(), burg.x());
    QVERIFY2(qAbs((east.x() - burg.x()) / (south.y() - burg.y()) - 4) < 1e-9,
             qPrintable(QStringLiteral("%1 / %2").arg(east.x() - burg.x()).arg(south.y() - burg.y())));
    QCOMPARE(drawing.xScale(), 4 * drawing.yScale());
    // The towns' dots are drawn where they lie.
    for (const QPointF& town : {burg, east, south})
        QVERIFY(IsDark(image.pixelColor(town.toPoint())));
    // The map fits its target: it fills it in one direction, centred.
    const QRectF world = MapPainter::fitAll(map);
    const QRectF drawn(drawing.toView(world.left(), world.top()), drawing.toView(world.right(), world.bottom()));
    QVERIFY(qAbs(drawn.width() - target.width()) < 1e-6 || qAbs(drawn.height() - target.height()) < 1e-6);
    QVERIFY(target.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(drawn));
    QVERIFY(QLineF(drawn.center(), target.center()).length() < 1e-6);
}

// In the window the shape holds as it is fitted, zoomed and panned, and
// the file tallo --map writes has it too.
void TestQuestMap::theShapeHoldsInTheWindowAndTheFile()
{
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view, QSize(300, 500));
    const auto ratio = [&view] {
        const QPointF burg = view.painter().toView(100, 500);
        return (view.painter().toView(110, 500).x() - burg.x()) / (view.painter().toView(100, 510).y() - burg.y());
    };
    QVERIFY(qAbs(ratio() - 4) < 1e-9);
    view.zoomBy(3, QPointF(100, 100));
    QVERIFY(qAbs(ratio() - 4) < 1e-9);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(150, 250));
    QMouseEvent move(QEvent::MouseMove, QPointF(190, 210), view.mapToGlobal(QPointF(190, 210)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(190, 210));
    QVERIFY(qAbs(ratio() - 4) < 1e-9);

    // The file: its towns' dots lie where a painter of that shape puts them.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("shape.png"));
    const ProcessResult result = RunMap({"--map", file.toStdString(), game.folder.root()});
    QVERIFY2(result.status == 0, result.err.c_str());
    QImage image;
    QVERIFY(image.load(file));
    const QuestMap& map = MapOf(game);
    const QRectF world = MapPainter::fitAll(map, MapShown::of(*game.document->report(), ShowOptions{}));
    const MapPainter expected(map, world, QRectF(image.rect()));
    for (const int town : {0, 1})
        QVERIFY(IsDark(image.pixelColor(ViewOf(expected, map, town).toPoint())));
    // An image of the fitted part's shape, 4:1.
    QVERIFY(qAbs(image.height() - std::clamp(1200 * world.height() / (4 * world.width()), 600.0, 2400.0)) <= 1);
}

void TestQuestMap::thePartyHasAMarkOfItsOwn_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("shown");
    QTest::newRow("between Burg and Dorf") << 175 << 480 << true;
    QTest::newRow("on an odd row") << 175 << 481 << true;
    QTest::newRow("on the map's last row") << 0 << 930 << true;
    QTest::newRow("on its last column") << 326 << 480 << true;
    QTest::newRow("west of the map") << -1 << 480 << false;
    QTest::newRow("east of the map") << 327 << 480 << false;
    QTest::newRow("south of the map") << 175 << 931 << false;
}

void TestQuestMap::thePartyHasAMarkOfItsOwn()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, shown);
    SaveBuilder save = MapQuests();
    save.party(-1, x, y);
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view);
    // The whole map in view, so that a party anywhere on it is drawn.
    const QRectF whole(0, 0, 327, 931);  // x 0 to 326 and a half, y 0 to 930
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    const MapPainter drawing(view.map(), std::make_shared<const MapShown>(view.shown()), whole, QRectF(0, 0, 600, 600));
    const std::vector<MapMark> marks = drawing.draw(painter, QFont());
    painter.end();
    QCOMPARE(drawing.partyAt().has_value(), shown);
    if (shown) {
        QVERIFY(IsGold(image.pixelColor(drawing.partyAt()->toPoint())));
        // Drawn as a place there is: half an x unit east on an odd row.
        QCOMPARE(*drawing.partyAt(), drawing.toView(x + (y % 2 ? 0.5 : 0.0), y));
    }
    // It is no quest's mark.
    QCOMPARE(marks.size(), std::size_t(5));
    // The legend names it only when it is drawn.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("party.svg"));
    const ProcessResult result = RunMap({"--map", file.toStdString(), game.folder.root()});
    QVERIFY2(result.status == 0, result.err.c_str());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.contains(">Raubritter<"));
    // The file fits the quests and the party, wherever it is on the map.
    QCOMPARE(bytes.contains(">Party<"), shown);
}

void TestQuestMap::theMapShowsTheQuestsShown_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<bool>("lateOnly");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<std::vector<int>>("quests");  // the marks, in the order drawn
    QTest::newRow("every quest") << QStringLiteral("deliver,return,raubritter") << false << QStringLiteral("save")
                                 << std::vector<int>{0, 1, 2, 3, 4};
    QTest::newRow("returns") << QStringLiteral("return") << false << QStringLiteral("save") << std::vector<int>{1, 3};
    QTest::newRow("deliver and raubritter") << QStringLiteral("deliver,raubritter") << false << QStringLiteral("save")
                                            << std::vector<int>{0, 2, 4};
    QTest::newRow("late only") << QStringLiteral("deliver,return,raubritter") << true << QStringLiteral("save")
                               << std::vector<int>{1, 4};
    QTest::newRow("late raubritter") << QStringLiteral("raubritter") << true << QStringLiteral("save")
                                     << std::vector<int>{4};
    QTest::newRow("by deadline") << QStringLiteral("deliver,return,raubritter") << false << QStringLiteral("deadline")
                                 << std::vector<int>{1, 4, 3, 0, 2};
    QTest::newRow("nearest first") << QStringLiteral("deliver,return,raubritter") << false << QStringLiteral("nearest")
                                   << std::vector<int>{3, 2, 4, 1, 0};
}

void TestQuestMap::theMapShowsTheQuestsShown()
{
    QFETCH(QString, kinds);
    QFETCH(bool, lateOnly);
    QFETCH(QString, sort);
    QFETCH(std::vector<int>, quests);
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view);
    QCOMPARE(ViewDrawing(view).quests(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The map follows the document's choice as it changes.
    ShowOptions options;
    QVERIFY(SetKindsFromNames(kinds.toStdString(), options));
    options.lateOnly = lateOnly;
    options.sortBy = *SortByFromName(sort.toStdString());
    game.document->setShowOptions(options);
    QCOMPARE(ViewDrawing(view).quests(), quests);
    view.grab();
    std::vector<int> marked;
    for (const MapMark& mark : view.marks())
        marked.push_back(mark.quest);
    QCOMPARE(marked, quests);
    // Only the places of the quests shown count in the first view.
    const QRectF world = MapPainter::fitAll(view.map(), view.shown());
    for (const int quest : quests) {
        const MapPlace* place = view.map().Place(view.map().quests[static_cast<std::size_t>(quest)].destination);
        QVERIFY(world.contains(QPointF(place->x, place->y)));
    }
    if (quests.size() == 1) {
        QVERIFY(!world.contains(QPointF(100, 450)));  // Turm's
    }
    // The report's window shows them in that order too.
    QCOMPARE(ShownQuests(*game.document->report(), options), quests);
}

void TestQuestMap::lateMarksStandOut()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view);
    const ViewDrawing drawn(view);
    // The late ones say so in the error colour; the others do not.
    const QColor late = MapPainter::lateColour();
    const QStringList texts = drawn.texts();
    for (const QString& text : {QStringLiteral("by 1409/06/06, late"), QStringLiteral("by 1409/12/31, late")}) {
        const MapPainter::Label* label = drawn.labelWith(text);
        QVERIFY2(label, qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(label->colour, late);
    }
    for (const QString& text : {QStringLiteral("by 1411/01/01"), QStringLiteral("by 1410/01/13"), QStringLiteral("no limit")}) {
        const MapPainter::Label* label = drawn.labelWith(text);
        QVERIFY2(label, qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(label->colour != late);
    }
    // Their marks lie in a ring of it: left of the mark, halfway down.
    for (const MapMark& mark : drawn.marks) {
        const bool isLate = mark.quest == 1 || mark.quest == 4;
        // The ring is two pixels wide: one of the two pixels left of the
        // mark lies wholly in it, wherever the mark falls on the pixels.
        const int y = qRound(mark.rect.center().y());
        const int left = static_cast<int>(std::floor(mark.rect.left()));
        const bool ringed = IsNear(drawn.image.pixelColor(left - 1, y), late, 120) ||
                            IsNear(drawn.image.pixelColor(left - 2, y), late, 120);
        QCOMPARE(ringed, isLate);
    }
    QVERIFY(!texts.contains(QStringLiteral("Late")));  // the legend is no label
}

void TestQuestMap::labelsSayTheDaysLeft_data()
{
    QTest::addColumn<bool>("daysLeft");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("toolTip");  // of quest 3
    QTest::newRow("without") << false
                             << QStringList{QStringLiteral("by 1411/01/01"), QStringLiteral("by 1409/06/06, late"),
                                            QStringLiteral("no limit"), QStringLiteral("by 1410/01/13"),
                                            QStringLiteral("by 1409/12/31, late")}
                             << QStringLiteral("Return Item3 to Merchant at Dorf by 1410/01/13");
    QTest::newRow("with the days left")
        << true
        << QStringList{QStringLiteral("by 1411/01/01 (365 days left)"), QStringLiteral("by 1409/06/06 (209 days late)"),
                       QStringLiteral("no limit"), QStringLiteral("by 1410/01/13 (12 days left)"),
                       QStringLiteral("by 1409/12/31 (1 day late)")}
        << QStringLiteral("Return Item3 to Merchant at Dorf by 1410/01/13 (12 days left)");
}

void TestQuestMap::labelsSayTheDaysLeft()
{
    QFETCH(bool, daysLeft);
    QFETCH(QStringList, labels);
    QFETCH(QString, toolTip);
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    ShowOptions options;
    options.daysLeft = daysLeft;
    game.document->setShowOptions(options);
    QuestMapView view(*game.document);
    ShowView(view);
    const ViewDrawing drawn(view);
    for (const QString& text : labels)
        QVERIFY2(drawn.labelWith(text), qPrintable(text + QStringLiteral(" in ") + drawn.texts().join(QLatin1Char('|'))));
    QCOMPARE(view.questLines(3), toolTip);
    view.grab();
    const auto mark = std::find_if(view.marks().begin(), view.marks().end(), [](const MapMark& m) { return m.quest == 3; });
    QVERIFY(mark != view.marks().end());
    QCOMPARE(view.toolTipAt(mark->rect.center()), toolTip);
}

// Nearest first, the marks are numbered in that order; in the save's order
// they are not.
void TestQuestMap::nearestFirstNumbersTheMarks()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view);
    const QRegularExpression numbered(QStringLiteral("^(\\d+)\\. "));
    for (const QString& text : ViewDrawing(view).texts())
        QVERIFY2(!numbered.match(text).hasMatch(), qPrintable(text));
    ShowOptions options;
    options.sortBy = SortBy::Nearest;
    game.document->setShowOptions(options);
    const QStringList texts = ViewDrawing(view).texts();
    for (const QString& text : {QStringLiteral("1. by 1410/01/13"), QStringLiteral("2. no limit"),
                                QStringLiteral("3. by 1409/12/31, late"), QStringLiteral("4. by 1409/06/06, late"),
                                QStringLiteral("5. by 1411/01/01")})
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
}

// A mark is 6.75 points on every device: 9 pixels on a screen of 96 dots
// per inch, 112.5 at 1200.
void TestQuestMap::marksAreSizedInPoints_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

void TestQuestMap::marksAreSizedInPoints()
{
    QFETCH(int, dpi);
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const QuestMap& map = MapOf(game);
    // A page of 8 by 10 inches at that resolution.
    QImage image(8 * dpi, 10 * dpi, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    const std::vector<MapMark> marks = MapPainter(map, MapPainter::fitAll(map), QRectF(image.rect())).draw(painter, QFont());
    QCOMPARE(marks.size(), std::size_t(5));
    for (const MapMark& mark : marks) {
        QVERIFY2(qAbs(mark.rect.width() - 6.75 * dpi / 72) < 0.01, qPrintable(QString::number(mark.rect.width())));
        QVERIFY(qAbs(mark.rect.height() - 6.75 * dpi / 72) < 0.01);
    }
}

// Printed on a printer of 1200 dots per inch, a mark is as large on paper
// as on the screen, and the map fills the printable area.
void TestQuestMap::thePrintedMapHasMarksOfPointsAndFillsThePage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed to look at the printed page");
    UiGame game;
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    game.printer->setPrinter(PdfFilePrinter(pdf));
    QCOMPARE(game.printer->printer()->resolution(), 1200);
    game.frame().runPrintDialog = [](QPrintDialog&) { return int(QDialog::Accepted); };
    game.frame().action(QStringLiteral("mapPrint"))->trigger();
    QVERIFY2(game.messages.isEmpty(), qPrintable(game.messages.join(QLatin1Char('|'))));
    // The PDF names the map of its save, and the program that made it.
    const ProcessResult info = RunProcess("pdfinfo", {"-enc", "UTF-8", pdf.toStdString()});
    QVERIFY2(info.out.find("\nTitle:           Quest map of DKSAVE1.SAV\n") != std::string::npos ||
                 info.out.starts_with("Title:           Quest map of DKSAVE1.SAV\n"),
             info.out.c_str());
    QVERIFY2(info.out.find("\nCreator:         Tallo " TALLO_VERSION "\n") != std::string::npos, info.out.c_str());

    // The page at 144 dots per inch: two pixels a point.
    const std::string stem = dir.filePath(QStringLiteral("page")).toStdString();
    const ProcessResult shot = RunProcess("pdftoppm", {"-r", "144", "-png", "-singlefile", pdf.toStdString(), stem});
    QVERIFY2(shot.status == 0, shot.err.c_str());
    QImage page;
    QVERIFY(page.load(QString::fromStdString(stem + ".png")));

    // The blue of the deliver marks: each mark's fill, inside its outline,
    // is 6.75 points less two outlines, about 9 pixels here.
    const QColor blue(0x1f, 0x5f, 0xbf);
    std::vector<std::vector<bool>> seen(page.width(), std::vector<bool>(page.height()));
    std::vector<QRect> blobs;
    for (int x = 0; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y) {
            if (seen[x][y] || !IsNear(page.pixelColor(x, y), blue))
                continue;
            QRect box(x, y, 1, 1);
            std::vector<QPoint> todo{{x, y}};
            seen[x][y] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (q.x() >= 0 && q.y() >= 0 && q.x() < page.width() && q.y() < page.height() &&
                        !seen[q.x()][q.y()] && IsNear(page.pixelColor(q), blue)) {
                        seen[q.x()][q.y()] = true;
                        todo.push_back(q);
                    }
                }
            }
            blobs.push_back(box);
        }
    }
    // Three deliver marks and the legend's sample.
    int marks = 0;
    QStringList sizes;
    for (const QRect& blob : blobs) {
        sizes << QStringLiteral("%1x%2").arg(blob.width()).arg(blob.height());
        if (blob.width() >= 6 && blob.width() <= 13 && blob.height() >= 6 && blob.height() <= 13)
            ++marks;
    }
    QVERIFY2(marks == 4, qPrintable(sizes.join(QLatin1Char(' '))));

    // The paper's colour reaches the printable area's edges, and no further.
    const QRectF printable = game.printer->printer()->pageLayout().paintRect(QPageLayout::Point);
    const QColor paper(0xf6, 0xf0, 0xe0);
    QRect filled;
    for (int x = 0; x < page.width(); x += 2)
        for (int y = 0; y < page.height(); y += 2)
            if (page.pixelColor(x, y) == paper)
                filled |= QRect(x, y, 2, 2);
    const QRectF expected(printable.topLeft() * 2, printable.size() * 2);
    QVERIFY2(qAbs(filled.left() - expected.left()) <= 3 && qAbs(filled.top() - expected.top()) <= 3 &&
                 qAbs(filled.right() - expected.right()) <= 3 && qAbs(filled.bottom() - expected.bottom()) <= 3,
             qPrintable(QStringLiteral("(%1,%2 %3x%4) against (%5,%6 %7x%8)")
                            .arg(filled.left()).arg(filled.top()).arg(filled.width()).arg(filled.height())
                            .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
}

// The demo folder's map, in the window's map at sizes a window gives it:
// every quest site keeps its name, and most deadlines are drawn (the rest
// are in the marks' tooltips).
void TestQuestMap::everyQuestSiteKeepsItsName_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("deadlines");  // at least, of the 19
    QTest::newRow("the window's first size on a full HD screen") << QSize(512, 560) << 15;
    QTest::newRow("narrow") << QSize(320, 450) << 4;
    QTest::newRow("tall") << QSize(400, 700) << 8;
}

void TestQuestMap::everyQuestSiteKeepsItsName()
{
    QFETCH(QSize, size);
    QFETCH(int, deadlines);
    QTemporaryDir dir;
    const ProcessResult made = RunProcess(TALLO_MAKE_DEMO, {dir.path().toStdString()});
    QVERIFY2(made.status == 0, made.err.c_str());
    ReportDocument document(GameFolder(dir.path().toStdString()));
    document.setPrintsBuildFailures(false);
    document.reloadNewest();
    QVERIFY(document.report());
    QuestMapView view(document);
    ShowView(view, size);
    const ViewDrawing drawn(view);
    QCOMPARE(drawn.marks.size(), std::size_t(19));
    const QStringList texts = drawn.texts();
    const QuestMap& map = view.map();
    int sites = 0;
    for (const MapPlace& place : map.places) {
        if (place.town)
            continue;
        ++sites;
        QVERIFY2(texts.contains(FromGame(place.name)),
                 qPrintable(FromGame(place.name) + QStringLiteral(" in ") + texts.join(QLatin1Char('|'))));
    }
    QCOMPARE(sites, 8);
    int shown = 0;
    for (const QString& text : texts)
        shown += text.startsWith(QLatin1String("by ")) || text == QLatin1String("no limit");
    QVERIFY2(shown >= deadlines, qPrintable(QString::number(shown)));
    for (const auto& label : drawn.labels)
        for (const auto& other : drawn.labels)
            QVERIFY2(&other == &label || !other.rect.intersects(label.rect),
                     qPrintable(label.text + QStringLiteral(" / ") + other.text));
}

// Two sites a single x unit apart, as far as the map is drawn, lie closer
// than a mark's size: hovering either mark lists both quests. Zoomed in
// they part.
void TestQuestMap::marksCloseTogetherFormOneCluster()
{
    SaveBuilder save = MapSave();
    save.place({"Nah", 101, 450}).place({"Weit", 250, 600});
    save.event(RaubritterQuest(10, 92, 1411, 0, 1))   // Turm (100, 450)
        .event(ReturnQuest(0, 1, 100, 1411, 5, 6))    // Nah (101, 450)
        .event(ReturnQuest(0, 2, 101, 1411, 5, 6));   // Weit
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view, QSize(400, 400));
    view.grab();
    QCOMPARE(view.marks().size(), std::size_t(3));
    const MapMark& turm = view.marks()[0];
    const MapMark& nah = view.marks()[1];
    const MapMark& weit = view.marks()[2];
    QVERIFY(QLineF(turm.rect.center(), nah.rect.center()).length() < turm.rect.width());
    QCOMPARE(turm.cluster, nah.cluster);
    QVERIFY(weit.cluster != turm.cluster);
    const QString both = view.questLines(0) + QStringLiteral("\n\n") + view.questLines(1);
    QCOMPARE(view.toolTipAt(nah.rect.center()), both);
    QCOMPARE(view.toolTipAt(turm.rect.topLeft() + QPointF(1, 1)), both);
    QCOMPARE(view.clusterAt(nah.rect.center()), (std::vector<int>{0, 1}));
    QCOMPARE(view.toolTipAt(weit.rect.center()), view.questLines(2));
    QVERIFY(view.toolTipAt(QPointF(399, 399)).isEmpty());
    // As the tooltip shows it.
    const QPoint at = nah.rect.center().toPoint();
    QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
    QCoreApplication::sendEvent(&view, &help);
    QCOMPARE(QToolTip::text(), both);
    QToolTip::hideText();

    // Zoomed in far enough, a unit is wider than a mark.
    for (int i = 0; i < 20 && view.painter().xScale() < 20; ++i)
        view.zoomBy(2, view.painter().toView(100, 450));
    QVERIFY(view.painter().xScale() >= 20);
    view.grab();
    QCOMPARE(view.clusterAt(view.marks()[0].rect.center()), std::vector<int>{0});
    QCOMPARE(view.toolTipAt(view.marks()[0].rect.center()), view.questLines(0));
}

// tallo --map draws what --sort, --kind, --late and --days-left choose.
void TestQuestMap::mapFileShowsWhatTheOptionsShow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("drawn");  // labels in the file
    QTest::addColumn<QStringList>("notDrawn");
    const QString raubritter = QStringLiteral("by 1411/01/01");
    const QString dorf = QStringLiteral("by 1410/01/13");
    QTest::newRow("every quest") << QStringList()
                                 << QStringList{raubritter, dorf, QStringLiteral("no limit"), QStringLiteral("by 1409/06/06, late")}
                                 << QStringList{QStringLiteral("1. ") + dorf};
    QTest::newRow("returns") << QStringList{QStringLiteral("--kind"), QStringLiteral("return")} << QStringList{dorf}
                             << QStringList{raubritter, QStringLiteral("no limit")};
    QTest::newRow("late raubritter, after =") << QStringList{QStringLiteral("--kind=raubritter"), QStringLiteral("--late")}
                                              << QStringList{QStringLiteral("by 1409/12/31, late")}
                                              << QStringList{raubritter, dorf, QStringLiteral("by 1409/06/06, late")};
    QTest::newRow("days left") << QStringList{QStringLiteral("--days-left")}
                               << QStringList{dorf + QStringLiteral(" (12 days left)"), QStringLiteral("by 1409/12/31 (1 day late)")}
                               << QStringList{dorf};
    QTest::newRow("nearest first") << QStringList{QStringLiteral("--sort"), QStringLiteral("nearest")}
                                   << QStringList{QStringLiteral("1. ") + dorf, QStringLiteral("5. ") + raubritter}
                                   << QStringList{dorf};
    QTest::newRow("by deadline") << QStringList{QStringLiteral("--sort=deadline")} << QStringList{dorf}
                                 << QStringList{QStringLiteral("1. ") + dorf};
}

void TestQuestMap::mapFileShowsWhatTheOptionsShow()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, drawn);
    QFETCH(QStringList, notDrawn);
    TempGameFolder game;
    game.writeItems(NumberedItems(8));
    game.writeSave("SAVES/DKSAVE1.SAV", PlannerSave());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("planner.svg"));
    std::vector<std::string> args{"--map", file.toStdString()};
    for (const QString& option : options)
        args.push_back(option.toStdString());
    args.push_back(game.root());
    const ProcessResult result = RunMap(args);
    QVERIFY2(result.status == 0, result.err.c_str());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    for (const QString& text : drawn)
        QVERIFY2(bytes.contains(">" + text.toUtf8() + "<"), qPrintable(text));
    for (const QString& text : notDrawn)
        QVERIFY2(!bytes.contains(">" + text.toUtf8() + "<"), qPrintable(text));
}

// tallo --map reads the quests without their lines: the file it draws of
// that report is byte for byte the one of the whole report, as the window
// has it, for every choice of what is shown and how.
void TestQuestMap::theMapFileNeedsNoLines_data()
{
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<bool>("lateOnly");
    QTest::addColumn<bool>("daysLeft");
    QTest::addColumn<QString>("file");
    QTest::newRow("every quest, SVG") << int(SortBy::SaveOrder) << QStringLiteral("deliver,return,raubritter") << false
                                      << false << QStringLiteral("map.svg");
    QTest::newRow("every quest, PNG") << int(SortBy::SaveOrder) << QStringLiteral("deliver,return,raubritter") << false
                                      << false << QStringLiteral("map.png");
    QTest::newRow("nearest first, days left") << int(SortBy::Nearest) << QStringLiteral("deliver,return,raubritter")
                                              << false << true << QStringLiteral("map.svg");
    QTest::newRow("by deadline, returns") << int(SortBy::Deadline) << QStringLiteral("return") << false << false
                                          << QStringLiteral("map.svg");
    QTest::newRow("late raubritter") << int(SortBy::SaveOrder) << QStringLiteral("raubritter") << true << false
                                     << QStringLiteral("map.svg");
}

void TestQuestMap::theMapFileNeedsNoLines()
{
    QFETCH(int, sortBy);
    QFETCH(QString, kinds);
    QFETCH(bool, lateOnly);
    QFETCH(bool, daysLeft);
    QFETCH(QString, file);
    ShowOptions options;
    options.sortBy = SortBy(sortBy);
    QVERIFY(SetKindsFromNames(kinds.toStdString(), options));
    options.lateOnly = lateOnly;
    options.daysLeft = daysLeft;
    TempGameFolder game;
    game.writeItems(NumberedItems(8));
    SaveBuilder save = PlannerSave();
    save.event(DeliverQuest(4, 4, 92, 1)).event(RaubritterQuest(10, 93, 1412, 0, 1)).event(ReturnQuest(0, 1, 500, 1411, 5, 6));
    game.writeSave("SAVES/DKSAVE1.SAV", save);
    const GameFolder folder(game.root());
    Report whole;
    Report bare;
    QVERIFY(!LoadReport(folder, ReportSource{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .withMap = true}, whole));
    QVERIFY(!LoadReport(folder, ReportSource{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .withMap = true, .withLines = false}, bare));
    QCOMPARE(bare.lineCount(), 0);
    QVERIFY(whole.lineCount() > 0);

    const QByteArray drawn = MapFileBytes(whole, options, file);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(MapFileBytes(bare, options, file), drawn);
}

void TestQuestMap::mapShowOptionMistakes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("says");
    const QString sort = QStringLiteral("--sort needs save, deadline or nearest");
    const QString kind = QStringLiteral("--kind needs a list of deliver, return and raubritter, parted by commas");
    const QString map = QStringLiteral("--map");
    QTest::newRow("an unknown order") << QStringList{map, QStringLiteral("m.svg"), QStringLiteral("--sort"), QStringLiteral("soonest")} << sort;
    QTest::newRow("no order") << QStringList{map, QStringLiteral("m.svg"), QStringLiteral("--sort")} << sort;
    QTest::newRow("an unknown kind") << QStringList{map, QStringLiteral("m.svg"), QStringLiteral("--kind=return,ship")} << kind;
    QTest::newRow("no kinds") << QStringList{map, QStringLiteral("m.svg"), QStringLiteral("--kind=")} << kind;
    QTest::newRow("no kind at all") << QStringList{map, QStringLiteral("m.svg"), QStringLiteral("--kind")} << kind;
    QTest::newRow("without --map") << QStringList{QStringLiteral("--late")}
                                   << QStringLiteral("--sort, --kind, --late and --days-left go with --print, --pdf or --map");
}

void TestQuestMap::mapShowOptionMistakes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, says);
    QTemporaryDir out;
    std::vector<std::string> args;
    for (const QString& option : options)
        args.push_back(option == QLatin1String("m.svg") ? out.filePath(option).toStdString() : option.toStdString());
    const ProcessResult result = RunMap(args);
    QCOMPARE(result.status, 2);
    QCOMPARE(QString::fromStdString(result.err),
             QStringLiteral("tallo: ") + says + QStringLiteral("\nTry 'tallo --help' for more information.\n"));
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("m.svg"))));
}

// Tab and Shift+Tab go from mark to mark in the order shown and on out of
// the map, the arrows to the nearest mark their way, Enter shows the quest
// of the focus mark in the report, plus and minus zoom.
void TestQuestMap::keysGoFromMarkToMark_data()
{
    QTest::addColumn<bool>("backtab");     // the focus comes by Shift+Tab
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("focus");        // the focus mark's quest; -1 for the focus gone from the map
    QTest::addColumn<int>("shown");        // the quest shown in the report; -1 for none
    QTest::addColumn<QString>("zoom");     // "", "in", "out"
    const Key tab{Qt::Key_Tab};
    const Key backtab{Qt::Key_Backtab, Qt::ShiftModifier};
    // The marks in the order shown: 0 at Turm, 1 at Burg below it, 2 and 3
    // side by side at Hof far east, 4 beside 0 at Turm.
    QTest::newRow("tab into the map: the first mark") << false << QList<Key>{} << 0 << -1 << "";
    QTest::newRow("shift+tab into the map: the last") << true << QList<Key>{} << 4 << -1 << "";
    QTest::newRow("tab: the next mark") << false << QList<Key>{tab} << 1 << -1 << "";
    QTest::newRow("tab through in the order shown") << false << QList<Key>(4, tab) << 4 << -1 << "";
    QTest::newRow("shift+tab: back") << false << QList<Key>{tab, tab, backtab} << 1 << -1 << "";
    QTest::newRow("tab past the last leaves the map") << false << QList<Key>(5, tab) << -1 << -1 << "";
    QTest::newRow("shift+tab before the first leaves the map") << false << QList<Key>{backtab} << -1 << -1 << "";
    QTest::newRow("up from Burg: Turm") << false << QList<Key>{tab, {Qt::Key_Up}} << 0 << -1 << "";
    QTest::newRow("down from Turm: Burg") << false << QList<Key>{{Qt::Key_Down}} << 1 << -1 << "";
    QTest::newRow("right from Burg: Hof") << false << QList<Key>{tab, {Qt::Key_Right}} << 2 << -1 << "";
    QTest::newRow("right at Hof: the mark beside") << false << QList<Key>{tab, tab, {Qt::Key_Right}} << 3 << -1 << "";
    QTest::newRow("left at Hof: back") << false << QList<Key>{tab, tab, tab, {Qt::Key_Left}} << 2 << -1 << "";
    QTest::newRow("right of the last mark east stays") << false << QList<Key>{tab, tab, tab, {Qt::Key_Right}} << 3
                                                       << -1 << "";
    QTest::newRow("enter shows the quest in the report") << false << QList<Key>{tab, {Qt::Key_Return}} << 1 << 1
                                                         << "";
    QTest::newRow("plus zooms in") << false << QList<Key>{{Qt::Key_Plus}} << 0 << -1 << "in";
    QTest::newRow("minus zooms out") << false << QList<Key>{{Qt::Key_Minus}} << 0 << -1 << "out";
    QTest::newRow("ctrl+plus zooms in") << false << QList<Key>{{Qt::Key_Plus, Qt::ControlModifier}} << 0 << -1
                                        << "in";
}

void TestQuestMap::keysGoFromMarkToMark()
{
    QFETCH(bool, backtab);
    QFETCH(QList<Key>, keys);
    QFETCH(int, focus);
    QFETCH(int, shown);
    QFETCH(QString, zoom);

    UiGame game;
    QuestMapView* view = ShowMapWindow(game);
    QVERIFY(view);
    QCOMPARE(view->marks().size(), std::size_t(5));
    const double fitted = view->painter().yScale();
    QSignalSpy clicked(view, &QuestMapView::questClicked);
    view->setFocus(backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QVERIFY(view->hasFocus());

    for (const Key& key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);

    QCOMPARE(view->hasFocus(), focus >= 0);
    if (focus >= 0)
        QCOMPARE(view->focusQuest(), focus);
    QCOMPARE(clicked.count(), shown >= 0 ? 1 : 0);
    QCOMPARE(game.view().selectedQuest(), shown);
    const double scale = view->painter().yScale();
    QCOMPARE(scale > fitted * 1.2, zoom == QLatin1String("in"));
    QCOMPARE(scale < fitted * 0.9, zoom == QLatin1String("out"));
}

// The mark with the keyboard's focus is ringed in the highlight colour while
// the map has the focus.
void TestQuestMap::theFocusMarkIsRinged()
{
    UiGame game;
    QuestMapView* view = ShowMapWindow(game);
    QVERIFY(view);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Highlight, Qt::magenta);
    view->setPalette(palette);
    const auto ringed = [view](int mark) {
        const QImage image = view->grab().toImage();
        const QRect around = view->marks()[static_cast<std::size_t>(mark)].rect.adjusted(-12, -12, 12, 12).toRect();
        int pixels = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                pixels += IsNear(image.pixelColor(x, y), Qt::magenta, 90);
        return pixels;
    };
    QCOMPARE(ringed(1), 0);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(view->focusQuest(), view->marks()[1].quest);
    QVERIFY(ringed(1) > 10);
    QCOMPARE(ringed(3), 0);
    game.view().setFocus();
    QCOMPARE(ringed(1), 0);
}

// Each mark drawn is a child of the map, in the order shown, named by its
// quest's lines; the focus mark is the focused child; pressing a mark shows
// its quest in the report.
void TestQuestMap::screenReadersReadTheMarks()
{
    UiGame game;
    QuestMapView* view = ShowMapWindow(game);
    QVERIFY(view);
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(view);
    QVERIFY(map);
    QCOMPARE(map->text(QAccessible::Name), QStringLiteral("Quest map"));
    QCOMPARE(map->childCount(), int(view->marks().size()));
    QCOMPARE(map->childCount(), 5);
    for (int i = 0; i < map->childCount(); ++i) {
        QAccessibleInterface* mark = map->child(i);
        QVERIFY(mark);
        const int quest = view->marks()[static_cast<std::size_t>(i)].quest;
        QCOMPARE(mark->text(QAccessible::Name), view->questLines(quest));
        QCOMPARE(mark->role(), QAccessible::Button);
        QCOMPARE(map->indexOfChild(mark), i);
        QCOMPARE(map->childAt(mark->rect().center().x(), mark->rect().center().y()), mark);
    }
    QVERIFY(!map->focusChild());
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(map->focusChild(), map->child(1));
    QVERIFY(map->child(1)->state().focused);
    QVERIFY(!map->child(0)->state().focused);

    QAccessibleActionInterface* press = map->child(3)->actionInterface();
    QVERIFY(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(game.view().selectedQuest(), view->marks()[3].quest);
    QCOMPARE(view->focusQuest(), view->marks()[3].quest);

    // Another report's marks are children anew.
    game.document->reloadNewest();
    view->grab();
    QCOMPARE(map->childCount(), 5);
    QCOMPARE(map->child(0)->text(QAccessible::Name), view->questLines(view->marks()[0].quest));
}

namespace {

constexpr std::uint8_t kOceanCode = 1;
constexpr std::uint8_t kForestCode = 14;

// Ocean west of x 175, forest from it on: Burg and Turm lie by the sea,
// Dorf and Hof in the forest.
LandBuilder CoastLand()
{
    LandBuilder land(kOceanCode);
    land.rect(kForestCode, 175, 0, 326, 930);
    return land;
}

// The painter of the map file MapFileBytes writes of the report: fitted to
// what it shows, 1200 pixels wide.
MapPainter FilePainter(const Report& report, const QSize& size)
{
    return MapPainter(report.map(), std::make_shared<const MapShown>(MapShown::of(report, ShowOptions{})),
                      MapPainter::fitAll(report.map(), MapShown::of(report, ShowOptions{})), QRectF(QPointF(), size));
}

} // namespace

void TestQuestMap::theLandLiesUnderTheMarks_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG") << QStringLiteral("map.png");
    QTest::newRow("SVG") << QStringLiteral("map.svg");
}

void TestQuestMap::theLandLiesUnderTheMarks()
{
    QFETCH(QString, file);
    UiGame game;
    game.folder.writeBytes("DARKLAND.MAP", CoastLand().bytes());
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const Report& report = *game.document->report();
    QVERIFY(report.land());
    QCOMPARE(report.land()->status, LandMapRead::Status::Read);
    const QByteArray bytes = MapFileBytes(report, ShowOptions{}, file);
    QImage image;
    if (file.endsWith(QLatin1String(".svg"))) {
        // The land is one picture in the file, whatever the map shows of it.
        QCOMPARE(bytes.count("<image"), 1);
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
        image = QImage(svg.defaultSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
    } else {
        QVERIFY(image.loadFromData(bytes, "PNG"));
    }
    const MapPainter drawing = FilePainter(report, image.size());
    const MapColours& colours = MapColours::light();
    // Where the file says ocean, the ocean's colour, and the forest's where
    // it says forest: south of the places and lines, 25 units either side
    // of the coast.
    for (const int y : {540, 541, 700}) {
        const QColor sea = image.pixelColor(drawing.toView(150, y).toPoint());
        const QColor wood = image.pixelColor(drawing.toView(200, y).toPoint());
        QVERIFY2(IsNear(sea, colours.of(LandKind::Water), 12), qPrintable(sea.name()));
        QVERIFY2(IsNear(wood, colours.of(LandKind::Forest), 12), qPrintable(wood.name()));
        QVERIFY(sea != wood);
    }
    // The marks stay over it, in their colours.
    const QColor mark = image.pixelColor(drawing.toView(*report.map().Place(92)).toPoint() + QPoint(9, -4));
    QVERIFY(!IsNear(mark, colours.of(LandKind::Water), 12));
}

void TestQuestMap::oddRowsOfLandLieHalfAUnitEast_data()
{
    // The coast runs between x 174 and 175: on an even row the cell of 175
    // reaches from 174.5 to 175.5, on an odd row from 175 to 176.
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("forest");
    QTest::newRow("an even row, a quarter west of 175") << 174.75 << 600 << true;
    QTest::newRow("an odd row, a quarter west of 175") << 174.75 << 601 << false;
    QTest::newRow("an odd row, a quarter east of 175") << 175.25 << 601 << true;
    QTest::newRow("an even row, three quarters west of 175") << 174.25 << 600 << false;
    QTest::newRow("an odd row, three quarters east of 175") << 175.75 << 603 << true;
}

void TestQuestMap::oddRowsOfLandLieHalfAUnitEast()
{
    QFETCH(double, x);
    QFETCH(int, y);
    QFETCH(bool, forest);
    UiGame game;
    game.folder.writeBytes("DARKLAND.MAP", CoastLand().bytes());
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const Report& report = *game.document->report();
    // Ten y units across: an x unit 40 pixels wide, a row 10 high.
    QImage image(400, 400, QImage::Format_RGB32);
    MapPainter drawing(report.map(), QRectF(170, 596, 10, 10), image.rect());
    drawing.setStyle(MapStyle::of(&report, MapColours::light(), true));
    {
        QPainter painter(&image);
        drawing.draw(painter, QFont());
    }
    const QColor wanted = MapColours::light().of(forest ? LandKind::Forest : LandKind::Water);
    QCOMPARE(image.pixelColor(drawing.toView(x, y).toPoint()), wanted);
}

void TestQuestMap::theLandCanBeHidden()
{
    UiGame game;
    game.folder.writeBytes("darkland.map", CoastLand().bytes());
    game.writeSave("1", MapQuests(), 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view);
    QVERIFY(view.landShown());
    QVERIFY(view.hasLand());
    const QPoint wood = view.painter().toView(200, 540).toPoint();
    QCOMPARE(ViewDrawing(view).image.pixelColor(wood), MapColours::light().of(LandKind::Forest));
    view.setLandShown(false);
    QCOMPARE(ViewDrawing(view).image.pixelColor(wood), MapColours::light().paper);
    // The window's View menu switches it, and keeps the choice.
    MainWindow& frame = game.frame();
    QAction* land = frame.action(QStringLiteral("viewLand"));
    QVERIFY(land);
    QVERIFY(land->isCheckable());
    QVERIFY(frame.mapView()->landShown());
    land->trigger();
    QVERIFY(!frame.mapView()->landShown());
    QVERIFY(!Settings().landShown());
    land->trigger();
    QVERIFY(frame.mapView()->landShown());
    QVERIFY(Settings().landShown());
}

void TestQuestMap::theLegendSaysWhyThereIsNoLand_data()
{
    QTest::addColumn<QByteArray>("file");  // the map file; none when empty
    QTest::addColumn<QString>("says");     // %1 the folder, %2 the file's path
    QTest::newRow("no map file") << QByteArray() << QStringLiteral("no map file in %1");
    LandFile spoilt = LandBuilder().file();
    spoilt.rows[17].push_back(LandLayout::Run(2, 0));
    const std::vector<std::uint8_t> bytes = spoilt.bytes();
    QTest::newRow("a damaged file") << QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
                                    << QStringLiteral("the map file %2 is damaged: row 17 holds 329 cells, not 327");
}

void TestQuestMap::theLegendSaysWhyThereIsNoLand()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, says);
    UiGame game;
    if (!file.isEmpty())
        game.folder.writeBytes("DARKLAND.MAP", std::vector<std::uint8_t>(file.begin(), file.end()));
    game.writeSave("1", MapQuests(), 10);
    game.start();
    const Report& report = *game.document->report();
    QString text = says;
    text.replace(QStringLiteral("%1"), FromCore(game.folder.root()))
        .replace(QStringLiteral("%2"), FromCore(game.folder.path("DARKLAND.MAP")));
    const QByteArray svg = MapFileBytes(report, ShowOptions{}, QStringLiteral("map.svg"));
    QVERIFY2(svg.contains(">" + text.toUtf8() + "<"), qPrintable(text));
    // No land is drawn: the map is as it was without.
    QCOMPARE(svg.count("<image"), 0);
}

void TestQuestMap::theUrgentAreLabelledFirst()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    const Report& report = *game.document->report();
    const MapShown shown = MapShown::of(report, ShowOptions{});
    // Late first (the one late longest first), then by deadline, then
    // those without a limit.
    std::vector<int> order;
    for (const MapShown::Quest* q : MapPainter::urgentFirst(report.map(), shown))
        order.push_back(q->index);
    QCOMPARE(order, (std::vector<int>{1, 4, 3, 0, 2}));
    // On the map the quests' labels come before any town's name, in that
    // order, and the towns with quests before the other towns.
    QImage image(600, 400, QImage::Format_RGB32);
    std::vector<MapPainter::Label> labels;
    {
        QPainter painter(&image);
        MapPainter(report.map(), std::make_shared<const MapShown>(shown), MapPainter::fitAll(report.map(), shown),
                   image.rect())
            .draw(painter, QFont(), &labels);
    }
    QStringList texts;
    for (const auto& label : labels)
        texts << label.text;
    const auto at = [&texts](const QString& text) { return texts.indexOf(text); };
    const QString all = texts.join(QLatin1Char('|'));
    for (const QString& text : {QStringLiteral("by 1409/06/06, late"), QStringLiteral("by 1409/12/31, late"),
                                QStringLiteral("by 1410/01/13"), QStringLiteral("by 1411/01/01"), QStringLiteral("no limit")})
        QVERIFY2(at(text) >= 0, qPrintable(all));
    QVERIFY(at(QStringLiteral("by 1409/06/06, late")) < at(QStringLiteral("by 1409/12/31, late")));
    QVERIFY(at(QStringLiteral("by 1409/12/31, late")) < at(QStringLiteral("by 1410/01/13")));
    QVERIFY(at(QStringLiteral("by 1410/01/13")) < at(QStringLiteral("by 1411/01/01")));
    QVERIFY(at(QStringLiteral("by 1411/01/01")) < at(QStringLiteral("no limit")));
    QVERIFY2(at(QStringLiteral("no limit")) < at(QStringLiteral("Burg")), qPrintable(all));
    QVERIFY2(at(QStringLiteral("Burg")) < at(QStringLiteral("Stadt80")) || at(QStringLiteral("Stadt80")) < 0,
             qPrintable(all));
}

void TestQuestMap::aLateQuestKeepsItsLabelAmongTowns()
{
    // A late quest at Mitte among twelve towns close around, each with a
    // quest of its own that is not late, in a small view: its label is
    // placed before any of theirs or their names.
    SaveBuilder save;
    save.texts("Hans", "Auf Reisen").date(1410, 0, 1, 8);
    for (int i = 0; i < 92; ++i) {
        PlaceSpec place{"Stadt" + std::to_string(i), static_cast<std::int16_t>(3 * i), 900};
        if (i == 0)
            place = {"Mitte", 150, 500};
        else if (i <= 12)
            place = {"Nachbar" + std::to_string(i), static_cast<std::int16_t>(150 + (i % 4) * 6 - 9),
                     static_cast<std::int16_t>(500 + (i / 4) * 20 - 20)};
        save.place(place);
    }
    for (int i = 1; i <= 12; ++i)
        save.event(ReturnQuest(0, 1, i, 1411, 5, 6));
    save.event(ReturnQuest(0, 1, 0, 1409, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    QuestMapView view(*game.document);
    ShowView(view, QSize(400, 300));
    const ViewDrawing drawn(view);
    QVERIFY2(drawn.labelWith(QStringLiteral("by 1409/06/06, late")), qPrintable(drawn.texts().join(QLatin1Char('|'))));
}

void TestQuestMap::lateOnlyShowsTheQuestAmongItsNeighbours()
{
    // Towns in a grid over the map, one late quest among others that are
    // not, and the party far from it.
    SaveBuilder save;
    save.texts("Hans", "Auf Reisen").date(1410, 0, 1, 8).party(-1, 60, 150);
    for (int i = 0; i < 92; ++i)
        save.place({"Stadt" + std::to_string(i), static_cast<std::int16_t>(15 + 37 * (i % 8)),
                    static_cast<std::int16_t>(20 + 80 * (i / 8))});
    save.event(ReturnQuest(0, 1, 3, 1411, 5, 6))
        .event(ReturnQuest(0, 1, 90, 1411, 5, 6))
        .event(ReturnQuest(0, 1, 45, 1409, 5, 6));
    UiGame game;
    game.writeSave("1", save, 10);
    game.start();
    ShowOptions options;
    options.lateOnly = true;
    game.document->setShowOptions(options);
    QuestMapView view(*game.document);
    ShowView(view);
    const QuestMap& map = view.map();
    QCOMPARE(view.shown().quests.size(), std::size_t(1));
    // What the first view shows, in the map's units.
    const QRectF world(view.painter().toWorld(QPointF(0, 0)),
                       view.painter().toWorld(QPointF(view.width(), view.height())));
    // The quest's town, the party and the five towns nearest to either.
    const MapPlace& late = *map.Place(45);
    QVERIFY(world.contains(QPointF(late.x, late.y)));
    QVERIFY(world.contains(QPointF(60, 150)));
    std::vector<std::pair<double, int>> near;
    for (const MapPlace& town : map.places) {
        if (!town.town || town.index == 45)
            continue;
        const auto distance = [&town](double x, double y) {
            return std::hypot((town.x - x) * MapPainter::kXUnit, town.y - y);
        };
        near.emplace_back(std::min(distance(late.x, late.y), distance(60, 150)), town.index);
    }
    std::sort(near.begin(), near.end());
    for (std::size_t i = 0; i < 5; ++i) {
        const MapPlace& town = *map.Place(near[i].second);
        QVERIFY2(world.contains(QPointF(town.x, town.y)), qPrintable(QString::fromStdString(town.name)));
    }
    // The party is drawn, and named in the legend.
    QVERIFY(view.painter().partyAt());
    QVERIFY(QRectF(view.rect()).contains(*view.painter().partyAt()));
    // Not the whole map: the fit of the one quest and its surroundings.
    QVERIFY(world.width() < 327 && world.height() < 931);
}

void TestQuestMap::theQuestSelectedInTheReportIsRinged()
{
    UiGame game;
    QuestMapView* view = ShowMapWindow(game);
    ReportView* report = game.frame().findChild<ReportView*>();
    QVERIFY(report);
    QCOMPARE(view->selectedQuest(), -1);
    const QColor ring = MapColours::light().selection;
    const auto ringedAt = [view, &ring](int quest) {
        const ViewDrawing drawn(*view);
        const int mark = view->markOf(quest);
        if (mark < 0)
            return false;
        const QRectF rect = view->marks()[static_cast<std::size_t>(mark)].rect;
        // Left of the mark, halfway down: where the selection's ring passes.
        for (int dx = 1; dx <= 6; ++dx)
            if (IsNear(drawn.image.pixelColor(QPoint(static_cast<int>(rect.left()) - dx, qRound(rect.center().y()))), ring, 60))
                return true;
        return false;
    };
    view->grab();
    QVERIFY(!ringedAt(2));
    // Selected in the report, it is ringed on the map.
    report->selectQuest(2);
    QCOMPARE(view->selectedQuest(), 2);
    view->grab();
    QVERIFY(ringedAt(2));
    QVERIFY(!ringedAt(0));
    // A mark chosen on the map selects its quest in the report, and is ringed.
    QSignalSpy chosen(view, &QuestMapView::questClicked);
    view->chooseQuest(0);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(report->selectedQuest(), 0);
    QCOMPARE(view->selectedQuest(), 0);
    view->grab();
    QVERIFY(ringedAt(0));
}

void TestQuestMap::placesAreFoundByWhereTheyLie_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<QRectF>("box");
    // Boxes in the map's units (x, y, width, height), as a view asks.
    QTest::newRow("the whole map") << 400 << QRectF(-200, -500, 700, 1900);
    QTest::newRow("a corner") << 400 << QRectF(-10, -10, 60, 120);
    QTest::newRow("a narrow strip") << 400 << QRectF(100, -500, 0.5, 1900);
    QTest::newRow("a flat strip") << 400 << QRectF(-200, 451, 700, 2);
    QTest::newRow("off the map") << 400 << QRectF(600, 1500, 50, 50);
    QTest::newRow("one place's spot exactly") << 400 << QRectF(37.5, 401, 0, 0);
    QTest::newRow("the last row and past it") << 400 << QRectF(0, 925, 327, 20);
    QTest::newRow("one place") << 1 << QRectF(-200, -500, 700, 1900);
    QTest::newRow("a crowded save") << 20000 << QRectF(150, 300, 30, 90);
}

void TestQuestMap::placesAreFoundByWhereTheyLie()
{
    QFETCH(int, places);
    QFETCH(QRectF, box);
    // Places spread over the map and a little past it, odd rows and even,
    // some on one spot; every third one left out of the grid.
    std::vector<MapPlace> all;
    unsigned seed = 7;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % range);
    };
    for (int i = 0; i < places; ++i) {
        MapPlace place;
        place.index = i;
        place.x = i % 50 == 0 ? 37 : next(360) - 15;
        place.y = i % 50 == 0 ? 401 : next(960) - 10;
        all.push_back(place);
    }
    std::vector<bool> keep(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        keep[i] = i % 3 != 2;
    std::vector<int> expected;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const MapSpot at = DrawnSpot(all[i].x, all[i].y);
        if (keep[i] && at.x >= box.left() && at.x <= box.right() && at.y >= box.top() && at.y <= box.bottom())
            expected.push_back(static_cast<int>(i));
    }
    std::vector<int> found{-1};
    PlaceGrid(all, keep).Within(box.left(), box.top(), box.right(), box.bottom(), found);
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestQuestMap)
#include "test_QuestMap.moc"
