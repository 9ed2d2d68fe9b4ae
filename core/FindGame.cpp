#include "core/FindGame.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "core/FileRead.h"
#include "core/GameFolder.h"

namespace {

namespace fs = std::filesystem;

// The store editions' install folders, relative to the home folder; a "*"
// stands for any run of characters in that one name ("Program Files (x86)").
constexpr const char* kStoreInstalls[] = {
    ".wine/drive_c/GOG Games/Darklands",
    ".wine/drive_c/Program Files*/GOG.com/Darklands",
    "Games/Heroic/Darklands",
    ".steam/steam/steamapps/common/Darklands",
    ".local/share/Steam/steamapps/common/Darklands",
};

// DOSBox's configuration files, relative to the home folder and to the
// configuration folder.
constexpr const char* kDosbox074Configurations = ".dosbox";  // dosbox-*.conf in it
constexpr const char* kDosboxStagingConfiguration = "dosbox/dosbox-staging.conf";

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path.empty() ? fs::path(".") : fs::path(path), ec);
}

std::string BaseName(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string Parent(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
    return absolute.lexically_normal().parent_path().string();
}

// The folder, or its DARKLAND subfolder, that holds the whole game.
std::optional<std::string> WholeGameIn(const std::string& folder)
{
    if (!IsFolder(folder))
        return std::nullopt;
    if (HoldsWholeGame(folder))
        return folder;
    const std::string sub = PickName(GameFolder(folder).list({}, true), "DARKLAND");
    if (!sub.empty() && HoldsWholeGame(GameFolder(folder).pathFor(sub)))
        return GameFolder(folder).pathFor(sub);
    return std::nullopt;
}

// The folders a pattern with "*" in some of its names stands for.
std::vector<std::string> Expand(const std::string& base, const std::string& pattern)
{
    std::vector<std::string> found{base};
    std::size_t from = 0;
    while (from <= pattern.size()) {
        const std::size_t slash = std::min(pattern.find('/', from), pattern.size());
        const std::string name = pattern.substr(from, slash - from);
        std::vector<std::string> next;
        for (const std::string& folder : found) {
            const std::size_t star = name.find('*');
            if (star == std::string::npos) {
                if (IsFolder(GameFolder(folder).pathFor(name)))
                    next.push_back(GameFolder(folder).pathFor(name));
                continue;
            }
            const std::string head = name.substr(0, star);
            const std::string tail = name.substr(star + 1);
            for (const std::string& entry : GameFolder(folder).list({}, true))
                if (entry.size() >= head.size() + tail.size() && entry.starts_with(head) && entry.ends_with(tail))
                    next.push_back(GameFolder(folder).pathFor(entry));
        }
        found = std::move(next);
        from = slash + 1;
    }
    return found;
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
    const std::string sub = PickName(GameFolder(chosen).list({}, true), "DARKLAND");
    if (!sub.empty() && HoldsGame(GameFolder(chosen).pathFor(sub)))
        return GameFolder(chosen).pathFor(sub);
    return std::nullopt;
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

std::vector<std::string> InstalledGames(const std::string& home, const std::string& configHome,
                                        const FindTrace& trace)
{
    // Each place once by its text before any folder is looked at: a
    // configuration may mount one folder on thousands of lines.
    std::vector<std::string> places;
    std::unordered_set<std::string> named;
    const auto add = [&](const std::string& place) {
        if (named.insert(place).second)
            places.push_back(place);
    };
    if (!home.empty()) {
        const std::string dosbox = GameFolder(home).pathFor(kDosbox074Configurations);
        for (const std::string& name : GameFolder(dosbox).list({}, false))
            if (name.starts_with("dosbox-") && name.ends_with(".conf"))
                for (const std::string& mount : MountsIn(GameFolder(dosbox).pathFor(name), home, trace))
                    add(mount);
    }
    if (!configHome.empty())
        for (const std::string& mount :
             MountsIn(GameFolder(configHome).pathFor(kDosboxStagingConfiguration), home, trace))
            add(mount);
    if (!home.empty())
        for (const char* install : kStoreInstalls)
            for (const std::string& folder : Expand(home, install))
                add(folder);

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
    if (places.remembered && !places.remembered->empty() && HoldsGame(*places.remembered))
        return *places.remembered;
    const std::vector<std::string> installed = InstalledGames(places.home, places.configHome, places.trace);
    if (installed.size() == 1)
        return installed.front();
    if (several && installed.size() > 1)
        *several = installed;
    return places.workingDirectory;
}
