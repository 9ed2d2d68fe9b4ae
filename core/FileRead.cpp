#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/Platform.h"

#if TALLO_WINDOWS
#include <windows.h>
#else
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Below this a plain heap block is cheaper than a mapping of its own.
constexpr std::size_t kMapThreshold = 256 * 1024;

FileError ErrorFor(const std::string& path, int error)
{
    return FileError{path, std::strerror(error), error};
}

// Memory of its own for a large buffer of `capacity` bytes: the start, and in
// `length` the bytes to give back to UnmapPages; null when there is none.
std::uint8_t* MapPages(std::size_t capacity, std::size_t& length);
void UnmapPages(std::uint8_t* data, std::size_t length);

} // namespace

FileBuffer::~FileBuffer()
{
    clear();
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
{
    *this = std::move(other);
}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept
{
    if (this != &other) {
        clear();
        small_ = std::move(other.small_);
        data_ = other.mapped_ ? other.data_ : small_.data();
        size_ = other.size_;
        mapped_ = other.mapped_;
        other.data_ = nullptr;
        other.size_ = other.mapped_ = 0;
    }
    return *this;
}

void FileBuffer::clear()
{
    if (mapped_)
        UnmapPages(data_, mapped_);
    small_.clear();
    small_.shrink_to_fit();
    data_ = nullptr;
    size_ = mapped_ = 0;
}

void FileBuffer::adopt(std::uint8_t* data, std::size_t size, std::size_t mapped)
{
    clear();
    data_ = data;
    size_ = size;
    mapped_ = mapped;
}

bool FileBuffer::allocate(std::size_t capacity)
{
    clear();
    if (capacity < kMapThreshold) {
        small_.resize(capacity);
        data_ = small_.data();
        return true;
    }
    std::size_t length = 0;
    std::uint8_t* memory = MapPages(capacity, length);
    if (!memory)
        return false;
    data_ = memory;
    mapped_ = length;
    return true;
}

#if TALLO_WINDOWS

namespace {

std::uint8_t* MapPages(std::size_t capacity, std::size_t& length)
{
    // Committed pages come zeroed and are faulted in as the read fills them.
    void* memory = ::VirtualAlloc(nullptr, capacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    length = capacity;
    return static_cast<std::uint8_t*>(memory);
}

void UnmapPages(std::uint8_t* data, std::size_t)
{
    ::VirtualFree(data, 0, MEM_RELEASE);
}

FileError Win32ErrorFor(const std::string& path, DWORD error)
{
    return FileError{path, MessageOfWin32(error), ErrnoOfWin32(error)};
}

// Opens `path` for reading, sharing it with any writer (the game in DOSBox
// may hold its save open). With `folders`, a folder opens too, so that it can
// be told from a missing file.
HANDLE OpenForReading(const std::string& path, bool folders)
{
    return ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN | (folders ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
}

// Seconds and nanoseconds since 1970 of a FILETIME (100 ns since 1601).
FileTime FileTimeOf(const FILETIME& time)
{
    constexpr std::int64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kTicksTo1970 = 116444736000000000;
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
        kTicksTo1970;
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    return FileTime{seconds, static_cast<std::int32_t>(rest * 100)};
}

// "folder\*", the pattern of everything in `path`.
std::wstring EverythingIn(const std::string& path)
{
    const std::string folder = path.empty() ? std::string(".") : path;
    std::wstring pattern = WidePath(folder);
    if (!IsPathSeparator(folder.back()))
        pattern += L'\\';
    return pattern + L'*';
}

bool IsFolderFollowingLinks(const std::wstring& path)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(handle);
    return folder;
}

} // namespace

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp)
{
    out.clear();
    const HANDLE file = OpenForReading(path, true);
    if (file == INVALID_HANDLE_VALUE)
        return Win32ErrorFor(path, ::GetLastError());

    const auto fail = [&](FileError error) {
        ::CloseHandle(file);
        out.clear();
        return error;
    };

    // A console, a pipe or a printer port named like a save is not a file.
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return fail(FileError{path, "Not a regular file"});
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return fail(Win32ErrorFor(path, ::GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail(ErrorFor(path, EISDIR));

    // As on POSIX: the file is read as it is now.
    const std::uint64_t fileSize = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit));
    if (!out.allocate(wanted))
        return fail(ErrorFor(path, ENOMEM));
    std::uint8_t* data = out.data();
    std::size_t got = 0;
    while (got < wanted) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wanted - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(file, data + got, chunk, &n, nullptr))
            return fail(Win32ErrorFor(path, ::GetLastError()));
        if (n == 0)
            break;
        got += n;
    }
    out.setSize(got);
    ::CloseHandle(file);

    if (stamp)
        *stamp = FileStamp{fileSize, FileTimeOf(info.ftLastWriteTime), 0};
    return std::nullopt;
}

std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Without an identity, as ReadFileBytes gives it.
    return FileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     FileTimeOf(data.ftLastWriteTime), 0};
}

bool IsReadableFile(const std::string& path)
{
    const HANDLE file = OpenForReading(path, false);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(file);
    return regular;
}

bool IsListableFolder(const std::string& path)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(EverythingIn(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND && IsFolderFollowingLinks(WidePath(path));
    ::FindClose(find);
    return true;
}

bool ListFolderNames(const std::string& path, bool directoriesOnly, std::vector<std::string>& names,
                     int& errorNumber, std::string& message)
{
    const auto fail = [&](DWORD error) {
        errorNumber = ErrnoOfWin32(error);
        message = MessageOfWin32(error);
        return false;
    };
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(EverythingIn(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // "file\*" fails as a path not found; say what stands there, as
        // opendir does. A folder with nothing at all in it (a drive's root)
        // is no failure.
        const DWORD attributes = ::GetFileAttributesW(WidePath(path.empty() ? std::string(".") : path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(ERROR_DIRECTORY);
        if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES)
            return true;
        return fail(error);
    }
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (directoriesOnly) {
            bool isDirectory = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                std::wstring full = EverythingIn(path);
                full.pop_back();
                isDirectory = IsFolderFollowingLinks(full + std::wstring(name));
            }
            if (!isDirectory)
                continue;
        }
        names.push_back(Utf8(name));
    } while (::FindNextFileW(find, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        return fail(error);
    return true;
}

#else

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::uint8_t* MapPages(std::size_t capacity, std::size_t& mapped)
{
    // Huge pages where the system offers them: a few faults for the whole
    // file instead of one per 4 KiB page.
    const std::size_t length = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    auto* base = static_cast<std::uint8_t*>(memory);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    auto* aligned = reinterpret_cast<std::uint8_t*>((address + kHugePage - 1) / kHugePage * kHugePage);
    // Give back the parts before and after the aligned block.
    if (aligned > base)
        ::munmap(base, static_cast<std::size_t>(aligned - base));
    const std::size_t after = static_cast<std::size_t>(base + length + kHugePage - (aligned + length));
    if (after > 0)
        ::munmap(aligned + length, after);
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, length, MADV_HUGEPAGE);
#endif
    mapped = length;
    return aligned;
}

// Mapped files, whose pages a shrinking file would take away: a read of
// such a page gets SIGBUS, and the handler puts a page of zeros in its place,
// so that the read goes on and gives 0, as a read past the end does.
constexpr std::size_t kGuardSlots = 8;
struct GuardedRange {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0};
};
GuardedRange gGuarded[kGuardSlots];
std::uintptr_t gPageSize = 4096;
struct sigaction gPreviousBus {};

extern "C" void ZeroLostPage(int, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (const GuardedRange& range : gGuarded) {
        const std::uintptr_t start = range.start.load();
        if (start != 0 && address >= start && address < start + range.length.load()) {
            void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
            if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
        }
    }
    // Not a page of ours: the fault is what it was, with the handler that
    // was there before.
    ::sigaction(SIGBUS, &gPreviousBus, nullptr);
}

void Guard(const std::uint8_t* data, std::size_t length)
{
    static std::once_flag once;
    std::call_once(once, [] {
        gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = ZeroLostPage;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPreviousBus);
    });
    for (GuardedRange& range : gGuarded) {
        std::uintptr_t free = 0;
        if (range.start.load() == 0) {
            range.length.store(length);
            if (range.start.compare_exchange_strong(free, reinterpret_cast<std::uintptr_t>(data)))
                return;
        }
    }
}

void Unguard(const std::uint8_t* data)
{
    for (GuardedRange& range : gGuarded) {
        std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
        range.start.compare_exchange_strong(start, 0);
    }
}

void UnmapPages(std::uint8_t* data, std::size_t length)
{
    Unguard(data);
    ::munmap(data, length);
}

// The file's first `length` bytes mapped read-only, its cached pages mapped
// in at once; null when it cannot be mapped.
std::uint8_t* MapFile(int fd, std::size_t length)
{
    void* memory = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    auto* data = static_cast<std::uint8_t*>(memory);
    Guard(data, length);
    // The pages must be mapped before the report asks for names ahead of
    // their use, or the processor drops the request. One read a 64 KiB
    // block: Linux maps the block's cached pages with each fault ("fault
    // around"), at less cost than MAP_POPULATE's walk page by page. A page
    // still unmapped after this is faulted in when it is read.
    constexpr std::size_t kFaultAround = 64 * 1024;
    for (std::size_t at = 0; at < length; at += kFaultAround)
        (void)*static_cast<volatile const std::uint8_t*>(data + at);
    return data;
}

FileStamp StampOf(const struct stat& info)
{
    return FileStamp{info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0,
                     FileTime{static_cast<std::int64_t>(info.TALLO_STAT_MTIME.tv_sec),
                              static_cast<std::int32_t>(info.TALLO_STAT_MTIME.tv_nsec)},
                     static_cast<std::uint64_t>(info.st_ino)};
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp)
{
    out.clear();
    // Non-blocking, so that a pipe or device named like a save cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ErrorFor(path, errno);

    const auto fail = [&](int error) {
        ::close(fd);
        out.clear();
        return ErrorFor(path, error);
    };

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(errno);
    if (!S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            return fail(EISDIR);
        ::close(fd);
        return FileError{path, "Not a regular file"};
    }

    // The file is read as it is now; should it grow meanwhile, what lies past
    // the size seen here is left out, and should it shrink, the rest reads as 0.
    const auto fileSize = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    const std::size_t wanted = std::min(fileSize, limit);
    // A large file is mapped rather than copied: no memory to clear and fill.
    if (wanted >= kMapThreshold) {
        if (std::uint8_t* mapped = MapFile(fd, wanted)) {
            out.adopt(mapped, wanted, wanted);
            ::close(fd);
            if (stamp)
                *stamp = StampOf(info);
            return std::nullopt;
        }
    }
    if (!out.allocate(wanted))
        return fail(ENOMEM);
    std::uint8_t* data = out.data();
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, data + got, wanted - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.setSize(got);
    ::close(fd);

    if (stamp)
        *stamp = StampOf(info);
    return std::nullopt;
}

std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

bool IsReadableFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

bool IsListableFolder(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

bool ListFolderNames(const std::string& path, bool directoriesOnly, std::vector<std::string>& names,
                     int& errorNumber, std::string& message)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        errorNumber = errno;
        message = std::strerror(errno);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (directoriesOnly) {
            bool isDirectory = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
                isDirectory = IsDirectory(path + "/" + std::string(name));
            if (!isDirectory)
                continue;
        }
        names.emplace_back(name);
    }
    ::closedir(dir);
    return true;
}

#endif
