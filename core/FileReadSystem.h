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

// Memory for a buffer of at least `length` bytes, uncleared, given back by
// ReleaseBlock; `length` becomes what it holds. Null when there is none.
std::uint8_t* AllocateBlock(std::size_t& length);
void ReleaseBlock(std::uint8_t* data);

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
