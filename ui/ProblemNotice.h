#pragma once

#include <QString>
#include <QStringList>

#include "core/GameFolder.h"
#include "core/ReportProblem.h"

// What the window says in place of a report that could not be built: what
// was looked for, where, the system's reason where there is one, and what to
// do about it. Paths are shown whole, from the root, so that a program
// started in the home folder says which folder it looked in. While the saves
// are followed the report comes back by itself, and the notice says so
// rather than to choose File, New.
// Where finding the game met several games (`games`, two or more), the
// notice of no game names them and says to choose one instead.
QString NoticeText(const ReportProblem& problem, const GameFolder& folder, bool following = false,
                   const QStringList& games = {});

// What the window says of a folder chosen as the game folder that holds no
// game.
QString NotAGameText(const QString& chosen);
