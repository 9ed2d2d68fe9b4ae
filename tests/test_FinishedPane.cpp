// View, Show Finished in the window: the earlier saves are read only when
// asked, the pane below the log lists what became of the quests gone, the
// status bar shows the progress with Cancel while they are read, and Cancel
// or Escape stop the search and turn the command off again.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "FinishedGame.h"
#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/QuestLog.h"
#include "ui/FinishedPane.h"
#include "ui/FinishedQuestsModel.h"
#include "ui/FinishedSearch.h"
#include "ui/QuestLogView.h"

Q_DECLARE_METATYPE(FinishedQuests)

namespace {

// The saves of FinishedGame (three of Hans's party, one of Grete's), or
// with `many` more earlier saves of Hans's party, each of a quest of its
// own, for a search that takes a while.
struct Window : UiGame {
    explicit Window(int many = 0)
    {
        writeSave("1",
                  FinishedGame::PartySave(3)
                      .event(FinishedGame::ReturnBy(1, 7))
                      .event(FinishedGame::ReturnBy(2, 3))
                      .event(FinishedGame::ReturnBy(3, 6)),
                  10);
        writeSave("2",
                  FinishedGame::PartySave(4).event(FinishedGame::ReturnBy(1, 7)).event(FinishedGame::ReturnBy(3, 6)),
                  20);
        writeSave("4", FinishedGame::PartySave(2, "Grete").event(FinishedGame::ReturnBy(5, 7)), 25);
        for (int i = 0; i < many; ++i) {
            EventSpec quest = ReturnQuest(1, 1 + i % 7, 0, 1405, 0, 1);
            quest.fromYear = static_cast<std::int16_t>(1390 + i / 28);
            quest.fromDay = static_cast<std::int16_t>(1 + i % 28);
            writeSave(std::to_string(10 + i), FinishedGame::PartySave(0).event(quest), 26);
        }
        writeSave("3", FinishedGame::PartySave(5).event(FinishedGame::ReturnBy(1, 7)), 30);
        start();
    }
    FinishedPane& pane() { return *frame().finishedPane(); }
    QAction& showFinished() { return *frame().action(QStringLiteral("viewShowFinished")); }
};

}  // namespace

class TestFinishedPane : public QObject {
    Q_OBJECT

private slots:
    static void initMain() { UseOwnHome(); }
    void initTestCase() { qRegisterMetaType<FinishedQuests>(); }
    void readOnlyWhenAskedAndListed();
    void anotherReportIsSearchedAgainWhileShown();
    void cancelStopsAndTurnsTheCommandOff_data();
    void cancelStopsAndTurnsTheCommandOff();
};

void TestFinishedPane::readOnlyWhenAskedAndListed()
{
    Window window;
    QSignalSpy found(&window.pane().search(), &FinishedSearch::found);
    QVERIFY(!window.pane().search().running());
    QVERIFY(window.pane().isHidden());
    QVERIFY(window.showFinished().isEnabled());
    QVERIFY(!window.showFinished().isChecked());
    // The status bar's part is placed, hidden while nothing is read.
    QCOMPARE(window.pane().progressBar()->parentWidget(), static_cast<QWidget*>(window.frame().statusBar()));
    QVERIFY(window.pane().progressBar()->isHidden());

    window.frame().showView(WindowView::Report, MainWindow::ViewKept::ThisRunOnly);
    window.showFinished().trigger();
    // Shown in the log, below its table.
    QCOMPARE(window.frame().shownView(), WindowView::Log);
    QVERIFY(window.showFinished().isChecked());
    QVERIFY(window.pane().isVisibleTo(window.frame().questLog()));
    QVERIFY(window.pane().search().running());
    QVERIFY(!window.pane().progressBar()->isHidden());
    QVERIFY(found.wait(10000));

    QVERIFY(window.pane().progressBar()->isHidden());
    const FinishedQuestsModel& model = window.pane().model();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, FinishedQuestsModel::Status)).toString(), QStringLiteral("finished"));
    QCOMPARE(model.data(model.index(0, FinishedQuestsModel::LastSeen)).toString(), QStringLiteral("DKSAVE2.SAV"));
    QCOMPARE(model.data(model.index(1, FinishedQuestsModel::Status)).toString(), QStringLiteral("expired"));
    QCOMPARE(model.data(model.index(1, FinishedQuestsModel::LastSeen)).toString(), QStringLiteral("DKSAVE1.SAV"));
    QCOMPARE(window.pane().heading()->text(),
             QStringLiteral("2 quests of the party's earlier saves are no longer in DKSAVE3.SAV:"));
    QVERIFY2(window.frame().messagePane()->text().contains(
                 QStringLiteral("Found 2 finished or expired quests in 2 earlier saves")),
             qPrintable(window.frame().messagePane()->text()));

    // Off and on again: what was found is still this report's, not read again.
    window.showFinished().trigger();
    QVERIFY(window.pane().isHidden());
    window.showFinished().trigger();
    QVERIFY(!window.pane().search().running());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(found.count(), 1);
}

// New while shown reads the earlier saves anew for the new report; while
// hidden, nothing is read until it is shown again.
void TestFinishedPane::anotherReportIsSearchedAgainWhileShown()
{
    Window window;
    QSignalSpy found(&window.pane().search(), &FinishedSearch::found);
    window.showFinished().trigger();
    QVERIFY(found.wait(10000));
    window.frame().newReport();
    QVERIFY(window.pane().search().running());
    QCOMPARE(window.pane().model().rowCount(), 0);
    QVERIFY(found.wait(10000));
    QCOMPARE(window.pane().model().rowCount(), 2);

    window.showFinished().trigger();
    window.frame().newReport();
    QVERIFY(!window.pane().search().running());
    QCOMPARE(window.pane().model().rowCount(), 0);
}

void TestFinishedPane::cancelStopsAndTurnsTheCommandOff_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("TheCancelButton") << false;
    QTest::newRow("Escape") << true;
}

void TestFinishedPane::cancelStopsAndTurnsTheCommandOff()
{
    QFETCH(bool, escape);
    Window window(400);
    QSignalSpy found(&window.pane().search(), &FinishedSearch::found);
    QSignalSpy cancelled(&window.pane().search(), &FinishedSearch::cancelled);
    window.showFinished().trigger();
    QVERIFY(window.pane().search().running());
    if (escape)
        QTest::keyClick(window.frame().questLog()->table(), Qt::Key_Escape);
    else
        window.pane().cancelButton()->click();
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!window.pane().search().running());
    QVERIFY(window.pane().isHidden());
    QVERIFY(window.pane().progressBar()->isHidden());
    QVERIFY(!window.showFinished().isChecked());
    QCOMPARE(window.frame().messagePane()->text(), QStringLiteral("Show Finished cancelled"));
    QTest::qWait(300);
    QCOMPARE(found.count(), 0);

    // Escape without a search is the window's own again.
    QTest::keyClick(window.frame().questLog()->table(), Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
}

QTEST_MAIN(TestFinishedPane)
#include "test_FinishedPane.moc"
