#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "core/ShowOptions.h"
#include "ui/WindowView.h"

// What the program keeps between runs, in the application's settings
// (~/.config/Tallo/Tallo.conf on Linux), one typed accessor a key. Every
// setting is read and written here and nowhere else.
class Settings {
public:
    Settings();

    // The game folder last chosen with File, Game Folder...; empty for none.
    QString gameFolder() const;
    void setGameFolder(const QString& folder);
    // The game folders last used, the last first, at most four.
    QStringList recentGameFolders() const;
    void setRecentGameFolders(const QStringList& folders);
    static constexpr int kRecentKept = 4;

    // Whether Follow Saves is on, and how long a save must stay unchanged
    // before it is read (shorter for the tests).
    bool followSaves() const;
    void setFollowSaves(bool on);
    int followSettleMilliseconds() const;

    // Whether the quest map is shown beside the report.
    bool questMap() const;
    void setQuestMap(bool shown);

    // What of the report is shown: the sort, the kinds of quest and the days
    // left (on until turned off: the window tells how pressing each quest
    // is). Late Only is not kept: a window that opens on no quest at all
    // would look like a broken one.
    ShowOptions showOptions() const;
    void setShowOptions(const ShowOptions& options);

    // The view the window showed last: the quest log at first.
    WindowView windowView() const;
    void setWindowView(WindowView view);
    // The quest log's columns: their order, widths and the sort, as
    // QHeaderView saves them; empty until first saved.
    QByteArray questLogHeader() const;
    void setQuestLogHeader(const QByteArray& state);

    // The language of the window and the report: "system" (the default),
    // "en" or "de"; set by hand in the settings file.
    QString language() const;

    // The print preview's choice of one or two pages.
    int previewPages() const;
    void setPreviewPages(int pages);

    // The main window's size and place, and the layout of its toolbar and
    // dock, as QMainWindow saves them; empty until first saved.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);
    QByteArray windowState() const;
    void setWindowState(const QByteArray& state);

private:
    QSettings settings_;
};
