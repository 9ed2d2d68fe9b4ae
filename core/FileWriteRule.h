#pragma once

// What the two halves of the file writer share: FileWrite_posix.cpp and
// FileWrite_win.cpp each find the target and the game's files on their own
// system and write through it; the rule that says which targets are the
// game's, the reasons given, the temporary file's name and the list of
// temporary files to remove when the program is ended are the same for both
// and live in FileWrite.cpp.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileWrite.h"
#include "core/GameFolder.h"

namespace filewrite {

// A file or folder by what it is rather than by a name: its device (on
// Windows its volume's serial number) and its number there (the inode, the
// file index). Every name, link, bind mount or letter case that leads to a
// file leads to the same identity.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool operator==(const FileId&) const = default;
};

// The game's files by identity, as found when a target is checked.
struct GameIds {
    std::optional<FileId> root;       // the game folder
    std::vector<FileId> saveFolders;  // each folder in it named as the save folder, in any case
    std::vector<FileId> itemLists;    // each file in it named as the item list, in any case
    std::vector<FileId> saves;        // each file in those save folders
};

// A target by identity.
struct TargetIds {
    std::vector<FileId> folders;  // the folder it is written into, then each folder above it
    std::string name;             // its name in that folder, links followed
    std::optional<FileId> file;   // what stands there now, if anything
};

// Whether the target is one of the game's files: anything inside a save
// folder however deep, a file named as the item list in the game folder,
// or a name for the item list, a save or a save folder itself.
bool IsGameFile(const GameIds& game, const TargetIds& target);

WriteError Refusal(const std::string& target, std::string message, bool gameFile = false);
WriteError SystemError(const std::string& target, int number);
WriteError GameFileRefusal(const std::string& target);

// The parts of a path at its last separator ('/', on Windows '\\' too).
std::string Parent(const std::string& path);
std::string BaseName(const std::string& path);

// A fresh name for a temporary file: always kTemporaryNameLength bytes,
// whatever the target's name, so that any name the file system takes can be
// written.
inline constexpr std::size_t kTemporaryNameLength = 15;
std::string TemporaryName();

// The temporary files being written, for the handler that removes them
// should the program be ended before they are renamed into place. `Entry`
// says where one is, in the system's terms; the handler reads a slot only
// while it is in use.
template <typename Entry>
class TemporaryFiles {
public:
    static constexpr std::size_t kSlots = 8;

    // A slot holding `entry`, `slot` itself when it is one already; -1 when
    // all are taken, and then the file goes unregistered.
    int Register(const Entry& entry, int slot)
    {
        for (std::size_t i = 0; i < kSlots && slot < 0; ++i) {
            bool expected = false;
            if (inUse_[i].compare_exchange_strong(expected, true))
                slot = static_cast<int>(i);
        }
        if (slot >= 0) {
            const auto at = static_cast<std::size_t>(slot);
            // The flag is clear while the entry changes.
            inUse_[at].store(false);
            entries_[at] = entry;
            inUse_[at].store(true);
        }
        return slot;
    }
    void Unregister(int slot)
    {
        if (slot >= 0)
            inUse_[static_cast<std::size_t>(slot)].store(false);
    }
    template <typename Remove>
    void RemoveAll(Remove&& remove)
    {
        for (std::size_t i = 0; i < kSlots; ++i)
            if (inUse_[i].load())
                remove(entries_[i]);
    }

private:
    std::array<Entry, kSlots> entries_{};
    std::array<std::atomic<bool>, kSlots> inUse_{};
};

// Each half's own: checks `target` and, given bytes, writes them.
std::optional<WriteError> CheckOrWrite(const std::string& target, const GameFolder& game,
                                       const std::string_view* bytes);

} // namespace filewrite
