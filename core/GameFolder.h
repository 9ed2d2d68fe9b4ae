#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"
#include "core/FileRead.h"

// The names the game gives its item list and its save folder.
inline constexpr std::string_view kItemList = "darkland.lst";
inline constexpr std::string_view kSaveFolder = "SAVES";

// The folder that holds the game's item list and its save folder.
//
// DOS-era installs copied to Linux or macOS keep their names in either case,
// so every name is looked up without regard to case (Windows' file systems
// fold case themselves). Where several entries
// differ only in case, the one that can be read wins; among those, the exact
// spelling the game uses, else the first in byte order.
class GameFolder {
public:
    // An empty root is the working directory.
    explicit GameFolder(std::string root = {});

    const std::string& root() const { return root_; }

    // Whether the folder holds the item list, or a save folder, in any case.
    bool hasItemList() const;
    bool hasSaveFolder() const;

    // The save folder's name as it stands on disk ("SAVES", "saves" ...);
    // "SAVES" when there is none.
    std::string saveFolderName() const;
    // The item list's name as it stands on disk; "darkland.lst" when there is none.
    std::string itemListName() const;
    // The name as it stands on disk of the game's file `wanted` in the game
    // folder, found as the item list is; empty when there is none.
    std::string fileName(std::string_view wanted) const;
    // The same of a folder already listed: of `names` (sorted byte-wise),
    // the names in `folder` (relative to the game folder), the one to open
    // for `wanted`; empty when there is none.
    std::string fileNameIn(std::string_view folder, const std::vector<std::string>& names,
                           std::string_view wanted) const;
    // The path to open for a path relative to the game folder.
    std::string pathFor(std::string_view relative) const;

    // The names in `folder` (relative to the game folder; "" for the game
    // folder itself), sorted byte-wise; `entries` says which.
    // When the folder cannot be listed the names are empty and the error
    // names `folder` (the root for "") with the system's message.
    struct Listing {
        std::vector<std::string> names;
        std::optional<FileError> error;  // its number the errno of the failure (see ListFolderNames)
    };
    Listing listFolder(std::string_view folder, FolderEntries entries) const;
    // The names alone; empty when the folder cannot be read.
    std::vector<std::string> list(std::string_view folder, FolderEntries entries) const;

private:
    std::string root_;
};

// ASCII-only case folding, as the DOS names are.
std::string FoldCase(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Of `names` (sorted byte-wise), those equal to `wanted` without regard to
// case, best first: `wanted` itself, then the others in byte order.
std::vector<std::string> CaseTwins(const std::vector<std::string>& names, std::string_view wanted);

// The first of CaseTwins; empty when none.
std::string PickName(const std::vector<std::string>& names, std::string_view wanted);
