#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportProblem.h"
#include "core/ShowOptions.h"
#include "core/SaveScan.h"

Q_DECLARE_LOGGING_CATEGORY(lcDocument)

// What reading the game for a load came to: the scan of the save folder (or
// a save named without one), the saves it could not read, and the report or
// why there is none. Made away from any document, on any thread;
// ReportDocument::take() then makes it the document's.
struct GameRead {
    bool scanned = false;  // the save folder was scanned; else a save was named, or the newest picked by the listing
    bool listed = false;   // the newest was picked from the folder's listing: the saves are scanned when asked for
    SaveScan scan;
    std::vector<FileError> unreadableSaves;  // saves the scan could not read, in its order
    std::optional<FileError> unlisted;       // a save folder that cannot be listed, or the game folder
    // Which folder that is: the save folder, or the game folder itself.
    ReportProblem::Kind unlistedKind = ReportProblem::Kind::SaveFolderUnreadable;
    std::string suffix;                      // of the save loaded, or tried
    std::shared_ptr<const Report> report;
    std::optional<FileError> error;          // why there is no report
    bool savesFound = false;                 // the folder has saves, whether or not this one could be read
    // What `error` comes to where that is known without the folder (a save
    // named by a path that cannot be read); else the folder decides.
    std::optional<ReportProblem::Kind> errorKind;
};

// What a reload is for.
enum class Reload {
    New,             // New, and a new game folder: whatever the newest save holds
    FollowingSaves,  // Follow Saves: the newest whole save, compared with the report before
};

// What changed from one report to the next.
struct ReportChanges {
    std::vector<int> added;    // the quests new in the report, as indices in its quests()
    int gone = 0;              // how many quests of the report before are no longer there
    std::string beforeSuffix;  // of the save the report before was of
    std::shared_ptr<const Report> before;  // the report before, to name what is gone
    // Those no longer there, each named by its lines as the report before
    // showed them (joined by a blank), in that report's order.
    QStringList goneNames;
};

// The report the window shows, and where it comes from: the game folder,
// the saves its last scan found and the report of one of them, or why there
// is none. The game's files are read only when it is asked to load (New,
// Open, a game folder, Follow Saves); everything that shows, pages, prints
// or exports the report reads it from here, and is told of a change by
// reportChanged().
class ReportDocument : public QObject {
    Q_OBJECT

public:
    explicit ReportDocument(GameFolder folder, QObject* parent = nullptr);
    ~ReportDocument() override;

    const GameFolder& folder() const { return folder_; }
    // The saves of the last scan. A load of the newest save reads no other
    // save: the folder is scanned then when they are first asked for (by
    // Open), as it stands at that time.
    const SaveScan& saves() const;
    // The report shown, null when there is none; held by whoever still
    // prints it after the document has moved on.
    const std::shared_ptr<const Report>& report() const { return report_; }
    // What changed since the report before, as the last load found it: only
    // a reload for Follow Saves from one report to another looks.
    const std::optional<ReportChanges>& changes() const { return changes_; }
    // Why there is no report; none while there is one, or before the first load.
    const std::optional<ReportProblem>& problem() const { return problem_; }
    // The save the report is of (or the last load tried), as its suffix.
    const std::string& saveSuffix() const { return suffix_; }
    // What the caption shows of the report: its title from the save's name
    // on ("Quests for" left out), "Untitled" before the first load, empty
    // when there is no report.
    QString title() const;

    // What of the report is shown, and how: the window, printing, the
    // preview, the map and the exports all follow it.
    const ShowOptions& showOptions() const { return showOptions_; }
    void setShowOptions(const ShowOptions& options);

    // Whether a game file that cannot be opened is said on standard error
    // as well, "<path>: <reason>", as a warning of the logging category
    // tallo.document (on by default).
    void setPrintsBuildFailures(bool on) { printsBuildFailures_ = on; }
    // Whether the reports loaded from now on have their lines (on by
    // default): what only draws the quests, the quest map written to a
    // file, needs none, and a report is loaded faster without them.
    void setLoadsLines(bool on) { loadsLines_ = on; }
    // The language of the report's own words in the reports loaded from now on.
    void setLanguage(ReportLanguage language) { language_ = language; }
    ReportLanguage language() const { return language_; }

    // How the game is read for a load.
    struct ReadOptions {
        // Only a whole save gives a report: one that ends before its own
        // counts say (one the game is still writing) gives none, as when
        // following the saves.
        bool wholeSaveOnly = false;
        // The report's lines, as setLoadsLines().
        bool withLines = true;
        // For a save named: the save folder is scanned as well, for Open.
        bool scanFolder = false;
        // As setLanguage().
        ReportLanguage language = ReportLanguage::English;
    };
    // Reads the game of `folder` as reloadNewest() and openNamedSave() do,
    // touching no document: on any thread, so that the game is read while
    // the window is made.
    static GameRead readNewest(const GameFolder& folder, const ReadOptions& options);
    static GameRead readNamed(const GameFolder& folder, const std::string& suffix, const ReadOptions& options);
    // A save named by its path that cannot be read (not there, a folder),
    // outside any game: no report, and `error`, naming the save as it was
    // named, is why.
    static GameRead unreadableSave(const FileError& error);
    // Makes what was read of this document's folder the document's, as the
    // load that read it would have ended: what is told and shown, and
    // reportChanged().
    void take(GameRead read);

public slots:
    // New: scans the save folder again and loads the newest save. For
    // Follow Saves, a save that ends before its own counts say (one the
    // game is still writing) gives no report, and what changed since the
    // report before is worked out and told (questsChanged).
    void reloadNewest(Reload purpose = Reload::New);
    // Open: loads the save of `suffix` among those of the last scan.
    void openSave(const std::string& suffix);
    // Scans the save folder again, as New does, and loads the save of
    // `suffix` (one named on the command line), as openNamedSave() does.
    void reloadSave(const std::string& suffix);
    // Loads the save of `suffix` without scanning the save folder, as a
    // command line names it: only that save is read, and one that is not
    // there is said as such (never the newest save in its place).
    void openNamedSave(const std::string& suffix);
    // Reads the game from another folder, as New does.
    void setFolder(const GameFolder& folder);

signals:
    // A load ended: there is another report, or another reason for none.
    void reportChanged();
    // The game folder changed.
    void folderChanged();
    // What is shown of the report changed.
    void showOptionsChanged();
    // A reload for Follow Saves made another report of the one before:
    // what is new in it (marked until the next report) and gone from it.
    void questsChanged(const ReportChanges& changes);
    // What the user must be told at once, in a message box with the stop
    // icon: a save the scan could not read, a save folder that cannot be listed.
    void stopMessage(const QString& text);

private:
    // Loads a save of the last scan; `savesFound`: whether a save that
    // cannot be opened is one of others (else the folder has no save at all).
    void loadSave(const std::string& savePath, bool savesFound);
    // The report, or why there is none, made the document's.
    void showLoaded(std::shared_ptr<const Report> report, const std::optional<FileError>& error, bool savesFound,
                    std::optional<ReportProblem::Kind> errorKind = std::nullopt);
    // A save folder that cannot be listed: no report, and why.
    void unlisted(const FileError& error, ReportProblem::Kind kind);
    void tellStop(const FileError& error);

    GameFolder folder_;
    mutable SaveScan scan_;
    mutable bool scanWanted_ = false;  // scan_ is to be made when asked for
    std::string suffix_;
    std::shared_ptr<const Report> report_;
    std::optional<ReportProblem> problem_;
    std::optional<ReportChanges> changes_;
    ShowOptions showOptions_;
    bool loaded_ = false;
    bool printsBuildFailures_ = true;
    bool loadsLines_ = true;
    ReportLanguage language_ = ReportLanguage::English;
};
