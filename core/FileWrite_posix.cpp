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
// the file system has no unnamed files (some FUSE file systems, macOS) a
// named temporary file is written instead, removed on SIGINT and SIGTERM.

#include "core/FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The path the system knows an open folder by, or none where it cannot say.
std::optional<std::string> FolderPath(int folder)
{
    char path[PATH_MAX];
#if defined(F_GETPATH)
    if (::fcntl(folder, F_GETPATH, path) == 0)
        return std::string(path);
#endif
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path || path[0] != '/')
        return std::nullopt;
    return std::string(path, static_cast<std::size_t>(length));
}

// A folder of the game's, held open while the target is checked.
struct GameFolderHeld {
    FileId id;
    std::optional<std::string> path;
};

// The game's files as they stand now.
struct GameFound {
    GameIds ids;
    std::optional<GameFolderHeld> root;
    std::vector<GameFolderHeld> saveFolders;
};

GameFound FindGameFiles(const GameFolder& game)
{
    GameFound found;
    Descriptor root = OpenFolder(AT_FDCWD, game.root().empty() ? std::string(".") : game.root());
    struct stat info {};
    if (!root || ::fstat(root.get(), &info) != 0)
        return found;
    found.ids.root = IdOf(info);
    found.root = GameFolderHeld{IdOf(info), FolderPath(root.get())};

    // Every entry named as the save folder or the item list, in any case;
    // where the folder cannot be listed, the names the game folder gives.
    std::optional<std::vector<std::string>> names = ListNames(root.get());
    if (!names)
        names = std::vector<std::string>{game.saveFolderName(), game.itemListName()};
    for (const std::string& name : *names) {
        if (EqualsIgnoringCase(name, kItemList)) {
            if (::fstatat(root.get(), name.c_str(), &info, 0) == 0)
                found.ids.itemLists.push_back(IdOf(info));
            continue;
        }
        if (!EqualsIgnoringCase(name, kSaveFolder))
            continue;
        const Descriptor saves = OpenFolder(root.get(), name);
        if (!saves || ::fstat(saves.get(), &info) != 0)
            continue;
        found.ids.saveFolders.push_back(IdOf(info));
        found.saveFolders.push_back({IdOf(info), FolderPath(saves.get())});
        for (const std::string& save : ListNames(saves.get()).value_or(std::vector<std::string>{}))
            if (::fstatat(saves.get(), save.c_str(), &info, 0) == 0)
                found.ids.saves.push_back(IdOf(info));
    }
    return found;
}

// The folder and every folder above it, nearest first, each by its ".."
// from the one below, so that the chain is the one the open folder has.
std::vector<FileId> FoldersFrom(int folder, const struct stat& info)
{
    std::vector<FileId> ids{IdOf(info)};
    Descriptor current(::openat(folder, "..", kLookOnly | O_DIRECTORY | O_CLOEXEC));
    struct stat above {};
    while (current && ids.size() < kMaxDepth && ::fstat(current.get(), &above) == 0) {
        // The root is its own parent.
        if (IdOf(above) == ids.back())
            break;
        ids.push_back(IdOf(above));
        current = Descriptor(::openat(current.get(), "..", kLookOnly | O_DIRECTORY | O_CLOEXEC));
    }
    return ids;
}

// Whether the paths `a` and `b`, alike but for the case of some letters,
// name one folder: on a file system that folds case, the parent of each
// name that differs lists at most one of the two spellings; where it is
// case-sensitive, two folders of those names each have their own entry.
// When a parent cannot be listed it cannot be told, and they count as one.
bool SameFolderInOtherCase(const std::string& a, const std::string& b)
{
    if (a == b || a.size() != b.size() || !EqualsIgnoringCase(a, b))
        return false;
    for (std::size_t start = 0; start < a.size();) {
        std::size_t end = a.find('/', start);
        if (end == std::string::npos)
            end = a.size();
        const std::string_view inA = std::string_view(a).substr(start, end - start);
        const std::string_view inB = std::string_view(b).substr(start, end - start);
        if (inA != inB) {
            const Descriptor parent = OpenFolder(AT_FDCWD, start == 0 ? std::string(".") : a.substr(0, start));
            const std::optional<std::vector<std::string>> names =
                parent ? ListNames(parent.get()) : std::nullopt;
            if (names && std::find(names->begin(), names->end(), inA) != names->end() &&
                std::find(names->begin(), names->end(), inB) != names->end())
                return false;
        }
        start = end + 1;
    }
    return true;
}

// Where identity cannot tell: a file system that folds case but gives each
// spelling of a name a number of its own (exFAT through FUSE does). There
// the target's folder is the game's when it is on the same device and its
// path is the game folder's, or lies in a save folder's, but for case.
bool IsGameFileInOtherCase(const GameFound& game, int folder, const struct stat& info, const std::string& name)
{
    const auto onDevice = [&info](const GameFolderHeld& held) {
        return held.path && held.id.device == static_cast<std::uint64_t>(info.st_dev);
    };
    const bool anyOnDevice = (game.root && onDevice(*game.root)) ||
                             std::any_of(game.saveFolders.begin(), game.saveFolders.end(), onDevice);
    if (!anyOnDevice)
        return false;
    const std::optional<std::string> path = FolderPath(folder);
    if (!path)
        return false;
    if (game.root && onDevice(*game.root) && EqualsIgnoringCase(name, kItemList) &&
        SameFolderInOtherCase(*path, *game.root->path))
        return true;
    for (const GameFolderHeld& saves : game.saveFolders) {
        const std::size_t length = saves.path ? saves.path->size() : 0;
        if (onDevice(saves) && path->size() >= length && (path->size() == length || (*path)[length] == '/') &&
            SameFolderInOtherCase(path->substr(0, length), *saves.path))
            return true;
    }
    return false;
}

// The target as it will be written: the folder that receives it, held
// open, and its name there.
struct HeldTarget {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat info {};  // of what stands there, when something does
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

    TargetIds ids;
    ids.folders = FoldersFrom(held.folder.get(), folder);
    ids.name = held.name;
    if (held.exists)
        ids.file = IdOf(held.info);
    const GameFound found = FindGameFiles(game);
    if (IsGameFile(found.ids, ids) || IsGameFileInOtherCase(found, held.folder.get(), folder, held.name))
        return GameFileRefusal(target);

    if (held.exists) {
        if (S_ISDIR(held.info.st_mode))
            return SystemError(target, EISDIR);
        if (!S_ISREG(held.info.st_mode))
            return Refusal(target, "Not a regular file");
    }
    return std::nullopt;
}

// A temporary file by its folder and name, for the signal handler.
struct TemporaryEntry {
    int folder = -1;
    char name[kTemporaryNameLength + 1] = {};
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
            const std::string name = TemporaryName();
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

std::optional<WriteError> CheckOrWrite(const std::string& target, const GameFolder& game,
                                       const std::string_view* bytes)
{
    HeldTarget held;
    if (auto error = Check(target, game, held))
        return error;
    if (!bytes)
        return std::nullopt;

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
