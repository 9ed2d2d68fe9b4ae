#include "saves/SaveScan.h"

#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "core/FileRead.h"
#include "core/GameFiles.h"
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

// Of names equal but for case, keep one; `names` is sorted, so the first of
// each group is the first in byte order.
std::vector<std::string> OnePerSave(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    // Folded name -> its index in `kept`; a lookup, not a search, so that a
    // folder of a thousand saves is not a million comparisons.
    std::unordered_map<std::string, std::size_t> keptIndex;
    keptIndex.reserve(names.size());
    for (const auto& name : names) {
        const auto [it, added] = keptIndex.try_emplace(FoldCase(name), kept.size());
        if (added) {
            kept.push_back(name);
            continue;
        }
        std::string& first = kept[it->second];
        if (!SpelledAsTheGameDoes(first) && SpelledAsTheGameDoes(name))
            first = name;
    }
    return kept;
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

} // namespace

bool IsSaveFileName(std::string_view name)
{
    return name.size() >= kPrefix.size() + kExtension.size() &&
           EqualsIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) &&
           EqualsIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

std::string SaveSuffixOf(std::string_view name)
{
    return std::string(name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size()));
}

std::string NewestKey(const FileTime& modified)
{
    const std::time_t when = static_cast<std::time_t>(modified.seconds);
    std::tm utc{};
    if (!gmtime_r(&when, &utc))
        return kStartKey;
    // "%04d%02d%02d%02d%02d%02d%04d", formed without printf: a folder of a
    // thousand saves needs a thousand keys.
    std::string key;
    key.reserve(18);
    AppendNumber(key, static_cast<long long>(utc.tm_year) + 1900, 4, true);
    for (const int part : {utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec})
        AppendNumber(key, part, 2, true);
    AppendNumber(key, modified.nanoseconds / 1000000, 4, true);
    return key;
}

void ScanSaveFolder(ReportState& state, const GameFolder& folder, const OpenFailureHandler& onOpenFailure)
{
    state.SaveList.clear();
    state.SaveSuffixes.clear();
    const std::string saveFolder = folder.saveFolderName();

    std::vector<std::string> names;
    for (auto& name : folder.list(saveFolder, false))
        if (IsSaveFileName(name))
            names.push_back(std::move(name));

    std::string newestKey = kStartKey;
    std::string newestSuffix;
    std::string newestPath;
    FileBuffer header;
    for (const auto& name : OnePerSave(names)) {
        state.savePath = saveFolder + "/" + name;
        state.saveSuffix = SaveSuffixOf(name);

        FileTime modified;
        if (auto error = ReadFileBytes(folder.pathFor(state.savePath), SaveLayout::kHeaderBytes, header, &modified)) {
            if (onOpenFailure)
                onOpenFailure(*error);
            continue;
        }
        // Only a save that could be read can become the newest.
        const std::string key = NewestKey(modified);
        if (key > newestKey) {
            newestKey = key;
            newestSuffix = state.saveSuffix;
            newestPath = state.savePath;
        }

        state.SaveList.push_back(SaveEntry(state.saveSuffix, ReadSaveHeader(ByteReader(header.bytes()))));
        state.SaveSuffixes.push_back(state.saveSuffix);
    }

    state.saveSuffix = newestSuffix;
    state.savePath = newestPath.empty() ? folder.savePathFor("") : newestPath;
}
