#include "ui/MainFrm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QWindow>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/ReportState.h"
#include "ui/CommandIds.h"
#include "ui/LockKeys.h"
#include "ui/OrvDoc.h"
#include "ui/OrvView.h"
#include "ui/PreviewView.h"
#include "ui/QuestMapView.h"

namespace {

constexpr int kSeparator = 0;
// A separator shown only while there are recent folders above it.
constexpr int kRecentSeparator = -1;
constexpr int kRecentCount = ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1;
// Whether the quest map is shown, kept across runs.
const QString kQuestMapKey = QStringLiteral("Settings/QuestMap");

struct MenuSpec {
    const char* title;
    std::initializer_list<int> items;
};

// Where the commands stand in the menus and on the toolbar.
const MenuSpec kMenus[] = {
    {"&File",
     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_GAME_FOLDER, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
      ID_FILE_PRINT_SETUP, kSeparator, ID_FILE_MRU_FIRST, ID_FILE_MRU_FIRST + 1, ID_FILE_MRU_FIRST + 2,
      ID_FILE_MRU_LAST, kRecentSeparator, ID_APP_EXIT}},
    {"&View",
     {ID_VIEW_FIRSTPAGE, ID_VIEW_NEXTPAGE, ID_VIEW_PREVIOUSPAGE, ID_VIEW_LASTPAGE, kSeparator, ID_VIEW_PAGEMODE,
      ID_VIEW_FOLLOW_SAVES, ID_VIEW_QUEST_MAP, kSeparator, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}},
    {"&Help", {ID_APP_ABOUT}},
};

// The twelve toolbar slots; the buttons show their commands' images.
constexpr int kToolBarSlots[] = {
    ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT, ID_APP_ABOUT, kSeparator,
    ID_VIEW_FIRSTPAGE, ID_VIEW_PREVIOUSPAGE, ID_VIEW_NEXTPAGE, ID_VIEW_LASTPAGE, kSeparator, ID_VIEW_PAGEMODE,
};

struct IndicatorPane {
    int id;
    const char* text;
};

constexpr IndicatorPane kIndicators[] = {
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
};

// Menus whose disabled items can be highlighted too, so that their prompts
// show in the status bar as the enabled items' do.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

CommandState Enabled()
{
    return CommandState{};
}

CommandState Disabled()
{
    return CommandState{false, false};
}

// A button image drawn from its SVG at 16 x 15 pixels, and at twice that for
// screens with a device pixel ratio of 2.
QIcon ButtonIcon(const char* resource)
{
    QSvgRenderer renderer(QString::fromLatin1(resource));
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 15 * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// One command, one row: the menu text (a tab parts it from the shortcut
// text), the accelerators, the toolbar image, the command's string (the
// status-bar prompt, a newline, the tooltip), who carries it out and when it
// is enabled or checked.
struct CMainFrame::Command {
    int id;
    const char* menuText;                 // null: in no menu
    std::vector<QKeyCombination> keys;    // its accelerators
    const char* image;                    // null: no toolbar button
    const char* prompt;                   // null: none
    std::function<void()> handler;        // null: nobody carries it out
    std::function<CommandState()> rule;   // null: enabled exactly when handled
    bool checkable = false;
};

std::vector<CMainFrame::Command> CMainFrame::Commands()
{
    COrvView* view = view_;
    std::vector<Command> commands = {
        {ID_FILE_NEW, "&New\tCtrl+N", {Qt::CTRL | Qt::Key_N}, ":/toolbar/new.svg",
         "Reloads most recent save game\nReload current save game", app_.OnFileNew, {}},
        {ID_FILE_OPEN, "&Open...\tCtrl+O", {Qt::CTRL | Qt::Key_O}, ":/toolbar/open.svg",
         "Open (loads) an existing save game\nLoad a save game", [view] { view->OnFileOpen(); }, {}},
        {ID_FILE_GAME_FOLDER, "&Game Folder...", {}, nullptr,
         "Choose the Darklands folder to read the saves from\nGame Folder", app_.OnFileGameFolder, {}},
        {ID_FILE_SAVE, nullptr, {Qt::CTRL | Qt::Key_S}, nullptr, nullptr, [this] { doc_.OnFileSave(); }, {}},
        {ID_FILE_PRINT, "&Print...\tCtrl+P", {Qt::CTRL | Qt::Key_P}, ":/toolbar/print.svg",
         "Print the active document\nPrint", [view] { view->OnFilePrint(); }, {}},
        // No menu entry: print to the current printer without the dialog.
        {ID_FILE_PRINT_DIRECT, nullptr, {}, nullptr, nullptr, [view] { view->OnFilePrintDirect(); }, {}},
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view", {}, nullptr, "Display full pages\nPrint Preview",
         [view] { view->OnFilePrintPreview(); }, {}},
        {ID_FILE_PRINT_SETUP, "P&rint Setup...", {}, nullptr, "Change the printer and printing options\nPrint Setup",
         app_.OnFilePrintSetup, {}},
        {ID_APP_EXIT, "E&xit", {}, nullptr, "Quit the application\nExit", app_.OnAppExit, {}},
        {ID_VIEW_FIRSTPAGE, "&First Page", {}, ":/toolbar/first.svg", "View first page in report\nFirst Page",
         [view] { view->OnViewFirstPage(); }, [this] { return OnUpdateViewFirstPage(); }},
        {ID_VIEW_NEXTPAGE, "&Next Page", {}, ":/toolbar/next.svg", "View next page in report\nNext Page",
         [view] { view->OnViewNextPage(); }, [this] { return OnUpdateViewNextPage(); }},
        {ID_VIEW_PREVIOUSPAGE, "&Previous Page", {}, ":/toolbar/previous.svg",
         "View previous page in report\nPrevious Page", [view] { view->OnViewPreviousPage(); },
         [this] { return OnUpdateViewPreviousPage(); }},
        {ID_VIEW_LASTPAGE, "&Last Page", {}, ":/toolbar/last.svg", "View last page in report\nLast Page",
         [view] { view->OnViewLastPage(); }, [this] { return OnUpdateViewLastPage(); }},
        {ID_VIEW_PAGEMODE, "P&age Mode", {}, ":/toolbar/pagemode.svg",
         "Togles display as pages formatted for printing or one big scrolling page\nToggles Page mode",
         [view] { view->OnViewPageMode(); }, [this] { return OnUpdateViewPageMode(); }, true},
        {ID_VIEW_FOLLOW_SAVES, "F&ollow Saves", {}, nullptr,
         "Reload the report whenever the game writes a save\nFollow Saves", app_.OnViewFollowSaves,
         [this] { return CommandState{true, app_.FollowingSaves()}; }, true},
        {ID_VIEW_QUEST_MAP, "Quest &Map", {}, nullptr,
         "Show the open quests on a map of the places in the save\nQuest Map", [this] { OnViewQuestMap(); },
         [this] { return CommandState{true, mapDock_ && !mapDock_->isHidden()}; }, true},
        {ID_VIEW_TOOLBAR, "&Toolbar", {}, nullptr, "Show or hide the toolbar\nToggle ToolBar",
         [this] { toolBar_->setVisible(toolBar_->isHidden()); },
         [this] { return CommandState{true, !toolBar_->isHidden()}; }, true},
        {ID_VIEW_STATUS_BAR, "&Status Bar", {}, nullptr, "Show or hide the status bar\nToggle StatusBar",
         [this] { statusBar()->setVisible(statusBar()->isHidden()); },
         [this] { return CommandState{true, !statusBar()->isHidden()}; }, true},
        {ID_APP_ABOUT, "&About orv...", {}, ":/toolbar/about.svg",
         "Display program information, version number and copyright\nAbout", app_.OnAppAbout, {}},
        // Keys of the editing commands, which nothing here carries out.
        {ID_EDIT_UNDO, nullptr, {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}, nullptr, nullptr, {}, {}},
        {ID_EDIT_CUT, nullptr, {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}, nullptr, nullptr, {}, {}},
        {ID_EDIT_COPY, nullptr, {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}, nullptr, nullptr, {}, {}},
        {ID_EDIT_PASTE, nullptr, {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}, nullptr, nullptr, {}, {}},
        // Switching panes needs a split window, which this view never is.
        {ID_NEXT_PANE, nullptr, {QKeyCombination(Qt::Key_F6)}, nullptr, nullptr, {}, Disabled},
        {ID_PREV_PANE, nullptr, {Qt::SHIFT | Qt::Key_F6}, nullptr, nullptr, {}, Disabled},
    };
    // The recent folders' items, their texts set as the list changes.
    for (int i = 0; i < kRecentCount; ++i) {
        commands.push_back({ID_FILE_MRU_FIRST + i, "", {}, nullptr, nullptr, [this, i] { app_.OnRecentFolder(i); },
                            [this, i] { return CommandState{i < app_.RecentFolders().size(), false}; }});
    }
    return commands;
}

CMainFrame::CMainFrame(const ReportState& state, COrvDoc& doc, COrvView* view, QuestMapView* map, AppCommands app)
    : state_(state), doc_(doc), view_(view), map_(map), app_(std::move(app))
{
    Q_INIT_RESOURCE(tallo);
    setWindowIcon(QIcon(QStringLiteral(":/tallo.svg")));
    // About two thirds of the screen's free area, never less than 800 by 600
    // unless the screen itself is smaller; small enough still to show a few
    // report lines under the bars.
    const QSize available = screen() ? screen()->availableSize() : QSize(800, 600);
    resize(QSize(std::max(800, available.width() * 2 / 3), std::max(600, available.height() * 2 / 3))
               .boundedTo(available));
    setMinimumSize(QSize(400, 300).boundedTo(available));
    connect(&doc_, &COrvDoc::titleChanged, this, &CMainFrame::OnUpdateFrameTitle);
    connect(view_, &COrvView::previewRequested, this, &CMainFrame::OpenPreview);
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame()
{
    // The dock tells of its hiding while the window goes.
    if (mapDock_)
        mapDock_->disconnect(this);
    // The preview's job ends through the view, which goes before it.
    ClosePreview();
    qApp->removeEventFilter(this);
}

bool CMainFrame::OnCreate()
{
    // The preview takes the view's place while it is shown.
    central_ = new QStackedWidget(this);
    view_->setParent(central_);
    central_->addWidget(view_);
    setCentralWidget(central_);

    CreateActions();
    CreateMapDock();
    if (!CreateToolBar()) {
        qDebug("Failed to create toolbar");
        return false;
    }
    if (!CreateStatusBar()) {
        qDebug("Failed to create status bar");
        return false;
    }
    // The lock keys' indicators follow the key events the program sees.
    qApp->installEventFilter(this);
    UpdateIndicators();
    UpdateCommandUI();
    view_->setFocus();
    return true;
}

void CMainFrame::CreateActions()
{
    for (Command& command : Commands()) {
        auto* action = new QAction(command.menuText ? QString::fromLatin1(command.menuText) : QString(), this);
        if (command.prompt) {
            const QString prompt = QString::fromLatin1(command.prompt);
            const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
            action->setStatusTip(prompt.left(newline));
            action->setToolTip(prompt.mid(newline + 1));
        }
        if (command.image)
            action->setIcon(ButtonIcon(command.image));
        // The images are the toolbar's; the menus show check marks instead.
        action->setIconVisibleInMenu(false);
        action->setShortcuts(QList<QKeySequence>(command.keys.begin(), command.keys.end()));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(command.checkable);

        const int id = command.id;
        if (command.handler) {
            connect(action, &QAction::triggered, this, [this, id, handler = command.handler] {
                // While the preview is shown only its own toolbar drives the
                // window; a command disabled since the last update stays undone.
                if (!preview_ && rules_.at(id)().enabled)
                    handler();
                UpdateCommandUI();
            });
        }
        rules_[id] = command.rule ? command.rule : (command.handler ? Enabled : Disabled);
        // A command without a menu item still has its keys in the window.
        if (!command.menuText)
            addAction(action);
        actions_[id] = action;
    }

    auto* menuStyle = new MenuStyle;
    menuStyle->setParent(this);
    for (const MenuSpec& spec : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(spec.title));
        menu->setStyle(menuStyle);
        for (const int id : spec.items) {
            if (id == kRecentSeparator)
                recentSeparator_ = menu->addSeparator();
            else if (id == kSeparator)
                menu->addSeparator();
            else
                menu->addAction(actions_.at(id));
        }
        // The states follow the shared state whenever a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        menus_.push_back(menu);
    }
}

bool CMainFrame::CreateToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setWindowTitle(QStringLiteral("Toolbar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // Tooltips and fly-by prompts come from the actions.
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const int id : kToolBarSlots) {
        if (id == kSeparator) {
            toolBar_->addSeparator();
            continue;
        }
        // A button whose image cannot be had fails the toolbar.
        if (actions_.at(id)->icon().isNull())
            return false;
        toolBar_->addAction(actions_.at(id));
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    // The message pane shows "Ready"; a prompt covers it while it lasts.
    auto* message = new QLabel(QStringLiteral("Ready"), bar);
    bar->addWidget(message, 1);
    panes_[0] = message;
    // A message shown in the pane lasts until the next prompt.
    connect(bar, &QStatusBar::messageChanged, message, [message](const QString& prompt) {
        if (!prompt.isEmpty())
            message->setText(QStringLiteral("Ready"));
    });
    for (const IndicatorPane& indicator : kIndicators) {
        auto* label = new QLabel(bar);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // Wide enough for its text, which is blank while the lock is off.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(indicator.text)) + 8);
        bar->addPermanentWidget(label);
        panes_[indicator.id] = label;
    }
    return true;
}

QAction* CMainFrame::action(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* CMainFrame::menu(int index) const
{
    return index >= 0 && index < static_cast<int>(menus_.size()) ? menus_[static_cast<std::size_t>(index)] : nullptr;
}

QLabel* CMainFrame::pane(int id) const
{
    const auto found = panes_.find(id);
    return found == panes_.end() ? nullptr : found->second;
}

void CMainFrame::OnCommand(int id)
{
    UpdateCommandUI();
    if (QAction* command = action(id); command && command->isEnabled())
        command->trigger();
}

void CMainFrame::UpdateRecentFolders()
{
    const QStringList folders = app_.RecentFolders();
    const QFontMetrics metrics(menus_.empty() ? font() : menus_.front()->font());
    for (int i = 0; i < kRecentCount; ++i) {
        QAction* item = actions_.at(ID_FILE_MRU_FIRST + i);
        item->setVisible(i < folders.size());
        if (i >= folders.size())
            continue;
        // Long paths lose their middle; an & in a name is no mnemonic.
        QString shown = metrics.elidedText(QDir::toNativeSeparators(folders[i]), Qt::ElideMiddle,
                                           metrics.averageCharWidth() * 48);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setStatusTip(QDir::toNativeSeparators(folders[i]));
    }
    if (recentSeparator_)
        recentSeparator_->setVisible(!folders.isEmpty());
}

void CMainFrame::UpdateCommandUI()
{
    UpdateRecentFolders();
    for (const auto& [id, action] : actions_) {
        const CommandState state = rules_.at(id)();
        action->setEnabled(state.enabled && !preview_);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
}

void CMainFrame::UpdateIndicators()
{
    const std::optional<LockKeyState> locks = QueryLockKeys();
    const bool on[] = {locks && locks->caps, locks && locks->num, locks && locks->scroll};
    for (std::size_t i = 0; i < std::size(kIndicators); ++i)
        panes_.at(kIndicators[i].id)->setText(on[i] ? QString::fromLatin1(kIndicators[i].text) : QString());
}

void CMainFrame::OpenPreview()
{
    if (preview_)
        return;
    auto* preview = new CPreviewView(*view_, central_);
    if (!preview->ready()) {
        delete preview;
        return;
    }
    preview->onClose = [this] { ClosePreview(); };
    preview->onPrint = [this] {
        // The preview's job ends first; the print job starts from the
        // restored state.
        ClosePreview();
        OnCommand(ID_FILE_PRINT);
    };
    preview_ = preview;
    central_->addWidget(preview_);
    central_->setCurrentWidget(preview_);
    preview_->setFocus();
    UpdateCommandUI();
}

void CMainFrame::ClosePreview()
{
    if (!preview_)
        return;
    CPreviewView* preview = preview_;
    preview_ = nullptr;
    preview->EndPreview();
    central_->setCurrentWidget(view_);
    central_->removeWidget(preview);
    // Close and Print are the preview's own buttons, still running.
    preview->deleteLater();
    view_->viewport()->update();
    view_->setFocus();
    UpdateCommandUI();
}

void CMainFrame::CreateMapDock()
{
    // The map beside the report, with its own Print...
    mapDock_ = new QDockWidget(QStringLiteral("Quest Map"), this);
    mapDock_->setObjectName(QStringLiteral("questmap"));
    auto* content = new QWidget(mapDock_);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(content);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* print = bar->addAction(QStringLiteral("Print..."));
    connect(print, &QAction::triggered, this, [this] {
        if (app_.OnMapPrint)
            app_.OnMapPrint();
    });
    layout->addWidget(bar);
    map_->setParent(content);
    layout->addWidget(map_, 1);
    mapDock_->setWidget(content);
    addDockWidget(Qt::RightDockWidgetArea, mapDock_);
    resizeDocks({mapDock_}, {width() * 2 / 5}, Qt::Horizontal);
    mapDock_->setVisible(QSettings().value(kQuestMapKey, false).toBool());
    connect(mapDock_, &QDockWidget::visibilityChanged, this, [this] { UpdateCommandUI(); });
    // A click on a mark shows its quest in the report.
    connect(map_, &QuestMapView::questClicked, this, [this](int quest) {
        const auto& quests = map_->map().quests;
        if (quest >= 0 && quest < static_cast<int>(quests.size()))
            view_->ShowReportLine(quests[static_cast<std::size_t>(quest)].firstLine);
        UpdateCommandUI();
    });
}

void CMainFrame::OnViewQuestMap()
{
    mapDock_->setVisible(mapDock_->isHidden());
    QSettings().setValue(kQuestMapKey, !mapDock_->isHidden());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The map's dock closed by its own button is remembered closed too.
    QSettings().setValue(kQuestMapKey, !mapDock_->isHidden());
    ClosePreview();
    QMainWindow::closeEvent(event);
}

void CMainFrame::ShowStatus(const QString& text)
{
    panes_.at(0)->setText(text);
}

void CMainFrame::OnUpdateFrameTitle()
{
    setWindowTitle(doc_.GetTitle() + QStringLiteral(" - Tallo"));
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
        if (watched == static_cast<QObject*>(windowHandle()) || event->type() == QEvent::ApplicationActivate)
            UpdateIndicators();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

CommandState CMainFrame::OnUpdateViewFirstPage() const
{
    return CommandState{state_.pageCount > 1 && state_.currentPage != 1, false};
}

CommandState CMainFrame::OnUpdateViewPreviousPage() const
{
    return OnUpdateViewFirstPage();
}

CommandState CMainFrame::OnUpdateViewNextPage() const
{
    return CommandState{state_.pageCount > 1 && state_.currentPage != state_.pageCount, false};
}

CommandState CMainFrame::OnUpdateViewLastPage() const
{
    return OnUpdateViewNextPage();
}

CommandState CMainFrame::OnUpdateViewPageMode() const
{
    return CommandState{true, state_.scrollMode == 0};
}
