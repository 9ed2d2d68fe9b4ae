#include "core/FileRead.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError ErrorFor(const std::string& path, int error)
{
    return FileError{path, std::strerror(error)};
}

} // namespace

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit,
                                       std::vector<std::uint8_t>& out, std::int64_t* modifiedNs)
{
    out.clear();
    // Non-blocking, so that a pipe or device named like a save cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ErrorFor(path, errno);

    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return ErrorFor(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            return ErrorFor(path, EISDIR);
        return FileError{path, "Not a regular file"};
    }

    const auto fileSize = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    out.resize(std::min(fileSize, limit));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            out.clear();
            return ErrorFor(path, error);
        }
        if (n == 0)
            break;  // the file shrank meanwhile; what is missing reads as zeros
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    ::close(fd);

    if (modifiedNs)
        *modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return std::nullopt;
}
