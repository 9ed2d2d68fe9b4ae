#pragma once

// The places a file may be asked to be written to, shared by the tests of
// every way the program writes (the file rule itself, Save in the window,
// tallo --pdf): the game's own files and links to them, things that are not
// regular files, folders that cannot take the file, and good targets whose
// permissions must come out right.

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "TempGameFolder.h"
#include "TestRows.h"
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
        files[fs::relative(it->path(), root).string()] = state;
    }
    return files;
}

inline unsigned ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The game folder with its save and item list, a folder of the test's own
// beside it, and any file systems mounted for a case; unmounted at the end.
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
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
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

    TempGameFolder game;
    TempGameFolder scratch;

private:
    std::vector<std::string> mounts_;
};

// What a case sets up, and what the write must do.
struct Target {
    std::string path;    // what to write to; empty when the case cannot run here
    std::string skip;    // why it cannot
    bool written = false;
    bool gameFile = false;   // refused as one of the game's files
    bool checked = false;    // refused already by the check, before any writing
    std::string reason;      // the system's reason for a failure, else empty
    std::string landsOn;     // for a write: the file that receives the bytes
    unsigned mode = 0;       // for a write: the permission bits it must have
    mode_t umask = 022;      // the umask to write under
    rlim_t fileSizeLimit = RLIM_INFINITY;  // a file size limit to write under
};

struct Case : Row {
    Target (*make)(Scene& scene);
};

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

inline Target GameFile(std::string path)
{
    Target t;
    t.path = std::move(path);
    t.gameFile = true;
    t.checked = true;
    return t;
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

inline const std::vector<Case>& Cases()
{
    namespace fs = std::filesystem;
    static const std::vector<Case> cases = {
        {{"TheSave"}, [](Scene& s) { return GameFile(s.game.path("SAVES/DKSAVE1.SAV")); }},
        {{"TheItemList"}, [](Scene& s) { return GameFile(s.game.path("darkland.lst")); }},
        {{"TheItemListInCapitals"}, [](Scene& s) { return GameFile(s.game.path("DARKLAND.LST")); }},
        {{"ANewFileInTheSaveFolder"}, [](Scene& s) { return GameFile(s.game.path("SAVES/report.txt")); }},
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
             return GameFile(s.scratch.path("saves/report.txt"));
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
