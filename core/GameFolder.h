#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder that holds the game's item list and its save folder.
//
// DOS-era installs copied to Linux or macOS keep their names in either case,
// so every name is looked up without regard to case. Where several entries
// differ only in case, the exact spelling the game uses wins, else the first
// in byte order.
class GameFolder {
public:
    // An empty root is the working directory.
    explicit GameFolder(std::string root = {});

    const std::string& root() const { return root_; }

    // The save folder's name as it stands on disk ("SAVES", "saves" ...);
    // "SAVES" when there is none.
    std::string saveFolderName() const;
    // The item list's name as it stands on disk; "darkland.lst" when there is none.
    std::string itemListName() const;
    // The save path, relative to the game folder, of the save with this suffix:
    // "SAVES/DKSAVE<suffix>.SAV", spelled as the file on disk is when one matches.
    std::string savePathFor(std::string_view suffix) const;
    // The path to open for a path relative to the game folder.
    std::string pathFor(std::string_view relative) const;

    // The names in `folder` (relative to the game folder; "" for the game
    // folder itself), sorted byte-wise. Empty when the folder cannot be read.
    std::vector<std::string> list(std::string_view folder, bool directories) const;

private:
    std::string root_;
};

// ASCII-only case folding, as the DOS names are.
std::string FoldCase(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Of `names` (sorted byte-wise), the one equal to `wanted` without regard to
// case: `wanted` itself if present, else the first such. Empty when none.
std::string PickName(const std::vector<std::string>& names, std::string_view wanted);
