/*
 * Owns the memory a file is read into: a request below kMapThreshold is held in a vector, a larger
 * one in pages from the system. mapped_ tells the two apart, and so whether clear has pages to
 * give back. allocate only makes room, so a reader fills data() and then calls setSize before
 * bytes() shows anything.
 */
#include "core/FileRead.h"

#include <cstring>
#include <utility>

#include "core/FileReadSystem.h"

using fileread::kMapThreshold;
using fileread::MapPages;
using fileread::UnmapPages;

std::atomic<FileOpenObserver> fileread::gOpenObserver{nullptr};

void SetFileOpenObserver(FileOpenObserver opened)
{
    fileread::gOpenObserver.store(opened, std::memory_order_relaxed);
}

FileError fileread::ErrorFor(const std::string& path, int error)
{
    return FileError{path, std::strerror(error), error};
}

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
        // A moved vector hands over its block, so small_.data() is now the address other had; a
        // mapping moves as a bare pointer.
        data_ = other.mapped_ ? other.data_ : small_.data();
        size_ = other.size_;
        mapped_ = other.mapped_;
        // With mapped_ at 0, other's destructor cannot unmap the pages this buffer now owns.
        other.data_ = nullptr;
        other.size_ = other.mapped_ = 0;
    }
    return *this;
}

void FileBuffer::clear()
{
    if (mapped_)
        UnmapPages(data_, mapped_);
    // The small buffer's memory stays for the next read: a scan reads the
    // headers of thousands of saves into one buffer. It is less than a
    // mapped file's threshold.
    small_.clear();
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
