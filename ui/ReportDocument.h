#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportProblem.h"
#include "core/ShowOptions.h"
#include "saves/SaveScan.h"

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
    // The saves of the last scan.
    const SaveScan& saves() const { return scan_; }
    // The report shown, null when there is none; held by whoever still
    // prints it after the document has moved on.
    const std::shared_ptr<const Report>& report() const { return report_; }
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

    // Whether a game file that cannot be opened is said on standard output
    // as well, "<path>: <reason>" (on by default).
    void setPrintsBuildFailures(bool on) { printsBuildFailures_ = on; }

public slots:
    // New: scans the save folder again and loads the newest save. With
    // `wholeSaveOnly`, as when following the saves, a save that ends before
    // its own counts say (one the game is still writing) gives no report.
    void reloadNewest(bool wholeSaveOnly = false);
    // Open: loads the save of `suffix` among those of the last scan.
    void openSave(const std::string& suffix);
    // Scans the save folder again, as New does, and loads the save of
    // `suffix` (one named on the command line).
    void reloadSave(const std::string& suffix);
    // Reads the game from another folder, as New does.
    void setFolder(const GameFolder& folder);

signals:
    // A load ended: there is another report, or another reason for none.
    void reportChanged();
    // The game folder changed.
    void folderChanged();
    // What is shown of the report changed.
    void showOptionsChanged();
    // What the user must be told at once, in a message box with the stop
    // icon: a save the scan could not read, a save folder that cannot be listed.
    void stopMessage(const QString& text);

private:
    // Scans the save folder; false, with the reason told and the report
    // gone, when it cannot be listed.
    bool Scan();
    void Load(const std::string& savePath, bool wholeSaveOnly);

    GameFolder folder_;
    SaveScan scan_;
    std::string suffix_;
    std::shared_ptr<const Report> report_;
    std::optional<ReportProblem> problem_;
    ShowOptions showOptions_;
    bool loaded_ = false;
    bool printsBuildFailures_ = true;
};
