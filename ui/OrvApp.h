#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QString>
#include <QStringList>

#include "core/GameFolder.h"
#include "core/QuestMap.h"
#include "core/ReportProblem.h"
#include "core/ReportState.h"
#include "layout/Metrics.h"
#include "ui/CurrentPrinter.h"

struct RebuildPlan;
class CMainFrame;
class COrvDoc;
class COrvView;
class QPrintDialog;
class QPrinter;
class ReportFont;
class SaveFollower;
class QTimer;

// The application: owns the one report state, the page metrics, the report
// font, the current printer and the game folder, creates the document, the
// view and the main window, hands them what they work on, and carries out
// New, Print Setup, About and Exit. Nothing here is global.
class COrvApp {
public:
    // `devices` replaces the screen and printer that the metrics are measured
    // on (the tests give fixed ones); null measures the real screen and the
    // current printer. It must outlive the application.
    explicit COrvApp(GameFolder folder, DeviceSource* devices = nullptr);
    ~COrvApp();
    COrvApp(const COrvApp&) = delete;
    COrvApp& operator=(const COrvApp&) = delete;

    // Sets the start-up defaults, creates the font, the printer, the document
    // and the main window (not shown) and runs the first New, so that the
    // window holds the report of the newest save. False if the window cannot
    // be created.
    bool InitInstance();
    // Closes the main window and deletes the font; returns the exit code.
    int ExitInstance();

    ReportState& state() { return state_; }
    PageMetrics& metrics() { return metrics_; }
    const GameFolder& folder() const { return folder_; }
    QPrinter* printer() const { return printer_.get(); }
    // Makes `printer` the current printer (null: none), measured from the
    // next recompute on. Given before InitInstance, it is used in place of
    // the system's default printer.
    void setPrinter(std::unique_ptr<QPrinter> printer);
    COrvDoc& document() { return *doc_; }
    CMainFrame* mainFrame() const { return frame_.get(); }

    // Measures the font and the paper again and repaginates.
    void RecomputeMetrics();
    // Rebuilds the report in the one order of rebuilding. A game file that
    // cannot be opened is reported by one line on the standard output, unless
    // printBuildFailures is off.
    void Rebuild(const RebuildPlan& plan);
    bool printBuildFailures = true;
    // Why the last rebuild left no report; none when it built one.
    const std::optional<ReportProblem>& reportProblem() const { return problem_; }
    // A modal message box with the stop icon and the caption "Tallo".
    void ShowStop(const QString& text);
    // Replaces the message box (the tests record the text instead).
    std::function<void(const QString&)> stopMessageHook;

    // Whether the print service did not answer at start-up, so that the
    // program started without a printer.
    bool printServiceSilent() const { return printServiceSilent_; }
    // Whether the system had no printer at start-up, so that a PDF file
    // printer stands in for one.
    bool noSystemPrinter() const { return noSystemPrinter_; }

    // Print Setup: the print dialog on the current printer, for choosing the
    // printer and its paper. Recomputes nothing: the choice is measured at the
    // next recompute.
    void OnFilePrintSetup();
    // Runs the setup dialog modally; replaced by the tests.
    std::function<int(QPrintDialog&)> runSetupDialog;

    // New: the newest save's report, afresh. With wholeSaveOnly, as when
    // following the saves, a save that ends early (one the game is still
    // writing) gives no report.
    void OnFileNew(bool wholeSaveOnly = false);
    // Game Folder: asks for the folder the game is in and, when it holds a
    // game, reads the saves there as New does and remembers it; any other
    // folder is refused with a message, and the current one stays.
    void OnFileGameFolder();
    // Asks for a folder, starting in `start`; an empty result cancels.
    // Replaced by the tests; by default the system's folder dialog.
    std::function<QString(const QString& start)> chooseFolder;
    // Takes the folder a user chose, as Game Folder does. False when it
    // holds no game.
    bool UseGameFolder(const QString& chosen);
    // The game folder last chosen, as the settings keep it; empty for none.
    static QString RememberedFolder();
    // The game folders last used, the last first, as the settings keep them.
    const QStringList& recentFolders() const { return recent_; }
    // Takes the recent folder at `index`; one that no longer holds a game
    // leaves the list.
    void OnRecentFolder(int index);
    // Follow Saves: turns following the game's saves on or off and
    // remembers the choice for the next start. SetFollowSaves does the same
    // without remembering it (tallo --follow).
    void OnViewFollowSaves();
    void SetFollowSaves(bool on);
    bool followingSaves() const;
    // While following: the saves have settled after a change. Does what New
    // does, keeping the mode, the page (lowered to the last) and the scroll
    // position; during a print job, the preview or a dialog, once they end.
    void OnSavesSettled();
    // Told after each reload that following the saves made; for the tests.
    std::function<void()> followReloaded;

    // The quest map of the report, made with it on every rebuild.
    const QuestMap& questMap() const { return map_; }
    // The quest map's Print...: the print dialog on the current printer.
    void OnMapPrint();
    // Shows save `suffix` (as Open does, without its dialog): for tallo --map.
    void OpenSave(const std::string& suffix);

    void OnAppAbout();
    void OnAppExit();

private:
    void SetStartupDefaults();
    // Says in the status bar that the save of the report ends early, or
    // takes that back once the report is of a whole save.
    void ShowEndsEarly();
    // As the metrics measure the report's lines on the screen.
    int ScreenTextWidth(std::string_view text);

    ReportState state_;
    PageMetrics metrics_;
    GameFolder folder_;
    DeviceSource* devices_;
    std::unique_ptr<ReportFont> font_;
    CurrentPrinter printer_;
    std::unique_ptr<COrvDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    bool printServiceSilent_ = false;
    bool noSystemPrinter_ = false;
    std::optional<ReportProblem> problem_;
    QString endsEarlyShown_;  // in the status bar, by the last rebuild
    QStringList recent_;
    QuestMap map_;
    QuestObserver mapObserver_ = MapObserver(map_);
    std::unique_ptr<SaveFollower> follower_;
    // Retries a reload that had to wait for a job or a dialog to end.
    std::unique_ptr<QTimer> followRetry_;
};
