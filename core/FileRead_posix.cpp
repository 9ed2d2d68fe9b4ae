// The reader on POSIX systems (Linux, macOS): open, read or map, stat, and
// the folder listing of opendir.
#include "core/FileRead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileReadSystem.h"
#include "core/Platform.h"

using fileread::ErrorFor;
using fileread::kMapThreshold;

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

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

std::uint8_t* fileread::MapPages(std::size_t capacity, std::size_t& mapped)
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

void fileread::UnmapPages(std::uint8_t* data, std::size_t length)
{
    Unguard(data);
    ::munmap(data, length);
}

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp)
{
    out.clear();
    fileread::NoteOpen(path);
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
    fileread::NoteOpen(path);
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

bool ListFolderNames(const std::string& path, FolderEntries entries, std::vector<std::string>& names,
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
        if (entries == FolderEntries::FoldersOnly) {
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
