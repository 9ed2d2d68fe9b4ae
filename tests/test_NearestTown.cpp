/*
 * Checks two calculations: the compass direction from a town to a point, on bare numbers, and the
 * search for the closest town, on a save written to a temporary folder and opened through
 * GameFiles. Tables of named rows drive both. Directions are numbers 0 to 7, clockwise from north
 * (0 N, 2 E, 4 S, 6 W), and run from the town to the point, not the other way round.
 */
#include "core/NearestTown.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/GameFiles.h"

namespace {

// Neighbouring rows pin the border between a diagonal and a straight direction: 5 east and 3 north
// is still NE (1), 6 east and 3 north is already E (2). In the far corners row the differences are
// -65535 and 65535, beyond 16 bits, and the answer must still be SW (5).
struct CompassCase : Row {
    int px, py, tx, ty;
    int expected;
};

class Compass : public ::testing::TestWithParam<CompassCase> {};

TEST_P(Compass, DirectionFromTownToPoint)
{
    const CompassCase& c = GetParam();
    EXPECT_EQ(CompassDirection(c.px, c.py, c.tx, c.ty), c.expected)
        << "expected " << CompassNames[static_cast<std::size_t>(c.expected)];
}

// The town stands at (5, 5) unless the row says otherwise; y grows to the south.
INSTANTIATE_TEST_SUITE_P(
    Cases, Compass,
    ::testing::Values(CompassCase{{"PointAtTownIsSE"}, 5, 5, 5, 5, 3},
                      CompassCase{{"OneNorthIsNE"}, 5, 4, 5, 5, 1},
                      CompassCase{{"TenNorthIsN"}, 5, -5, 5, 5, 0},
                      CompassCase{{"OneSouthIsSE"}, 5, 6, 5, 5, 3},
                      CompassCase{{"TenSouthIsS"}, 5, 15, 5, 5, 4},
                      CompassCase{{"FiveEastThreeNorthIsNE"}, 10, 2, 5, 5, 1},
                      CompassCase{{"SixEastThreeNorthIsE"}, 11, 2, 5, 5, 2},
                      CompassCase{{"TenEastIsE"}, 15, 5, 5, 5, 2},
                      CompassCase{{"TenWestIsW"}, -5, 5, 5, 5, 6},
                      CompassCase{{"FourWestFourSouthIsSW"}, 1, 9, 5, 5, 5},
                      CompassCase{{"FiveWestFiveNorthIsNW"}, 0, 0, 5, 5, 7},
                      CompassCase{{"FiveEastFiveSouthIsSE"}, 10, 10, 5, 5, 3},
                      CompassCase{{"SteepNorthEastIsNE"}, 8, 0, 5, 5, 1},
                      CompassCase{{"SteepNorthWestIsNW"}, 2, 0, 5, 5, 7},
                      CompassCase{{"SteepSouthWestIsSW"}, 2, 10, 5, 5, 5},
                      CompassCase{{"SteepSouthEastIsSE"}, 8, 10, 5, 5, 3},
                      CompassCase{{"WideWestSouthIsW"}, 0, 8, 10, 5, 6},
                      CompassCase{{"FarCornersOfTheMap"}, -32768, 32767, 32767, -32768, 5}),
    RowName);

struct TownAt {
    int index, x, y;
};

struct NearestCase : Row {
    int places;                     // place records written; all far away unless moved
    std::optional<int> storedCount; // place count stored instead of `places`
    std::vector<TownAt> moved;
    int px, py;
    // Index of the expected place, or -1 for none; with -1 the direction is not compared.
    int town;
    int direction;
};

class Nearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(Nearest, FindsTheClosestLoadedTown)
{
    const NearestCase& c = GetParam();
    // Places a row does not move stay much farther from the point than the moved ones, so they
    // cannot win by accident.
    std::vector<PlaceSpec> places(static_cast<std::size_t>(c.places), PlaceSpec{"Far", 30000, 30000});
    for (const TownAt& t : c.moved)
        places.at(static_cast<std::size_t>(t.index)) = {"Near", static_cast<std::int16_t>(t.x), static_cast<std::int16_t>(t.y)};
    SaveBuilder save;
    for (const auto& p : places)
        save.place(p);
    // Tests whether a count is given, not its value: a stored 0 must reach the save too. With 4
    // places written and 2 stored, place 3 lies at the point itself but is not loaded, so place 1
    // wins from 500 away.
    if (c.storedCount)
        save.storedPlaceCount(static_cast<std::int16_t>(*c.storedCount));

    TempGameFolder game;
    game.writeItems(NumberedItems(2));
    game.writeSave("SAVES/DKSAVE1.SAV", save);
    GameFiles files;
    ASSERT_FALSE(files.OpenGameFiles(GameFolder(game.root()), "SAVES/DKSAVE1.SAV"));

    const NearestTownResult result = NearestTown(files, c.px, c.py);
    EXPECT_EQ(result.town, c.town);
    if (c.town >= 0) {
        EXPECT_EQ(result.direction, c.direction);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Nearest,
    ::testing::Values(
        NearestCase{{"TownAtThePoint"}, 92, {}, {{0, 40, 40}}, 40, 40, 0, 3},
        NearestCase{{"ClosestIsNotTheFirst"}, 92, {}, {{50, 1, 1}, {10, 3, 3}}, 0, 0, 50, 7},
        NearestCase{{"TieGoesToLowerIndex"}, 92, {}, {{7, 110, 100}, {3, 100, 100}}, 105, 100, 3, 2},
        NearestCase{{"LastTownCounts"}, 92, {}, {{91, 0, 0}}, 0, 1, 91, 3},
        NearestCase{{"SitesAreNotTowns"}, 120, {}, {{92, 0, 0}, {119, 0, 0}, {20, 50, 0}}, 0, 0, 20, 6},
        NearestCase{{"FewerPlacesThanTowns"}, 3, {}, {{2, -100, 0}}, -90, 0, 2, 2},
        NearestCase{{"OnlyLoadedPlacesCount"}, 4, 2, {{3, 0, 0}, {1, 500, 0}}, 0, 0, 1, 6},
        NearestCase{{"NoPlacesNoTown"}, 3, 0, {{0, 0, 0}}, 0, 0, -1, 0},
        NearestCase{{"NegativePlaceCountNoTown"}, 3, -2, {{0, 0, 0}}, 0, 0, -1, 0}),
    RowName);

} // namespace
