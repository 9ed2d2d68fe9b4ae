#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPageSize>
#include <QString>
#include <QStringList>

#include "core/FileError.h"
#include "core/ReportLanguage.h"
#include "core/ShowOptions.h"
#include "ui/WindowView.h"

// What tallo's command line asks for.
struct CommandLine {
    bool follow = false;
    // The view the window opens on, for this run; none: the one last shown.
    std::optional<WindowView> view;
    bool print = false;
    // How long --print follows its job through the print service before it
    // says that the job still waits: 0 to 3600 seconds.
    int printWaitSeconds = 60;
    bool pdf = false;
    QString pdfFile;
    // The paper of --pdf; without --paper, the current printer's.
    std::optional<QPageSize::PageSizeId> paper;
    bool map = false;
    QString mapFile;
    std::optional<QString> save;
    ShowOptions show;
    std::optional<QString> folder;
    // A save named that cannot be read: not there, or a folder.
    std::optional<FileError> saveError;
    // The language asked for with --language; empty for none.
    QString language;
    // The language the report is worded in, as chosen from that, the
    // setting and the system's.
    ReportLanguage reportLanguage = ReportLanguage::English;

    // Whether it asks for a file or a print, with no window.
    bool withoutWindow() const { return print || pdf || map; }
    // The suffix of the save named (--save, or a save as GAME_FOLDER) as
    // the core keeps names; none for the newest.
    std::optional<std::string> saveSuffix() const;
};

// What reading the command line comes to: the options to run with, or the
// exit status to stop with at once (help, version, a usage error) and what
// to say then: on standard output for status 0, else on standard error.
struct ParsedCommandLine {
    CommandLine options;
    std::optional<int> exitStatus;
    QString message;
};

// Reads the arguments that Qt has left once it took its own (the program's
// name first). A usage error names the mistake, and where to read how it is
// done, as GNU tools say it.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The folder to read the game from when the command line names none, or the
// one it names; where finding the game met several games and took none,
// `several` gets their folders.
std::string StartupGameFolder(const CommandLine& options, std::vector<std::string>* several = nullptr);
