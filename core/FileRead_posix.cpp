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

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::uint8_t* fileread::AllocateBlock(std::size_t& length)
{
    // A large block starts on a huge page and fills whole ones, where the
    // system has them: a read of megabytes then takes a few page faults
    // rather than one every 4 KiB. Below a quarter of one, the small pages
    // cost less.
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    constexpr std::size_t kLarge = kHugePage / 8;
    const bool large = length >= kLarge;
    const std::size_t alignment = large ? kHugePage : alignof(std::max_align_t);
    length = (length + alignment - 1) / alignment * alignment;
    auto* data = static_cast<std::uint8_t*>(std::aligned_alloc(alignment, length));
#ifdef MADV_HUGEPAGE
    if (data && large)
        ::madvise(data, length, MADV_HUGEPAGE);
#endif
    return data;
}

void fileread::ReleaseBlock(std::uint8_t* data)
{
    std::free(data);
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
