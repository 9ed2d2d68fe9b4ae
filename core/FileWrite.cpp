/*
 * Decides whether a write target counts as one of the game's files, and supplies the errors, path
 * parts and temporary names that writing needs. The two public functions at the end share one
 * route through CheckOrWrite, so a check and a write are held to the same rules. The helpers here
 * touch no file: they work on identities and strings handed to them.
 */
#include "core/FileWrite.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "core/FileWriteRule.h"
#include "core/Platform.h"

namespace filewrite {

namespace {

bool Contains(const std::vector<FileId>& ids, const FileId& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The folders of a path part at '/', on Windows at '\\' too.
constexpr const char* kSeparators = TALLO_WINDOWS ? "/\\" : "/";

} // namespace

bool IsGameFile(const GameIds& game, const TargetIds& target)
{
    for (const FileId& folder : target.folders)
        if (Contains(game.saveFolders, folder))
            return true;
    // An item list not yet created has no identity to compare, so it is told by its name directly
    // in the game's root folder.
    if (game.root && !target.folders.empty() && target.folders.front() == *game.root &&
        EqualsIgnoringCase(target.name, kItemList))
        return true;
    // An existing target is compared by identity whatever its name, which catches hard links; it
    // may also be a save folder itself.
    return target.file && (Contains(game.itemLists, *target.file) || Contains(game.saves, *target.file) ||
                           Contains(game.saveFolders, *target.file));
}

WriteError Refusal(const std::string& target, std::string message, bool gameFile)
{
    WriteError error;
    error.path = target;
    error.message = std::move(message);
    error.gameFile = gameFile;
    return error;
}

WriteError SystemError(const std::string& target, int number)
{
    return Refusal(target, std::strerror(number));
}

WriteError GameFileRefusal(const std::string& target)
{
    return Refusal(target, std::string(kGameFileRefusal), true);
}

std::string Parent(const std::string& path)
{
    // "out/map.txt" gives "out", "map.txt" gives "." and "/map.txt" gives "/".
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos)
        return ".";
    // The root stays a root: "/", and on Windows "C:\".
    if (slash == 0 || (TALLO_WINDOWS && slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryName()
{
    // Each thread draws its own: the window writes from more than one.
    thread_local std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::string_view kPrefix = ".tallo-";
    std::string name(kPrefix);
    // The prefix counts toward kTemporaryNameLength. Subtracting 1 from the array's size keeps its
    // closing null out of the draw, leaving 62 characters.
    while (name.size() < kTemporaryNameLength)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

} // namespace filewrite

std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game)
{
    return filewrite::CheckOrWrite(target, game, nullptr);
}

std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes)
{
    // The pointer is non-null even for empty `bytes`, so writing an empty file stays distinct from
    // a mere check.
    return filewrite::CheckOrWrite(target, game, &bytes);
}
