#pragma once

// What the two halves of the file writer share: FileWrite_posix.cpp and
// FileWrite_win.cpp each find the target and the game's files on their own
// system and write through it; the rule that says which targets are the
// game's, the reasons given, the temporary file's name, which temporary
// files a killed writer left, and the list of temporary files to remove
// when the program is ended are the same for both and live in
// FileWrite.cpp.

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

// A file named as the game's, as a folder lists it: what tells a copy of it,
// which cp -a makes with the same size and last-write time.
struct Fingerprint {
    std::string name;           // as the folder spells it
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // last written, in seconds of the system's own count
};

// How far two last-write times of one file may lie apart: FAT and exFAT
// keep them to two seconds, so a copy there of a file elsewhere may have
// lost up to that much.
inline constexpr std::int64_t kTimeSlackSeconds = 2;

// The game's files as found when a target is checked.
struct GameIds {
    std::optional<FileId> root;          // the game folder
    std::vector<FileId> saveFolders;     // each folder in it named as the save folder, in any case
    std::vector<FileId> itemLists;       // each file in it named as the item list, in any case
    std::vector<FileId> saves;           // each file in those save folders
    std::vector<Fingerprint> rootFiles;  // the game folder's files named DARKLAND.*
    std::vector<Fingerprint> saveFiles;  // the save folders' files named DKSAVE*.SAV
};

// A folder of a target's path.
struct FolderSeen {
    std::optional<FileId> id;
    std::vector<Fingerprint> files;  // its entries named as the game's files; none where it cannot be read
};

// A target by identity.
struct TargetIds {
    std::vector<FolderSeen> folders;  // the folder it is written into, then each folder above it
    std::vector<std::string> names;   // every name it goes by: the one given, then each link's on the way
    std::optional<FileId> file;       // what stands there now, if anything
};

// Whether a name is one of the game's, in any case: a save's (DKSAVE*.SAV)
// or one of the game folder's (DARKLAND.*).
bool IsSaveName(std::string_view name);
bool IsGameFolderName(std::string_view name);
inline bool IsGameName(std::string_view name)
{
    return IsSaveName(name) || IsGameFolderName(name);
}

// Whether and why the target is the game's, by the rules of FileWrite.h, in
// this order: one of the game's files, a game file's name, the game's folder.
GameRefusal RefusalFor(const GameIds& game, const TargetIds& target);

WriteError Refusal(const std::string& target, std::string message, GameRefusal refusal = GameRefusal::None);
WriteError SystemError(const std::string& target, int number);
WriteError GameRefusalError(const std::string& target, GameRefusal refusal);

// The parts of a path at its last separator ('/', on Windows '\\' too).
std::string Parent(const std::string& path);
std::string BaseName(const std::string& path);

// Who writes a named temporary file: the host, its boot and the process. The
// temporary file's name tells them, so that a later run can tell a file that
// a killed writer left from one still being written.
struct Writer {
    std::string host;  // as HostTag makes it
    std::string boot;  // as BootTag makes it
    std::uint64_t process = 0;
    bool operator==(const Writer&) const = default;
};

// A host name made fit for a file name: its letters, digits and hyphens, at
// most kHostTagLength bytes; where anything had to go, a part of it and a
// hash of the whole, so that hosts of different names keep different tags.
inline constexpr std::size_t kHostTagLength = 32;
std::string HostTag(std::string_view hostName);
// A boot's identifier made fit for a file name: its hexadecimal digits in
// small letters, at most kBootTagLength of them; "0" where there are none.
inline constexpr std::size_t kBootTagLength = 16;
std::string BootTag(std::string_view bootId);

// Each half's own: this host's name, its boot's identifier (empty where the
// system gives none), this process, and whether a process of this host is
// gone (false while it runs, and where that cannot be told).
std::string HostName();
std::string BootId();
std::uint64_t ProcessId();
bool ProcessGone(std::uint64_t process);

// This process as a writer. The host and boot are read once; the process id
// every time, so that a forked child is a writer of its own.
Writer ThisWriter();

// A fresh name for a temporary file of `writer`'s: ".tallo-HOST.BOOT.PID."
// and eight random letters or digits; at most kMaxTemporaryNameLength bytes
// whatever the target's name, so that any name the file system takes can be
// written.
inline constexpr std::size_t kMaxTemporaryNameLength = 7 + kHostTagLength + 1 + kBootTagLength + 1 + 20 + 1 + 8;
std::string TemporaryName(const Writer& writer);

// The writer a temporary file's name tells, when it is one of ours: none for
// a name of ours that tells no writer (".tallo-" and eight letters or
// digits, as earlier versions named them).
struct TemporaryOf {
    std::optional<Writer> writer;
};
std::optional<TemporaryOf> ParseTemporaryName(std::string_view name);

// Whether the regular file `name`, last written `age` seconds ago, is a
// temporary file of ours that its writer left: one of `self`'s host and boot
// whose process is gone (`gone(pid)`), or one of another host or boot, or
// that tells no writer, once it is more than a day old.
inline constexpr std::int64_t kForeignTemporaryAgeSeconds = 24 * 60 * 60;
template <typename Gone>
bool IsLeftTemporary(std::string_view name, const Writer& self, std::int64_t age, Gone&& gone)
{
    const std::optional<TemporaryOf> ours = ParseTemporaryName(name);
    if (!ours)
        return false;
    if (ours->writer && ours->writer->host == self.host && ours->writer->boot == self.boot)
        return ours->writer->process != self.process && gone(ours->writer->process);
    return age > kForeignTemporaryAgeSeconds;
}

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
