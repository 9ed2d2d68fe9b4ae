// The main window on game folders of the tests' own: start-up state, the
// enable and check rules of the paging commands and Page Mode, the
// accelerators, the bar toggles, Open and New, the caption, the scan's
// message box and Save.

#include <cerrno>
#include <cstring>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Process.h"
#include "UiTestFolder.h"
#include "WriteTargets.h"
#include "core/ReportPrinter.h"
#include "saves/FileList.h"
#include "ui/AboutDlg.h"
#include "ui/CommandIds.h"
#include "ui/OrvDoc.h"
#include "ui/OrvView.h"

namespace {

// Drives the main window through its actions, key strokes and stubbed dialogs, then compares the
// report state, the widgets and the files on disk. A typical test writes saves into a temporary
// game folder, starts the program on it and triggers commands; the saves must be there before the
// start, which scans for them. Hooks for the open dialog, the save name and the message box stand
// in for the user, so they are set before the command that needs them. Tables in the slots ending
// in _data feed the test of the same name. The last tests run the built program as a separate
// process and look at its exit status and output.
struct Paging {
    bool first, previous, next, last;
};

// The values follow the field order of Paging: first, previous, next, last. Swapping two of them
// would still compile, as all four are bool.
Paging PagingState(const CMainFrame& frame)
{
    return {frame.action(ID_VIEW_FIRSTPAGE)->isEnabled(), frame.action(ID_VIEW_PREVIOUSPAGE)->isEnabled(),
            frame.action(ID_VIEW_NEXTPAGE)->isEnabled(), frame.action(ID_VIEW_LASTPAGE)->isEnabled()};
}

// The real tallo, with or without a display to show a window on.
ProcessResult RunTallo(const QStringList& arguments, bool withoutDisplay)
{
    // The arguments are converted to UTF-8 strings, one entry for each, so a space inside an
    // argument does not split it.
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    ProcessOptions options;
    options.withoutDisplay = withoutDisplay;
    // A run that opens a window instead of stopping with a message would wait for a user; thirty
    // seconds bound that wait.
    options.timeoutMilliseconds = 30000;
    return RunProcess(TALLO_BINARY, args, options);
}

// Dropping the first 10 characters removes "Quests for" but keeps the blank after it: "Quests for
// DKSAVE3.SAV Middle..." gives " DKSAVE3.SAV Middle... - Tallo". A title shorter than 10
// characters makes substr throw, so this needs the state of a loaded report.
QString Caption(const ReportState& state)
{
    return QString::fromLatin1(state.reportTitle.substr(10)) + QStringLiteral(" - Tallo");
}

// Grabbing the viewport runs its paint code at once, even while the window is hidden. Tests that
// check the caption after a load depend on this, because the drawing is what puts the report's
// name there.
void Paint(CMainFrame& frame)
{
    frame.view()->viewport()->grab();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot named without it. A new test has to be declared in this section to run.
// The class has no fields, so nothing passes from one test to the next through it.
class TestMainFrame : public QObject {
    Q_OBJECT

private slots:
    void startsInScrollModeWithPagingDisabled();
    void pagingFollowsThePage_data();
    void pagingFollowsThePage();
    void onePageReportDisablesPaging();
    void pageModeTwiceRebuildsInScrollMode();
    void acceleratorsWithoutHandlerDoNothing_data();
    void acceleratorsWithoutHandlerDoNothing();
    void menusShowChecksAndDisabledPrompts();
    void barTogglesHideAndShow_data();
    void barTogglesHideAndShow();
    void openChoosesASave();
    void openWithCancelOrNoChoiceChangesNothing_data();
    void openWithCancelOrNoChoiceChangesNothing();
    void openTheShownSaveReadsItAgain();
    void newAfterOpenReturnsToTheNewestAndRescans();
    void scanFailureShowsTheMessage();
    void unlistableSaveFolderShowsWhy();
    void aboutBoxTexts();
    void windowFitsTheScreen();
    void saveWritesTheReport();
    void saveRefusesTheGameFiles_data();
    void saveRefusesTheGameFiles();
    void saveFollowsTheFileRule_data();
    void saveFollowsTheFileRule();
    void commandLineMistakesGiveTheUsage_data();
    void commandLineMistakesGiveTheUsage();
    void withoutADisplay_data();
    void withoutADisplay();
};

// Checks the state twice, before and after a first drawing, since the caption changes between the
// two. The window is not shown; painting into a pixmap is enough.
void TestMainFrame::startsInScrollModeWithPagingDisabled()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    COrvApp& app = game.start();
    CMainFrame& frame = game.frame();

    // Before the first drawing the document has the default title.
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Tallo"));
    QCOMPARE(app.state().scrollMode, 1);
    // Each of these quests takes three lines in scroll mode, so six give 18. Scroll mode counts
    // the whole report as one page, which is why no paging command has anywhere to go.
    QCOMPARE(app.state().lineCount, 18);
    QCOMPARE(app.state().pageCount, 1);
    const Paging paging = PagingState(frame);
    QVERIFY(!paging.first && !paging.previous && !paging.next && !paging.last);
    QVERIFY(!frame.action(ID_VIEW_PAGEMODE)->isChecked());
    QVERIFY(frame.action(ID_VIEW_PAGEMODE)->isEnabled());
    // The print commands are always enabled.
    QVERIFY(frame.action(ID_FILE_PRINT)->isEnabled());
    QVERIFY(frame.action(ID_FILE_PRINT_PREVIEW)->isEnabled());
    QVERIFY(frame.action(ID_FILE_PRINT_SETUP)->isEnabled());
    QVERIFY(frame.action(ID_FILE_OPEN)->isEnabled());

    // The drawing names the document after the report; the caption follows,
    // leading blank included.
    Paint(frame);
    QCOMPARE(frame.windowTitle(), QStringLiteral(" DKSAVE1.SAV Hans A party of four 1404/3/9  hour 14 - Tallo"));
    QCOMPARE(frame.pane(0)->text(), QStringLiteral("Ready"));

    // The Page Mode button's tooltip and fly-by prompt.
    QWidget* button = frame.toolBar()->widgetForAction(frame.action(ID_VIEW_PAGEMODE));
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Toggles Page mode"));
    QVERIFY(button->statusTip().startsWith(QStringLiteral("Togles display")));
    // A toolbar's action list holds its separators as well as its buttons, so adding either one
    // changes this number.
    QCOMPARE(frame.toolBar()->actions().size(), 12);
}

// Every row starts from a report of three pages with Page Mode just switched on. Backward is
// expected from page 2 on, forward up to page 2, so only the middle page has both. Last and then
// Previous goes 1, 3, 2 and ends with all four commands enabled.
void TestMainFrame::pagingFollowsThePage_data()
{
    QTest::addColumn<QList<int>>("commands");  // after Page Mode
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backward");  // First and Previous enabled
    QTest::addColumn<bool>("forward");   // Next and Last enabled

    QTest::newRow("page mode shows page 1") << QList<int>{} << 1 << false << true;
    QTest::newRow("next goes to page 2") << QList<int>{ID_VIEW_NEXTPAGE} << 2 << true << true;
    QTest::newRow("last goes to page 3") << QList<int>{ID_VIEW_LASTPAGE} << 3 << true << false;
    QTest::newRow("previous from the last") << QList<int>{ID_VIEW_LASTPAGE, ID_VIEW_PREVIOUSPAGE} << 2 << true << true;
    QTest::newRow("first from the last") << QList<int>{ID_VIEW_LASTPAGE, ID_VIEW_FIRSTPAGE} << 1 << false << true;
}

// Runs the row's commands through their actions, so a command that is wrongly disabled leaves the
// page where it was and fails the page check.
void TestMainFrame::pagingFollowsThePage()
{
    QFETCH(QList<int>, commands);
    QFETCH(int, page);
    QFETCH(bool, backward);
    QFETCH(bool, forward);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    // Two quests fit on a page of the test's printer, so six quests make three pages. The rows of
    // the table rest on this count.
    QCOMPARE(game.state().pageCount, 3);
    for (const int id : commands)
        frame.action(id)->trigger();

    QCOMPARE(game.state().currentPage, page);
    const Paging paging = PagingState(frame);
    QCOMPARE(paging.first, backward);
    QCOMPARE(paging.previous, backward);
    QCOMPARE(paging.next, forward);
    QCOMPARE(paging.last, forward);
    QVERIFY(frame.action(ID_VIEW_PAGEMODE)->isChecked());
    // The button is checked apart from the action, as it is the widget the user sees pressed. Had
    // the toolbar made another kind of widget for the action, the cast would give null and the
    // next line would stop the test.
    auto* button = qobject_cast<QToolButton*>(frame.toolBar()->widgetForAction(frame.action(ID_VIEW_PAGEMODE)));
    QVERIFY(button);
    QVERIFY(button->isChecked());
}

// One quest leaves page 1 as both the first and the last page, so neither direction may be
// enabled. Triggering a disabled action does nothing, so the view's handlers are called directly
// to reach their own limits.
void TestMainFrame::onePageReportDisablesPaging()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.action(ID_VIEW_PAGEMODE)->trigger();

    QCOMPARE(game.state().pageCount, 1);
    const Paging paging = PagingState(frame);
    QVERIFY(!paging.first && !paging.previous && !paging.next && !paging.last);
    // The handlers clamp even where the commands are disabled.
    frame.view()->OnViewNextPage();
    QCOMPARE(game.state().currentPage, 1);
    frame.view()->OnViewPreviousPage();
    QCOMPARE(game.state().currentPage, 1);
}

// Switching the mode rebuilds the report from the file and does not just lay out the old lines
// anew. The save grows from three quests to five between the two switches, so the line count shows
// which content was used: 9 for the old, 15 for the new.
void TestMainFrame::pageModeTwiceRebuildsInScrollMode()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(3), 10);
    game.start();
    CMainFrame& frame = game.frame();
    QCOMPARE(game.state().lineCount, 9);

    frame.action(ID_VIEW_PAGEMODE)->trigger();
    // In page mode two quests fill the first page; the third starts the second.
    QCOMPARE(game.state().scrollMode, 0);
    // Being on page 2 before the second switch matters: the return to page 1 checked below would
    // prove nothing from page 1.
    QCOMPARE(game.state().pageCount, 2);
    frame.action(ID_VIEW_NEXTPAGE)->trigger();
    QCOMPARE(game.state().currentPage, 2);

    // The save changes on disk; the second switch reads it again.
    game.writeSave("1", DeliverQuests(5), 10);
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    QCOMPARE(game.state().scrollMode, 1);
    QCOMPARE(game.state().currentPage, 1);
    QCOMPARE(game.state().lineCount, 15);
    QCOMPARE(game.state().pageCount, 1);
    QVERIFY(!frame.action(ID_VIEW_PAGEMODE)->isChecked());
}

// The keys here are ones a user may expect to edit text or change panes. Ctrl+O is the one row
// that must reach a handler; without it, keys that got lost on the way would make the whole table
// pass.
void TestMainFrame::acceleratorsWithoutHandlerDoNothing_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<bool>("handled");  // whether the key reaches a handler

    QTest::newRow("Ctrl+Z undo") << (Qt::CTRL | Qt::Key_Z) << false;
    QTest::newRow("Ctrl+X cut") << (Qt::CTRL | Qt::Key_X) << false;
    QTest::newRow("Ctrl+C copy") << (Qt::CTRL | Qt::Key_C) << false;
    QTest::newRow("Ctrl+V paste") << (Qt::CTRL | Qt::Key_V) << false;
    QTest::newRow("Alt+Backspace undo") << (Qt::ALT | Qt::Key_Backspace) << false;
    QTest::newRow("Shift+Delete cut") << (Qt::SHIFT | Qt::Key_Delete) << false;
    QTest::newRow("Ctrl+Insert copy") << (Qt::CTRL | Qt::Key_Insert) << false;
    QTest::newRow("Shift+Insert paste") << (Qt::SHIFT | Qt::Key_Insert) << false;
    // A key without a modifier is wrapped by hand, since Qt Test wants the type of the streamed
    // value to match its column and a bare Qt::Key does not.
    QTest::newRow("F6 next pane") << QKeyCombination(Qt::Key_F6) << false;
    QTest::newRow("Shift+F6 previous pane") << (Qt::SHIFT | Qt::Key_F6) << false;
    // The control: the same road carries a handled key to its handler.
    QTest::newRow("Ctrl+O open reaches the view") << (Qt::CTRL | Qt::Key_O) << true;
}

// The report stands on page 2 of 3 in Page Mode before the key is sent. A key that paged either
// way, or switched the mode, would then show in the comparison.
void TestMainFrame::acceleratorsWithoutHandlerDoNothing()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, handled);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    frame.action(ID_VIEW_NEXTPAGE)->trigger();
    int dialogs = 0;
    // The stub counts its calls and answers as Cancel would. So even the Ctrl+O row leaves the
    // report as it was, and the checks after the key hold for all rows alike.
    frame.view()->runOpenDialog = [&dialogs](CFileListDlg&) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    frame.show();
    // Shortcuts are matched against the active window, so being visible is not enough; the key
    // must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // A copy, not a reference: the state after the key has to be compared with what it was before.
    const ReportState before = game.state();

    QTest::keyClick(frame.view(), keys.key(), keys.keyboardModifiers());

    QCOMPARE(dialogs, handled ? 1 : 0);
    const ReportState& after = game.state();
    QCOMPARE(after.ReportLines, before.ReportLines);
    QCOMPARE(after.currentPage, before.currentPage);
    QCOMPARE(after.scrollMode, before.scrollMode);
    QCOMPARE(after.savePath, before.savePath);
    QVERIFY(game.messages.isEmpty());
}

// The menus carry check marks, not the toolbar's images, and a disabled
// item's prompt shows in the status bar when it is highlighted.
void TestMainFrame::menusShowChecksAndDisabledPrompts()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The loop ends at the first index for which there is no menu, so a menu added later is
    // covered without a change here.
    for (int m = 0; frame.menu(m); ++m) {
        // Separators are let through, as they carry no command and no image to hide.
        for (QAction* action : frame.menu(m)->actions())
            QVERIFY2(action->isSeparator() || !action->isIconVisibleInMenu(), qPrintable(action->text()));
    }
    QVERIFY(frame.action(ID_VIEW_PAGEMODE)->isCheckable());

    QMenu* view = frame.menu(1);
    QAction* first = frame.action(ID_VIEW_FIRSTPAGE);
    // popup returns at once, where exec would wait for a choice and the mouse move below would not
    // be reached.
    view->popup(frame.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(!first->isEnabled());
    QTest::mouseMove(view, view->actionGeometry(first).center());
    // The prompt arrives through events after the mouse move, so the comparison is tried again
    // until it holds or times out.
    QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("View first page in report"));
    view->close();
}

void TestMainFrame::barTogglesHideAndShow_data()
{
    QTest::addColumn<int>("command");
    // The column holds int, and Qt Test takes only a value of that very type, hence the cast.
    QTest::newRow("toolbar") << int(ID_VIEW_TOOLBAR);
    QTest::newRow("status bar") << int(ID_VIEW_STATUS_BAR);
}

// Triggers the toggle twice and checks bar and mark together each time, so they cannot drift
// apart. The window must be shown first: a child of a hidden window reports itself invisible
// whatever its own setting.
void TestMainFrame::barTogglesHideAndShow()
{
    QFETCH(int, command);

    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.start();
    CMainFrame& frame = game.frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The two bars have different classes, so one side is cast to QWidget to give the conditional
    // expression a common type.
    QWidget* bar = command == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(frame.toolBar()) : frame.statusBar();
    QAction* toggle = frame.action(command);
    QVERIFY(bar->isVisible());
    QVERIFY(toggle->isChecked());

    toggle->trigger();
    QVERIFY(!bar->isVisible());
    QVERIFY(!toggle->isChecked());

    // The View menu shows the mark as it is when it opens.
    emit frame.menu(1)->aboutToShow();
    QVERIFY(!toggle->isChecked());

    toggle->trigger();
    QVERIFY(bar->isVisible());
    QVERIFY(toggle->isChecked());
}

// The times 10, 30 and 20 make save 2 the newest though it is second by name. The save reported at
// the start and the place in the dialog's list thus follow different orders, and mixing them up
// would show.
void TestMainFrame::openChoosesASave()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Oldest"), 10);
    game.writeSave("2", DeliverQuests(2, "Newest"), 30);
    game.writeSave("3", DeliverQuests(3, "Middle"), 20);
    game.start();
    CMainFrame& frame = game.frame();
    QCOMPARE(game.state().saveSuffix, std::string("2"));
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    frame.action(ID_VIEW_NEXTPAGE)->trigger();

    // Three outcomes can be told apart: -2 if the dialog was never run, -1 if it came without a
    // selection, otherwise the row selected.
    int preselected = -2;
    frame.view()->runOpenDialog = [&preselected](CFileListDlg& dialog) {
        const QList<QListWidgetItem*> chosen = dialog.saveList()->selectedItems();
        preselected = chosen.isEmpty() ? -1 : dialog.saveList()->row(chosen.front());
        // A double-click on the third entry chooses it at once.
        dialog.show();
        QListWidget* list = dialog.saveList();
        // Row 2 counts from zero and is DKSAVE3.SAV. The dialog is shown before its rectangle is
        // asked for, so that the click lands on a list that has been laid out.
        const QPoint centre = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        // Handing back the dialog's own result leaves it to the double-click to accept; a fixed
        // Accepted here would hide a double-click that does nothing.
        return dialog.result();
    };
    frame.action(ID_FILE_OPEN)->trigger();

    QCOMPARE(preselected, 1);  // the shown save, second in name order
    QCOMPARE(game.state().saveSuffix, std::string("3"));
    QCOMPARE(game.state().savePath, std::string("SAVES/DKSAVE3.SAV"));
    QVERIFY(game.state().reportTitle.starts_with("Quests for DKSAVE3.SAV Middle"));
    QCOMPARE(game.state().currentPage, 1);
    QCOMPARE(game.state().lineCount, 9);
    Paint(frame);
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral(" DKSAVE3.SAV Middle")));
}

// Three ways to leave the dialog without a save: Cancel with one still selected, OK after the
// selection was cleared, and OK where there was none to select.
void TestMainFrame::openWithCancelOrNoChoiceChangesNothing_data()
{
    QTest::addColumn<bool>("withSaves");
    QTest::addColumn<bool>("pressOk");  // else Cancel
    QTest::addColumn<bool>("clearChoice");

    QTest::newRow("cancel") << true << false << false;
    QTest::newRow("ok with nothing chosen") << true << true << true;
    QTest::newRow("ok on an empty list") << false << true << false;
}

void TestMainFrame::openWithCancelOrNoChoiceChangesNothing()
{
    QFETCH(bool, withSaves);
    QFETCH(bool, pressOk);
    QFETCH(bool, clearChoice);

    UiGame game;
    if (withSaves) {
        game.writeSave("1", DeliverQuests(1), 10);
        game.writeSave("2", DeliverQuests(2), 20);
    } else {
        // The folder exists but is empty, so the scan succeeds with no saves. This keeps the row
        // apart from a save folder that cannot be listed.
        game.folder.mkdir("SAVES");
    }
    game.start();
    CMainFrame& frame = game.frame();
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    // Taken after the switch to Page Mode, so the comparison below starts from the state in which
    // the dialog opens.
    const ReportState before = game.state();
    bool listEmpty = false;
    frame.view()->runOpenDialog = [&](CFileListDlg& dialog) {
        listEmpty = dialog.saveList()->count() == 0;
        // The dialog opens with the shown save selected. Without clearing it, OK would load that
        // save again and the row would not test an empty choice.
        if (clearChoice)
            dialog.saveList()->clearSelection();
        dialog.show();
        QTest::mouseClick(pressOk ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
        return dialog.result();
    };
    frame.action(ID_FILE_OPEN)->trigger();

    QCOMPARE(listEmpty, !withSaves);
    QCOMPARE(game.state().saveSuffix, before.saveSuffix);
    QCOMPARE(game.state().savePath, before.savePath);
    QCOMPARE(game.state().ReportLines, before.ReportLines);
    QCOMPARE(game.state().scrollMode, 0);
}

// Choosing the save already shown must not be taken for no change. The file grows from two quests
// to four behind the program's back, and 12 lines instead of 6 prove that it was read again.
void TestMainFrame::openTheShownSaveReadsItAgain()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.writeSave("2", DeliverQuests(2), 20);
    game.start();
    CMainFrame& frame = game.frame();
    QCOMPARE(game.state().lineCount, 6);

    game.writeSave("2", DeliverQuests(4), 20);
    frame.view()->runOpenDialog = [](CFileListDlg& dialog) {
        dialog.show();
        // Enter confirms the preselected save.
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    frame.action(ID_FILE_OPEN)->trigger();

    QCOMPARE(game.state().saveSuffix, std::string("2"));
    QCOMPARE(game.state().lineCount, 12);
}

// Open first moves away from the newest save, to row 0, which is save 1. New must then drop that
// choice and also scan the folder again: keeping the choice would report save 1, and using the old
// list would report save 2.
void TestMainFrame::newAfterOpenReturnsToTheNewestAndRescans()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Older"), 10);
    game.writeSave("2", DeliverQuests(2, "Newer"), 20);
    game.start();
    CMainFrame& frame = game.frame();
    frame.view()->runOpenDialog = [](CFileListDlg& dialog) {
        dialog.saveList()->setCurrentRow(0);
        dialog.accept();
        return dialog.result();
    };
    frame.action(ID_FILE_OPEN)->trigger();
    QCOMPARE(game.state().saveSuffix, std::string("1"));
    Paint(frame);
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral(" DKSAVE1.SAV Older")));

    // The game writes a save meanwhile; New finds it and reports on it.
    game.writeSave("7", DeliverQuests(3, "Latest"), 40);
    frame.action(ID_FILE_NEW)->trigger();

    // New puts the default title back, and it stays until the next drawing. That is why the
    // caption is checked on both sides of Paint.
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Tallo"));
    QCOMPARE(game.state().SaveList.size(), std::size_t{3});
    QCOMPARE(game.state().saveSuffix, std::string("7"));
    QCOMPARE(game.state().savePath, std::string("SAVES/DKSAVE7.SAV"));
    QCOMPARE(game.state().lineCount, 9);
    Paint(frame);
    QCOMPARE(frame.windowTitle(), Caption(game.state()));
}

// The folder holds one readable save and one entry that fails. The single message must name the
// failing entry, and the start must still end with a report.
void TestMainFrame::scanFailureShowsTheMessage()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    // A folder named like a save cannot be read as one.
    game.folder.mkdir("SAVES/DKSAVE5.SAV");
    game.start();

    QCOMPARE(game.messages.size(), 1);
    const QString path = QFile::decodeName(game.folder.path("SAVES/DKSAVE5.SAV").c_str());
    // Reading a directory as a file fails with EISDIR. The expected text comes from strerror, so
    // the check holds in whatever language the system words its errors.
    QCOMPARE(game.messages.front(), path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR))
                                        + QLatin1Char('\n'));
    // The scan goes on: the readable save is reported.
    QCOMPARE(game.state().saveSuffix, std::string("1"));
    QCOMPARE(game.state().lineCount, 3);
}

// Listing a plain file as a folder fails with ENOTDIR. The start goes on with no saves and an
// empty report, and the message names the folder as the program does, relative to the game folder.
void TestMainFrame::unlistableSaveFolderShowsWhy()
{
    UiGame game;
    // A file where the save folder should be.
    game.folder.writeBytes("SAVES", {0});
    game.start();

    QCOMPARE(game.messages, QStringList{QStringLiteral("SAVES: ") + QString::fromLocal8Bit(std::strerror(ENOTDIR))
                                        + QLatin1Char('\n')});
    QCOMPARE(game.state().lineCount, 0);
    QVERIFY(game.state().SaveList.empty());
}

// Collects the labels in the order the dialog holds them, so the comparison checks their sequence
// as well as their wording. A label without text is passed over.
void TestMainFrame::aboutBoxTexts()
{
    CAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About orv"));
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        texts << label->text();
        // Each text is shown whole.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
    }
    // The project's version, and the system this build is for.
    QCOMPARE(texts, QStringList({QStringLiteral("Tallo Version " TALLO_VERSION " for Linux"),
                                 QStringLiteral("Quest report utility for Darklands")}));
    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    // The count is checked before front() is used, which must not be called on an empty list.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QStringLiteral("OK"));
    QVERIFY(buttons.front()->isDefault());
}

void TestMainFrame::windowFitsTheScreen()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.start();
    CMainFrame& frame = game.frame();
    // The bounds below adapt to the screen. With 1920 units of width available, anything from 800
    // to 1920 passes; with 640, the lower bound becomes min(800, 640) = 640 and the window must
    // fill the width exactly.
    const QSize available = frame.screen()->availableSize();
    QVERIFY(frame.width() <= available.width() && frame.height() <= available.height());
    // Never smaller than the window has always been, where the screen has room.
    QVERIFY(frame.width() >= std::min(800, available.width()) && frame.height() >= std::min(600, available.height()));
    // It shrinks no further than a usable minimum, which the screen holds.
    QVERIFY(frame.minimumWidth() >= 300 && frame.minimumHeight() >= 200);
    QVERIFY(frame.minimumWidth() <= available.width() && frame.minimumHeight() <= available.height());
}

// Saves three times: in scroll mode, in Page Mode and after New. The count of questions asked
// shows when the chosen name is remembered and when it is dropped.
void TestMainFrame::saveWritesTheReport()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    game.start();
    CMainFrame& frame = game.frame();
    COrvDoc& doc = game.app->document();
    const std::string target = game.folder.path("quests.txt");
    int asked = 0;
    doc.askSaveName = [&] {
        ++asked;
        return QFile::decodeName(target.c_str());
    };

    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(asked, 1);
    // The text is put together here by hand, title, empty line, then each line with its line
    // break, so the first save is not measured against the program's own formatter.
    std::string expected = game.state().reportTitle + "\n\n";
    for (const std::string& line : game.state().ReportLines)
        expected += line + "\n";
    const std::vector<std::uint8_t> written = game.folder.readBytes("quests.txt");
    QCOMPARE(std::string(written.begin(), written.end()), expected);

    // The name is kept: a further Save writes the same file without asking.
    frame.action(ID_VIEW_PAGEMODE)->trigger();
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    const std::vector<std::uint8_t> again = game.folder.readBytes("quests.txt");
    // The page layout is compared with the formatter's output, and the search below adds a check
    // that does not depend on it: two quests fill one page, so the footer must read page 1 of 1.
    QCOMPARE(std::string(again.begin(), again.end()), FormatReport(game.state()));
    QVERIFY(std::string(again.begin(), again.end()).find("    Page 1 of 1") != std::string::npos);

    // New forgets it.
    frame.action(ID_FILE_NEW)->trigger();
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 2);
    QVERIFY(game.messages.isEmpty());
}

// The rows reach the game's files by exact name, by another case, by a name not yet taken in the
// save folder and by a detour through "..". Comparing the plain text of the paths would miss some
// of these.
void TestMainFrame::saveRefusesTheGameFiles_data()
{
    QTest::addColumn<QString>("name");  // relative to the game folder
    QTest::newRow("the item list") << QStringLiteral("darkland.lst");
    QTest::newRow("the item list in capitals") << QStringLiteral("DARKLAND.LST");
    QTest::newRow("a save") << QStringLiteral("SAVES/DKSAVE1.SAV");
    QTest::newRow("a new file in the save folder") << QStringLiteral("SAVES/report.txt");
    QTest::newRow("through a dotted path") << QStringLiteral("SAVES/../darkland.lst");
}

void TestMainFrame::saveRefusesTheGameFiles()
{
    QFETCH(QString, name);

    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    game.start();
    const std::vector<std::uint8_t> items = game.folder.readBytes("darkland.lst");
    const std::vector<std::uint8_t> save = game.folder.readBytes("SAVES/DKSAVE1.SAV");
    // The path is joined as it stands and not cleaned up, so ".." reaches Save unchanged. The
    // message must begin with the path in this same form.
    const QString path = QFile::decodeName(game.folder.root().c_str()) + QLatin1Char('/') + name;
    COrvDoc& doc = game.app->document();
    doc.askSaveName = [&] { return path; };

    game.frame().OnCommand(ID_FILE_SAVE);

    QCOMPARE(game.messages.size(), 1);
    QVERIFY(game.messages.front().startsWith(path + QStringLiteral(": ")));
    QCOMPARE(game.folder.readBytes("darkland.lst"), items);
    QCOMPARE(game.folder.readBytes("SAVES/DKSAVE1.SAV"), save);
    QVERIFY(!QFile::exists(QFile::decodeName(game.folder.path("SAVES/report.txt").c_str())));
    // Where the file system tells case apart, the capitals name a file that does not exist yet.
    // Comparing darkland.lst alone would not notice it being created, so its absence is checked
    // too.
    QVERIFY(!QFile::exists(QFile::decodeName(game.folder.path("DARKLAND.LST").c_str())));
    // A refused name must not become the document's path, or the next Save would use it without
    // asking.
    QVERIFY(doc.GetPathName().isEmpty());
}

// Save follows the program's one rule for the files it writes, on every
// target of the shared table.
void TestMainFrame::saveFollowsTheFileRule_data()
{
    QTest::addColumn<int>("row");
    // The row carries only an index, as the targets themselves are built later, inside the test
    // and against its own scene. The cast to int matches the column's type.
    for (std::size_t i = 0; i < writetargets::Cases().size(); ++i)
        QTest::newRow(writetargets::Cases()[i].name) << int(i);
}

void TestMainFrame::saveFollowsTheFileRule()
{
    using namespace writetargets;
    QFETCH(int, row);
    Scene scene;
    const Target target = Cases()[static_cast<std::size_t>(row)].make(scene);
    // A case that cannot be set up here comes back with an empty path and the reason, and is
    // reported as skipped, not as passed.
    if (target.path.empty())
        QSKIP(target.skip.c_str());
    // Both snapshots are taken after the target is prepared and before the program starts, so
    // whatever differs later was done by the program.
    const auto gameBefore = Snapshot(scene.game.root());
    const auto scratchBefore = Snapshot(scene.scratch.root());
    // The application gets a bare pointer to the devices. Declared first, they are destroyed last
    // and outlive it.
    const auto devices = SixLinePages();
    COrvApp app(GameFolder(GameOf(scene, target)), devices.get());
    QStringList messages;
    // Set before InitInstance, so that a message raised during the start is caught as well. One
    // would then upset the message checks after Save.
    app.stopMessageHook = [&messages](const QString& text) { messages << text; };
    QVERIFY(app.InitInstance());
    const QString path = QFile::decodeName(target.path.c_str());
    app.document().askSaveName = [&path] { return path; };
    {
        // The limits live for this block only, around the one command under test. They are gone
        // again before the snapshots and reads below.
        const Limits limits(target);
        app.mainFrame()->OnCommand(ID_FILE_SAVE);
    }

    QVERIFY2(Snapshot(scene.game.root()) == gameBefore, "a game file changed");
    // A refusal must leave no trace: one message with the path and the reason, the scratch folder
    // as it was, and no path kept in the document.
    if (!target.written) {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().startsWith(path + QStringLiteral(": ")), qPrintable(messages.front()));
        // The game's own files are refused by a rule of the program with its own wording; other
        // targets fail with a reason given in the table, in the system's local encoding.
        const QString reason = target.gameFile ? QStringLiteral("one of the game's files")
                                               : QString::fromLocal8Bit(target.reason);
        QVERIFY2(messages.front().contains(reason), qPrintable(messages.front()));
        QVERIFY2(Snapshot(scene.scratch.root()) == scratchBefore, "something was left or changed");
        QVERIFY(app.document().GetPathName().isEmpty());
        return;
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    // The content is read from landsOn and not from path, because the table keeps the place where
    // the data ends up apart from the name that was asked for.
    QCOMPARE(ReadAll(target.landsOn), FormatReport(app.state()));
    QCOMPARE(ModeOf(target.landsOn), target.mode);
    auto after = Snapshot(scene.scratch.root());
    // The snapshots are keyed by path relative to the scratch root, so the written file's path is
    // brought to the same form: a file out.txt in a folder a below the root becomes "a/out.txt".
    const std::string landed = std::filesystem::relative(target.landsOn, scene.scratch.root()).string();
    after.erase(landed);
    auto before = scratchBefore;
    // The target is taken out of both snapshots, since it is meant to change. If it did not exist
    // before, this erases nothing. What remains must be equal, so a leftover temporary file shows
    // as an extra entry.
    before.erase(landed);
    QVERIFY2(after == before, "a temporary file was left");
}

void TestMainFrame::commandLineMistakesGiveTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--page-mode")};
    QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("an option after the folder") << QStringList{QStringLiteral("a"), QStringLiteral("-x")};
    QTest::newRow("following without the window")
        << QStringList{QStringLiteral("--follow"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")};
}

// Each mistake must end with status 2 and the usage on standard error. The text is searched for
// anywhere in the output, as an explanation may come before it.
void TestMainFrame::commandLineMistakesGiveTheUsage()
{
    QFETCH(QStringList, arguments);

    const ProcessResult tallo = RunTallo(arguments, false);
    QCOMPARE(tallo.status, 2);
    QVERIFY(QByteArray::fromStdString(tallo.err).contains("usage: tallo [--follow] [GAME_FOLDER]"));
}

// The command line is read before the window system is asked for: help and
// usage errors work anywhere, and the window says why it cannot open.
void TestMainFrame::withoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected");  // on standard output for 0, standard error otherwise
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("usage: tallo [--follow] [GAME_FOLDER]");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QByteArray("tallo " TALLO_VERSION "\n");
    // Qt takes its own options, with their values.
    QTest::newRow("a Qt option before the version")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")} << 0
        << QByteArray("tallo " TALLO_VERSION "\n");
    // The value is split off at the equals sign, so the complaint names --paper alone. The option
    // itself is known; it is refused for lack of --pdf.
    QTest::newRow("a value after =") << QStringList{QStringLiteral("--paper=A4")} << 2
                                     << QByteArray("tallo: --paper goes with --pdf\nusage: tallo");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << 2
                                       << QByteArray("tallo: unknown option --bogus\nusage: tallo");
    QTest::newRow("the window") << QStringList{QStringLiteral("demo")} << 1
                                << QByteArray("tallo: no display to show the window on");
}

void TestMainFrame::withoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, expected);

    const ProcessResult tallo = RunTallo(arguments, true);
    QCOMPARE(tallo.status, status);
    // Status 0 is looked for on standard output and the others on standard error, so an answer
    // sent to the wrong stream fails. The text must begin with what is expected, so nothing may be
    // printed ahead of it.
    const QByteArray text = QByteArray::fromStdString(status == 0 ? tallo.out : tallo.err);
    QVERIFY2(text.startsWith(expected), text.constData());
}

// Supplies main with a QApplication, which the widgets need. The generated include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainFrame)
#include "test_MainFrame.moc"
