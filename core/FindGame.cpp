#include "core/FindGame.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "core/FileRead.h"
#include "core/GameFolder.h"
#include "core/Platform.h"
#include "core/SaveScan.h"

namespace {

namespace fs = std::filesystem;

// Where games are looked for. A place is a path relative to one of the
// roots, in which a "*" stands for any run of characters within one name
// ("Program Files (x86)", "dosbox-0.74-3.conf"). A DOSBox configuration leads
// to the folders its [autoexec] section mounts; an install is a folder that
// holds the game, itself or in its DARKLAND subfolder.
enum class Root {
    Home,
    ConfigHome,
    LocalAppData,
    // The drive C: of Windows, and Wine's ~/.wine/drive_c.
    WindowsDrive,
};
enum class Kind { DosboxConfiguration, Install };

struct SearchPlace {
    Root root;
    Kind kind;
    const char* path;
};

constexpr SearchPlace kPlaces[] = {
    // DOSBox 0.74, and DOSBox SVN builds.
    {Root::Home, Kind::DosboxConfiguration, ".dosbox/dosbox-*.conf"},
    // DOSBox Staging and DOSBox-X ("dosbox-x.conf", "dosbox-x-2024.03.1.conf").
    {Root::ConfigHome, Kind::DosboxConfiguration, "dosbox/dosbox-staging.conf"},
    {Root::ConfigHome, Kind::DosboxConfiguration, "dosbox-x/dosbox-x*.conf"},
    // The same from Flathub: each Flatpak keeps its configuration folder
    // under ~/.var/app/<its id>/config, and its home folder's files under
    // ~/.var/app/<its id>.
    {Root::Home, Kind::DosboxConfiguration, ".var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf"},
    {Root::Home, Kind::DosboxConfiguration, ".var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x*.conf"},
    {Root::Home, Kind::DosboxConfiguration, ".var/app/com.dosbox.DOSBox/config/dosbox/dosbox-*.conf"},
    {Root::Home, Kind::DosboxConfiguration, ".var/app/com.dosbox.DOSBox/.dosbox/dosbox-*.conf"},
    // DOSBox 0.74 and DOSBox Staging on Windows.
    {Root::LocalAppData, Kind::DosboxConfiguration, "DOSBox/dosbox-*.conf"},
    // GOG's offline installer, its older one, GOG Galaxy, and Steam.
    {Root::WindowsDrive, Kind::Install, "GOG Games/Darklands"},
    {Root::WindowsDrive, Kind::Install, "Program Files*/GOG.com/Darklands"},
    {Root::WindowsDrive, Kind::Install, "Program Files*/GOG Galaxy/Games/Darklands"},
    {Root::WindowsDrive, Kind::Install, "Program Files*/Steam/steamapps/common/Darklands"},
    // The store editions installed on Linux.
    {Root::Home, Kind::Install, "Games/Heroic/Darklands"},
    {Root::Home, Kind::Install, ".steam/steam/steamapps/common/Darklands"},
    {Root::Home, Kind::Install, ".local/share/Steam/steamapps/common/Darklands"},
};

// Wine's drive C:, relative to the home folder.
constexpr const char* kWineDrive = ".wine/drive_c";

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path.empty() ? fs::path(".") : fs::path(path), ec);
}

// The folders of a path part at '/', on Windows at '\\' too.
constexpr const char* kSeparators = TALLO_WINDOWS ? "/\\" : "/";

// `path` without the separators it ends in ("SAVES/" is "SAVES").
std::string WithoutEndSeparators(std::string path)
{
    while (path.size() > 1 && std::string_view(kSeparators).find(path.back()) != std::string_view::npos)
        path.pop_back();
    return path;
}

std::string BaseName(const std::string& path)
{
    const std::string trimmed = WithoutEndSeparators(path);
    const std::size_t slash = trimmed.find_last_of(kSeparators);
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// The folder's absolute path, without "." and ".." (as its names say, not
// as links lead) and without a separator at its end.
fs::path AbsoluteFolder(const std::string& path)
{
    std::error_code ec;
    fs::path absolute =
        fs::absolute(path.empty() ? fs::path(".") : fs::path(WithoutEndSeparators(path)), ec).lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute;
}

std::string Parent(const std::string& path)
{
    return AbsoluteFolder(path).parent_path().string();
}

// A folder's own name, also where its path ends in "." or ".." or is "":
// the last name of its absolute path.
std::string FolderName(const std::string& path)
{
    const std::string base = BaseName(path);
    if (!base.empty() && base != "." && base != "..")
        return base;
    return AbsoluteFolder(path).filename().string();
}

// The folder, or its DARKLAND subfolder, that holds the whole game.
std::optional<std::string> WholeGameIn(const std::string& folder)
{
    if (!IsFolder(folder))
        return std::nullopt;
    if (HoldsWholeGame(folder))
        return folder;
    const std::string sub = PickName(GameFolder(folder).list({}, FolderEntries::FoldersOnly), "DARKLAND");
    if (!sub.empty() && HoldsWholeGame(GameFolder(folder).pathFor(sub)))
        return GameFolder(folder).pathFor(sub);
    return std::nullopt;
}

// The paths a place's pattern stands for under `base`: every name of it
// but the last a folder; the last a folder too, or with `anyEntry` whatever
// stands there (a name without "*" then given whether or not it is there).
std::vector<std::string> Expand(const std::string& base, const std::string& pattern, bool anyEntry)
{
    std::vector<std::string> found{base};
    std::size_t from = 0;
    while (from <= pattern.size()) {
        const std::size_t slash = std::min(pattern.find('/', from), pattern.size());
        const std::string name = pattern.substr(from, slash - from);
        const bool last = slash == pattern.size();
        const bool folders = !(last && anyEntry);
        std::vector<std::string> next;
        for (const std::string& folder : found) {
            const std::size_t star = name.find('*');
            if (star == std::string::npos) {
                if (!folders || IsFolder(GameFolder(folder).pathFor(name)))
                    next.push_back(GameFolder(folder).pathFor(name));
                continue;
            }
            const std::string head = name.substr(0, star);
            const std::string tail = name.substr(star + 1);
            for (const std::string& entry :
                 GameFolder(folder).list({}, folders ? FolderEntries::FoldersOnly : FolderEntries::All))
                if (entry.size() >= head.size() + tail.size() && entry.starts_with(head) && entry.ends_with(tail))
                    next.push_back(GameFolder(folder).pathFor(entry));
        }
        found = std::move(next);
        from = slash + 1;
    }
    return found;
}

// The folders a root stands for; none when it is not known.
std::vector<std::string> RootFolders(Root root, const InstallRoots& roots)
{
    const auto given = [](const std::string& folder) {
        return folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{folder};
    };
    switch (root) {
    case Root::Home:
        return given(roots.home);
    case Root::ConfigHome:
        return given(roots.configHome);
    case Root::LocalAppData:
        return given(roots.localAppData);
    case Root::WindowsDrive: {
        std::vector<std::string> drives = given(roots.systemDrive);
        if (!roots.home.empty())
            drives.push_back(GameFolder(roots.home).pathFor(kWineDrive));
        return drives;
    }
    }
    return {};
}

// The mounts of the configuration at `path`; none when it cannot be read,
// which `trace` is told.
std::vector<std::string> MountsIn(const std::string& path, const std::string& home, const FindTrace& trace)
{
    const Configuration configuration = ReadConfiguration(path);
    if (configuration.skipped && trace)
        trace(path + ": " + *configuration.skipped);
    return DosboxMounts(configuration.text, home);
}

std::string Trimmed(std::string text)
{
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The words of a line of DOS commands: blanks part them, double quotes keep
// blanks inside one.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace

bool HoldsGame(const std::string& folder)
{
    const GameFolder game(folder);
    return IsFolder(folder) && (game.hasItemList() || game.hasSaveFolder());
}

bool HoldsWholeGame(const std::string& folder)
{
    const GameFolder game(folder);
    return IsFolder(folder) && game.hasItemList() && game.hasSaveFolder();
}

std::optional<std::string> GameFolderFor(const std::string& chosen)
{
    if (!IsFolder(chosen))
        return std::nullopt;
    if (HoldsGame(chosen))
        return chosen;
    if (EqualsIgnoringCase(BaseName(chosen), kSaveFolder)) {
        const std::string above = Parent(chosen);
        if (HoldsGame(above))
            return above;
    }
    const std::string sub = PickName(GameFolder(chosen).list({}, FolderEntries::FoldersOnly), "DARKLAND");
    if (!sub.empty() && HoldsGame(GameFolder(chosen).pathFor(sub)))
        return GameFolder(chosen).pathFor(sub);
    return std::nullopt;
}

std::optional<std::string> GameOfSaveFolder(const std::string& folder)
{
    if (!IsFolder(folder) || HoldsGame(folder) || !EqualsIgnoringCase(FolderName(folder), kSaveFolder))
        return std::nullopt;
    const std::string above = Parent(folder);
    if (!HoldsGame(above))
        return std::nullopt;
    return above;
}

GameArgument ReadGameArgument(const std::string& given)
{
    GameArgument argument{given, std::nullopt, std::nullopt};
    std::error_code ec;
    const fs::path path = given.empty() ? fs::path(".") : fs::path(given);
    const fs::file_status status = fs::status(path, ec);
    const bool there = !ec && fs::exists(status);
    const std::string name = BaseName(given);
    if (IsSaveFileName(name)) {
        if (!there || fs::is_directory(status)) {
            // A save's name that names no save is said to be what it is,
            // not taken for a game folder without a game.
            int number = there ? EISDIR : ENOENT;
#if !TALLO_WINDOWS
            if (ec && ec.category() == std::generic_category())
                number = ec.value();
#endif
            argument.saveError = FileError{given, std::strerror(number), number};
        }
        // A save: its folder's folder is the game's.
        const std::string saves = Parent(given);
        if (EqualsIgnoringCase(BaseName(saves), kSaveFolder) && HoldsGame(Parent(saves))) {
            argument.folder = Parent(saves);
            argument.saveSuffix = SaveSuffixOf(name);
        }
        return argument;
    }
    if (ec)
        return argument;
    if (const std::optional<std::string> game = GameOfSaveFolder(given))
        argument.folder = *game;
    return argument;
}

Configuration ReadConfiguration(const std::string& path)
{
    try {
        FileBuffer buffer;
        // A byte more than the cap tells a file too large from one just large enough.
        if (const std::optional<FileError> error = ReadFileBytes(path, kConfigurationCap + 1, buffer)) {
            if (error->number == ENOENT || error->number == ENOTDIR)
                return {};
            return {{}, error->message};
        }
        if (buffer.size() > kConfigurationCap)
            return {{}, "larger than " + std::to_string(kConfigurationCap / (1024 * 1024)) + " MiB"};
        const auto bytes = buffer.bytes();
        return {std::string(bytes.begin(), bytes.end()), std::nullopt};
    } catch (const std::exception& e) {
        return {{}, e.what()};
    }
}

std::vector<std::string> DosboxMounts(const std::string& configuration, const std::string& home)
{
    std::vector<std::string> mounts;
    bool autoexec = false;
    std::size_t from = 0;
    while (from < configuration.size()) {
        const std::size_t end = std::min(configuration.find('\n', from), configuration.size());
        const std::string line = Trimmed(configuration.substr(from, end - from));
        from = end + 1;
        if (line.starts_with('[')) {
            autoexec = EqualsIgnoringCase(line, "[autoexec]");
            continue;
        }
        if (!autoexec)
            continue;
        std::vector<std::string> words = Words(line.starts_with('@') ? line.substr(1) : line);
        // "mount C <folder> [options]": a drive of one letter and a folder
        // that is no option (mount -u unmounts).
        if (words.size() < 3 || !EqualsIgnoringCase(words[0], "mount") || words[1].size() != 1 ||
            words[2].starts_with('-'))
            continue;
        std::string folder = words[2];
        if (folder == "~" || folder.starts_with("~/")) {
            if (home.empty())
                continue;
            folder = home + folder.substr(1);
        }
        mounts.push_back(folder);
    }
    return mounts;
}

std::string WindowsLocalAppData()
{
    return TALLO_WINDOWS ? EnvironmentVariable("LOCALAPPDATA") : std::string();
}

std::string WindowsSystemDrive()
{
    if (!TALLO_WINDOWS)
        return {};
    const std::string drive = EnvironmentVariable("SystemDrive");
    return (drive.empty() ? std::string("C:") : drive) + "/";
}

std::vector<std::string> InstalledGames(const InstallRoots& roots, const FindTrace& trace,
                                        std::vector<std::string>* looked)
{
    // Each place once by its text before any folder is looked at: a
    // configuration may mount one folder on thousands of lines.
    std::vector<std::string> places;
    std::unordered_set<std::string> named;
    const auto add = [&](const std::string& place) {
        if (named.insert(place).second)
            places.push_back(place);
    };
    for (const SearchPlace& place : kPlaces)
        for (const std::string& root : RootFolders(place.root, roots)) {
            const bool configuration = place.kind == Kind::DosboxConfiguration;
            if (looked)
                looked->push_back(GameFolder(root).pathFor(place.path));
            for (const std::string& path : Expand(root, place.path, configuration)) {
                if (!configuration) {
                    add(path);
                    continue;
                }
                for (const std::string& mount : MountsIn(path, roots.home, trace))
                    add(mount);
            }
        }

    if (looked) {
        // The folders mounted, after the places themselves.
        std::unordered_set<std::string> patterns(looked->begin(), looked->end());
        for (const std::string& place : places)
            if (!patterns.contains(place))
                looked->push_back(place);
    }

    // Each game once, however many ways lead to it.
    std::vector<std::string> games;
    std::vector<fs::path> seen;
    for (const std::string& place : places) {
        const std::optional<std::string> game = WholeGameIn(place);
        if (!game)
            continue;
        std::error_code ec;
        const fs::path canonical = fs::canonical(*game, ec);
        if (ec || std::find(seen.begin(), seen.end(), canonical) != seen.end())
            continue;
        seen.push_back(canonical);
        games.push_back(*game);
    }
    return games;
}

std::string StartupFolder(const StartupPlaces& places, std::vector<std::string>* several)
{
    if (places.commandLine)
        return *places.commandLine;
    if (HoldsGame(places.workingDirectory))
        return places.workingDirectory;
    if (const std::optional<std::string> game = GameOfSaveFolder(places.workingDirectory))
        return *game;
    if (places.remembered && !places.remembered->empty() && HoldsGame(*places.remembered))
        return *places.remembered;
    const std::vector<std::string> installed =
        InstalledGames({places.home, places.configHome, places.localAppData, places.systemDrive}, places.trace);
    if (installed.size() == 1)
        return installed.front();
    if (several && installed.size() > 1)
        *several = installed;
    return places.workingDirectory;
}

InstallRoots SystemInstallRoots()
{
    InstallRoots roots;
#if TALLO_WINDOWS
    roots.home = EnvironmentVariable("USERPROFILE");
    roots.configHome = EnvironmentVariable("LOCALAPPDATA");
#else
    roots.home = EnvironmentVariable("HOME");
    const std::string xdg = EnvironmentVariable("XDG_CONFIG_HOME");
    if (xdg.starts_with('/'))
        roots.configHome = xdg;
    else if (!roots.home.empty())
        roots.configHome = GameFolder(roots.home).pathFor(".config");
#endif
    roots.localAppData = WindowsLocalAppData();
    roots.systemDrive = WindowsSystemDrive();
    return roots;
}

FoundGame FindGameFrom(const std::string& workingDirectory, const InstallRoots& roots, const FindTrace& trace)
{
    FoundGame found;
    found.folder = workingDirectory;
    if (HoldsGame(workingDirectory))
        return found;
    if (const std::optional<std::string> game = GameOfSaveFolder(workingDirectory)) {
        found.folder = *game;
        return found;
    }
    const std::vector<std::string> installed = InstalledGames(roots, trace, &found.looked);
    if (installed.size() == 1) {
        found.folder = installed.front();
        found.installed = true;
    } else if (installed.size() > 1) {
        found.several = installed;
    }
    return found;
}
