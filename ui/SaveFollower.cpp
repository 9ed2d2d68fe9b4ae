/*
 * Watches a game folder's saves and reports once when a burst of changes has come to rest.
 * Following starts from a snapshot of the folders and saves; a watcher signal or the slow path
 * timer leads to changed(), which takes a new snapshot and starts the short look_ timer. look()
 * then compares snapshots until none has differed for the settle time, and emits only if the
 * result differs from the last settled one. Taking a snapshot needs folder_, which is set from
 * follow() until stop().
 */
#include "ui/SaveFollower.h"

#include <algorithm>

#include <QFileSystemWatcher>
#include <QStringList>

#include "core/SaveScan.h"
#include "layout/CoreText.h"

namespace {

constexpr int kPathLookMilliseconds = 1000;

} // namespace

SaveFollower::SaveFollower(QObject* parent) : QObject(parent)
{
    look_.setTimerType(Qt::PreciseTimer);
    connect(&look_, &QTimer::timeout, this, &SaveFollower::look);
    pathLook_.setInterval(kPathLookMilliseconds);
    connect(&pathLook_, &QTimer::timeout, this, [this] {
        // While waiting, a folder may be missing and so have no watch to tell of its return, so a
        // whole snapshot is compared. Otherwise comparing the two folders' identities is enough to
        // notice one replaced under the same path.
        if (waiting_ ? !(take() == last_) : foldersReplaced())
            changed();
    });
}

SaveFollower::~SaveFollower() = default;

void SaveFollower::setSettleTime(int milliseconds)
{
    settleMs_ = std::max(1, milliseconds);
}

void SaveFollower::follow(const GameFolder& folder)
{
    stop();
    // Only the address is kept, so the folder must outlive the following.
    folder_ = &folder;
    sawSaveFolder_ = false;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SaveFollower::changed);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &SaveFollower::changed);
    watchedIds_.clear();
    // What is there at the start counts as settled already, so it is not announced.
    settled_ = last_ = take();
    rewatch(last_);
    pathLook_.start();
}

void SaveFollower::stop()
{
    look_.stop();
    pathLook_.stop();
    delete watcher_;
    watcher_ = nullptr;
    watchedIds_.clear();
    folder_ = nullptr;
    // Comes last, as it may emit: a slot then finds the following already ended.
    setWaiting(false);
}

void SaveFollower::setWaiting(bool waiting)
{
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    emit waitingChanged(waiting);
}

SaveFollower::Snapshot SaveFollower::take() const
{
    Snapshot snapshot;
    const std::string root = folder_->root().empty() ? std::string(".") : folder_->root();
    snapshot.gameFolder = IsListableFolder(root);
    snapshot.gameFolderId = ReadFileIdentity(root);
    const std::string saveFolder = folder_->saveFolderName();
    snapshot.saveFolderId = ReadFileIdentity(folder_->pathFor(saveFolder));
    const GameFolder::Listing listing = folder_->listFolder(saveFolder, FolderEntries::All);
    snapshot.saveFolder = !listing.error;
    for (const std::string& name : listing.names) {
        if (!IsSaveFileName(name))
            continue;
        // A save gone between the listing and the look counts as one
        // without a stamp: the next look sees it gone from the listing.
        const std::optional<FileStamp> stamp = ReadFileStamp(folder_->pathFor(saveFolder + "/" + name));
        snapshot.saves.emplace_back(name, stamp.value_or(FileStamp{}));
    }
    return snapshot;
}

bool SaveFollower::foldersReplaced() const
{
    const std::string root = folder_->root().empty() ? std::string(".") : folder_->root();
    return ReadFileIdentity(root) != last_.gameFolderId ||
           ReadFileIdentity(folder_->pathFor(folder_->saveFolderName())) != last_.saveFolderId;
}

void SaveFollower::rewatch(const Snapshot& snapshot)
{
    QStringList wanted;
    wanted << FromCore(folder_->root().empty() ? std::string(".") : folder_->root());
    const std::string saveFolder = folder_->saveFolderName();
    if (snapshot.saveFolder) {
        wanted << FromCore(folder_->pathFor(saveFolder));
        for (const auto& save : snapshot.saves)
            wanted << FromCore(folder_->pathFor(saveFolder + "/" + save.first));
    }
    // A path that names another file or folder than when it was watched is
    // watched anew: its watch still follows what was there.
    std::vector<std::pair<QString, std::optional<FileIdentity>>> ids;
    for (const QString& path : wanted)
        ids.emplace_back(path, ReadFileIdentity(CorePath(path)));
    QStringList watched = watcher_->directories() + watcher_->files();
    QStringList gone;
    for (const QString& path : watched) {
        const auto now = std::find_if(ids.begin(), ids.end(), [&path](const auto& id) { return id.first == path; });
        const auto then = std::find_if(watchedIds_.begin(), watchedIds_.end(),
                                       [&path](const auto& id) { return id.first == path; });
        if (now == ids.end() || then == watchedIds_.end() || then->second != now->second)
            gone << path;
    }
    // A path dropped here but still wanted is added again below, which gives it a fresh watch.
    for (const QString& path : gone)
        watched.removeAll(path);
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added << path;
    if (!added.isEmpty())
        watcher_->addPaths(added);
    watchedIds_ = std::move(ids);

    // A save folder that was there and went means waiting, as does a game folder that can't be
    // listed. A listable game folder that has had no save folder since follow() does not.
    sawSaveFolder_ = sawSaveFolder_ || snapshot.saveFolder;
    setWaiting(!snapshot.saveFolder && (sawSaveFolder_ || !snapshot.gameFolder));
}

void SaveFollower::changed()
{
    if (!folder_)
        return;
    // From now on the saves are looked at until they stay unchanged.
    last_ = take();
    rewatch(last_);
    unchangedFor_.start();
    // A fifth of the settle time, within 5 to 100 ms: 200 gives a look every 40 ms, 1000 gives
    // 100, 10 gives 5.
    look_.start(std::clamp(settleMs_ / 5, 5, 100));
}

void SaveFollower::look()
{
    const Snapshot now = take();
    if (!(now == last_)) {
        // Any difference starts the settle time over, so a save still being written holds the
        // signal back.
        last_ = now;
        rewatch(last_);
        unchangedFor_.start();
        return;
    }
    if (unchangedFor_.elapsed() < settleMs_)
        return;
    look_.stop();
    // Changes that were undone before settling end the looking without a signal.
    if (now == settled_)
        return;
    // Stored before the signal, so a slot that calls follow() again does not have its new starting
    // snapshot overwritten.
    settled_ = now;
    emit savesSettled();
}
