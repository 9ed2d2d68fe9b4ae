#include "core/GameFolder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "core/FileRead.h"
#include "core/Platform.h"

namespace {

char FoldChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Of the case twins of `wanted`, the first that `usable` accepts; failing
// that the first of them, so that what goes wrong is said of the best name.
template <typename Usable>
std::string PickUsable(const std::vector<std::string>& names, std::string_view wanted, Usable&& usable)
{
    const std::vector<std::string> twins = CaseTwins(names, wanted);
    // One name leaves nothing to choose: it is not opened to be tried.
    if (twins.size() < 2)
        return twins.empty() ? std::string() : twins.front();
    for (const std::string& name : twins)
        if (usable(name))
            return name;
    return twins.empty() ? std::string() : twins.front();
}

// Sorts byte-wise, moving the names' places rather than the names while
// sorting: a save folder of ten thousand names takes a hundred thousand
// steps, and a place moves for a fraction of what a string does.
void SortNames(std::vector<std::string>& names)
{
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&names](std::uint32_t a, std::uint32_t b) {
        return std::string_view(names[a]) < std::string_view(names[b]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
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

std::vector<std::string> CaseTwins(const std::vector<std::string>& names, std::string_view wanted)
{
    std::vector<std::string> twins;
    for (const auto& name : names) {
        if (name == wanted)
            twins.insert(twins.begin(), name);
        else if (EqualsIgnoringCase(name, wanted))
            twins.push_back(name);
    }
    return twins;
}

std::string PickName(const std::vector<std::string>& names, std::string_view wanted)
{
    const std::vector<std::string> twins = CaseTwins(names, wanted);
    return twins.empty() ? std::string() : twins.front();
}

GameFolder::GameFolder(std::string root) : root_(std::move(root)) {}

std::string GameFolder::pathFor(std::string_view relative) const
{
    if (root_.empty())
        return std::string(relative);
    if (IsPathSeparator(root_.back()))
        return root_ + std::string(relative);
    return root_ + "/" + std::string(relative);
}

GameFolder::Listing GameFolder::listFolder(std::string_view folder, FolderEntries entries) const
{
    Listing listing;
    const std::string path = folder.empty() ? (root_.empty() ? std::string(".") : root_) : pathFor(folder);
    std::string message;
    int errorNumber = 0;
    // With every entry listed, every entry counts as a name: a folder named like
    // a save is reported when it fails to open.
    if (!ListFolderNames(path, entries, listing.names, errorNumber, message)) {
        listing.names.clear();
        listing.error = FileError{folder.empty() ? path : std::string(folder), message, errorNumber};
        return listing;
    }
    SortNames(listing.names);
    return listing;
}

std::vector<std::string> GameFolder::list(std::string_view folder, FolderEntries entries) const
{
    return listFolder(folder, entries).names;
}

bool GameFolder::hasItemList() const
{
    return !PickName(list({}, FolderEntries::All), kItemList).empty();
}

bool GameFolder::hasSaveFolder() const
{
    return !PickName(list({}, FolderEntries::FoldersOnly), kSaveFolder).empty();
}

std::string GameFolder::saveFolderName() const
{
    // Files count as candidates too, so that a save folder that is no folder
    // is found, and said to be one, rather than taken for a missing one.
    const std::string found = PickUsable(list({}, FolderEntries::All), kSaveFolder,
                                         [this](const std::string& name) { return IsListableFolder(pathFor(name)); });
    return found.empty() ? std::string(kSaveFolder) : found;
}

std::string GameFolder::itemListName() const
{
    const std::string found = fileName(kItemList);
    return found.empty() ? std::string(kItemList) : found;
}

std::string GameFolder::fileName(std::string_view wanted) const
{
    return fileNameIn({}, list({}, FolderEntries::All), wanted);
}

std::string GameFolder::fileNameIn(std::string_view folder, const std::vector<std::string>& names,
                                   std::string_view wanted) const
{
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    return PickUsable(names, wanted, [&](const std::string& name) { return IsReadableFile(pathFor(prefix + name)); });
}
