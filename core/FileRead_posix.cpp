// The reader on POSIX systems (Linux, macOS): open, read, stat, and
// the folder listing of opendir.
#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileReadSystem.h"
#include "core/Platform.h"

using fileread::ErrorFor;

namespace {

FileStamp StampOf(const struct stat& info)
{
    return FileStamp{info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0,
                     FileTime{static_cast<std::int64_t>(info.TALLO_STAT_MTIME.tv_sec),
                              static_cast<std::int32_t>(info.TALLO_STAT_MTIME.tv_nsec)},
                     static_cast<std::uint64_t>(info.st_ino)};
}

// Opens `path` for reading into `fd`, with what the system knows of it in
// `info`, when it is a regular file; otherwise leaves nothing open and says
// why.
std::optional<FileError> OpenRegularFile(const std::string& path, int& fd, struct stat& info)
{
    fileread::NoteOpen(path);
    // Non-blocking, so that a pipe or device named like a save cannot hang the open.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ErrorFor(path, errno);
    std::optional<FileError> error;
    if (::fstat(fd, &info) != 0)
        error = ErrorFor(path, errno);
    else if (S_ISDIR(info.st_mode))
        error = ErrorFor(path, EISDIR);
    else if (!S_ISREG(info.st_mode))
        error = FileError{path, "Not a regular file"};
    if (error) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::uint8_t* fileread::AllocateBlock(std::size_t& length)
{
    // A large block starts on a huge page and lies on them, where the system
    // has them: a read of megabytes then takes a few page faults rather than
    // one every 4 KiB. Each huge page is cleared whole when first touched, so
    // a block that ends less than a quarter of one past its last whole huge
    // page keeps that end on small pages.
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    constexpr std::size_t kSmallPage = 4096;
    constexpr std::size_t kLarge = kHugePage / 8;
    if (length < kLarge) {
        length = (length + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
        return static_cast<std::uint8_t*>(std::malloc(length));
    }
    std::size_t huge = length / kHugePage * kHugePage;
    if (length - huge >= kLarge)
        huge = length = huge + kHugePage;
    else
        length = (length + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* data = nullptr;
    if (::posix_memalign(&data, kHugePage, length) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    if (huge > 0)
        ::madvise(data, huge, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint8_t*>(data);
}

void fileread::ReleaseBlock(std::uint8_t* data)
{
    std::free(data);
}

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp)
{
    out.clear();
    int fd = -1;
    struct stat info {};
    if (std::optional<FileError> error = OpenRegularFile(path, fd, info))
        return error;

    const auto fail = [&](int error) {
        ::close(fd);
        out.clear();
        return ErrorFor(path, error);
    };

    // The file is read as it is now: should it grow meanwhile, what lies past
    // the size seen here is left out; should it shrink, the buffer holds what
    // there was to read.
    const auto fileSize = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    const std::size_t wanted = std::min(fileSize, limit);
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

std::optional<FileError> ReadableFile::Open(const std::string& path, FileStamp& stamp)
{
    Close();
    int fd = -1;
    struct stat info {};
    if (std::optional<FileError> error = OpenRegularFile(path, fd, info))
        return error;
    path_ = path;
    handle_ = fd;
    size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    stamp = StampOf(info);
    return std::nullopt;
}

void ReadableFile::Close()
{
    if (handle_ != kClosed)
        ::close(static_cast<int>(handle_));
    handle_ = kClosed;
    size_ = 0;
}

std::optional<FileError> ReadableFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into, std::size_t& got) const
{
    got = 0;
    if (handle_ == kClosed)
        return ErrorFor(path_, EBADF);
    while (got < into.size()) {
        const ssize_t n =
            ::pread(static_cast<int>(handle_), into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            got = 0;
            return ErrorFor(path_, error);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::optional<FileIdentity> ReadFileIdentity(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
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
