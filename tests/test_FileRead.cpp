#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Platform.h"

#if !TALLO_WINDOWS
#include <unistd.h>
#endif

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

struct ReadCase : Row {
    std::size_t size;
    std::size_t limit;
};

class ReadsTheFile : public ::testing::TestWithParam<ReadCase> {};

// Files of every size, and up to any limit: the buffer holds exactly the
// file's first `limit` bytes.
TEST_P(ReadsTheFile, UpToItsLimit)
{
    const ReadCase& c = GetParam();
    TempGameFolder game;
    const auto bytes = Pattern(c.size);
    game.writeBytes("file", bytes);

    FileBuffer buffer;
    FileStamp stamp;
    ASSERT_FALSE(ReadFileBytes(game.path("file"), c.limit, buffer, &stamp));
    const std::size_t expected = std::min(c.size, c.limit);
    ASSERT_EQ(buffer.size(), expected);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected), buffer.bytes().begin()));
    EXPECT_GT(stamp.modified.seconds, 0);

    // A moved buffer keeps the bytes; the old one is empty.
    FileBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.size(), expected);
    EXPECT_EQ(buffer.size(), 0u);
    if (expected > 0) {
        EXPECT_EQ(moved.bytes()[expected - 1], bytes[expected - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadsTheFile,
                         ::testing::Values(ReadCase{{"Empty"}, 0, 100}, ReadCase{{"OneByte"}, 1, 100},
                                           ReadCase{{"CutAtTheLimit"}, 1000, 112},
                                           ReadCase{{"JustBelow256KiB"}, 256 * 1024 - 1, 1 << 30},
                                           ReadCase{{"Exactly256KiB"}, 256 * 1024, 1 << 30},
                                           ReadCase{{"LargerThan4MiB"}, 4 * 1024 * 1024 + 7, 1 << 30},
                                           ReadCase{{"LargeCutAtTheLimit"}, 3 * 1024 * 1024, 2 * 1024 * 1024 + 1}),
                         RowName);

TEST(ReadFileBytes, ReportsWhatCannotBeRead)
{
    TempGameFolder game;
    game.mkdir("folder");
    FileBuffer buffer;

    const auto missing = ReadFileBytes(game.path("missing"), 100, buffer);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->path, game.path("missing"));
    EXPECT_EQ(missing->message, std::strerror(ENOENT));

    const auto folder = ReadFileBytes(game.path("folder"), 100, buffer);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->message, std::strerror(EISDIR));
    EXPECT_EQ(buffer.size(), 0u);
}

// A folder or file name beyond ASCII (UTF-8 here, UTF-16 for Windows) reads
// as any other, and a missing one is named exactly as given.
TEST(ReadFileBytes, PathBeyondAscii)
{
    TempGameFolder game;
    const std::string name = "\xC3\x84rger \xE6\x97\xA5/DKSAVE\xC3\xB6.SAV";  // A and o with umlaut, a CJK letter
    const auto bytes = Pattern(300);
    game.writeBytes(name, bytes);

    FileBuffer buffer;
    ASSERT_FALSE(ReadFileBytes(game.path(name), 1000, buffer));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), buffer.bytes().begin(), buffer.bytes().end()));
    EXPECT_TRUE(IsReadableFile(game.path(name)));

    const std::string missing = game.path("\xC3\x84rger \xE6\x97\xA5/gone\xC3\xB6");
    const auto error = ReadFileBytes(missing, 1000, buffer);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, missing);
    EXPECT_EQ(error->message, std::strerror(ENOENT));
}

// A device named like a save is no file to read, and reading it must not
// hang.
TEST(ReadFileBytes, DeviceIsNotARegularFile)
{
    const std::string device = TALLO_WINDOWS ? "NUL" : "/dev/null";
    FileBuffer buffer;
    const auto error = ReadFileBytes(device, 100, buffer);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, device);
    EXPECT_EQ(error->message, "Not a regular file");
    EXPECT_FALSE(IsReadableFile(device));
}

}  // namespace

#if !TALLO_WINDOWS
namespace {

// The bytes are read, not mapped: should the game cut its save short after
// it was read, the buffer still holds what was read, and the next read
// reads what is left.
TEST(ReadFileBytes, FileCutShortAfterTheReadKeepsWhatWasRead)
{
    TempGameFolder game;
    const auto bytes = Pattern(1 << 20);
    game.writeBytes("file", bytes);
    FileBuffer buffer;
    ASSERT_FALSE(ReadFileBytes(game.path("file"), bytes.size(), buffer));
    ASSERT_EQ(buffer.size(), bytes.size());

    constexpr std::size_t kKept = 10000;
    ASSERT_EQ(::truncate(game.path("file").c_str(), kKept), 0) << std::strerror(errno);
    const auto read = buffer.bytes();
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin()));
    // Read again, a second buffer holds what is left; the first, read into
    // again, does too.
    FileBuffer again;
    ASSERT_FALSE(ReadFileBytes(game.path("file"), bytes.size(), again));
    EXPECT_EQ(again.size(), kKept);
    ASSERT_FALSE(ReadFileBytes(game.path("file"), bytes.size(), buffer));
    ASSERT_EQ(buffer.size(), kKept);
    EXPECT_TRUE(std::equal(buffer.bytes().begin(), buffer.bytes().end(), bytes.begin()));
}

} // namespace
#endif

namespace {

// A folder is known by what it is, not by its name: it keeps its identity
// when renamed, a link to it has the same, and another folder put at its
// path has another. Where nothing is, there is none.
TEST(ReadFileIdentity, TellsAFolderPutBackFromTheOneThatMoved)
{
    const TempGameFolder folder;
    folder.mkdir("game");
    const std::optional<FileIdentity> before = ReadFileIdentity(folder.path("game"));
    ASSERT_TRUE(before);
    if (folder.symlink("game", "link", true)) {
        EXPECT_EQ(ReadFileIdentity(folder.path("link")), before);
    }
    std::filesystem::rename(PathFromUtf8(folder.path("game")), PathFromUtf8(folder.path("moved")));
    EXPECT_EQ(ReadFileIdentity(folder.path("moved")), before);
    EXPECT_FALSE(ReadFileIdentity(folder.path("game")));
    folder.mkdir("game");
    const std::optional<FileIdentity> after = ReadFileIdentity(folder.path("game"));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
}

} // namespace
