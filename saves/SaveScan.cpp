#include "saves/SaveScan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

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

// The saves of the folder: names equal but for case are one save, whose
// names are tried best first: spelled as the game spells them, then in byte
// order (`names` is sorted).
std::vector<std::vector<std::string>> SaveGroups(const std::vector<std::string>& names)
{
    std::vector<std::vector<std::string>> groups;
    // Folded name -> its index in `groups`; a lookup, not a search, so that a
    // folder of a thousand saves is not a million comparisons.
    std::unordered_map<std::string, std::size_t> index;
    index.reserve(names.size());
    for (const auto& name : names) {
        const auto [it, added] = index.try_emplace(FoldCase(name), groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(name);
    }
    for (auto& group : groups)
        std::stable_partition(group.begin(), group.end(), SpelledAsTheGameDoes);
    return groups;
}

// "DKSAVE%s.SAV %s %s %d/%d/%d  %d" of the suffix, the two texts and the date.
std::string SaveEntry(const std::string& suffix, const SaveHeader& h)
{
    std::string entry = "DKSAVE";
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
    GameFolder::Listing listing = folder.listFolder(saveFolder, false);
    if (listing.error && listing.error->number == ENOENT)
        listing.error.reset();
    return listing;
}

} // namespace

// Worked out here rather than by gmtime, which Windows' C library gives only
// from 1970 to 3000: the proleptic Gregorian calendar, in eras of 400 years.
UtcTime UtcTimeOf(std::int64_t seconds)
{
    constexpr std::int64_t kDay = 86400;
    std::int64_t days = seconds / kDay;
    std::int64_t rest = seconds % kDay;
    if (rest < 0) {
        --days;
        rest += kDay;
    }
    // Days since 0000-03-01, so that a leap day ends its year.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 for March
    UtcTime utc{};
    utc.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    utc.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    utc.year = yearOfEra + era * 400 + (utc.month <= 2 ? 1 : 0);
    utc.hour = static_cast<int>(rest / 3600);
    utc.minute = static_cast<int>(rest / 60 % 60);
    utc.second = static_cast<int>(rest % 60);
    return utc;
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
    AppendNumber(key, static_cast<long long>(utc.year), 4, true);
    for (const int part : {utc.month, utc.day, utc.hour, utc.minute, utc.second})
        AppendNumber(key, part, 2, true);
    AppendNumber(key, modified.nanoseconds / 1000000, 4, true);
    return key;
}

bool IsLaterSave(const FileTime& a, const FileTime& b)
{
    const int msA = a.nanoseconds / 1000000;
    const int msB = b.nanoseconds / 1000000;
    return a.seconds > b.seconds || (a.seconds == b.seconds && msA > msB);
}

std::optional<FileError> ScanSaveFolder(const GameFolder& folder, SaveScan& scan,
                                        const OpenFailureHandler& onOpenFailure)
{
    scan = SaveScan{};
    const std::string saveFolder = folder.saveFolderName();
    scan.newestPath = folder.savePathFor("");

    GameFolder::Listing listing = ListSaveFolder(folder, saveFolder);
    if (listing.error)
        return listing.error;
    std::vector<std::string> names;
    for (auto& name : listing.names)
        if (IsSaveFileName(name))
            names.push_back(std::move(name));

    std::optional<FileTime> newest;
    FileBuffer header;
    for (const auto& group : SaveGroups(names)) {
        // Of the names of one save, the first that can be read is the save.
        std::optional<FileError> failure;
        FileStamp stamp;
        std::string fileName;
        for (const auto& name : group) {
            fileName = name;
            auto error = ReadFileBytes(folder.pathFor(saveFolder + "/" + name), SaveLayout::kHeaderBytes, header,
                                       &stamp);
            if (!error) {
                failure.reset();
                break;
            }
            if (!failure)
                failure = std::move(error);
        }
        if (failure) {
            if (onOpenFailure)
                onOpenFailure(*failure);
            continue;
        }
        const std::string suffix = SaveSuffixOf(fileName);
        // Only a save that could be read can become the newest.
        // Of saves written within the same millisecond the first stays.
        if (!newest || IsLaterSave(stamp.modified, *newest)) {
            newest = stamp.modified;
            scan.newestSuffix = suffix;
            scan.newestPath = saveFolder + "/" + fileName;
        }

        const SaveHeader read = ReadSaveHeader(ByteReader(header.bytes()));
        scan.entries.push_back(SaveEntry(suffix, read));
        scan.saves.push_back(FoundSave{fileName, suffix, read, stamp.modified});
    }
    return std::nullopt;
}
