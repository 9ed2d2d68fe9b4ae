#include "core/GameFolder.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kSaveFolder = "SAVES";
constexpr std::string_view kItemList = "darkland.lst";

char FoldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
    return folded;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldChar(x) == FoldChar(y);
           });
}

std::string PickName(const std::vector<std::string>& names, std::string_view wanted)
{
    std::string first;
    for (const auto& name : names) {
        if (name == wanted)
            return name;
        if (first.empty() && EqualsIgnoringCase(name, wanted))
            first = name;
    }
    return first;
}

GameFolder::GameFolder(std::string root) : root_(std::move(root)) {}

std::string GameFolder::pathFor(std::string_view relative) const
{
    if (root_.empty())
        return std::string(relative);
    if (root_.back() == '/')
        return root_ + std::string(relative);
    return root_ + "/" + std::string(relative);
}

std::vector<std::string> GameFolder::list(std::string_view folder, bool directories) const
{
    std::vector<std::string> names;
    const std::string path = folder.empty() ? (root_.empty() ? std::string(".") : root_) : pathFor(folder);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // A save folder must be a folder; every other entry counts as a name
        // (a folder named like a save is reported when it fails to open).
        if (directories) {
            bool isDirectory = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat info {};
                isDirectory = ::stat((path + "/" + std::string(name)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            if (!isDirectory)
                continue;
        }
        names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string GameFolder::saveFolderName() const
{
    const std::string found = PickName(list({}, true), kSaveFolder);
    return found.empty() ? std::string(kSaveFolder) : found;
}

std::string GameFolder::itemListName() const
{
    const std::string found = PickName(list({}, false), kItemList);
    return found.empty() ? std::string(kItemList) : found;
}

std::string GameFolder::savePathFor(std::string_view suffix) const
{
    const std::string folder = saveFolderName();
    const std::string wanted = "DKSAVE" + std::string(suffix) + ".SAV";
    const std::string found = PickName(list(folder, false), wanted);
    return folder + "/" + (found.empty() ? wanted : found);
}
