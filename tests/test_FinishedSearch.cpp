// Show Finished's search on a thread of its own: it finds the quests of
// the party's earlier saves that the current save no longer holds, says
// how far it is in at most a hundred steps, stops when cancelled or
// replaced, and may be dropped while it runs.

#include <memory>
#include <string>

#include <QSignalSpy>
#include <QTest>

#include "FinishedGame.h"
#include "TempGameFolder.h"
#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/FinishedSearch.h"
#include "ui/ReportDocument.h"

Q_DECLARE_METATYPE(FinishedQuests)

namespace {

// Many earlier saves of one quest each, and the current save of none.
struct ManySaves {
    TempGameFolder folder;
    ReportDocument document{GameFolder(folder.root())};

    explicit ManySaves(int saves)
    {
        folder.writeItems(NumberedItems(8));
        for (int i = 0; i < saves; ++i) {
            SaveBuilder save;
            save.texts("Hans", "A party of four").date(1404, 0, 1, i % 24).place({"Aachen", 244, 213});
            EventSpec quest = ReturnQuest(1, 1 + i % 7, 0, 1405, 0, 1);
            // A quest of its own in each: from another day.
            quest.fromYear = static_cast<std::int16_t>(1390 + i / 28);
            quest.fromDay = static_cast<std::int16_t>(1 + i % 28);
            save.event(quest);
            WriteTimedSave(folder, std::to_string(10 + i), save, i);
        }
        WriteTimedSave(folder, "1", SaveBuilder().texts("Hans", "A party of four").date(1405, 0, 1, 8), saves + 10);
        document.setPrintsBuildFailures(false);
        document.reloadNewest();
        if (!document.report())
            qFatal("the test's game did not load");
    }
};

}  // namespace

class TestFinishedSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<FinishedQuests>(); }
    void findsTheQuestsOfEarlierSaves();
    void progressComesInAtMostAHundredSteps();
    void cancelStopsTheSearch();
    void aNewSearchReplacesTheOneRunning();
    void mayBeDroppedWhileItRuns();
};

// Item 3's quest last seen in save 2, finished; item 2's in save 1,
// expired; the other party's quest is not among them.
void TestFinishedSearch::findsTheQuestsOfEarlierSaves()
{
    FinishedGame game;
    FinishedSearch search;
    QSignalSpy found(&search, &FinishedSearch::found);
    QSignalSpy progress(&search, &FinishedSearch::progress);
    search.start(game.document.folder(), game.document.saves(), game.document.report(), ReportLanguage::English);
    QVERIFY(search.running());
    QVERIFY(found.wait(10000));
    QVERIFY(!search.running());
    QCOMPARE(search.report(), game.document.report());

    const auto result = found.at(0).at(0).value<FinishedQuests>();
    QCOMPARE(result.savesRead, 2);
    QCOMPARE(result.savesFailed, 0);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.quests.size(), std::size_t(2));
    QCOMPARE(result.quests[0].id.item, 3);
    QCOMPARE(result.quests[0].lastSeen, std::string("2"));
    QVERIFY(!result.quests[0].expired);
    QCOMPARE(result.quests[1].id.item, 2);
    QCOMPARE(result.quests[1].lastSeen, std::string("1"));
    QVERIFY(result.quests[1].expired);
    QCOMPARE(progress.last().at(0).toInt(), 2);
    QCOMPARE(progress.last().at(1).toInt(), 2);
}

// Hundreds of saves are told in steps of a hundredth, up to all read.
void TestFinishedSearch::progressComesInAtMostAHundredSteps()
{
    ManySaves game(250);
    FinishedSearch search;
    QSignalSpy found(&search, &FinishedSearch::found);
    QSignalSpy progress(&search, &FinishedSearch::progress);
    search.start(game.document.folder(), game.document.saves(), game.document.report(), ReportLanguage::English);
    QVERIFY(found.wait(30000));
    QVERIFY(progress.count() >= 2);
    QVERIFY2(progress.count() <= 102, qPrintable(QString::number(progress.count())));
    int last = -1;
    for (const QList<QVariant>& step : progress) {
        QCOMPARE(step.at(1).toInt(), 250);
        QVERIFY(step.at(0).toInt() > last);
        last = step.at(0).toInt();
    }
    QCOMPARE(last, 250);
    const auto result = found.at(0).at(0).value<FinishedQuests>();
    QCOMPARE(result.savesRead, 250);
    // Each save's quest is one of its own.
    QCOMPARE(result.quests.size(), std::size_t(250));
}

// Cancelled, the search says so at once, and tells nothing after: neither
// how far it got nor what it found.
void TestFinishedSearch::cancelStopsTheSearch()
{
    ManySaves game(400);
    FinishedSearch search;
    QSignalSpy found(&search, &FinishedSearch::found);
    QSignalSpy cancelled(&search, &FinishedSearch::cancelled);
    QSignalSpy progress(&search, &FinishedSearch::progress);
    search.start(game.document.folder(), game.document.saves(), game.document.report(), ReportLanguage::English);
    search.cancel();
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!search.running());
    QTest::qWait(500);
    QCOMPARE(found.count(), 0);
    QCOMPARE(progress.count(), 0);
    // Once more is nothing.
    search.cancel();
    QCOMPARE(cancelled.count(), 1);
}

// A second search while one runs: only the second one's result comes.
void TestFinishedSearch::aNewSearchReplacesTheOneRunning()
{
    ManySaves many(300);
    FinishedGame game;
    FinishedSearch search;
    QSignalSpy found(&search, &FinishedSearch::found);
    QSignalSpy cancelled(&search, &FinishedSearch::cancelled);
    search.start(many.document.folder(), many.document.saves(), many.document.report(), ReportLanguage::English);
    search.start(game.document.folder(), game.document.saves(), game.document.report(), ReportLanguage::English);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(found.wait(10000));
    QTest::qWait(200);
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.at(0).at(0).value<FinishedQuests>().quests.size(), std::size_t(2));
    QCOMPARE(search.report(), game.document.report());
}

// Dropped mid-search, the object waits for its thread: nothing is told
// after, and nothing crashes.
void TestFinishedSearch::mayBeDroppedWhileItRuns()
{
    ManySaves game(300);
    int told = 0;
    {
        FinishedSearch search;
        connect(&search, &FinishedSearch::progress, this, [&told] { ++told; });
        search.start(game.document.folder(), game.document.saves(), game.document.report(), ReportLanguage::English);
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 10000);
    }
    const int before = told;
    QTest::qWait(200);
    QCOMPARE(told, before);
}

QTEST_GUILESS_MAIN(TestFinishedSearch)
#include "test_FinishedSearch.moc"
