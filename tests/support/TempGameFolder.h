#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tools/SaveBuilder.h"

// A game folder of the tests' own in a fresh temporary directory, removed
// with everything in it when the object goes.
class TempGameFolder {
public:
    TempGameFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallo-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
    }
    ~TempGameFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

    const std::string& root() const { return root_; }
    // The absolute path of a path relative to the game folder.
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    void mkdir(const std::string& relative) const { std::filesystem::create_directories(path(relative)); }

    // Writes a save under `relative` (e.g. "SAVES/DKSAVE3.SAV"), creating its folder.
    void writeSave(const std::string& relative, const SaveBuilder& save) const
    {
        writeBytes(relative, save.bytes());
    }
    void writeItems(const ItemListBuilder& items, const std::string& name = "darkland.lst") const
    {
        writeBytes(name, items.bytes());
    }
    void writeBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path file = path(relative);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        if (!WriteBytes(file.string(), bytes))
            throw std::runtime_error("cannot write " + file.string());
    }
    // Sets the last-write time of a file in the folder, in nanoseconds since 1970 UTC.
    void setModified(const std::string& relative, std::int64_t ns) const
    {
        if (!SetModified(path(relative), ns))
            throw std::runtime_error("cannot set the time of " + relative);
    }
    std::vector<std::uint8_t> readBytes(const std::string& relative) const
    {
        std::ifstream in(path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string root_;
};

// An item list whose item i is named "Item<i>" for i below `count`; item 0
// is never shown in a report.
inline ItemListBuilder NumberedItems(int count)
{
    ItemListBuilder items;
    for (int i = 0; i < count; ++i)
        items.item("Item" + std::to_string(i));
    return items;
}
