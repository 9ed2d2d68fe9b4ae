#include "ui/ReportDocument.h"

#include "core/ReportWords.h"
#include "layout/CoreText.h"
#include "layout/GameText.h"

// Standard output is the command line's: what the window has to say of the
// game's files goes to standard error, as a warning of its own category.
Q_LOGGING_CATEGORY(lcDocument, "tallo.document", QtWarningMsg)

namespace {

constexpr const char* kEndsEarly = "it ends early (the game may still be writing it)";

// A quest of `report` as one line: its lines joined by a blank, their runs
// of blanks as one; empty for a report without lines.
QString QuestLinesText(const Report& report, int quest)
{
    QString text;
    // Its one or two lines end at the separator, two blanks.
    for (int line = report.quests()[static_cast<std::size_t>(quest)].firstLine;
         line < report.lineCount() && report.line(line) != "  "; ++line)
        text += FromGame(report.line(line)) + QLatin1Char(' ');
    return text.simplified();
}

} // namespace

ReportDocument::ReportDocument(GameFolder folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::title() const
{
    if (!loaded_)
        return tr("Untitled");
    // The title without its leading "Quests for " (in the report's words):
    // it starts at the save's name.
    if (!report_)
        return {};
    const std::size_t lead = WithWords(report_->language(), []<typename Words>(Words) {
        return Words::kTitleStart.size() - std::string_view("DKSAVE").size();
    });
    if (report_->title().size() <= lead)
        return {};
    const NameSpan name = report_->titleName();
    return FromGame(std::string_view(report_->title()).substr(lead), NameSpan{name.at - lead, name.size});
}

void ReportDocument::setShowOptions(const ShowOptions& options)
{
    // Equal options emit nothing: the view answers the signal by laying out anew and going back to
    // page 1.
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

// A save folder that cannot be listed because the game folder itself
// cannot be (the folder named is a file, a link to one, a loop of links) is
// said of the game folder, as it was named.
void NameUnlistedFolder(const GameFolder& folder, GameRead& read)
{
    if (!read.unlisted)
        return;
    if (std::optional<FileError> game = GameFolderListingError(folder)) {
        read.unlisted = std::move(game);
        read.unlistedKind = ReportProblem::Kind::GameFolderUnreadable;
    }
}

// Scans the save folder into `read`; false when it cannot be listed, which
// is said once, as such: there is no save to build a report of.
bool ScanInto(const GameFolder& folder, GameRead& read)
{
    read.scanned = true;
    const auto unreadable = [&read](const FileError& error) { read.unreadableSaves.push_back(error); };
    read.unlisted = ScanSaveFolder(folder, read.scan, unreadable);
    NameUnlistedFolder(folder, read);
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
    NameUnlistedFolder(folder, read);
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
        NameUnlistedFolder(folder, read);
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

GameRead ReportDocument::unreadableSave(const FileError& error)
{
    GameRead read;
    read.error = error;
    read.savesFound = true;
    read.errorKind = ReportProblem::Kind::Unreadable;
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
        unlisted(*read.unlisted, read.unlistedKind);
        return;
    }
    suffix_ = read.suffix;
    showLoaded(std::move(read.report), read.error, read.savesFound, read.errorKind);
}

void ReportDocument::reloadNewest(Reload purpose)
{
    const bool following = purpose == Reload::FollowingSaves;
    const std::shared_ptr<const Report> before = report_;
    take(readNewest(folder_, ReadOptions{.wholeSaveOnly = following, .withLines = loadsLines_, .language = language_}));
    if (!following || !before || !report_)
        return;
    const QuestChanges changes = CompareQuests(*before, *report_);
    changes_ = ReportChanges{changes.added, changes.done, before->saveSuffix(), before, {}};
    for (const int quest : changes.gone)
        changes_->goneNames.append(QuestLinesText(*before, quest));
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
    // Listeners are told while the report and scan are still the old folder's; the reload below
    // then replaces them.
    emit folderChanged();
    reloadNewest();
}

void ReportDocument::tellStop(const FileError& error)
{
    emit stopMessage(FromCore(error.Diagnostic()) + QLatin1Char('\n'));
}

void ReportDocument::unlisted(const FileError& error, ReportProblem::Kind kind)
{
    suffix_.clear();
    report_.reset();
    problem_ = ReportProblem{kind, error};
    changes_.reset();
    loaded_ = true;
    emit reportChanged();
}

void ReportDocument::loadSave(const std::string& savePath, bool savesFound)
{
    Loaded loaded = LoadSave(folder_, savePath, suffix_, ReadOptions{.withLines = loadsLines_, .language = language_});
    showLoaded(std::move(loaded.report), loaded.error, savesFound);
}

void ReportDocument::showLoaded(std::shared_ptr<const Report> report, const std::optional<FileError>& error, bool savesFound,
                                std::optional<ReportProblem::Kind> errorKind)
{
    loaded_ = true;
    changes_.reset();
    if (error) {
        report_.reset();
        problem_ = errorKind ? ReportProblem{*errorKind, *error} : BuildProblem(folder_, *error, savesFound);
        // A game file that cannot be opened is said on the diagnostic output.
        if (printsBuildFailures_)
            qCWarning(lcDocument).noquote() << FromCore(error->Diagnostic());
    } else {
        report_ = std::move(report);
        problem_.reset();
    }
    emit reportChanged();
}
