#include "core/SaveScan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/Calendar.h"
#include "core/FileRead.h"
#include "core/GameFiles.h"
#include "core/Platform.h"
#include "core/ReportText.h"
#include "core/SaveLayout.h"

namespace {

constexpr std::string_view kPrefix = "DKSAVE";
constexpr std::string_view kExtension = ".SAV";
constexpr const char* kStartKey = "000000000000000000";

bool SpelledAsTheGameDoes(std::string_view name)
{
    return name.starts_with(kPrefix) && name.ends_with(kExtension);
}

constexpr std::uint32_t kNoName = UINT32_MAX;

// The saves of the folder, as places in its names (sorted byte-wise): names
// equal but for case are one save.
struct SaveGroups {
    std::vector<std::uint32_t> firsts;  // each save's first name, in name order
    std::vector<std::uint32_t> next;    // the save's next name after each, kNoName after its last
};

// A hash of the name as its case folds, so that case twins meet.
std::size_t FoldedHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Groups the names in one pass over a table of their places, open
// addressing with no string made or held: a folder of ten thousand saves
// is neither a million comparisons nor ten thousand allocations.
SaveGroups GroupSaves(const std::vector<std::string>& names)
{
    SaveGroups groups;
    groups.next.assign(names.size(), kNoName);
    std::vector<std::uint32_t> last(names.size(), kNoName);
    std::size_t slots = 16;
    while (slots < 2 * names.size())
        slots *= 2;
    std::vector<std::uint32_t> table(slots, kNoName);  // the first name of each save seen
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        std::size_t slot = FoldedHash(names[i]) & (slots - 1);
        while (table[slot] != kNoName && !EqualsIgnoringCase(names[table[slot]], names[i]))
            slot = (slot + 1) & (slots - 1);
        if (table[slot] == kNoName) {
            table[slot] = i;
            groups.firsts.push_back(i);
            last[i] = i;
        } else {
            const std::uint32_t first = table[slot];
            groups.next[last[first]] = i;
            last[first] = i;
        }
    }
    return groups;
}

// "DKSAVE%s.SAV %s %s %d/%d/%d  %d" of the suffix, the two texts and the date.
std::string SaveEntry(const std::string& suffix, const SaveHeader& h)
{
    std::string entry;
    // The fixed text and the four numbers, most of them short.
    entry.reserve(32 + suffix.size() + h.firstText.size() + h.secondText.size());
    entry += "DKSAVE";
    entry += suffix;
    entry += ".SAV ";
    entry += h.firstText;
    entry += ' ';
    entry += h.secondText;
    entry += ' ';
    AppendNumber(entry, h.year);
    entry += '/';
    AppendNumber(entry, h.month + 1);
    entry += '/';
    AppendNumber(entry, h.day);
    entry += "  ";
    AppendNumber(entry, h.hour);
    return entry;
}

// No save folder at all is a game without saves; one that is there but
// cannot be read is an error of its own, not a missing save.
GameFolder::Listing ListSaveFolder(const GameFolder& folder, const std::string& saveFolder)
{
    GameFolder::Listing listing = folder.listFolder(saveFolder, FolderEntries::All);
    if (listing.error && listing.error->number == ENOENT)
        listing.error.reset();
    return listing;
}

// The names of the saves in the save folder, as ListSaveFolder lists it;
// the listing's error when it cannot be read.
std::optional<FileError> ListSaveNames(const GameFolder& folder, const std::string& saveFolder,
                                       std::vector<std::string>& names)
{
    GameFolder::Listing listing = ListSaveFolder(folder, saveFolder);
    if (listing.error)
        return listing.error;
    names.reserve(listing.names.size());
    for (auto& name : listing.names)
        if (IsSaveFileName(name))
            names.push_back(std::move(name));
    return std::nullopt;
}

// SavePathFor of a save folder already listed: `saveFolder` as
// saveFolderName gives it, `names` its names sorted byte-wise (its saves'
// names suffice), so that it is not listed again.
std::string SavePathIn(const GameFolder& folder, const std::string& saveFolder, const std::vector<std::string>& names,
                       std::string_view suffix)
{
    const std::string wanted = std::string(kPrefix) + std::string(suffix) + std::string(kExtension);
    const std::string found = folder.fileNameIn(saveFolder, names, wanted);
    return saveFolder + "/" + (found.empty() ? wanted : found);
}

} // namespace

std::string SavePathFor(const GameFolder& folder, std::string_view suffix)
{
    const std::string saveFolder = folder.saveFolderName();
    return SavePathIn(folder, saveFolder, folder.list(saveFolder, FolderEntries::All), suffix);
}

std::optional<FileError> CheckSaveFolder(const GameFolder& folder)
{
    return ListSaveFolder(folder, folder.saveFolderName()).error;
}

bool IsSaveFileName(std::string_view name)
{
    return name.size() >= kPrefix.size() + kExtension.size() &&
           EqualsIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) &&
           EqualsIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

bool IsSaveSuffix(std::string_view suffix)
{
    return std::none_of(suffix.begin(), suffix.end(), [](char c) {
        if (IsPathSeparator(c) || c == '\0')
            return true;
        if constexpr (TALLO_WINDOWS)
            return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
        return false;
    });
}

std::string SaveSuffixOf(std::string_view name)
{
    return std::string(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size()));
}

std::string NewestKey(const FileTime& modified)
{
    const UtcTime utc = UtcTimeOf(modified.seconds);
    // Beyond the years a struct tm holds, as gmtime_r refuses them.
    if (utc.year - 1900 < INT_MIN || utc.year - 1900 > INT_MAX)
        return kStartKey;
    // "%04d%02d%02d%02d%02d%02d%04d", formed without printf: a folder of a
    // thousand saves needs a thousand keys.
    std::string key;
    key.reserve(18);
    AppendNumber(key, static_cast<long long>(utc.year), 4, Padding::Zeros);
    for (const int part : {utc.month, utc.day, utc.hour, utc.minute, utc.second})
        AppendNumber(key, part, 2, Padding::Zeros);
    AppendNumber(key, modified.nanoseconds / 1000000, 4, Padding::Zeros);
    return key;
}

bool IsLaterSave(const FileTime& a, const FileTime& b)
{
    const int msA = a.nanoseconds / 1000000;
    const int msB = b.nanoseconds / 1000000;
    return a.seconds > b.seconds || (a.seconds == b.seconds && msA > msB);
}

namespace {

// What the scan reads of a save whose extent it measures: the header and,
// in a save of the game's usual size (a few blocks, some tens of events),
// the counts that give its size. One read of a few pages costs about what
// one of the header alone does; a read more does not.
constexpr std::size_t kMeasuredStart = 8 * 1024;

// The extent of the save at `path` of which `start` was read, the file
// being `fileSize` bytes then; the whole save is read where its counts lie
// past `start`. A save that cannot be read again counts as what was read.
SaveExtent MeasureSave(const std::string& path, const FileBuffer& start, std::uint64_t fileSize)
{
    const auto size = static_cast<std::int64_t>(fileSize);
    if (const auto needed = NeededSaveBytes(ByteReader(start.bytes()), size))
        return SaveExtent{size, *needed};
    FileBuffer whole;
    if (ReadFileBytes(path, SaveLayout::kLargestSave, whole))
        return SaveExtent{static_cast<std::int64_t>(start.size()),
                          NeededSaveBytes(ByteReader(start.bytes()), static_cast<std::int64_t>(start.size())).value_or(0)};
    const ByteReader all(whole.bytes());
    return SaveExtent{all.size(), NeededSaveBytes(all, all.size()).value_or(0)};
}

} // namespace

std::optional<FileError> ScanSaveFolder(const GameFolder& folder, SaveScan& scan,
                                        const OpenFailureHandler& onOpenFailure, ScanEntries entries,
                                        ScanExtents extents)
{
    scan = SaveScan{};
    const std::string saveFolder = folder.saveFolderName();

    std::vector<std::string> names;
    if (auto error = ListSaveNames(folder, saveFolder, names)) {
        scan.newestPath = saveFolder + "/DKSAVE.SAV";
        return error;
    }
    const SaveGroups groups = GroupSaves(names);
    scan.saves.reserve(groups.firsts.size());
    if (entries == ScanEntries::Formed)
        scan.entries.reserve(groups.firsts.size());

    // Each save's path is formed in one buffer, past the save folder's.
    std::string path = folder.pathFor(saveFolder + "/");
    const std::size_t folderLength = path.size();
    std::optional<FileTime> newest;
    FileBuffer header;
    FileStamp stamp;
    std::optional<FileError> failure;
    std::uint32_t read = kNoName;
    const std::size_t readBytes =
        extents == ScanExtents::Measured ? kMeasuredStart : static_cast<std::size_t>(SaveLayout::kHeaderBytes);
    const auto tryName = [&](std::uint32_t i) {
        path.resize(folderLength);
        path += names[i];
        auto error = ReadFileBytes(path, readBytes, header, &stamp);
        if (!error)
            read = i;
        else if (!failure)
            failure = std::move(error);
    };
    for (const std::uint32_t first : groups.firsts) {
        // Of the names of one save, the first that can be read is the save:
        // those spelled as the game spells them first, then in byte order.
        failure.reset();
        read = kNoName;
        if (groups.next[first] == kNoName) {
            tryName(first);
        } else {
            for (const bool gameSpelling : {true, false})
                for (std::uint32_t i = first; i != kNoName && read == kNoName; i = groups.next[i])
                    if (SpelledAsTheGameDoes(names[i]) == gameSpelling)
                        tryName(i);
        }
        if (read == kNoName) {
            if (onOpenFailure)
                onOpenFailure(*failure);
            continue;
        }
        const std::string& fileName = names[read];
        std::string suffix = SaveSuffixOf(fileName);
        // Only a save that could be read can become the newest.
        // Of saves written within the same millisecond the first stays.
        if (!newest || IsLaterSave(stamp.modified, *newest)) {
            newest = stamp.modified;
            scan.newestSuffix = suffix;
            scan.newestPath.assign(saveFolder).append("/").append(fileName);
        }

        SaveHeader saveHeader = ReadSaveHeader(ByteReader(header.bytes()));
        if (entries == ScanEntries::Formed)
            scan.entries.push_back(SaveEntry(suffix, saveHeader));
        SaveExtent extent;
        if (extents == ScanExtents::Measured) {
            path.resize(folderLength);
            path += fileName;
            extent = MeasureSave(path, header, stamp.size);
        }
        scan.saves.push_back(FoundSave{fileName, std::move(suffix), std::move(saveHeader), stamp.modified, extent});
    }
    if (!newest)
        scan.newestPath = SavePathIn(folder, saveFolder, names, "");
    return std::nullopt;
}

std::optional<FileError> FindNewestSave(const GameFolder& folder, LatestSave& newest,
                                        const OpenFailureHandler& onOpenFailure)
{
    newest = LatestSave{};
    const std::string saveFolder = folder.saveFolderName();
    std::vector<std::string> names;
    if (auto error = ListSaveNames(folder, saveFolder, names)) {
        newest.path = saveFolder + "/DKSAVE.SAV";
        return error;
    }
    const SaveGroups groups = GroupSaves(names);

    const std::string base = folder.pathFor(saveFolder + "/");
    // Each save's names in the order the scan tries them: those spelled as
    // the game spells them first, then in byte order.
    const auto tryOrder = [&](std::uint32_t first) {
        std::vector<std::uint32_t> order;
        for (const bool gameSpelling : {true, false})
            for (std::uint32_t i = first; i != kNoName; i = groups.next[i])
                if (SpelledAsTheGameDoes(names[i]) == gameSpelling)
                    order.push_back(i);
        return order;
    };
    // A save in the running: its group, the place in its names of the one
    // whose time it has, and that time.
    struct Candidate {
        std::size_t group;
        std::size_t name;
        FileTime modified;
    };
    // Later first; of equal times, the save first in name order, as the scan.
    const auto later = [](const Candidate& a, const Candidate& b) {
        if (IsLaterSave(a.modified, b.modified) != IsLaterSave(b.modified, a.modified))
            return IsLaterSave(a.modified, b.modified);
        return a.group < b.group;
    };
    // The names of each save of several, in that order; a save of one name
    // has none here.
    std::vector<std::vector<std::uint32_t>> twins(groups.firsts.size());
    const auto nameOf = [&](std::size_t group, std::size_t k) {
        return twins[group].empty() ? groups.firsts[group] : twins[group][k];
    };
    const auto namesOf = [&](std::size_t group) { return twins[group].empty() ? 1 : twins[group].size(); };
    std::vector<Candidate> running;
    running.reserve(groups.firsts.size());
    // The failures said, by group, each group's first in the order tried.
    std::vector<std::pair<std::size_t, FileError>> failures;
    std::vector<std::optional<FileError>> firstFailure(groups.firsts.size());
    FileBuffer header;
    FileStamp stamp;
    const auto next = [&](std::size_t group, std::size_t from) -> std::optional<Candidate> {
        for (std::size_t k = from; k < namesOf(group); ++k)
            if (const std::optional<FileStamp> listed = ReadFileStamp(base + names[nameOf(group, k)]))
                return Candidate{group, k, listed->modified};
        return std::nullopt;
    };
    for (std::size_t g = 0; g < groups.firsts.size(); ++g) {
        const std::uint32_t first = groups.firsts[g];
        if (groups.next[first] != kNoName)
            twins[g] = tryOrder(first);
        if (const std::optional<Candidate> candidate = next(g, 0)) {
            running.push_back(*candidate);
            continue;
        }
        // No name of it gives a time: the scan's open tells why, or finds
        // it readable after all.
        for (std::size_t k = 0; k < namesOf(g); ++k) {
            auto error = ReadFileBytes(base + names[nameOf(g, k)], static_cast<std::size_t>(SaveLayout::kHeaderBytes),
                                       header, &stamp);
            if (!error) {
                running.push_back(Candidate{g, k, stamp.modified});
                break;
            }
            if (!firstFailure[g])
                firstFailure[g] = std::move(error);
        }
        if (running.empty() || running.back().group != g)
            failures.emplace_back(g, *firstFailure[g]);
    }
    // The newest on top.
    const auto below = [&later](const Candidate& a, const Candidate& b) { return later(b, a); };
    std::make_heap(running.begin(), running.end(), below);
    while (!running.empty()) {
        std::pop_heap(running.begin(), running.end(), below);
        const Candidate top = running.back();
        running.pop_back();
        const std::string& fileName = names[nameOf(top.group, top.name)];
        auto error = ReadFileBytes(base + fileName, static_cast<std::size_t>(SaveLayout::kHeaderBytes), header);
        if (!error) {
            newest.found = true;
            newest.suffix = SaveSuffixOf(fileName);
            newest.path.assign(saveFolder).append("/").append(fileName);
            break;
        }
        if (!firstFailure[top.group])
            firstFailure[top.group] = std::move(error);
        // The save is its next name that can be read, with that one's time.
        if (const std::optional<Candidate> twin = next(top.group, top.name + 1)) {
            running.push_back(*twin);
            std::push_heap(running.begin(), running.end(), below);
        } else {
            failures.emplace_back(top.group, *firstFailure[top.group]);
        }
    }
    if (onOpenFailure) {
        std::stable_sort(failures.begin(), failures.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [group, error] : failures)
            onOpenFailure(error);
    }
    if (!newest.found)
        newest.path = SavePathIn(folder, saveFolder, names, "");
    return std::nullopt;
}
