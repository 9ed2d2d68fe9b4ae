#include "core/FileWrite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

#include "core/Platform.h"

#if TALLO_WINDOWS
#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The folders of a path part at '/', on Windows at '\\' too.
constexpr const char* kSeparators = TALLO_WINDOWS ? "/\\" : "/";

std::string Parent(const std::string& path)
{
    const std::size_t slash = path.find_last_of(kSeparators);
    if (slash == std::string::npos)
        return ".";
    // The root stays a root: "/", and on Windows "C:\".
    if (slash == 0 || (TALLO_WINDOWS && slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The canonical path of an existing file or folder, its links resolved.
std::optional<std::string> RealPath(const std::string& path);
// Whether two canonical paths name the same file: byte for byte on POSIX,
// without regard to case on Windows, as its file systems compare names.
bool SamePath(const std::string& a, const std::string& b);
// Whether the canonical `path` lies inside the canonical `folder`.
bool IsWithin(const std::string& path, const std::string& folder);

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
    if (items && SamePath(resolved, *items))
        return true;
    const std::optional<std::string> saves = RealPath(game.pathFor(game.saveFolderName()));
    if (saves && (SamePath(resolved, *saves) || IsWithin(resolved, *saves)))
        return true;

    const std::string folder = Parent(resolved);
    if (SamePath(folder, *root) && EqualsIgnoringCase(BaseName(resolved), kItemList))
        return true;
    return SamePath(Parent(folder), *root) && EqualsIgnoringCase(BaseName(folder), kSaveFolder);
}

// The temporary files being written, by the system's own path (`Char` its
// character), for the handler that removes them should the program be ended
// before they are renamed into place. The handler reads a slot only while it
// is in use.
template <typename Char, std::size_t kLength>
class TemporaryNames {
public:
    static constexpr std::size_t kSlots = 8;
    static constexpr std::size_t kMaxLength = kLength - 1;

    // A slot holding `path` (at most kMaxLength long), `slot` itself when it
    // is one already; -1 when all are taken, and then the file goes
    // unregistered.
    int Register(std::basic_string_view<Char> path, int slot)
    {
        for (std::size_t i = 0; i < kSlots && slot < 0; ++i) {
            bool expected = false;
            if (inUse_[i].compare_exchange_strong(expected, true))
                slot = static_cast<int>(i);
        }
        if (slot >= 0) {
            const auto at = static_cast<std::size_t>(slot);
            // The flag is clear while the name changes.
            inUse_[at].store(false);
            std::copy(path.begin(), path.end(), names_[at]);
            names_[at][path.size()] = Char();
            inUse_[at].store(true);
        }
        return slot;
    }
    void Unregister(int slot)
    {
        if (slot >= 0)
            inUse_[static_cast<std::size_t>(slot)].store(false);
    }
    template <typename Remove>
    void RemoveAll(Remove&& remove)
    {
        for (std::size_t i = 0; i < kSlots; ++i)
            if (inUse_[i].load())
                remove(names_[i]);
    }

private:
    std::array<Char[kLength], kSlots> names_;
    std::array<std::atomic<bool>, kSlots> inUse_{};
};

// The six letters of a temporary name.
std::string RandomLetters()
{
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters;
    for (int i = 0; i < 6; ++i)
        letters += kLetters[random() % (sizeof kLetters - 1)];
    return letters;
}

} // namespace

#if TALLO_WINDOWS

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

WriteError Win32Error(const std::string& target, DWORD error)
{
    return Refusal(target, MessageOfWin32(error));
}

// A handle to look at what stands at `path`, links followed; a folder opens
// too.
HANDLE OpenToLookAt(const std::string& path)
{
    return ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the system knows an open file by, links resolved and every name
// spelled as on disk; without the "\\?\" of the system's long form.
std::optional<std::string> FinalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\" + path.substr(7);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    return Utf8(path);
}

std::optional<std::string> RealPath(const std::string& path, DWORD& error)
{
    const HANDLE handle = OpenToLookAt(path);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ::GetLastError();
        return std::nullopt;
    }
    std::optional<std::string> resolved = FinalPath(handle);
    if (!resolved)
        error = ::GetLastError();
    ::CloseHandle(handle);
    return resolved;
}

std::optional<std::string> RealPath(const std::string& path)
{
    DWORD ignored = 0;
    return RealPath(path, ignored);
}

bool SamePath(const std::string& a, const std::string& b)
{
    const std::wstring wa = WidePath(a);
    const std::wstring wb = WidePath(b);
    return ::CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool IsWithin(const std::string& path, const std::string& folder)
{
    const std::wstring wp = WidePath(path);
    const std::wstring wf = WidePath(folder);
    if (wp.size() <= wf.size() || wf.empty())
        return false;
    const bool separated = wf.back() == L'\\' || wp[wf.size()] == L'\\' || wp[wf.size()] == L'/';
    return separated && ::CompareStringOrdinal(wp.data(), static_cast<int>(wf.size()), wf.data(),
                                               static_cast<int>(wf.size()), TRUE) == CSTR_EQUAL;
}

bool IsAbsolute(const std::string& path)
{
    return (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) ||
           (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]));
}

// Where the symbolic link at `path` leads, as it is written in the link.
std::optional<std::string> ReadLink(const std::string& path)
{
    const HANDLE handle =
        ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The symbolic link's reparse data, as the system hands it out.
    struct SymbolicLink {
        ULONG tag;
        USHORT dataLength;
        USHORT reserved;
        USHORT substituteOffset, substituteLength, printOffset, printLength;
        ULONG flags;
        WCHAR names[1];
    };
    alignas(SymbolicLink) unsigned char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD got = 0;
    const bool read = ::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got,
                                        nullptr);
    ::CloseHandle(handle);
    const auto* link = reinterpret_cast<const SymbolicLink*>(buffer);
    if (!read || got < offsetof(SymbolicLink, names) || link->tag != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    const bool printed = link->printLength > 0;
    const std::size_t offset = printed ? link->printOffset : link->substituteOffset;
    const std::size_t length = printed ? link->printLength : link->substituteLength;
    if (offsetof(SymbolicLink, names) + offset + length > got)
        return std::nullopt;
    std::wstring_view name(link->names + offset / sizeof(WCHAR), length / sizeof(WCHAR));
    if (name.starts_with(L"\\??\\"))
        name.remove_prefix(4);
    return Utf8(name);
}

enum class Kind { Missing, File, Folder, Device };

// The file a write to `target` lands on, as on POSIX: every link followed
// (also a dangling one), and the folder made canonical. `kind` says what
// stands there now. The folder must exist; the file need not.
std::optional<std::string> ResolveTarget(const std::string& target, Kind& kind, std::string& reason)
{
    std::string path = target;
    kind = Kind::Missing;
    for (int hops = 0;; ++hops) {
        const HANDLE handle = OpenToLookAt(path);
        if (handle != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info{};
            if (::GetFileType(handle) != FILE_TYPE_DISK)
                kind = Kind::Device;
            else if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                kind = Kind::Folder;
            else
                kind = Kind::File;
            // The system's own name for it: links resolved, a short name or
            // a name in other case spelled as on disk.
            std::optional<std::string> final = kind == Kind::Device ? std::nullopt : FinalPath(handle);
            ::CloseHandle(handle);
            if (final)
                return final;
            break;
        }
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
        if (error != ERROR_FILE_NOT_FOUND || attributes == INVALID_FILE_ATTRIBUTES ||
            !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            break;
        if (hops == kMaxLinks) {
            reason = MessageOfWin32(ERROR_CANT_RESOLVE_FILENAME);
            return std::nullopt;
        }
        const std::optional<std::string> next = ReadLink(path);
        if (!next)
            break;
        path = IsAbsolute(*next) ? *next : Parent(path) + "\\" + *next;
    }
    std::string name = BaseName(path);
    // The system drops a name's trailing dots and spaces: "darkland.lst." is
    // the item list.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty()) {
        reason = std::strerror(EISDIR);
        return std::nullopt;
    }
    // "file:name" is a stream inside a file, not a file of its own.
    if (name.find(':') != std::string::npos) {
        reason = std::strerror(EINVAL);
        return std::nullopt;
    }
    DWORD error = 0;
    const std::optional<std::string> folder = RealPath(Parent(path), error);
    if (!folder) {
        reason = MessageOfWin32(error);
        return std::nullopt;
    }
    return *folder + (IsPathSeparator(folder->back()) ? "" : "\\") + name;
}

TemporaryNames<wchar_t, 1024> gTemporary;

// Ctrl+C, Ctrl+Break or the console closing: the temporary files go, and the
// next handler ends the program as it would have.
BOOL WINAPI RemoveTemporaryFiles(DWORD)
{
    gTemporary.RemoveAll([](const wchar_t* path) { ::DeleteFileW(path); });
    return FALSE;
}

void InstallConsoleHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { ::SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE); });
}

// One temporary file in the making, as on POSIX; `error()` is the Win32
// error of the step that failed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        if (!path_.empty() && !kept_)
            ::DeleteFileW(path_.c_str());
        gTemporary.Unregister(slot_);
    }

    // Creates "<target>.XXXXXX" beside `target`. With `keep`, it takes the
    // existing target's attributes (hidden, system) and its access rights.
    bool Create(const std::string& target, bool keep)
    {
        InstallConsoleHandler();
        const std::wstring wideTarget = WidePath(target);
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        PACL access = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (keep) {
            const DWORD old = ::GetFileAttributesW(wideTarget.c_str());
            constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
            if (old != INVALID_FILE_ATTRIBUTES && (old & kKept))
                attributes = old & kKept;
            if (::GetNamedSecurityInfoW(wideTarget.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS)
                descriptor = nullptr;
        }
        const auto done = [&](bool ok, DWORD error) {
            if (descriptor)
                ::LocalFree(descriptor);
            error_ = error;
            return ok;
        };
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring path = wideTarget + L"." + WidePath(RandomLetters());
            if (path.size() > gTemporary.kMaxLength)
                return done(false, ERROR_FILENAME_EXCED_RANGE);
            slot_ = gTemporary.Register(path, slot_);
            // Shared for deleting, so that the console handler can remove it
            // while it is open.
            handle_ = ::CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    attributes, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) {
                path_ = std::move(path);
                if (descriptor && access) {
                    SECURITY_DESCRIPTOR_CONTROL control = 0;
                    DWORD revision = 0;
                    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
                    const SECURITY_INFORMATION what =
                        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
                    const DWORD error =
                        ::SetSecurityInfo(handle_, SE_FILE_OBJECT, what, nullptr, nullptr, access, nullptr);
                    if (error != ERROR_SUCCESS)
                        return done(false, error);
                }
                return done(true, 0);
            }
            const DWORD error = ::GetLastError();
            gTemporary.Unregister(slot_);
            slot_ = -1;
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return done(false, error);
        }
        return done(false, ERROR_FILE_EXISTS);
    }

    bool WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr))
                return Failed();
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool SyncAndClose()
    {
        if (!::FlushFileBuffers(handle_))
            return Failed();
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) || Failed();
    }

    // Replaces the target in one step, and only returns once the move is on
    // the disk.
    bool RenameTo(const std::string& target)
    {
        if (!::MoveFileExW(path_.c_str(), WidePath(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Failed();
        kept_ = true;
        return true;
    }

    DWORD error() const { return error_; }

private:
    bool Failed()
    {
        error_ = ::GetLastError();
        return false;
    }

    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    int slot_ = -1;
    bool kept_ = false;
    DWORD error_ = 0;
};

struct CheckedTarget {
    std::string resolved;
    bool exists = false;
};

std::optional<WriteError> Check(const std::string& target, const GameFolder& game, CheckedTarget& out)
{
    Kind kind = Kind::Missing;
    std::string reason;
    const std::optional<std::string> resolved = ResolveTarget(target, kind, reason);
    if (!resolved)
        return Refusal(target, reason);
    if (IsGameFile(*resolved, game))
        return Refusal(target, std::string(kGameFileRefusal), true);
    if (kind == Kind::Folder)
        return SystemError(target, EISDIR);
    if (kind == Kind::Device)
        return Refusal(target, "Not a regular file");
    out.exists = kind == Kind::File;
    out.resolved = *resolved;
    return std::nullopt;
}

} // namespace

std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes)
{
    CheckedTarget checked;
    if (auto error = Check(target, game, checked))
        return error;

    TemporaryFile temporary;
    if (!temporary.Create(checked.resolved, checked.exists) || !temporary.WriteAll(bytes) ||
        !temporary.SyncAndClose() || !temporary.RenameTo(checked.resolved))
        return Win32Error(target, temporary.error());
    return std::nullopt;
}

#else

namespace {

std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

bool SamePath(const std::string& a, const std::string& b)
{
    return a == b;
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

TemporaryNames<char, PATH_MAX> gTemporary;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

extern "C" void RemoveTemporaryFilesAndRaise(int signal)
{
    gTemporary.RemoveAll([](const char* path) { ::unlink(path); });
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
        gTemporary.Unregister(slot_);
    }

    // Creates "<target>.XXXXXX" beside `target`; false with errno set.
    bool Create(const std::string& target, mode_t mode, bool keepMode)
    {
        InstallSignalHandlers();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string path = target + "." + RandomLetters();
            if (path.size() > gTemporary.kMaxLength) {
                errno = ENAMETOOLONG;
                return false;
            }
            slot_ = gTemporary.Register(path, slot_);
            // Created with 0666 so that the umask applies to a new file.
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ >= 0) {
                path_ = std::move(path);
                if (keepMode && ::fchmod(fd_, mode) != 0)
                    return false;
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

#endif

// The checks of WriteFileSafely, without writing.
std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game)
{
    CheckedTarget checked;
    return Check(target, game, checked);
}
