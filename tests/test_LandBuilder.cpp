/*
 * Checks the code that draws a land and writes it as a map file. Shapes, drawn by calls or from a
 * text description, paint terrain codes into a LandBuilder; it gives them back cell by cell, as a
 * LandFile of separate parts, or as the finished bytes. The tests follow that path from several
 * sides: single rows against runs worked out by hand, a whole land read back through
 * DecodeLandMap, shapes by cells inside and outside their edges, and a description against the
 * same calls made directly. No land is shared between tests, so they can run in any order.
 */
#include "tools/LandBuilder.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestRows.h"
#include "core/LandMap.h"

namespace {

using namespace LandLayout;

// ---- Rows as runs ---------------------------------------------------------

struct RowCase : Row {
    // The codes are the cells of one row, and the runs are the bytes they must become. A row may
    // have any length here, even none, since EncodeLandRow is tried apart from the width of a real
    // map.
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> runs;
};

class EncodeRow : public ::testing::TestWithParam<RowCase> {};

// Whole lists of bytes are compared, so a row split in another way fails even if it holds the same
// cells. Eight cells of forest must give 0xEE, 0x2E; two runs of four, 0x8E, 0x8E, would stand for
// the same land and still be wrong.
TEST_P(EncodeRow, RunsOfOneToSevenAsLongAsTheyCanBe)
{
    EXPECT_EQ(EncodeLandRow(GetParam().codes), GetParam().runs);
}

std::vector<std::uint8_t> Repeat(std::uint8_t value, std::size_t count)
{
    // The parentheses matter: in braces the two arguments would be taken as a list of two
    // elements, not as a count and a value.
    return std::vector<std::uint8_t>(count, value);
}

// A run byte is count << 5 | code: 7 cells of forest (14) is 0xEE.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeRow,
    ::testing::Values(RowCase{{"Empty"}, {}, {}},
                      RowCase{{"OneCell"}, {14}, {0x2E}},
                      RowCase{{"SevenInOneRun"}, Repeat(14, 7), {0xEE}},
                      RowCase{{"EightSplitSevenAndOne"}, Repeat(14, 8), {0xEE, 0x2E}},
                      RowCase{{"NeighboursThatDiffer"}, {1, 2, 1}, {0x21, 0x22, 0x21}},
                      RowCase{{"CodesTakenModulo32"}, {33, 1}, {0x41}},
                      RowCase{{"FullPlainRow"},
                              Repeat(0, kWidth),
                              [] {
                                  // A run's count has three bits and ends at 7, so a row of 327
                                  // equal cells needs 46 full runs, 7 << 5 = 0xE0 each, and one of
                                  // the 5 cells left, 5 << 5 = 0xA0.
                                  std::vector<std::uint8_t> runs = Repeat(0xE0, 46);
                                  runs.push_back(0xA0);  // 46 x 7 + 5 = 327
                                  return runs;
                              }()}),
    RowName);

// A land of many shapes and every code.
LandBuilder Varied()
{
    // The order counts, since later shapes paint over earlier ones: farmland first, then the large
    // shapes, and last the small strips that must stay visible on top.
    LandBuilder land(8);
    land.rect(1, 0, 0, 326, 80).ellipse(14, 120, 300, 40, 90).line(2, {50, 100}, {200, 600}, 2);
    land.polygon(22, {{150, 800}, {326, 760}, {326, 930}, {120, 930}});
    // Strips of 1 to 9 cells, three rows high, one for each code. Code 7 gets the 8 cells from x =
    // 70 to 77, one more than a run can hold, so the strips also try the split into two runs. The
    // last one, code 31, ends at x = 314, still on the map.
    for (int code = 0; code < kTerrainCodes; ++code)
        land.rect(static_cast<std::uint8_t>(code), 10 * code, 450, 10 * code + code % 9, 452);
    return land;
}

TEST(LandBuilder, WritesTheFileTheReaderReadsBack)
{
    // The land is built once and everything below is held against it: its header bytes, its cells
    // after reading, and its rows as runs.
    const LandBuilder land = Varied();
    const std::vector<std::uint8_t> bytes = land.bytes();
    // 327 and 931 big-endian, then the first row's offset, 3728, little-endian.
    ASSERT_GE(bytes.size(), 8u);
    // The two halves of the header differ in byte order. 327 is 0x0147 and is stored 01 47, high
    // byte first, while 3728 is 0x0E90 and is stored 90 0E 00 00, low byte first. The offset
    // itself is 4 bytes of size and 931 entries of 4 bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<std::uint8_t>{0x01, 0x47, 0x03, 0xA3, 0x90, 0x0E, 0x00, 0x00}));

    LandMap read;
    // DecodeLandMap returns the damage it found, so an empty result means the file was read.
    const auto damage = DecodeLandMap(bytes, read);
    ASSERT_FALSE(damage) << damage->Text();
    // The sizes must be known to agree before std::equal runs, as its three-argument form takes
    // the length from the first range and would read past the end of a shorter second one.
    ASSERT_EQ(read.codes().size(), land.codes().size());
    EXPECT_TRUE(std::equal(read.codes().begin(), read.codes().end(), land.codes().begin()));
    // Encoding what was read must give the same bytes again, so neither direction loses or adds
    // anything.
    EXPECT_EQ(EncodeLandMap(read.codes()), bytes);

    // Every run 1 to 7 cells, and none shorter than 7 followed by one of
    // the same code: no row could be shorter.
    const LandFile file = land.file();
    ASSERT_EQ(file.rows.size(), static_cast<std::size_t>(kHeight));
    for (std::size_t y = 0; y < file.rows.size(); ++y) {
        const auto& runs = file.rows[y];
        int cells = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_GE(RunCount(runs[i]), 1) << "row " << y;
            ASSERT_LE(RunCount(runs[i]), 7) << "row " << y;
            // The counts of a row are added up because the file stores no length for it; the sum
            // of its runs is what has to come to 327.
            cells += RunCount(runs[i]);
            // Two runs of one code may stand side by side where the first is full, as in 0xEE,
            // 0x2E for eight cells. After a shorter run the same code would mean that a cell could
            // still have gone into it.
            if (i + 1 < runs.size() && RunCode(runs[i]) == RunCode(runs[i + 1])) {
                ASSERT_EQ(RunCount(runs[i]), 7) << "row " << y << " run " << i;
            }
        }
        ASSERT_EQ(cells, kWidth) << "row " << y;
    }
}

// Looks at the two ways a LandFile gets its table of offsets: worked out from the lengths of the
// rows, or set by hand as the damaged files of the map tests need it.
TEST(LandBuilder, StartsOfRowsFollowingOneAnother)
{
    LandFile file;
    // The rows are 1, 2, 0 and 1 bytes long. The third is empty, so the fourth starts at the same
    // byte, 23, and the offset repeats.
    file.rows = {{0xE0}, {0x20, 0x21}, {}, {0x40}};
    // A table of four offsets: 4 + 16 = 20.
    EXPECT_EQ(file.followingStarts(), (std::vector<std::uint32_t>{20, 21, 23, 23}));
    file.width = 0x1234;
    file.height = 4;
    // Offsets set by hand are written as they stand, even two of them for four rows, and the rows
    // follow right after. Values with a different digit pair in each byte show the order: the
    // width comes out 12 34, the second offset DD CC BB AA.
    file.starts = {7, 0xAABBCCDD};
    EXPECT_EQ(file.bytes(), (std::vector<std::uint8_t>{0x12, 0x34, 0x00, 0x04, 7, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA,
                                                       0xE0, 0x20, 0x21, 0x40}));
}

// ---- Shapes -----------------------------------------------------------------

struct ShapeCase : Row {
    // Held as a function so that each case draws on a fresh land inside the test.
    std::function<void(LandBuilder&)> draw;  // in code 5 on plains
    std::vector<LandPoint> inside;
    std::vector<LandPoint> outside;
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// Cells are sampled, not counted: the points inside and outside lie close to the edges, where a
// shape that is one cell too large or too small shows first.
TEST_P(Shapes, CoverTheirCellsAndNoOthers)
{
    LandBuilder land;
    GetParam().draw(land);
    for (const LandPoint p : GetParam().inside)
        EXPECT_EQ(land.code(p.x, p.y), 5) << p.x << ", " << p.y << " is not in the shape";
    for (const LandPoint p : GetParam().outside)
        EXPECT_EQ(land.code(p.x, p.y), 0) << p.x << ", " << p.y << " is in the shape";
}

// The borderline cells can be worked out. In the ellipse (148, 364) gives 784/1600 + 4096/8100 =
// 0.996 and is in, while (150, 380) gives 0.5625 + 0.79 = 1.35 and is out. The triangle's long
// side is x + y = 110, so (54, 54) at 108 is in and (60, 60) at 120 is out. The middle of the star
// has the outline around it twice, an even number, and stays plains.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shapes,
    ::testing::Values(
        ShapeCase{{"RectWithBothCorners"},
                  [](LandBuilder& l) { l.rect(5, 30, 40, 10, 20); },
                  {{10, 20}, {30, 40}, {10, 40}, {20, 30}},
                  {{9, 20}, {31, 40}, {10, 19}, {30, 41}}},
        ShapeCase{{"RectBeyondTheMapIsCut"},
                  [](LandBuilder& l) { l.rect(5, -100, 900, 5000, 5000); },
                  {{0, 900}, {326, 930}},
                  {{0, 899}, {326, 899}}},
        // (x - 120)^2 / 40^2 + (y - 300)^2 / 90^2 <= 1
        ShapeCase{{"Ellipse"},
                  [](LandBuilder& l) { l.ellipse(5, 120, 300, 40, 90); },
                  {{120, 300}, {80, 300}, {160, 300}, {120, 210}, {120, 390}, {148, 364}},
                  {{79, 300}, {161, 300}, {120, 209}, {120, 391}, {150, 380}}},
        ShapeCase{{"EllipseOfNoRadiusIsOneCell"},
                  [](LandBuilder& l) { l.ellipse(5, 7, 8, 0, 0); },
                  {{7, 8}},
                  {{6, 8}, {8, 8}, {7, 7}, {7, 9}}},
        ShapeCase{{"EllipseOfOneRadiusIsALine"},
                  [](LandBuilder& l) { l.ellipse(5, 50, 60, 0, 3); },
                  {{50, 57}, {50, 63}},
                  {{49, 60}, {51, 60}, {50, 56}, {50, 64}}},
        ShapeCase{{"LineWithItsEnds"},
                  [](LandBuilder& l) { l.line(5, {10, 10}, {20, 15}); },
                  {{10, 10}, {20, 15}, {14, 12}},
                  {{9, 10}, {21, 15}, {14, 14}}},
        // Cells within 2.5 of the line x = 100.
        ShapeCase{{"WideLine"},
                  [](LandBuilder& l) { l.line(5, {100, 200}, {100, 300}, 5); },
                  {{98, 250}, {102, 250}, {100, 202}, {100, 302}},
                  {{97, 250}, {103, 250}, {100, 303}}},
        ShapeCase{{"Triangle"},
                  [](LandBuilder& l) { l.polygon(5, {{10, 10}, {100, 10}, {10, 100}}); },
                  {{10, 10}, {100, 10}, {10, 100}, {20, 20}, {54, 54}},
                  {{60, 60}, {90, 90}, {9, 50}, {50, 9}}},
        // The edges of a polygon of no area are drawn all the same.
        ShapeCase{{"FlatPolygonIsItsOutline"},
                  [](LandBuilder& l) { l.polygon(5, {{10, 50}, {30, 50}, {20, 50}}); },
                  {{10, 50}, {20, 50}, {30, 50}},
                  {{9, 50}, {31, 50}, {20, 49}}},
        // A star drawn in one stroke leaves its middle out, even-odd.
        ShapeCase{{"SelfCrossingPolygonIsEvenOdd"},
                  [](LandBuilder& l) { l.polygon(5, {{100, 0}, {160, 180}, {0, 60}, {200, 60}, {40, 180}}); },
                  {{100, 30}, {30, 65}},
                  {{100, 100}, {100, 200}}},
        ShapeCase{{"Point"}, [](LandBuilder& l) { l.point(5, 326, 930); }, {{326, 930}}, {{325, 930}, {326, 929}}},
        ShapeCase{{"PointBeyondTheMapIsLeftOut"},
                  [](LandBuilder& l) { l.point(5, 327, 0).point(5, -1, 0); },
                  {},
                  {{0, 0}, {326, 0}, {0, 1}}},
        ShapeCase{{"LaterShapesPaintOver"},
                  [](LandBuilder& l) { l.rect(5, 0, 0, 20, 20).rect(0, 5, 5, 10, 10); },
                  {{0, 0}, {20, 20}, {4, 5}},
                  {{5, 5}, {10, 10}}}),
    RowName);

// Walks over the whole map and not along the line, so that stray cells far from it are found as
// well as gaps in it.
TEST(LandBuilder, LineIsUnbrokenAndKeepsToItsCourse)
{
    LandBuilder land;
    const LandPoint from{50, 100}, to{200, 600};
    // No width is given, so this is the thinnest line, and it is steeper than it is wide: 500 rows
    // down for 150 cells across. It can therefore be unbroken with one cell in each row.
    land.line(2, from, to);
    int cells = 0;
    for (int y = 0; y < kHeight; ++y) {
        int inRow = 0;
        for (int x = 0; x < kWidth; ++x) {
            if (land.code(x, y) != 2)
                continue;
            ++inRow;
            ++cells;
            // On the line x = 50 + 150 (y - 100) / 500, give or take one.
            EXPECT_NEAR(x, 50 + 150.0 * (y - 100) / 500, 1.0) << "row " << y;
        }
        // Both directions at once: rows 100 to 600 must hold a cell, the rows above and below must
        // hold none.
        EXPECT_EQ(inRow > 0, y >= 100 && y <= 600) << "row " << y;
    }
    // Rows 100 to 600 are 501 rows, and each was seen to hold a cell, so a total of 501 leaves
    // exactly one for each.
    EXPECT_EQ(cells, 501);
}

// ---- Descriptions -----------------------------------------------------------

TEST(LandDescription, DrawsWhatTheCallsDraw)
{
    // Mixes the forms a description may take: blank lines, comments on their own or after a shape,
    // tabs for spaces, \r\n line ends, and terrain by name or by number.
    const std::string description =
        "# a comment line, then a blank one\n"
        "\n"
        "fill farmland\n"
        "rect ocean 0 0 326 80   # the sea in the north\n"
        "\tellipse\tforest 120 300 40 90\r\n"
        "line 2 50 100 200 600 2\n"
        "line road 0 500 326 520\n"
        "polygon mountains 150 800 326 760 326 930 120 930\n"
        "point city 112 410";  // no line end at the end
    LandBuilder described;
    const auto error = DrawLandDescription(description, described);
    // The result is the text of the error, and empty when all lines were drawn.
    ASSERT_FALSE(error) << *error;

    LandBuilder called;
    // The same shapes in the same order, with numbers for the names: farmland is 8, ocean 1,
    // forest 14, road 24, mountains 22 and city 29.
    called.fill(8).rect(1, 0, 0, 326, 80).ellipse(14, 120, 300, 40, 90).line(2, {50, 100}, {200, 600}, 2);
    called.line(24, {0, 500}, {326, 520}).polygon(22, {{150, 800}, {326, 760}, {326, 930}, {120, 930}});
    called.point(29, 112, 410);
    EXPECT_TRUE(std::equal(described.codes().begin(), described.codes().end(), called.codes().begin()));
    // This city comes from the last line, which has no line end. Were that line dropped, the cell
    // would still be farmland, 8.
    EXPECT_EQ(described.code(112, 410), 29);
}

// The reason is the full text, with the number of its line in front, compared word for word.
struct DescriptionCase : Row {
    std::string description;
    std::string reason;
};

class LandDescriptionErrors : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(LandDescriptionErrors, NameTheLineAndWhatIsWrong)
{
    LandBuilder land;
    const auto reason = DrawLandDescription(GetParam().description, land);
    ASSERT_TRUE(reason) << "the description was taken";
    EXPECT_EQ(*reason, GetParam().reason);
}

// The part shared by the cases of an unknown terrain. It opens with the quotation mark that closes
// the word, so each case ends its own text right after the word it typed.
const std::string kUnknownTerrain =
    "\"; a terrain is a code from 0 to 31 or one of plains, ocean, river, stream, tidal-marsh, marsh, heath, "
    "farmland, wood-edge, light-wood, forest, hills, mountains, road, ford, river-piece, bridge, castle, city and flag";

INSTANTIATE_TEST_SUITE_P(
    Cases, LandDescriptionErrors,
    ::testing::Values(
        DescriptionCase{{"UnknownShape"},
                        "fill plains\n\ncircle forest 1 2 3\n",
                        "line 3: unknown shape \"circle\"; the shapes are fill, rect, ellipse, line, polygon and point"},
        DescriptionCase{{"UnknownTerrain"}, "rect forrest 0 0 1 1", "line 1: unknown terrain \"forrest" + kUnknownTerrain},
        DescriptionCase{{"TerrainCodeTooLarge"}, "point 32 1 1", "line 1: unknown terrain \"32" + kUnknownTerrain},
        DescriptionCase{{"NamesAreSmallLetters"}, "point City 1 1", "line 1: unknown terrain \"City" + kUnknownTerrain},
        DescriptionCase{{"NoTerrain"}, "rect", "line 1: rect takes a terrain and X0 Y0 X1 Y1"},
        DescriptionCase{{"TooFewNumbers"}, "rect ocean 0 0 1", "line 1: rect takes a terrain and X0 Y0 X1 Y1"},
        DescriptionCase{{"TooManyNumbers"}, "point city 1 2 3", "line 1: point takes a terrain and X Y"},
        DescriptionCase{{"EllipseTooShort"}, "ellipse forest 1 2 3", "line 1: ellipse takes a terrain and CX CY RX RY"},
        DescriptionCase{{"LineWithoutItsEnd"},
                        "line river 1 2 3",
                        "line 1: line takes a terrain and X0 Y0 X1 Y1 and an optional WIDTH"},
        DescriptionCase{{"PolygonOfTwoCorners"},
                        "polygon hills 1 1 5 5",
                        "line 1: polygon takes a terrain and at least three corners, X Y each"},
        DescriptionCase{{"PolygonWithHalfACorner"},
                        "polygon hills 1 1 5 5 9 9 4",
                        "line 1: polygon takes a terrain and at least three corners, X Y each"},
        DescriptionCase{{"FillWithNumbers"}, "fill ocean 3", "line 1: fill takes a terrain alone"},
        DescriptionCase{{"NotANumber"}, "point city 12a 4", "line 1: \"12a\" is not a whole number"},
        DescriptionCase{{"FractionIsNoWholeNumber"}, "point city 1.5 4", "line 1: \"1.5\" is not a whole number"},
        DescriptionCase{{"NumberOutOfRange"}, "point city 10001 4", "line 1: 10001 is out of range (-10000 to 10000)"},
        DescriptionCase{{"NumberBeyondAnInt"},
                        "point city 1 99999999999",
                        "line 1: 99999999999 is out of range (-10000 to 10000)"},
        DescriptionCase{{"NegativeRadius"}, "ellipse forest 1 2 -3 4", "line 1: an ellipse's radii cannot be negative"},
        DescriptionCase{{"LineOfNoWidth"}, "line river 1 2 3 4 0", "line 1: a line's width is at least 1"},
        // The line's number counts every line, blank and comment too.
        DescriptionCase{{"LineNumbersCountEveryLine"}, "# one\n\r\n\npoint\n", "line 4: point takes a terrain and X Y"}),
    RowName);

// What comes before the wrong line is drawn; nothing after it.
TEST(LandDescription, StopsAtTheFirstWrongLine)
{
    LandBuilder land;
    EXPECT_TRUE(DrawLandDescription("point city 1 1\npoint town 2 2\npoint city 3 3\n", land));
    EXPECT_EQ(land.code(1, 1), 29);
    EXPECT_EQ(land.code(3, 3), 0);
}

// An empty code means that the word is refused. Code 0 is a sound answer, plains, so it could not
// serve as the sign for that.
struct TerrainCase : Row {
    std::string word;
    std::optional<std::uint8_t> code;
};

class TerrainWords : public ::testing::TestWithParam<TerrainCase> {};

TEST_P(TerrainWords, NameOrCode)
{
    EXPECT_EQ(TerrainCodeFor(GetParam().word), GetParam().code);
}

// The numbers need no name of their own: 7 is taken although no name stands for it. The whole word
// has to be a number from 0 to 31, so "3x" is refused and not read as 3.
INSTANTIATE_TEST_SUITE_P(Cases, TerrainWords,
                         ::testing::Values(TerrainCase{{"Plains"}, "plains", 0}, TerrainCase{{"Ocean"}, "ocean", 1},
                                           TerrainCase{{"Forest"}, "forest", 14},
                                           TerrainCase{{"Mountains"}, "mountains", 22},
                                           TerrainCase{{"City"}, "city", 29}, TerrainCase{{"Flag"}, "flag", 30},
                                           TerrainCase{{"CodeZero"}, "0", 0}, TerrainCase{{"CodeOfAVariant"}, "7", 7},
                                           TerrainCase{{"LastCode"}, "31", 31},
                                           TerrainCase{{"PastTheLastCode"}, "32", std::nullopt},
                                           TerrainCase{{"Negative"}, "-1", std::nullopt},
                                           TerrainCase{{"Empty"}, "", std::nullopt},
                                           TerrainCase{{"NumberWithText"}, "3x", std::nullopt}),
                         RowName);

// Each name stands for the first code of its kind of land.
TEST(LandDescription, EveryTerrainNameIsOfItsKind)
{
    // Runs over the list itself, so a name added to it later is checked without a new case here.
    for (const TerrainName& t : TerrainNames()) {
        EXPECT_EQ(TerrainCodeFor(t.name), t.code) << t.name;
        EXPECT_LT(t.code, kTerrainCodes) << t.name;
    }
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("stream")), LandKind::Water);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("tidal-marsh")), LandKind::Marsh);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("wood-edge")), LandKind::WoodEdge);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("light-wood")), LandKind::LightWood);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("hills")), LandKind::Hills);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("ford")), LandKind::FordOrBridge);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("bridge")), LandKind::FordOrBridge);
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("castle")), LandKind::Landmark);
    // A flag is drawn on open land and counts as Plains, though its code, 30, is far from that of
    // plains, 0.
    EXPECT_EQ(LandKindOf(*TerrainCodeFor("flag")), LandKind::Plains);
}

} // namespace
