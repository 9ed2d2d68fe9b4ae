#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/FileError.h"
#include "core/GameFolder.h"

// Every file the program writes (the saved report, the PDF, the map, any
// export) goes through WriteFileSafely, so that one set of rules holds for
// all:
//
// - The target is resolved with its links; a link is written through, to
//   the file it leads to.
// - Never a game file: not the game folder's item list, not a save, not the
//   save folder, and no other name for any of them. The game's files are
//   told by identity (device and file number; on Windows the volume's
//   serial number and the file index), so a link, a hard link, a second
//   mount of the game folder or another case of a name on a file system
//   that folds case is refused as the file itself is.
// - Never a file named as the game's files (DKSAVE*.SAV, DARKLAND.*, in any
//   case), wherever it is and whatever its links are called: some file
//   systems give each spelling of a name a number of its own (exFAT
//   through FUSE does), and there identity alone cannot tell a save.
// - Nothing into the game folder or its save folder, not even a new file,
//   nor anywhere below the save folder. A folder is the game's when it is by
//   identity, or when it lists, under any case, one of the game's files
//   (DARKLAND.* of the game folder, DKSAVE*.SAV of its save folder) with the
//   same size and last-write time as the game's own: the same folder by
//   another path that identity does not see, or a copy of it made with its
//   times (cp -a). Times are compared to two seconds, as FAT keeps them.
//   Below a folder that lists the game's saves, nothing is written where
//   that folder lies in one that lists the game folder's files; a copy of
//   the saves alone, as a backup keeps them, may hold folders of the user's.
// - Never over something that is not a regular file (a folder, a device, a
//   pipe).
// - The target's folder is opened once; the check and every step of the
//   write are made through it, so that a folder of the path renamed or
//   swapped meanwhile cannot lead the write elsewhere.
// - The bytes go to a temporary file in that folder, of a short name of its
//   own whatever the target's; every write is checked, the file is flushed
//   to disk and closed, and only then renamed over the target. An existing
//   target keeps its permission bits; a new one gets 0666 less the umask.
// - On any failure the temporary file is removed and the old file stays as
//   it was; so it is when SIGINT or SIGTERM ends the program mid-write. On
//   Linux the temporary file has no name until it is complete, so that even
//   SIGKILL leaves nothing. Where the file system has no unnamed files
//   (FAT, exFAT, FUSE and network file systems; macOS and Windows always)
//   a named one is written, whose name tells the host, its boot and the
//   process that writes it; before a file is written into a folder, the
//   temporary files there that a killed writer left are removed: those of
//   this host and boot whose process is gone, and those of another host or
//   boot once they are a day old.
//
// On Windows the same rules hold in Windows' terms: a name is taken as the
// system takes it (trailing dots and spaces dropped, a short name or another
// case of an existing file resolved to that file, "file:stream" refused as no
// file of its own); the folder is held open so that it cannot be renamed
// until the file is in place; the temporary file replaces the target with
// MoveFileEx, which replaces an existing file where a plain rename would
// not; an existing target's access rights and hidden and system attributes
// are kept instead of permission bits, and a new one gets its folder's;
// Ctrl+C or closing the console takes the temporary file with it.

// Why a target is refused as the game's, by the rules above.
enum class GameRefusal {
    None,
    GameFile,    // one of the game's files itself, or another name for one
    GameName,    // named as the game's files
    GameFolder,  // in the game's folder or its save folder, or a copy of either
};

// Why a target was refused or could not be written. `path` is the target as
// the caller gave it; `message` the system's reason or the program's own.
struct WriteError : FileError {
    GameRefusal refusal = GameRefusal::None;  // refused as the game's, and why
};

// The reasons given for each kind of refusal.
inline constexpr std::string_view kGameFileRefusal = "this is one of the game's files, which Tallo never writes";
inline constexpr std::string_view kGameNameRefusal = "Tallo writes no file named as the game's files";
inline constexpr std::string_view kGameFolderRefusal = "this is the game's folder, or a copy of it";

// The reason given for `refusal`; empty for none.
constexpr std::string_view ReasonOf(GameRefusal refusal)
{
    switch (refusal) {
    case GameRefusal::GameFile:
        return kGameFileRefusal;
    case GameRefusal::GameName:
        return kGameNameRefusal;
    case GameRefusal::GameFolder:
        return kGameFolderRefusal;
    case GameRefusal::None:
        break;
    }
    return {};
}

// Checks `target` against the rules above without writing anything: the
// error a write would be refused with, or none. A target whose folder does
// not exist is refused with the system's reason.
std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game);

// Writes `bytes` to `target` by the rules above; the error says why not.
std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes);
