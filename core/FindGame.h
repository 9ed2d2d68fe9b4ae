#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"

// Where the Darklands game is when nobody said so: a program started from a
// desktop menu starts in the home folder, not in the game's.
//
// Every path here is a folder's path as the system takes it; "" is the
// working directory.

// Whether `folder` holds a game: the item list darkland.lst or a save folder
// SAVES, in any case.
bool HoldsGame(const std::string& folder);
// Whether it holds both, as an installed game does.
bool HoldsWholeGame(const std::string& folder);

// The game folder that a folder chosen in the window stands for: the folder
// itself when it holds a game; the folder above a save folder (one named
// SAVES in any case) that holds a game; or, by the same rule, the DARKLAND
// subfolder (in any case) that the store editions install the game in.
// Nothing for any other folder.
std::optional<std::string> GameFolderFor(const std::string& chosen);

// Told of each file that finding the game passes over, one line each:
// "<path>: <why>". May be empty.
using FindTrace = std::function<void(std::string_view)>;

// The largest configuration file that is read; a larger one is passed over.
inline constexpr std::size_t kConfigurationCap = 1024 * 1024;

// A configuration file that the user, or a program of the user's, may have
// put anything at: DOSBox's, this program's settings. It is opened without
// waiting (a pipe has no writer to wait for), taken only when it is a regular
// file of at most kConfigurationCap bytes, and never throws.
struct Configuration {
    std::string text;
    // Why what stands at the path was not read; none when it was read or
    // when there is nothing there.
    std::optional<std::string> skipped;
};
Configuration ReadConfiguration(const std::string& path);

// The game whose save folder `folder` is: the folder above it, when
// `folder` is named SAVES (in any case; "" and "." are named as the working
// directory is), holds no game itself, and the folder above holds one.
// Nothing otherwise.
std::optional<std::string> GameOfSaveFolder(const std::string& folder);

// What a program's folder argument names, as a file manager hands it on: the
// game folder itself, its save folder (SAVES in any case, in a folder that
// holds a game; "." in it too), or one of its saves (a file DKSAVE*.SAV in
// such a save folder), which is then the save to report on. Anything else
// is taken as the game folder as it is.
//
// A save's name (DKSAVE*.SAV) that names nothing, or a folder, is no game
// folder but a save that cannot be read: `saveError` says so of the path as
// given ("<path>: No such file or directory", "Is a directory"); where its
// folder is a game's save folder, that game and the save's suffix are
// given as well.
struct GameArgument {
    std::string folder;
    std::optional<std::string> saveSuffix;  // a save named: what stands between DKSAVE and .SAV
    std::optional<FileError> saveError;
};
GameArgument ReadGameArgument(const std::string& given);

// The folders the [autoexec] section of a DOSBox configuration mounts as
// drives ("mount C /games", "mount d "~/My Games" -t cdrom"), in order, with
// a leading ~ made `home`.
std::vector<std::string> DosboxMounts(const std::string& configuration, const std::string& home);

// The folders that the places where games are installed are named relative
// to. An empty one stands for no such folder, and its places are not looked at.
struct InstallRoots {
    std::string home;          // the user's home folder
    std::string configHome;    // XDG_CONFIG_HOME, or home/.config
    std::string localAppData;  // Windows' %LOCALAPPDATA%
    std::string systemDrive;   // the root of Windows' system drive, "C:/"
};

// What this system gives for the Windows roots: %LOCALAPPDATA% and the root
// of %SystemDrive% (C:/ without it) on Windows, "" elsewhere.
std::string WindowsLocalAppData();
std::string WindowsSystemDrive();

// The roots of this system and its user: the home folder (HOME; on Windows
// USERPROFILE), the configuration folder (XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config; on Windows %LOCALAPPDATA%, as Qt takes it),
// and the Windows roots below.
InstallRoots SystemInstallRoots();

// The games installed in the usual places, each once and each holding the
// whole game: the folders that DOSBox's configurations mount (DOSBox 0.74's
// ~/.dosbox/dosbox-*.conf, DOSBox Staging's and DOSBox-X's under the
// configuration folder, the same programs' Flatpak folders under
// ~/.var/app, and %LOCALAPPDATA%\DOSBox\dosbox-*.conf on Windows), and the
// store editions (GOG's and Steam's folders on Windows' drive C: or Wine's,
// Heroic, Steam for Linux), each with the game in the folder itself or in its
// DARKLAND subfolder. A configuration that cannot be read as
// ReadConfiguration reads it is passed over and told to `trace`. With
// `looked`, it is given where it looked, for saying so: each place under
// each root as its pattern ("/home/u/.dosbox/dosbox-*.conf", "C:/GOG
// Games/Darklands"), then each folder a configuration mounts.
std::vector<std::string> InstalledGames(const InstallRoots& roots, const FindTrace& trace = {},
                                        std::vector<std::string>* looked = nullptr);

struct StartupPlaces {
    std::optional<std::string> commandLine;  // the folder named on the command line
    std::string workingDirectory;            // "" for the working directory itself
    std::optional<std::string> remembered;   // the folder last chosen in the window
    std::string home;                        // the user's home folder; "" for none
    std::string configHome;                  // XDG_CONFIG_HOME, or home/.config
    std::string localAppData = WindowsLocalAppData();
    std::string systemDrive = WindowsSystemDrive();
    FindTrace trace;                         // told of the configurations passed over
};

// The folder to start on, in this order: the folder named on the command
// line; the working directory when it holds a game, or the game whose save
// folder it is; the remembered folder when it still holds one; the one game
// found in the usual install places; else the working directory. Where the install places hold more than one
// game there is no knowing which is meant, and none of them is taken: with
// `several`, it is given them, for saying so.
std::string StartupFolder(const StartupPlaces& places, std::vector<std::string>* several = nullptr);

// Where a program that keeps no settings of its own takes the game from when
// it is named no folder: the working directory when it holds a game, or the
// game whose save folder it is; else the one game installed in the usual
// places (InstalledGames).
struct FoundGame {
    std::string folder;                // "" for the working directory itself
    bool installed = false;            // found in the install places
    std::vector<std::string> several;  // the install places hold these games, and none was taken
    std::vector<std::string> looked;   // where the install places were looked at, as InstalledGames says
};
FoundGame FindGameFrom(const std::string& workingDirectory, const InstallRoots& roots, const FindTrace& trace = {});
