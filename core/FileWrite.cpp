/*
 * Holds the rules and names behind a safe write, apart from the write itself. RefusalFor takes the
 * identities, names and folder listings gathered for a target and decides whether it is the
 * game's. TemporaryName builds a name that tells its writer and ParseTemporaryName reads one back,
 * so the two must agree on prefix, parts and lengths. The two public functions at the end share
 * one path, CheckOrWrite, and differ only in whether they hand it bytes.
 */
#include "core/FileWrite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/FileWriteRule.h"
#include "core/Platform.h"

namespace filewrite {

namespace {

// An absent `id` is in no list, so a target without one is left to the rules on names and folders.
bool Contains(const std::vector<FileId>& ids, const std::optional<FileId>& id)
{
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

// The folders of a path part at '/', on Windows at '\\' too.
constexpr const char* kSeparators = TALLO_WINDOWS ? "/\\" : "/";

constexpr std::string_view kTemporaryPrefix = ".tallo-";
constexpr std::size_t kRandomLength = 8;

bool StartsIgnoringCase(std::string_view name, std::string_view start)
{
    return name.size() >= start.size() && EqualsIgnoringCase(name.substr(0, start.size()), start);
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Lower case only: BootTag folds A-F before it asks, and ParseTemporaryName takes no boot part in
// capitals.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Whether any of `files` is one of `game`'s by name in any case, size and
// last-write time.
bool ListsAnyOf(const std::vector<Fingerprint>& files, const std::vector<Fingerprint>& game)
{
    return std::any_of(files.begin(), files.end(), [&game](const Fingerprint& file) {
        return std::any_of(game.begin(), game.end(), [&file](const Fingerprint& own) {
            return file.size == own.size && std::llabs(file.modified - own.modified) <= kTimeSlackSeconds &&
                   EqualsIgnoringCase(file.name, own.name);
        });
    });
}

} // namespace

// The least length, 10, is the six letters in front plus the four at the end, so the two cannot
// overlap: "dksave.sav" just passes. It also keeps `name.size() - 4` from wrapping on a shorter
// name.
bool IsSaveName(std::string_view name)
{
    return name.size() >= 10 && StartsIgnoringCase(name, "DKSAVE") &&
           EqualsIgnoringCase(name.substr(name.size() - 4), ".SAV");
}

bool IsGameFolderName(std::string_view name)
{
    return StartsIgnoringCase(name, "DARKLAND.");
}

// The first rule that matches gives the reason: the file's identity, then its names, then its
// folders.
GameRefusal RefusalFor(const GameIds& game, const TargetIds& target)
{
    if (Contains(game.itemLists, target.file) || Contains(game.saves, target.file) ||
        Contains(game.saveFolders, target.file))
        return GameRefusal::GameFile;
    if (std::any_of(target.names.begin(), target.names.end(), [](const std::string& name) { return IsGameName(name); }))
        return GameRefusal::GameName;
    // A folder named as the game folder that holds neither the item list nor
    // a save folder is no game's.
    const bool isGame = !game.itemLists.empty() || !game.saveFolders.empty();
    // The identity of the root counts only when `isGame` holds; a match by listed files does not
    // ask for it.
    const auto isRoot = [&game, isGame](const FolderSeen& folder) {
        return (isGame && game.root && folder.id == game.root) || ListsAnyOf(folder.files, game.rootFiles);
    };
    const auto isSaveFolder = [&game](const FolderSeen& folder) {
        return Contains(game.saveFolders, folder.id) || ListsAnyOf(folder.files, game.saveFiles);
    };
    // Runs from the target's own folder outwards, so folders[i + 1] holds folders[i]. The game
    // folder is refused only as the first of them: a file in another subfolder of it passes, while
    // a save folder refuses at every level.
    const std::vector<FolderSeen>& folders = target.folders;
    if (!folders.empty() && (isRoot(folders.front()) || isSaveFolder(folders.front())))
        return GameRefusal::GameFolder;
    // Below the save folder however deep: by identity, or a folder that lists
    // the game's saves inside one that lists the game folder's files. A copy
    // of the saves alone, as a backup keeps them, takes folders of its own.
    for (std::size_t i = 1; i < folders.size(); ++i)
        if (Contains(game.saveFolders, folders[i].id) ||
            (i + 1 < folders.size() && ListsAnyOf(folders[i].files, game.saveFiles) && isRoot(folders[i + 1])))
            return GameRefusal::GameFolder;
    return GameRefusal::None;
}

WriteError Refusal(const std::string& target, std::string message, GameRefusal refusal)
{
    WriteError error;
    error.path = target;
    error.message = std::move(message);
    error.refusal = refusal;
    return error;
}

WriteError SystemError(const std::string& target, int number)
{
    WriteError error = Refusal(target, std::strerror(number));
    error.number = number;
    return error;
}

WriteError GameRefusalError(const std::string& target, GameRefusal refusal)
{
    return Refusal(target, std::string(ReasonOf(refusal)), refusal);
}

// Cuts at the same separator as BaseName: "out/map.pdf" gives "out" and "map.pdf", a bare
// "map.pdf" gives "." and itself.
std::string Parent(const std::string& path)
{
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

// The tag never holds a dot, since ParseTemporaryName splits at dots. A name that loses a
// character or is too long gets a hash, so that "my.host" and "myhost" do not share the tag
// "myhost". An empty name gives "-811c9dc5".
std::string HostTag(std::string_view hostName)
{
    std::string kept;
    for (const char c : hostName)
        if (IsLetterOrDigit(c) || c == '-')
            kept += c;
    if (!kept.empty() && kept.size() == hostName.size() && kept.size() <= kHostTagLength)
        return kept;
    // FNV-1a of the whole name, in eight hexadecimal digits.
    std::uint32_t hash = 2166136261u;
    for (const char c : hostName)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    static constexpr char kHex[] = "0123456789abcdef";
    // The 9 is the dash and the eight digits, which keeps the tag within kHostTagLength.
    std::string tag = kept.substr(0, kHostTagLength - 9) + "-";
    for (int shift = 28; shift >= 0; shift -= 4)
        tag += kHex[(hash >> shift) & 0xf];
    return tag;
}

std::string BootTag(std::string_view bootId)
{
    std::string tag;
    for (const char c : bootId) {
        const char small = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        if (IsHexDigit(small) && tag.size() < kBootTagLength)
            tag += small;
    }
    // An empty part would make ParseTemporaryName refuse the whole name, hence "0".
    return tag.empty() ? std::string("0") : tag;
}

Writer ThisWriter()
{
    // Host and boot are worked out once, at the first call; the process number is asked for at
    // every call.
    static const std::string host = HostTag(HostName());
    static const std::string boot = BootTag(BootId());
    return Writer{host, boot, ProcessId()};
}

std::string TemporaryName(const Writer& writer)
{
    // Each thread draws its own: the window writes from more than one.
    thread_local std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name(kTemporaryPrefix);
    name += writer.host + "." + writer.boot + "." + std::to_string(writer.process) + ".";
    // `sizeof kLetters` counts the closing null, which must not be drawn: 62 characters remain.
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Knows two forms after the prefix: eight random characters alone, which name no writer, and
// host.boot.process.random. Any other name gives nullopt.
std::optional<TemporaryOf> ParseTemporaryName(std::string_view name)
{
    if (!name.starts_with(kTemporaryPrefix))
        return std::nullopt;
    name.remove_prefix(kTemporaryPrefix.size());
    // std::all_of is true of an empty range, so emptiness is refused separately; "a..b" fails
    // here.
    const auto all = [](std::string_view part, auto&& is) {
        return !part.empty() && std::all_of(part.begin(), part.end(), is);
    };
    if (name.size() == kRandomLength && all(name, IsLetterOrDigit))
        return TemporaryOf{};
    std::vector<std::string_view> parts;
    for (std::size_t dot; (dot = name.find('.')) != std::string_view::npos; name.remove_prefix(dot + 1))
        parts.push_back(name.substr(0, dot));
    // What follows the last dot, which the loop leaves in `name`.
    parts.push_back(name);
    if (parts.size() != 4 || parts[0].size() > kHostTagLength || parts[1].size() > kBootTagLength ||
        parts[2].size() > 20 || parts[3].size() != kRandomLength ||
        !all(parts[0], [](char c) { return IsLetterOrDigit(c) || c == '-'; }) || !all(parts[1], IsHexDigit) ||
        !all(parts[2], [](char c) { return c >= '0' && c <= '9'; }) || !all(parts[3], IsLetterOrDigit))
        return std::nullopt;
    Writer writer{std::string(parts[0]), std::string(parts[1]), 0};
    for (const char digit : parts[2]) {
        // A number past 64 bits is no process of any system.
        const auto value = static_cast<std::uint64_t>(digit - '0');
        // Tested before multiplying, as the product would wrap unseen. 18446744073709551615
        // passes; with a final 6 the limit is 1844674407370955160, one less than the number so
        // far, and the name is refused.
        if (writer.process > (UINT64_MAX - value) / 10)
            return std::nullopt;
        writer.process = writer.process * 10 + value;
    }
    return TemporaryOf{std::move(writer)};
}

} // namespace filewrite

std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game)
{
    return filewrite::CheckOrWrite(target, game, nullptr);
}

std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes)
{
    // The pointer asks for the write, not the length: empty `bytes` are still written, as an empty
    // file.
    return filewrite::CheckOrWrite(target, game, &bytes);
}
