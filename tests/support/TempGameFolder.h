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

#include "core/Platform.h"
#include "tools/SaveBuilder.h"
#include "tools/Utf8Path.h"

#if TALLO_WINDOWS
#include <random>

#include <windows.h>
#endif

// A game folder of the tests' own in a fresh temporary directory, removed
// with everything in it when the object goes.
class TempGameFolder {
public:
    TempGameFolder()
    {
#if TALLO_WINDOWS
        // No mkdtemp here: fresh names in the temporary folder until one is free.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; root_.empty(); ++attempt) {
            if (attempt == 100)
                throw std::runtime_error("cannot create a folder in " + Utf8FromPath(base));
            const std::filesystem::path candidate = base / ("tallo-test-" + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                root_ = Utf8FromPath(candidate);
        }
#else
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallo-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
#endif
    }
    ~TempGameFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(PathFromUtf8(root_), ignored);
    }
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

    const std::string& root() const { return root_; }
    // The absolute path of a path relative to the game folder.
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    void mkdir(const std::string& relative) const { std::filesystem::create_directories(PathFromUtf8(path(relative))); }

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
        const std::filesystem::path file = PathFromUtf8(path(relative));
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        if (!WriteBytes(path(relative), bytes))
            throw std::runtime_error("cannot write " + path(relative));
    }
    // Sets the last-write time of a file in the folder, in nanoseconds since 1970 UTC.
    void setModified(const std::string& relative, std::int64_t ns) const
    {
        if (!SetModified(path(relative), ns))
            throw std::runtime_error("cannot set the time of " + relative);
    }
    std::vector<std::uint8_t> readBytes(const std::string& relative) const
    {
        std::ifstream in(PathFromUtf8(path(relative)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Makes `relative` a symbolic link to `target`. On POSIX any failure
    // throws; on Windows it is false where this user may make no links
    // (without the privilege or developer mode, and under Wine, whose links
    // are not kept).
    bool symlink(const std::string& target, const std::string& relative, bool toFolder = false) const
    {
#if TALLO_WINDOWS
        const std::wstring link = WidePath(path(relative));
        DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
        if (toFolder)
            flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
        if (!::CreateSymbolicLinkW(link.c_str(), WidePath(target).c_str(), flags))
            return false;
        const DWORD attributes = ::GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
        (void)toFolder;
        std::filesystem::create_symlink(target, path(relative));
        return true;
#endif
    }

private:
    std::string root_;
};

// Whether the temporary folder's file system takes names that differ only in
// case for one name, as Windows' and macOS's do: there, one folder cannot
// hold "DKSAVE2.SAV" and "dksave2.sav" side by side.
inline bool FileNamesFoldCase()
{
    static const bool folds = [] {
        TempGameFolder probe;
        probe.writeBytes("case", {0});
        std::error_code ec;
        return std::filesystem::exists(PathFromUtf8(probe.path("CASE")), ec);
    }();
    return folds;
}

// A save of `quests` deliver quests between the first two towns, each quest
// two lines and a separator in the report.
inline SaveBuilder DeliverQuests(int quests, std::string firstText = "Hans")
{
    SaveBuilder save;
    save.texts(std::move(firstText), "A party of four").date(1404, 2, 9, 14);
    save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    for (int i = 0; i < quests; ++i)
        save.event(DeliverQuest(0, 1 + i % 4, 0, 1));
    return save;
}

// The place table of the report tests, `count` places (at least 94), each
// "Town<i>" (i < 92) or "Site<i>" far off at (-30000, -30000) but for these,
// spelled as the game spells Nürnberger Land, Köln and Höhle:
//   5  "N|rnberger Land" at (100, 100)   short name "N|rnberger"
//  10  "K{ln" at (1000, 1000)
//  92  "Raubritterburg" at (siteX, siteY) NE of town 5 by default
//  93  "H{hle" at (1000, 1020)           S of town 10
inline SaveBuilder& AddReportPlaces(SaveBuilder& save, int count, std::int16_t siteX = 110, std::int16_t siteY = 90)
{
    for (int i = 0; i < count; ++i) {
        PlaceSpec p{(i < 92 ? "Town" : "Site") + std::to_string(i), -30000, -30000};
        if (i == 5)
            p = {"N|rnberger Land", 100, 100};
        else if (i == 10)
            p = {"K{ln", 1000, 1000};
        else if (i == 92)
            p = {"Raubritterburg", siteX, siteY};
        else if (i == 93)
            p = {"H{hle", 1000, 1020};
        save.place(p);
    }
    return save;
}

// The report tests' quests start on 1411/03/07 (month stored 0-based).
inline EventSpec From1411(EventSpec e)
{
    e.fromYear = 1411;
    e.fromMonth = 2;
    e.fromDay = 7;
    return e;
}

// An item list whose item i is named "Item<i>" for i below `count`; item 0
// is never shown in a report.
inline ItemListBuilder NumberedItems(int count)
{
    ItemListBuilder items;
    for (int i = 0; i < count; ++i)
        items.item("Item" + std::to_string(i));
    return items;
}
