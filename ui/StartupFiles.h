#pragma once

#include <QLoggingCategory>

#include "core/FindGame.h"

// The files read at the start that the user, or a program of the user's,
// may have put anything at: the settings file and DOSBox's configurations.
// What is passed over is logged under "tallo.startup": the settings file at
// warning level, which shows by default; DOSBox's configurations at debug
// level, which shows only when asked for (QT_LOGGING_RULES="tallo.startup.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Where the settings file is no regular file of at most kConfigurationCap
// bytes (a pipe, which QSettings would wait on for ever; a folder; a device),
// the settings of this run are the defaults, kept nowhere, so that the file
// is neither read nor written over. To be called before anything makes a
// QSettings.
void GuardSettingsFile();

// The trace to find the game with: each configuration passed over, at
// debug level.
FindTrace StartupTrace();
