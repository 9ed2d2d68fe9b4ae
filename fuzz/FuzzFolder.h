#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "tools/SaveBuilder.h"

// What the fuzz targets share: a way to fail that libFuzzer reports, and a
// private game folder that lives as long as the process.

// Prints what went wrong and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] inline void Broken(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// `name` with the case of some of its ASCII letters flipped: letter k (0 for
// the first letter) when bit k % 8 of `flips` is set.
inline std::string FlipCase(std::string name, std::uint8_t flips)
{
    int letter = 0;
    for (char& c : name) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (!upper && !lower)
            continue;
        if (flips & (1u << (letter++ % 8)))
            c = static_cast<char>(upper ? c - 'A' + 'a' : c - 'a' + 'A');
    }
    return name;
}

// A fresh folder under $TMPDIR, removed with everything in it when the
// process ends normally (after a crash it stays, for a look).
class FuzzFolder {
public:
    explicit FuzzFolder(const char* name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            Broken("%s: cannot create a temporary folder", name);
        root_ = pattern;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Writes `bytes` to the file at `relative`, creating its folder, unless
    // the last write there put the same bytes: most mutations change only one
    // of a game folder's files, and a write is a large part of a run.
    void write(const std::string& relative, std::span<const std::uint8_t> bytes)
    {
        auto [it, added] = written_.try_emplace(relative);
        if (!added && std::equal(it->second.begin(), it->second.end(), bytes.begin(), bytes.end()))
            return;
        const std::filesystem::path path = root_ / relative;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        it->second.assign(bytes.begin(), bytes.end());
        if (!WriteBytes(path.string(), it->second)) {
            written_.erase(it);
            Broken("cannot write %s", path.c_str());
        }
    }
    // Removes the file at `relative` and forgets what was written there.
    void remove(const std::string& relative)
    {
        std::error_code ignored;
        std::filesystem::remove(root_ / relative, ignored);
        written_.erase(relative);
    }

private:
    std::filesystem::path root_;
    std::map<std::string, std::vector<std::uint8_t>> written_;
};
