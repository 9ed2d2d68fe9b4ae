#include "ui/SaveFollower.h"

#include <algorithm>

#include <QFileSystemWatcher>
#include <QStringList>

#include "core/SaveScan.h"
#include "layout/CoreText.h"

namespace {

constexpr int kWaitLookMilliseconds = 1000;

} // namespace

SaveFollower::SaveFollower(QObject* parent) : QObject(parent)
{
    look_.setTimerType(Qt::PreciseTimer);
    connect(&look_, &QTimer::timeout, this, &SaveFollower::look);
    waitLook_.setInterval(kWaitLookMilliseconds);
    connect(&waitLook_, &QTimer::timeout, this, [this] {
        if (!(take() == last_))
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
    folder_ = &folder;
    sawSaveFolder_ = false;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SaveFollower::changed);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &SaveFollower::changed);
    settled_ = last_ = take();
    rewatch(last_);
}

void SaveFollower::stop()
{
    look_.stop();
    delete watcher_;
    watcher_ = nullptr;
    folder_ = nullptr;
    setWaiting(false);
}

void SaveFollower::setWaiting(bool waiting)
{
    if (waiting)
        waitLook_.start();
    else
        waitLook_.stop();
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    emit waitingChanged(waiting);
}

SaveFollower::Snapshot SaveFollower::take() const
{
    Snapshot snapshot;
    snapshot.gameFolder = IsListableFolder(folder_->root().empty() ? std::string(".") : folder_->root());
    const std::string saveFolder = folder_->saveFolderName();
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
    const QStringList watched = watcher_->directories() + watcher_->files();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone << path;
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added << path;
    if (!added.isEmpty())
        watcher_->addPaths(added);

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
    look_.start(std::clamp(settleMs_ / 5, 5, 100));
}

void SaveFollower::look()
{
    const Snapshot now = take();
    if (!(now == last_)) {
        last_ = now;
        rewatch(last_);
        unchangedFor_.start();
        return;
    }
    if (unchangedFor_.elapsed() < settleMs_)
        return;
    look_.stop();
    if (now == settled_)
        return;
    settled_ = now;
    emit savesSettled();
}
