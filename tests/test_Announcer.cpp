// The announcer: each notice an accessible object of its own with the
// notification role, named by the notice, under the status bar (its window
// while the bar is hidden), shown to the screen reader by hand and deleted
// after a while; what is said before the window is shown told once it is
// active; and the words of a reload. (That a screen reader reads
// them is tests/xvfb/tallo_heard.sh's, with Orca itself.)

#include <algorithm>
#include <vector>

#include <QAccessible>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "ui/Announcer.h"
#include "ui/ReportDocument.h"

namespace {

ReportChanges Changes(int added, const QStringList& goneNames)
{
    ReportChanges changes;
    for (int i = 0; i < added; ++i)
        changes.added.push_back(i);
    changes.gone = static_cast<int>(goneNames.size());
    changes.beforeSuffix = "2";
    changes.goneNames = goneNames;
    return changes;
}

// A notice kept, as a screen reader finds it by its id.
QAccessibleInterface* Notice(const Announcer& announcer, std::size_t i)
{
    return i < announcer.notices().size() ? QAccessible::accessibleInterface(announcer.notices()[i]) : nullptr;
}

} // namespace

Q_DECLARE_METATYPE(ReportChanges)

class TestAnnouncer : public QObject {
    Q_OBJECT

private slots:
    void eachNoticeIsANotificationUnderTheStatusBar();
    void aHiddenStatusBarGivesItsWindow();
    void noticesAreDeletedAfterAWhile();
    void aBurstKeepsItsLatestNotices();
    void whatIsSaidBeforeTheWindowIsToldOnceItIsActive();
    void reloadWords_data();
    void reloadWords();
};

void TestAnnouncer::eachNoticeIsANotificationUnderTheStatusBar()
{
    QMainWindow window;
    window.statusBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Announcer announcer(window.statusBar());
    QSignalSpy said(&announcer, &Announcer::said);

    announcer.say(QStringLiteral("1 of 2"));
    announcer.say(QStringLiteral("2 of 2"));
    announcer.say(QString());  // nothing to say, nothing said

    // Two objects: a screen reader reads only the last text of one object
    // told twice in quick succession.
    QCOMPARE(announcer.notices().size(), std::size_t(2));
    QVERIFY(announcer.notices()[0] != announcer.notices()[1]);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.statusBar());
    const QString texts[] = {QStringLiteral("1 of 2"), QStringLiteral("2 of 2")};
    for (std::size_t i = 0; i < 2; ++i) {
        QAccessibleInterface* notice = Notice(announcer, i);
        QVERIFY(notice);
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->text(QAccessible::Name), texts[i]);
        QCOMPARE(notice->parent(), bar);
        QCOMPARE(notice->window(), window.windowHandle());
        QCOMPARE(notice->childCount(), 0);
    }
    QCOMPARE(said.count(), 2);
    QCOMPARE(announcer.lastSaid(), QStringLiteral("2 of 2"));
}

void TestAnnouncer::aHiddenStatusBarGivesItsWindow()
{
    QMainWindow window;
    window.statusBar()->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Announcer announcer(window.statusBar());
    announcer.say(QStringLiteral("Page 2 of 5"));
    QAccessibleInterface* notice = Notice(announcer, 0);
    QVERIFY(notice);
    QCOMPARE(notice->parent(), QAccessible::queryAccessibleInterface(&window));
}

void TestAnnouncer::noticesAreDeletedAfterAWhile()
{
    QMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessible::Id kept = 0;
    {
        Announcer announcer(window.statusBar());
        announcer.setKeepMilliseconds(50);
        announcer.say(QStringLiteral("DKSAVE3.SAV reloaded"));
        QCOMPARE(announcer.notices().size(), std::size_t(1));
        const QAccessible::Id first = announcer.notices()[0];
        QTRY_VERIFY(announcer.notices().empty());
        QVERIFY(!QAccessible::accessibleInterface(first));

        // What is still kept when the announcer goes goes with it.
        announcer.setKeepMilliseconds(60000);
        announcer.say(QStringLiteral("Page 1 of 2"));
        kept = announcer.notices().at(0);
        QVERIFY(QAccessible::accessibleInterface(kept));
    }
    QVERIFY(!QAccessible::accessibleInterface(kept));
}

void TestAnnouncer::aBurstKeepsItsLatestNotices()
{
    QMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Announcer announcer(window.statusBar());
    announcer.setKeepMilliseconds(60000);
    const std::size_t burst = Announcer::kMostKept + 10;
    std::vector<QAccessible::Id> told;
    for (std::size_t i = 0; i < burst; ++i) {
        announcer.say(QStringLiteral("%1 of %2").arg(i + 1).arg(burst));
        told.push_back(announcer.notices().back());
    }
    // The latest, oldest first; the ten before them are gone.
    QCOMPARE(announcer.notices(), std::vector<QAccessible::Id>(told.end() - Announcer::kMostKept, told.end()));
    for (std::size_t i = 0; i < 10; ++i)
        QVERIFY(!QAccessible::accessibleInterface(told[i]));
    QCOMPARE(Notice(announcer, Announcer::kMostKept - 1)->text(QAccessible::Name),
             QStringLiteral("%1 of %1").arg(burst));

    // A shorter keeping time told later is kept no longer than it says.
    announcer.setKeepMilliseconds(50);
    announcer.say(QStringLiteral("Not found"));
    QTRY_COMPARE_WITH_TIMEOUT(announcer.notices().size(), Announcer::kMostKept - 1, 2000);
    QVERIFY(std::find(announcer.notices().begin(), announcer.notices().end(), told.back()) !=
            announcer.notices().end());
}

void TestAnnouncer::whatIsSaidBeforeTheWindowIsToldOnceItIsActive()
{
    QMainWindow window;
    Announcer announcer(window.statusBar());
    announcer.setFirstActiveDelay(0);
    QSignalSpy said(&announcer, &Announcer::said);
    // The start's notices, before there is a window to tell them from: the
    // last one is told.
    announcer.say(QStringLiteral("No saved game in /game/SAVES."));
    announcer.say(QStringLiteral("No Darklands game in /game."));
    QCOMPARE(said.count(), 2);
    QVERIFY(announcer.notices().empty());

    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(announcer.notices().size(), std::size_t(1));
    QCOMPARE(Notice(announcer, 0)->text(QAccessible::Name), QStringLiteral("No Darklands game in /game."));
    // Once, and from now on each as it comes.
    QTest::qWait(20);
    QCOMPARE(announcer.notices().size(), std::size_t(1));
    announcer.say(QStringLiteral("1 of 2"));
    QCOMPARE(announcer.notices().size(), std::size_t(2));
}

void TestAnnouncer::reloadWords_data()
{
    QTest::addColumn<bool>("compared");
    QTest::addColumn<ReportChanges>("changes");
    QTest::addColumn<QString>("words");
    const QString chest = QStringLiteral("Return Iron-bound Chest to Meddici at Leipzig by 1404/05/28");
    QTest::newRow("NoReportBefore") << false << ReportChanges{} << QStringLiteral("DKSAVE3.SAV reloaded");
    QTest::newRow("NothingChanged") << true << Changes(0, {})
                                    << QStringLiteral("DKSAVE3.SAV reloaded, nothing new or done");
    QTest::newRow("OneNewOneDoneNamed") << true << Changes(1, {chest})
                                        << QStringLiteral("DKSAVE3.SAV: 1 new, 1 done: ") + chest;
    QTest::newRow("OnlyNew") << true << Changes(2, {}) << QStringLiteral("DKSAVE3.SAV: 2 new, 0 done");
    QTest::newRow("ThreeNamedTheRestCounted")
        << true << Changes(0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                               QStringLiteral("E")})
        << QStringLiteral("DKSAVE3.SAV: 0 new, 5 done: A; B; C; and 2 more");
}

void TestAnnouncer::reloadWords()
{
    QFETCH(bool, compared);
    QFETCH(ReportChanges, changes);
    QFETCH(QString, words);
    QCOMPARE(Announcer::reloadText("3", compared ? &changes : nullptr), words);
}

QTEST_MAIN(TestAnnouncer)
#include "test_Announcer.moc"
