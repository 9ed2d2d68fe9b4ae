#pragma once

#include <map>
#include <memory>

#include <QMainWindow>

#include "ui/CmdTarget.h"

class COrvApp;
class COrvDoc;
class COrvView;
class CPreviewView;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

// The main window: menu, toolbar, status bar and the report view. Every
// command arrives here, from the menu, the toolbar or an accelerator, and
// goes through one router (view, document, frame, application); the frame
// also keeps the enable and check rules of the view's commands.
class CMainFrame : public QMainWindow, public CmdTarget {
    Q_OBJECT

public:
    CMainFrame(COrvApp& app, COrvDoc& doc);
    ~CMainFrame() override;

    // Creates the view, the actions, menu, toolbar, status bar and the
    // accelerators. False when the toolbar or the status bar cannot be made.
    bool OnCreate();

    COrvView* view() const { return view_; }
    // The print preview while it is shown, else null.
    CPreviewView* preview() const { return preview_; }

    // Shows the print preview in place of the report view. While it is
    // shown, the window's own commands are disabled; the preview's toolbar
    // drives it. Nothing is shown when the job cannot be prepared.
    void OpenPreview();
    // Ends the preview's job and shows the report view again.
    void ClosePreview();
    // The action of a command in the menu or the toolbar; null for one that
    // only an accelerator issues.
    QAction* action(int id) const;
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* menu(int index) const;
    // The status bar's pane for 0 (the message pane) or an indicator number.
    QLabel* pane(int id) const;

    // Carries a command out through the router, then brings every action's
    // enable and check state up to date.
    void OnCommand(int id);
    void UpdateCommandUI();
    // Shows the indicators' texts for the lock keys that are on.
    void UpdateIndicators();
    // "<document title> - Tallo".
    void OnUpdateFrameTitle();

    void OnUpdateViewFirstPage(CmdUI& ui) const;
    void OnUpdateViewPreviousPage(CmdUI& ui) const;
    void OnUpdateViewNextPage(CmdUI& ui) const;
    void OnUpdateViewLastPage(CmdUI& ui) const;
    void OnUpdateViewPageMode(CmdUI& ui) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    bool CreateToolBar();
    bool CreateStatusBar();
    void CreateAccelerators();

    COrvApp& app_;
    COrvDoc& doc_;
    COrvView* view_ = nullptr;
    QStackedWidget* central_ = nullptr;
    CPreviewView* preview_ = nullptr;
    std::unique_ptr<CommandRouter> router_;
    std::map<int, QAction*> actions_;
    std::vector<QMenu*> menus_;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QLabel*> panes_;
};
