#include "core/FileRead.h"

#include <cstring>
#include <new>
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
        other.capacity_ = other.size_ = 0;
    }
    return *this;
}

bool FileBuffer::allocate(std::size_t capacity)
{
    size_ = 0;
    if (capacity <= capacity_ && data_)
        return true;
    // Left uncleared: the read fills what it uses.
    data_.reset(new (std::nothrow) std::uint8_t[capacity == 0 ? 1 : capacity]);
    capacity_ = data_ ? capacity : 0;
    return data_ != nullptr;
}
