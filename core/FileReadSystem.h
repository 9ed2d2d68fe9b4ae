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
