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

// The size of the system's huge pages, where it has them, and the least
// block laid on them: below it the small pages cost less than a huge one.
inline constexpr std::size_t kHugePage = 2 * 1024 * 1024;
inline constexpr std::size_t kLargeBlock = 256 * 1024;
// Asks the system to lay `length` bytes of memory at `data` (aligned to
// kHugePage) on huge pages; where it has none, nothing.
void AdviseHugePages(std::uint8_t* data, std::size_t length);

// The error of `path` with the C library's text of errno value `error`.
FileError ErrorFor(const std::string& path, int error);

// Tells the observer of SetFileOpenObserver, if any, of an open of `path`.
extern std::atomic<FileOpenObserver> gOpenObserver;
inline void NoteOpen(const std::string& path)
{
    if (const FileOpenObserver opened = gOpenObserver.load(std::memory_order_relaxed)) [[unlikely]]
        opened(path);
}

} // namespace fileread
