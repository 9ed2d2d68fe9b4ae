/*
 * Finds the town closest to a point by going once through the loaded towns, and says in which of
 * eight directions the point lies from it. The direction is worked out after the search, from the
 * winner's coordinates alone.
 */
#include "core/NearestTown.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/GameFiles.h"
#include "core/SaveLayout.h"

int CompassDirection(int px, int py, int tx, int ty)
{
    const int ax = std::abs(px - tx);
    const int ay = std::abs(py - ty);
    // Close to the town this takes in points on an axis: 2 east and 0 south of it gives 3, not 2.
    const bool diagonal = std::abs(ax - ay) <= 2;
    if (ay > ax && ty > py)
        return diagonal ? (tx > px ? 7 : 1) : 0;
    if (ay > ax)
        return diagonal ? (tx > px ? 5 : 3) : 4;
    if (tx > px)
        return diagonal ? (ty > py ? 7 : 5) : 6;
    return diagonal ? (ty > py ? 1 : 3) : 2;
}

NearestTownResult NearestTown(const GameFiles& files, int px, int py)
{
    // Squared distances between 16-bit coordinates are exact in 64 bits and
    // order the towns as the Euclidean distances do.
    NearestTownResult result;
    std::int64_t best = 0;
    int bestX = 0;
    int bestY = 0;
    const int towns = std::min(SaveLayout::kTownCount, files.loadedPlaces());
    for (int i = 0; i < towns; ++i) {
        const PlacePoint town = files.LoadPlacePoint(i);
        const std::int64_t dx = town.x - px;
        const std::int64_t dy = town.y - py;
        const std::int64_t d = dx * dx + dy * dy;
        // `best` means nothing until a town is set, hence the first test; the strict `<` keeps the
        // lower index on a tie.
        if (result.town < 0 || d < best) {
            best = d;
            result.town = i;
            bestX = town.x;
            bestY = town.y;
        }
    }
    if (result.town >= 0)
        result.direction = CompassDirection(px, py, bestX, bestY);
    return result;
}
