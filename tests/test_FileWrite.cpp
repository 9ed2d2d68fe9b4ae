// The one rule for every file the program writes, on a table of targets:
// the game's files and links to them are refused, so is anything that is not
// a regular file, a failed write leaves everything as it was, and a good
// write lands with the right permissions and nothing left beside it.

#include "core/FileWrite.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/Platform.h"

#if !TALLO_WINDOWS
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#endif

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"

#if !TALLO_WINDOWS
// The table of targets shared with the window's tests makes fifos, device
// nodes, links, tmpfs mounts, umasks and file size limits: POSIX only.
#include "WriteTargets.h"
#endif

namespace {

#if !TALLO_WINDOWS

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
    const GameFolder game(GameOf(scene, target));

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

// Whether `child` has a file in `folder` open, by the links in its /proc
// folder of descriptors; an unnamed file shows as "<folder>/#<inode>
// (deleted)". Waits for up to ten seconds.
bool WaitUntilWritingInto(pid_t child, const std::string& folder)
{
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    for (int i = 0; i < 20000; ++i) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(fds, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            const std::filesystem::path open = std::filesystem::read_symlink(it->path(), ec);
            if (!ec && open.string().starts_with(folder + "/"))
                return true;
        }
        ::usleep(500);
    }
    return false;
}

// A signal in the middle of a write ends the program as the signal would,
// and leaves nothing beside the target: SIGINT and SIGTERM take a named
// temporary file with them, and where the file system has unnamed files
// (Linux's own) the bytes go to one, which even SIGKILL leaves nothing of.
struct InterruptCase : Row {
    int signal;
    bool named;  // on a file system with no unnamed files, where the temporary file has a name
};

class WriteInterrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(WriteInterrupted, LeavesNothingBesideTheTarget)
{
    const InterruptCase& c = GetParam();
    Scene scene;
    std::string folder = scene.scratch.root();
    if (c.named) {
        const std::string why = scene.MountExfat("stick", 320);
        if (!why.empty())
            GTEST_SKIP() << "no file system without unnamed files: " << why;
        folder = scene.scratch.path("stick");
    }
    const std::string target = folder + "/report.txt";
    const auto before = Snapshot(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Large enough that writing and flushing it outlasts the wait below.
        const std::string text(256u << 20, 'x');
        ::_exit(WriteFileSafely(target, GameFolder(scene.game.root()), text) ? 1 : 0);
    }
    const bool writing = WaitUntilWritingInto(child, folder);
    ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "the temporary file was never opened";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended before the signal came";
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(Snapshot(folder), before) << "something was left beside the target";
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteInterrupted,
                         ::testing::Values(InterruptCase{{"SIGINT"}, SIGINT, false},
                                           InterruptCase{{"SIGTERM"}, SIGTERM, false},
                                           InterruptCase{{"SIGKILL"}, SIGKILL, false},
                                           InterruptCase{{"SIGINTWithANamedTemporaryFile"}, SIGINT, true},
                                           InterruptCase{{"SIGTERMWithANamedTemporaryFile"}, SIGTERM, true}),
                         RowName);

// A folder of the target's path swapped, again and again, with a link to
// the save folder while the writes run: each write lands in the folder it
// checked, so the save is never written and no temporary file is left in
// either folder.
TEST(WriteFileSafely, HoldsItsFolderWhileAFolderOfThePathIsSwapped)
{
    Scene scene;
    scene.scratch.mkdir("R/D");
    std::filesystem::create_symlink(scene.game.path("SAVES"), scene.scratch.path("R/D2"));
    const std::string folder = scene.scratch.path("R/D");
    const std::string link = scene.scratch.path("R/D2");
    const auto gameBefore = Snapshot(scene.game.root());
    const GameFolder game(scene.game.root());

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        while (!stop.load())
            if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0)
                swaps.fetch_add(1);
    });
    int written = 0;
    int refused = 0;
    std::vector<std::string> failures;
    for (int i = 0; i < 1000; ++i) {
        const std::optional<WriteError> error =
            WriteFileSafely(folder + "/DKSAVE1.SAV", game, "report " + std::to_string(i) + "\n");
        if (!error)
            ++written;
        else if (error->gameFile)
            ++refused;
        else
            failures.push_back(error->Diagnostic());
    }
    stop.store(true);
    swapper.join();

    EXPECT_EQ(Snapshot(scene.game.root()), gameBefore) << "a game file changed";
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Both sides of the swap were met: the writes did race it.
    EXPECT_GT(swaps.load(), 0);
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
    // Beside the folder and the link there is nothing, and in the folder
    // only the report.
    std::map<std::string, std::filesystem::file_type> left;
    for (const auto& [path, state] : Snapshot(scene.scratch.root()))
        left[std::filesystem::path(path).filename() == "DKSAVE1.SAV" ? "report" : path] = state.type;
    const std::string real = std::filesystem::is_symlink(folder) ? "R/D2" : "R/D";
    const std::string other = real == "R/D" ? "R/D2" : "R/D";
    const std::map<std::string, std::filesystem::file_type> expected = {
        {"R", std::filesystem::file_type::directory},
        {real, std::filesystem::file_type::directory},
        {other, std::filesystem::file_type::symlink},
        {"report", std::filesystem::file_type::regular},
    };
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(std::filesystem::exists(scene.scratch.path(real + "/DKSAVE1.SAV")));
}

#endif

// The rule again on targets that every system has, so that it is checked on
// Windows too, where the file is replaced with MoveFileEx; and the targets
// that only Windows' file names have (a trailing dot, a stream, another
// case of the save folder).

// Every file below `root` by its path relative to it, with its bytes
// (empty for a folder).
std::map<std::string, std::string> Contents(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    const fs::path base = PathFromUtf8(root);
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files[Utf8FromPath(fs::relative(entry.path(), base))] = bytes;
    }
    return files;
}

// A game folder with its save and item list, and a folder of the test's own.
struct PortableScene {
    PortableScene()
    {
        game.writeItems(NumberedItems(4));
        game.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder());
        scratch.writeBytes("old.txt", {'o', 'l', 'd'});
        scratch.mkdir("folder");
    }
    TempGameFolder game;
    TempGameFolder scratch;
};

struct PortableCase : Row {
    bool inGame;          // the target lies in the game folder, else in the scratch folder
    const char* target;   // relative to that folder
    bool gameFile;        // refused as one of the game's files
    std::string reason;   // otherwise the reason it is refused for; empty when it is written
    const char* landsOn;  // for a write: the file in the scratch folder that receives the bytes
};

class PortableWriteRule : public ::testing::TestWithParam<PortableCase> {};

TEST_P(PortableWriteRule, RefusesOrWritesAsTheRuleSays)
{
    const PortableCase& c = GetParam();
    PortableScene scene;
    const std::string target = (c.inGame ? scene.game : scene.scratch).path(c.target);
    const GameFolder game(scene.game.root());
    const auto gameBefore = Contents(scene.game.root());
    const auto scratchBefore = Contents(scene.scratch.root());
    const bool written = !c.gameFile && c.reason.empty();

    EXPECT_EQ(CheckWriteTarget(target, game).has_value(), !written);
    const std::optional<WriteError> error = WriteFileSafely(target, game, "new report");
    EXPECT_EQ(Contents(scene.game.root()), gameBefore) << "a game file changed";
    if (!written) {
        ASSERT_TRUE(error) << "written where it must not be";
        EXPECT_EQ(error->path, target);
        EXPECT_EQ(error->gameFile, c.gameFile);
        EXPECT_EQ(error->message, c.gameFile ? std::string(kGameFileRefusal) : c.reason);
        EXPECT_EQ(Contents(scene.scratch.root()), scratchBefore) << "something was left or changed";
        return;
    }
    ASSERT_FALSE(error) << error->Diagnostic();
    // The target holds the new bytes, and nothing else changed: no temporary
    // file is left beside it.
    auto expected = scratchBefore;
    expected[c.landsOn] = "new report";
    EXPECT_EQ(Contents(scene.scratch.root()), expected);
}

std::vector<PortableCase> PortableCases()
{
    std::vector<PortableCase> cases = {
        {{"TheSave"}, true, "SAVES/DKSAVE1.SAV", true, "", nullptr},
        {{"TheItemList"}, true, "darkland.lst", true, "", nullptr},
        {{"TheItemListInCapitals"}, true, "DARKLAND.LST", true, "", nullptr},
        {{"ANewFileInTheSaveFolder"}, true, "SAVES/report.txt", true, "", nullptr},
        {{"AFolder"}, false, "folder", false, std::strerror(EISDIR), nullptr},
        {{"AMissingFolder"}, false, "missing/report.txt", false, std::strerror(ENOENT), nullptr},
        {{"ANewFile"}, false, "report.txt", false, "", "report.txt"},
        {{"AnExistingFile"}, false, "old.txt", false, "", "old.txt"},
    };
#if TALLO_WINDOWS
    const std::vector<PortableCase> windows = {
        // Windows drops a name's trailing dots and spaces, and compares
        // names without regard to case.
        {{"TheItemListWithATrailingDot"}, true, "darkland.lst.", true, "", nullptr},
        {{"TheItemListWithATrailingSpace"}, true, "darkland.lst ", true, "", nullptr},
        {{"TheSaveFolderInSmallLetters"}, true, "saves/report.txt", true, "", nullptr},
        {{"AnExistingFileInOtherCase"}, false, "OLD.TXT", false, "", "old.txt"},
        // "file:name" is a stream inside a file.
        {{"AStreamOfAFile"}, false, "old.txt:hidden", false, std::strerror(EINVAL), nullptr},
        {{"ADevice"}, false, "NUL", false, "Not a regular file", nullptr},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, PortableWriteRule, ::testing::ValuesIn(PortableCases()), RowName);

// The game's files are known by what they are, not by their names: a hard
// link to one is refused on every system (on Windows by the volume's serial
// number and the file index).
class OtherNameOfAGameFile : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherNameOfAGameFile, IsRefused)
{
    PortableScene scene;
    const std::string target = scene.scratch.path("report.txt");
    std::error_code ec;
    std::filesystem::create_hard_link(PathFromUtf8(scene.game.path(GetParam())), PathFromUtf8(target), ec);
    if (ec)
        GTEST_SKIP() << "no hard links here: " << ec.message();
    const GameFolder game(scene.game.root());
    const auto gameBefore = Contents(scene.game.root());
    const auto scratchBefore = Contents(scene.scratch.root());

    const std::optional<WriteError> checked = CheckWriteTarget(target, game);
    const std::optional<WriteError> error = WriteFileSafely(target, game, "new report");
    ASSERT_TRUE(checked) << "passed the check";
    EXPECT_TRUE(checked->gameFile);
    ASSERT_TRUE(error) << "written where it must not be";
    EXPECT_TRUE(error->gameFile);
    EXPECT_EQ(error->message, kGameFileRefusal);
    EXPECT_EQ(Contents(scene.game.root()), gameBefore) << "a game file changed";
    EXPECT_EQ(Contents(scene.scratch.root()), scratchBefore) << "something was left or changed";
}

INSTANTIATE_TEST_SUITE_P(HardLinks, OtherNameOfAGameFile, ::testing::Values("SAVES/DKSAVE1.SAV", "darkland.lst"),
                         [](const auto& info) { return std::string(info.index == 0 ? "TheSave" : "TheItemList"); });

// Writing over the same file again and again replaces it each time: the
// rename over an existing file is what Windows' plain rename refuses.
TEST(WriteFileSafely, ReplacesAnExistingFileEachTime)
{
    PortableScene scene;
    const std::string target = scene.scratch.path("report.txt");
    const GameFolder game(scene.game.root());
    for (const char* text : {"first", "second, longer than the first", "third"}) {
        ASSERT_FALSE(WriteFileSafely(target, game, text)) << text;
        EXPECT_EQ(Contents(scene.scratch.root()).at("report.txt"), text);
    }
    EXPECT_EQ(Contents(scene.scratch.root()).size(), 3u) << "something was left beside the report";
}

// The game folder and the target may be given relative to the working
// directory: the rule holds by where the files really are.
TEST(WriteFileSafely, RelativePathsAreResolvedOnEverySystem)
{
    PortableScene scene;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(PathFromUtf8(scene.game.root()));
    const std::optional<WriteError> refused = WriteFileSafely("SAVES/../SAVES/DKSAVE1.SAV", GameFolder(), "x");
    const std::optional<WriteError> items = WriteFileSafely("./darkland.lst", GameFolder("."), "x");
    const std::optional<WriteError> written = WriteFileSafely("report.txt", GameFolder(), "x");
    std::filesystem::current_path(before);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->gameFile);
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->gameFile);
    EXPECT_FALSE(written);
    EXPECT_EQ(scene.game.readBytes("report.txt"), std::vector<std::uint8_t>{'x'});
}

} // namespace
