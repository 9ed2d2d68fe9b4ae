// The one rule for every file the program writes, on a table of targets:
// the game's files and links to them are refused, so is anything that is not
// a regular file, a failed write leaves everything as it was, and a good
// write lands with the right permissions and nothing left beside it.

#include "core/FileWrite.h"

#include <sys/wait.h>

#include <csignal>

#include <gtest/gtest.h>

#include "WriteTargets.h"

namespace {

using namespace writetargets;

class WriteTargetRule : public ::testing::TestWithParam<Case> {};

TEST_P(WriteTargetRule, RefusesOrWritesAsTheRuleSays)
{
    Scene scene;
    const Target target = GetParam().make(scene);
    if (target.path.empty())
        GTEST_SKIP() << target.skip;
    const auto gameBefore = Snapshot(scene.game.root());
    const auto scratchBefore = Snapshot(scene.scratch.root());
    const std::string text = LargeText();
    const GameFolder game(scene.game.root());

    std::optional<WriteError> error;
    {
        const Limits limits(target);
        EXPECT_EQ(CheckWriteTarget(target.path, game).has_value(), target.checked);
        error = WriteFileSafely(target.path, game, text);
    }

    EXPECT_EQ(Snapshot(scene.game.root()), gameBefore) << "a game file changed";
    if (!target.written) {
        ASSERT_TRUE(error) << "written where it must not be";
        EXPECT_EQ(error->path, target.path);
        EXPECT_EQ(error->gameFile, target.gameFile);
        if (target.gameFile)
            EXPECT_EQ(error->message, kGameFileRefusal);
        else
            EXPECT_EQ(error->message, target.reason);
        EXPECT_EQ(Snapshot(scene.scratch.root()), scratchBefore) << "something was left or changed";
        return;
    }
    ASSERT_FALSE(error) << error->Diagnostic();
    EXPECT_EQ(ReadAll(target.landsOn), text);
    EXPECT_EQ(ModeOf(target.landsOn), target.mode);
    // Nothing but the target changed; no temporary file is left.
    auto after = Snapshot(scene.scratch.root());
    const std::string landed = std::filesystem::relative(target.landsOn, scene.scratch.root()).string();
    after.erase(landed);
    auto before = scratchBefore;
    before.erase(landed);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTargetRule, ::testing::ValuesIn(Cases()),
                         RowName);

// A link is written through: it still stands, pointing where it did.
TEST(WriteFileSafely, KeepsALinkAndReplacesItsFile)
{
    Scene scene;
    scene.scratch.writeBytes("real.txt", {'o', 'l', 'd'});
    std::filesystem::create_symlink("real.txt", scene.scratch.path("report.txt"));
    ASSERT_FALSE(WriteFileSafely(scene.scratch.path("report.txt"), GameFolder(scene.game.root()), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(scene.scratch.path("report.txt")));
    EXPECT_EQ(ReadAll(scene.scratch.path("real.txt")), "new");
}

// The game folder may be given relative to the working directory, and a
// target relative too: the rule holds by where the files really are.
TEST(WriteFileSafely, RelativePathsAreResolved)
{
    Scene scene;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scene.game.root());
    const std::optional<WriteError> refused = WriteFileSafely("SAVES/../SAVES/DKSAVE1.SAV", GameFolder(), "x");
    const std::optional<WriteError> written = WriteFileSafely("report.txt", GameFolder(), "x");
    std::filesystem::current_path(before);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->gameFile);
    EXPECT_FALSE(written);
}

// SIGINT or SIGTERM in the middle of a write ends the program as the signal
// would, and takes the temporary file with it.
class WriteInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(WriteInterrupted, LeavesNoTemporaryFile)
{
    Scene scene;
    const std::string target = scene.scratch.path("report.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Large enough that writing and flushing it outlasts the wait below.
        const std::string text(256u << 20, 'x');
        ::_exit(WriteFileSafely(target, GameFolder(scene.game.root()), text) ? 1 : 0);
    }
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(scene.scratch.root()))
            seen = seen || entry.path().filename().string().starts_with("report.txt.");
        if (!seen)
            ::usleep(500);
    }
    ::kill(child, GetParam());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the temporary file never appeared";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended before the signal came";
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(std::filesystem::is_empty(scene.scratch.root()));
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteInterrupted, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM"); });

} // namespace
