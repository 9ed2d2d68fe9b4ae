/*
 * Manages the reusable memory block that files are read into, and holds the open observer and the
 * conversion of errno values to FileError.
 */
#include "core/FileRead.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/FileReadSystem.h"

std::atomic<FileOpenObserver> fileread::gOpenObserver{nullptr};

void SetFileOpenObserver(FileOpenObserver opened)
{
    fileread::gOpenObserver.store(opened, std::memory_order_relaxed);
}

FileError fileread::ErrorFor(const std::string& path, int error)
{
    return FileError{path, std::strerror(error), error};
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
{
    *this = std::move(other);
}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept
{
    if (this != &other) {
        data_ = std::move(other.data_);
        capacity_ = other.capacity_;
        size_ = other.size_;
        // The unique_ptr empties itself, but these must be zeroed or bytes() would span a null
        // pointer.
        other.capacity_ = other.size_ = 0;
    }
    return *this;
}

void FileBuffer::Release::operator()(std::uint8_t* data) const
{
    fileread::ReleaseBlock(data);
}

bool FileBuffer::allocate(std::size_t capacity)
{
    size_ = 0;
    // A block that is large enough is reused, its old bytes left in place.
    if (capacity <= capacity_ && data_)
        return true;
    // Freed before the new request, so both blocks are never held together; a failure leaves the
    // buffer empty.
    data_.reset();
    capacity_ = 0;
    // Left uncleared: the read fills what it uses.
    std::size_t length = std::max<std::size_t>(capacity, 1);
    data_.reset(fileread::AllocateBlock(length));
    if (!data_)
        return false;
    capacity_ = length;
    return true;
}
