// libFuzzer target: the save folder scan over fuzzed names, kinds and times
// (see ScanInput in FuzzInput.h). Each input fills a fresh save folder with
// files, folders, FIFOs and symbolic links named like saves (in any case, as
// case twins, with empty and long suffixes) or nearly so, with fuzzed
// last-write times, and runs ScanSaveFolder.
//
// What must hold whatever the folder holds: one suffix per entry, each entry
// naming its save, and the Open dialog's round trip (a listed suffix leads,
// through SavePathFor, to a save file with that suffix). Where no save has a
// case twin, the scan is also checked against what was made: every readable
// save is listed once, in name order, with the text of its header, the rest
// are reported as failures (a FIFO without blocking), and the newest is chosen. Which of two case twins
// the scan takes is left open.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/GameFolder.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "core/SaveScan.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTargets = "targets";  // in the game folder: what links point at
// 0000-01-01 and 10000-01-01 UTC: the years in which the scan's keys follow the time.
constexpr std::int64_t kYear0 = -62167219200;
constexpr std::int64_t kYear10000 = 253402300800;

// One entry made in the save folder.
struct Made {
    std::string name;
    ScanKind kind;
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool LooksLikeSave(std::string_view name)
{
    const std::string lower = Lower(name);
    return lower.size() >= 10 && lower.starts_with("dksave") && lower.ends_with(".sav");
}

std::string_view SuffixIn(std::string_view saveName)
{
    return saveName.substr(6, saveName.size() - 10);
}

bool Readable(ScanKind kind)
{
    return kind == ScanKind::File || kind == ScanKind::LinkToFile;
}

// Empty when the entry has no name (a twin of nothing).
std::string NameOf(const ScanEntry& e, const std::string& previous)
{
    const std::string& s = e.suffix;
    switch (e.name) {
    case ScanName::Save:
        return FlipCase("DKSAVE" + s + ".SAV", e.caseFlips);
    case ScanName::TwinOfPrevious:
        return previous.empty() ? std::string() : FlipCase(previous, e.caseFlips);
    case ScanName::NotASave:
        break;
    }
    const std::string spoilt[8] = {"DKSAVE" + s + ".SAVX", "DKSAV" + s + ".SAV", "XDKSAVE" + s + ".SAV",
                                   "DKSAVE" + s,           "DKSAVE" + s + ".SA", s + ".SAV",
                                   "DKSAVE" + s + ".SAV~", "DKSAVE" + s + ".BAK"};
    return FlipCase(spoilt[e.spoil & 7], e.caseFlips);
}

void SetTime(const fs::path& path, const FileTime& t, bool followLinks)
{
    const timespec times[2] = {{static_cast<time_t>(t.seconds), t.nanoseconds},
                               {static_cast<time_t>(t.seconds), t.nanoseconds}};
    // A time the file system cannot hold is cut to its range or refused; the
    // checks read back what it kept.
    (void)::utimensat(AT_FDCWD, path.c_str(), times, followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
}

bool MakeFile(const fs::path& path, const std::vector<std::uint8_t>& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = content.empty() || ::write(fd, content.data(), content.size()) ==
                                           static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!ok)
        Broken("fuzz_scan: cannot write %s", path.c_str());
    return true;
}

// Makes the entry; false when the name cannot be made (taken, too long).
bool Make(const fs::path& root, const fs::path& saves, const ScanEntry& e, const std::string& name, int index,
          const FileTime& modified)
{
    const fs::path path = saves / name;
    const std::string target = std::string(kTargets) + "/" + std::to_string(index);
    const std::string link = "../" + target;
    switch (e.kind) {
    case ScanKind::File:
        if (!MakeFile(path, e.content))
            return false;
        SetTime(path, modified, false);
        return true;
    case ScanKind::Folder:
        if (::mkdir(path.c_str(), 0755) != 0)
            return false;
        SetTime(path, modified, false);
        return true;
    case ScanKind::DanglingLink:
        if (::symlink("../targets/missing", path.c_str()) != 0)
            return false;
        SetTime(path, modified, false);
        return true;
    case ScanKind::LinkToFile:
        if (::symlink(link.c_str(), path.c_str()) != 0)
            return false;
        if (!MakeFile(root / target, e.content))
            Broken("fuzz_scan: cannot make %s", target.c_str());
        SetTime(path, modified, true);
        return true;
    case ScanKind::Fifo:
        // The scan opens saves without blocking, so a FIFO cannot hang it.
        if (::mkfifo(path.c_str(), 0644) != 0)
            return false;
        SetTime(path, modified, false);
        return true;
    case ScanKind::LinkToFolder:
        if (::symlink(link.c_str(), path.c_str()) != 0)
            return false;
        if (::mkdir((root / target).c_str(), 0755) != 0)
            Broken("fuzz_scan: cannot make %s", target.c_str());
        SetTime(path, modified, true);
        return true;
    }
    return false;
}

// The header of the save file at `path` as the scan describes it,
// "DKSAVE%s.SAV %s %s %d/%d/%d  %d", formed here with printf.
std::string ExpectedEntry(const fs::path& path, const std::string& suffix)
{
    std::ifstream in(path, std::ios::binary);
    std::uint8_t header[112] = {};  // bytes past the end of the file read as 0
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto text = [&](int at, int length) {
        std::string t;
        for (int i = at; i < at + length && header[i] != 0; ++i)
            t += static_cast<char>(header[i]);
        return t;
    };
    const auto int16 = [&](int at) { return static_cast<std::int16_t>(header[at] | header[at + 1] << 8); };
    char entry[512];
    std::snprintf(entry, sizeof entry, "DKSAVE%s.SAV %s %s %d/%d/%d  %d", suffix.c_str(), text(0, 21).c_str(),
                  text(21, 80).c_str(), int16(104), int16(106) + 1, int16(108), int16(110));
    return entry;
}

void CheckScan(const fs::path& root, const std::string& savesName, const std::vector<Made>& made)
{
    const GameFolder folder(root.string());
    SaveScan scan;
    scan.entries = {"stale entry"};
    scan.saves = {FoundSave{"stale", "stale", {}, {}, {}}, FoundSave{"suffixes", "suffixes", {}, {}, {}}};
    scan.newestSuffix = "stale";
    std::vector<FileError> failures;
    // The folder here can always be listed: no error to expect.
    if (auto error = ScanSaveFolder(folder, scan, [&failures](const FileError& e) { failures.push_back(e); }))
        Broken("fuzz_scan: the save folder cannot be listed: %s", error->Diagnostic().c_str());

    const auto& list = scan.entries;
    std::vector<std::string> suffixes;
    for (const FoundSave& save : scan.saves)
        suffixes.push_back(save.suffix);
    if (list.size() != suffixes.size())
        Broken("fuzz_scan: %zu entries but %zu saves", list.size(), suffixes.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string head = "DKSAVE" + suffixes[i] + ".SAV";
        if (!list[i].starts_with(head))
            Broken("fuzz_scan: entry %zu \"%s\" does not begin with \"%s\"", i, list[i].c_str(), head.c_str());
        // The save's name as it stands in the folder, with its suffix.
        const std::string& name = scan.saves[i].fileName;
        std::error_code ec;
        if (!LooksLikeSave(name) || SuffixIn(name) != suffixes[i] || !fs::is_regular_file(root / savesName / name, ec))
            Broken("fuzz_scan: save %zu is named \"%s\", not a save file with suffix \"%s\"", i, name.c_str(),
                   suffixes[i].c_str());
    }

    // The Open dialog's round trip: it hands back a listed suffix, and the
    // report then opens SavePathFor(suffix).
    std::vector<struct stat> listedFiles(suffixes.size());
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        const std::string path = SavePathFor(folder, suffixes[i]);
        const std::string name = fs::path(path).filename().string();
        if (!LooksLikeSave(name) || Lower(SuffixIn(name)) != Lower(suffixes[i]))
            Broken("fuzz_scan: SavePathFor(\"%s\") is \"%s\", not a save with that suffix", suffixes[i].c_str(),
                   path.c_str());
        if (::stat((root / path).c_str(), &listedFiles[i]) != 0 || !S_ISREG(listedFiles[i].st_mode))
            Broken("fuzz_scan: SavePathFor(\"%s\") is \"%s\", which is no file", suffixes[i].c_str(), path.c_str());
    }
    if (!scan.newestSuffix.empty() && std::find(suffixes.begin(), suffixes.end(), scan.newestSuffix) == suffixes.end())
        Broken("fuzz_scan: the chosen suffix \"%s\" is not listed", scan.newestSuffix.c_str());

    // Every listed save was made readable under a name with that very suffix,
    // and no save is listed twice.
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        const bool found = std::any_of(made.begin(), made.end(), [&](const Made& m) {
            return Readable(m.kind) && LooksLikeSave(m.name) && SuffixIn(m.name) == suffixes[i];
        });
        if (!found)
            Broken("fuzz_scan: the listed suffix \"%s\" is no readable save's", suffixes[i].c_str());
        for (std::size_t j = 0; j < i; ++j)
            if (Lower(suffixes[j]) == Lower(suffixes[i]))
                Broken("fuzz_scan: the suffixes \"%s\" and \"%s\" name one save", suffixes[j].c_str(),
                       suffixes[i].c_str());
    }

    // The rest needs to know which file is which save: only without twins.
    std::vector<const Made*> saves;
    for (const Made& m : made)
        if (LooksLikeSave(m.name))
            saves.push_back(&m);
    for (std::size_t i = 0; i < saves.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (Lower(saves[i]->name) == Lower(saves[j]->name))
                return;
    std::sort(saves.begin(), saves.end(), [](const Made* a, const Made* b) { return a->name < b->name; });

    std::size_t listed = 0;
    std::size_t unreadable = 0;
    for (const Made* m : saves) {
        if (!Readable(m->kind)) {
            const std::string path = (root / savesName / m->name).string();
            if (unreadable >= failures.size() || failures[unreadable].path != path)
                Broken("fuzz_scan: %s cannot be read, but is not reported in its place, %zu", m->name.c_str(),
                       unreadable);
            // A FIFO without a writer blocks a plain open until a signal
            // comes (libFuzzer's timer, at half its -timeout).
            if (failures[unreadable].message == std::strerror(EINTR))
                Broken("fuzz_scan: opening %s blocked until a signal came", m->name.c_str());
            ++unreadable;
            continue;
        }
        const std::string suffix(SuffixIn(m->name));
        if (listed >= suffixes.size() || suffixes[listed] != suffix)
            Broken("fuzz_scan: the readable save %s is not listed in its place, %zu", m->name.c_str(), listed);
        const std::string expected = ExpectedEntry(root / savesName / m->name, suffix);
        if (list[listed] != expected)
            Broken("fuzz_scan: the entry of %s is \"%s\", not \"%s\"", m->name.c_str(), list[listed].c_str(),
                   expected.c_str());
        ++listed;
    }
    if (listed != suffixes.size())
        Broken("fuzz_scan: %zu saves listed, %zu readable ones made", suffixes.size(), listed);
    if (failures.size() != unreadable)
        Broken("fuzz_scan: %zu failures reported for %zu saves that cannot be read", failures.size(), unreadable);

    // The newest: the latest time to the millisecond, the first of equal ones.
    if (list.empty()) {
        if (!scan.newestSuffix.empty() || scan.newestPath != SavePathFor(folder, ""))
            Broken("fuzz_scan: no save listed, yet \"%s\" is chosen", scan.newestPath.c_str());
        return;
    }
    std::size_t newest = 0;
    for (std::size_t i = 0; i < listedFiles.size(); ++i) {
        const timespec& t = listedFiles[i].st_mtim;
        if (t.tv_sec < kYear0 || t.tv_sec >= kYear10000)
            return;  // the keys hold no time order there; see fuzz_newest_key
        const auto ms = [](const timespec& x) { return std::make_tuple(x.tv_sec, x.tv_nsec / 1000000); };
        if (ms(t) > ms(listedFiles[newest].st_mtim))
            newest = i;
    }
    if (scan.newestSuffix != suffixes[newest] || scan.newestPath != SavePathFor(folder, suffixes[newest]))
        Broken("fuzz_scan: \"%s\" is chosen, but the newest is \"%s\"", scan.newestPath.c_str(),
               SavePathFor(folder, suffixes[newest]).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder game("tallo-fuzz-scan");
    static std::string lastSaves;
    const fs::path& root = game.root();
    const ScanInput input = DecodeScanInput(std::span<const std::uint8_t>(data, size));

    // Nothing of the last input stays.
    std::error_code ec;
    if (!lastSaves.empty())
        fs::remove_all(root / lastSaves, ec);
    fs::remove_all(root / kTargets, ec);
    lastSaves = FlipCase("SAVES", input.folderCase);
    if (!fs::create_directory(root / lastSaves, ec) || !fs::create_directory(root / kTargets, ec))
        Broken("fuzz_scan: cannot make the save folder");

    std::vector<Made> made;
    std::string previous;
    FileTime modified;
    for (std::size_t i = 0; i < input.entries.size(); ++i) {
        const ScanEntry& e = input.entries[i];
        const std::string name = NameOf(e, previous);
        if (!e.previousTime)
            modified = e.modified;
        if (name.empty() || !Make(root, root / lastSaves, e, name, static_cast<int>(i), modified))
            continue;
        made.push_back({name, e.kind});
        previous = name;
    }
    CheckScan(root, lastSaves, made);
    return 0;
}
