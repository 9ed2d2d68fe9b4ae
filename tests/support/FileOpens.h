#pragma once

#include <map>
#include <string>

#include "core/FileRead.h"

// Every path the file reader opens while it lives, each with how many times.
class FileOpens {
public:
    FileOpens()
    {
        counts_.clear();
        SetFileOpenObserver([](const std::string& path) { ++counts_[path]; });
    }
    ~FileOpens() { SetFileOpenObserver(nullptr); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    const std::map<std::string, int>& counts() const { return counts_; }

private:
    static inline std::map<std::string, int> counts_;
};
