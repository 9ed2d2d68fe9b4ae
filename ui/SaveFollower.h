#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "core/FileRead.h"
#include "core/GameFolder.h"

class QFileSystemWatcher;

// Watches the saves of a game folder while the game is played, and says
// when they have changed and then stayed as they are for the settle time:
// the game writes a save in several steps, and a report of one caught
// halfway would be of no use.
//
// The system tells of changes to the game folder (a save folder made or
// removed), the save folder (saves added, removed, renamed) and each save.
// After each, the saves' sizes, times and files are looked at every few
// milliseconds until they stay the same for the settle time; then, if they
// differ from what they were when last settled, savesSettled is sent.
//
// A folder that is gone can tell of nothing, not even of its return (a
// folder made again under its name is another folder). While the game
// folder, or a save folder that was there, is missing, the follower waits:
// it looks for them again every second, and watches them again once they
// are back.
//
// What is followed is the path, not the folder that was there: a game
// folder or save folder renamed away and another put at its path (a backup
// moved back) is told by its identity (device and number), looked at every
// second as well, since a folder that moves need not tell of it. The folder
// now at the path is read and watched from then on, as after a delete.
class SaveFollower : public QObject {
    Q_OBJECT

public:
    explicit SaveFollower(QObject* parent = nullptr);
    ~SaveFollower() override;

    // Starts watching `folder` (which must outlive the watching), as the
    // saves are now; again after the folder changed. stop() ends it.
    void follow(const GameFolder& folder);
    void stop();
    bool following() const { return folder_ != nullptr; }

    // How long the saves must stay unchanged, in milliseconds.
    void setSettleTime(int milliseconds);

signals:
    void savesSettled();
    // The game folder or its save folder went missing and is looked for
    // (true), or it is back or no longer looked for (false).
    void waitingChanged(bool waiting);

private:
    // Each save of the save folder by name, with its stamp; and whether the
    // game folder and the save folder are there at all.
    struct Snapshot {
        bool gameFolder = false;
        bool saveFolder = false;
        // What the two paths name now: another folder put there is a change.
        std::optional<FileIdentity> gameFolderId;
        std::optional<FileIdentity> saveFolderId;
        std::vector<std::pair<std::string, FileStamp>> saves;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot take() const;
    // Whether the game folder's or the save folder's path names another
    // folder than at the last look.
    bool foldersReplaced() const;
    void changed();
    void look();
    // Watches the game folder, the save folder and every save as they are
    // now, and waits for those that are missing.
    void rewatch(const Snapshot& snapshot);
    void setWaiting(bool waiting);

    const GameFolder* folder_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer look_;
    QTimer pathLook_;   // every second: the whole snapshot while waiting, else the folders' identities
    bool sawSaveFolder_ = false;
    bool waiting_ = false;
    QElapsedTimer unchangedFor_;
    Snapshot last_;     // as last looked at
    Snapshot settled_;  // as they were when last settled (or when watching began)
    int settleMs_ = 500;
    // Each path watched, with the identity of what it named when its watch
    // was made: a watch follows that, not the path.
    std::vector<std::pair<QString, std::optional<FileIdentity>>> watchedIds_;
};
