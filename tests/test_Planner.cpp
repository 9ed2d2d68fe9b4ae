// The window as the player's planner: the days left and late quests, the
// sort orders and the kinds shown, find, selection and copy, and what
// following the saves says has changed. HOME and the configuration folder
// are the test's own.

#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "Contrast.h"
#include "GameLetters.h"
#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/GameTextFinder.h"
#include "core/ShowOptions.h"
#include "layout/GameText.h"
#include "ui/Announcer.h"
#include "ui/QuestMapView.h"

namespace {

// The game's date is 1404/06/02 (months stored from 0):
//   quest 0  Return Item1 at Aachen       by 1404/07/01  29 days left
//   quest 1  Raubritter to Bonn           by 1404/06/01  1 day late
//   quest 2  Deliver Item4 from Celle     no limit
//   quest 3  Return Item2 at Aachen       by 1404/06/12  10 days left
SaveBuilder PlannerSave(const std::string& name = "Hans")
{
    SaveBuilder save;
    save.texts(name, "A party of four").date(1404, 5, 2, 14).party(-1, 100, 300);
    save.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"Celle", 100, 350});
    save.event(ReturnQuest(0, 1, 0, 1404, 6, 1));
    save.event(RaubritterQuest(4, 1, 1404, 5, 1));
    save.event(DeliverQuest(0, 4, 2, 0));
    save.event(ReturnQuest(5, 2, 0, 1404, 5, 12));
    return save;
}

QAction* Action(UiGame& game, const char* name)
{
    QAction* action = game.frame().action(QString::fromLatin1(name));
    if (!action)
        qFatal("no action %s", name);
    return action;
}

QStringList Lines(UiGame& game)
{
    QStringList lines;
    const ReportPages& pages = game.view().pages();
    for (int i = 0; i < pages.lineCount(); ++i)
        lines << FromGame(pages.line(i));
    return lines;
}

// Where line `line` of the report stands in the view, scrolled to the top:
// the heading and the blank line below it, then the lines.
QPoint LineAt(UiGame& game, int line)
{
    const PageMetrics& metrics = game.printer->metrics();
    const int dpi = game.view().viewport()->logicalDpiY();
    const int logical = metrics.pageMargins.top + (2 + line) * metrics.screenCharSize.cy + metrics.screenCharSize.cy / 2;
    return QPoint(40, qRound(logical * dpi / 100.0) - game.view().scrollPosition().y());
}

// A report longer than a key looks through at once: 4000 quests, 12,000
// lines, each quest "from Aachen" and "at Augsburg".
constexpr int kLongReportQuests = 4000;

void StartLong(UiGame& game)
{
    game.writeSave("1", DeliverQuests(kLongReportQuests), 10);
    game.start();
    game.frame().resize(500, 400);
    game.frame().show();
}

} // namespace

class TestPlanner : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void init() { QSettings().clear(); }

    void daysLeftEndTheDeadlinesLines();
    void lateQuestsStandOutInTheWindow();
    void sortOrdersAreRemembered();
    void showNarrowsTheQuests();
    void findMarksAndCountsTheMatches();
    void findTakesTheGamesLettersAsTyped_data();
    void findTakesTheGamesLettersAsTyped();
    void findKeepsToTheMatcherAsTheWordGrowsAndTheViewChanges_data();
    void findKeepsToTheMatcherAsTheWordGrowsAndTheViewChanges();
    void findInALongReportCountsWhileIdle();
    void findInALongReportKeepsToTheMatcher_data();
    void findInALongReportKeepsToTheMatcher();
    void findMarksTheLinesInViewBeforeTheRest();
    void findStepsBeforeEveryMatchIsCounted();
    void clickSelectsAndCopyTakesTheQuest();
    void followingSaysWhatChanged();
};

void TestPlanner::daysLeftEndTheDeadlinesLines()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    // On at a first start: the window tells how pressing each quest is.
    QVERIFY(Action(game, "viewDaysLeft")->isChecked());
    const QStringList lines = Lines(game);
    QCOMPARE(lines[0], QStringLiteral("Return Item1 to Merchant at Aachen by 1404/07/01 (29 days left)"));
    QCOMPARE(lines[2], QStringLiteral("Raubritter Quest (Foreign Trader) - return to - Bonn by 1404/06/01 (1 day late)"));
    QCOMPARE(lines[4], QStringLiteral("Get Item4 from Celle  (no limit from 1400/01/01)"));
    QCOMPARE(lines[7], QStringLiteral("Return Item2 to Pharmacist at Aachen by 1404/06/12 (10 days left)"));

    Action(game, "viewDaysLeft")->trigger();
    QVERIFY(!Action(game, "viewDaysLeft")->isChecked());
    QCOMPARE(Lines(game).front(), QStringLiteral("Return Item1 to Merchant at Aachen by 1404/07/01"));
    // Remembered for the next start.
    QCOMPARE(QSettings().value(QStringLiteral("Settings/DaysLeft")).toBool(), false);
    UiGame next;
    next.writeSave("1", PlannerSave(), 10);
    next.start();
    QVERIFY(!Action(next, "viewDaysLeft")->isChecked());
    QCOMPARE(Lines(next).front(), QStringLiteral("Return Item1 to Merchant at Aachen by 1404/07/01"));
    Action(next, "viewDaysLeft")->trigger();
    QVERIFY(Lines(next).front().endsWith(QStringLiteral("(29 days left)")));
    QCOMPARE(QSettings().value(QStringLiteral("Settings/DaysLeft")).toBool(), true);
}

void TestPlanner::lateQuestsStandOutInTheWindow()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QVERIFY(Action(game, "viewDaysLeft")->isChecked());
    game.frame().resize(900, 600);
    const QColor late = game.view().lateColour();
    // The error colour reads on the base: at least 4.5 to 1.
    QVERIFY(ContrastRatio(late, game.view().palette().color(QPalette::Base)) >= 4.5);

    // Drawn in it: the late quest's line (the third), and only that one.
    const QImage shot = game.view().viewport()->grab().toImage();
    const auto lateInRow = [&](int line) {
        const QPoint at = LineAt(game, line);
        for (int x = 0; x < shot.width(); ++x)
            for (int y = at.y() - 3; y <= at.y() + 3; ++y)
                if (shot.pixelColor(x, y) == late)
                    return true;
        return false;
    };
    QVERIFY(lateInRow(2));
    QVERIFY(!lateInRow(0));
    QVERIFY(!lateInRow(7));
}

void TestPlanner::sortOrdersAreRemembered()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QVERIFY(Action(game, "viewSortSaveOrder")->isChecked());
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{0, 1, 2, 3}));

    Action(game, "viewSortDeadline")->trigger();
    QVERIFY(Action(game, "viewSortDeadline")->isChecked());
    QVERIFY(!Action(game, "viewSortSaveOrder")->isChecked());
    // Late first, then 10 and 29 days; the quest without a limit last.
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{1, 3, 0, 2}));
    // Page mode lays out the sorted quests, each still on one page.
    Action(game, "viewPageMode")->trigger();
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{1, 3, 0, 2}));
    QCOMPARE(game.view().pageCount(), 2);

    Action(game, "viewSortNearest")->trigger();
    // 30 y units, then 10 x units counted as 40 (twice, as saved), then 50.
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{1, 0, 3, 2}));
    QCOMPARE(QSettings().value(QStringLiteral("Settings/SortBy")).toString(), QStringLiteral("nearest"));

    // The menu offers them in View, Sort By.
    QMenu* sortBy = game.frame().findChild<QMenu*>(QStringLiteral("sortByMenu"));
    QVERIFY(sortBy);
    QCOMPARE(sortBy->title(), QStringLiteral("Sort &By"));
    QCOMPARE(sortBy->actions().size(), 3);
}

void TestPlanner::showNarrowsTheQuests()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QVERIFY(Action(game, "viewShowAll")->isChecked());

    Action(game, "viewShowRaubritter")->trigger();
    QVERIFY(!Action(game, "viewShowRaubritter")->isChecked());
    QVERIFY(!Action(game, "viewShowAll")->isChecked());
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{0, 2, 3}));
    QCOMPARE(QSettings().value(QStringLiteral("Settings/ShowKinds")).toString(), QStringLiteral("deliver,return"));

    Action(game, "viewShowDeliver")->trigger();
    // The last kind shown stays shown.
    Action(game, "viewShowReturn")->trigger();
    QVERIFY(Action(game, "viewShowReturn")->isChecked());
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{0, 3}));

    Action(game, "viewShowAll")->trigger();
    Action(game, "viewShowLate")->trigger();
    QVERIFY(Action(game, "viewShowLate")->isChecked());
    QCOMPARE(game.view().pages().shownQuests(), std::vector<int>{1});
    // Page mode too keeps only the late quest, on its one page.
    Action(game, "viewPageMode")->trigger();
    QCOMPARE(game.view().pageCount(), 1);
    QCOMPARE(Lines(game).size(), 2);

    Action(game, "viewShowAll")->trigger();
    QVERIFY(!Action(game, "viewShowLate")->isChecked());
    QCOMPARE(game.view().pages().shownQuests(), (std::vector<int>{0, 1, 2, 3}));
}

void TestPlanner::findMarksAndCountsTheMatches()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    game.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    QVERIFY(game.frame().findBar()->isHidden());

    QTest::keyClick(&game.frame(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(game.frame().findBar()->isVisible());
    auto* text = game.frame().findBar()->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(text && text->hasFocus());
    // A button clears the text.
    QVERIFY(text->isClearButtonEnabled());
    // Without regard to case, over the lines as shown.
    QTest::keyClicks(text, QStringLiteral("aachen"));
    QCOMPARE(game.view().matchCount(), 3);
    QCOMPARE(game.view().currentMatch(), 1);
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("1 of 3"));

    QTest::keyClick(&game.frame(), Qt::Key_F3);
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("2 of 3"));
    QTest::keyClick(&game.frame(), Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(&game.frame(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("3 of 3"));

    text->setText(QStringLiteral("Nowhere"));
    QCOMPARE(game.view().matchCount(), 0);
    QCOMPARE(game.frame().messagePane()->text(), QStringLiteral("Not found"));

    text->setText(QStringLiteral("aachen"));
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(game.frame().findBar()->isHidden());
    QCOMPARE(game.view().matchCount(), 0);
    QVERIFY(game.view().hasFocus());
}

// Find takes the game's letters as a player types them: each place of the
// seven letters, typed with its letter, with the letter's digraph or bare
// vowel ("ss" for ß), in capitals; each found once, marked as the game
// spells it.
void TestPlanner::findTakesTheGamesLettersAsTyped_data()
{
    QTest::addColumn<int>("quest");    // the quest whose line holds the place
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("length");   // of the place's name as the game spells it
    const std::vector<GameLetter>& letters = GameLetters();
    const QStringList asciiWays = {QStringLiteral("JAEGERNDORF"), QStringLiteral("koeln"), QStringLiteral("Nurnberg"),
                                   QStringLiteral("aeschach"), QStringLiteral("Oedenburg"),
                                   QStringLiteral("Uberlingen"), QStringLiteral("strassburg")};
    for (int i = 0; i < int(letters.size()); ++i) {
        const QString shown = QString::fromUtf8(letters[size_t(i)].shown);
        QTest::addRow("%s as the game shows it", letters[size_t(i)].row) << i << shown << int(shown.size());
        QTest::addRow("%s in capitals", letters[size_t(i)].row) << i << shown.toUpper() << int(shown.size());
        QTest::addRow("%s without it", letters[size_t(i)].row) << i << asciiWays[i] << int(shown.size());
    }
}

void TestPlanner::findTakesTheGamesLettersAsTyped()
{
    QFETCH(int, quest);
    QFETCH(QString, typed);
    QFETCH(int, length);
    UiGame game;
    game.writeSave("1", GameLetterSave(), 10);
    game.start();
    ReportView& view = game.view();
    view.setFindText(typed);
    QCOMPARE(view.matchCount(), 1);
    const ReportView::FindMatch& match = view.matches().front();
    QCOMPARE(match.line, view.pages().questLine(quest));
    // "Return Item1 to Mayor at <place> by 1420/01/02"
    QCOMPARE(match.start, int(std::string_view("Return Item1 to Mayor at ").size()));
    QCOMPARE(match.length, length);
    // The mark covers the place as the game spells it.
    QCOMPARE(FromGame(view.pages().line(match.line)).mid(match.start, match.length),
             QString::fromUtf8(GameLetters()[size_t(quest)].shown));
}

// What the matcher finds in the lines the view shows, line by line: what
// the view must mark, however it came by its matches.
std::vector<std::tuple<int, int, int>> MatcherFinds(const ReportView& view)
{
    std::vector<std::tuple<int, int, int>> finds;
    const GameTextFinder finder(view.findText().toStdU16String());
    std::vector<GameTextFinder::Match> found;
    for (int line = 0; line < view.pages().lineCount(); ++line) {
        found.clear();
        finder.FindIn(view.pages().line(line), found);
        for (const GameTextFinder::Match& match : found)
            finds.emplace_back(line, int(match.start), int(match.length));
    }
    return finds;
}

std::vector<std::tuple<int, int, int>> Marked(const ReportView& view)
{
    std::vector<std::tuple<int, int, int>> marked;
    for (const ReportView::FindMatch& match : view.matches())
        marked.emplace_back(match.line, match.start, match.length);
    return marked;
}

// Typed a letter at a time, then kept while the view is sorted, narrowed and
// given the days left, Find marks what the matcher finds in the lines shown:
// a word that grows past an "s" (which with the next "s" finds a ß), past
// an "o" (which with an "e" finds an ö), and one that shrinks again.
void TestPlanner::findKeepsToTheMatcherAsTheWordGrowsAndTheViewChanges_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("a sharp s typed as two") << QStringList{QStringLiteral("strassburg")};
    QTest::newRow("an umlaut typed with its e") << QStringList{QStringLiteral("koeln")};
    QTest::newRow("a bare vowel") << QStringList{QStringLiteral("Nurnberg")};
    QTest::newRow("a word of many matches, then less of it")
        << QStringList{QStringLiteral("return"), QStringLiteral("ret"), QStringLiteral("re")};
}

void TestPlanner::findKeepsToTheMatcherAsTheWordGrowsAndTheViewChanges()
{
    QFETCH(QStringList, typed);
    UiGame game;
    game.writeSave("1", GameLetterSave(), 10);
    game.start();
    ReportView& view = game.view();
    for (const QString& word : typed) {
        for (int n = 1; n <= word.size(); ++n) {
            view.setFindText(word.left(n));
            QCOMPARE(Marked(view), MatcherFinds(view));
        }
    }
    QVERIFY(view.matchCount() > 0);
    ShowOptions options;
    for (const auto& change : std::vector<std::function<void(ShowOptions&)>>{
             [](ShowOptions& o) { o.sortBy = SortBy::Deadline; },
             [](ShowOptions& o) { o.daysLeft = true; },
             [](ShowOptions& o) { o.returns = false; },
             [](ShowOptions& o) { o = ShowOptions{}; }}) {
        change(options);
        game.document->setShowOptions(options);
        QCOMPARE(Marked(view), MatcherFinds(view));
    }
}

// In a long report the status bar's count comes once the rest of the report
// has been looked through while the window is idle: nothing is said before
// (not the count of the text before), the exact count after, as a screen
// reader is told it.
void TestPlanner::findInALongReportCountsWhileIdle()
{
    UiGame game;
    StartLong(game);
    MainWindow& frame = game.frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.showFindBar();
    auto* text = frame.findBar()->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(text);
    text->setText(QStringLiteral("Aachen"));
    QTRY_VERIFY(game.view().allMatchesFound());
    const QString all = QStringLiteral("1 of %1").arg(kLongReportQuests);
    QCOMPARE(frame.messagePane()->text(), all);

    QSignalSpy changed(&game.view(), &ReportView::findChanged);
    text->setText(QStringLiteral("Augsburg"));
    QVERIFY(!game.view().allMatchesFound());
    QCOMPARE(frame.messagePane()->text(), QString());
    QCOMPARE(frame.announcer()->lastSaid(), all);
    // The current match is there at once, in sight.
    QCOMPARE(game.view().currentMatch(), 1);
    QVERIFY(!game.view().allMatchesFound());
    const int said = changed.count();
    QTRY_COMPARE(frame.messagePane()->text(), QStringLiteral("1 of %1").arg(kLongReportQuests));
    QVERIFY(changed.count() > said);
    QVERIFY(game.view().allMatchesFound());
    QCOMPARE(frame.announcer()->lastSaid(), frame.messagePane()->text());
    QCOMPARE(Marked(game.view()), MatcherFinds(game.view()));
}

// However the keys come, with the window idle between them or not, and
// whatever changes while the report is looked through, the matches found
// while idle are what the matcher finds in the lines shown.
void TestPlanner::findInALongReportKeepsToTheMatcher_data()
{
    QTest::addColumn<QStringList>("typed");  // each a key at a time
    QTest::addColumn<bool>("countedFirst");  // the first word's matches all found before the next
    QTest::addColumn<bool>("idleBetween");   // a moment idle after each key
    QTest::addColumn<bool>("sorted");        // sorted by deadline after the last key
    const QString augsburg = QStringLiteral("Augsburg");
    QTest::newRow("keys without a pause") << QStringList{augsburg} << false << false << false;
    QTest::newRow("keys with a pause") << QStringList{augsburg} << false << true << false;
    // "A" is in more lines than a key looks through: "Au" leaves some of
    // them for later, which "Aug" still has to look through.
    QTest::newRow("grown past more lines than a key looks through")
        << QStringList{QStringLiteral("A"), QStringLiteral("Aug")} << true << false << false;
    QTest::newRow("a word, then less of it")
        << QStringList{QStringLiteral("Aachen"), QStringLiteral("Aa")} << false << false << false;
    QTest::newRow("sorted while looking through") << QStringList{QStringLiteral("Item")} << false << false << true;
    QTest::newRow("a word of no match") << QStringList{QStringLiteral("Augsburgx")} << false << true << false;
}

void TestPlanner::findInALongReportKeepsToTheMatcher()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, countedFirst);
    QFETCH(bool, idleBetween);
    QFETCH(bool, sorted);
    UiGame game;
    StartLong(game);
    ReportView& view = game.view();
    for (const QString& word : typed) {
        for (int n = 1; n <= word.size(); ++n) {
            view.setFindText(word.left(n));
            if (idleBetween)
                QTest::qWait(1);
        }
        if (countedFirst && word == typed.front())
            QTRY_VERIFY(view.allMatchesFound());
    }
    if (sorted) {
        QVERIFY(!view.allMatchesFound());
        ShowOptions options;
        options.sortBy = SortBy::Deadline;
        game.document->setShowOptions(options);
    }
    if (!idleBetween)
        QVERIFY(!view.allMatchesFound());
    QTRY_VERIFY(view.allMatchesFound());
    QCOMPARE(Marked(view), MatcherFinds(view));
    QCOMPARE(view.currentMatch(), view.matchCount() > 0 ? 1 : 0);
}

// The lines in view are marked as soon as the text is typed, before the
// report is looked through that far: the view draws the same pixels then as
// once every match is found, and not those of no find.
void TestPlanner::findMarksTheLinesInViewBeforeTheRest()
{
    UiGame game;
    StartLong(game);
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    ReportView& view = game.view();
    view.setScrollPosition(QPoint(0, view.verticalScrollBar()->maximum()));
    const QImage plain = view.viewport()->grab().toImage();
    view.setFindText(QStringLiteral("Augsburg"));
    // Brought back to the first match, at the top: scrolled to the end again.
    view.setScrollPosition(QPoint(0, view.verticalScrollBar()->maximum()));
    QVERIFY(!view.allMatchesFound());
    const QImage early = view.viewport()->grab().toImage();
    QVERIFY(view.matchCount() > 0);
    QVERIFY(view.allMatchesFound());
    QCOMPARE(early, view.viewport()->grab().toImage());
    QVERIFY(early != plain);
}

// F3 and Shift+F3 need not wait for the count: the next match, and from the
// first back round to the last, as with every match known.
void TestPlanner::findStepsBeforeEveryMatchIsCounted()
{
    UiGame game;
    StartLong(game);
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    ReportView& view = game.view();
    view.setFindText(QStringLiteral("Aachen"));
    QVERIFY(!view.allMatchesFound());
    view.findNext();
    QCOMPARE(view.currentMatch(), 2);
    view.findPrevious();
    QCOMPARE(view.currentMatch(), 1);
    view.findPrevious();
    QCOMPARE(view.currentMatch(), kLongReportQuests);
    // The last match is in sight.
    const int last = view.matches().back().line;
    const int top = view.topLine();
    QVERIFY2(top <= last && last < top + view.viewport()->height() / view.lineStep().height(),
             qPrintable(QStringLiteral("line %1, the view from %2").arg(last).arg(top)));
    view.findNext();
    QCOMPARE(view.currentMatch(), 1);
}

void TestPlanner::clickSelectsAndCopyTakesTheQuest()
{
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    game.frame().resize(900, 600);
    game.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&game.frame()));
    QCOMPARE(game.view().selectedQuest(), -1);

    // The deliver quest's second line.
    QTest::mouseClick(game.view().viewport(), Qt::LeftButton, {}, LineAt(game, 5));
    QCOMPARE(game.view().selectedQuest(), 2);
    Action(game, "editCopy")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Get Item4 from Celle  (no limit from 1400/01/01)\nDeliver to Merchant at Aachen\n"));

    // Escape clears it; then Copy takes the whole report as shown.
    QTest::keyClick(game.view().viewport(), Qt::Key_Escape);
    QCOMPARE(game.view().selectedQuest(), -1);
    Action(game, "editCopy")->trigger();
    const QString whole = QGuiApplication::clipboard()->text();
    QVERIFY(whole.startsWith(QStringLiteral("Quests for DKSAVE1.SAV Hans A party of four 1404/6/2  hour 14\n\n")));
    QCOMPARE(whole.count(QLatin1Char('\n')), 2 + Lines(game).size());

    // Ctrl+C and Ctrl+Insert both copy; Select All takes every quest.
    QTest::mouseClick(game.view().viewport(), Qt::LeftButton, {}, LineAt(game, 0));
    QCOMPARE(game.view().selectedQuest(), 0);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&game.frame(), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Return Item1 to Merchant at Aachen by 1404/07/01 (29 days left)\n"));
    QTest::keyClick(&game.frame(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(game.view().allSelected());
    QTest::keyClick(&game.frame(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), whole);
}

void TestPlanner::followingSaysWhatChanged()
{
    QSettings().setValue(QStringLiteral("Settings/FollowSettleMilliseconds"), 80);
    UiGame game;
    game.writeSave("1", PlannerSave(), 10);
    game.start();
    QLabel* following = game.frame().findChild<QLabel*>(QStringLiteral("following"));
    QVERIFY(following && following->isHidden());
    Action(game, "viewFollowSaves")->trigger();
    QVERIFY(!following->isHidden());
    QCOMPARE(following->text(), QStringLiteral("Following"));

    // The next save: the Raubritter quest done, two new ones.
    SaveBuilder next;
    next.texts("Hans", "A party of four").date(1404, 5, 3, 9).party(-1, 100, 300);
    next.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"Celle", 100, 350});
    next.event(ReturnQuest(0, 1, 0, 1404, 6, 1));
    next.event(DeliverQuest(0, 4, 2, 0));
    next.event(ReturnQuest(5, 2, 0, 1404, 5, 12));
    next.event(ReturnQuest(6, 3, 2, 1404, 8, 1));
    next.event(RaubritterQuest(7, 0, 1404, 9, 1));
    bool reloaded = false;
    game.frame().followReloaded = [&reloaded] { reloaded = true; };
    game.writeSave("2", next, 20);
    QTRY_VERIFY(reloaded);
    const QString status = game.frame().messagePane()->text();
    QVERIFY2(status.startsWith(QStringLiteral("Reloaded DKSAVE2.SAV at ")), qPrintable(status));
    QVERIFY2(status.endsWith(QStringLiteral(": 2 new, 1 done since DKSAVE1.SAV")), qPrintable(status));
    const std::vector<bool>& marked = game.view().newQuests();
    QCOMPARE(marked, (std::vector<bool>{false, false, false, true, true}));
    // The map marks them too.
    std::vector<int> newOnTheMap;
    for (const MapShown::Quest& quest : game.frame().mapView()->shown().quests)
        if (quest.isNew)
            newOnTheMap.push_back(quest.index);
    QCOMPARE(newOnTheMap, (std::vector<int>{3, 4}));

    // A New afterwards marks nothing.
    Action(game, "fileNew")->trigger();
    QVERIFY(game.view().newQuests().empty());
    for (const MapShown::Quest& quest : game.frame().mapView()->shown().quests)
        QVERIFY(!quest.isNew);

    // Without a save, the notice says that the report follows.
    std::filesystem::remove(game.folder.path("SAVES/DKSAVE1.SAV"));
    std::filesystem::remove(game.folder.path("SAVES/DKSAVE2.SAV"));
    QTRY_VERIFY(!game.view().notice().isEmpty());
    QVERIFY2(!game.view().notice().contains(QStringLiteral("File, New")), qPrintable(game.view().notice()));
    QVERIFY(game.view().notice().contains(QStringLiteral("the report follows")));
}

QTEST_MAIN(TestPlanner)
#include "test_Planner.moc"
