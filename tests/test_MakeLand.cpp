// tallo-make-land run as a user runs it.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/LandMap.h"
#include "tools/LandBuilder.h"

namespace {

// The build supplies the tool's path through this macro, so each test starts the real program in a
// process of its own.
const std::string kTool = TALLO_MAKE_LAND_BINARY;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The shapes are placed so that the sampled cells are certain. At row 300 the river has reached
// column 110, ten short of the forest's centre at 120. At row 410 it is at column 143, and the
// forest ended at row 390, so the city at 112 stands on the farmland of the first line.
const std::string kDescription = "fill farmland\n"
                                 "rect ocean 0 0 326 80\n"
                                 "ellipse forest 120 300 40 90\n"
                                 "line river 50 100 200 600 2\n"
                                 "point city 112 410\n";

TEST(MakeLand, DrawsTheMapOfTheDescription)
{
    TempGameFolder game;
    game.writeBytes("land.txt", Bytes(kDescription));
    const ProcessResult run = RunProcess(kTool, {game.path("land.txt"), game.path("DARKLAND.MAP")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    // The reader is given only the folder, so the output has to bear the map's own file name.
    const LandMapRead read = ReadLandMap(GameFolder(game.root()));
    ASSERT_EQ(read.status, LandMapRead::Status::Read) << (read.error ? read.error->Diagnostic() : "");
    LandBuilder expected;
    // The call returns an error when it fails, so false means the description was drawn.
    ASSERT_FALSE(DrawLandDescription(kDescription, expected));
    // The length compared is that of the map read; the expected land must hold at least as many
    // codes.
    EXPECT_TRUE(std::equal(read.land.codes().begin(), read.land.codes().end(), expected.codes().begin()));
    // These kinds are worked out by hand from the description, so they do not rest on
    // DrawLandDescription being right.
    EXPECT_EQ(read.land.kind(112, 410), LandKind::City);
    EXPECT_EQ(read.land.kind(5, 5), LandKind::Water);
    EXPECT_EQ(read.land.kind(120, 300), LandKind::Forest);
    EXPECT_EQ(read.land.kind(300, 500), LandKind::Farmland);
}

TEST(MakeLand, ReplacesAFileOnlyWithForce)
{
    TempGameFolder game;
    game.writeBytes("land.txt", Bytes(kDescription));
    game.writeBytes("DARKLAND.MAP", Bytes("not to be lost"));

    const ProcessResult refused = RunProcess(kTool, {game.path("land.txt"), game.path("DARKLAND.MAP")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tallo-make-land: " + game.path("DARKLAND.MAP") + " exists; give --force to replace it\n");
    EXPECT_EQ(game.readBytes("DARKLAND.MAP"), Bytes("not to be lost"));

    const ProcessResult forced = RunProcess(kTool, {"--force", game.path("land.txt"), game.path("DARKLAND.MAP")});
    ASSERT_EQ(forced.status, 0) << forced.err;
    LandBuilder expected;
    ASSERT_FALSE(DrawLandDescription(kDescription, expected));
    // Compares the whole file, so nothing of the old content may remain.
    EXPECT_EQ(game.readBytes("DARKLAND.MAP"), expected.bytes());
}

// Row is the base and is initialised first, which is why each case opens with a name in inner
// braces.
struct RefusalCase : Row {
    std::vector<std::uint8_t> description;
    std::string reason;  // after "tallo-make-land: <description>: "
};

class MakeLandRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MakeLandRefuses, ADescriptionItCannotDraw)
{
    TempGameFolder game;
    game.writeBytes("land.txt", GetParam().description);
    const ProcessResult run = RunProcess(kTool, {game.path("land.txt"), game.path("DARKLAND.MAP")});
    // A description that is refused gives 1; wrong arguments give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tallo-make-land: " + game.path("land.txt") + ": " + GetParam().reason + "\n");
    // Nothing is written.
    EXPECT_TRUE(game.readBytes("DARKLAND.MAP").empty());
    // An empty file would also read as no bytes; the missing stamp shows that no file was created.
    EXPECT_FALSE(ReadFileStamp(game.path("DARKLAND.MAP")));
}

// The offsets count from 0: "fill plains" and its newline take bytes 0 to 11, so the control
// character is at 12. A map file starts with its width, 327 or 0x0147, high byte first, hence 0x01
// at 0. The long case is one byte over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeLandRefuses,
    ::testing::Values(
        RefusalCase{{"WrongLine"},
                    Bytes("fill plains\npoint city 1\n"),
                    "line 2: point takes a terrain and X Y"},
        // A map file given for the description is not taken for one.
        RefusalCase{{"MapFileForTheDescription"},
                    LandBuilder().bytes(),
                    "not a text description (byte 0x01 at offset 0); give the shapes of the land as text"},
        RefusalCase{{"ControlCharacter"},
                    Bytes("fill plains\n\x1A"),
                    "not a text description (byte 0x1A at offset 12); give the shapes of the land as text"},
        RefusalCase{{"TooLong"},
                    std::vector<std::uint8_t>(1024 * 1024 + 1, ' '),
                    "more than 1 MiB, too long for a description"}),
    RowName);

TEST(MakeLand, MissingDescription)
{
    TempGameFolder game;
    const ProcessResult run = RunProcess(kTool, {game.path("none.txt"), game.path("DARKLAND.MAP")});
    EXPECT_EQ(run.status, 1);
    // Searching back from position 0 matches only at the start, so the reason after the path is
    // left open.
    EXPECT_EQ(run.err.rfind("tallo-make-land: " + game.path("none.txt") + ": ", 0), 0u) << run.err;
    EXPECT_FALSE(ReadFileStamp(game.path("DARKLAND.MAP")));
}

struct UsageCase : Row {
    std::vector<std::string> arguments;
};

class MakeLandUsage : public ::testing::TestWithParam<UsageCase> {};

// Needs no folder, as the arguments are refused by their number or form.
TEST_P(MakeLandUsage, WrongArgumentsGiveTheUsage)
{
    const ProcessResult run = RunProcess(kTool, GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: tallo-make-land [--force] DESCRIPTION OUTPUT\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The unknown option is followed by two paths, so their count is right and only the option is at
// fault.
INSTANTIATE_TEST_SUITE_P(Cases, MakeLandUsage,
                         ::testing::Values(UsageCase{{"NoArguments"}, {}}, UsageCase{{"OnePath"}, {"land.txt"}},
                                           UsageCase{{"ThreePaths"}, {"a", "b", "c"}},
                                           UsageCase{{"UnknownOption"}, {"--size", "a", "b"}}),
                         RowName);

TEST(MakeLand, HelpNamesEveryShapeAndTerrain)
{
    const ProcessResult run = RunProcess(kTool, {"--help"});
    ASSERT_EQ(run.status, 0);
    for (const char* shape : {"fill TERRAIN", "rect TERRAIN X0 Y0 X1 Y1", "ellipse TERRAIN CX CY RX RY",
                              "line TERRAIN X0 Y0 X1 Y1 [WIDTH]", "polygon TERRAIN X1 Y1", "point TERRAIN X Y"})
        EXPECT_NE(run.out.find(shape), std::string::npos) << shape;
    // Taken from the program's own table, so a terrain added there but left out of the help fails
    // here.
    for (const TerrainName& t : TerrainNames())
        EXPECT_NE(run.out.find(" " + std::string(t.name) + " " + std::to_string(t.code)), std::string::npos) << t.name;
    // The example in the help draws.
    const std::size_t example = run.out.find("For example:\n");
    // Must stop the test: npos plus 13 would wrap round to 12 and cut the text at a wrong place.
    ASSERT_NE(example, std::string::npos);
    LandBuilder land;
    // 13 is the length of the heading with its newline. All that follows is drawn, so the example
    // has to stay last in the help.
    const auto error = DrawLandDescription(run.out.substr(example + 13), land);
    EXPECT_FALSE(error) << *error;
}

} // namespace
