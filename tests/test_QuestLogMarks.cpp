// The player's notes, pins and hidden quests in the window's quest log:
// the Notes column shows and edits the notes (F2), pinned rows stand first
// whatever the sort, hidden rows are gone unless View, Show Hidden, the
// commands act on the log's current quest, Copy carries the notes, and a
// damaged notes file is said.

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/QuestLogFilter.h"
#include "ui/QuestLogMarks.h"
#include "ui/QuestLogModel.h"
#include "ui/QuestLogView.h"
#include "ui/QuestNotes.h"

namespace {

constexpr int kNotes = static_cast<int>(QuestColumn::Notes);

// Six return quests of items 1 to 6, each due a month later than the one
// before it but in an order of their own in the save: by deadline the
// save's quests 4, 2, 0, 5, 3, 1.
SaveBuilder SixQuests()
{
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 0, 1, 8);
    save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    const int months[] = {3, 6, 2, 5, 1, 4};
    for (int i = 0; i < 6; ++i)
        save.event(ReturnQuest(1, 1 + i, i % 2, 1404, months[i], 10));
    return save;
}

struct Window : UiGame {
    Window()
    {
        writeSave("1", SixQuests(), 10);
        start();
        frame().showView(WindowView::Log, MainWindow::ViewKept::ThisRunOnly);
    }
    QuestLogView& log() { return *frame().questLog(); }
    QuestLogMarks& marks() { return *frame().questMarks(); }
    QAction& act(const char* name) { return *frame().action(QString::fromLatin1(name)); }
};

// The data folder the window keeps its notes in, under the test's home.
QString NotesFolder()
{
    return QuestNotes::defaultFolder();
}

void RemoveNotes()
{
    QDir(NotesFolder()).removeRecursively();
    QFile::remove(NotesFolder());
}

}  // namespace

class TestQuestLogMarks : public QObject {
    Q_OBJECT

private slots:
    static void initMain() { UseOwnHome(); }
    void init() { RemoveNotes(); }
    void theNotesColumnShowsAndEditsTheNotes();
    void pinnedRowsComeFirstWhateverTheSort_data();
    void pinnedRowsComeFirstWhateverTheSort();
    void hiddenRowsAreGoneUnlessShown();
    void theCommandsActOnTheCurrentQuest();
    void copyCarriesTheNotes();
    void theCsvExportCarriesTheNotes();
    void aDamagedNotesFileIsSaid();
    void aNoteThatCannotBeWrittenIsSaidOnce();
    void aReportReadBeforeTheWindowHasItsNotes();
};

// A note set shows in its row; one typed into the cell is kept in the
// user's data folder and comes back with the next run of the window.
void TestQuestLogMarks::theNotesColumnShowsAndEditsTheNotes()
{
    QVERIFY(NotesFolder().startsWith(QDir::homePath()));
    {
        Window window;
        QuestLogModel& model = window.log().model();
        QVERIFY(model.flags(model.index(0, kNotes)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("no")));

        window.marks().setNote(2, QStringLiteral("ask at the inn"));
        QCOMPARE(model.text(2, kNotes), QStringLiteral("ask at the inn"));
        QCOMPARE(model.data(model.index(2, kNotes)).toString(), QStringLiteral("ask at the inn"));
        QVERIFY(model.setData(model.index(4, kNotes), QStringLiteral("  typed in  ")));
        // Kept without the blanks around it.
        QCOMPARE(model.text(4, kNotes), QStringLiteral("typed in"));
        QCOMPARE(model.data(model.index(4, kNotes), Qt::EditRole).toString(), QStringLiteral("typed in"));
        QVERIFY(model.text(0, kNotes).isEmpty());
        // New reads the save again: the notes stay.
        window.frame().newReport();
        QCOMPARE(window.log().model().text(2, kNotes), QStringLiteral("ask at the inn"));
    }
    QCOMPARE(QDir(NotesFolder()).entryList(QDir::Files).size(), 1);
    Window again;
    QCOMPARE(again.log().model().text(2, kNotes), QStringLiteral("ask at the inn"));
    QCOMPARE(again.log().model().text(4, kNotes), QStringLiteral("typed in"));
    // Written nowhere in the game.
    QVERIFY(!QFile::exists(QString::fromStdString(again.folder.path("SAVES")) + QStringLiteral("/notes")));
}

void TestQuestLogMarks::pinnedRowsComeFirstWhateverTheSort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::newRow("DeadlineAscending") << static_cast<int>(QuestColumn::Deadline) << int(Qt::AscendingOrder);
    QTest::newRow("DeadlineDescending") << static_cast<int>(QuestColumn::Deadline) << int(Qt::DescendingOrder);
    QTest::newRow("WhatDescending") << static_cast<int>(QuestColumn::What) << int(Qt::DescendingOrder);
    QTest::newRow("SaveOrder") << -1 << int(Qt::AscendingOrder);
}

// Pinned quests first, in the sort's order among themselves; the others
// after them in the sort's order; unpinned, each goes back to its place.
void TestQuestLogMarks::pinnedRowsComeFirstWhateverTheSort()
{
    QFETCH(int, column);
    QFETCH(int, order);
    Window window;
    window.log().table()->sortByColumn(column, static_cast<Qt::SortOrder>(order));
    const std::vector<int> unpinned = window.log().shownQuests();
    QCOMPARE(unpinned.size(), std::size_t(6));

    const std::vector<int> pins = {1, 4};
    for (const int quest : pins) {
        window.log().selectQuest(quest);
        window.act("editPin").trigger();
    }
    std::vector<int> expected;
    for (const int quest : unpinned)
        if (std::count(pins.begin(), pins.end(), quest))
            expected.push_back(quest);
    for (const int quest : unpinned)
        if (!std::count(pins.begin(), pins.end(), quest))
            expected.push_back(quest);
    QCOMPARE(window.log().shownQuests(), expected);
    QVERIFY(window.marks().isPinned(1));
    QVERIFY(window.log().filter().isPinned(4));
    // The pin said in words in the status, as shown and as read.
    const QuestLogFilter& filter = window.log().filter();
    const QModelIndex first = filter.index(0, static_cast<int>(QuestColumn::Status));
    const QString status = window.log().model().text(expected[0], static_cast<int>(QuestColumn::Status));
    QCOMPARE(filter.data(first).toString(), status + QStringLiteral(", pinned"));
    QCOMPARE(filter.data(first, Qt::AccessibleTextRole).toString(), status + QStringLiteral(", pinned"));
    QCOMPARE(filter.data(filter.index(5, 0)).toString(), window.log().model().text(expected[5], 0));
    // Its column wide enough for the words.
    const QAbstractItemView* view = window.log().table();
    QVERIFY(window.log().table()->columnWidth(0) >= view->sizeHintForColumn(0));

    // Sorted again by a click on its head: the pins still lead.
    window.log().table()->sortByColumn(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(window.log().shownQuests(), expected);
    // A find that every row matches filters them anew, in the same order.
    window.log().setFindText(QStringLiteral("Item"));
    QCOMPARE(window.log().shownQuests(), expected);
    window.log().setFindText(QString());
    QCOMPARE(window.log().shownQuests(), expected);

    for (const int quest : pins) {
        window.log().selectQuest(quest);
        window.act("editPin").trigger();
    }
    QCOMPARE(window.log().shownQuests(), unpinned);
}

// A hidden quest leaves the log, and Show Hidden brings it back; the
// report keeps it.
void TestQuestLogMarks::hiddenRowsAreGoneUnlessShown()
{
    Window window;
    const std::vector<int> all = window.log().shownQuests();
    window.log().selectQuest(3);
    QVERIFY(window.act("editHide").isEnabled());
    window.act("editHide").trigger();
    std::vector<int> shown = window.log().shownQuests();
    QCOMPARE(shown.size(), std::size_t(5));
    QVERIFY(!std::count(shown.begin(), shown.end(), 3));
    QVERIFY(window.marks().isHidden(3));
    QCOMPARE(window.document->report()->quests().size(), std::size_t(6));

    QVERIFY(!window.act("viewShowHidden").isChecked());
    window.act("viewShowHidden").trigger();
    QVERIFY(window.act("viewShowHidden").isChecked());
    shown = window.log().shownQuests();
    // Back where the sort puts it.
    QCOMPARE(shown, all);
    // Shown, it can be told apart, in words and drawn dim, and taken back.
    const QuestLogFilter& filter = window.log().filter();
    const int at = static_cast<int>(std::find(shown.begin(), shown.end(), 3) - shown.begin());
    QVERIFY(filter.data(filter.index(at, 0)).toString().endsWith(QStringLiteral(", hidden")));
    QCOMPARE(filter.data(filter.index(at, 2), Qt::ForegroundRole).value<QBrush>().color(),
             QPalette().color(QPalette::Disabled, QPalette::Text));
    QVERIFY(!filter.data(filter.index(at == 0 ? 1 : 0, 2), Qt::ForegroundRole).isValid());
    window.log().selectQuest(3);
    QVERIFY(window.act("editHide").isChecked());
    window.act("editHide").trigger();
    QVERIFY(!window.marks().isHidden(3));
    window.act("viewShowHidden").trigger();
    QCOMPARE(window.log().shownQuests().size(), std::size_t(6));

    // Kept: another run hides it again.
    window.log().selectQuest(5);
    window.act("editHide").trigger();
    Window again;
    shown = again.log().shownQuests();
    QCOMPARE(shown.size(), std::size_t(5));
    QVERIFY(!std::count(shown.begin(), shown.end(), 5));
}

// The notes' commands: only with a quest in the log; Note (F2) opens the
// editor in the quest's Notes cell, whatever cell was current.
void TestQuestLogMarks::theCommandsActOnTheCurrentQuest()
{
    Window window;
    window.log().table()->clearSelection();
    window.log().table()->setCurrentIndex(QModelIndex());
    window.frame().showView(WindowView::Log, MainWindow::ViewKept::ThisRunOnly);
    QVERIFY(!window.act("editNote").isEnabled());
    QVERIFY(!window.act("editPin").isEnabled());
    QCOMPARE(window.act("editNote").shortcut(), QKeySequence(Qt::Key_F2));

    window.log().selectQuest(2);
    QVERIFY(window.act("editNote").isEnabled());
    QVERIFY(!window.act("editPin").isChecked());
    window.act("editPin").trigger();
    QVERIFY(window.act("editPin").isChecked());

    // Typed into as the player types: in a window shown.
    window.frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.frame()));
    window.act("editNote").trigger();
    QTableView* table = window.log().table();
    QCOMPARE(table->currentIndex().column(), kNotes);
    QCOMPARE(window.log().filter().mapToSource(table->currentIndex()).row(), 2);
    // The cell's editor is open.
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisibleTo(table));
    QTest::keyClicks(editor, QStringLiteral("by the river"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text once back in the event loop.
    QTRY_COMPARE(window.marks().noteOf(2), QStringLiteral("by the river"));

    // In the report, the log's commands are off.
    window.frame().showView(WindowView::Report, MainWindow::ViewKept::ThisRunOnly);
    QVERIFY(!window.act("editNote").isEnabled());
    QVERIFY(!window.act("editHide").isEnabled());
}

// Copy in the log: heads and cells parted by tabs, the notes among them;
// in the report, the selected quest's lines and its note.
void TestQuestLogMarks::copyCarriesTheNotes()
{
    Window window;
    window.marks().setNote(0, QStringLiteral("first note"));
    window.log().selectQuest(0);
    window.act("editCopy").trigger();
    QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].split(QLatin1Char('\t')).contains(QStringLiteral("Notes")));
    QVERIFY(lines[1].split(QLatin1Char('\t')).contains(QStringLiteral("first note")));
    QCOMPARE(lines[1].split(QLatin1Char('\t')).size(), lines[0].split(QLatin1Char('\t')).size());

    window.log().table()->clearSelection();
    window.act("editCopy").trigger();
    lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);

    window.frame().showView(WindowView::Report, MainWindow::ViewKept::ThisRunOnly);
    window.view().selectQuest(0);
    window.act("editCopy").trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.endsWith(QStringLiteral("Note: first note")), qPrintable(text));
    QVERIFY(text.startsWith(window.view().copyText()));
}

// File, Export, CSV: the log's rows as shown, hidden ones left out, each
// with its note in the last field.
void TestQuestLogMarks::theCsvExportCarriesTheNotes()
{
    Window window;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("quests.csv"));
    window.frame().askExportName = [&path](const QString&) { return path; };
    window.marks().setNote(2, QStringLiteral("ask \"Hilde\"; at the gate"));
    window.log().selectQuest(5);
    window.act("editHide").trigger();
    window.act("fileExportCsv").trigger();
    QCOMPARE(window.messages, QStringList());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 5);
    const std::vector<int> shown = window.log().shownQuests();
    const auto row = std::find(shown.begin(), shown.end(), 2) - shown.begin();
    QVERIFY(lines[1 + row].endsWith(QStringLiteral("\"ask \"\"Hilde\"\"; at the gate\"")));
    QVERIFY(lines[0].endsWith(QStringLiteral("Notes")));
}

// A damaged notes file is moved aside and the window says where it is.
void TestQuestLogMarks::aDamagedNotesFileIsSaid()
{
    SaveHeader party;
    party.firstText = "Hans";
    party.secondText = "A party of four";
    QVERIFY(QDir().mkpath(NotesFolder()));
    const QString path = QDir(NotesFolder()).filePath(QuestNotes::fileNameOf(party));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();

    Window window;
    QCOMPARE(window.messages.size(), 1);
    QVERIFY2(window.messages[0].contains(QStringLiteral(".damaged-")), qPrintable(window.messages[0]));
    QVERIFY(window.frame().messagePane()->text().contains(QStringLiteral(".damaged-")));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(NotesFolder()).entryList({QStringLiteral("*.damaged-*.json")}, QDir::Files).size(), 1);
    // The notes start afresh and are written anew.
    window.marks().setNote(1, QStringLiteral("again"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(window.messages.size(), 1);
}

// The data folder's notes folder is a file: the note holds for the run,
// a message box says why it is not kept once, the status bar each time.
void TestQuestLogMarks::aNoteThatCannotBeWrittenIsSaidOnce()
{
    QVERIFY(QDir().mkpath(QFileInfo(NotesFolder()).path()));
    QFile blocker(NotesFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Window window;
    QCOMPARE(window.messages.size(), 0);
    window.marks().setNote(1, QStringLiteral("first"));
    QCOMPARE(window.messages.size(), 1);
    QVERIFY2(window.messages[0].contains(QStringLiteral("could not be saved")), qPrintable(window.messages[0]));
    window.marks().setNote(2, QStringLiteral("second"));
    QCOMPARE(window.messages.size(), 1);
    QVERIFY(window.frame().messagePane()->text().contains(QStringLiteral("could not be saved")));
    QCOMPARE(window.marks().noteOf(1), QStringLiteral("first"));
    QCOMPARE(window.log().model().text(2, kNotes), QStringLiteral("second"));
    QVERIFY(QFileInfo(NotesFolder()).isFile());
    QFile::remove(NotesFolder());
}

// The document may hold its report before the window is made (the game is
// read while the window is): its notes come, and a damaged file is said,
// once the window runs.
void TestQuestLogMarks::aReportReadBeforeTheWindowHasItsNotes()
{
    {
        Window first;
        first.marks().setNote(3, QStringLiteral("kept"));
    }
    UiGame game;
    game.writeSave("1", SixQuests(), 10);
    game.folder.writeItems(NumberedItems(8));
    game.printer = std::make_unique<CurrentPrinter>(game.font, game.devices.get());
    game.document = std::make_unique<ReportDocument>(GameFolder(game.folder.root()));
    game.document->setPrintsBuildFailures(false);
    game.document->reloadNewest();
    QVERIFY(game.document->report());
    game.window = std::make_unique<MainWindow>(*game.document, *game.printer, game.font);
    game.window->stopMessageHook = [&game](const QString& text) { game.messages.append(text); };
    QTRY_COMPARE(game.window->questMarks()->noteOf(3), QStringLiteral("kept"));
    QCOMPARE(game.window->questLog()->model().text(3, kNotes), QStringLiteral("kept"));
    QCOMPARE(game.messages, QStringList());
}

QTEST_MAIN(TestQuestLogMarks)
#include "test_QuestLogMarks.moc"
