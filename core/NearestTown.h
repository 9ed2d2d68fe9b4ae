#pragma once

#include <array>
#include <string_view>

#include "core/ReportWords.h"

class GameFiles;

// Direction names, indexed by direction number; x grows to the east, y to the
// south. These are also the codes a quest's direction is given by whatever
// the report's language (NearTown::direction, the JSON's "direction").
inline constexpr const std::array<std::string_view, 8>& CompassNames = EnglishWords::kCompass;

// Where the point (px, py) lies as seen from the town (tx, ty): 0 to 7.
// A point on a diagonal is one whose distances along the axes differ by at
// most 2; an equal coordinate counts as south and east.
int CompassDirection(int px, int py, int tx, int ty);

struct NearestTownResult {
    int town = -1;      // index of the nearest town, -1 when none is loaded
    int direction = 0;  // CompassDirection from that town to the point
};

// The town (places 0 to 91 of the loaded place table) nearest to (px, py);
// of equally near towns the lowest index. Only towns held in the place table
// are considered; with none, town is -1.
NearestTownResult NearestTown(const GameFiles& files, int px, int py);
