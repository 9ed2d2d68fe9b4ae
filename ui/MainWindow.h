#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include "core/ShowOptions.h"
#include "ui/Output.h"
#include "ui/WindowView.h"

class Announcer;
class CurrentPrinter;
class OpenSaveDialog;
class SettingsDialog;
class ShortcutsDialog;
class PrintPreview;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPrintDialog;
class QStackedWidget;
class QToolBar;
class FinishedPane;
class QuestLogMarks;
class QuestLogView;
class QuestNotes;
struct NotesProblem;
class QuestMapView;
class RecentFolderMenu;
class RecentFolders;
class ReportDocument;
class ReportFont;
class ReportView;
class SaveFollower;

// The main window: menus, toolbar and status bar around the report view,
// the quest map in a dock beside it, and the print preview in the view's
// place while it is shown. Every command is one row of the table in
// MainWindow.cpp, its action found by its object name ("viewPageMode");
// its enabled and checked state follow the document, the view and the
// window as they change.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(ReportDocument& document, CurrentPrinter& printer, const ReportFont& font, QWidget* parent = nullptr);
    ~MainWindow() override;

    ReportDocument& document() const { return document_; }
    ReportView* view() const { return view_; }
    QuestLogView* questLog() const { return log_; }
    // The player's notes, pins and hidden quests, and Show Finished's pane.
    QuestLogMarks* questMarks() const { return marks_; }
    FinishedPane* finishedPane() const { return finished_; }
    // The view shown in the window's middle, and its widget; what it
    // paints in now (the first paint of the window is there).
    WindowView shownView() const { return shownView_; }
    // Whether a view shown is the one to open on next time.
    enum class ViewKept { ForNextStart, ThisRunOnly };
    QWidget* shownViewWidget() const;
    QWidget* shownViewport() const;
    QuestMapView* mapView() const { return map_; }
    QDockWidget* mapDock() const { return mapDock_; }
    QToolBar* toolBar() const { return toolBar_; }
    QWidget* findBar() const { return findBar_; }
    // The print preview while it is shown, else null.
    PrintPreview* preview() const { return preview_; }
    // Every way out of the window: print, PDF, the map's files, Save Report As.
    Output* output() const { return output_; }
    // The action of a command by its object name; null for none.
    QAction* action(const QString& name) const;
    // The menus in the menu bar's order.
    QMenu* menu(int index) const;
    // The status bar's message pane, and the indicators "CAP", "NUM", "SCRL".
    QLabel* messagePane() const { return message_; }
    QLabel* indicator(const QString& text) const;
    // Shows `text` in the message pane in place of "Ready", until the next
    // prompt shows there.
    void showStatus(const QString& text);
    // Shows the indicators' texts for the lock keys that are on.
    void updateIndicators();
    // What tells a screen reader of reloads, finds, pages and notices.
    Announcer* announcer() const { return announcer_; }

    // Test seams. Each replaces a dialog or message box of the window; null
    // ones show the real one.
    std::function<int(OpenSaveDialog&)> runOpenDialog;
    std::function<int(SettingsDialog&)> runSettingsDialog;
    std::function<int(ShortcutsDialog&)> runShortcutsDialog;
    std::function<int(QPrintDialog&)> runPrintDialog;
    std::function<int(QPrintDialog&)> runSetupDialog;
    std::function<QString(const QString& start)> chooseFolder;
    // Asks for the file to save the report to, suggesting `suggested`.
    std::function<QString(const QString& suggested)> askSaveName;
    // Asks for the file to export the quest log to as CSV.
    std::function<QString(const QString& suggested)> askExportName;
    std::function<void(const QString&)> stopMessageHook;
    // The device steps of the report's print jobs; empty ones take the real
    // printer's (a status window with Cancel between pages, delivery by the
    // file rule or to CUPS).
    PrintSteps printSteps;
    // Told after each reload that following the saves made.
    std::function<void()> followReloaded;

    bool followingSaves() const;
    // How long saves must stay unchanged before Follow Saves reads them.
    void setSettleTime(int milliseconds);

public slots:
    void newReport();
    void openSave();
    void chooseGameFolder();
    // Takes `chosen` as the game folder, as Game Folder does: false, with a
    // message, when it holds no game.
    bool useGameFolder(const QString& chosen);
    void openRecentFolder(int index);
    void saveReport();
    // File, Export, CSV...: the quests as the log shows them, for spreadsheets.
    void exportCsv();
    void print();
    void printDirect();
    void printPreview();
    void printSetup();
    void closePreview();
    void setFollowSaves(bool on);
    void setQuestMapShown(bool shown);
    void printMap();
    void about();
    // Help, Keyboard Shortcuts: every key of the window.
    void showKeyboardShortcuts();
    // Settings...: the language, Days Left and the settle time of Follow
    // Saves, each taking effect as it is changed.
    void showSettings();
    // Speaks `setting` ("system", "en", "de") from now on: the window's
    // texts, Qt's and the report's words; kept for the next run.
    void useLanguage(const QString& setting);
    // The find bar under the report, its text selected, and away again.
    void showFindBar();
    void hideFindBar();
    // Copies the selected quest, or the whole report as shown, to the clipboard.
    void copy();
    // Shows the quest log or the report; remembered for the next start
    // unless `keep` says it is for this run (tallo --view).
    void showView(WindowView view, ViewKept keep = ViewKept::ForNextStart);

signals:
    // The preview opened or closed.
    void previewChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command;
    std::vector<Command> commands();
    // Sets the commands' and menus' texts again, in the language now spoken.
    void retranslate();
    void createActions();
    void createToolBar();
    // Draws the toolbar's images for its palette.
    void updateIcons();
    void createStatusBar();
    void createMapDock();
    void updateActions();
    void updateTitle();
    void showStop(const QString& text);
    void showNotesProblem(const NotesProblem& problem);
    // Says so and stops a print command when the print service holds the
    // connection but does not answer.
    bool printServiceSilent();
    void printReport(PrintDialogUse dialog);
    void savesSettled();
    // Says in the status bar that the save of the report ends early, or
    // takes that back once the report is of a whole save.
    void showEndsEarly();
    // Tells a screen reader of a new notice in the report's place, and of
    // the page that page mode shows now.
    void sayNotice();
    void sayPage();
    void createFindBar();
    void showFindCount();
    // Once a menu has closed (with no other open), gives the focus back to
    // where it was before the menu bar took it: the report, unless the find
    // bar, the map or the preview had it.
    void returnFocus();
    const ShowOptions& shown() const;
    // Shows the report as `options` say, and remembers it.
    void setShown(const ShowOptions& options);
    void sortQuests(::SortBy sort);
    void toggleKind(bool ShowOptions::*kind);

    ReportDocument& document_;
    CurrentPrinter& printer_;
    const ReportFont& font_;
    ReportView* view_ = nullptr;
    QuestLogView* log_ = nullptr;
    QuestNotes* notes_ = nullptr;
    QuestLogMarks* marks_ = nullptr;
    FinishedPane* finished_ = nullptr;
    // The notes files whose problem a message box has said.
    QSet<QString> notesProblemsShown_;
    WindowView shownView_ = WindowView::Log;
    QuestMapView* map_ = nullptr;
    QDockWidget* mapDock_ = nullptr;
    QStackedWidget* central_ = nullptr;
    PrintPreview* preview_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* following_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findText_ = nullptr;
    std::vector<QLabel*> indicators_;
    std::vector<QMenu*> menus_;
    // The commands' toolbar images, by their SVGs' resource paths.
    std::vector<std::pair<QAction*, QString>> images_;
    // Every action's enable and check rule.
    std::vector<std::pair<QAction*, std::function<bool()>>> enabledRules_;
    std::vector<std::pair<QAction*, std::function<bool()>>> checkedRules_;
    std::unique_ptr<SaveFollower> follower_;
    // Retries a reload that had to wait for a job or a dialog to end.
    QTimer followRetry_;
    bool jobRunning_ = false;
    Output* output_ = nullptr;
    RecentFolders* recent_ = nullptr;
    RecentFolderMenu* recentMenu_ = nullptr;
    // Where the report was last saved to; the home folder at first.
    QString saveFolder_ = QDir::homePath();
    QString endsEarlyShown_;  // in the status bar, by the last load
    Announcer* announcer_ = nullptr;
    // Told already: the notice in the report's place, the page in page mode
    // (0 for none); a reload says its own.
    QString noticeSaid_;
    int pageSaid_ = 0;
    bool reloading_ = false;
    QPointer<QWidget> lastFocus_;  // of the window, outside the menu bar
};
