#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

// A run without a window that a desktop launcher started (the desktop
// entry's Print the Newest Report) has no terminal to say things on, and
// its launcher waits for a window that never comes to end its busy cursor.
// Such a run shows its failure in a message box, and ends the launcher's
// startup notice either way.

// Whether a desktop launcher started this run, asking to be told when it
// has started (DESKTOP_STARTUP_ID on X11, XDG_ACTIVATION_TOKEN on Wayland),
// and the notice's id on X11. Read before the application is made: Qt takes
// the variables away as it starts.
struct LaunchNotice {
    bool launched = false;
    std::string startupId;
};
LaunchNotice TakeLaunchNotice();

// The messages of X11's startup notification that say `message`: its bytes
// and a closing nul in pieces of 20, the first to go as
// _NET_STARTUP_INFO_BEGIN, the others as _NET_STARTUP_INFO.
std::vector<std::string> StartupMessagePieces(const std::string& message);
// The message that ends the startup notice `id`: remove: ID="..." with its
// quotes and backslashes escaped.
std::string StartupRemoveMessage(const std::string& id);

// Ends a run without a window that exits with `status`, for its launcher:
// `said` (what it said on standard error) in a message box when it failed,
// then the startup notice ended. Nothing without a launcher, or without a
// display to show a box on.
void EndLaunchedRun(const LaunchNotice& notice, int status, const QStringList& said);
