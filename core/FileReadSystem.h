#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/FileError.h"
#include "core/FileRead.h"

// What the reader's shared part (FileRead.cpp) and the part of each system
// (FileRead_posix.cpp, FileRead_win.cpp) give each other. Not for use
// outside the reader.
namespace fileread {

// Below this a plain heap block is cheaper than a mapping of its own.
inline constexpr std::size_t kMapThreshold = 256 * 1024;

// The error of `path` with the C library's text of errno value `error`.
FileError ErrorFor(const std::string& path, int error);

// Memory of its own for a large buffer of `capacity` bytes: the start, and in
// `length` the bytes to give back to UnmapPages; null when there is none.
std::uint8_t* MapPages(std::size_t capacity, std::size_t& length);
void UnmapPages(std::uint8_t* data, std::size_t length);

// Tells the observer of SetFileOpenObserver, if any, of an open of `path`.
extern std::atomic<FileOpenObserver> gOpenObserver;
inline void NoteOpen(const std::string& path)
{
    if (const FileOpenObserver opened = gOpenObserver.load(std::memory_order_relaxed)) [[unlikely]]
        opened(path);
}

} // namespace fileread
