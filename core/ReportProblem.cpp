/*
 * Turns a failed report build, or a save shorter than its own counts, into words for the user.
 * BuildProblem lists the folder again after the failure to choose a kind, and Text words that kind
 * or falls back on the error's own diagnostic. GameFolderListingError and EndsEarlyText come back
 * empty when there is nothing to tell.
 */
#include "core/ReportProblem.h"

#include <cerrno>

#include "core/ReportWords.h"

namespace {

std::string Where(const GameFolder& folder)
{
    // The message's words begin with a colon, so an empty root needs "." before them.
    return folder.root().empty() ? std::string(".") : folder.root();
}

} // namespace

ReportProblem BuildProblem(const GameFolder& folder, const FileError& error, bool savesFound)
{
    ReportProblem problem;
    problem.error = error;
    // Any entry of the name counts: a save folder that is a file is still
    // the game's.
    const std::vector<std::string> names = folder.list({}, FolderEntries::All);
    const bool haveItems = !PickName(names, kItemList).empty();
    const bool haveSaves = !PickName(names, kSaveFolder).empty();
    const bool itemList = error.path == folder.pathFor(folder.itemListName());
    // Only a missing file can point to a wrong folder or absent saves; another error, such as
    // EACCES, is Unreadable whatever the folder holds. The order matters: without item list and
    // save folder the item list is missing too, yet the answer must be NoGame.
    if (error.number != ENOENT)
        problem.kind = ReportProblem::Kind::Unreadable;
    else if (!haveItems && !haveSaves)
        problem.kind = ReportProblem::Kind::NoGame;
    else if (itemList)
        problem.kind = ReportProblem::Kind::NoItemList;
    else if (!savesFound)
        problem.kind = ReportProblem::Kind::NoSave;
    else
        problem.kind = ReportProblem::Kind::Unreadable;
    return problem;
}

std::optional<FileError> GameFolderListingError(const GameFolder& folder)
{
    const GameFolder::Listing listing = folder.listFolder({}, FolderEntries::All);
    if (!listing.error || listing.error->number == ENOENT)
        return std::nullopt;
    return listing.error;
}

std::string ReportProblem::Text(const GameFolder& folder, ReportLanguage language) const
{
    switch (kind) {
    case Kind::NoGame:
        return WithWords(language, [&]<typename Words>(Words) { return Where(folder) + std::string(Words::kNoGame); });
    case Kind::NoSave:
        return WithWords(language, [&]<typename Words>(Words) {
            return folder.pathFor(folder.saveFolderName()) + std::string(Words::kNoSave);
        });
    case Kind::NoItemList:
    case Kind::Unreadable:
    case Kind::SaveFolderUnreadable:
    case Kind::GameFolderUnreadable:
        break;
    }
    return error.Diagnostic();
}

std::string EndsEarlyText(const std::string& savePath, const SaveExtent& extent, ReportLanguage language)
{
    if (!extent.endsEarly())
        return {};
    // "SAVES/DKSAVE3.SAV" gives "DKSAVE3.SAV"; a path without a slash is kept whole.
    const std::size_t slash = savePath.rfind('/');
    const std::string file = slash == std::string::npos ? savePath : savePath.substr(slash + 1);
    return WithWords(language, [&]<typename Words>(Words) {
        return file + std::string(Words::kEndsEarly) + std::to_string(extent.size) + std::string(Words::kEndsEarlyOf) +
               std::to_string(extent.needed) + std::string(Words::kEndsEarlyBytes);
    });
}
