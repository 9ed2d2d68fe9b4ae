#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Below this a plain heap block is cheaper than a mapping of its own.
constexpr std::size_t kMapThreshold = 256 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

FileError ErrorFor(const std::string& path, int error)
{
    return FileError{path, std::strerror(error), error};
}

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
        ::munmap(data_, mapped_);
    small_.clear();
    small_.shrink_to_fit();
    data_ = nullptr;
    size_ = mapped_ = 0;
}

bool FileBuffer::allocate(std::size_t capacity)
{
    clear();
    if (capacity < kMapThreshold) {
        small_.resize(capacity);
        data_ = small_.data();
        return true;
    }
    // Huge pages where the system offers them: a few faults for the whole
    // file instead of one per 4 KiB page.
    const std::size_t length = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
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
    data_ = aligned;
    mapped_ = length;
    return true;
}

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileTime* modified)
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

    if (modified)
        *modified = FileTime{static_cast<std::int64_t>(info.st_mtim.tv_sec),
                             static_cast<std::int32_t>(info.st_mtim.tv_nsec)};
    return std::nullopt;
}
