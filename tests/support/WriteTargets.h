#pragma once

// The places a file may be asked to be written to, shared by the tests of
// every way the program writes (the file rule itself, Save in the window,
// tallo --pdf and --map): the game's own files and every other name for them
// (links, hard links, bind mounts, another case on a file system that folds
// case, both at once on exFAT through FUSE), names of the game's files
// anywhere, the game's folders and copies of them, things that are not
// regular files, folders that cannot take the file, and good targets whose
// permissions must come out right.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/FileWrite.h"
#include "tools/SaveBuilder.h"

namespace writetargets {

// A file as it stands: its kind, permission bits, bytes or link.
struct FileState {
    std::filesystem::file_type type{};
    unsigned mode = 0;
    std::string content;  // the bytes of a regular file, the target of a link
    bool operator==(const FileState&) const = default;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything below `root`, by path relative to it; links are not followed.
inline std::map<std::string, FileState> Snapshot(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, FileState> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        FileState state;
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        state.type = it->symlink_status().type();
        state.mode = info.st_mode & 07777;
        if (state.type == fs::file_type::regular)
            state.content = ReadAll(it->path());
        else if (state.type == fs::file_type::symlink)
            state.content = fs::read_symlink(it->path()).string();
        // By the path itself: relative() would follow a link to where it leads.
        files[it->path().lexically_relative(root).string()] = state;
    }
    return files;
}

inline unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The game folder with its save and item list, a folder of the test's own
// beside it, and any file systems mounted for a case; unmounted at the end,
// however the test ends.
class Scene {
public:
    Scene()
    {
        game.writeItems(NumberedItems(4));
        // Enough quests that the report, as text or as PDF, is larger than
        // the room the full file systems below leave.
        SaveBuilder save;
        save.place({"Aachen", 1, 1});
        for (int i = 0; i < 300; ++i)
            save.event(DeliverQuest(0, 1 + i % 3, 0, 0));
        game.writeSave("SAVES/DKSAVE1.SAV", save);
    }
    ~Scene()
    {
        // At once where nothing holds the mount, so that a FUSE file system
        // has written its image when its program ends; else lazily.
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
            if (::umount2(it->c_str(), 0) != 0)
                ::umount2(it->c_str(), MNT_DETACH);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Mounts a tmpfs of `kilobytes` at scratch/<name>; false where this
    // user may not mount.
    bool MountTmpfs(const std::string& name, int kilobytes, bool readOnly)
    {
        const std::string at = scratch.path(name);
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", at.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0)
            return false;
        mounts_.push_back(at);
        return true;
    }

    // Mounts the folder `from` a second time, at scratch/<name>; false where
    // this user may not mount.
    bool BindMount(const std::string& from, const std::string& name)
    {
        const std::string at = scratch.path(name);
        std::filesystem::create_directories(at);
        if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        mounts_.push_back(at);
        return true;
    }

    // Mounts a fresh exFAT file system of `megabytes` at scratch/<name>: a
    // file system that folds case, as the USB sticks DOSBox games are kept
    // on. The kernel's own exFAT where it has one, else exFAT through FUSE
    // (exfat-fuse); files come out 0644, folders 0755. Empty when mounted,
    // else why it cannot be here.
    std::string MountExfat(const std::string& name, int megabytes)
    {
        if (::geteuid() != 0)
            return "mounting a file system image needs root";
        const std::string image = images_.path(name + ".img");
        std::ofstream(image).close();
        std::filesystem::resize_file(image, static_cast<std::uintmax_t>(megabytes) << 20);
        const ProcessResult made = RunProcess("mkfs.exfat", {image});
        if (made.status != 0)
            return "mkfs.exfat (exfatprogs) cannot make an exFAT image here: " + made.err;
        const std::string at = scratch.path(name);
        std::filesystem::create_directories(at);
        const std::string masks = "dmask=022,fmask=133";
        std::ifstream known("/proc/filesystems");
        const std::string systems{std::istreambuf_iterator<char>(known), std::istreambuf_iterator<char>()};
        if (systems.find("\texfat\n") != std::string::npos) {
            const ProcessResult mounted = RunProcess("mount", {"-t", "exfat", "-o", "loop," + masks, image, at});
            if (mounted.status != 0)
                return "the kernel's exFAT does not mount here: " + mounted.err;
            mounts_.push_back(at);
            return {};
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return "the kernel has no exFAT and there is no /dev/fuse for exfat-fuse";
        // exfat-fuse as root wants a block device: a loop device, which goes
        // by itself once the file system lets go of it.
        const ProcessResult loop = RunProcess("losetup", {"--find", "--show", image});
        std::string device = loop.out;
        while (!device.empty() && device.back() == '\n')
            device.pop_back();
        if (loop.status != 0 || device.empty())
            return "no loop device for the exFAT image: " + loop.err;
        const ProcessResult mounted = RunProcess("mount.exfat-fuse", {"-o", masks, device, at});
        RunProcess("losetup", {"--detach", device});
        if (mounted.status != 0)
            return "exfat-fuse cannot mount the exFAT image: " + mounted.err + mounted.out;
        mounts_.push_back(at);
        return {};
    }

    // A copy of the game folder at scratch/<relative>, e.g. on a mounted
    // file system; its files have the times of when it is made.
    std::string CopyGame(const std::string& relative)
    {
        const std::string to = scratch.path(relative);
        std::filesystem::copy(game.root(), to, std::filesystem::copy_options::recursive);
        return to;
    }

    // A copy of the game folder, or of `relative` in it, at
    // scratch/<to> as cp -a makes it: with the files' own times.
    std::string CopyWithTimes(const std::string& relative, const std::string& to)
    {
        const std::string from = relative.empty() ? game.root() : game.path(relative);
        const ProcessResult copied = RunProcess("cp", {"-a", from, scratch.path(to)});
        if (copied.status != 0)
            throw std::runtime_error("cp -a failed: " + copied.err);
        return scratch.path(to);
    }

    TempGameFolder game;
    TempGameFolder scratch;

private:
    TempGameFolder images_;  // the images of mounted file systems, outside the folders compared
    std::vector<std::string> mounts_;
};

// What a case sets up, and what the write must do.
struct Target {
    std::string path;    // what to write to; empty when the case cannot run here
    std::string skip;    // why it cannot
    std::string game;    // the game folder to name, when not the scene's own by its own path
    bool written = false;
    GameRefusal refusal = GameRefusal::None;  // refused as the game's, and why
    // Where the file system's driver decides whether identity sees the
    // game's file (exFAT: the kernel's does, FUSE's gives each spelling a
    // number of its own), the other rule that then refuses it.
    GameRefusal orRefusal = GameRefusal::None;
    bool checked = false;    // refused already by the check, before any writing
    std::string reason;      // the system's reason for a failure, else empty
    std::string landsOn;     // for a write: the file that receives the bytes
    std::string alsoSeenAt;  // the same file by another path of the scene (a second mount), if any
    unsigned mode = 0;       // for a write: the permission bits it must have
    mode_t umask = 022;      // the umask to write under
    rlim_t fileSizeLimit = RLIM_INFINITY;  // a file size limit to write under
};

struct Case : Row {
    Target (*make)(Scene& scene);
    bool map = false;  // its target is named as a map (.svg), so that tallo --map takes it too
};

// Whether a refusal as the game's is one the case allows.
inline bool RefusedAs(const Target& target, GameRefusal refusal)
{
    return refusal == target.refusal || (target.orRefusal != GameRefusal::None && refusal == target.orRefusal);
}

// The reasons a refused case may be given: the system's, or the program's
// for each refusal the case allows.
inline std::vector<std::string> ReasonsFor(const Target& target)
{
    if (target.refusal == GameRefusal::None)
        return {target.reason};
    std::vector<std::string> reasons{std::string(ReasonOf(target.refusal))};
    if (target.orRefusal != GameRefusal::None)
        reasons.push_back(std::string(ReasonOf(target.orRefusal)));
    return reasons;
}

// Everything below the scratch folder but the file a case writes, by
// whichever path the scene sees it.
inline std::map<std::string, FileState> AllButTheTarget(std::map<std::string, FileState> files, const Scene& scene,
                                                         const Target& target)
{
    for (const std::string& path : {target.landsOn, target.alsoSeenAt})
        if (!path.empty())
            files.erase(std::filesystem::path(path).lexically_relative(scene.scratch.root()).string());
    return files;
}

// The game folder a case names.
inline std::string GameOf(const Scene& scene, const Target& target)
{
    return target.game.empty() ? scene.game.root() : target.game;
}

// The bytes every case writes: more than the small file systems hold.
inline std::string LargeText()
{
    std::string text;
    for (int i = 0; text.size() < 200000; ++i)
        text += "Get Item" + std::to_string(i) + " from Aachen  (no limit from 1400/01/01)\n";
    return text;
}

// Refused with the reason; `checked` when the target is refused before
// anything is written, else the write fails.
inline Target Refused(std::string path, std::string reason, bool checked)
{
    Target t;
    t.path = std::move(path);
    t.reason = std::move(reason);
    t.checked = checked;
    return t;
}

inline Target Game(std::string path, GameRefusal refusal, GameRefusal orRefusal = GameRefusal::None)
{
    Target t;
    t.path = std::move(path);
    t.refusal = refusal;
    t.orRefusal = orRefusal;
    t.checked = true;
    return t;
}

inline Target GameFile(std::string path)
{
    return Game(std::move(path), GameRefusal::GameFile);
}

inline Target NamedAsGame(std::string path)
{
    return Game(std::move(path), GameRefusal::GameName);
}

inline Target InGameFolder(std::string path)
{
    return Game(std::move(path), GameRefusal::GameFolder);
}

inline Target Written(std::string path, std::string landsOn, unsigned mode)
{
    Target t;
    t.path = std::move(path);
    t.written = true;
    t.landsOn = std::move(landsOn);
    t.mode = mode;
    return t;
}

inline Target Skipped(std::string why)
{
    Target t;
    t.skip = std::move(why);
    return t;
}

// A game file through a second mount of the game folder at scratch/alias.
inline Target ThroughAlias(Scene& s, const std::string& relative, GameRefusal refusal)
{
    if (!s.BindMount(s.game.root(), "alias"))
        return Skipped("cannot bind-mount a folder here (needs root)");
    return Game(s.scratch.path("alias/" + relative), refusal);
}

// A game file by its own path, the game folder named by a second mount of it.
inline Target GameNamedByAlias(Scene& s, const std::string& relative)
{
    if (!s.BindMount(s.game.root(), "alias"))
        return Skipped("cannot bind-mount a folder here (needs root)");
    Target t = GameFile(s.game.path(relative));
    t.game = s.scratch.path("alias");
    return t;
}

// A target on an exFAT file system at scratch/stick holding a copy of the
// game as stick/Game, the target named in other case where it names the
// game's folders; `refusal` None for a target that is written.
inline Target OnStick(Scene& s, const std::string& relative, GameRefusal refusal,
                      GameRefusal orRefusal = GameRefusal::None)
{
    const std::string why = s.MountExfat("stick", 16);
    if (!why.empty())
        return Skipped("no file system that folds case: " + why);
    const std::string game = s.CopyGame("stick/Game");
    Target t = refusal != GameRefusal::None
                   ? Game(s.scratch.path("stick/" + relative), refusal, orRefusal)
                   : Written(s.scratch.path("stick/" + relative), s.scratch.path("stick/" + relative), 0644);
    t.game = game;
    return t;
}

// The game on exFAT through FUSE, where each spelling of a name has a
// number of its own, reached as well through two second mounts: the game
// folder ex/DARKLAND, with a save folder SAVES/old of its own below its
// saves; alias a second mount of that folder, alias2 one of ex. `relative`
// is the target from scratch; `named` says how the game folder is named.
// `refusal` None for a target that is written.
enum class GameNamed { ByItsPath, ByAlias };
inline Target OnExfatAliases(Scene& s, const std::string& relative, GameRefusal refusal,
                             GameRefusal orRefusal = GameRefusal::None, GameNamed named = GameNamed::ByItsPath)
{
    const std::string why = s.MountExfat("ex", 16);
    if (!why.empty())
        return Skipped("no exFAT file system here: " + why);
    const std::string game = s.CopyGame("ex/DARKLAND");
    s.scratch.mkdir("ex/DARKLAND/SAVES/old");
    if (!s.BindMount(game, "alias") || !s.BindMount(s.scratch.path("ex"), "alias2"))
        return Skipped("cannot bind-mount a folder here (needs root)");
    const std::string path = s.scratch.path(relative);
    Target t = refusal != GameRefusal::None ? Game(path, refusal, orRefusal) : Written(path, path, 0644);
    // What is written through alias2 stands in ex too.
    if (t.written && relative.starts_with("alias2/"))
        t.alsoSeenAt = s.scratch.path("ex/" + relative.substr(7));
    t.game = named == GameNamed::ByAlias ? s.scratch.path("alias") : game;
    return t;
}

// A copy of the game, or of its save folder, in the scratch folder; the
// target is `relative` from scratch.
inline Target InACopy(Scene& s, const std::string& ofGame, const std::string& copy, const std::string& relative,
                      GameRefusal refusal)
{
    s.CopyWithTimes(ofGame, copy);
    if (refusal == GameRefusal::None)
        return Written(s.scratch.path(relative), s.scratch.path(relative), 0644);
    return Game(s.scratch.path(relative), refusal);
}

inline const std::vector<Case>& Cases()
{
    namespace fs = std::filesystem;
    static const std::vector<Case> cases = {
        {{"TheSave"}, [](Scene& s) { return GameFile(s.game.path("SAVES/DKSAVE1.SAV")); }},
        {{"TheItemList"}, [](Scene& s) { return GameFile(s.game.path("darkland.lst")); }},
        // On a file system where case counts, a new file beside the item list.
        {{"TheItemListInCapitals"}, [](Scene& s) { return NamedAsGame(s.game.path("DARKLAND.LST")); }},
        {{"ANewFileInTheSaveFolder"}, [](Scene& s) { return InGameFolder(s.game.path("SAVES/report.txt")); }},
        {{"ANewMapInTheGameFolder"}, [](Scene& s) { return InGameFolder(s.game.path("quests.svg")); }, true},
        {{"ALinkToTheSave"},
         [](Scene& s) {
             fs::create_symlink(s.game.path("SAVES/DKSAVE1.SAV"), s.scratch.path("report.txt"));
             return GameFile(s.scratch.path("report.txt"));
         }},
        {{"ALinkToALinkToTheItemList"},
         [](Scene& s) {
             fs::create_symlink(s.game.path("darkland.lst"), s.scratch.path("items"));
             fs::create_symlink("items", s.scratch.path("report.txt"));
             return GameFile(s.scratch.path("report.txt"));
         }},
        {{"IntoALinkToTheSaveFolder"},
         [](Scene& s) {
             fs::create_symlink(s.game.path("SAVES"), s.scratch.path("saves"));
             return InGameFolder(s.scratch.path("saves/report.txt"));
         }},
        {{"AHardLinkToTheSave"},
         [](Scene& s) {
             fs::create_hard_link(s.game.path("SAVES/DKSAVE1.SAV"), s.scratch.path("report.txt"));
             return GameFile(s.scratch.path("report.txt"));
         }},
        {{"AHardLinkToTheItemList"},
         [](Scene& s) {
             fs::create_hard_link(s.game.path("darkland.lst"), s.scratch.path("report.txt"));
             return GameFile(s.scratch.path("report.txt"));
         }},
        // A folder cannot be hard-linked; a second mount of it is the nearest.
        {{"IntoABindMountOfTheSaveFolder"},
         [](Scene& s) {
             if (!s.BindMount(s.game.path("SAVES"), "saves"))
                 return Skipped("cannot bind-mount a folder here (needs root)");
             return InGameFolder(s.scratch.path("saves/report.txt"));
         }},
        {{"TheSaveThroughABindMountOfTheGame"},
         [](Scene& s) { return ThroughAlias(s, "SAVES/DKSAVE1.SAV", GameRefusal::GameFile); }},
        {{"TheItemListThroughABindMountOfTheGame"},
         [](Scene& s) { return ThroughAlias(s, "darkland.lst", GameRefusal::GameFile); }},
        {{"ANewFileInTheSaveFolderThroughABindMountOfTheGame"},
         [](Scene& s) { return ThroughAlias(s, "SAVES/report.txt", GameRefusal::GameFolder); }},
        {{"TheSaveWithTheGameNamedByABindMount"}, [](Scene& s) { return GameNamedByAlias(s, "SAVES/DKSAVE1.SAV"); }},
        {{"TheItemListWithTheGameNamedByABindMount"}, [](Scene& s) { return GameNamedByAlias(s, "darkland.lst"); }},
        {{"TheSaveInOtherCaseWhereCaseIsFolded"},
         [](Scene& s) {
             return OnStick(s, "GAME/SAVES/DKSAVE1.SAV", GameRefusal::GameFile, GameRefusal::GameName);
         }},
        {{"TheItemListInOtherCaseWhereCaseIsFolded"},
         [](Scene& s) { return OnStick(s, "gAME/darkland.lst", GameRefusal::GameFile, GameRefusal::GameName); }},
        {{"ANewFileInTheSaveFolderInOtherCaseWhereCaseIsFolded"},
         [](Scene& s) { return OnStick(s, "game/saves/report.txt", GameRefusal::GameFolder); }},
        // The game folder takes no new file either, in whatever case named.
        {{"ANewFileInTheGameFolderInOtherCaseWhereCaseIsFolded"},
         [](Scene& s) { return OnStick(s, "GAME/report.txt", GameRefusal::GameFolder); }},
        // Where case counts, a folder whose name differs from the game's in
        // case alone is a folder of its own.
        {{"IntoAFolderAlikeButForCaseWhereCaseCounts"},
         [](Scene& s) {
             Target t = Written(s.scratch.path("GAME/SAVES/report.txt"), s.scratch.path("GAME/SAVES/report.txt"), 0644);
             t.game = s.CopyGame("Game");
             s.scratch.mkdir("GAME/SAVES");
             return t;
         }},
        {{"ANewFileWhereCaseIsFolded"}, [](Scene& s) { return OnStick(s, "report.txt", GameRefusal::None); }},
        // exFAT through FUSE with second mounts: the game's files by another
        // spelling and another path at once, where identity sees nothing.
        {{"TheSaveThroughAnAliasOnExfat"},
         [](Scene& s) {
             return OnExfatAliases(s, "alias/saves/dksave1.sav", GameRefusal::GameName, GameRefusal::GameFile);
         }},
        {{"TheItemListThroughAnAliasOnExfat"},
         [](Scene& s) {
             return OnExfatAliases(s, "alias2/darkland/DARKLAND.LST", GameRefusal::GameName, GameRefusal::GameFile);
         }},
        {{"TheSaveWithTheGameNamedByAnAliasOnExfat"},
         [](Scene& s) {
             return OnExfatAliases(s, "ex/DARKLAND/saves/dksave1.sav", GameRefusal::GameName, GameRefusal::GameFile,
                                   GameNamed::ByAlias);
         }},
        {{"ANewSaveThroughAnAliasOnExfat"},
         [](Scene& s) { return OnExfatAliases(s, "alias/saves/dksave2.sav", GameRefusal::GameName); }},
        {{"ANewMapInTheSaveFolderThroughAnAliasOnExfat"},
         [](Scene& s) { return OnExfatAliases(s, "alias/saves/new.svg", GameRefusal::GameFolder); }, true},
        {{"ANewMapInTheGameFolderThroughAnAliasOnExfat"},
         [](Scene& s) { return OnExfatAliases(s, "alias2/darkland/quests.svg", GameRefusal::GameFolder); }, true},
        {{"ANewMapBelowTheSaveFolderThroughAnAliasOnExfat"},
         [](Scene& s) { return OnExfatAliases(s, "alias/Saves/OLD/quests.svg", GameRefusal::GameFolder); }, true},
        {{"ANewMapInTheSaveFolderWithTheGameNamedByAnAliasOnExfat"},
         [](Scene& s) {
             return OnExfatAliases(s, "ex/darkland/saves/new.svg", GameRefusal::GameFolder, GameRefusal::None,
                                   GameNamed::ByAlias);
         },
         true},
        {{"ANewMapBesideTheGameFolderOnExfat"},
         [](Scene& s) { return OnExfatAliases(s, "alias2/quests.svg", GameRefusal::None); }, true},
        // Copies of the game's folders made with their times, as cp -a makes
        // them, are the game's as well; a copy of the saves alone keeps its
        // own folders free.
        {{"ANewMapInACopyOfTheSaveFolder"},
         [](Scene& s) { return InACopy(s, "SAVES", "backup", "backup/quests.svg", GameRefusal::GameFolder); }, true},
        {{"ANewMapInACopyOfTheGameFolder"},
         [](Scene& s) { return InACopy(s, "", "copy", "copy/quests.svg", GameRefusal::GameFolder); }, true},
        {{"ANewMapBelowTheSaveFolderOfACopyOfTheGame"},
         [](Scene& s) {
             s.game.mkdir("SAVES/old");
             return InACopy(s, "", "copy", "copy/SAVES/old/quests.svg", GameRefusal::GameFolder);
         },
         true},
        {{"ANewMapInAFolderOfACopyOfTheSavesAlone"},
         [](Scene& s) {
             s.game.mkdir("SAVES/old");
             return InACopy(s, "SAVES", "backup", "backup/old/quests.svg", GameRefusal::None);
         },
         true},
        // A copy with times of its own is a folder of the user's.
        {{"ANewMapInACopyOfTheGameWithNewTimes"},
         [](Scene& s) {
             const std::int64_t hourAgo =
                 std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::system_clock::now().time_since_epoch() - std::chrono::hours(1))
                     .count();
             s.game.setModified("darkland.lst", hourAgo);
             s.game.setModified("SAVES/DKSAVE1.SAV", hourAgo);
             s.CopyGame("copy");
             return Written(s.scratch.path("copy/quests.svg"), s.scratch.path("copy/quests.svg"), 0644);
         },
         true},
        // The game's names anywhere.
        {{"ASaveNameElsewhere"}, [](Scene& s) { return NamedAsGame(s.scratch.path("dksave7.sav")); }},
        {{"AGameFileNameElsewhere"}, [](Scene& s) { return NamedAsGame(s.scratch.path("Darkland.cfg")); }},
        {{"ALinkOfASaveNameToAFileElsewhere"},
         [](Scene& s) {
             s.scratch.writeBytes("real.txt", {'o', 'l', 'd'});
             fs::create_symlink("real.txt", s.scratch.path("DKSAVE3.SAV"));
             return NamedAsGame(s.scratch.path("DKSAVE3.SAV"));
         }},
        {{"ALinkToAFileOfASaveName"},
         [](Scene& s) {
             s.scratch.writeBytes("DKSAVE3.SAV", {'o', 'l', 'd'});
             fs::create_symlink("DKSAVE3.SAV", s.scratch.path("report.txt"));
             return NamedAsGame(s.scratch.path("report.txt"));
         }},
        {{"AFifo"},
         [](Scene& s) {
             ::mkfifo(s.scratch.path("fifo").c_str(), 0644);
             return Refused(s.scratch.path("fifo"), "Not a regular file", true);
         }},
        {{"ADeviceNode"},
         [](Scene& s) {
             // The null device's numbers, in a folder of the test's own.
             if (::mknod(s.scratch.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return Skipped("cannot make a device node here");
             return Refused(s.scratch.path("null"), "Not a regular file", true);
         }},
        {{"AFolder"},
         [](Scene& s) {
             s.scratch.mkdir("folder");
             return Refused(s.scratch.path("folder"), std::strerror(EISDIR), true);
         }},
        {{"AMissingFolder"}, [](Scene& s) { return Refused(s.scratch.path("missing/report.txt"), std::strerror(ENOENT), true); }},
        {{"AReadOnlyFolder"},
         [](Scene& s) {
             if (::geteuid() == 0) {
                 if (!s.MountTmpfs("ro", 64, true))
                     return Skipped("cannot mount a read-only file system");
                 return Refused(s.scratch.path("ro/report.txt"), std::strerror(EROFS), false);
             }
             s.scratch.mkdir("ro");
             ::chmod(s.scratch.path("ro").c_str(), 0555);
             return Refused(s.scratch.path("ro/report.txt"), std::strerror(EACCES), false);
         }},
        {{"AFullFileSystem"},
         [](Scene& s) {
             // An old report stands there and must stay as it was.
             if (::geteuid() == 0 && s.MountTmpfs("full", 64, false)) {
                 s.scratch.writeBytes("full/report.txt", std::vector<std::uint8_t>(1000, 'x'));
                 // One page of the sixteen is left free.
                 s.scratch.writeBytes("full/filler", std::vector<std::uint8_t>(14 * 4096, 'f'));
                 return Refused(s.scratch.path("full/report.txt"), std::strerror(ENOSPC), false);
             }
             s.scratch.writeBytes("report.txt", std::vector<std::uint8_t>(1000, 'x'));
             Target t = Refused(s.scratch.path("report.txt"), std::strerror(EFBIG), false);
             t.fileSizeLimit = 4096;
             return t;
         }},
        {{"AnExisting0600File"},
         [](Scene& s) {
             s.scratch.writeBytes("report.txt", {'o', 'l', 'd'});
             ::chmod(s.scratch.path("report.txt").c_str(), 0600);
             return Written(s.scratch.path("report.txt"), s.scratch.path("report.txt"), 0600);
         }},
        {{"ANewFileUnderUmask077"},
         [](Scene& s) {
             Target t = Written(s.scratch.path("report.txt"), s.scratch.path("report.txt"), 0600);
             t.umask = 077;
             return t;
         }},
        {{"ANewFileUnderUmask022"},
         [](Scene& s) { return Written(s.scratch.path("report.txt"), s.scratch.path("report.txt"), 0644); }},
        // The longest name a file system takes: the temporary file's own
        // name does not grow with it.
        {{"ANameOf255Bytes"},
         [](Scene& s) {
             const std::string name(255, 'r');
             return Written(s.scratch.path(name), s.scratch.path(name), 0644);
         }},
        {{"ALinkToAFileElsewhere"},
         [](Scene& s) {
             s.scratch.writeBytes("real.txt", {'o', 'l', 'd'});
             ::chmod(s.scratch.path("real.txt").c_str(), 0640);
             fs::create_symlink("real.txt", s.scratch.path("report.txt"));
             return Written(s.scratch.path("report.txt"), s.scratch.path("real.txt"), 0640);
         }},
    };
    return cases;
}

// Sets the umask and file size limit of a case for as long as it lives.
class Limits {
public:
    explicit Limits(const Target& target) : umask_(::umask(target.umask))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        if (target.fileSizeLimit != RLIM_INFINITY) {
            rlimit limit = previous_;
            limit.rlim_cur = target.fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    ~Limits()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::umask(umask_);
    }
    Limits(const Limits&) = delete;
    Limits& operator=(const Limits&) = delete;

private:
    mode_t umask_;
    rlimit previous_{};
};

} // namespace writetargets
