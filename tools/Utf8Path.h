#pragma once

#include <filesystem>
#include <string>

#include "core/Platform.h"

// A path as the program keeps it (bytes on POSIX, UTF-8 on Windows) as a
// std::filesystem::path, and back. A plain std::string would be read in the
// ANSI code page on Windows, which has no room for most of the world's
// letters.
inline std::filesystem::path PathFromUtf8(const std::string& path)
{
#if TALLO_WINDOWS
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
#if TALLO_WINDOWS
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}
