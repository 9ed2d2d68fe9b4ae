#include "core/ReportProblem.h"

#include <cerrno>

namespace {

std::string Where(const GameFolder& folder)
{
    return folder.root().empty() ? std::string(".") : folder.root();
}

} // namespace

ReportProblem BuildProblem(const GameFolder& folder, const FileError& error, bool savesFound)
{
    ReportProblem problem;
    problem.error = error;
    // Any entry of the name counts: a save folder that is a file is still
    // the game's.
    const std::vector<std::string> names = folder.list({}, false);
    const bool haveItems = !PickName(names, kItemList).empty();
    const bool haveSaves = !PickName(names, kSaveFolder).empty();
    const bool itemList = error.path == folder.pathFor(folder.itemListName());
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

ReportProblem ListingProblem(const FileError& error)
{
    return ReportProblem{ReportProblem::Kind::SaveFolderUnreadable, error};
}

std::string ReportProblem::Text(const GameFolder& folder) const
{
    switch (kind) {
    case Kind::NoGame:
        return Where(folder) + ": no Darklands game here (no darkland.lst and no SAVES folder)";
    case Kind::NoSave:
        return folder.pathFor(folder.saveFolderName()) + ": no saved game (DKSAVE*.SAV)";
    case Kind::NoItemList:
    case Kind::Unreadable:
    case Kind::SaveFolderUnreadable:
        break;
    }
    return error.Diagnostic();
}

std::string EndsEarlyText(const std::string& savePath, const SaveExtent& extent)
{
    if (!extent.endsEarly())
        return {};
    const std::size_t slash = savePath.rfind('/');
    const std::string file = slash == std::string::npos ? savePath : savePath.substr(slash + 1);
    return file + " ends early: " + std::to_string(extent.size) + " of " + std::to_string(extent.needed) +
           " bytes; the report shows what there is";
}
