#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"
#include "core/FileRead.h"
#include "core/GameCharset.h"
#include "core/GameFiles.h"
#include "core/GameFolder.h"

// True for a save's file name: "DKSAVE*.SAV" in any case.
bool IsSaveFileName(std::string_view name);

// Whether `suffix` can stand between "DKSAVE" and ".SAV" in the name of a
// file in the save folder: any text that holds no path separator ('/', and
// on Windows '\\') nor, on Windows, a character its file names cannot hold
// (a control character, < > : " | ? *). The suffix of every save the scan
// finds is one; the game's own are digits ("3", "10").
bool IsSaveSuffix(std::string_view suffix);

// What stands between "DKSAVE" and ".SAV": DKSAVE3.SAV gives "3",
// DKSAVE123.SAV "123", DKSAVE.SAV "". Precondition: IsSaveFileName(name).
std::string SaveSuffixOf(std::string_view name);

// The 18-character key "%04d%02d%02d%02d%02d%02d%04d" (year to millisecond,
// UTC) of a last-write time; for the years 0000 to 9999 keys compare as text
// in time order.
std::string NewestKey(const FileTime& modified);

// Whether `a` is later than `b` to the millisecond: the order of their newest
// keys, kept for times before the year 0 and after 9999 too, where the keys'
// text no longer sorts (a five-digit year, a minus sign).
bool IsLaterSave(const FileTime& a, const FileTime& b);

// The save path, relative to the game folder, of the save with this suffix:
// "SAVES/DKSAVE<suffix>.SAV", spelled as the file on disk is when one matches.
std::string SavePathFor(const GameFolder& folder, std::string_view suffix);

// The error of a save folder that is there but cannot be listed, as
// ScanSaveFolder returns it; none for a folder that lists or is missing.
std::optional<FileError> CheckSaveFolder(const GameFolder& folder);

// A save the scan found and read the header of.
struct FoundSave {
    std::string fileName;  // as on disk ("DKSAVE3.SAV", "dksave3.sav")
    std::string suffix;
    SaveHeader header;
    FileTime modified;
    // Its size and the size its counts say it has; left at zeros unless the
    // scan was asked to measure it (ScanExtents::Measured).
    SaveExtent extent;
};

// Where the suffix, a file name's own bytes, stands in a save's list entry.
inline NameSpan SaveEntryName(std::string_view suffix)
{
    return NameSpan{std::string_view("DKSAVE").size(), suffix.size()};
}

// Called for a save that cannot be opened; the scan then goes on.
using OpenFailureHandler = std::function<void(const FileError&)>;

// What a scan of the save folder found: the saves it could read the header
// of, in byte-wise name order, each with its list entry, and the newest.
struct SaveScan {
    std::vector<FoundSave> saves;
    // "DKSAVE%s.SAV %s %s %d/%d/%d  %d" of each save, at the same index;
    // empty when the scan was told to leave them. The game's text, but for
    // the suffix (SaveEntryName).
    std::vector<std::string> entries;
    // The newest readable save (latest last-write time; the first of equal
    // times); with none, the suffix is empty and the path names
    // "SAVES/DKSAVE.SAV".
    std::string newestSuffix;
    std::string newestPath;
};

// Lists the saves of the game folder's save folder in byte-wise name order
// and reads each one's header. Names that differ only in case are one save:
// the first of them that can be read, trying the one spelled "DKSAVE...SAV"
// first, then byte order; when none can, the failure of the first is
// reported and the scan goes on. Reads only each save's header.
//
// A save folder that is there but cannot be listed (no permission, not a
// folder, a loop of links) is returned as the error, named as the folder
// stands ("SAVES"), with nothing found; a game folder without a save folder
// is no error, just no saves.
//
// The list entries are formed unless `entries` says to leave them, for a
// caller that has no use for them (the saves' JSON). With `extents`
// Measured, each save's extent is found too, to tell a save that ends
// early: the scan then reads the first 8 KiB of a save, where the counts of
// a save of the game's usual size lie, and the whole save where they lie
// further in.
enum class ScanEntries { Formed, Left };
enum class ScanExtents { Skipped, Measured };
std::optional<FileError> ScanSaveFolder(const GameFolder& folder, SaveScan& scan,
                                        const OpenFailureHandler& onOpenFailure,
                                        ScanEntries entries = ScanEntries::Formed,
                                        ScanExtents extents = ScanExtents::Skipped);

// The save ScanSaveFolder takes for the newest, found without reading every
// save: from the save folder's listing and each save's last-write time, the
// newest is opened, and when it cannot be, the next newest (or its case
// twin), until one opens. `found` is false when no save could be read (the
// path then names "SAVES/DKSAVE.SAV", as the scan's does). Saves that could
// not be opened on the way, and those that cannot be asked for their time,
// are handed to `onOpenFailure` in name order; others are not opened at all.
// The error is the scan's: a save folder that cannot be listed.
struct LatestSave {
    std::string suffix;
    std::string path;
    bool found = false;
};
std::optional<FileError> FindNewestSave(const GameFolder& folder, LatestSave& newest,
                                        const OpenFailureHandler& onOpenFailure);
