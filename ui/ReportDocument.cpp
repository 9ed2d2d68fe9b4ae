#include "ui/ReportDocument.h"

#include <cstdio>

#include "core/ReportWords.h"
#include "layout/GameText.h"

namespace {

constexpr const char* kEndsEarly = "it ends early (the game may still be writing it)";

} // namespace

ReportDocument::ReportDocument(GameFolder folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::title() const
{
    if (!loaded_)
        return tr("Untitled");
    // The title without its leading "Quests for" (in the report's words).
    if (!report_)
        return {};
    const std::size_t lead = WithWords(report_->language(), []<typename Words>(Words) {
        return Words::kTitleStart.size() - std::string_view(" DKSAVE").size();
    });
    if (report_->title().size() <= lead)
        return {};
    const NameSpan name = report_->titleName();
    return FromGame(std::string_view(report_->title()).substr(lead), NameSpan{name.at - lead, name.size});
}

void ReportDocument::setShowOptions(const ShowOptions& options)
{
    if (options == showOptions_)
        return;
    showOptions_ = options;
    emit showOptionsChanged();
}

namespace {

struct Loaded {
    std::shared_ptr<const Report> report;
    std::optional<FileError> error;
};

// The report of the save at `savePath`, or why there is none.
Loaded LoadSave(const GameFolder& folder, const std::string& savePath, const std::string& suffix,
                const ReportDocument::ReadOptions& options)
{
    auto report = std::make_shared<Report>();
    Loaded loaded;
    const ReportSource source{.savePath = savePath,
                              .saveSuffix = suffix,
                              .withMap = true,
                              .withLines = options.withLines,
                              .language = options.language};
    loaded.error = LoadReport(folder, source, *report);
    if (!loaded.error && options.wholeSaveOnly && report->endsEarly())
        loaded.error = FileError{folder.pathFor(savePath), kEndsEarly};
    if (!loaded.error)
        loaded.report = std::move(report);
    return loaded;
}

// Scans the save folder into `read`; false when it cannot be listed, which
// is said once, as such: there is no save to build a report of.
bool ScanInto(const GameFolder& folder, GameRead& read)
{
    read.scanned = true;
    const auto unreadable = [&read](const FileError& error) { read.unreadableSaves.push_back(error); };
    read.unlisted = ScanSaveFolder(folder, read.scan, unreadable);
    return !read.unlisted;
}

void LoadInto(GameRead& read, const GameFolder& folder, const std::string& savePath,
              const ReportDocument::ReadOptions& options)
{
    Loaded loaded = LoadSave(folder, savePath, read.suffix, options);
    read.report = std::move(loaded.report);
    read.error = std::move(loaded.error);
}

} // namespace

GameRead ReportDocument::readNewest(const GameFolder& folder, const ReadOptions& options)
{
    // Only the newest save is read, picked from the folder's listing by the
    // saves' last-write times: not the header of every save.
    GameRead read;
    read.listed = true;
    const auto unreadable = [&read](const FileError& error) { read.unreadableSaves.push_back(error); };
    LatestSave newest;
    read.unlisted = FindNewestSave(folder, newest, unreadable);
    if (read.unlisted)
        return read;
    read.suffix = newest.suffix;
    read.savesFound = newest.found;
    LoadInto(read, folder, newest.path, options);
    return read;
}

const SaveScan& ReportDocument::saves() const
{
    if (scanWanted_) {
        scanWanted_ = false;
        // The saves it cannot read were said when the newest was picked, or
        // are not the newest: the list leaves them out.
        ScanSaveFolder(folder_, scan_, nullptr);
    }
    return scan_;
}

GameRead ReportDocument::readNamed(const GameFolder& folder, const std::string& suffix, const ReadOptions& options)
{
    GameRead read;
    // With `scanFolder`, the folder's saves for Open, the named one reported.
    if (options.scanFolder) {
        if (!ScanInto(folder, read))
            return read;
    } else if ((read.unlisted = CheckSaveFolder(folder))) {
        return read;
    }
    read.suffix = suffix;
    // The save named is the one wanted: when it is not there, that is what
    // is said, whatever other saves the folder holds.
    read.savesFound = true;
    ReadOptions named = options;
    named.wholeSaveOnly = false;
    LoadInto(read, folder, SavePathFor(folder, suffix), named);
    return read;
}

void ReportDocument::take(GameRead read)
{
    for (const FileError& error : read.unreadableSaves)
        tellStop(error);
    if (read.scanned) {
        scan_ = std::move(read.scan);
        scanWanted_ = false;
    } else if (read.listed) {
        scan_ = SaveScan{};
        scanWanted_ = !read.unlisted;
    }
    if (read.unlisted) {
        tellStop(*read.unlisted);
        unlisted(*read.unlisted);
        return;
    }
    suffix_ = read.suffix;
    showLoaded(std::move(read.report), read.error, read.savesFound);
}

void ReportDocument::reloadNewest(Reload purpose)
{
    const bool following = purpose == Reload::FollowingSaves;
    const std::shared_ptr<const Report> before = report_;
    take(readNewest(folder_, ReadOptions{.wholeSaveOnly = following, .withLines = loadsLines_, .language = language_}));
    if (!following || !before || !report_)
        return;
    const QuestChanges changes = CompareQuests(*before, *report_);
    changes_ = ReportChanges{changes.added, changes.done, before->saveSuffix()};
    emit questsChanged(*changes_);
}

void ReportDocument::openSave(const std::string& suffix)
{
    suffix_ = suffix;
    loadSave(SavePathFor(folder_, suffix), !saves().saves.empty());
}

void ReportDocument::openNamedSave(const std::string& suffix)
{
    take(readNamed(folder_, suffix, ReadOptions{.withLines = loadsLines_, .language = language_}));
}

void ReportDocument::reloadSave(const std::string& suffix)
{
    take(readNamed(folder_, suffix, ReadOptions{.withLines = loadsLines_, .scanFolder = true, .language = language_}));
}

void ReportDocument::setFolder(const GameFolder& folder)
{
    folder_ = folder;
    emit folderChanged();
    reloadNewest();
}

void ReportDocument::tellStop(const FileError& error)
{
    emit stopMessage(FromCore(error.Diagnostic()) + QLatin1Char('\n'));
}

void ReportDocument::unlisted(const FileError& error)
{
    suffix_.clear();
    report_.reset();
    problem_ = ListingProblem(error);
    changes_.reset();
    loaded_ = true;
    emit reportChanged();
}

void ReportDocument::loadSave(const std::string& savePath, bool savesFound)
{
    Loaded loaded = LoadSave(folder_, savePath, suffix_, ReadOptions{.withLines = loadsLines_, .language = language_});
    showLoaded(std::move(loaded.report), loaded.error, savesFound);
}

void ReportDocument::showLoaded(std::shared_ptr<const Report> report, const std::optional<FileError>& error, bool savesFound)
{
    loaded_ = true;
    changes_.reset();
    if (error) {
        report_.reset();
        problem_ = BuildProblem(folder_, *error, savesFound);
        // A game file that cannot be opened is said on the diagnostic output.
        if (printsBuildFailures_) {
            std::printf("%s\n", error->Diagnostic().c_str());
            std::fflush(stdout);
        }
    } else {
        report_ = std::move(report);
        problem_.reset();
    }
    emit reportChanged();
}
