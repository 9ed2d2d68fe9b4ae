// The window's quest log: the table of quests (QuestLogModel, QuestLogFilter,
// QuestLogView) and what the window does with it: the statuses in words
// and colour, the sort, the find, the selection shared with the report,
// the view switch and what is remembered, the band of what changed, the
// CSV export and the print jobs' names. HOME and the configuration folder
// are the test's own.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintDialog>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/QuestLog.h"
#include "ui/CommandLine.h"
#include "ui/QuestLogFilter.h"
#include "ui/QuestLogModel.h"
#include "ui/QuestLogView.h"
#include "ui/Settings.h"

namespace {

// The game's date is 1404/06/02 (months stored from 0); the party stands
// at (100, 300), beside Aachen.
//   quest 0  Return Item1 at Aachen        by 1404/07/01  29 days   due soon
//   quest 1  Raubritter to Bonn            by 1404/06/01  1 day late
//   quest 2  Deliver Item4 from Köln       no limit
//   quest 3  Return Item2 at Aachen        by 1404/06/12  10 days   due soon
//   quest 4  Return Item3 at Köln          by 1404/09/01  91 days   open
//   quest 5  Return Item5 at Bonn          by 1404/06/02  due today
SaveBuilder LogSave(const std::string& name = "Hans")
{
    SaveBuilder save;
    save.texts(name, "A party of four").date(1404, 5, 2, 14).party(-1, 100, 300);
    save.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"K{ln", 100, 350});
    save.event(ReturnQuest(0, 1, 0, 1404, 6, 1));
    save.event(RaubritterQuest(4, 1, 1404, 5, 1));
    save.event(DeliverQuest(0, 4, 2, 0));
    save.event(ReturnQuest(5, 2, 0, 1404, 5, 12));
    save.event(ReturnQuest(6, 3, 2, 1404, 8, 1));
    save.event(ReturnQuest(1, 5, 1, 1404, 5, 2));
    return save;
}

// The window on the game as a player starts it: on the view the settings
// say, at first the quest log.
struct LogGame : UiGame {
    LogGame() { opensOn.reset(); }
};

QAction* Action(UiGame& game, const char* name)
{
    QAction* action = game.frame().action(QString::fromLatin1(name));
    if (!action)
        qFatal("no action %s", name);
    return action;
}

QuestLogView& Log(UiGame& game)
{
    return *game.frame().questLog();
}

int Col(QuestColumn column)
{
    return static_cast<int>(column);
}

// The text of a column in the rows as shown.
QStringList ColumnTexts(UiGame& game, QuestColumn column)
{
    QStringList texts;
    const QAbstractItemModel* shown = Log(game).table()->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        texts << shown->index(row, Col(column)).data().toString();
    return texts;
}

void ClickHeader(UiGame& game, QuestColumn column)
{
    QHeaderView* header = Log(game).table()->horizontalHeader();
    const int x = header->sectionViewportPosition(Col(column)) + header->sectionSize(Col(column)) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

void Find(UiGame& game, const QString& text)
{
    Action(game, "editFind")->trigger();
    auto* edit = game.frame().findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(edit);
    edit->setText(text);
}

}  // namespace

class TestQuestLogView : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void init() { QSettings().clear(); }

    void statusesInWordsAndColour_data();
    void statusesInWordsAndColour();
    void sortedByDeadlineLateFirstAtFirstStart();
    void headerClickSorts_data();
    void headerClickSorts();
    void sortByAndShowActOnTheLog();
    void findNarrowsAndSteps_data();
    void findNarrowsAndSteps();
    void selectionIsSharedWithTheReport();
    void aLogFirstShownLaterShowsWhatChangedMeanwhile_data();
    void aLogFirstShownLaterShowsWhatChangedMeanwhile();
    void viewSwitchIsRemembered();
    void viewOnTheCommandLine_data();
    void viewOnTheCommandLine();
    void daysLeftOnAtFirstStart();
    void columnsAreRemembered();
    void readAsATable();
    void bandNamesWhatChanged();
    void csvExport_data();
    void csvExport();
    void printJobsAreNamed();
};

void TestQuestLogView::statusesInWordsAndColour_data()
{
    QTest::addColumn<int>("quest");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("status");
    QTest::newRow("a day late") << 1 << QStringLiteral("late") << static_cast<int>(QuestStatus::Late);
    QTest::newRow("the deadline today") << 5 << QStringLiteral("due today") << static_cast<int>(QuestStatus::DueToday);
    QTest::newRow("ten days left") << 3 << QStringLiteral("due soon") << static_cast<int>(QuestStatus::DueSoon);
    QTest::newRow("29 days left") << 0 << QStringLiteral("due soon") << static_cast<int>(QuestStatus::DueSoon);
    QTest::newRow("91 days left") << 4 << QStringLiteral("open") << static_cast<int>(QuestStatus::Open);
    QTest::newRow("without a limit") << 2 << QStringLiteral("no limit") << static_cast<int>(QuestStatus::NoLimit);
}

void TestQuestLogView::statusesInWordsAndColour()
{
    QFETCH(int, quest);
    QFETCH(QString, words);
    QFETCH(int, status);
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    const QuestLogModel& model = Log(game).model();
    QCOMPARE(model.rowCount(), 6);
    const QModelIndex cell = model.index(quest, Col(QuestColumn::Status));
    // The words are the text; the colour only stands beside them.
    QCOMPARE(cell.data().toString(), words);
    QCOMPARE(cell.data(QuestLogModel::StatusRole).toInt(), status);
    const QPixmap mark = cell.data(Qt::DecorationRole).value<QPixmap>();
    QVERIFY(!mark.isNull());
    const QColor drawn = mark.toImage().pixelColor(mark.width() / 2, mark.height() / 2);
    QCOMPARE(drawn, QuestLogModel::statusColour(static_cast<QuestStatus>(status), QPalette()));
    // Each status its own colour, each readable as a mark on the base.
    for (int other = 0; other < 5; ++other)
        if (other != status)
            QVERIFY(QuestLogModel::statusColour(static_cast<QuestStatus>(other), QPalette()) != drawn);
}

void TestQuestLogView::sortedByDeadlineLateFirstAtFirstStart()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    QCOMPARE(game.frame().shownView(), WindowView::Log);
    // Late first, then due today, then by the days left; no limit last.
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{1, 5, 3, 0, 4, 2}));
    QCOMPARE(ColumnTexts(game, QuestColumn::Status),
             (QStringList{QStringLiteral("late"), QStringLiteral("due today"), QStringLiteral("due soon"),
                          QStringLiteral("due soon"), QStringLiteral("open"), QStringLiteral("no limit")}));
    QCOMPARE(ColumnTexts(game, QuestColumn::DaysLeft),
             (QStringList{QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("29"),
                          QStringLiteral("91"), QString()}));
    const QHeaderView* header = Log(game).table()->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), Col(QuestColumn::Deadline));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The report keeps the save's order.
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

void TestQuestLogView::headerClickSorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<std::vector<int>>("order");
    // Status: late, due today, due soon (10, 29 days), open, no limit.
    QTest::newRow("status") << Col(QuestColumn::Status) << 1 << std::vector<int>{1, 5, 3, 0, 4, 2};
    QTest::newRow("status twice, the other way") << Col(QuestColumn::Status) << 2 << std::vector<int>{2, 4, 0, 3, 5, 1};
    // 10 x units (counted 4 times) to Aachen: 40; Bonn 30, Köln 50; the
    // Raubritter site is Bonn. Ties keep the save's order.
    QTest::newRow("distance") << Col(QuestColumn::Distance) << 1 << std::vector<int>{1, 5, 0, 3, 2, 4};
    QTest::newRow("kind") << Col(QuestColumn::Kind) << 1 << std::vector<int>{2, 1, 0, 3, 4, 5};
}

void TestQuestLogView::headerClickSorts()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(std::vector<int>, order);
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    game.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    for (int i = 0; i < clicks; ++i)
        ClickHeader(game, static_cast<QuestColumn>(column));
    QCOMPARE(Log(game).table()->horizontalHeader()->sortIndicatorSection(), column);
    QCOMPARE(Log(game).shownQuests(), order);
}

void TestQuestLogView::sortByAndShowActOnTheLog()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    Action(game, "viewSortSaveOrder")->trigger();
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Action(game, "viewSortNearest")->trigger();
    QCOMPARE(Log(game).table()->horizontalHeader()->sortIndicatorSection(), Col(QuestColumn::Distance));
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{1, 5, 0, 3, 2, 4}));
    Action(game, "viewSortDeadline")->trigger();
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{1, 5, 3, 0, 4, 2}));

    // Show narrows the log as it narrows the report, in the log's order.
    Action(game, "viewShowRaubritter")->trigger();
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{5, 3, 0, 4, 2}));
    Action(game, "viewShowAll")->trigger();
    // Shown again where the sort puts it.
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{1, 5, 3, 0, 4, 2}));
    Action(game, "viewShowLate")->trigger();
    QCOMPARE(Log(game).shownQuests(), std::vector<int>{1});
    // The summary is of what is shown.
    QVERIFY2(Log(game).summary()->text().startsWith(QStringLiteral("1 open · 1 late")),
             qPrintable(Log(game).summary()->text()));
}

void TestQuestLogView::findNarrowsAndSteps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<int>>("rows");
    QTest::addColumn<int>("matches");
    // In the log's order (by deadline): the two quests at Aachen, and the
    // deliver quest's item that goes there.
    QTest::newRow("a town") << QStringLiteral("Aachen") << std::vector<int>{3, 0, 2} << 3;
    // The game's ö typed as oe, o or ö; the deliver quest's Köln is its From.
    QTest::newRow("oe for the game's ö") << QStringLiteral("koeln") << std::vector<int>{4, 2} << 2;
    QTest::newRow("o for the game's ö") << QStringLiteral("Koln") << std::vector<int>{4, 2} << 2;
    QTest::newRow("a status") << QStringLiteral("due today") << std::vector<int>{5} << 1;
    QTest::newRow("nothing") << QStringLiteral("Zwickau") << std::vector<int>{} << 0;
}

void TestQuestLogView::findNarrowsAndSteps()
{
    QFETCH(QString, typed);
    QFETCH(std::vector<int>, rows);
    QFETCH(int, matches);
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    Find(game, typed);
    QCOMPARE(Log(game).shownQuests(), rows);
    QCOMPARE(Log(game).matchCount(), matches);
    if (matches == 0) {
        QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("Not found"));
        return;
    }
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("1 of %1").arg(matches));
    // The current match is the cell the keyboard is on.
    const QModelIndex first = Log(game).table()->currentIndex();
    QVERIFY(Log(game).filter().mapToSource(first).row() == rows.front());
    Action(game, "findNext")->trigger();
    QCOMPARE(Log(game).currentMatch(), matches > 1 ? 2 : 1);
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("%1 of %2").arg(matches > 1 ? 2 : 1).arg(matches));
    Action(game, "findPrevious")->trigger();
    QCOMPARE(Log(game).currentMatch(), 1);
    // The match is marked where it stands in its cell.
    const int source = Log(game).filter().mapToSource(Log(game).table()->currentIndex()).row();
    const std::vector<QuestLogFilter::CellMatch>& found = Log(game).filter().matchesOf(source);
    QVERIFY(!found.empty());
    const QString cell = Log(game).model().text(source, found.front().column);
    QVERIFY2(cell.mid(found.front().start, found.front().length).compare(typed, Qt::CaseInsensitive) == 0 ||
                 cell.mid(found.front().start, found.front().length) == QStringLiteral("Köln"),
             qPrintable(cell));
    // Closing the bar shows every row again, in the log's order.
    game.frame().hideFindBar();
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{1, 5, 3, 0, 4, 2}));
}

void TestQuestLogView::selectionIsSharedWithTheReport()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    QTableView* table = Log(game).table();
    // The second row (by deadline) is quest 5.
    table->selectRow(1);
    QCOMPARE(Log(game).selectedQuest(), 5);
    QCOMPARE(game.view().selectedQuest(), 5);
    // And the other way: a quest selected in the report is the log's row.
    game.view().selectQuest(4);
    QCOMPARE(Log(game).selectedQuest(), 4);
    QCOMPARE(table->currentIndex().row(), 4);
    game.view().clearSelection();
    QCOMPARE(Log(game).selectedQuest(), -1);
}

void TestQuestLogView::aLogFirstShownLaterShowsWhatChangedMeanwhile_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<std::vector<int>>("order");
    QTest::newRow("nothing") << QStringList{} << -1 << Col(QuestColumn::Deadline)
                             << std::vector<int>{1, 5, 3, 0, 4, 2};
    QTest::newRow("Sort By Nearest, a quest selected")
        << QStringList{QStringLiteral("viewSortNearest")} << 3 << Col(QuestColumn::Distance)
        << std::vector<int>{1, 5, 0, 3, 2, 4};
    QTest::newRow("Nearest, then Deadline again")
        << QStringList{QStringLiteral("viewSortNearest"), QStringLiteral("viewSortDeadline")} << 0
        << Col(QuestColumn::Deadline) << std::vector<int>{1, 5, 3, 0, 4, 2};
    QTest::newRow("Late Only") << QStringList{QStringLiteral("viewShowLate")} << -1 << Col(QuestColumn::Deadline)
                               << std::vector<int>{1};
}

void TestQuestLogView::aLogFirstShownLaterShowsWhatChangedMeanwhile()
{
    QFETCH(QStringList, actions);
    QFETCH(int, selected);
    QFETCH(int, sortColumn);
    QFETCH(std::vector<int>, order);
    // Opened on the report: the log's table has no rows until it is shown.
    UiGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    game.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    auto* table = game.frame().findChild<QTableView*>(QStringLiteral("questTable"));
    QVERIFY(table);
    QVERIFY(!table->model());
    for (const QString& name : actions)
        Action(game, name.toLatin1().constData())->trigger();
    if (selected >= 0)
        game.view().selectQuest(selected);
    QVERIFY(!table->model());

    Action(game, "viewQuestLog")->trigger();
    QVERIFY(table->isVisible());
    QVERIFY(table->model());
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), sortColumn);
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown << table->model()->index(row, Col(QuestColumn::What)).data().toString();
    QCOMPARE(shown.size(), static_cast<qsizetype>(order.size()));
    QCOMPARE(Log(game).shownQuests(), order);
    QCOMPARE(Log(game).selectedQuest(), selected);
    QCOMPARE(game.view().selectedQuest(), selected);
}

void TestQuestLogView::viewSwitchIsRemembered()
{
    {
        LogGame game;
        game.writeSave("1", LogSave(), 10);
        game.start();
        QVERIFY(Action(game, "viewQuestLog")->isChecked());
        QCOMPARE(Action(game, "viewQuestLog")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QCOMPARE(Action(game, "viewReport")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
        Action(game, "viewReport")->trigger();
        QCOMPARE(game.frame().shownView(), WindowView::Report);
        QVERIFY(Action(game, "viewReport")->isChecked());
        QVERIFY(!Action(game, "viewQuestLog")->isChecked());
        QCOMPARE(game.frame().shownViewWidget(), static_cast<QWidget*>(&game.view()));
        // The pages are the report's: Page Mode from the log shows them.
        Action(game, "viewQuestLog")->trigger();
        Action(game, "viewPageMode")->trigger();
        QCOMPARE(game.frame().shownView(), WindowView::Report);
        QVERIFY(game.view().pageMode());
        Action(game, "viewPageMode")->trigger();
    }
    LogGame next;
    next.writeSave("1", LogSave(), 10);
    next.start();
    QCOMPARE(next.frame().shownView(), WindowView::Report);
    // One for this run only is not kept.
    next.frame().showView(WindowView::Log, MainWindow::ViewKept::ThisRunOnly);
    QCOMPARE(next.frame().shownView(), WindowView::Log);
    QCOMPARE(Settings().windowView(), WindowView::Report);
}

void TestQuestLogView::viewOnTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("view");  // -1: none; -2: a usage error
    QTest::newRow("none") << QStringList{} << -1;
    QTest::newRow("log") << QStringList{QStringLiteral("--view=log")} << static_cast<int>(WindowView::Log);
    QTest::newRow("report") << QStringList{QStringLiteral("--view"), QStringLiteral("report")}
                            << static_cast<int>(WindowView::Report);
    QTest::newRow("unknown") << QStringList{QStringLiteral("--view=map")} << -2;
    QTest::newRow("with --pdf") << QStringList{QStringLiteral("--view=log"), QStringLiteral("--pdf=a.pdf")} << -2;
}

void TestQuestLogView::viewOnTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, view);
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{QStringLiteral("tallo")} + arguments);
    if (view == -2) {
        QCOMPARE(parsed.exitStatus, std::optional<int>(2));
        QVERIFY2(parsed.message.contains(QStringLiteral("--view")), qPrintable(parsed.message));
        return;
    }
    QVERIFY(!parsed.exitStatus);
    if (view == -1)
        QVERIFY(!parsed.options.view);
    else
        QCOMPARE(parsed.options.view, std::optional<WindowView>(static_cast<WindowView>(view)));
}

void TestQuestLogView::daysLeftOnAtFirstStart()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    QVERIFY(Action(game, "viewDaysLeft")->isChecked());
    QVERIFY(!Log(game).table()->isColumnHidden(Col(QuestColumn::DaysLeft)));
    QCOMPARE(Log(game).model().text(1, Col(QuestColumn::DaysLeft)), QStringLiteral("-1"));
    // The report and what it prints say the days too.
    QVERIFY(game.view().pages().lineCount() > 0);
    QVERIFY(QString::fromLatin1(game.view().pages().line(0)).endsWith(QStringLiteral("(29 days left)")));
    Action(game, "viewDaysLeft")->trigger();
    QVERIFY(Log(game).table()->isColumnHidden(Col(QuestColumn::DaysLeft)));
}

void TestQuestLogView::columnsAreRemembered()
{
    int width = 0;
    {
        LogGame game;
        game.writeSave("1", LogSave(), 10);
        game.start();
        QHeaderView* header = Log(game).table()->horizontalHeader();
        // Giver first, a wide Deadline, and the log sorted by Kind.
        header->moveSection(header->visualIndex(Col(QuestColumn::Giver)), 0);
        width = header->sectionSize(Col(QuestColumn::Deadline)) + 37;
        header->resizeSection(Col(QuestColumn::Deadline), width);
        Log(game).table()->sortByColumn(Col(QuestColumn::Kind), Qt::DescendingOrder);
        game.frame().close();
    }
    LogGame next;
    next.writeSave("1", LogSave(), 10);
    next.start();
    const QHeaderView* header = Log(next).table()->horizontalHeader();
    QCOMPARE(header->visualIndex(Col(QuestColumn::Giver)), 0);
    QCOMPARE(header->sectionSize(Col(QuestColumn::Deadline)), width);
    QCOMPARE(header->sortIndicatorSection(), Col(QuestColumn::Kind));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Return, Raubritter, Deliver; alike ones the other way round too.
    QCOMPARE(Log(next).shownQuests(), (std::vector<int>{5, 4, 3, 0, 1, 2}));
}

void TestQuestLogView::readAsATable()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    game.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Log(game).table());
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    // The summary is the table's description.
    QVERIFY(!Log(game).summary()->text().isEmpty());
    QCOMPARE(table->text(QAccessible::Description), Log(game).summary()->text());
    QVERIFY(Log(game).summary()->text().contains(QStringLiteral("1 late")));
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->columnCount(), kQuestColumnCount);
    // The first row is the late quest: its status in words, under its head.
    QAccessibleInterface* status = cells->cellAt(0, Col(QuestColumn::Status));
    QVERIFY(status);
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("late"));
    const QList<QAccessibleInterface*> heads = status->tableCellInterface()->columnHeaderCells();
    QCOMPARE(heads.size(), 1);
    QCOMPARE(heads.front()->text(QAccessible::Name), QStringLiteral("Status"));
    QAccessibleInterface* giver = cells->cellAt(0, Col(QuestColumn::Giver));
    QCOMPARE(giver->tableCellInterface()->columnHeaderCells().front()->text(QAccessible::Name),
             QStringLiteral("Giver"));
}

void TestQuestLogView::bandNamesWhatChanged()
{
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    QVERIFY(Log(game).changesBand()->isHidden());
    // The next save: the Raubritter quest done, a new quest to Bonn.
    SaveBuilder after;
    after.texts("Hans", "A party of four").date(1404, 5, 3, 9).party(-1, 100, 300);
    after.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"K{ln", 100, 350});
    after.event(ReturnQuest(0, 1, 0, 1404, 6, 1));
    after.event(DeliverQuest(0, 4, 2, 0));
    after.event(ReturnQuest(5, 2, 0, 1404, 5, 12));
    after.event(ReturnQuest(6, 3, 2, 1404, 8, 1));
    after.event(ReturnQuest(1, 5, 1, 1404, 5, 2));
    after.event(ReturnQuest(2, 6, 1, 1404, 7, 9));
    game.writeSave("2", after, 20);
    game.document->reloadNewest(Reload::FollowingSaves);
    // The new report's rows sorted as the log was.
    QCOMPARE(Log(game).shownQuests(), (std::vector<int>{4, 2, 0, 5, 3, 1}));
    QVERIFY(!Log(game).changesBand()->isHidden());
    const QString text = Log(game).changesText()->text();
    QVERIFY2(text.contains(QStringLiteral("1 new since DKSAVE1.SAV")), qPrintable(text));
    QVERIFY2(text.contains(
                 QStringLiteral("Done since DKSAVE1.SAV: Raubritter Quest (Foreign Trader) - return to - Bonn")),
             qPrintable(text));
    // The new quest is marked in the table.
    QVERIFY(Log(game).model().isNew(5));
    QVERIFY(!Log(game).model().isNew(0));
    QVERIFY(Log(game).model().index(5, 0).data(QuestLogModel::NewRole).toBool());
    QVERIFY(Log(game).model().index(5, 4).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!Log(game).model().index(0, 4).data(Qt::FontRole).isValid());
    auto* dismiss = Log(game).changesBand()->findChild<QToolButton*>(QStringLiteral("dismissChanges"));
    QVERIFY(dismiss);
    dismiss->click();
    QVERIFY(Log(game).changesBand()->isHidden());
}

void TestQuestLogView::csvExport_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("firstRow");
    QTest::newRow("English") << QStringLiteral("en_US") << static_cast<int>(ReportLanguage::English)
                             << QByteArray("Status,Days Left,Deadline,Kind,What,From,To,Giver,Distance,Direction,Notes")
                             << QByteArray("due today,0,");
    // Where the comma is the decimal point, spreadsheets part fields by ';'.
    QTest::newRow("German") << QStringLiteral("de_DE") << static_cast<int>(ReportLanguage::German)
                            << QByteArray(
                                   "Status;Tage übrig;Frist;Art;Was;Von;Nach;Auftraggeber;Entfernung;Richtung;"
                                   "Notizen")
                            << QByteArray("heute fällig;0;");
}

void TestQuestLogView::csvExport()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, firstRow);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    LogGame game;
    game.writeSave("1", LogSave(), 10);
    game.start();
    game.document->setLanguage(static_cast<ReportLanguage>(language));
    game.document->reloadNewest();
    // What the log shows: the Raubritter quest left out.
    Action(game, "viewShowRaubritter")->trigger();
    QTemporaryDir dir;
    QString suggested;
    const QString path = dir.filePath(QStringLiteral("quests.csv"));
    game.frame().askExportName = [&](const QString& name) {
        suggested = name;
        return path;
    };
    Action(game, "fileExportCsv")->trigger();
    QLocale::setDefault(before);
    QVERIFY(suggested.endsWith(QStringLiteral("/DKSAVE1.csv")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A byte-order mark, so that spreadsheet programs read UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(lines.size(), 1 + 5 + 1);  // the header, five quests, and after the last line end nothing
    QCOMPARE(lines[0], header + "\r");
    // In the log's order: the quest due today first.
    QVERIFY2(lines[1].startsWith(firstRow), lines[1].constData());
    QVERIFY(lines.back().isEmpty());
    QVERIFY(game.messages.isEmpty());
}

void TestQuestLogView::printJobsAreNamed()
{
    LogGame game;
    game.writeSave("2", LogSave(), 10);
    game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfFilePrinter(dir.filePath(QStringLiteral("quests.pdf"))));
    game.frame().runPrintDialog = [](QPrintDialog&) { return int(QDialog::Accepted); };
    Action(game, "filePrintDirect")->trigger();
    QVERIFY(game.messages.isEmpty());
    // The queue names the job; the PDF's title is the report's heading.
    QCOMPARE(game.frame().output()->jobName(), QStringLiteral("Tallo: quests of DKSAVE2.SAV"));
    QVERIFY(game.printer->printer()->docName().startsWith(QStringLiteral("Quests for DKSAVE2.SAV")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("quests.pdf"))));
    game.frame().printMap();
    QCOMPARE(game.frame().output()->jobName(), QStringLiteral("Tallo: quest map"));
    QCOMPARE(game.printer->printer()->docName(), QStringLiteral("Quest map of DKSAVE2.SAV"));
    QCOMPARE(Output::reportJobName(*game.document->report()), QStringLiteral("Tallo: quests of DKSAVE2.SAV"));
}

QTEST_MAIN(TestQuestLogView)
#include "test_QuestLogView.moc"
