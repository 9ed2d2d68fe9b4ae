#include "ui/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QWindow>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>

#include "ui/CommandIds.h"
#include "ui/LockKeys.h"
#include "ui/OrvApp.h"
#include "ui/OrvDoc.h"
#include "ui/OrvView.h"
#include "ui/PreviewView.h"

namespace {

// What a menu item or a toolbar button shows: the menu text (a tab parts it
// from the shortcut text), and the command's string: the status-bar prompt,
// a newline, the tooltip.
struct CommandText {
    int id;
    const char* menuText;
    const char* prompt;
};

constexpr CommandText kCommandTexts[] = {
    {ID_FILE_NEW, "&New\tCtrl+N", "Reloads most recent save game\nReload current save game"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open (loads) an existing save game\nLoad a save game"},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options\nPrint Setup"},
    {ID_APP_EXIT, "E&xit", "Quit the application\nExit"},
    {ID_VIEW_FIRSTPAGE, "&First Page", "View first page in report\nFirst Page"},
    {ID_VIEW_NEXTPAGE, "&Next Page", "View next page in report\nNext Page"},
    {ID_VIEW_PREVIOUSPAGE, "&Previous Page", "View previous page in report\nPrevious Page"},
    {ID_VIEW_LASTPAGE, "&Last Page", "View last page in report\nLast Page"},
    {ID_VIEW_PAGEMODE, "P&age Mode",
     "Togles display as pages formatted for printing or one big scrolling page\nToggles Page mode"},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"},
    {ID_APP_ABOUT, "&About orv...", "Display program information, version number and copyright\nAbout"},
};

// Commands that show a check mark.
constexpr int kCheckable[] = {ID_VIEW_PAGEMODE, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};

constexpr int kSeparator = 0;

struct MenuSpec {
    const char* title;
    std::initializer_list<int> items;
};

const MenuSpec kMenus[] = {
    {"&File",
     {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, kSeparator,
      ID_APP_EXIT}},
    {"&View",
     {ID_VIEW_FIRSTPAGE, ID_VIEW_NEXTPAGE, ID_VIEW_PREVIOUSPAGE, ID_VIEW_LASTPAGE, kSeparator, ID_VIEW_PAGEMODE,
      kSeparator, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}},
    {"&Help", {ID_APP_ABOUT}},
};

// The twelve toolbar slots; the nine buttons take their images in this order.
constexpr int kToolBarSlots[] = {
    ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT, ID_APP_ABOUT, kSeparator,
    ID_VIEW_FIRSTPAGE, ID_VIEW_PREVIOUSPAGE, ID_VIEW_NEXTPAGE, ID_VIEW_LASTPAGE, kSeparator, ID_VIEW_PAGEMODE,
};

struct ButtonImage {
    int id;
    const char* resource;
};

constexpr ButtonImage kButtonImages[] = {
    {ID_FILE_NEW, ":/toolbar/new.svg"},          {ID_FILE_OPEN, ":/toolbar/open.svg"},
    {ID_FILE_PRINT, ":/toolbar/print.svg"},      {ID_APP_ABOUT, ":/toolbar/about.svg"},
    {ID_VIEW_FIRSTPAGE, ":/toolbar/first.svg"},  {ID_VIEW_PREVIOUSPAGE, ":/toolbar/previous.svg"},
    {ID_VIEW_NEXTPAGE, ":/toolbar/next.svg"},    {ID_VIEW_LASTPAGE, ":/toolbar/last.svg"},
    {ID_VIEW_PAGEMODE, ":/toolbar/pagemode.svg"},
};

struct Accelerator {
    QKeyCombination keys;
    int id;
};

const Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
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

CMainFrame::CMainFrame(COrvApp& app, COrvDoc& doc) : app_(app), doc_(doc)
{
    Q_INIT_RESOURCE(tallo);
    setWindowIcon(QIcon(QStringLiteral(":/tallo.svg")));
    resize(800, 600);

    MapUpdate(ID_VIEW_FIRSTPAGE, [this](CmdUI& ui) { OnUpdateViewFirstPage(ui); });
    MapUpdate(ID_VIEW_PREVIOUSPAGE, [this](CmdUI& ui) { OnUpdateViewPreviousPage(ui); });
    MapUpdate(ID_VIEW_NEXTPAGE, [this](CmdUI& ui) { OnUpdateViewNextPage(ui); });
    MapUpdate(ID_VIEW_LASTPAGE, [this](CmdUI& ui) { OnUpdateViewLastPage(ui); });
    MapUpdate(ID_VIEW_PAGEMODE, [this](CmdUI& ui) { OnUpdateViewPageMode(ui); });
    MapCommand(ID_VIEW_TOOLBAR, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
    MapUpdate(ID_VIEW_TOOLBAR, [this](CmdUI& ui) { ui.SetCheck(!toolBar_->isHidden()); });
    MapCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    MapUpdate(ID_VIEW_STATUS_BAR, [this](CmdUI& ui) { ui.SetCheck(!statusBar()->isHidden()); });

    connect(&doc_, &COrvDoc::titleChanged, this, &CMainFrame::OnUpdateFrameTitle);
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame()
{
    // The preview's job ends through the view, which goes before it.
    ClosePreview();
    qApp->removeEventFilter(this);
}

bool CMainFrame::OnCreate()
{
    // The preview takes the view's place while it is shown.
    central_ = new QStackedWidget(this);
    view_ = new COrvView(app_, doc_, central_);
    central_->addWidget(view_);
    setCentralWidget(central_);
    router_ = std::make_unique<CommandRouter>(std::vector<CmdTarget*>{view_, &doc_, this, &app_});

    CreateActions();
    if (!CreateToolBar()) {
        qDebug("Failed to create toolbar");
        return false;
    }
    if (!CreateStatusBar()) {
        qDebug("Failed to create status bar");
        return false;
    }
    CreateAccelerators();
    // The lock keys' indicators follow the key events the program sees.
    qApp->installEventFilter(this);
    UpdateIndicators();
    UpdateCommandUI();
    view_->setFocus();
    return true;
}

void CMainFrame::CreateActions()
{
    for (const CommandText& text : kCommandTexts) {
        auto* action = new QAction(QString::fromLatin1(text.menuText), this);
        const QString prompt = QString::fromLatin1(text.prompt);
        const qsizetype newline = prompt.indexOf(QLatin1Char('\n'));
        action->setStatusTip(prompt.left(newline));
        action->setToolTip(prompt.mid(newline + 1));
        const int id = text.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        actions_[id] = action;
    }
    for (const int id : kCheckable)
        actions_[id]->setCheckable(true);

    for (const MenuSpec& spec : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(spec.title));
        for (const int id : spec.items) {
            if (id == kSeparator)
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
    for (const ButtonImage& image : kButtonImages) {
        const QIcon icon = ButtonIcon(image.resource);
        if (icon.isNull())
            return false;
        actions_.at(image.id)->setIcon(icon);
    }
    for (const int id : kToolBarSlots) {
        if (id == kSeparator)
            toolBar_->addSeparator();
        else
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

void CMainFrame::CreateAccelerators()
{
    for (const Accelerator& accelerator : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(accelerator.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = accelerator.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
    }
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
    // While the preview is shown only its own toolbar drives the window.
    if (preview_)
        return;
    router_->Dispatch(id);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    for (const auto& [id, action] : actions_) {
        const CmdUI ui = router_->State(id);
        action->setEnabled(ui.enabled && !preview_);
        if (action->isCheckable())
            action->setChecked(ui.checked);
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

void CMainFrame::closeEvent(QCloseEvent* event)
{
    ClosePreview();
    QMainWindow::closeEvent(event);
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

void CMainFrame::OnUpdateViewFirstPage(CmdUI& ui) const
{
    const ReportState& state = app_.state();
    ui.Enable(state.pageCount > 1 && state.currentPage != 1);
}

void CMainFrame::OnUpdateViewPreviousPage(CmdUI& ui) const
{
    OnUpdateViewFirstPage(ui);
}

void CMainFrame::OnUpdateViewNextPage(CmdUI& ui) const
{
    const ReportState& state = app_.state();
    ui.Enable(state.pageCount > 1 && state.currentPage != state.pageCount);
}

void CMainFrame::OnUpdateViewLastPage(CmdUI& ui) const
{
    OnUpdateViewNextPage(ui);
}

void CMainFrame::OnUpdateViewPageMode(CmdUI& ui) const
{
    ui.SetCheck(app_.state().scrollMode == 0);
}
