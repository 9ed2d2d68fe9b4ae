#pragma once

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
        std::vector<std::pair<std::string, FileStamp>> saves;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot take() const;
    void changed();
    void look();
    // Watches the game folder, the save folder and every save as they are
    // now, and waits for those that are missing.
    void rewatch(const Snapshot& snapshot);
    void setWaiting(bool waiting);

    const GameFolder* folder_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer look_;
    QTimer waitLook_;   // every second while waiting
    bool sawSaveFolder_ = false;
    bool waiting_ = false;
    QElapsedTimer unchangedFor_;
    Snapshot last_;     // as last looked at
    Snapshot settled_;  // as they were when last settled (or when watching began)
    int settleMs_ = 500;
};
