#pragma once

#include <optional>
#include <string>

#include "core/FileError.h"
#include "core/GameFolder.h"
#include "core/GameFiles.h"
#include "core/ReportLanguage.h"

// Why there is no report to show, told apart as the user must act on it:
// the wrong folder, a game without saves, a game file that is missing or
// cannot be read, a save folder that cannot be listed.
struct ReportProblem {
    enum class Kind {
        NoGame,                // neither the item list nor a save folder in the folder
        NoSave,                // no save in the save folder, or no save folder
        NoItemList,            // saves, but no item list
        Unreadable,            // a save or the item list that cannot be read
        SaveFolderUnreadable,  // a save folder that is there but cannot be listed
        GameFolderUnreadable,  // the game folder is there but cannot be listed (a file, a loop of links)
    };
    Kind kind = Kind::Unreadable;
    // What failed, as the scan or the build said it: the path as opened and
    // the system's message.
    FileError error;

    // One line for the command line: "<path>: <reason>", or for a folder
    // without a game or without saves what was looked for, and where, in
    // the words of `language`.
    std::string Text(const GameFolder& folder, ReportLanguage language = ReportLanguage::English) const;
};

// What the error of a build of `folder`'s report comes to; `savesFound` is
// whether the last scan listed any save.
ReportProblem BuildProblem(const GameFolder& folder, const FileError& error, bool savesFound);
// Why the game folder itself cannot be listed, when it is there and still
// cannot be (a file or a link to one, a loop of links, no permission): the
// error names the folder as given, with the system's reason. None when it
// can be listed, or when nothing is there (no game, said as such).
std::optional<FileError> GameFolderListingError(const GameFolder& folder);

// What is said of a report built from a save that ends before its own counts
// say, once: "DKSAVE2.SAV ends early: 474 of 1453 bytes; the report shows
// what there is", with the save's file name and the size its counts give as
// far as they can be read, in the words of `language`. Empty when the save
// at `savePath` was whole.
std::string EndsEarlyText(const std::string& savePath, const SaveExtent& extent,
                          ReportLanguage language = ReportLanguage::English);
