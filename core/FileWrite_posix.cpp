// The file writer on POSIX systems (Linux, macOS).
//
// The target's folder is opened once, and everything after goes through
// that one descriptor: the check of what it is, the temporary file, the
// rename over the target and the flush of the folder. Renaming or swapping
// a folder of the target's path while this runs cannot lead the write
// anywhere but into the folder that was checked.
//
// On Linux the bytes go to an unnamed file (O_TMPFILE) that gets a name
// only once it is complete and on the disk, just before it is renamed over
// the target; so even a SIGKILL in the middle leaves nothing behind. Where
// the file system has no unnamed files (FAT, exFAT, FUSE and network file
// systems; macOS) a named temporary file is written instead, removed on
// SIGINT and SIGTERM; one that a SIGKILL left is removed by the next write
// into its folder, once its process is gone.

#include "core/FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <sys/sysctl.h>
#endif

#include "core/FileWriteRule.h"
#include "core/Platform.h"

namespace filewrite {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit for one lookup
// The folders above a target that are looked at: as many as a path can name.
constexpr std::size_t kMaxDepth = PATH_MAX / 2;

// A folder opened only to look things up from: O_PATH where there is one,
// which needs no right to read the folder.
#if defined(O_PATH)
constexpr int kLookOnly = O_PATH;
#else
constexpr int kLookOnly = O_RDONLY;
#endif

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

FileId IdOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The folder `path` names from `at`, its links followed: opened for reading
// where that is allowed, else only to look things up from.
Descriptor OpenFolder(int at, const std::string& path)
{
    Descriptor folder(::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder && errno == EACCES)
        folder = Descriptor(::openat(at, path.c_str(), kLookOnly | O_DIRECTORY | O_CLOEXEC));
    return folder;
}

// The names in an open folder, without "." and ".."; none when it cannot
// be listed.
std::optional<std::vector<std::string>> ListNames(int folder)
{
    // A descriptor of its own: the listing moves its offset, and closedir
    // closes it.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return std::nullopt;
    DIR* listing = ::fdopendir(own);
    if (!listing) {
        ::close(own);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// The entries of `names` in the open folder `folder` that are named as the
// game's files, with their sizes and last-write times; links followed, so
// that a link to a save counts as the save.
std::vector<Fingerprint> FingerprintsIn(int folder, const std::vector<std::string>& names)
{
    std::vector<Fingerprint> files;
    struct stat info {};
    for (const std::string& name : names)
        if (IsGameName(name) && ::fstatat(folder, name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
            files.push_back({name, static_cast<std::uint64_t>(info.st_size),
                             static_cast<std::int64_t>(info.TALLO_STAT_MTIME.tv_sec)});
    return files;
}

// The game's files as they stand now.
GameIds FindGameFiles(const GameFolder& game)
{
    GameIds found;
    Descriptor root = OpenFolder(AT_FDCWD, game.root().empty() ? std::string(".") : game.root());
    struct stat info {};
    if (!root || ::fstat(root.get(), &info) != 0)
        return found;
    found.root = IdOf(info);

    // Every entry named as the save folder or the item list, in any case;
    // where the folder cannot be listed, the names the game folder gives.
    std::optional<std::vector<std::string>> names = ListNames(root.get());
    if (!names)
        names = std::vector<std::string>{game.saveFolderName(), game.itemListName()};
    for (Fingerprint& file : FingerprintsIn(root.get(), *names))
        if (IsGameFolderName(file.name))
            found.rootFiles.push_back(std::move(file));
    for (const std::string& name : *names) {
        if (EqualsIgnoringCase(name, kItemList)) {
            if (::fstatat(root.get(), name.c_str(), &info, 0) == 0)
                found.itemLists.push_back(IdOf(info));
            continue;
        }
        if (!EqualsIgnoringCase(name, kSaveFolder))
            continue;
        const Descriptor saves = OpenFolder(root.get(), name);
        if (!saves || ::fstat(saves.get(), &info) != 0)
            continue;
        found.saveFolders.push_back(IdOf(info));
        const std::vector<std::string> inSaves = ListNames(saves.get()).value_or(std::vector<std::string>{});
        for (const std::string& save : inSaves)
            if (::fstatat(saves.get(), save.c_str(), &info, 0) == 0)
                found.saves.push_back(IdOf(info));
        for (Fingerprint& file : FingerprintsIn(saves.get(), inSaves))
            if (IsSaveName(file.name))
                found.saveFiles.push_back(std::move(file));
    }
    return found;
}

// What a folder of the target's path holds of the game's files: by its
// listing; where it cannot be listed (a folder this user may only pass
// through), by the names of the game's own files, as they are spelled and
// in either case.
FolderSeen SeeFolder(int folder, const struct stat& info, const GameIds& game,
                     const std::optional<std::vector<std::string>>& listed)
{
    FolderSeen seen;
    seen.id = IdOf(info);
    if (listed) {
        seen.files = FingerprintsIn(folder, *listed);
        return seen;
    }
    std::vector<std::string> names;
    for (const std::vector<Fingerprint>* files : {&game.rootFiles, &game.saveFiles})
        for (const Fingerprint& file : *files) {
            std::string upper = file.name;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
            for (std::string name : {file.name, FoldCase(file.name), upper})
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(std::move(name));
        }
    seen.files = FingerprintsIn(folder, names);
    return seen;
}

// The folder the target is written into and every folder above it, nearest
// first, each by its ".." from the one below, so that the chain is the one
// the open folder has; `listed` is the first folder's listing.
std::vector<FolderSeen> FoldersFrom(int folder, const struct stat& info, const GameIds& game,
                                    const std::optional<std::vector<std::string>>& listed)
{
    std::vector<FolderSeen> folders{SeeFolder(folder, info, game, listed)};
    Descriptor current(::openat(folder, "..", kLookOnly | O_DIRECTORY | O_CLOEXEC));
    struct stat above {};
    while (current && folders.size() < kMaxDepth && ::fstat(current.get(), &above) == 0) {
        // The root is its own parent.
        if (IdOf(above) == folders.back().id)
            break;
        folders.push_back(SeeFolder(current.get(), above, game, ListNames(current.get())));
        current = Descriptor(::openat(current.get(), "..", kLookOnly | O_DIRECTORY | O_CLOEXEC));
    }
    return folders;
}

// The target as it will be written: the folder that receives it, held
// open, and its name there.
struct HeldTarget {
    Descriptor folder;
    std::string name;
    std::vector<std::string> names;  // every name on the way: the one given, then each link's
    bool exists = false;
    struct stat info {};  // of what stands there, when something does
    std::optional<std::vector<std::string>> listing;  // the folder's names, where it can be listed
};

// Follows the links of the target's last part (also a dangling one), each
// from the folder the link lies in; the folder must exist, the file need
// not. 0, or the errno of the failure.
int Resolve(const std::string& target, HeldTarget& out)
{
    std::string folder = Parent(target);
    std::string name = BaseName(target);
    Descriptor from;  // the folder the last link lay in
    for (int hops = 0;; ++hops) {
        if (name.empty() || name == "." || name == "..")
            return EISDIR;
        out.names.push_back(name);
        Descriptor held = OpenFolder(from ? from.get() : AT_FDCWD, folder);
        if (!held)
            return errno;
        struct stat info {};
        if (::fstatat(held.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return errno;
            out.folder = std::move(held);
            out.name = std::move(name);
            out.exists = false;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            out.folder = std::move(held);
            out.name = std::move(name);
            out.exists = true;
            out.info = info;
            return 0;
        }
        if (hops == kMaxLinks)
            return ELOOP;
        char link[PATH_MAX];
        const ssize_t length = ::readlinkat(held.get(), name.c_str(), link, sizeof link);
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) == sizeof link)
            return ENAMETOOLONG;
        const std::string next(link, static_cast<std::size_t>(length));
        folder = Parent(next);
        name = BaseName(next);
        from = std::move(held);
    }
}

std::optional<WriteError> Check(const std::string& target, const GameFolder& game, HeldTarget& held)
{
    if (const int error = Resolve(target, held))
        return SystemError(target, error);
    struct stat folder {};
    if (::fstat(held.folder.get(), &folder) != 0)
        return SystemError(target, errno);

    const GameIds found = FindGameFiles(game);
    held.listing = ListNames(held.folder.get());
    TargetIds ids;
    ids.folders = FoldersFrom(held.folder.get(), folder, found, held.listing);
    ids.names = held.names;
    if (held.exists)
        ids.file = IdOf(held.info);
    if (const GameRefusal refusal = RefusalFor(found, ids); refusal != GameRefusal::None)
        return GameRefusalError(target, refusal);

    if (held.exists) {
        if (S_ISDIR(held.info.st_mode))
            return SystemError(target, EISDIR);
        if (!S_ISREG(held.info.st_mode))
            return Refusal(target, "Not a regular file");
    }
    return std::nullopt;
}

// Removes from the held folder the temporary files of ours that a killed
// writer left there, of the folder's names `listing`; a file that cannot be
// removed stays.
void RemoveLeftTemporaries(int folder, const std::vector<std::string>& listing)
{
    const Writer self = ThisWriter();
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    struct stat info {};
    for (const std::string& name : listing)
        if (ParseTemporaryName(name) && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) &&
            IsLeftTemporary(name, self, now - static_cast<std::int64_t>(info.TALLO_STAT_MTIME.tv_sec), ProcessGone))
            ::unlinkat(folder, name.c_str(), 0);
}

// A temporary file by its folder and name, for the signal handler.
struct TemporaryEntry {
    int folder = -1;
    char name[kMaxTemporaryNameLength + 1] = {};
};

TemporaryFiles<TemporaryEntry> gTemporary;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void RemoveTemporaryFilesAndRaise(int signal)
{
    gTemporary.RemoveAll([](const TemporaryEntry& entry) { ::unlinkat(entry.folder, entry.name, 0); });
    ::sigaction(signal, signal == SIGINT ? &gPreviousInt : &gPreviousTerm, nullptr);
    ::raise(signal);
}

void InstallSignalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryFilesAndRaise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(SIGINT, &action, &gPreviousInt);
        ::sigaction(SIGTERM, &action, &gPreviousTerm);
    });
}

// One temporary file in the making in the held folder: unnamed where the
// file system allows, else named, and then registered for the signal
// handler while its name stands; removed unless it was renamed into place.
// Every step returns false with errno set when it fails.
class TemporaryFile {
public:
    explicit TemporaryFile(int folder) : folder_(folder) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.empty() && !kept_)
            ::unlinkat(folder_, name_.c_str(), 0);
        gTemporary.Unregister(slot_);
    }

    // Created with 0666 so that the umask applies to a new file; an
    // existing file's bits are kept.
    bool Create(mode_t mode, bool keepMode)
    {
        InstallSignalHandlers();
#if defined(O_TMPFILE)
        fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Refused where the file system (or an old kernel) has no unnamed
        // files; any other failure is the folder's and stands.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
#endif
        if (fd_ < 0 && !Named([this](const char* name) {
                fd_ = ::openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
                return fd_ >= 0;
            }))
            return false;
        return !keepMode || ::fchmod(fd_, mode) == 0;
    }

    bool WriteAll(std::string_view bytes)
    {
        // Past a file size limit the write fails with EFBIG rather than the
        // signal ending the program.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous {};
        ::sigaction(SIGXFSZ, &ignore, &previous);
        const bool ok = WriteFully(fd_, bytes);
        const int error = errno;
        ::sigaction(SIGXFSZ, &previous, nullptr);
        errno = error;
        return ok;
    }

    // Flushes the bytes to the disk, gives an unnamed file its name, and
    // closes it.
    bool Finish()
    {
        if (::fsync(fd_) != 0)
            return false;
        if (name_.empty() && !Named([this](const char* name) { return LinkInto(name); }))
            return false;
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

    bool RenameTo(const std::string& target)
    {
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            return false;
        kept_ = true;
        return true;
    }

private:
    // Gives the file a fresh temporary name with `make`, again while the
    // name is taken.
    template <typename Make>
    bool Named(Make&& make)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            TemporaryEntry entry;
            entry.folder = folder_;
            const std::string name = TemporaryName(ThisWriter());
            std::memcpy(entry.name, name.c_str(), name.size() + 1);
            slot_ = gTemporary.Register(entry, slot_);
            if (make(entry.name)) {
                name_ = name;
                return true;
            }
            const int error = errno;
            gTemporary.Unregister(slot_);
            slot_ = -1;
            if (error != EEXIST) {
                errno = error;
                return false;
            }
        }
        errno = EEXIST;
        return false;
    }

    // Links the unnamed file into the folder: through /proc, which any
    // user may, else by the descriptor itself, which takes the right to
    // read any file.
    bool LinkInto(const char* name)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0)
            return true;
#if defined(AT_EMPTY_PATH)
        if (errno == ENOENT)
            return ::linkat(fd_, "", folder_, name, AT_EMPTY_PATH) == 0;
#endif
        return false;
    }

    int folder_;
    int fd_ = -1;
    std::string name_;  // once the file has one
    int slot_ = -1;
    bool kept_ = false;
};

} // namespace

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string BootId()
{
#if defined(__linux__)
    // A new random identifier at every boot.
    const Descriptor file(::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC));
    char id[64] = {};
    const ssize_t length = file ? ::read(file.get(), id, sizeof id - 1) : -1;
    return length > 0 ? std::string(id, static_cast<std::size_t>(length)) : std::string();
#elif defined(__APPLE__)
    char id[64] = {};
    std::size_t length = sizeof id - 1;
    if (::sysctlbyname("kern.bootsessionuuid", id, &length, nullptr, 0) != 0)
        return {};
    return std::string(id);
#else
    return {};
#endif
}

std::uint64_t ProcessId()
{
    return static_cast<std::uint64_t>(::getpid());
}

bool ProcessGone(std::uint64_t process)
{
    const auto pid = static_cast<pid_t>(process);
    // A number that is no pid of this system names no process of ours.
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != process)
        return false;
    // EPERM: it runs, as another user's.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::optional<WriteError> CheckOrWrite(const std::string& target, const GameFolder& game,
                                       const std::string_view* bytes)
{
    HeldTarget held;
    if (auto error = Check(target, game, held))
        return error;
    if (!bytes)
        return std::nullopt;

    if (held.listing)
        RemoveLeftTemporaries(held.folder.get(), *held.listing);
    {
        TemporaryFile temporary(held.folder.get());
        if (!temporary.Create(held.info.st_mode & 0777, held.exists) || !temporary.WriteAll(*bytes) ||
            !temporary.Finish() || !temporary.RenameTo(held.name))
            return SystemError(target, errno);
    }
    // The rename itself reaches the disk with the folder's own entry.
    ::fsync(held.folder.get());
    return std::nullopt;
}

} // namespace filewrite
