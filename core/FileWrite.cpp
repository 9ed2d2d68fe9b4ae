#include "core/FileWrite.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit for one lookup

WriteError Refusal(const std::string& target, std::string message, bool gameFile = false)
{
    WriteError error;
    error.path = target;
    error.message = std::move(message);
    error.gameFile = gameFile;
    return error;
}

WriteError SystemError(const std::string& target, int number)
{
    return Refusal(target, std::strerror(number));
}

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

bool IsWithin(const std::string& path, const std::string& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder == "/" || path[folder.size()] == '/');
}

// The file a write to `target` lands on: every link of the last component
// followed (also a dangling one), and the folder made canonical. The folder
// must exist; the file need not.
std::optional<std::string> ResolveTarget(const std::string& target, int& error)
{
    std::string path = target;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (hops == kMaxLinks) {
            error = ELOOP;
            return std::nullopt;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) {
            error = errno;
            return std::nullopt;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : Parent(path) + "/" + next;
    }
    const std::string name = BaseName(path);
    if (name.empty() || name == "." || name == "..") {
        error = EISDIR;
        return std::nullopt;
    }
    const std::optional<std::string> folder = RealPath(Parent(path));
    if (!folder) {
        error = errno;
        return std::nullopt;
    }
    return (*folder == "/" ? std::string() : *folder) + "/" + name;
}

// Whether `resolved` (a canonical path) is one of the game's files or lies in
// its save folder: by the canonical paths of the folder's own item list and
// save folder, and by name, so that a new "DARKLAND.LST" beside the real one
// counts as well.
bool IsGameFile(const std::string& resolved, const GameFolder& game)
{
    const std::optional<std::string> root = RealPath(game.root().empty() ? std::string(".") : game.root());
    if (!root)
        return false;
    const std::optional<std::string> items = RealPath(game.pathFor(game.itemListName()));
    if (items && resolved == *items)
        return true;
    const std::optional<std::string> saves = RealPath(game.pathFor(game.saveFolderName()));
    if (saves && (resolved == *saves || IsWithin(resolved, *saves)))
        return true;

    const std::string folder = Parent(resolved);
    if (folder == *root && EqualsIgnoringCase(BaseName(resolved), "darkland.lst"))
        return true;
    return Parent(folder) == *root && EqualsIgnoringCase(BaseName(folder), "SAVES");
}

// Temporary files being written, removed by the signal handler should the
// program be ended before they are renamed into place.
constexpr std::size_t kSlots = 8;
std::array<char[PATH_MAX], kSlots> gTemporary;
std::array<std::atomic<bool>, kSlots> gInUse;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void RemoveTemporaryFilesAndRaise(int signal)
{
    for (std::size_t i = 0; i < kSlots; ++i)
        if (gInUse[i].load())
            ::unlink(gTemporary[i]);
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

// One temporary file in the making: registered for the signal handler while
// it exists, and removed unless Keep() was called.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty() && !kept_)
            ::unlink(path_.c_str());
        Unregister();
    }

    // Creates "<target>.XXXXXX" beside `target`; false with errno set.
    bool Create(const std::string& target, mode_t mode, bool keepMode)
    {
        InstallSignalHandlers();
        static std::mt19937 random{std::random_device{}()};
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string path = target + ".";
            for (int i = 0; i < 6; ++i)
                path += kLetters[random() % (sizeof kLetters - 1)];
            if (path.size() >= PATH_MAX) {
                errno = ENAMETOOLONG;
                return false;
            }
            Register(path);
            // Created with 0666 so that the umask applies to a new file.
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ >= 0) {
                path_ = std::move(path);
                if (keepMode && ::fchmod(fd_, mode) != 0)
                    return false;
                return true;
            }
            const int error = errno;
            Unregister();
            if (error != EEXIST) {
                errno = error;
                return false;
            }
        }
        errno = EEXIST;
        return false;
    }

    bool WriteAll(std::string_view bytes)
    {
        // Past a file size limit the write fails with EFBIG rather than the
        // signal ending the program.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous {};
        ::sigaction(SIGXFSZ, &ignore, &previous);
        bool ok = true;
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        const int error = errno;
        ::sigaction(SIGXFSZ, &previous, nullptr);
        errno = error;
        return ok;
    }

    bool SyncAndClose()
    {
        if (::fsync(fd_) != 0) {
            return false;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    bool RenameTo(const std::string& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        kept_ = true;
        return true;
    }

private:
    void Register(const std::string& path)
    {
        for (std::size_t i = 0; i < kSlots; ++i) {
            bool expected = false;
            if (slot_ < 0 && gInUse[i].compare_exchange_strong(expected, true)) {
                slot_ = static_cast<int>(i);
                break;
            }
        }
        if (slot_ >= 0) {
            // The handler reads the slot only while it is in use; clear the
            // flag while the name changes.
            gInUse[static_cast<std::size_t>(slot_)].store(false);
            std::memcpy(gTemporary[static_cast<std::size_t>(slot_)], path.c_str(), path.size() + 1);
            gInUse[static_cast<std::size_t>(slot_)].store(true);
        }
    }
    void Unregister()
    {
        if (slot_ >= 0)
            gInUse[static_cast<std::size_t>(slot_)].store(false);
        slot_ = -1;
    }

    std::string path_;
    int fd_ = -1;
    int slot_ = -1;
    bool kept_ = false;
};

struct CheckedTarget {
    std::string resolved;
    bool exists = false;
    mode_t mode = 0;
};

std::optional<WriteError> Check(const std::string& target, const GameFolder& game, CheckedTarget& out)
{
    int error = 0;
    const std::optional<std::string> resolved = ResolveTarget(target, error);
    if (!resolved)
        return SystemError(target, error);
    if (IsGameFile(*resolved, game))
        return Refusal(target, std::string(kGameFileRefusal), true);

    struct stat info {};
    if (::stat(resolved->c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return SystemError(target, EISDIR);
        if (!S_ISREG(info.st_mode))
            return Refusal(target, "Not a regular file");
        out.exists = true;
        out.mode = info.st_mode & 0777;
    } else if (errno != ENOENT) {
        return SystemError(target, errno);
    }
    out.resolved = *resolved;
    return std::nullopt;
}

} // namespace

std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game)
{
    CheckedTarget checked;
    return Check(target, game, checked);
}

std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes)
{
    CheckedTarget checked;
    if (auto error = Check(target, game, checked))
        return error;

    TemporaryFile temporary;
    if (!temporary.Create(checked.resolved, checked.mode, checked.exists) || !temporary.WriteAll(bytes) ||
        !temporary.SyncAndClose() || !temporary.RenameTo(checked.resolved))
        return SystemError(target, errno);

    // The rename itself reaches the disk with the folder's own entry.
    const int folder = ::open(Parent(checked.resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}
