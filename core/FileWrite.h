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
// - Never a game file: not the game folder's item list (in any case),
//   nothing inside its save folder, and no other name for either. The
//   game's files are told by identity (device and file number; on Windows
//   the volume's serial number and the file index), so a link, a hard link,
//   a second mount of the game folder or another case of a name on a file
//   system that folds case is refused as the file itself is. By name too: a
//   new "DARKLAND.LST" beside the real one counts, as does a new file in any
//   folder of the game folder's named "SAVES" in any case.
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
//   SIGKILL leaves nothing (where the file system has no unnamed files, a
//   named one is written as on other systems).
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

// Why a target was refused or could not be written. `path` is the target as
// the caller gave it; `message` the system's reason or the program's own.
struct WriteError : FileError {
    bool gameFile = false;  // refused: the target is one of the game's files
};

// The reason given for a game file.
inline constexpr std::string_view kGameFileRefusal = "this is one of the game's files, which Tallo never writes";

// Checks `target` against the rules above without writing anything: the
// error a write would be refused with, or none. A target whose folder does
// not exist is refused with the system's reason.
std::optional<WriteError> CheckWriteTarget(const std::string& target, const GameFolder& game);

// Writes `bytes` to `target` by the rules above; the error says why not.
std::optional<WriteError> WriteFileSafely(const std::string& target, const GameFolder& game, std::string_view bytes);
