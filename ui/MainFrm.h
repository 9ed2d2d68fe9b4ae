#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QMainWindow>
#include <QStringList>

struct ReportState;
class COrvDoc;
class COrvView;
class CPreviewView;
class QAction;
class QDockWidget;
class QuestMapView;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

// The enable and check state of a command, as its rule gives it.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// The application's own commands, handed to the main window, which carries
// every command out from its menu item, toolbar button or accelerator.
struct AppCommands {
    std::function<void()> OnFileNew;
    std::function<void()> OnFileGameFolder;
    // The recent game folders, the last used first, as the File menu lists
    // them, and the command that takes the one at an index.
    std::function<QStringList()> RecentFolders;
    std::function<void(int)> OnRecentFolder;
    std::function<void()> OnFilePrintSetup;
    // Follow Saves: its toggle, and whether it is on.
    std::function<void()> OnViewFollowSaves;
    std::function<bool()> FollowingSaves;
    // The quest map's Print...
    std::function<void()> OnMapPrint;
    std::function<void()> OnAppAbout;
    std::function<void()> OnAppExit;
};

// The main window: menu, toolbar, status bar and the report view, or the
// print preview in the view's place. Every command is one row of the table
// in MainFrm.cpp: its texts, keys and image, its handler (the view's, the
// document's, the window's own or the application's) and its enable and
// check rule. The rules are applied whenever a menu opens and after every
// command.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    // `view` and `map` become the window's; the state is what the rules read.
    CMainFrame(const ReportState& state, COrvDoc& doc, COrvView* view, QuestMapView* map, AppCommands app);
    ~CMainFrame() override;

    // Creates the actions, menu, toolbar, status bar and the accelerators.
    // False when the toolbar or the status bar cannot be made.
    bool OnCreate();

    COrvView* view() const { return view_; }
    QuestMapView* mapView() const { return map_; }
    QDockWidget* mapDock() const { return mapDock_; }
    // The print preview while it is shown, else null.
    CPreviewView* preview() const { return preview_; }

    // Shows the print preview in place of the report view. While it is
    // shown, the window's own commands are disabled; the preview's toolbar
    // drives it. Nothing is shown when the job cannot be prepared.
    void OpenPreview();
    // Ends the preview's job and shows the report view again.
    void ClosePreview();
    // The action of a command, whether in the menu and toolbar or issued by
    // an accelerator only; null for an unknown number.
    QAction* action(int id) const;
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* menu(int index) const;
    // The status bar's pane for 0 (the message pane) or an indicator number.
    QLabel* pane(int id) const;

    // Carries a command out as its menu item or key would: nothing when it
    // is disabled; then brings every action's state up to date.
    void OnCommand(int id);
    void UpdateCommandUI();
    // Shows the indicators' texts for the lock keys that are on.
    void UpdateIndicators();
    // "<document title> - Tallo".
    void OnUpdateFrameTitle();
    // Shows `text` in the message pane in place of "Ready", until the next
    // prompt shows there.
    void ShowStatus(const QString& text);

    CommandState OnUpdateViewFirstPage() const;
    CommandState OnUpdateViewPreviousPage() const;
    CommandState OnUpdateViewNextPage() const;
    CommandState OnUpdateViewLastPage() const;
    CommandState OnUpdateViewPageMode() const;
    // Quest Map: shows or hides the map beside the report, and remembers it.
    void OnViewQuestMap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Command;
    std::vector<Command> Commands();
    void CreateActions();
    bool CreateToolBar();
    bool CreateStatusBar();
    void CreateMapDock();
    // The File menu's recent folders as the application has them now.
    void UpdateRecentFolders();

    const ReportState& state_;
    COrvDoc& doc_;
    COrvView* view_;
    QuestMapView* map_;
    QDockWidget* mapDock_ = nullptr;
    AppCommands app_;
    QStackedWidget* central_ = nullptr;
    CPreviewView* preview_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<CommandState()>> rules_;
    std::vector<QMenu*> menus_;
    QAction* recentSeparator_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QLabel*> panes_;
};
