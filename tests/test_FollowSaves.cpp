// Follow Saves: the report follows the game's writing of its saves, once
// each save has settled, keeping the mode, the page and the scroll position;
// a save caught halfway never shows as a report; nothing happens while the
// command is off or while the preview is open. The settle time is made short
// by its setting; HOME and the configuration folder are the test's own.

#include <filesystem>
#include <memory>
#include <vector>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "OwnHome.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "layout/GameText.h"
#include "ui/Announcer.h"
#include "ui/OpenSaveDialog.h"
#include "ui/PrintPreview.h"

namespace {

constexpr int kSettle = 80;  // milliseconds

// The title of the report the window shows; empty for none.
QString Title(UiGame& game)
{
    return FromGame(game.view().reportTitle());
}

// The lines the window shows.
int LineCount(UiGame& game)
{
    return game.view().pages().lineCount();
}

// What the window showed after one reload.
struct Shown {
    QString title;
    int lineCount;
    bool notice;
    bool endsEarly;  // whether the window said that the save ends early
};

struct Recorder {
    std::vector<Shown> reloads;
    void Watch(UiGame& game)
    {
        game.frame().followReloaded = [this, &game] {
            reloads.push_back({Title(game), LineCount(game), !game.view().notice().isEmpty(),
                               !game.view().endsEarlyLine().isEmpty() ||
                                   game.frame().messagePane()->text().contains(QStringLiteral("ends early"))});
        };
    }
};

void TurnOn(UiGame& game)
{
    game.frame().action(QStringLiteral("viewFollowSaves"))->trigger();
    QVERIFY(game.frame().action(QStringLiteral("viewFollowSaves"))->isChecked());
}

struct StepsRow : Row {
    int pause;  // milliseconds between the three steps of the write
};

struct LostRow : Row {
    const char* lost;  // relative to the game folder: "" for the game folder itself
};

} // namespace

Q_DECLARE_METATYPE(StepsRow)
Q_DECLARE_METATYPE(LostRow)

class TestFollowSaves : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void init()
    {
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("Settings/FollowSettleMilliseconds"), kSettle);
    }

    void offNothingHappens();
    void newSaveKeepsModeAndLowersThePage();
    void rewriteKeepsTheScrollPosition();
    void saveWrittenInSteps_data();
    void saveWrittenInSteps();
    void removedSaveFallsBackToTheNext();
    void saveFolderMadeAfterTheStart();
    void lostFolderMadeAgain_data();
    void lostFolderMadeAgain();
    void folderPutBackIsFollowed_data();
    void folderPutBackIsFollowed();
    void waitsForThePreviewAndTheOpenDialog();
    void waitsForAPrintJob();
    void theChoiceIsRemembered();
};

void TestFollowSaves::offNothingHappens()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    QVERIFY(!game.frame().action(QStringLiteral("viewFollowSaves"))->isChecked());
    Recorder recorder;
    recorder.Watch(game);

    game.writeSave("2", DeliverQuests(4, "Second"), 20);
    QTest::qWait(6 * kSettle);
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE1.SAV First")));
    QVERIFY(recorder.reloads.empty());

    // Turned off again after being on, it stops as well.
    TurnOn(game);
    game.frame().action(QStringLiteral("viewFollowSaves"))->trigger();
    game.writeSave("3", DeliverQuests(1, "Third"), 30);
    QTest::qWait(6 * kSettle);
    QVERIFY(recorder.reloads.empty());
}

void TestFollowSaves::newSaveKeepsModeAndLowersThePage()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6, "First"), 10);  // three pages
    game.start();
    MainWindow& frame = game.frame();
    frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.action(QStringLiteral("viewLastPage"))->trigger();
    QCOMPARE(game.view().currentPage(), 3);
    TurnOn(game);
    const std::shared_ptr<const Report> before = game.document->report();
    QSignalSpy said(frame.announcer(), &Announcer::said);

    game.writeSave("2", DeliverQuests(4, "Second"), 20);  // two pages
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QVERIFY(game.view().pageMode());
    QCOMPARE(game.view().pageCount(), 2);
    QCOMPARE(game.view().currentPage(), 2);
    // The paging commands follow the new page.
    QVERIFY(!frame.action(QStringLiteral("viewNextPage"))->isEnabled());
    QVERIFY(frame.action(QStringLiteral("viewPreviousPage"))->isEnabled());

    const QString status = frame.messagePane()->text();
    // Six quests became four: two of them done.
    QVERIFY2(QRegularExpression(QStringLiteral("^Reloaded DKSAVE2\\.SAV at \\d\\d:\\d\\d:\\d\\d: 0 new, 2 done since DKSAVE1\\.SAV$"))
                 .match(status)
                 .hasMatch(),
             qPrintable(status));
    // A screen reader is told the same, once, the quests done named by
    // their lines (the last two of the six: DeliverQuests' quests repeat
    // after four); not the page, which the reload kept.
    const auto named = [&before](int quest) {
        const int line = before->quests()[static_cast<std::size_t>(quest)].firstLine;
        return (FromGame(before->line(line)) + QLatin1Char(' ') + FromGame(before->line(line + 1))).simplified();
    };
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(),
             QStringLiteral("DKSAVE2.SAV: 0 new, 2 done: %1; %2").arg(named(4), named(5)));
    // The next prompt brings "Ready" back.
    frame.statusBar()->showMessage(QStringLiteral("View next page in report"));
    frame.statusBar()->clearMessage();
    QCOMPARE(frame.messagePane()->text(), QStringLiteral("Ready"));

    // A page still there stays shown.
    frame.action(QStringLiteral("viewFirstPage"))->trigger();
    frame.action(QStringLiteral("viewNextPage"))->trigger();
    game.writeSave("2", DeliverQuests(6, "Second"), 30);
    QTRY_COMPARE(game.view().pageCount(), 3);
    QCOMPARE(game.view().currentPage(), 2);
}

void TestFollowSaves::rewriteKeepsTheScrollPosition()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(60, "First"), 10);
    game.start();
    MainWindow& frame = game.frame();
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = *frame.view();
    view.setScrollPosition(QPoint(0, 120));
    QCOMPARE(view.scrollPosition().y(), 120);
    TurnOn(game);

    game.writeSave("1", DeliverQuests(70, "First"), 20);
    QTRY_COMPARE(LineCount(game), 210);
    QVERIFY(!game.view().pageMode());
    QCOMPARE(view.scrollPosition().y(), 120);
}

void TestFollowSaves::saveWrittenInSteps_data()
{
    QTest::addColumn<StepsRow>("row");
    // The game's own pauses are far shorter than the settle time; a pause
    // longer than it catches the save halfway, and the window says so.
    for (const StepsRow& row : {StepsRow{{"PausesShorterThanTheSettleTime"}, kSettle / 8},
                                StepsRow{{"PausesLongerThanTheSettleTime"}, kSettle * 5}})
        QTest::newRow(row.name) << row;
}

void TestFollowSaves::saveWrittenInSteps()
{
    QFETCH(StepsRow, row);
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    TurnOn(game);
    Recorder recorder;
    recorder.Watch(game);

    // The game writes the new save from its start, a third at a time.
    const std::vector<std::uint8_t> whole = DeliverQuests(5, "Second").bytes();
    for (const std::size_t part : {whole.size() / 3, 2 * whole.size() / 3, whole.size()}) {
        game.folder.writeBytes("SAVES/DKSAVE2.SAV", std::vector<std::uint8_t>(whole.begin(), whole.begin() + part));
        game.folder.setModified("SAVES/DKSAVE2.SAV", (1577836800LL + 20) * 1000000000LL + part);
        if (part < whole.size())
            QTest::qWait(row.pause);
    }
    QTRY_COMPARE(LineCount(game), 15);
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QVERIFY(game.view().notice().isEmpty());

    // Every reload showed the whole new save or, caught halfway, a notice
    // and no report: never a part of it, nor the report of a save that ends
    // early.
    QVERIFY(!recorder.reloads.empty());
    for (const Shown& shown : recorder.reloads) {
        QVERIFY(!shown.endsEarly);
        if (shown.notice) {
            QCOMPARE(shown.lineCount, 0);
            QVERIFY(shown.title.isEmpty());
        } else {
            QCOMPARE(shown.lineCount, 15);
        }
    }
    if (row.pause > kSettle) {
        const bool caughtHalfway = std::any_of(recorder.reloads.begin(), recorder.reloads.end(),
                                               [](const Shown& shown) { return shown.notice; });
        QVERIFY(caughtHalfway);
    }
}

void TestFollowSaves::removedSaveFallsBackToTheNext()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Older"), 10);
    game.writeSave("2", DeliverQuests(2, "Newer"), 20);
    game.start();
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Newer")));
    TurnOn(game);

    std::filesystem::remove(game.folder.path("SAVES/DKSAVE2.SAV"));
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE1.SAV Older")));
    QCOMPARE(LineCount(game), 3);
}

void TestFollowSaves::saveFolderMadeAfterTheStart()
{
    UiGame game;
    game.start();  // the item list and no save folder yet
    QCOMPARE(LineCount(game), 0);
    QVERIFY(!game.view().notice().isEmpty());
    TurnOn(game);

    game.writeSave("1", DeliverQuests(2, "First"), 10);
    QTRY_COMPARE(LineCount(game), 6);
    QVERIFY(game.view().notice().isEmpty());
}

void TestFollowSaves::lostFolderMadeAgain_data()
{
    QTest::addColumn<LostRow>("row");
    for (const LostRow& row : {LostRow{{"GameFolder"}, ""}, LostRow{{"SaveFolder"}, "SAVES"}})
        QTest::newRow(row.name) << row;
}

// The game folder or its save folder removed (a backup put back, a
// reinstall): the window says that it waits, and the report of the new
// save comes back once the folder is made again.
void TestFollowSaves::lostFolderMadeAgain()
{
    QFETCH(LostRow, row);
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    TurnOn(game);
    const QString waiting = QStringLiteral("Waiting for the game folder to come back");

    std::filesystem::remove_all(game.folder.path(row.lost));
    QTRY_COMPARE(game.frame().messagePane()->text(), waiting);
    QTRY_VERIFY(!game.view().notice().isEmpty());
    QCOMPARE(LineCount(game), 0);
    QCOMPARE(game.frame().messagePane()->text(), waiting);

    game.folder.writeItems(NumberedItems(8));
    game.writeSave("2", DeliverQuests(4, "Second"), 20);
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QCOMPARE(LineCount(game), 12);
    QVERIFY(game.view().notice().isEmpty());
    QTRY_VERIFY2(game.frame().messagePane()->text().startsWith(QStringLiteral("Reloaded DKSAVE2.SAV at ")),
                 qPrintable(game.frame().messagePane()->text()));

    // And it is watched as before: the next save is followed too.
    game.writeSave("3", DeliverQuests(1, "Third"), 30);
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE3.SAV Third")));
}

void TestFollowSaves::folderPutBackIsFollowed_data()
{
    QTest::addColumn<LostRow>("row");
    for (const LostRow& row : {LostRow{{"GameFolder"}, ""}, LostRow{{"SaveFolder"}, "SAVES"}})
        QTest::newRow(row.name) << row;
}

// The game folder or its save folder renamed away and another put at its
// path at once (a backup moved back): the path is followed, not the folder
// that moved, and the report of the folder now there is shown within the
// settle time and a second; that folder is watched from then on.
void TestFollowSaves::folderPutBackIsFollowed()
{
    QFETCH(LostRow, row);
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    TurnOn(game);
    Recorder recorder;
    recorder.Watch(game);

    // The folder put back, made beside: the whole game, or a save folder.
    TempGameFolder backup;
    const std::string lost = game.folder.path(row.lost);
    const std::string back = row.lost[0] ? backup.path("SAVES") : backup.root();
    if (!row.lost[0])
        backup.writeItems(NumberedItems(8));
    backup.writeSave("SAVES/DKSAVE2.SAV", DeliverQuests(4, "Second"));
    backup.setModified("SAVES/DKSAVE2.SAV", (1577836800LL + 20) * 1000000000LL);
    // The two swapped: the folder followed goes to where the backup was.
    const std::string aside = back + ".aside";
    std::filesystem::rename(lost, aside);
    std::filesystem::rename(back, lost);
    std::filesystem::rename(aside, back);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")), 5000);
    // The settle time and a second, with room for a busy machine's timers.
    QVERIFY2(clock.elapsed() < kSettle + 1000 + 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(LineCount(game), 12);

    // What the moved folder gets is no longer the report's ...
    backup.writeSave("SAVES/DKSAVE3.SAV", DeliverQuests(1, "Moved"));
    backup.setModified("SAVES/DKSAVE3.SAV", (1577836800LL + 30) * 1000000000LL);
    QTest::qWait(1000 + 6 * kSettle);
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    // ... and the folder now at the path is watched as the old one was: a
    // save rewritten in place is followed.
    const std::size_t reloads = recorder.reloads.size();
    game.writeSave("2", DeliverQuests(1, "Rewritten"), 40);
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Rewritten")));
    QCOMPARE(recorder.reloads.size(), reloads + 1);
}

void TestFollowSaves::waitsForThePreviewAndTheOpenDialog()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    // The preview's pages need a printer: a PDF printer stands in.
    QTemporaryDir dir;
    game.printer->setPrinter(PdfFilePrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    MainWindow& frame = game.frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    TurnOn(game);
    frame.printPreview();
    QVERIFY(frame.preview());

    game.writeSave("2", DeliverQuests(4, "Second"), 20);
    QTest::qWait(8 * kSettle);
    // The preview's job holds the report as it was.
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE1.SAV First")));

    frame.closePreview();
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QVERIFY(!game.view().pageMode());

    // Nor under the Open dialog, which lists the saves of the last scan.
    frame.runOpenDialog = [&](OpenSaveDialog& dialog) {
        dialog.setModal(true);
        dialog.show();
        game.writeSave("3", DeliverQuests(1, "Third"), 30);
        QTest::qWait(8 * kSettle);
        const bool unchanged = Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second"));
        dialog.reject();
        return unchanged ? int(QDialog::Rejected) : -1;
    };
    frame.action(QStringLiteral("fileOpen"))->trigger();
    QVERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE3.SAV Third")));
}

void TestFollowSaves::waitsForAPrintJob()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6, "First"), 10);  // three pages
    game.start();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("quests.pdf"));
    game.printer->setPrinter(PdfFilePrinter(pdf));
    MainWindow& frame = game.frame();
    TurnOn(game);

    // A save written while the job is between its pages, and time enough
    // for it to settle: the window still shows the report being printed.
    QStringList during;
    frame.printSteps.continuePrinting = [&](int printed, int, int) {
        if (printed == 1) {
            game.writeSave("2", DeliverQuests(1, "Second"), 20);
            QTest::qWait(8 * kSettle);
        }
        during << Title(game);
        return true;
    };
    frame.action(QStringLiteral("filePrintDirect"))->trigger();
    QCOMPARE(during.size(), 2);
    for (const QString& title : during)
        QVERIFY2(title.startsWith(QStringLiteral("Quests for DKSAVE1.SAV First")), qPrintable(title));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY2(game.messages.isEmpty(), qPrintable(game.messages.join(QLatin1Char('|'))));

    // Once the job has ended, the reload comes.
    QTRY_VERIFY(Title(game).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
    QCOMPARE(LineCount(game), 3);
}

void TestFollowSaves::theChoiceIsRemembered()
{
    {
        UiGame game;
        game.writeSave("1", DeliverQuests(1), 10);
        game.start();
        // For one run only (tallo --follow): nothing is stored.
        game.frame().setFollowSaves(true);
        QVERIFY(game.frame().action(QStringLiteral("viewFollowSaves"))->isChecked());
        QVERIFY(!QSettings().contains(QStringLiteral("Settings/FollowSaves")));
        game.frame().setFollowSaves(false);
        QVERIFY(!game.frame().action(QStringLiteral("viewFollowSaves"))->isChecked());
        game.frame().action(QStringLiteral("viewFollowSaves"))->trigger();
        QCOMPARE(QSettings().value(QStringLiteral("Settings/FollowSaves")).toBool(), true);
    }
    UiGame next;
    next.writeSave("1", DeliverQuests(1, "First"), 10);
    next.start();
    QVERIFY(next.frame().followingSaves());
    QVERIFY(next.frame().action(QStringLiteral("viewFollowSaves"))->isChecked());
    next.writeSave("2", DeliverQuests(2, "Second"), 20);
    QTRY_VERIFY(Title(next).startsWith(QStringLiteral("Quests for DKSAVE2.SAV Second")));
}

QTEST_MAIN(TestFollowSaves)
#include "test_FollowSaves.moc"
