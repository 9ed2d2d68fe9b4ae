#include "ui/ReportDocument.h"

#include <cstdio>

#include "ui/CoreText.h"

namespace {

constexpr const char* kEndsEarly = "it ends early (the game may still be writing it)";

} // namespace

ReportDocument::ReportDocument(GameFolder folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::title() const
{
    if (!loaded_)
        return tr("Untitled");
    // The title without its leading "Quests for".
    if (!report_ || report_->title().size() <= 10)
        return {};
    return FromGame(std::string_view(report_->title()).substr(10));
}

void ReportDocument::setShowOptions(const ShowOptions& options)
{
    if (options == showOptions_)
        return;
    showOptions_ = options;
    emit showOptionsChanged();
}

void ReportDocument::reloadNewest(bool wholeSaveOnly)
{
    if (Scan())
        Load(scan_.newestPath, wholeSaveOnly);
}

void ReportDocument::reloadSave(const std::string& suffix)
{
    if (!Scan())
        return;
    suffix_ = suffix;
    Load(folder_.savePathFor(suffix), false);
}

bool ReportDocument::Scan()
{
    const auto tell = [this](const FileError& error) { emit stopMessage(FromCore(error.Diagnostic()) + QLatin1Char('\n')); };
    // A save folder that cannot be listed is said once, as such; there is
    // no save to build a report of.
    if (auto unlisted = ScanSaveFolder(folder_, scan_, tell)) {
        tell(*unlisted);
        suffix_.clear();
        report_.reset();
        problem_ = ListingProblem(*unlisted);
        loaded_ = true;
        emit reportChanged();
        return false;
    }
    suffix_ = scan_.newestSuffix;
    return true;
}

void ReportDocument::openSave(const std::string& suffix)
{
    suffix_ = suffix;
    Load(folder_.savePathFor(suffix), false);
}

void ReportDocument::setFolder(const GameFolder& folder)
{
    folder_ = folder;
    emit folderChanged();
    reloadNewest();
}

void ReportDocument::Load(const std::string& savePath, bool wholeSaveOnly)
{
    auto report = std::make_shared<Report>();
    std::optional<FileError> error = LoadReport(folder_, ReportSource{savePath, suffix_, true}, *report);
    if (!error && wholeSaveOnly && report->endsEarly())
        error = FileError{folder_.pathFor(savePath), kEndsEarly};
    loaded_ = true;
    if (error) {
        report_.reset();
        problem_ = BuildProblem(folder_, *error, !scan_.saves.empty());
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
