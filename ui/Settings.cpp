/*
 * Gives each stored value a typed getter and, for those the program changes itself, a setter, both
 * working through the one QSettings member. A getter takes its default when the key is missing, so
 * a first run needs no settings file. The file can also be edited by hand, which is why several
 * getters narrow what they find: lists are cut, page counts forced to 1 or 2, and names turned
 * into enum values with a fallback.
 */
#include "ui/Settings.h"

#include <QVariant>

namespace {

// The part before the slash is the key's group in the settings file. Renaming a key leaves the
// value stored under the old name unread, and its getter goes back to the default.
const QString kGameFolder = QStringLiteral("Settings/GameFolder");
const QString kRecentGameFolders = QStringLiteral("Settings/RecentGameFolders");
const QString kFollowSaves = QStringLiteral("Settings/FollowSaves");
const QString kFollowSettleMilliseconds = QStringLiteral("Settings/FollowSettleMilliseconds");
const QString kQuestMap = QStringLiteral("Settings/QuestMap");
const QString kSortBy = QStringLiteral("Settings/SortBy");
const QString kShowKinds = QStringLiteral("Settings/ShowKinds");
const QString kDaysLeft = QStringLiteral("Settings/DaysLeft");
const QString kWindowView = QStringLiteral("Settings/View");
const QString kQuestLogHeader = QStringLiteral("Window/QuestLogHeader");
const QString kLanguage = QStringLiteral("Settings/Language");
const QString kPreviewPages = QStringLiteral("Settings/PreviewPages");
const QString kWindowGeometry = QStringLiteral("Window/Geometry");
const QString kWindowState = QStringLiteral("Window/State");

constexpr int kSettleDefault = 500;

} // namespace

// The default QSettings constructor takes the organization and application names from
// QCoreApplication, so both must be set before a Settings is made.
Settings::Settings() = default;

QString Settings::gameFolder() const
{
    return settings_.value(kGameFolder).toString();
}

void Settings::setGameFolder(const QString& folder)
{
    settings_.setValue(kGameFolder, folder);
}

QStringList Settings::recentGameFolders() const
{
    // Cut on reading as well as on writing, since the file may hold more than was stored here: of
    // six folders the first four are returned, while a list of two comes back whole.
    return settings_.value(kRecentGameFolders).toStringList().mid(0, kRecentKept);
}

void Settings::setRecentGameFolders(const QStringList& folders)
{
    settings_.setValue(kRecentGameFolders, folders.mid(0, kRecentKept));
}

bool Settings::followSaves() const
{
    return settings_.value(kFollowSaves, false).toBool();
}

void Settings::setFollowSaves(bool on)
{
    settings_.setValue(kFollowSaves, on);
}

int Settings::followSettleMilliseconds() const
{
    // The default stands in for a missing key only; text that is no number gives 0. No range is
    // applied here: the settings dialog clamps its own starting value.
    return settings_.value(kFollowSettleMilliseconds, kSettleDefault).toInt();
}

bool Settings::questMap() const
{
    return settings_.value(kQuestMap, false).toBool();
}

void Settings::setQuestMap(bool shown)
{
    settings_.setValue(kQuestMap, shown);
}

QString Settings::language() const
{
    // Returned as stored, without a check against the known codes.
    return settings_.value(kLanguage, QStringLiteral("system")).toString();
}

ShowOptions Settings::showOptions() const
{
    // Starts from the defaults of ShowOptions, so a sort name that is not recognized leaves its
    // sort in place.
    ShowOptions options;
    // The view made from these bytes only points into them, so they need a named variable that
    // lives until the lookup is done.
    const QByteArray sort = settings_.value(kSortBy).toString().toUtf8();
    if (const std::optional<SortBy> by = SortByFromName(std::string_view(sort.constData(), sort.size())))
        options.sortBy = *by;
    const QByteArray kinds = settings_.value(kShowKinds).toString().toUtf8();
    SetKindsFromNames(std::string_view(kinds.constData(), kinds.size()), options);
    options.daysLeft = settings_.value(kDaysLeft, true).toBool();
    return options;
}

void Settings::setShowOptions(const ShowOptions& options)
{
    // A string_view need not end in a nul, so its size is passed along. The name is written as
    // Latin-1 and read back as UTF-8, which agree as long as the names are plain ASCII.
    const std::string_view sort = SortByName(options.sortBy);
    settings_.setValue(kSortBy, QString::fromLatin1(sort.data(), static_cast<qsizetype>(sort.size())));
    settings_.setValue(kShowKinds, QString::fromStdString(KindsName(options)));
    settings_.setValue(kDaysLeft, options.daysLeft);
}

WindowView Settings::windowView() const
{
    // A missing key reads as an empty string, which names no view, so it ends at the quest log
    // just as a misspelt name does.
    return WindowViewFromName(settings_.value(kWindowView).toString()).value_or(WindowView::Log);
}

void Settings::setWindowView(WindowView view)
{
    settings_.setValue(kWindowView, WindowViewName(view));
}

QByteArray Settings::questLogHeader() const
{
    return settings_.value(kQuestLogHeader).toByteArray();
}

void Settings::setQuestLogHeader(const QByteArray& state)
{
    settings_.setValue(kQuestLogHeader, state);
}

int Settings::previewPages() const
{
    // Whatever is not exactly 2 counts as one page: a stored 0, 3 or a word gives 1.
    return settings_.value(kPreviewPages, 1).toInt() == 2 ? 2 : 1;
}

void Settings::setPreviewPages(int pages)
{
    settings_.setValue(kPreviewPages, pages == 2 ? 2 : 1);
}

QByteArray Settings::windowGeometry() const
{
    return settings_.value(kWindowGeometry).toByteArray();
}

void Settings::setWindowGeometry(const QByteArray& geometry)
{
    settings_.setValue(kWindowGeometry, geometry);
}

QByteArray Settings::windowState() const
{
    return settings_.value(kWindowState).toByteArray();
}

void Settings::setWindowState(const QByteArray& state)
{
    settings_.setValue(kWindowState, state);
}
