/*
 * Holds the list in memory and passes each use() or forget() through keep(), which saves before it
 * signals, so that listeners are told after the settings have the list.
 */
#include "ui/RecentFolders.h"

#include "ui/Settings.h"

static_assert(RecentFolders::kKept == Settings::kRecentKept);

RecentFolders::RecentFolders(QObject* parent) : QObject(parent), folders_(Settings().recentGameFolders()) {}

void RecentFolders::use(const QString& folder)
{
    folders_.removeAll(folder);
    folders_.prepend(folder);
    folders_ = folders_.mid(0, kKept);
    keep();
}

void RecentFolders::forget(const QString& folder)
{
    folders_.removeAll(folder);
    keep();
}

void RecentFolders::keep()
{
    Settings().setRecentGameFolders(folders_);
    emit changed();
}
