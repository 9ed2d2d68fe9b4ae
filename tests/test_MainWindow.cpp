// The main window on game folders of the tests' own: start-up state, the
// enable and check rules of the paging commands and Page Mode, the
// accelerators, the bar toggles, Open and New, the caption, the scan's
// message box, Save, the size, place and layout it keeps between runs, the
// toolbar buttons' names, and where the focus goes after menus and dialogs.
// HOME and the configuration folder are the test's own.

#include <cerrno>
#include <cstring>
#include <functional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QDockWidget>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QScopeGuard>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "OwnHome.h"
#include "Process.h"
#include "UiTestFolder.h"
#include "WriteTargets.h"
#include "core/GameCharset.h"
#include "core/Report.h"
#include "core/ReportTextOutput.h"
#include "ui/OpenSaveDialog.h"
#include "ui/QuestLogView.h"
#include "ui/Language.h"
#include "ui/ShortcutsDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/AboutDialog.h"
#include "ui/Announcer.h"

namespace {

struct Paging {
    bool first, previous, next, last;
};

// The window's action of that name; a name it has none of ends the test.
QAction* Action(const MainWindow& frame, const QString& name)
{
    QAction* action = frame.action(name);
    if (!action)
        qFatal("no action %s", qPrintable(name));
    return action;
}

QAction* Action(const MainWindow& frame, const char* name)
{
    return Action(frame, QString::fromLatin1(name));
}

Paging PagingState(const MainWindow& frame)
{
    return {Action(frame, "viewFirstPage")->isEnabled(), Action(frame, "viewPreviousPage")->isEnabled(),
            Action(frame, "viewNextPage")->isEnabled(), Action(frame, "viewLastPage")->isEnabled()};
}

// The real tallo, with or without a display to show a window on, with
// `environment` set in it.
ProcessResult RunTallo(const QStringList& arguments, bool withoutDisplay,
                       std::vector<std::pair<std::string, std::string>> environment = {})
{
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    ProcessOptions options;
    options.withoutDisplay = withoutDisplay;
    options.environment = std::move(environment);
    options.timeoutMilliseconds = 30000;
    return RunProcess(TALLO_BINARY, args, options);
}

// What the view shows, to compare before and after a command.
struct Shown {
    std::shared_ptr<const Report> report;
    std::string suffix;
    bool pageMode;
    int page;
    int lines;
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(UiGame& game)
{
    return {game.document->report(), game.document->saveSuffix(), game.view().pageMode(), game.view().currentPage(),
            game.view().pages().lineCount()};
}

// The report as Save writes it in scroll mode: the title, an empty line and
// every line, in UTF-8 as the window shows them.
std::string ScrollText(const Report& report)
{
    std::string text = Utf8FromGame(report.title(), report.titleName()) + "\n\n";
    for (const std::string_view line : report.lines())
        text.append(Utf8FromGame(line)).append("\n");
    return text;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    // Each test starts on no settings: no size, place or layout kept.
    void init() { QSettings().clear(); }

    void startsInScrollModeWithPagingDisabled();
    void withoutAReportNothingPrintsOrSaves();
    void exitTakesTheQuitKeys();
    void captionFollowsEachLoad();
    void pagingFollowsThePage_data();
    void pagingFollowsThePage();
    void onePageReportDisablesPaging();
    void pagingFollowsAChangeOfPaper();
    void pageModeTwiceKeepsTheReportLoaded();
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
    void sizePlaceAndLayoutAreKept();
    void saveWritesTheReport();
    void saveRefusesTheGameFiles_data();
    void saveRefusesTheGameFiles();
    void saveFollowsTheFileRule_data();
    void saveFollowsTheFileRule();
    void commandLineMistakesGiveTheUsage_data();
    void commandLineMistakesGiveTheUsage();
    void withoutADisplay_data();
    void withoutADisplay();
    void helpSpeaksTheWindowsLanguage_data();
    void helpSpeaksTheWindowsLanguage();
    void keyboardShortcutsListEveryKey_data();
    void keyboardShortcutsListEveryKey();
    void settingsTakeEffectAtOnce();
    void toolbarButtonsAreNamedWithoutTheirKeys_data();
    void toolbarButtonsAreNamedWithoutTheirKeys();
    void menuItemsHaveDistinctMnemonics_data();
    void menuItemsHaveDistinctMnemonics();
    void focusComesBackAfterMenusAndDialogs_data();
    void focusComesBackAfterMenusAndDialogs();
    void aScreenReaderIsToldPagesAndFinds();
    void aScreenReaderIsToldANoticeOnce();
};

// With no report (no game here) there is nothing to print or save: no blank
// page, no file of an empty report.
void TestMainWindow::withoutAReportNothingPrintsOrSaves()
{
    UiGame game;
    MainWindow& frame = game.start(false);
    QVERIFY(!game.document->report());
    for (const char* name : {"filePrint", "filePrintPreview", "filePrintDirect", "fileSave", "editCopy"})
        QVERIFY2(!Action(frame, name)->isEnabled(), name);
    QVERIFY(Action(frame, "filePrintSetup")->isEnabled());
    int asked = 0;
    frame.askSaveName = [&asked](const QString&) {
        ++asked;
        return QString();
    };
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 0);
    // A game appears: the commands follow the report.
    game.folder.writeItems(NumberedItems(8));
    game.writeSave("1", DeliverQuests(1), 10);
    Action(frame, "fileNew")->trigger();
    QVERIFY(Action(frame, "filePrint")->isEnabled());
    QVERIFY(Action(frame, "fileSave")->isEnabled());
}

void TestMainWindow::exitTakesTheQuitKeys()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Quit))
        QVERIFY(Action(frame, "appExit")->shortcuts().contains(keys));
    QVERIFY(Action(frame, "appExit")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    QCOMPARE(Action(frame, "appAbout")->text(), QStringLiteral("&About Tallo..."));
    QCOMPARE(Action(frame, "fileSave")->text(), QStringLiteral("Save Report &As...\tCtrl+S"));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTest::keyClick(&frame, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!frame.isVisible());
}

void TestMainWindow::startsInScrollModeWithPagingDisabled()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();

    // The caption follows the report as soon as it is loaded, from the save's name on.
    QCOMPARE(frame.windowTitle(), QStringLiteral("DKSAVE1.SAV Hans A party of four 1404/3/9  hour 14 - Tallo"));
    QVERIFY(!game.view().pageMode());
    QCOMPARE(game.view().pages().lineCount(), 18);
    QCOMPARE(game.view().pageCount(), 1);
    const Paging paging = PagingState(frame);
    QVERIFY(!paging.first && !paging.previous && !paging.next && !paging.last);
    QVERIFY(!Action(frame, "viewPageMode")->isChecked());
    QVERIFY(Action(frame, "viewPageMode")->isEnabled());
    // The print commands are always enabled.
    QVERIFY(Action(frame, "filePrint")->isEnabled());
    QVERIFY(Action(frame, "filePrintPreview")->isEnabled());
    QVERIFY(Action(frame, "filePrintSetup")->isEnabled());
    QVERIFY(Action(frame, "fileOpen")->isEnabled());
    QCOMPARE(frame.messagePane()->text(), QStringLiteral("Ready"));

    // The Page Mode button's tooltip and fly-by prompt.
    QWidget* button = frame.toolBar()->widgetForAction(Action(frame, "viewPageMode"));
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Toggles Page mode"));
    QVERIFY(button->statusTip().startsWith(QStringLiteral("Togles display")));
    QCOMPARE(frame.toolBar()->actions().size(), 12);
}

// "Untitled" only before the first load; after it the report's title, or
// none where there is no report, each at once, without a paint between.
void TestMainWindow::captionFollowsEachLoad()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "First"), 10);
    game.folder.writeItems(NumberedItems(8));
    game.printer = std::make_unique<CurrentPrinter>(game.font, game.devices.get());
    game.document = std::make_unique<ReportDocument>(GameFolder(game.folder.root()));
    game.document->setPrintsBuildFailures(false);
    MainWindow frame(*game.document, *game.printer, game.font);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Tallo"));

    game.document->reloadNewest();
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral("DKSAVE1.SAV First A party of four")));

    QVERIFY(QFile::remove(QFile::decodeName(game.folder.path("SAVES/DKSAVE1.SAV").c_str())));
    game.document->reloadNewest();
    QCOMPARE(frame.windowTitle(), QStringLiteral("Tallo"));

    game.writeSave("2", DeliverQuests(1, "Second"), 20);
    game.document->reloadNewest();
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral("DKSAVE2.SAV Second A party of four")));
}

void TestMainWindow::pagingFollowsThePage_data()
{
    QTest::addColumn<QStringList>("commands");  // after Page Mode
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("backward");  // First and Previous enabled
    QTest::addColumn<bool>("forward");   // Next and Last enabled

    QTest::newRow("page mode shows page 1") << QStringList{} << 1 << false << true;
    QTest::newRow("next goes to page 2") << QStringList{QStringLiteral("viewNextPage")} << 2 << true << true;
    QTest::newRow("last goes to page 3") << QStringList{QStringLiteral("viewLastPage")} << 3 << true << false;
    QTest::newRow("previous from the last")
        << QStringList{QStringLiteral("viewLastPage"), QStringLiteral("viewPreviousPage")} << 2 << true << true;
    QTest::newRow("first from the last")
        << QStringList{QStringLiteral("viewLastPage"), QStringLiteral("viewFirstPage")} << 1 << false << true;
}

void TestMainWindow::pagingFollowsThePage()
{
    QFETCH(QStringList, commands);
    QFETCH(int, page);
    QFETCH(bool, backward);
    QFETCH(bool, forward);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    Action(frame, "viewPageMode")->trigger();
    QCOMPARE(game.view().pageCount(), 3);
    for (const QString& name : commands)
        Action(frame, name)->trigger();

    QCOMPARE(game.view().currentPage(), page);
    const Paging paging = PagingState(frame);
    QCOMPARE(paging.first, backward);
    QCOMPARE(paging.previous, backward);
    QCOMPARE(paging.next, forward);
    QCOMPARE(paging.last, forward);
    QVERIFY(Action(frame, "viewPageMode")->isChecked());
    auto* button = qobject_cast<QToolButton*>(frame.toolBar()->widgetForAction(Action(frame, "viewPageMode")));
    QVERIFY(button);
    QVERIFY(button->isChecked());
}

void TestMainWindow::onePageReportDisablesPaging()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    Action(frame, "viewPageMode")->trigger();

    QCOMPARE(game.view().pageCount(), 1);
    const Paging paging = PagingState(frame);
    QVERIFY(!paging.first && !paging.previous && !paging.next && !paging.last);
    // The view's slots clamp even where the commands are disabled.
    game.view().nextPage();
    QCOMPARE(game.view().currentPage(), 1);
    game.view().previousPage();
    QCOMPARE(game.view().currentPage(), 1);
}

// A paper chosen that holds more lines lays the pages out again at once, and
// the paging commands follow: page 2 of 3 becomes page 2 of 2, the last.
void TestMainWindow::pagingFollowsAChangeOfPaper()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    Action(frame, "viewPageMode")->trigger();
    Action(frame, "viewNextPage")->trigger();
    QCOMPARE(game.view().currentPage(), 2);
    QVERIFY(PagingState(frame).next);

    // Paper 254 units high: (254 - 100 - 2 * 14) / 14 = 9 lines, three quests a page.
    game.devices->setPrinter(FixedPrinterModel(100, {850, 254}, {0, 0}, {850, 254}, {14, 0, kAveCharWidth}));
    game.printer->printerEdited();

    QCOMPARE(game.view().pageCount(), 2);
    QCOMPARE(game.view().currentPage(), 2);
    Paging paging = PagingState(frame);
    QVERIFY(paging.first && paging.previous);
    QVERIFY(!paging.next && !paging.last);

    // So do they after a load: New on a save of one page.
    game.writeSave("1", DeliverQuests(1), 10);
    Action(frame, "fileNew")->trigger();
    QCOMPARE(game.view().pageCount(), 1);
    paging = PagingState(frame);
    QVERIFY(!paging.first && !paging.previous && !paging.next && !paging.last);
    QVERIFY(Action(frame, "viewPageMode")->isChecked());
}

// Page Mode lays out the report loaded; it reads no game file, so a save
// the game has rewritten meanwhile shows only after New.
void TestMainWindow::pageModeTwiceKeepsTheReportLoaded()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(3), 10);
    MainWindow& frame = game.start();
    QCOMPARE(game.view().pages().lineCount(), 9);
    const std::shared_ptr<const Report> loaded = game.document->report();

    Action(frame, "viewPageMode")->trigger();
    // In page mode two quests fill the first page; the third starts the second.
    QVERIFY(game.view().pageMode());
    QCOMPARE(game.view().pageCount(), 2);
    Action(frame, "viewNextPage")->trigger();
    QCOMPARE(game.view().currentPage(), 2);

    game.writeSave("1", DeliverQuests(5), 10);
    Action(frame, "viewPageMode")->trigger();
    QVERIFY(!game.view().pageMode());
    QCOMPARE(game.view().currentPage(), 1);
    QCOMPARE(game.view().pages().lineCount(), 9);
    QCOMPARE(game.view().pageCount(), 1);
    QCOMPARE(game.document->report(), loaded);
    QVERIFY(!Action(frame, "viewPageMode")->isChecked());

    Action(frame, "fileNew")->trigger();
    QCOMPARE(game.view().pages().lineCount(), 15);
}

void TestMainWindow::acceleratorsWithoutHandlerDoNothing_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<bool>("handled");  // whether the key reaches Open's handler

    QTest::newRow("Ctrl+Z undo") << (Qt::CTRL | Qt::Key_Z) << false;
    QTest::newRow("Ctrl+X cut") << (Qt::CTRL | Qt::Key_X) << false;
    QTest::newRow("Ctrl+V paste") << (Qt::CTRL | Qt::Key_V) << false;
    QTest::newRow("Alt+Backspace undo") << (Qt::ALT | Qt::Key_Backspace) << false;
    QTest::newRow("Shift+Delete cut") << (Qt::SHIFT | Qt::Key_Delete) << false;
    QTest::newRow("Shift+Insert paste") << (Qt::SHIFT | Qt::Key_Insert) << false;
    QTest::newRow("F6 next pane") << QKeyCombination(Qt::Key_F6) << false;
    QTest::newRow("Shift+F6 previous pane") << (Qt::SHIFT | Qt::Key_F6) << false;
    // Copy has a handler, which puts text on the clipboard and changes
    // nothing shown.
    QTest::newRow("Ctrl+C copy changes nothing shown") << (Qt::CTRL | Qt::Key_C) << false;
    QTest::newRow("Ctrl+Insert copy changes nothing shown") << (Qt::CTRL | Qt::Key_Insert) << false;
    // The control: the same road carries a handled key to its handler.
    QTest::newRow("Ctrl+O open reaches the window") << (Qt::CTRL | Qt::Key_O) << true;
}

void TestMainWindow::acceleratorsWithoutHandlerDoNothing()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, handled);

    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    Action(frame, "viewPageMode")->trigger();
    Action(frame, "viewNextPage")->trigger();
    int dialogs = 0;
    frame.runOpenDialog = [&dialogs](OpenSaveDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const Shown before = ShownBy(game);

    QTest::keyClick(frame.view(), keys.key(), keys.keyboardModifiers());

    QCOMPARE(dialogs, handled ? 1 : 0);
    QVERIFY(ShownBy(game) == before);
    QVERIFY(game.messages.isEmpty());
}

// The menus carry check marks, not the toolbar's images, and a disabled
// item's prompt shows in the status bar when it is highlighted.
void TestMainWindow::menusShowChecksAndDisabledPrompts()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    for (int m = 0; frame.menu(m); ++m) {
        for (QAction* action : frame.menu(m)->actions())
            QVERIFY2(action->isSeparator() || !action->isIconVisibleInMenu(), qPrintable(action->text()));
    }
    QVERIFY(Action(frame, "viewPageMode")->isCheckable());

    // File, Edit, View, Help.
    QMenu* view = frame.menu(2);
    QCOMPARE(view->title(), QStringLiteral("&View"));
    QAction* first = Action(frame, "viewFirstPage");
    view->popup(frame.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(!first->isEnabled());
    QTest::mouseMove(view, view->actionGeometry(first).center());
    QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("View first page in report"));
    view->close();
}

void TestMainWindow::barTogglesHideAndShow_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("toolbar") << QStringLiteral("viewToolbar");
    QTest::newRow("status bar") << QStringLiteral("viewStatusBar");
}

void TestMainWindow::barTogglesHideAndShow()
{
    QFETCH(QString, command);

    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget* bar = command == QLatin1String("viewToolbar") ? static_cast<QWidget*>(frame.toolBar())
                                                          : frame.statusBar();
    QAction* toggle = Action(frame, command);
    QVERIFY(bar->isVisible());
    QVERIFY(toggle->isChecked());

    toggle->trigger();
    QVERIFY(!bar->isVisible());
    QVERIFY(!toggle->isChecked());

    // The View menu shows the mark as it is when it opens.
    emit frame.menu(2)->aboutToShow();
    QVERIFY(!toggle->isChecked());

    toggle->trigger();
    QVERIFY(bar->isVisible());
    QVERIFY(toggle->isChecked());
}

void TestMainWindow::openChoosesASave()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Oldest"), 10);
    game.writeSave("2", DeliverQuests(2, "Newest"), 30);
    game.writeSave("3", DeliverQuests(3, "Middle"), 20);
    MainWindow& frame = game.start();
    QCOMPARE(game.document->saveSuffix(), std::string("2"));
    Action(frame, "viewPageMode")->trigger();
    Action(frame, "viewNextPage")->trigger();

    int preselected = -2;
    frame.runOpenDialog = [&preselected](OpenSaveDialog& dialog) {
        preselected = dialog.selectedRow();
        // A double-click on the third entry chooses it at once.
        dialog.show();
        QTreeWidget* list = dialog.saveList();
        const QPoint centre = list->visualItemRect(dialog.row(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        return dialog.result();
    };
    Action(frame, "fileOpen")->trigger();

    QCOMPARE(preselected, 1);  // the shown save, second in name order
    QCOMPARE(game.document->saveSuffix(), std::string("3"));
    QVERIFY(game.document->report());
    QCOMPARE(game.document->report()->savePath(), std::string("SAVES/DKSAVE3.SAV"));
    QVERIFY(game.document->report()->title().starts_with("Quests for DKSAVE3.SAV Middle"));
    QCOMPARE(game.view().currentPage(), 1);
    QVERIFY(game.view().pageMode());
    QCOMPARE(game.view().pageCount(), 2);
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral("DKSAVE3.SAV Middle")));
}

void TestMainWindow::openWithCancelOrNoChoiceChangesNothing_data()
{
    QTest::addColumn<bool>("withSaves");
    QTest::addColumn<bool>("pressOk");  // else Cancel
    QTest::addColumn<bool>("clearChoice");

    QTest::newRow("cancel") << true << false << false;
    QTest::newRow("ok with nothing chosen") << true << true << true;
    QTest::newRow("ok on an empty list") << false << true << false;
}

void TestMainWindow::openWithCancelOrNoChoiceChangesNothing()
{
    QFETCH(bool, withSaves);
    QFETCH(bool, pressOk);
    QFETCH(bool, clearChoice);

    UiGame game;
    if (withSaves) {
        game.writeSave("1", DeliverQuests(1), 10);
        game.writeSave("2", DeliverQuests(2), 20);
    } else {
        game.folder.mkdir("SAVES");
    }
    MainWindow& frame = game.start();
    Action(frame, "viewPageMode")->trigger();
    const Shown before = ShownBy(game);
    QSignalSpy loads(game.document.get(), &ReportDocument::reportChanged);
    bool listEmpty = false;
    frame.runOpenDialog = [&](OpenSaveDialog& dialog) {
        listEmpty = dialog.rowCount() == 0;
        if (clearChoice)
            dialog.saveList()->clearSelection();
        dialog.show();
        QTest::mouseClick(pressOk ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
        return dialog.result();
    };
    Action(frame, "fileOpen")->trigger();

    QCOMPARE(listEmpty, !withSaves);
    QCOMPARE(loads.count(), 0);
    QVERIFY(ShownBy(game) == before);
    QVERIFY(game.view().pageMode());
}

void TestMainWindow::openTheShownSaveReadsItAgain()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.writeSave("2", DeliverQuests(2), 20);
    MainWindow& frame = game.start();
    QCOMPARE(game.view().pages().lineCount(), 6);

    game.writeSave("2", DeliverQuests(4), 20);
    frame.runOpenDialog = [](OpenSaveDialog& dialog) {
        dialog.show();
        // Enter confirms the preselected save.
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    Action(frame, "fileOpen")->trigger();

    QCOMPARE(game.document->saveSuffix(), std::string("2"));
    QCOMPARE(game.view().pages().lineCount(), 12);
}

void TestMainWindow::newAfterOpenReturnsToTheNewestAndRescans()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Older"), 10);
    game.writeSave("2", DeliverQuests(2, "Newer"), 20);
    MainWindow& frame = game.start();
    frame.runOpenDialog = [](OpenSaveDialog& dialog) {
        dialog.selectRow(0);
        dialog.accept();
        return dialog.result();
    };
    Action(frame, "fileOpen")->trigger();
    QCOMPARE(game.document->saveSuffix(), std::string("1"));
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral("DKSAVE1.SAV Older")));

    // The game writes a save meanwhile; New finds it and reports on it.
    game.writeSave("7", DeliverQuests(3, "Latest"), 40);
    Action(frame, "fileNew")->trigger();

    QCOMPARE(game.document->saves().saves.size(), std::size_t{3});
    QCOMPARE(game.document->saveSuffix(), std::string("7"));
    QCOMPARE(game.document->report()->savePath(), std::string("SAVES/DKSAVE7.SAV"));
    QCOMPARE(game.view().pages().lineCount(), 9);
    QCOMPARE(frame.windowTitle(), QStringLiteral("DKSAVE7.SAV Latest A party of four 1404/3/9  hour 14 - Tallo"));
}

void TestMainWindow::scanFailureShowsTheMessage()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    // A folder named like a save cannot be read as one.
    game.folder.mkdir("SAVES/DKSAVE5.SAV");
    game.start();

    QCOMPARE(game.messages.size(), 1);
    const QString path = QFile::decodeName(game.folder.path("SAVES/DKSAVE5.SAV").c_str());
    QCOMPARE(game.messages.front(), path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR))
                                        + QLatin1Char('\n'));
    // The scan goes on: the readable save is reported.
    QCOMPARE(game.document->saveSuffix(), std::string("1"));
    QCOMPARE(game.view().pages().lineCount(), 3);
}

void TestMainWindow::unlistableSaveFolderShowsWhy()
{
    UiGame game;
    // A file where the save folder should be.
    game.folder.writeBytes("SAVES", {0});
    game.start();

    QCOMPARE(game.messages, QStringList{QStringLiteral("SAVES: ") + QString::fromLocal8Bit(std::strerror(ENOTDIR))
                                        + QLatin1Char('\n')});
    QCOMPARE(game.view().pages().lineCount(), 0);
    QVERIFY(game.document->saves().saves.empty());
    QVERIFY(game.view().notice().contains(QStringLiteral("could not read the save folder")));
}

void TestMainWindow::aboutBoxTexts()
{
    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tallo"));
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
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QStringLiteral("OK"));
    QVERIFY(buttons.front()->isDefault());
}

void TestMainWindow::windowFitsTheScreen()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    const QSize available = frame.screen()->availableSize();
    QVERIFY(frame.width() <= available.width() && frame.height() <= available.height());
    // Never smaller than the window has always been, where the screen has room.
    QVERIFY(frame.width() >= std::min(800, available.width()) && frame.height() >= std::min(600, available.height()));
    // It shrinks no further than a usable minimum, which the screen holds.
    QVERIFY(frame.minimumWidth() >= 300 && frame.minimumHeight() >= 200);
    QVERIFY(frame.minimumWidth() <= available.width() && frame.minimumHeight() <= available.height());
}

// The window's size and place, where its toolbar stands and whether it is
// shown, and where the map's dock stands, as the user left them at close:
// the next window opens so.
void TestMainWindow::sizePlaceAndLayoutAreKept()
{
    QRect geometry;
    {
        UiGame game;
        game.writeSave("1", DeliverQuests(1), 10);
        MainWindow& frame = game.start();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(!QSettings().contains(QStringLiteral("Window/Geometry")));
        // Clear of the screen's edges, where the window system may move a window back.
        frame.setGeometry(QRect(QPoint(60, 80), QSize(520, 410)));
        frame.addToolBar(Qt::LeftToolBarArea, frame.toolBar());
        frame.addDockWidget(Qt::LeftDockWidgetArea, frame.mapDock());
        Action(frame, "viewQuestMap")->trigger();
        Action(frame, "viewToolbar")->trigger();
        QTRY_COMPARE(frame.geometry(), QRect(QPoint(60, 80), QSize(520, 410)));
        geometry = frame.geometry();
        QVERIFY(frame.close());
    }
    QVERIFY(!QSettings().value(QStringLiteral("Window/Geometry")).toByteArray().isEmpty());
    QVERIFY(!QSettings().value(QStringLiteral("Window/State")).toByteArray().isEmpty());

    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    MainWindow& frame = game.start();
    QCOMPARE(frame.toolBarArea(frame.toolBar()), Qt::LeftToolBarArea);
    QCOMPARE(frame.dockWidgetArea(frame.mapDock()), Qt::LeftDockWidgetArea);
    QVERIFY(frame.toolBar()->isHidden());
    QVERIFY(!frame.mapDock()->isHidden());
    QVERIFY(!Action(frame, "viewToolbar")->isChecked());
    QVERIFY(Action(frame, "viewQuestMap")->isChecked());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.geometry(), geometry);
}

void TestMainWindow::saveWritesTheReport()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    game.writeSave("2", DeliverQuests(3, "J{rg"), 20);
    MainWindow& frame = game.start();
    // A folder of the game folder's own, beside its save folder.
    game.folder.mkdir("reports");
    const std::string target = game.folder.path("reports/quests.txt");
    QStringList suggested;
    frame.askSaveName = [&](const QString& name) {
        suggested << name;
        return QFile::decodeName(target.c_str());
    };

    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);

    // The save's own name in the home folder, to begin with.
    QCOMPARE(suggested, QStringList{QDir::home().filePath(QStringLiteral("DKSAVE2.txt"))});
    const std::vector<std::uint8_t> written = game.folder.readBytes("reports/quests.txt");
    QCOMPARE(std::string(written.begin(), written.end()), ScrollText(*game.document->report()));
    // In UTF-8, as the window shows the game's letters.
    QVERIFY(std::string(written.begin(), written.end()).starts_with("Quests for DKSAVE2.SAV J\xC3\xB6rg A party"));

    // Every save asks again, in the folder last used: another save's report
    // never goes over the first file unasked.
    game.frame().runOpenDialog = [](OpenSaveDialog& dialog) {
        dialog.selectRow(0);
        dialog.accept();
        return dialog.result();
    };
    Action(frame, "fileOpen")->trigger();
    Action(frame, "viewPageMode")->trigger();
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested.size(), 2);
    QCOMPARE(suggested.back(), QFile::decodeName(game.folder.path("reports/DKSAVE1.txt").c_str()));
    const std::vector<std::uint8_t> again = game.folder.readBytes("reports/quests.txt");
    QCOMPARE(std::string(again.begin(), again.end()),
             FormatReportUtf8(game.document->report()->title(), game.document->report()->titleName(),
                              game.view().pages()));
    QVERIFY(std::string(again.begin(), again.end()).find("    Page 1 of 1") != std::string::npos);

    // Cancelled, nothing is written.
    frame.askSaveName = [](const QString&) { return QString(); };
    QTest::keyClick(frame.view(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(game.folder.readBytes("reports/quests.txt"), again);
    QVERIFY(game.messages.isEmpty());
}

void TestMainWindow::saveRefusesTheGameFiles_data()
{
    QTest::addColumn<QString>("name");  // relative to the game folder
    QTest::newRow("the item list") << QStringLiteral("darkland.lst");
    QTest::newRow("the item list in capitals") << QStringLiteral("DARKLAND.LST");
    QTest::newRow("a save") << QStringLiteral("SAVES/DKSAVE1.SAV");
    QTest::newRow("a new file in the save folder") << QStringLiteral("SAVES/report.txt");
    QTest::newRow("through a dotted path") << QStringLiteral("SAVES/../darkland.lst");
    QTest::newRow("a new file in the game folder") << QStringLiteral("quests.txt");
}

void TestMainWindow::saveRefusesTheGameFiles()
{
    QFETCH(QString, name);

    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    MainWindow& frame = game.start();
    const std::vector<std::uint8_t> items = game.folder.readBytes("darkland.lst");
    const std::vector<std::uint8_t> save = game.folder.readBytes("SAVES/DKSAVE1.SAV");
    const QString path = QFile::decodeName(game.folder.root().c_str()) + QLatin1Char('/') + name;
    int asked = 0;
    frame.askSaveName = [&](const QString&) {
        ++asked;
        return path;
    };

    Action(frame, "fileSave")->trigger();

    QCOMPARE(game.messages.size(), 1);
    QVERIFY(game.messages.front().startsWith(path + QStringLiteral(": ")));
    QCOMPARE(game.folder.readBytes("darkland.lst"), items);
    QCOMPARE(game.folder.readBytes("SAVES/DKSAVE1.SAV"), save);
    QVERIFY(!QFile::exists(QFile::decodeName(game.folder.path("SAVES/report.txt").c_str())));
    QVERIFY(!QFile::exists(QFile::decodeName(game.folder.path("DARKLAND.LST").c_str())));
    QVERIFY(!QFile::exists(QFile::decodeName(game.folder.path("quests.txt").c_str())));
    // The name refused is not kept: the next Save asks again.
    Action(frame, "fileSave")->trigger();
    QCOMPARE(asked, 2);
}

// Save follows the program's one rule for the files it writes, on every
// target of the shared table.
void TestMainWindow::saveFollowsTheFileRule_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < writetargets::Cases().size(); ++i)
        QTest::newRow(writetargets::Cases()[i].name) << int(i);
}

void TestMainWindow::saveFollowsTheFileRule()
{
    using namespace writetargets;
    QFETCH(int, row);
    Scene scene;
    const Target target = Cases()[static_cast<std::size_t>(row)].make(scene);
    if (target.path.empty())
        QSKIP(target.skip.c_str());
    const auto gameBefore = Snapshot(scene.game.root());
    const auto scratchBefore = Snapshot(scene.scratch.root());
    const auto devices = SixLinePages();
    const ReportFont font;
    CurrentPrinter printer(font, devices.get());
    ReportDocument document{GameFolder(GameOf(scene, target))};
    document.setPrintsBuildFailures(false);
    MainWindow frame(document, printer, font);
    QStringList messages;
    frame.stopMessageHook = [&messages](const QString& text) { messages << text; };
    document.reloadNewest();
    QVERIFY(document.report());
    const QString path = QFile::decodeName(target.path.c_str());
    int asked = 0;
    frame.askSaveName = [&path, &asked](const QString&) {
        ++asked;
        return path;
    };
    {
        const Limits limits(target);
        Action(frame, "fileSave")->trigger();
    }

    QVERIFY2(Snapshot(scene.game.root()) == gameBefore, "a game file changed");
    if (!target.written) {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().startsWith(path + QStringLiteral(": ")), qPrintable(messages.front()));
        // The window's own words for each refusal as the game's.
        const auto says = [&messages](GameRefusal refusal) {
            switch (refusal) {
            case GameRefusal::GameFile:
                return messages.front().contains(QStringLiteral("this is one of the game's files."));
            case GameRefusal::GameName:
                return messages.front().contains(QStringLiteral("Tallo writes no file named as the game's files."));
            case GameRefusal::GameFolder:
                return messages.front().contains(QStringLiteral("this is the game's folder, or a copy of it."));
            case GameRefusal::None:
                break;
            }
            return false;
        };
        if (target.refusal != GameRefusal::None)
            QVERIFY2(says(target.refusal) || (target.orRefusal != GameRefusal::None && says(target.orRefusal)),
                     qPrintable(messages.front()));
        else
            QVERIFY2(messages.front().contains(QString::fromLocal8Bit(target.reason)), qPrintable(messages.front()));
        QVERIFY2(Snapshot(scene.scratch.root()) == scratchBefore, "something was left or changed");
        // The name refused is not kept.
        frame.askSaveName = [&asked](const QString&) {
            ++asked;
            return QString();
        };
        Action(frame, "fileSave")->trigger();
        QCOMPARE(asked, 2);
        return;
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(ReadAll(target.landsOn), ScrollText(*document.report()));
    QCOMPARE(ModeOf(target.landsOn), target.mode);
    const auto after = AllButTheTarget(Snapshot(scene.scratch.root()), scene, target);
    const auto before = AllButTheTarget(scratchBefore, scene, target);
    QVERIFY2(after == before, "a temporary file was left");
}

// A mistake is said in two lines, the mistake and where to read how it is
// done, as GNU tools say it; help or the version beside it does not hide it.
void TestMainWindow::commandLineMistakesGiveTheUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("mistake");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--page-mode")}
                                       << QByteArray("unknown option --page-mode");
    QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                 << QByteArray("more than one GAME_FOLDER given");
    QTest::newRow("an option after the folder") << QStringList{QStringLiteral("a"), QStringLiteral("-x")}
                                                << QByteArray("unknown option -x");
    QTest::newRow("following without the window")
        << QStringList{QStringLiteral("--follow"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")}
        << QByteArray("--follow goes with the window, not with --print, --pdf or --map");
    QTest::newRow("a wait beyond an hour")
        << QStringList{QStringLiteral("--print"), QStringLiteral("--print-wait"), QStringLiteral("3601")}
        << QByteArray("--print-wait needs a number of seconds from 0 to 3600, not 3601");
    QTest::newRow("a wait below nothing")
        << QStringList{QStringLiteral("--print"), QStringLiteral("--print-wait=-1")}
        << QByteArray("--print-wait needs a number of seconds from 0 to 3600, not -1");
    QTest::newRow("a wait that is no number")
        << QStringList{QStringLiteral("--print"), QStringLiteral("--print-wait"), QStringLiteral("soon")}
        << QByteArray("--print-wait needs a number of seconds from 0 to 3600, not soon");
    QTest::newRow("a wait without its seconds") << QStringList{QStringLiteral("--print"), QStringLiteral("--print-wait")}
                                                << QByteArray("--print-wait needs a number of seconds from 0 to 3600");
    QTest::newRow("a wait without --print")
        << QStringList{QStringLiteral("--print-wait"), QStringLiteral("5"), QStringLiteral("--pdf"), QStringLiteral("out.pdf")}
        << QByteArray("--print-wait goes with --print");
    QTest::newRow("the version and a mistake") << QStringList{QStringLiteral("--version"), QStringLiteral("--bogus")}
                                               << QByteArray("unknown option --bogus");
    QTest::newRow("help and a mistake") << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")}
                                        << QByteArray("unknown option --bogus");
    QTest::newRow("help and an order not known")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--sort=bogus")}
        << QByteArray("--sort needs save, deadline or nearest");
    QTest::newRow("an order not known and the version")
        << QStringList{QStringLiteral("--sort"), QStringLiteral("bogus"), QStringLiteral("--version")}
        << QByteArray("--sort needs save, deadline or nearest");
    QTest::newRow("help and a language not known")
        << QStringList{QStringLiteral("--language=fr"), QStringLiteral("--help")}
        << QByteArray("unknown language fr (en or de)");
    QTest::newRow("help and a PDF named as text")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--pdf"), QStringLiteral("o.txt")}
        << QByteArray("--pdf needs a FILE ending in .pdf");
    QTest::newRow("a PDF named as text") << QStringList{QStringLiteral("--pdf=o.txt")}
                                         << QByteArray("--pdf needs a FILE ending in .pdf");
    QTest::newRow("a PDF without an ending") << QStringList{QStringLiteral("--pdf"), QStringLiteral("report")}
                                             << QByteArray("--pdf needs a FILE ending in .pdf");
    QTest::newRow("a PDF named as a map") << QStringList{QStringLiteral("--pdf"), QStringLiteral("quests.svg")}
                                          << QByteArray("--pdf needs a FILE ending in .pdf");
    QTest::newRow("a map named as a PDF") << QStringList{QStringLiteral("--map"), QStringLiteral("quests.pdf")}
                                          << QByteArray("--map needs a FILE ending in .svg or .png");
    QTest::newRow("help and a map named as a picture")
        << QStringList{QStringLiteral("--map=m.jpg"), QStringLiteral("--help")}
        << QByteArray("--map needs a FILE ending in .svg or .png");
}

void TestMainWindow::commandLineMistakesGiveTheUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, mistake);

    const ProcessResult tallo = RunTallo(arguments, false);
    QCOMPARE(tallo.status, 2);
    QCOMPARE(QByteArray::fromStdString(tallo.err),
             "tallo: " + mistake + "\nTry 'tallo --help' for more information.\n");
    QCOMPARE(tallo.out, std::string());
}

// The command line is read before the window system is asked for: help and
// usage errors work anywhere, and the window says why it cannot open.
void TestMainWindow::withoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected");  // on standard output for 0, standard error otherwise
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("usage: tallo [--follow] [--view log|report] [GAME_FOLDER]");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QByteArray("tallo " TALLO_VERSION "\n");
    // Qt takes its own options, with their values.
    QTest::newRow("a Qt option before the version")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")} << 0
        << QByteArray("tallo " TALLO_VERSION "\n");
    QTest::newRow("a value after =") << QStringList{QStringLiteral("--paper=A4")} << 2
                                     << QByteArray("tallo: --paper goes with --pdf\nTry 'tallo --help'");
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << 2
                                       << QByteArray("tallo: unknown option --bogus\nTry 'tallo --help'");
    QTest::newRow("the window") << QStringList{QStringLiteral("demo")} << 1
                                << QByteArray("tallo: no display to show the window on");
}

void TestMainWindow::withoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, expected);

    const ProcessResult tallo = RunTallo(arguments, true);
    QCOMPARE(tallo.status, status);
    const QByteArray text = QByteArray::fromStdString(status == 0 ? tallo.out : tallo.err);
    QVERIFY2(text.startsWith(expected), text.constData());
}

// Help is worded in the window's language: --language, else the system's
// (the settings are those of an empty home folder). Its options stay as
// they are typed.
void TestMainWindow::helpSpeaksTheWindowsLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("start");
    const QByteArray english("usage: tallo [--follow] [--view log|report] [GAME_FOLDER]\n");
    const QByteArray german("Aufruf: tallo [--follow] [--view log|report] [SPIELORDNER]\n");
    QTest::newRow("an English system") << QStringList{QStringLiteral("--help")} << QStringLiteral("en_US.UTF-8")
                                       << english;
    QTest::newRow("a German system") << QStringList{QStringLiteral("--help")} << QStringLiteral("de_DE.UTF-8")
                                     << german;
    QTest::newRow("an Austrian system") << QStringList{QStringLiteral("-h")} << QStringLiteral("de_AT.UTF-8") << german;
    QTest::newRow("German asked for") << QStringList{QStringLiteral("--language=de"), QStringLiteral("--help")}
                                      << QStringLiteral("C") << german;
    QTest::newRow("English asked for on a German system")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--language"), QStringLiteral("en")}
        << QStringLiteral("de_DE.UTF-8") << english;
}

void TestMainWindow::helpSpeaksTheWindowsLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(QByteArray, start);

    const QTemporaryDir home;
    const std::string homePath = home.path().toStdString();
    const std::string name = locale.toStdString();
    const ProcessResult tallo = RunTallo(arguments, true,
                                         {{"HOME", homePath},
                                          {"XDG_CONFIG_HOME", homePath + "/.config"},
                                          {"LANGUAGE", ""},
                                          {"LC_ALL", name},
                                          {"LC_MESSAGES", name},
                                          {"LANG", name}});
    QCOMPARE(tallo.status, 0);
    QCOMPARE(QByteArray::fromStdString(tallo.err), QByteArray());
    const QByteArray out = QByteArray::fromStdString(tallo.out);
    QVERIFY2(out.startsWith(start), out.constData());
    // Every option the English help lists, the German lists too.
    for (const char* option : {"--follow", "--view", "--print", "--print-wait", "--pdf", "--paper", "--map", "--save",
                               "--language", "--help", "--version", "--sort", "--kind", "--late", "--days-left"})
        QVERIFY2(out.contains(QByteArray("\n  ") + option), option);
}

// A toolbar button is named by its command's menu text without the
// shortcut, the mnemonic and the dots, for screen readers too; its tooltip
// is the command's own.
void TestMainWindow::toolbarButtonsAreNamedWithoutTheirKeys_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("a shortcut") << "fileNew" << "New" << "Show the newest save game";
    QTest::newRow("a shortcut and dots") << "fileOpen" << "Open" << "Load a save game";
    QTest::newRow("print") << "filePrint" << "Print" << "Print";
    QTest::newRow("dots") << "appAbout" << "About Tallo" << "About";
    QTest::newRow("two words") << "viewPreviousPage" << "Previous Page" << "Previous Page";
    QTest::newRow("a mnemonic inside a word") << "viewPageMode" << "Page Mode" << "Toggles Page mode";
}

void TestMainWindow::toolbarButtonsAreNamedWithoutTheirKeys()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, toolTip);

    UiGame game;
    game.writeSave("1", DeliverQuests(4), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* button = qobject_cast<QToolButton*>(frame.toolBar()->widgetForAction(Action(frame, command)));
    QVERIFY(button);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(button->toolTip(), toolTip);
    // The menu item keeps its mnemonic and shortcut.
    QVERIFY(Action(frame, command)->text().contains(QLatin1Char('&')));
}

// Within a menu each item has a letter of its own, so that pressing it
// chooses that item at once rather than stepping between two; the same in
// German, whose words have other letters.
void TestMainWindow::menuItemsHaveDistinctMnemonics_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("German") << QStringLiteral("de");
}

void TestMainWindow::menuItemsHaveDistinctMnemonics()
{
    QFETCH(QString, language);

    InstallTranslations(language);
    const auto english = qScopeGuard([] { InstallTranslations(QStringLiteral("en")); });
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    MainWindow& frame = game.start();
    int menus = 0;
    std::function<void(const QMenu*)> check = [&](const QMenu* menu) {
        ++menus;
        QHash<QChar, QString> owner;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            // Every item has one; the recent folders' are their numbers.
            if (amp < 0 || amp + 1 >= text.size())
                QFAIL(qPrintable(QStringLiteral("no letter: ") + text + QStringLiteral(" in ") + menu->title()));
            const QChar letter = text.at(amp + 1).toLower();
            QVERIFY2(!owner.contains(letter), qPrintable(menu->title() + QStringLiteral(": ") + owner.value(letter) +
                                                         QStringLiteral(" and ") + text));
            owner.insert(letter, text);
            if (action->menu())
                check(action->menu());
        }
    };
    for (const QAction* action : frame.menuBar()->actions())
        check(action->menu());
    QVERIFY(menus >= 4);
}

// Closing a menu, a dialog or the preview gives the focus back to the
// report (or to the find bar's text, where it was), so that the next key
// reaches it.
void TestMainWindow::focusComesBackAfterMenusAndDialogs_data()
{
    QTest::addColumn<QString>("steps");  // keys parted by "; ", "dialog" after one that opens a dialog
    QTest::addColumn<QString>("focus");  // "report" or "find"
    QTest::newRow("a menu closed with escape") << "alt+h; escape" << "report";
    QTest::newRow("a menu, then the about box from the menu")
        << "alt+h; escape; alt+h; a dialog" << "report";
    QTest::newRow("from menu to menu, then escape") << "alt+h; left; escape" << "report";
    QTest::newRow("the open dialog from the menu") << "alt+f; o dialog" << "report";
    QTest::newRow("the open dialog by its key") << "ctrl+o dialog" << "report";
    QTest::newRow("the preview from the menu, closed with escape")
        << "alt+f; v; escape" << "report";
    QTest::newRow("a menu over the find bar") << "ctrl+f; alt+e; escape" << "find";
}

void TestMainWindow::focusComesBackAfterMenusAndDialogs()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);

    UiGame game;
    game.writeSave("1", DeliverQuests(40), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfFilePrinter(dir.filePath(QStringLiteral("unused.pdf"))));
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frame.view()));

    // A dialog that a step opens is closed with Escape as soon as it shows.
    QTimer closer;
    bool closed = false;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &frame, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            closed = true;
        }
    });
    for (const QString& step : steps.split(QStringLiteral("; "))) {
        QString keys = step;
        const bool dialog = keys.endsWith(QLatin1String(" dialog"));
        if (dialog) {
            keys.chop(7);
            closed = false;
            closer.start();
        }
        const QKeySequence sequence(keys);
        QVERIFY2(sequence.count() == 1, qPrintable(keys));
        // Into an open menu, else wherever the focus is.
        QWidget* to = QApplication::activePopupWidget();
        if (!to)
            to = QApplication::focusWidget();
        QVERIFY2(to, qPrintable(step));
        QTest::keyClick(to, sequence[0].key(), sequence[0].keyboardModifiers());
        if (dialog) {
            closer.stop();
            QVERIFY2(closed, qPrintable(step));
        }
        QCoreApplication::processEvents();
    }
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!frame.preview());
    // The window gets the focus back from the dialog, as the window manager
    // gives it.
    if (QApplication::activeWindow() != &frame) {
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }

    QWidget* expected = frame.view();
    if (focus == QLatin1String("find"))
        expected = frame.findBar()->findChild<QLineEdit*>(QStringLiteral("findText"));
    QCOMPARE(QApplication::focusWidget(), expected);
    if (focus == QLatin1String("report")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(frame.view()->scrollPosition().y() > 0);
    }
}

// What the window tells a screen reader by itself (Announcer): the page
// page mode shows, once for each page, and a find's result, as the status
// bar shows it.
void TestMainWindow::aScreenReaderIsToldPagesAndFinds()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    QSignalSpy said(frame.announcer(), &Announcer::said);
    const auto saidNow = [&said] {
        QStringList texts;
        for (const QList<QVariant>& told : said)
            texts << told.at(0).toString();
        said.clear();
        return texts;
    };

    Action(frame, "viewPageMode")->trigger();
    QCOMPARE(saidNow(), QStringList{QStringLiteral("Page 1 of 3")});
    Action(frame, "viewNextPage")->trigger();
    Action(frame, "viewLastPage")->trigger();
    QCOMPARE(saidNow(), (QStringList{QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3")}));
    // The last page once more, and scroll mode, show no other page.
    game.view().lastPage();
    Action(frame, "viewPageMode")->trigger();
    QCOMPARE(saidNow(), QStringList{});

    frame.showFindBar();
    auto* text = frame.findBar()->findChild<QLineEdit*>(QStringLiteral("findText"));
    QVERIFY(text);
    text->setText(QStringLiteral("Aachen"));
    const int matches = game.view().matchCount();
    QVERIFY(matches > 1);
    QCOMPARE(frame.announcer()->lastSaid(), QStringLiteral("1 of %1").arg(matches));
    Action(frame, "findNext")->trigger();
    QCOMPARE(frame.announcer()->lastSaid(), QStringLiteral("2 of %1").arg(matches));
    QCOMPARE(frame.announcer()->lastSaid(), frame.messagePane()->text());
    text->setText(QStringLiteral("Aachenzz"));
    QCOMPARE(frame.announcer()->lastSaid(), QStringLiteral("Not found"));

    // The quest log's find is told the same way.
    Action(frame, "viewQuestLog")->trigger();
    text->setText(QStringLiteral("Aachen"));
    const int rows = frame.questLog()->matchCount();
    QVERIFY(rows > 1);
    QCOMPARE(frame.announcer()->lastSaid(), QStringLiteral("1 of %1").arg(rows));
    Action(frame, "findNext")->trigger();
    QCOMPARE(frame.announcer()->lastSaid(), QStringLiteral("2 of %1").arg(rows));
}

// The notice in the report's place is told when it comes, once, not again
// for a load that comes to the same.
void TestMainWindow::aScreenReaderIsToldANoticeOnce()
{
    UiGame game;
    game.folder.mkdir("SAVES");
    MainWindow& frame = game.start();
    const QString notice = frame.announcer()->lastSaid();
    QVERIFY2(notice.startsWith(QStringLiteral("No saved game in ")), qPrintable(notice));
    QCOMPARE(notice, game.view().notice().simplified());
    QSignalSpy said(frame.announcer(), &Announcer::said);
    Action(frame, "fileNew")->trigger();
    QCOMPARE(said.count(), 0);

    // A report and then the notice again: told again.
    game.writeSave("1", DeliverQuests(1), 10);
    Action(frame, "fileNew")->trigger();
    QFile::remove(QString::fromStdString(game.folder.path("SAVES/DKSAVE1.SAV")));
    Action(frame, "fileNew")->trigger();
    QCOMPARE(said.count(), 1);
    QCOMPARE(frame.announcer()->lastSaid(), notice);
}

// F1 lists every key of the window: each command's shortcuts, and the keys
// of the report itself, in the window's language.
void TestMainWindow::keyboardShortcutsListEveryKey_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pageKeys");  // what the row of Page Up and Down says
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Keyboard Shortcuts")
                             << QStringLiteral("Scroll the report a view's height");
    QTest::newRow("German") << QStringLiteral("de") << QStringLiteral("Tastenk\u00FCrzel")
                            << QStringLiteral("Den Bericht um eine Ansichtsh\u00F6he rollen");
}

void TestMainWindow::keyboardShortcutsListEveryKey()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, pageKeys);

    InstallTranslations(language);
    const auto english = qScopeGuard([] { InstallTranslations(QStringLiteral("en")); });
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QStringList keys;
    QStringList does;
    QString shownTitle;
    int shown = 0;
    frame.runShortcutsDialog = [&](ShortcutsDialog& dialog) {
        ++shown;
        shownTitle = dialog.windowTitle();
        for (int i = 0; i < dialog.table()->topLevelItemCount(); ++i) {
            keys << dialog.table()->topLevelItem(i)->text(0);
            does << dialog.table()->topLevelItem(i)->text(1);
        }
        return int(QDialog::Rejected);
    };
    QTest::keyClick(&frame, Qt::Key_F1);
    QCOMPARE(shown, 1);
    QCOMPARE(shownTitle, title);
    // Every shortcut of every command is there, as the system names it.
    const QString joined = keys.join(QStringLiteral(", "));
    int commands = 0;
    for (const QAction* action : frame.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The keys that nothing carries out (the editing keys a report
        // has no use for) are no command's.
        if (action->statusTip().isEmpty())
            continue;
        for (const QKeySequence& key : action->shortcuts()) {
            ++commands;
            QVERIFY2(keys.join(QStringLiteral(", ")).contains(key.toString(QKeySequence::NativeText)),
                     qPrintable(key.toString(QKeySequence::NativeText) + QStringLiteral(" in ") + joined));
        }
    }
    QVERIFY(commands >= 12);
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_PageDown), Qt::CTRL | Qt::Key_Down,
                                      QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_End})
        QVERIFY2(joined.contains(QKeySequence(key).toString(QKeySequence::NativeText)), qPrintable(joined));
    QVERIFY2(std::any_of(does.begin(), does.end(), [&](const QString& text) { return text.startsWith(pageKeys); }),
             qPrintable(does.join(QLatin1Char('|'))));
    // None is left unnamed.
    for (int i = 0; i < does.size(); ++i)
        QVERIFY2(!does[i].isEmpty(), qPrintable(keys[i]));
}

// Settings... changes the language, Days Left and the settle time of
// Follow Saves as each is changed, and keeps them.
void TestMainWindow::settingsTakeEffectAtOnce()
{
    const auto english = qScopeGuard([] { InstallTranslations(QStringLiteral("en")); });
    UiGame game;
    game.writeSave("1", DeliverQuests(2), 10);
    MainWindow& frame = game.start();
    // Days Left is on at first start: off first, to see the dialog turn it on.
    if (game.document->showOptions().daysLeft)
        Action(frame, "viewDaysLeft")->trigger();
    QVERIFY(!game.document->showOptions().daysLeft);
    QString fileMenu;
    QString dialogTitle;
    QString caption;
    QByteArray reportTitle;
    bool daysLeftAtOnce = false;
    frame.runSettingsDialog = [&](SettingsDialog& dialog) {
        dialog.daysLeftBox()->setChecked(true);
        daysLeftAtOnce = game.document->showOptions().daysLeft;
        dialog.settleBox()->setValue(1500);
        dialog.languageBox()->setCurrentIndex(dialog.languageBox()->findData(QStringLiteral("de")));
        fileMenu = frame.menuBar()->actions().front()->text();
        // As the dialog's own event loop would deliver it.
        QCoreApplication::sendPostedEvents(&dialog, QEvent::LanguageChange);
        dialogTitle = dialog.windowTitle();
        caption = frame.windowTitle();
        reportTitle = QByteArray::fromStdString(game.document->report()->title());
        return int(QDialog::Rejected);
    };
    frame.action(QStringLiteral("appSettings"))->trigger();
    QVERIFY(daysLeftAtOnce);
    QCOMPARE(fileMenu, QStringLiteral("&Datei"));
    // The dialog itself speaks the language chosen at once, and so do the
    // window's other parts.
    QCOMPARE(dialogTitle, QStringLiteral("Einstellungen"));
    QCOMPARE(frame.findChild<QDockWidget*>(QStringLiteral("questmap"))->windowTitle(), QStringLiteral("Auftragskarte"));
    QCOMPARE(frame.findChild<QPushButton*>(QStringLiteral("findBarClose"))->text(), QStringLiteral("Schlie\u00DFen"));
    QVERIFY2(caption.contains(QStringLiteral("Stunde")), qPrintable(caption));
    QVERIFY2(reportTitle.startsWith("Auftr"), reportTitle.constData());
    QCOMPARE(frame.action(QStringLiteral("fileNew"))->toolTip(), QStringLiteral("Den neuesten Spielstand zeigen"));
    QVERIFY(game.document->showOptions().daysLeft);
    QVERIFY(frame.action(QStringLiteral("viewDaysLeft"))->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("de"));
    QCOMPARE(QSettings().value(QStringLiteral("Settings/FollowSettleMilliseconds")).toInt(), 1500);
    QCOMPARE(QSettings().value(QStringLiteral("Settings/DaysLeft")).toBool(), true);

    // And back to English at once.
    QString startLanguage;
    int startSettle = 0;
    bool startDaysLeft = false;
    frame.runSettingsDialog = [&](SettingsDialog& dialog) {
        startLanguage = dialog.languageBox()->currentData().toString();
        startSettle = dialog.settleBox()->value();
        startDaysLeft = dialog.daysLeftBox()->isChecked();
        dialog.languageBox()->setCurrentIndex(dialog.languageBox()->findData(QStringLiteral("en")));
        return int(QDialog::Rejected);
    };
    frame.action(QStringLiteral("appSettings"))->trigger();
    QCOMPARE(startLanguage, QStringLiteral("de"));
    QCOMPARE(startSettle, 1500);
    QVERIFY(startDaysLeft);
    QCOMPARE(frame.menuBar()->actions().front()->text(), QStringLiteral("&File"));
    QVERIFY(QByteArray::fromStdString(game.document->report()->title()).startsWith("Quests for"));
}

QTEST_MAIN(TestMainWindow)
#include "test_MainWindow.moc"
