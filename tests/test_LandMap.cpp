/*
 * Checks the reading of the land map, first from bytes in memory and then from a file in a game
 * folder. The damaged files start as a plain land whose layout is known to the byte, are spoiled
 * in one place, and must give back the kind of damage, its text and an empty land. Sound files are
 * decoded and compared with the LandBuilder they came from, cell for cell. ReadLandMap adds the
 * search for the file by name, the limit on how much is read, and a result that tells a missing,
 * an unreadable and a damaged map apart.
 */
#include "core/Platform.h"
#include "core/LandMap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileOpens.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/FileRead.h"
#include "tools/LandBuilder.h"

namespace {

using namespace LandLayout;
using Kind = LandMapDamage::Kind;

// The plain land: every cell plains, so every row is the same 47 bytes, 46
// runs of 7 cells and one of 5, and row y starts at byte 3728 + 47 y.
constexpr std::int64_t kRowBytes = 47;
// Holds for the plain land, whose rows are all equally long; in other lands the start of a row
// depends on the runs above it. RowStart(500), for instance, is 3728 + 47 x 500 = 27228.
constexpr std::int64_t RowStart(int y)
{
    return kFirstRow + kRowBytes * y;
}
// The row after the last, 931, would start where the file ends, so the same formula gives the
// size: 3728 + 47 x 931 = 47485.
constexpr std::int64_t kPlainSize = RowStart(kHeight);
// The expected texts below spell out 3728 and 47485, so a change of the layout stops the build
// here and not in many cases that no longer fit.
static_assert(kFirstRow == 3728 && kPlainSize == 47485);

// Gives the file in parts, not as bytes, so that a case can change one row, the size or an offset
// and leave the rest as it was.
LandFile Plain()
{
    return LandBuilder().file();
}

std::vector<std::uint8_t> PlainCutTo(std::int64_t size)
{
    std::vector<std::uint8_t> bytes = Plain().bytes();
    // The sizes asked for are all below the full 47485 bytes. A larger one would add zero bytes at
    // the end in place of cutting.
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

// The plain land with its parts changed by `spoil`.
std::function<std::vector<std::uint8_t>()> PlainWith(std::function<void(LandFile&)> spoil)
{
    // The change is captured by value because the returned function runs long after the table of
    // cases was built. Each call starts from a new plain land, and bytes() comes after the change:
    // when a row grows or shrinks, the offsets of the rows below move with it, and the length of
    // that row is the one thing wrong.
    return [spoil] {
        LandFile file = Plain();
        spoil(file);
        return file.bytes();
    };
}

// The plain land with the offset of row `y` changed to `start`.
std::function<std::vector<std::uint8_t>()> PlainWithStart(int y, std::int64_t start)
{
    return PlainWith([y, start](LandFile& file) {
        // The table is first filled with the offsets that fit the rows, so that a single entry is
        // off. The rows themselves stay where they are; just the pointer to one of them lies.
        file.starts = file.followingStarts();
        file.starts[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(start);
    });
}

// Puts worked-out offsets into the expected texts, so they follow from RowStart and need not be
// typed as numbers.
std::string N(std::int64_t n)
{
    return std::to_string(n);
}

// The file is a function, so its bytes are made when the test runs and not for all cases when the
// tests are registered.
struct DamageCase : Row {
    std::function<std::vector<std::uint8_t>()> file;
    Kind kind;
    std::string text;
};

class LandMapDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LandMapDamaged, GivesTheReasonAndNoLand)
{
    const DamageCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = c.file();
    // Land from before must not survive a damaged file.
    LandMap land;
    // A sound land is read first, and the check that it is not empty makes the last line of the
    // test mean something: an empty land there can then come only from the damaged file.
    ASSERT_FALSE(DecodeLandMap(Plain().bytes(), land));
    ASSERT_FALSE(land.empty());

    // From here the sense is turned round: a result means damage, and damage is what is wanted.
    const auto damage = DecodeLandMap(bytes, land);
    ASSERT_TRUE(damage) << "a damaged file read as sound";
    // The kind is what a program can act on and the text is what a person reads, so both are
    // checked.
    EXPECT_EQ(damage->kind, c.kind);
    EXPECT_EQ(damage->Text(), c.text);
    EXPECT_TRUE(land.empty());
}

// The cases show which fault is named when a cut causes several. All row offsets are held against
// the end of the file before the runs are counted, so a cut 10 bytes into row 500 is told by row
// 501, which now starts past the end. Only in the last row, with no row after it, is the cut
// itself the reason. The cells counted there follow from the runs left: 46 of 7 cells make 322,
// and the missing run held the other 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, LandMapDamaged,
    ::testing::Values(
        DamageCase{{"Empty"}, [] { return std::vector<std::uint8_t>{}; }, Kind::NoSize, "the file is empty"},
        DamageCase{{"CutInTheWidth"},
                   [] { return PlainCutTo(1); },
                   Kind::NoSize,
                   "the file ends after 1 byte, before the map's width and height"},
        DamageCase{{"CutInTheHeight"},
                   [] { return PlainCutTo(3); },
                   Kind::NoSize,
                   "the file ends after 3 bytes, before the map's width and height"},
        DamageCase{{"OtherWidth"},
                   PlainWith([](LandFile& f) { f.width = 328; }),
                   Kind::OtherSize,
                   "the map is 328 by 931 cells, not 327 by 931"},
        DamageCase{{"OtherHeight"},
                   PlainWith([](LandFile& f) {
                       // The last row goes along with the height, so the table and the rows agree
                       // with a map of 930 rows and the size is the only fault.
                       f.height = 930;
                       f.rows.pop_back();
                   }),
                   Kind::OtherSize,
                   "the map is 327 by 930 cells, not 327 by 931"},
        // 327 is 0x0147 and 931 0x03A3; stored low byte first they read
        // as 0x4701 and 0xA303.
        DamageCase{{"SizeStoredLittleEndian"},
                   [] {
                       // Done on the finished bytes, as LandFile writes its size high byte first
                       // and has no way to turn it round. Swapped, 0x4701 is 18177 and 0xA303 is
                       // 41731.
                       std::vector<std::uint8_t> bytes = Plain().bytes();
                       std::swap(bytes[0], bytes[1]);
                       std::swap(bytes[2], bytes[3]);
                       return bytes;
                   },
                   Kind::OtherSize,
                   "the map is 18177 by 41731 cells, not 327 by 931"},
        DamageCase{{"CutRightAfterTheSize"},
                   [] { return PlainCutTo(4); },
                   Kind::CutInRowTable,
                   "the file ends after 4 bytes, within the table of row offsets (bytes 4 to 3727)"},
        DamageCase{{"CutInTheRowTable"},
                   [] { return PlainCutTo(2001); },
                   Kind::CutInRowTable,
                   "the file ends after 2001 bytes, within the table of row offsets (bytes 4 to 3727)"},
        DamageCase{{"CutRightAfterTheRowTable"},
                   [] { return PlainCutTo(kFirstRow); },
                   Kind::RowPastTheEnd,
                   "row 0 starts at byte 3728, past the end of the file (3728 bytes)"},
        DamageCase{{"CutBetweenTwoRows"},
                   [] { return PlainCutTo(RowStart(500)); },
                   Kind::RowPastTheEnd,
                   "row 500 starts at byte " + N(RowStart(500)) + ", past the end of the file (" + N(RowStart(500)) +
                       " bytes)"},
        DamageCase{{"CutInARow"},
                   [] { return PlainCutTo(RowStart(500) + 10); },
                   Kind::RowPastTheEnd,
                   "row 501 starts at byte " + N(RowStart(501)) + ", past the end of the file (" +
                       N(RowStart(500) + 10) + " bytes)"},
        // 20 runs of 7 cells.
        DamageCase{{"CutInTheLastRow"},
                   [] { return PlainCutTo(RowStart(930) + 20); },
                   Kind::CutInLastRow,
                   "the file ends after " + N(RowStart(930) + 20) + " bytes, within row 930 after 140 of its 327 cells"},
        DamageCase{{"CutBeforeTheLastRun"},
                   [] { return PlainCutTo(kPlainSize - 1); },
                   Kind::CutInLastRow,
                   "the file ends after " + N(kPlainSize - 1) + " bytes, within row 930 after 322 of its 327 cells"},
        DamageCase{{"FirstRowAfterAGap"},
                   PlainWithStart(0, kFirstRow + 4),
                   Kind::FirstRowMisplaced,
                   "the first row starts at byte 3732, not right after the table of row offsets at byte 3728"},
        DamageCase{{"FirstRowInsideTheTable"},
                   PlainWithStart(0, 100),
                   Kind::FirstRowMisplaced,
                   "the first row starts at byte 100, not right after the table of row offsets at byte 3728"},
        DamageCase{{"OffsetFarPastTheEnd"},
                   PlainWithStart(300, 0xFFFFFFFF),
                   Kind::RowPastTheEnd,
                   "row 300 starts at byte 4294967295, past the end of the file (47485 bytes)"},
        DamageCase{{"LastRowAtTheEnd"},
                   PlainWithStart(930, kPlainSize),
                   Kind::RowPastTheEnd,
                   "row 930 starts at byte 47485, past the end of the file (47485 bytes)"},
        DamageCase{{"OffsetsRunBackwards"},
                   PlainWithStart(300, RowStart(299) - 1),
                   Kind::RowBeforePrevious,
                   "row 300 starts at byte " + N(RowStart(299) - 1) + ", before row 299 (byte " + N(RowStart(299)) +
                       ")"},
        DamageCase{{"RowLongerByTwoCells"},
                   PlainWith([](LandFile& f) { f.rows[17].push_back(LandLayout::Run(2, 0)); }),
                   Kind::RowLength,
                   "row 17 holds 329 cells, not 327"},
        DamageCase{{"RowShorterByFiveCells"},
                   PlainWith([](LandFile& f) { f.rows[17].pop_back(); }),
                   Kind::RowLength,
                   "row 17 holds 322 cells, not 327"},
        DamageCase{{"RowOfNoBytes"},
                   PlainWith([](LandFile& f) { f.rows[17].clear(); }),
                   Kind::RowLength,
                   "row 17 holds 0 cells, not 327"},
        DamageCase{{"FirstRowLonger"},
                   PlainWith([](LandFile& f) { f.rows[0].push_back(LandLayout::Run(7, 3)); }),
                   Kind::RowLength,
                   "row 0 holds 334 cells, not 327"},
        // The last row ends at its 327th cell; a run reaching past it is damage.
        DamageCase{{"LastRunOfTheLastRowReachesPastIt"},
                   PlainWith([](LandFile& f) { f.rows[930].back() = LandLayout::Run(7, 0); }),
                   Kind::RowLength,
                   "row 930 holds 329 cells, not 327"},
        // The next row's offset points into this one.
        DamageCase{{"RowsOverlap"},
                   PlainWithStart(18, RowStart(17) + 20),
                   Kind::RowLength,
                   "row 17 holds 140 cells, not 327"},
        // Bytes between two rows count to the row above them.
        DamageCase{{"GapBetweenRows"},
                   PlainWith([](LandFile& f) { f.rows[17].push_back(LandLayout::Run(1, 0)); }),
                   Kind::RowLength,
                   "row 17 holds 328 cells, not 327"},
        DamageCase{{"GapOfZerosBetweenRows"},
                   PlainWith([](LandFile& f) { f.rows[17].push_back(0); }),
                   Kind::RunOfNone,
                   "row 17 has a run of 0 cells at byte " + N(RowStart(18))},
        // Count 0, terrain 14 (forest).
        DamageCase{{"RunOfNoCells"},
                   PlainWith([](LandFile& f) { f.rows[17][3] = 0x0E; }),
                   Kind::RunOfNone,
                   "row 17 has a run of 0 cells at byte " + N(RowStart(17) + 3)},
        DamageCase{{"RunOfNoCellsInTheLastRow"},
                   PlainWith([](LandFile& f) { f.rows[930][46] = 0x05; }),
                   Kind::RunOfNone,
                   "row 930 has a run of 0 cells at byte " + N(RowStart(930) + 46)},
        // The first fault in the order of the file is the one named.
        DamageCase{{"FirstFaultNamed"},
                   PlainWith([](LandFile& f) {
                       // Two faults of different kinds in one file: row 17 is two cells too long,
                       // and row 400 begins with a run of count 0. The upper row must be the one
                       // named.
                       f.rows[17].push_back(LandLayout::Run(2, 0));
                       f.rows[400][0] = 0;
                   }),
                   Kind::RowLength,
                   "row 17 holds 329 cells, not 327"}),
    RowName);

// Wherever the file is cut, short of its last byte, it is refused: the
// kind of reason follows from the part the cut falls in.
TEST(LandMapCut, AnywhereGivesAReason)
{
    // Tries all 47485 sizes from 0 up to one byte short of the whole file, where the table above
    // picks a few.
    const std::vector<std::uint8_t> whole = Plain().bytes();
    LandMap land;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // first() gives a view of the leading bytes without copying them, which keeps so many
        // rounds cheap.
        const auto damage = DecodeLandMap(std::span<const std::uint8_t>(whole).first(size), land);
        ASSERT_TRUE(damage) << "cut to " << size << " bytes and taken";
        const auto at = static_cast<std::int64_t>(size);
        // The borders are 4, 3728 and 47438, the start of the last row. Sizes 0 to 3 end within
        // the width and height, and 4 to 3727 within the table. From there up to and including
        // 47438 some row has no byte left, since a row that starts at the very end counts as past
        // it. The last 46 sizes cut into row 930.
        const Kind expected = at < kRowTable       ? Kind::NoSize
                              : at < kFirstRow     ? Kind::CutInRowTable
                              : at <= RowStart(930) ? Kind::RowPastTheEnd
                                                    : Kind::CutInLastRow;
        ASSERT_EQ(damage->kind, expected) << "cut to " << size << " bytes: " << damage->Text();
        ASSERT_TRUE(land.empty());
    }
}

// A land of every terrain code, in shapes large and small.
LandBuilder Varied()
{
    // Large areas give long runs and the thin line short ones; the points drawn afterwards lie on
    // top and stay visible.
    LandBuilder land(8);
    land.rect(1, 0, 0, 326, 80).ellipse(14, 120, 300, 40, 90).line(2, {50, 100}, {200, 600}, 2);
    land.polygon(22, {{150, 800}, {326, 760}, {326, 930}, {120, 930}});
    // Even codes go into row 450 and odd ones into row 451, ten cells apart, so that each code
    // stands alone in its surroundings. Code 1 lands at (10, 451), a cell that the test of sound
    // files looks up by itself.
    for (int code = 0; code < kTerrainCodes; ++code)
        land.point(static_cast<std::uint8_t>(code), 10 * code, 450 + code % 2);
    return land;
}

// The bytes to be read and the land they must turn out to be, made apart from each other so that a
// case can add to the bytes and still expect the same land.
struct SoundCase : Row {
    std::function<std::vector<std::uint8_t>()> file;
    std::function<LandBuilder()> land;
};

class LandMapSound : public ::testing::TestWithParam<SoundCase> {};

// Compares the cells in one go first, then tries the ways of asking for a single one, by x and y
// and by row.
TEST_P(LandMapSound, ReadsEveryCell)
{
    const SoundCase& c = GetParam();
    LandMap land;
    const auto damage = DecodeLandMap(c.file(), land);
    ASSERT_FALSE(damage) << damage->Text();
    const LandBuilder expected = c.land();
    ASSERT_EQ(land.codes().size(), static_cast<std::size_t>(kCells));
    EXPECT_TRUE(std::equal(land.codes().begin(), land.codes().end(), expected.codes().begin()));
    // The four corners catch a mix-up of width and height or an index that is off by one, and
    // (112, 451) lies well inside the map.
    const std::pair<int, int> corners[] = {{0, 0}, {326, 0}, {112, 451}, {0, 930}, {326, 930}};
    for (const auto& [x, y] : corners)
        EXPECT_EQ(land.code(x, y), expected.code(x, y)) << x << ", " << y;
    // A row is indexed by x alone, so this must be the same cell as code(10, 451).
    EXPECT_EQ(land.row(451)[10], expected.code(10, 451));
}

// Neighbours that differ everywhere: every run one cell, the longest file.
LandBuilder Checkered()
{
    // Cities go where x + y is even: row 0 starts at x = 0, row 1 at x = 1. No two neighbours in a
    // row are alike, so each of the 327 cells needs a byte of its own.
    LandBuilder land;
    for (int y = 0; y < kHeight; ++y)
        for (int x = y % 2; x < kWidth; x += 2)
            land.point(29, x, y);
    return land;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LandMapSound,
    ::testing::Values(SoundCase{{"Plain"}, [] { return Plain().bytes(); }, [] { return LandBuilder(); }},
                      SoundCase{{"Varied"}, [] { return Varied().bytes(); }, Varied},
                      SoundCase{{"EveryRunOneCell"},
                                [] {
                                    // With one byte for each cell the size is 3728 + 327 x 931 =
                                    // 308165 bytes, and no sound file can be longer, as a run
                                    // holds at least one cell. The check runs as part of the test,
                                    // because the function is called from there.
                                    const std::vector<std::uint8_t> bytes = Checkered().bytes();
                                    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), kLargestFile);
                                    return bytes;
                                },
                                Checkered},
                      // What follows the last row is no part of the land.
                      SoundCase{{"BytesAfterTheLastRow"},
                                [] {
                                    // The added bytes are a run of no cells, a full run and a
                                    // stray one. Counted to row 930 they would be damage; the
                                    // reader has to stop once that row has its 327 cells.
                                    std::vector<std::uint8_t> bytes = Varied().bytes();
                                    bytes.insert(bytes.end(), {0x00, 0xFF, 0x1A});
                                    return bytes;
                                },
                                Varied}),
    RowName);

// A span of codes, both ends included, that all belong to one kind of land.
struct KindCase : Row {
    int first;
    int last;
    LandKind kind;
};

class LandKinds : public ::testing::TestWithParam<KindCase> {};

// Each code is tried twice, alone and with the three upper bits set. A whole run byte may thus be
// passed as it is: 14 | 0xE0 is 0xEE, seven cells of forest, and still gives Forest.
TEST_P(LandKinds, OfEachTerrainCode)
{
    for (int code = GetParam().first; code <= GetParam().last; ++code) {
        EXPECT_EQ(LandKindOf(static_cast<std::uint8_t>(code)), GetParam().kind) << "code " << code;
        // The bits above a code's five are not looked at.
        EXPECT_EQ(LandKindOf(static_cast<std::uint8_t>(code | 0xE0)), GetParam().kind) << "code " << code;
    }
}

// The spans cover the codes 0 to 31 without a gap. A kind need not be one unbroken span: Water is
// 1 to 3 and again 26, FordOrBridge is 25 and 27, and Plains is 0 and again 30 and 31.
INSTANTIATE_TEST_SUITE_P(Cases, LandKinds,
                         ::testing::Values(KindCase{{"Plains"}, 0, 0, LandKind::Plains},
                                           KindCase{{"OceanAndRivers"}, 1, 3, LandKind::Water},
                                           KindCase{{"Marshes"}, 4, 5, LandKind::Marsh},
                                           KindCase{{"Heath"}, 6, 7, LandKind::Heath},
                                           KindCase{{"Farmland"}, 8, 9, LandKind::Farmland},
                                           KindCase{{"WoodEdge"}, 10, 11, LandKind::WoodEdge},
                                           KindCase{{"LightWood"}, 12, 13, LandKind::LightWood},
                                           KindCase{{"Forest"}, 14, 17, LandKind::Forest},
                                           KindCase{{"RockAndHills"}, 18, 21, LandKind::Hills},
                                           KindCase{{"Alpine"}, 22, 23, LandKind::Mountains},
                                           KindCase{{"Road"}, 24, 24, LandKind::Road},
                                           KindCase{{"Ford"}, 25, 25, LandKind::FordOrBridge},
                                           KindCase{{"RiverPieces"}, 26, 26, LandKind::Water},
                                           KindCase{{"Bridge"}, 27, 27, LandKind::FordOrBridge},
                                           KindCase{{"CastlesAndLandmarks"}, 28, 28, LandKind::Landmark},
                                           KindCase{{"City"}, 29, 29, LandKind::City},
                                           KindCase{{"FlagsArePlains"}, 30, 31, LandKind::Plains}),
                         RowName);

// ---- The file in the game folder ----------------------------------------

TEST(ReadLandMap, ReadsBackWhatTheBuilderWrote)
{
    // Goes the whole way through the disk: the builder writes the file, and the reader finds it by
    // the name of its folder alone.
    TempGameFolder game;
    const LandBuilder land = Varied();
    ASSERT_TRUE(land.write(game.path("DARKLAND.MAP")));
    // Made after the map was written, so that what is counted from here on is the reader's work
    // and not the builder's.
    const FileOpens opens;
    const LandMapRead read = ReadLandMap(GameFolder(game.root()));
    ASSERT_EQ(read.status, LandMapRead::Status::Read) << (read.error ? read.error->Diagnostic() : "");
    EXPECT_EQ(read.path, game.root() + "/DARKLAND.MAP");
    // Neither an error nor damage may be left in the result of a map that was read.
    EXPECT_FALSE(read.error);
    EXPECT_FALSE(read.damage);
    ASSERT_EQ(read.land.codes().size(), land.codes().size());
    EXPECT_TRUE(std::equal(read.land.codes().begin(), read.land.codes().end(), land.codes().begin()));
    // Read once, through the core's reader.
    EXPECT_EQ(opens.counts(), (std::map<std::string, int>{{read.path, 1}}));
}

// What lies in the game folder, as files and as folders, and what the search must make of it. An
// empty name in `found` means that no path is given back.
struct FindCase : Row {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    LandMapRead::Status status;
    std::string found;  // the name read, relative to the game folder
};

class ReadLandMapFinds : public ::testing::TestWithParam<FindCase> {};

TEST_P(ReadLandMapFinds, TheMapBesideTheItemListInAnyCase)
{
    const FindCase& c = GetParam();
    // Holds the names seen so far without regard to case. insert() reports false when a name is
    // there already; where the file system folds case too, the two could not exist side by side,
    // and the case is skipped before anything is written.
    std::set<std::string> folded;
    for (const auto* names : {&c.files, &c.folders})
        for (const std::string& name : *names)
            if (!folded.insert(FoldCase(name)).second && FileNamesFoldCase())
                GTEST_SKIP() << "this file system takes names that differ only in case for one";
    TempGameFolder game;
    // An item list is in the folder in every case, so the cases differ in nothing but the map.
    game.writeItems(NumberedItems(3));
    // All files of a case get the same bytes, so it is the path in the result, not the land, that
    // tells which of two was read.
    const std::vector<std::uint8_t> bytes = Varied().bytes();
    for (const std::string& file : c.files)
        game.writeBytes(file, bytes);
    for (const std::string& folder : c.folders)
        game.mkdir(folder);

    // The expected values tie the parts of the result together: a path unless there is no file, a
    // land only when it was read, and an error here only when it could not be. A damaged map has
    // an error as well, but none occurs in these cases.
    const LandMapRead read = ReadLandMap(GameFolder(game.root()));
    EXPECT_EQ(read.status, c.status) << (read.error ? read.error->Diagnostic() : "");
    EXPECT_EQ(read.path, c.found.empty() ? "" : game.path(c.found));
    EXPECT_EQ(read.land.empty(), c.status != LandMapRead::Status::Read);
    EXPECT_EQ(read.error.has_value(), c.status == LandMapRead::Status::Unreadable);
    // Asked for first, as most cases have no error to look into. The path in it must be the one
    // reported beside it.
    if (read.error) {
        EXPECT_EQ(read.error->path, read.path);
    }
}

// A folder with the map's name is Unreadable and not NoFile: something is there, and its path is
// worth telling. Next to a file that can be read it is passed over, even when the folder has the
// game's exact spelling and the file has not. Between two files the exact spelling decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLandMapFinds,
    ::testing::Values(FindCase{{"AsTheGameNamesIt"}, {"DARKLAND.MAP"}, {}, LandMapRead::Status::Read, "DARKLAND.MAP"},
                      FindCase{{"SmallLetters"}, {"darkland.map"}, {}, LandMapRead::Status::Read, "darkland.map"},
                      FindCase{{"MixedCase"}, {"Darkland.Map"}, {}, LandMapRead::Status::Read, "Darkland.Map"},
                      FindCase{{"None"}, {}, {}, LandMapRead::Status::NoFile, ""},
                      FindCase{{"OnlyInTheSaveFolder"}, {"SAVES/DARKLAND.MAP"}, {}, LandMapRead::Status::NoFile, ""},
                      FindCase{{"OtherNamesAreNoMap"},
                               {"DARKLAND.MAP.bak", "DARKLAND.MA", "XDARKLAND.MAP"},
                               {},
                               LandMapRead::Status::NoFile,
                               ""},
                      FindCase{{"AFolderIsNoFile"}, {}, {"darkland.map"}, LandMapRead::Status::Unreadable, "darkland.map"},
                      // Of two spellings the one that reads.
                      FindCase{{"ReadableTwinWins"},
                               {"darkland.map"},
                               {"DARKLAND.MAP"},
                               LandMapRead::Status::Read,
                               "darkland.map"},
                      FindCase{{"ExactSpellingWins"},
                               {"darkland.map", "DARKLAND.MAP"},
                               {},
                               LandMapRead::Status::Read,
                               "DARKLAND.MAP"}),
    RowName);

TEST(ReadLandMap, DamagedFileGivesItsPathAndReason)
{
    TempGameFolder game;
    // Row 17 lies in the sea and is full with 327 cells, so a run of 2 more makes 329. The small
    // letters in the file's name show that the path in the message is the one found and not the
    // one the game uses.
    LandFile file = Varied().file();
    file.rows[17].push_back(LandLayout::Run(2, 0));
    game.writeBytes("darkland.map", file.bytes());

    const LandMapRead read = ReadLandMap(GameFolder(game.root()));
    ASSERT_EQ(read.status, LandMapRead::Status::Damaged);
    EXPECT_TRUE(read.land.empty());
    ASSERT_TRUE(read.damage);
    EXPECT_EQ(read.damage->kind, Kind::RowLength);
    // Damage comes in two forms: `damage` has the kind, and `error` has the same reason with the
    // path in front, ready to be shown.
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->Diagnostic(), NativeSeparators(game.path("darkland.map")) + ": row 17 holds 329 cells, not 327");
    // The file itself could be read, so its number stays 0.
    EXPECT_EQ(read.error->number, 0);
}

// No more is read than the longest sound file holds, and that is enough
// for one: the longest land, with more after it, reads whole.
TEST(ReadLandMap, ReadsUpToTheLongestSoundFile)
{
    // The checkered land fills the limit to the last byte. A limit one byte lower would cut into
    // its last row and make a sound map look damaged.
    TempGameFolder game;
    std::vector<std::uint8_t> bytes = Checkered().bytes();
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), kLargestFile);
    // The bytes added go beyond the limit, so a reader that took in the whole file would get a
    // million more than it needs.
    bytes.resize(bytes.size() + 1000000, 0xFF);
    game.writeBytes("DARKLAND.MAP", bytes);

    const LandMapRead read = ReadLandMap(GameFolder(game.root()));
    ASSERT_EQ(read.status, LandMapRead::Status::Read) << (read.error ? read.error->Diagnostic() : "");
    const LandBuilder expected = Checkered();
    EXPECT_TRUE(std::equal(read.land.codes().begin(), read.land.codes().end(), expected.codes().begin()));

    // The result of ReadLandMap cannot show how much was read, so the reading function is called
    // with the same limit: it must succeed on the longer file and stop at 308165 bytes, not refuse
    // it.
    FileBuffer buffer;
    ASSERT_FALSE(ReadFileBytes(game.path("DARKLAND.MAP"), static_cast<std::size_t>(kLargestFile), buffer));
    EXPECT_EQ(static_cast<std::int64_t>(buffer.size()), kLargestFile);
}

TEST(ReadLandMap, LeavesTheFileAsItWas)
{
    TempGameFolder game;
    const std::vector<std::uint8_t> bytes = Varied().bytes();
    game.writeBytes("DARKLAND.MAP", bytes);
    // A fixed time is set, so that a file written anew, even with the same bytes, would show by
    // its stamp. The LL makes the product a 64-bit one; as an int it would overflow.
    game.setModified("DARKLAND.MAP", 1000000000LL * 1000000000);
    const auto before = ReadFileStamp(game.path("DARKLAND.MAP"));
    // Without this check two stamps that both could not be read would compare equal, and the test
    // would pass with nothing looked at.
    ASSERT_TRUE(before);

    ASSERT_EQ(ReadLandMap(GameFolder(game.root())).status, LandMapRead::Status::Read);
    EXPECT_EQ(ReadFileStamp(game.path("DARKLAND.MAP")), before);
    // The stamp is compared before the contents are read here, so that this second reading has no
    // part in it.
    EXPECT_EQ(game.readBytes("DARKLAND.MAP"), bytes);
}

} // namespace
