#include "ui/MainWindow.h"

#include <algorithm>
#include <chrono>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "core/FindGame.h"
#include "core/Report.h"
#include "ui/OpenSaveDialog.h"
#include "ui/AboutDialog.h"
#include "ui/Announcer.h"
#include "layout/CoreText.h"
#include "ui/CurrentPrinter.h"
#include "ui/LockKeys.h"
#include "ui/MenuLook.h"
#include "ui/Output.h"
#include "ui/PrintPreview.h"
#include "ui/ProblemNotice.h"
#include "ui/FinishedPane.h"
#include "ui/QuestLogMarks.h"
#include "ui/QuestLogModel.h"
#include "ui/QuestNotes.h"
#include "ui/QuestLogView.h"
#include "ui/QuestMapAccessible.h"
#include "ui/QuestMapView.h"
#include "ui/RecentFolderMenu.h"
#include "ui/RecentFolders.h"
#include "ui/ReportAccessible.h"
#include "ui/ReportDocument.h"
#include "ui/ReportView.h"
#include "ui/SaveFollower.h"
#include "ui/Language.h"
#include "ui/Settings.h"
#include "ui/SettingsDialog.h"
#include "ui/ShortcutsDialog.h"

namespace {

constexpr int kRetryMilliseconds = 200;

// Where the commands stand in the menus and on the toolbar, by their
// actions' names: "-" a separator, "recent" the recent game folders and the
// separator below them, shown only while there are any.
struct MenuSpec {
    const char* title;
    std::initializer_list<const char*> items;
};

const MenuSpec kMenus[] = {
    {QT_TRANSLATE_NOOP("MainWindow", "&File"),
     {"fileNew", "fileOpen", "fileGameFolder", "-", "fileSave", "menu:export", "-", "filePrint", "filePrintPreview", "filePrintSetup",
      "-", "recent", "appExit"}},
    {QT_TRANSLATE_NOOP("MainWindow", "&Edit"),
     {"editFind", "-", "editCopy", "editSelectAll", "-", "editNote", "editPin", "editHide", "-", "appSettings"}},
    {QT_TRANSLATE_NOOP("MainWindow", "&View"),
     {"viewQuestLog", "viewReport", "-", "viewFirstPage", "viewNextPage", "viewPreviousPage", "viewLastPage", "-", "viewPageMode", "menu:sortBy",
      "menu:show", "viewDaysLeft", "viewShowHidden", "viewShowFinished", "-", "viewFollowSaves", "viewQuestMap", "viewLand", "viewFitAll", "-", "viewToolbar",
      "viewStatusBar"}},
    {QT_TRANSLATE_NOOP("MainWindow", "&Help"), {"helpKeys", "-", "appAbout"}},
};

// The submenus, by the names the menus give them after "menu:".
struct SubmenuSpec {
    const char* name;
    const char* title;
    std::initializer_list<const char*> items;
};

const SubmenuSpec kSubmenus[] = {
    {"export", QT_TRANSLATE_NOOP("MainWindow", "&Export"), {"fileExportCsv"}},
    {"sortBy", QT_TRANSLATE_NOOP("MainWindow", "Sort &By"), {"viewSortSaveOrder", "viewSortDeadline", "viewSortNearest"}},
    {"show",
     QT_TRANSLATE_NOOP("MainWindow", "S&how"),
     {"viewShowAll", "-", "viewShowDeliver", "viewShowReturn", "viewShowRaubritter", "-", "viewShowLate"}},
};

// The twelve toolbar slots.
constexpr const char* kToolBar[] = {
    "fileNew", "fileOpen", "-", "filePrint", "appAbout", "-", "viewFirstPage", "viewPreviousPage", "viewNextPage",
    "viewLastPage", "-", "viewPageMode",
};

constexpr const char* kIndicators[] = {"CAP", "NUM", "SCRL"};

// A command's name without its shortcut (after the tab), its mnemonic and
// the dots of a command that asks first: "&Open...\tCtrl+O" is "Open".
QString PlainName(const QString& menuText)
{
    QString name = menuText.section(QLatin1Char('\t'), 0, 0);
    name.remove(QStringLiteral("..."));
    QString plain;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "&&" stands for one "&".
        if (name[i] == QLatin1Char('&') && ++i >= name.size())
            break;
        plain += name[i];
    }
    return plain.trimmed();
}

} // namespace

// One command, one row: its action's name, the menu text (a tab parts it
// from the shortcut text), the accelerators, the toolbar image, the prompt
// (the status-bar text, a newline, the tooltip), what carries it out, when
// it is enabled and, for a toggle, when it is checked.
struct MainWindow::Command {
    const char* name;
    QString menuText;                   // empty: in no menu
    std::vector<QKeyCombination> keys;  // its accelerators
    const char* image;                  // null: no toolbar button
    QString prompt;                     // empty: none
    std::function<void()> run;          // null: nothing carries it out
    std::function<bool()> enabled;      // null: enabled exactly when it runs
    std::function<bool()> checked;      // null: no toggle
};

std::vector<MainWindow::Command> MainWindow::commands()
{
    const auto paging = [this](bool forward) {
        return [this, forward] {
            if (shownView_ != WindowView::Report)
                return false;
            const int page = view_->currentPage();
            return view_->pageCount() > 1 && page != (forward ? view_->pageCount() : 1);
        };
    };
    const auto never = [] { return false; };
    const auto hasReport = [this] { return document_.report() != nullptr; };
    const auto questInLog = [this] { return shownView_ == WindowView::Log && marks_->currentQuest() >= 0; };
    return {
        {"fileNew", tr("&New\tCtrl+N"), {Qt::CTRL | Qt::Key_N}, ":/toolbar/new.svg",
         tr("Reloads most recent save game\nShow the newest save game"), [this] { newReport(); }, {}, {}},
        {"fileOpen", tr("&Open...\tCtrl+O"), {Qt::CTRL | Qt::Key_O}, ":/toolbar/open.svg",
         tr("Open (loads) an existing save game\nLoad a save game"), [this] { openSave(); }, {}, {}},
        {"fileGameFolder", tr("&Game Folder..."), {}, nullptr,
         tr("Choose the Darklands folder to read the saves from\nGame Folder"), [this] { chooseGameFolder(); }, {},
         {}},
        {"fileSave", tr("Save Report &As...\tCtrl+S"), {Qt::CTRL | Qt::Key_S}, nullptr,
         tr("Save the report as it is shown as a text file\nSave Report As"), [this] { saveReport(); }, hasReport, {}},
        {"fileExportCsv", tr("&CSV..."), {}, nullptr,
         tr("Export the quests as the quest log shows them, for a spreadsheet\nExport as CSV"),
         [this] { exportCsv(); }, hasReport, {}},
        {"filePrint", tr("&Print...\tCtrl+P"), {Qt::CTRL | Qt::Key_P}, ":/toolbar/print.svg",
         tr("Print the active document\nPrint"), [this] { print(); }, hasReport, {}},
        // No menu entry: print to the current printer without the dialog.
        {"filePrintDirect", {}, {}, nullptr, {}, [this] { printDirect(); }, hasReport, {}},
        {"filePrintPreview", tr("Print Pre&view"), {}, nullptr, tr("Display full pages\nPrint Preview"),
         [this] { printPreview(); }, hasReport, {}},
        {"filePrintSetup", tr("P&rint Setup..."), {}, nullptr,
         tr("Change the printer and printing options\nPrint Setup"), [this] { printSetup(); }, {}, {}},
        {"appExit", tr("E&xit"), {}, nullptr, tr("Quit the application\nExit"), [this] { close(); }, {}, {}},
        {"viewFirstPage", tr("&First Page"), {}, ":/toolbar/first.svg", tr("View first page in report\nFirst Page"),
         [this] { view_->firstPage(); }, paging(false), {}},
        {"viewNextPage", tr("&Next Page"), {}, ":/toolbar/next.svg", tr("View next page in report\nNext Page"),
         [this] { view_->nextPage(); }, paging(true), {}},
        {"viewPreviousPage", tr("&Previous Page"), {}, ":/toolbar/previous.svg",
         tr("View previous page in report\nPrevious Page"), [this] { view_->previousPage(); }, paging(false), {}},
        {"viewLastPage", tr("&Last Page"), {}, ":/toolbar/last.svg", tr("View last page in report\nLast Page"),
         [this] { view_->lastPage(); }, paging(true), {}},
        {"viewQuestLog", tr("&Quest Log\tCtrl+1"), {Qt::CTRL | Qt::Key_1}, nullptr,
         tr("Show the quests as a table to sort and search\nQuest Log"), [this] { showView(WindowView::Log); }, {},
         [this] { return shownView_ == WindowView::Log; }},
        {"viewReport", tr("&Report\tCtrl+2"), {Qt::CTRL | Qt::Key_2}, nullptr,
         tr("Show the report as it prints\nReport"), [this] { showView(WindowView::Report); }, {},
         [this] { return shownView_ == WindowView::Report; }},
        {"viewPageMode", tr("P&age Mode"), {}, ":/toolbar/pagemode.svg",
         tr("Togles display as pages formatted for printing or one big scrolling page\nToggles Page mode"),
         [this] {
             // The pages are the report's: Page Mode shows them.
             view_->setPageMode(!view_->pageMode());
             if (view_->pageMode())
                 showView(WindowView::Report);
         },
         {}, [this] { return view_->pageMode(); }},
        {"viewFollowSaves", tr("F&ollow Saves"), {}, nullptr,
         tr("Reload the report whenever the game writes a save\nFollow Saves"),
         [this] {
             setFollowSaves(!followingSaves());
             Settings().setFollowSaves(followingSaves());
         },
         {}, [this] { return followingSaves(); }},
        {"viewQuestMap", tr("Quest &Map"), {}, nullptr,
         tr("Show the open quests on a map of the places in the save\nQuest Map"),
         [this] { setQuestMapShown(mapDock_->isHidden()); }, {}, [this] { return !mapDock_->isHidden(); }},
        {"viewLand", tr("Lan&d"), {}, nullptr,
         tr("Show the land of the game's map file under the quest map\nLand"),
         [this] {
             map_->setLandShown(!map_->landShown());
             Settings().setLandShown(map_->landShown());
         },
         {}, [this] { return map_->landShown(); }},
        {"viewToolbar", tr("&Toolbar"), {}, nullptr, tr("Show or hide the toolbar\nToggle ToolBar"),
         [this] { toolBar_->setVisible(toolBar_->isHidden()); }, {}, [this] { return !toolBar_->isHidden(); }},
        {"viewStatusBar", tr("&Status Bar"), {}, nullptr, tr("Show or hide the status bar\nToggle StatusBar"),
         [this] { statusBar()->setVisible(statusBar()->isHidden()); }, {},
         [this] { return !statusBar()->isHidden(); }},
        {"helpKeys", tr("&Keyboard Shortcuts\tF1"), {QKeyCombination(Qt::Key_F1)}, nullptr,
         tr("List every key of the window and what it does\nKeyboard Shortcuts"), [this] { showKeyboardShortcuts(); },
         {}, {}},
        {"appSettings", tr("S&ettings..."), {}, nullptr,
         tr("Choose the language, Days Left and how long Follow Saves waits\nSettings"), [this] { showSettings(); }, {},
         {}},
        {"appAbout", tr("&About Tallo..."), {}, ":/toolbar/about.svg",
         tr("Display program information, version number and copyright\nAbout"), [this] { about(); }, {}, {}},
        {"editFind", tr("&Find...\tCtrl+F"), {Qt::CTRL | Qt::Key_F}, nullptr,
         tr("Find a text in the report, and mark where it stands\nFind"), [this] { showFindBar(); }, {}, {}},
        {"findNext", {}, {QKeyCombination(Qt::Key_F3)}, nullptr, tr("Mark the next match of the find\nFind Next"),
         [this] { shownView_ == WindowView::Log ? log_->findNext() : view_->findNext(); }, {}, {}},
        {"findPrevious", {}, {Qt::SHIFT | Qt::Key_F3}, nullptr, tr("Mark the match of the find before\nFind Previous"),
         [this] { shownView_ == WindowView::Log ? log_->findPrevious() : view_->findPrevious(); }, {}, {}},
        {"editCopy", tr("&Copy\tCtrl+C"), {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}, nullptr,
         tr("Copy the selected quest, or the whole report, as text\nCopy"), [this] { copy(); }, hasReport, {}},
        {"editSelectAll", tr("Select &All\tCtrl+A"), {Qt::CTRL | Qt::Key_A}, nullptr,
         tr("Select every quest of the report\nSelect All"), [this] { view_->selectAll(); }, hasReport, {}},
        {"viewSortSaveOrder", tr("&Save Order"), {}, nullptr, tr("The quests in the order the save holds them\nSave Order"),
         [this] { sortQuests(::SortBy::SaveOrder); }, {}, [this] { return shown().sortBy == ::SortBy::SaveOrder; }},
        {"viewSortDeadline", tr("&Deadline"), {}, nullptr,
         tr("The quests with the soonest deadline first\nSort by Deadline"), [this] { sortQuests(::SortBy::Deadline); },
         {}, [this] { return shown().sortBy == ::SortBy::Deadline; }},
        {"viewSortNearest", tr("&Nearest"), {}, nullptr,
         tr("The quests nearest to the party first, on the game's map\nSort by Nearest"),
         [this] { sortQuests(::SortBy::Nearest); }, {}, [this] { return shown().sortBy == ::SortBy::Nearest; }},
        {"viewShowAll", tr("&All Quests"), {}, nullptr, tr("Show the quests of every kind\nAll Quests"),
         [this] {
             ShowOptions options = shown();
             options.deliver = options.returns = options.raubritter = true;
             options.lateOnly = false;
             setShown(options);
         },
         {}, [this] { return shown().allKinds() && !shown().lateOnly; }},
        {"viewShowDeliver", tr("&Deliver"), {}, nullptr, tr("Show the quests to fetch and deliver an item\nDeliver"),
         [this] { toggleKind(&ShowOptions::deliver); }, {}, [this] { return shown().deliver; }},
        {"viewShowReturn", tr("&Return"), {}, nullptr, tr("Show the quests to return an item\nReturn"),
         [this] { toggleKind(&ShowOptions::returns); }, {}, [this] { return shown().returns; }},
        {"viewShowRaubritter", tr("Ra&ubritter"), {}, nullptr, tr("Show the Raubritter quests\nRaubritter"),
         [this] { toggleKind(&ShowOptions::raubritter); }, {}, [this] { return shown().raubritter; }},
        {"viewShowLate", tr("&Late Only"), {}, nullptr, tr("Show only the quests whose deadline has passed\nLate Only"),
         [this] {
             ShowOptions options = shown();
             options.lateOnly = !options.lateOnly;
             setShown(options);
         },
         {}, [this] { return shown().lateOnly; }},
        {"viewDaysLeft", tr("Da&ys Left"), {}, nullptr, tr("Show the days left to each deadline\nDays Left"),
         [this] {
             ShowOptions options = shown();
             options.daysLeft = !options.daysLeft;
             setShown(options);
         },
         {}, [this] { return shown().daysLeft; }},
        // The player's own marks of the log's current quest.
        {"editNote", tr("&Note...\tF2"), {QKeyCombination(Qt::Key_F2)}, nullptr,
         tr("Write a note of your own for the quest\nNote"), [this] { marks_->editNote(); }, questInLog, {}},
        {"editPin", tr("&Pin Quest\tCtrl+Shift+P"), {Qt::CTRL | Qt::SHIFT | Qt::Key_P}, nullptr,
         tr("Keep the quest at the top of the quest log, whatever the sort\nPin Quest"),
         [this] { marks_->togglePinned(); }, questInLog,
         [this] { return shownView_ == WindowView::Log && marks_->isPinned(marks_->currentQuest()); }},
        {"editHide", tr("&Hide Quest\tCtrl+Shift+H"), {Qt::CTRL | Qt::SHIFT | Qt::Key_H}, nullptr,
         tr("Leave the quest out of the quest log unless hidden quests are shown\nHide Quest"),
         [this] { marks_->toggleHidden(); }, questInLog,
         [this] { return shownView_ == WindowView::Log && marks_->isHidden(marks_->currentQuest()); }},
        {"viewShowHidden", tr("Show Hidd&en"), {}, nullptr,
         tr("Show the quests you have hidden in the quest log\nShow Hidden"),
         [this] { marks_->setHiddenShown(!marks_->hiddenShown()); }, {}, [this] { return marks_->hiddenShown(); }},
        {"viewShowFinished", tr("Sho&w Finished"), {}, nullptr,
         tr("Read the party's earlier saves for the quests no longer in this one\nShow Finished"),
         [this] {
             finished_->setShown(!finished_->isShown());
             if (finished_->isShown())
                 showView(WindowView::Log);
         },
         // Shown, it can always be turned off again.
         [this] { return document_.report() != nullptr || finished_->isShown(); },
         [this] { return finished_->isShown(); }},
        {"viewFitAll", tr("F&it All"), {}, nullptr, tr("Show every quest on the quest map\nFit All"),
         [this] { map_->fitAll(); }, {}, {}},
        // Keys of the editing commands, which nothing here carries out.
        {"editUndo", {}, {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}, nullptr, {}, {}, {}, {}},
        {"editCut", {}, {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}, nullptr, {}, {}, {}, {}},
        {"editPaste", {}, {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}, nullptr, {}, {}, {}, {}},
        // Switching panes needs a split window, which this view never is.
        {"nextPane", {}, {QKeyCombination(Qt::Key_F6)}, nullptr, {}, {}, never, {}},
        {"previousPane", {}, {Qt::SHIFT | Qt::Key_F6}, nullptr, {}, {}, never, {}},
    };
}

MainWindow::MainWindow(ReportDocument& document, CurrentPrinter& printer, const ReportFont& font, QWidget* parent)
    : QMainWindow(parent), document_(document), printer_(printer), font_(font),
      follower_(std::make_unique<SaveFollower>())
{
    Q_INIT_RESOURCE(tallo);
    // What screen readers are given of the report and the map, before
    // anything asks for it; once for the program.
    static const bool accessible = [] {
        QAccessible::installFactory(&ReportAccessible::create);
        QAccessible::installFactory(&QuestMapAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowIcon(QIcon(QStringLiteral(":/tallo.svg")));
    // About two thirds of the screen's free area, never less than 800 by 600
    // unless the screen itself is smaller; small enough still to show a few
    // report lines under the bars.
    const QSize available = screen() ? screen()->availableSize() : QSize(800, 600);
    resize(QSize(std::max(800, available.width() * 2 / 3), std::max(600, available.height() * 2 / 3))
               .boundedTo(available));
    setMinimumSize(QSize(400, 300).boundedTo(available));

    output_ = new Output(document_, printer_, font_, this);
    connect(output_, &Output::jobStarted, this, [this] { jobRunning_ = true; });
    connect(output_, &Output::jobFinished, this, [this] { jobRunning_ = false; });
    // Every job sent to a printer is followed until it is printed or fails,
    // the window going on meanwhile: how it goes in the status bar, a
    // failure in a message box once it is known.
    output_->followsJobs = FollowOptions{std::chrono::minutes(10), std::chrono::seconds(1)};
    connect(output_, &Output::jobProgress, this, &MainWindow::showStatus);
    connect(output_, &Output::jobFollowed, this, [this](const FollowedJob& job) {
        if (const std::optional<OutputFailure> failure = job.failure())
            showStop(failure->windowText());
        else
            showStatus(job.text);
    });
    view_ = new ReportView(document_, printer_, font_);
    log_ = new QuestLogView(document_);
    notes_ = new QuestNotes(this);
    marks_ = new QuestLogMarks(document_, *log_, *notes_, this);
    finished_ = new FinishedPane(document_, *notes_);
    log_->addPane(finished_);
    // The quest log or the report, and the preview in their place while it
    // is shown; the find bar stands below them.
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    central_ = new QStackedWidget(centre);
    // The report first: the first page is the one shown until another is
    // chosen, and the log fills its table only once it is shown.
    central_->addWidget(view_);
    central_->addWidget(log_);
    column->addWidget(central_, 1);
    createFindBar();
    column->addWidget(findBar_);
    setCentralWidget(centre);
    // What is shown is what was shown last time.
    document_.setShowOptions(Settings().showOptions());

    createActions();
    createMapDock();
    createToolBar();
    createStatusBar();

    const Settings settings;
    restoreGeometry(settings.windowGeometry());
    restoreState(settings.windowState());
    mapDock_->setVisible(settings.questMap());
    shownView_ = settings.windowView();
    central_->setCurrentWidget(shownViewWidget());
    map_->setLandShown(settings.landShown());
    follower_->setSettleTime(settings.followSettleMilliseconds());

    followRetry_.setSingleShot(true);
    followRetry_.setInterval(kRetryMilliseconds);
    connect(&followRetry_, &QTimer::timeout, this, &MainWindow::savesSettled);
    connect(follower_.get(), &SaveFollower::savesSettled, this, &MainWindow::savesSettled);
    connect(follower_.get(), &SaveFollower::waitingChanged, this, [this](bool waiting) {
        showStatus(waiting ? tr("Waiting for the game folder to come back") : tr("Ready"));
    });

    // The actions follow what they depend on.
    connect(&document_, &ReportDocument::reportChanged, this, &MainWindow::updateTitle);
    connect(&document_, &ReportDocument::reportChanged, this, &MainWindow::updateActions);
    connect(&document_, &ReportDocument::reportChanged, this, &MainWindow::showEndsEarly);
    connect(&document_, &ReportDocument::reportChanged, this, &MainWindow::sayNotice);
    connect(view_, &ReportView::pagesChanged, this, &MainWindow::sayPage);
    connect(&document_, &ReportDocument::folderChanged, this, [this] {
        if (followingSaves())
            follower_->follow(document_.folder());
    });
    connect(&document_, &ReportDocument::stopMessage, this, &MainWindow::showStop);
    connect(view_, &ReportView::pagesChanged, this, &MainWindow::updateActions);
    connect(view_, &ReportView::findChanged, this, &MainWindow::showFindCount);
    connect(log_, &QuestLogView::findChanged, this, &MainWindow::showFindCount);
    // The notes' commands follow the log's current quest and its marks.
    connect(log_, &QuestLogView::questSelected, this, &MainWindow::updateActions);
    connect(marks_, &QuestLogMarks::marksChanged, this, &MainWindow::updateActions);
    connect(marks_, &QuestLogMarks::problem, this, &MainWindow::showNotesProblem);
    // A report the document held before the window: its notes once the
    // window runs, so that what is wrong with them is said then.
    if (document_.report())
        QTimer::singleShot(0, marks_, &QuestLogMarks::reportChanged);
    // What Show Finished found, or that it was cancelled, is told as well.
    connect(finished_, &FinishedPane::status, this, [this](const QString& text) {
        showStatus(text);
        announcer_->say(text);
    });
    connect(finished_, &FinishedPane::shownChanged, this, &MainWindow::updateActions);
    // Where there is no report the log says why, as the report does.
    connect(&document_, &ReportDocument::reportChanged, this, [this] { log_->setNotice(view_->notice()); });
    // A quest selected in one view is selected in the other; the map's
    // marks select in the report, and so in the log too.
    connect(log_, &QuestLogView::questSelected, this, [this](int quest) {
        if (quest < 0)
            view_->clearSelection();
        else
            view_->selectQuest(quest);
    });
    connect(view_, &ReportView::selectionChanged, this, [this] {
        if (!view_->allSelected())
            log_->selectQuest(view_->selectedQuest());
    });
    connect(&document_, &ReportDocument::showOptionsChanged, this, &MainWindow::updateActions);
    connect(this, &MainWindow::previewChanged, this, &MainWindow::updateActions);
    connect(mapDock_, &QDockWidget::visibilityChanged, this, &MainWindow::updateActions);
    connect(toolBar_, &QToolBar::visibilityChanged, this, &MainWindow::updateActions);

    // Follow Saves as the user last left it; tallo --follow turns it on for
    // one run.
    if (settings.followSaves())
        setFollowSaves(true);

    // Where the focus was, for when a menu gives it back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && now != menuBar() && !menuBar()->isAncestorOf(now))
            lastFocus_ = now;
    });
    // The lock keys' indicators follow the key events the program sees, and
    // the toolbar's images its palette.
    qApp->installEventFilter(this);
    updateIndicators();
    updateTitle();
    updateActions();
    shownViewWidget()->setFocus();
}

MainWindow::~MainWindow()
{
    follower_->stop();
    // The dock tells of its hiding while the window goes.
    mapDock_->disconnect(this);
    toolBar_->disconnect(this);
    // A note still being edited is kept as the log goes, and tells no one here.
    log_->disconnect(this);
    marks_->disconnect(this);
    finished_->disconnect(this);
    qApp->removeEventFilter(this);
}

void MainWindow::createActions()
{
    auto* menuStyle = new MenuStyle;
    menuStyle->setParent(this);
    for (Command& command : commands()) {
        auto* action = new QAction(command.menuText, this);
        action->setObjectName(QString::fromLatin1(command.name));
        // What the toolbar's button is called, by screen readers too.
        if (!command.menuText.isEmpty())
            action->setIconText(PlainName(command.menuText));
        if (!command.prompt.isEmpty()) {
            const qsizetype newline = command.prompt.indexOf(QLatin1Char('\n'));
            action->setStatusTip(command.prompt.left(newline));
            action->setToolTip(command.prompt.mid(newline + 1));
        }
        if (command.image)
            images_.emplace_back(action, QString::fromLatin1(command.image));
        // The images are the toolbar's; the menus show check marks instead.
        action->setIconVisibleInMenu(false);
        action->setShortcuts(QList<QKeySequence>(command.keys.begin(), command.keys.end()));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(static_cast<bool>(command.checked));
        std::function<bool()> enabled = command.enabled;
        if (!enabled) {
            const bool runs = static_cast<bool>(command.run);
            enabled = [runs] { return runs; };
        }
        if (command.run) {
            connect(action, &QAction::triggered, this, [this, run = command.run, enabled] {
                // While the preview is shown only its own toolbar drives the
                // window; a command that is not enabled now stays undone.
                if (!preview_ && enabled())
                    run();
                // A toggle shows its state, not the click's.
                updateActions();
            });
        }
        enabledRules_.emplace_back(action, enabled);
        if (command.checked)
            checkedRules_.emplace_back(action, command.checked);
        // A command without a menu item still has its keys in the window.
        if (command.menuText.isEmpty())
            addAction(action);
    }
    // The recent folders' items, their texts set as the list changes.
    recent_ = new RecentFolders(this);
    recentMenu_ = new RecentFolderMenu(*recent_, this);
    connect(recentMenu_, &RecentFolderMenu::chosen, this, [this](int index) {
        if (!preview_)
            openRecentFolder(index);
    });
    connect(recent_, &RecentFolders::changed, this, &MainWindow::updateActions);
    for (int i = 0; i < static_cast<int>(recentMenu_->actions().size()); ++i)
        enabledRules_.emplace_back(recentMenu_->actions()[static_cast<std::size_t>(i)],
                                   [this, i] { return i < recent_->folders().size(); });

    const auto fill = [this, menuStyle](QMenu* menu, std::initializer_list<const char*> items, const auto& self) -> void {
        menu->setStyle(menuStyle);
        for (const char* name : items) {
            const QString item = QString::fromLatin1(name);
            if (item == QLatin1String("-")) {
                menu->addSeparator();
            } else if (item == QLatin1String("recent")) {
                recentMenu_->addTo(menu);
            } else if (item.startsWith(QLatin1String("menu:"))) {
                for (const SubmenuSpec& sub : kSubmenus) {
                    if (item.mid(5) != QLatin1String(sub.name))
                        continue;
                    QMenu* submenu = menu->addMenu(tr(sub.title));
                    submenu->setObjectName(QLatin1String(sub.name) + QStringLiteral("Menu"));
                    submenu->menuAction()->setIconVisibleInMenu(false);
                    self(submenu, sub.items, self);
                }
            } else {
                menu->addAction(action(item));
            }
        }
    };
    for (const MenuSpec& spec : kMenus) {
        QMenu* menu = menuBar()->addMenu(tr(spec.title));
        fill(menu, spec.items, fill);
        menus_.push_back(menu);
        // After the command the menu ran, or another menu opened instead.
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &MainWindow::returnFocus); });
    }
    // Exit takes the system's keys for quitting; where the platform names
    // none, Ctrl+Q.
    QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quit.isEmpty())
        quit << QKeySequence(Qt::CTRL | Qt::Key_Q);
    action(QStringLiteral("appExit"))->setShortcuts(quit);
}

void MainWindow::createToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setWindowTitle(tr("Toolbar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // Tooltips and fly-by prompts come from the actions.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* name : kToolBar) {
        if (QLatin1String(name) == QLatin1String("-"))
            toolBar_->addSeparator();
        else
            toolBar_->addAction(action(QString::fromLatin1(name)));
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    updateIcons();
}

void MainWindow::updateIcons()
{
    const QPalette palette = toolBar_->palette();
    for (const auto& [action, image] : images_)
        action->setIcon(ButtonIcon(image, palette));
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    announcer_ = new Announcer(bar, this);
    // The message pane shows "Ready"; a prompt covers it while it lasts.
    message_ = new QLabel(tr("Ready"), bar);
    message_->setObjectName(QStringLiteral("message"));
    bar->addWidget(message_, 1);
    // A message shown in the pane lasts until the next prompt.
    connect(bar, &QStatusBar::messageChanged, message_, [this](const QString& prompt) {
        if (!prompt.isEmpty())
            message_->setText(tr("Ready"));
    });
    // Shown while the saves are followed.
    following_ = new QLabel(tr("Following"), bar);
    following_->setObjectName(QStringLiteral("following"));
    following_->setFrameShape(QFrame::Panel);
    following_->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(following_);
    following_->hide();
    // Show Finished's progress and Cancel, while it reads.
    bar->addPermanentWidget(finished_->progressBar());
    for (const char* text : kIndicators) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(text));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // Wide enough for its text, which is blank while the lock is off.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 8);
        bar->addPermanentWidget(label);
        indicators_.push_back(label);
    }
}

void MainWindow::createMapDock()
{
    // The map beside the report, with its own Print...
    mapDock_ = new QDockWidget(tr("Quest Map"), this);
    mapDock_->setObjectName(QStringLiteral("questmap"));
    auto* content = new QWidget(mapDock_);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(content);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The window's own, so that action("mapPrint") finds it as it finds the others.
    auto* print = new QAction(tr("Print..."), this);
    print->setObjectName(QStringLiteral("mapPrint"));
    bar->addAction(print);
    connect(print, &QAction::triggered, this, &MainWindow::printMap);
    layout->addWidget(bar);
    map_ = new QuestMapView(document_, content);
    layout->addWidget(map_, 1);
    mapDock_->setWidget(content);
    addDockWidget(Qt::RightDockWidgetArea, mapDock_);
    resizeDocks({mapDock_}, {width() * 2 / 5}, Qt::Horizontal);
    mapDock_->hide();
    // A click on a mark selects its quest in the report.
    connect(map_, &QuestMapView::questClicked, view_, &ReportView::selectQuest);
    // The quest selected in the report is ringed on the map.
    connect(view_, &ReportView::selectionChanged, map_, [this] { map_->selectQuest(view_->selectedQuest()); });
}

QAction* MainWindow::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QMenu* MainWindow::menu(int index) const
{
    return index >= 0 && index < static_cast<int>(menus_.size()) ? menus_[static_cast<std::size_t>(index)] : nullptr;
}

QLabel* MainWindow::indicator(const QString& text) const
{
    for (QLabel* label : indicators_)
        if (label->objectName() == text)
            return label;
    return nullptr;
}

void MainWindow::updateActions()
{
    for (const auto& [action, enabled] : enabledRules_)
        action->setEnabled(enabled() && !preview_);
    for (const auto& [action, checked] : checkedRules_)
        action->setChecked(checked());
}

void MainWindow::updateTitle()
{
    // "DKSAVE2.SAV ... - Tallo"; with no report, the program's name alone.
    const QString title = document_.title();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tallo") : title + QStringLiteral(" - Tallo"));
}

void MainWindow::updateIndicators()
{
    const std::optional<LockKeyState> locks = QueryLockKeys();
    const bool on[] = {locks && locks->caps, locks && locks->num, locks && locks->scroll};
    for (std::size_t i = 0; i < indicators_.size(); ++i)
        indicators_[i]->setText(on[i] ? QString::fromLatin1(kIndicators[i]) : QString());
}

void MainWindow::showEndsEarly()
{
    // Said in the status bar while it shows nothing newer; the view says it
    // above the report for as long as the report is shown.
    const QString early = view_->endsEarlyLine();
    if (!early.isEmpty())
        showStatus(early);
    else if (!endsEarlyShown_.isEmpty() && message_->text() == endsEarlyShown_)
        showStatus(tr("Ready"));
    // Told as it comes; the same save's again is not news.
    if (early != endsEarlyShown_)
        announcer_->say(early);
    endsEarlyShown_ = early;
}

void MainWindow::showStatus(const QString& text)
{
    message_->setText(text);
}

void MainWindow::showStop(const QString& text)
{
    if (stopMessageHook) {
        stopMessageHook(text);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Tallo"), text);
}

void MainWindow::newReport()
{
    // The document is never modified, so New never asks whether to save.
    document_.reloadNewest();
}

void MainWindow::openSave()
{
    OpenSaveDialog dialog(document_.saves().saves, document_.saveSuffix(), this);
    const int result = runOpenDialog ? runOpenDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    document_.openSave(dialog.chosenSuffix());
}

void MainWindow::chooseGameFolder()
{
    const QString current = FromCore(document_.folder().root());
    const QString start = current.isEmpty() ? QDir::currentPath() : QFileInfo(current).absoluteFilePath();
    const QString chosen =
        chooseFolder ? chooseFolder(start) : QFileDialog::getExistingDirectory(this, tr("Game Folder"), start);
    if (!chosen.isEmpty())
        useGameFolder(chosen);
}

bool MainWindow::useGameFolder(const QString& chosen)
{
    const std::optional<std::string> game = GameFolderFor(CorePath(chosen));
    if (!game) {
        showStop(NotAGameText(chosen));
        return false;
    }
    // Kept whole, so that it still names the folder from another working
    // directory.
    const QString kept = QDir::cleanPath(QFileInfo(FromCore(*game)).absoluteFilePath());
    Settings().setGameFolder(kept);
    recent_->use(kept);
    document_.setFolder(GameFolder(*game));
    return true;
}

void MainWindow::openRecentFolder(int index)
{
    if (index < 0 || index >= recent_->folders().size())
        return;
    const QString folder = recent_->folders()[index];
    if (!useGameFolder(folder))
        recent_->forget(folder);
}

void MainWindow::saveReport()
{
    if (!document_.report())
        return;
    // Every save asks for its name, so that no earlier file is written over
    // unasked: the file dialog confirms a replacement.
    const QString suggested =
        QDir(saveFolder_).filePath(QStringLiteral("DKSAVE%1.txt").arg(FromCore(document_.report()->saveSuffix())));
    const QString path = askSaveName ? askSaveName(suggested)
                                     : QFileDialog::getSaveFileName(this, tr("Save Report As"), suggested,
                                                                    tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    // The report as the window shows it: in page mode, its pages.
    if (const std::optional<OutputFailure> failure = output_->saveReportText(path, view_->pages())) {
        showStop(failure->windowText());
        return;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
}

void MainWindow::exportCsv()
{
    if (!document_.report())
        return;
    const QString suggested =
        QDir(saveFolder_).filePath(QStringLiteral("DKSAVE%1.csv").arg(FromCore(document_.report()->saveSuffix())));
    const QString path = askExportName ? askExportName(suggested)
                                       : QFileDialog::getSaveFileName(this, tr("Export as CSV"), suggested,
                                                                      tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    const QuestLogModel& model = log_->model();
    const auto note = [&model](int quest) {
        return model.text(quest, static_cast<int>(QuestColumn::Notes)).toStdString();
    };
    if (const std::optional<OutputFailure> failure = output_->exportCsv(path, log_->shownQuests(), note)) {
        showStop(failure->windowText());
        return;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
}

bool MainWindow::printServiceSilent()
{
    const std::optional<OutputFailure> failure = output_->checkPrintService();
    if (failure)
        showStop(failure->windowText());
    return failure.has_value();
}

void MainWindow::print()
{
    printReport(PrintDialogUse::Shown);
}

void MainWindow::printDirect()
{
    printReport(PrintDialogUse::Skipped);
}

void MainWindow::printReport(PrintDialogUse dialog)
{
    const PrintServiceCheck service = output_->checkPrintService(dialog);
    if (service.failure)
        showStop(service.failure->windowText());
    if (!service.goOn)
        return;
    PrintSteps steps = printSteps;
    // The printing status window, with its Cancel, appears once the first
    // page is out; it blocks the main window until the job ends.
    std::unique_ptr<QProgressDialog> status;
    if (!steps.continuePrinting && isVisible()) {
        steps.continuePrinting = [this, &status](int printed, int first, int last) {
            if (!status) {
                status = std::make_unique<QProgressDialog>(this);
                status->setWindowTitle(QStringLiteral("Tallo"));
                status->setCancelButtonText(tr("Cancel"));
                status->setWindowModality(Qt::WindowModal);
                status->setMinimumDuration(0);
                status->setRange(first, last);
            }
            status->setLabelText(tr("Printing page %1").arg(printed + 1));
            status->setValue(printed);
            QCoreApplication::processEvents();
            return !status->wasCanceled();
        };
    }
    output_->runPrintDialog = runPrintDialog;
    const std::optional<OutputFailure> failure = output_->printReport(dialog, this, std::move(steps));
    status.reset();
    if (failure && !failure->windowText().isEmpty())
        showStop(failure->windowText());
}

void MainWindow::printPreview()
{
    if (preview_ || printServiceSilent())
        return;
    auto* preview = new PrintPreview(output_->reportJob(), central_);
    if (!preview->ready()) {
        delete preview;
        return;
    }
    connect(preview, &PrintPreview::closeRequested, this, &MainWindow::closePreview);
    connect(preview, &PrintPreview::printRequested, this, [this] {
        closePreview();
        action(QStringLiteral("filePrint"))->trigger();
    });
    preview_ = preview;
    central_->addWidget(preview_);
    central_->setCurrentWidget(preview_);
    preview_->setFocus();
    emit previewChanged();
}

void MainWindow::closePreview()
{
    if (!preview_)
        return;
    PrintPreview* preview = preview_;
    preview_ = nullptr;
    central_->setCurrentWidget(shownViewWidget());
    central_->removeWidget(preview);
    // Close and Print are the preview's own buttons, still running.
    preview->deleteLater();
    shownViewWidget()->setFocus();
    emit previewChanged();
}

void MainWindow::printSetup()
{
    // The dialog lists the print service's printers, which a service that
    // does not answer would hold for minutes.
    if (printServiceSilent())
        return;
    output_->runSetupDialog = runSetupDialog;
    output_->setUpPrinter(this);
}

bool MainWindow::followingSaves() const
{
    return follower_->following();
}

void MainWindow::setSettleTime(int milliseconds)
{
    follower_->setSettleTime(milliseconds);
}

void MainWindow::setFollowSaves(bool on)
{
    if (on == followingSaves())
        return;
    followRetry_.stop();
    if (on)
        follower_->follow(document_.folder());
    else
        follower_->stop();
    following_->setVisible(on);
    view_->setFollowing(on);
    log_->setNotice(view_->notice());
    updateActions();
}

void MainWindow::savesSettled()
{
    if (!followingSaves())
        return;
    // Nothing changes under a print job, the preview or a dialog (the Open
    // dialog lists the saves of the last scan): the reload waits for them.
    if (jobRunning_ || preview_ || QApplication::activeModalWidget()) {
        followRetry_.start();
        return;
    }
    const bool pageMode = view_->pageMode();
    const int page = view_->currentPage();
    const QPoint scrolled = view_->scrollPosition();
    // The reload tells the page with what changed, not before it.
    reloading_ = true;
    document_.reloadNewest(Reload::FollowingSaves);
    if (pageMode && view_->pageCount() > 0)
        view_->setCurrentPage(std::clamp(page, 1, view_->pageCount()));
    view_->setScrollPosition(scrolled);
    reloading_ = false;
    pageSaid_ = view_->pageMode() ? view_->currentPage() : 0;
    if (!document_.problem()) {
        QString text = tr("Reloaded DKSAVE%1.SAV at %2")
                           .arg(FromCore(document_.saveSuffix()), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        // What changed since the report before is said with the reload.
        const std::optional<ReportChanges>& changed = document_.changes();
        if (changed && (!changed->added.empty() || changed->gone > 0))
            text += QStringLiteral(": ") + tr("%1 new, %2 done since DKSAVE%3.SAV")
                                               .arg(changed->added.size())
                                               .arg(changed->gone)
                                               .arg(FromCore(changed->beforeSuffix));
        showStatus(text);
        // Said once the view is back where it was, so that nothing it
        // tells of itself comes after.
        announcer_->say(Announcer::reloadText(document_.saveSuffix(), changed ? &*changed : nullptr));
    }
    if (followReloaded)
        followReloaded();
}

void MainWindow::setQuestMapShown(bool shown)
{
    mapDock_->setVisible(shown);
    Settings().setQuestMap(shown);
}

void MainWindow::printMap()
{
    if (printServiceSilent())
        return;
    output_->runPrintDialog = runPrintDialog;
    if (const std::optional<OutputFailure> failure = output_->printMap(*map_, this);
        failure && !failure->windowText().isEmpty())
        showStop(failure->windowText());
}

void MainWindow::createFindBar()
{
    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("findBar"));
    auto* row = new QHBoxLayout(findBar_);
    row->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(tr("Find:"), findBar_);
    findText_ = new QLineEdit(findBar_);
    findText_->setObjectName(QStringLiteral("findText"));
    // The clear button comes when the bar is first shown: its icon is
    // looked for in the desktop's icon theme, a search of many folders that
    // the start need not wait for.
    label->setBuddy(findText_);
    auto* previous = new QPushButton(tr("&Previous"), findBar_);
    auto* next = new QPushButton(tr("&Next"), findBar_);
    auto* close = new QPushButton(tr("Close"), findBar_);
    // Named for retranslate().
    label->setObjectName(QStringLiteral("findBarLabel"));
    previous->setObjectName(QStringLiteral("findBarPrevious"));
    next->setObjectName(QStringLiteral("findBarNext"));
    close->setObjectName(QStringLiteral("findBarClose"));
    row->addWidget(label);
    row->addWidget(findText_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);
    // The find acts on the view shown.
    connect(findText_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (shownView_ == WindowView::Log)
            log_->setFindText(text);
        else
            view_->setFindText(text);
    });
    const auto step = [this](bool forward) {
        return [this, forward] {
            if (shownView_ == WindowView::Log)
                forward ? log_->findNext() : log_->findPrevious();
            else
                forward ? view_->findNext() : view_->findPrevious();
        };
    };
    connect(findText_, &QLineEdit::returnPressed, this, step(true));
    connect(next, &QPushButton::clicked, this, step(true));
    connect(previous, &QPushButton::clicked, this, step(false));
    connect(close, &QPushButton::clicked, this, &MainWindow::hideFindBar);
    // Escape in the bar closes it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_, this, &MainWindow::hideFindBar);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    findBar_->hide();
}

void MainWindow::showFindBar()
{
    findText_->setClearButtonEnabled(true);
    findBar_->show();
    findText_->setFocus();
    findText_->selectAll();
    if (shownView_ == WindowView::Log)
        log_->setFindText(findText_->text());
    else
        view_->setFindText(findText_->text());
    showFindCount();
}

void MainWindow::hideFindBar()
{
    if (findBar_->isHidden())
        return;
    findBar_->hide();
    view_->setFindText(QString());
    log_->setFindText(QString());
    showStatus(tr("Ready"));
    shownViewWidget()->setFocus();
}

void MainWindow::returnFocus()
{
    if (QApplication::activePopupWidget())
        return;
    // The window's focus, which it takes back when a dialog it opened closes.
    QWidget* focus = focusWidget();
    if (focus && focus != menuBar() && !menuBar()->isAncestorOf(focus))
        return;
    QWidget* back = lastFocus_;
    if (!back || !back->isVisible() || !back->isEnabled())
        back = preview_ ? static_cast<QWidget*>(preview_) : shownViewWidget();
    back->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showFindCount()
{
    const bool log = shownView_ == WindowView::Log;
    const QString& text = log ? log_->findText() : view_->findText();
    if (findBar_->isHidden() || text.isEmpty())
        return;
    // A long report is still being looked through: its count comes with
    // the next findChanged(), and the one of the text before is no longer so.
    if (!log && !view_->allMatchesFound()) {
        showStatus(QString());
        return;
    }
    const int count = log ? log_->matchCount() : view_->matchCount();
    const int current = log ? log_->currentMatch() : view_->currentMatch();
    const QString said = count == 0 ? tr("Not found") : tr("%1 of %2").arg(current).arg(count);
    showStatus(said);
    announcer_->say(said);
}

QWidget* MainWindow::shownViewWidget() const
{
    return shownView_ == WindowView::Log ? static_cast<QWidget*>(log_) : view_;
}

QWidget* MainWindow::shownViewport() const
{
    return shownView_ == WindowView::Log ? log_->paintedWidget() : view_->viewport();
}

void MainWindow::showView(WindowView view, ViewKept keep)
{
    if (keep == ViewKept::ForNextStart)
        Settings().setWindowView(view);
    if (view == shownView_)
        return;
    shownView_ = view;
    // The find goes with the view shown.
    if (!findBar_->isHidden()) {
        if (view == WindowView::Log) {
            view_->setFindText(QString());
            log_->setFindText(findText_->text());
        } else {
            log_->setFindText(QString());
            view_->setFindText(findText_->text());
        }
    }
    if (!preview_) {
        central_->setCurrentWidget(shownViewWidget());
        shownViewWidget()->setFocus();
    }
    updateActions();
    showFindCount();
}

void MainWindow::sayNotice()
{
    // Once, until there is a report again: a reload while following that
    // comes to the same notice is no news.
    const QString notice = view_->notice();
    if (!notice.isEmpty() && notice != noticeSaid_)
        announcer_->say(notice.simplified());
    noticeSaid_ = notice;
}

void MainWindow::sayPage()
{
    const int page = view_->pageMode() && view_->pageCount() > 0 ? view_->currentPage() : 0;
    if (page == pageSaid_ || reloading_)
        return;
    pageSaid_ = page;
    if (page > 0)
        announcer_->say(Announcer::pageText(page, view_->pageCount()));
}

void MainWindow::copy()
{
    if (shownView_ == WindowView::Log) {
        QGuiApplication::clipboard()->setText(marks_->copyText());
        return;
    }
    QString text = view_->copyText();
    // The player's note goes with the quest selected.
    if (!view_->allSelected() && view_->selectedQuest() >= 0) {
        const QString note = marks_->noteOf(view_->selectedQuest());
        if (!note.isEmpty())
            text += QLatin1Char('\n') + tr("Note: %1").arg(note);
    }
    QGuiApplication::clipboard()->setText(text);
}

void MainWindow::showNotesProblem(const NotesProblem& problem)
{
    showStatus(problem.text());
    announcer_->say(problem.text());
    // Said once a file in a box; the status bar says it again each time.
    if (notesProblemsShown_.contains(problem.path) && problem.kind == NotesProblem::Kind::NotWritten)
        return;
    notesProblemsShown_.insert(problem.path);
    showStop(problem.text());
}

const ShowOptions& MainWindow::shown() const
{
    return document_.showOptions();
}

void MainWindow::setShown(const ShowOptions& options)
{
    document_.setShowOptions(options);
    Settings().setShowOptions(options);
}

void MainWindow::sortQuests(::SortBy sort)
{
    ShowOptions options = shown();
    options.sortBy = sort;
    setShown(options);
    // Also when the report was so sorted already: a header's click may
    // have sorted the log otherwise.
    log_->sortLike(sort);
}

void MainWindow::toggleKind(bool ShowOptions::*kind)
{
    ShowOptions options = shown();
    options.*kind = !(options.*kind);
    // One kind at least is shown: a report of no kind at all is no use.
    if (!options.deliver && !options.returns && !options.raubritter)
        return;
    setShown(options);
}

void MainWindow::about()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::showKeyboardShortcuts()
{
    ShortcutsDialog dialog(WindowShortcuts(*this), this);
    if (runShortcutsDialog)
        runShortcutsDialog(dialog);
    else
        dialog.exec();
}

void MainWindow::showSettings()
{
    const Settings settings;
    SettingsDialog dialog(settings.language(), shown().daysLeft, settings.followSettleMilliseconds(), this);
    // Each change takes effect at once, and is kept.
    connect(&dialog, &SettingsDialog::languageChosen, this, &MainWindow::useLanguage);
    connect(&dialog, &SettingsDialog::daysLeftChosen, this, [this](bool on) {
        if (on != shown().daysLeft)
            action(QStringLiteral("viewDaysLeft"))->trigger();
    });
    connect(&dialog, &SettingsDialog::settleTimeChosen, this, [this](int milliseconds) {
        setSettleTime(milliseconds);
        Settings().setFollowSettleMilliseconds(milliseconds);
    });
    if (runSettingsDialog)
        runSettingsDialog(dialog);
    else
        dialog.exec();
}

void MainWindow::useLanguage(const QString& setting)
{
    Settings().setLanguage(setting);
    const QString language = ChooseLanguage({}, setting, QLocale::system().uiLanguages());
    InstallTranslations(language);
    retranslate();
    // The report's own words too: the save shown is read again in them.
    document_.setLanguage(ReportLanguageFromName(language.toStdString()).value_or(ReportLanguage::English));
    if (document_.report())
        document_.openSave(document_.saveSuffix());
    else
        document_.reloadNewest();
}

void MainWindow::retranslate()
{
    for (const Command& command : commands()) {
        QAction* named = action(QString::fromLatin1(command.name));
        if (!named)
            continue;
        named->setText(command.menuText);
        if (!command.menuText.isEmpty())
            named->setIconText(PlainName(command.menuText));
        if (!command.prompt.isEmpty()) {
            const qsizetype newline = command.prompt.indexOf(QLatin1Char('\n'));
            named->setStatusTip(command.prompt.left(newline));
            named->setToolTip(command.prompt.mid(newline + 1));
        }
    }
    for (std::size_t i = 0; i < menus_.size() && i < std::size(kMenus); ++i)
        menus_[i]->setTitle(tr(kMenus[i].title));
    for (const SubmenuSpec& sub : kSubmenus) {
        if (QMenu* submenu = findChild<QMenu*>(QLatin1String(sub.name) + QStringLiteral("Menu")))
            submenu->setTitle(tr(sub.title));
    }
    toolBar_->setWindowTitle(tr("Toolbar"));
    mapDock_->setWindowTitle(tr("Quest Map"));
    action(QStringLiteral("mapPrint"))->setText(tr("Print..."));
    following_->setText(tr("Following"));
    const auto setText = [this](const char* name, const QString& text) {
        if (auto* label = findBar_->findChild<QLabel*>(QLatin1String(name)))
            label->setText(text);
        if (auto* button = findBar_->findChild<QPushButton*>(QLatin1String(name)))
            button->setText(text);
    };
    setText("findBarLabel", tr("Find:"));
    setText("findBarPrevious", tr("&Previous"));
    setText("findBarNext", tr("&Next"));
    setText("findBarClose", tr("Close"));
    updateTitle();
    showStatus(tr("Ready"));
    // The view's notice and the map's legend are drawn in the new language.
    view_->viewport()->update();
    map_->update();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Settings settings;
    // The map's dock closed by its own button is remembered closed too.
    settings.setQuestMap(!mapDock_->isHidden());
    settings.setWindowGeometry(saveGeometry());
    settings.setWindowState(saveState());
    log_->saveHeader();
    closePreview();
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
        if (watched == static_cast<QObject*>(windowHandle()) || event->type() == QEvent::ApplicationActivate)
            updateIndicators();
        break;
    case QEvent::PaletteChange:
        // The toolbar's images are drawn for its palette: a new one, of the
        // window or of the whole application, draws them again.
        if (watched == toolBar_)
            updateIcons();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
