// The one rule for every file the program writes, on a table of targets:
// the game's files and links to them are refused, so is anything that is not
// a regular file, a failed write leaves everything as it was, and a good
// write lands with the right permissions and nothing left beside it.

#include "core/FileWrite.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/FileWriteRule.h"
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
        if (target.refusal != GameRefusal::None) {
            EXPECT_TRUE(RefusedAs(target, error->refusal)) << "refused for: " << error->message;
            EXPECT_EQ(error->message, ReasonOf(error->refusal));
        } else {
            EXPECT_EQ(error->refusal, GameRefusal::None) << error->message;
            EXPECT_EQ(error->message, target.reason);
        }
        EXPECT_EQ(Snapshot(scene.scratch.root()), scratchBefore) << "something was left or changed";
        return;
    }
    ASSERT_FALSE(error) << error->Diagnostic();
    EXPECT_EQ(ReadAll(target.landsOn), text);
    EXPECT_EQ(ModeOf(target.landsOn), target.mode);
    // Nothing but the target changed; no temporary file is left.
    const auto after = AllButTheTarget(Snapshot(scene.scratch.root()), scene, target);
    const auto before = AllButTheTarget(scratchBefore, scene, target);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTargetRule, ::testing::ValuesIn(Cases()),
                         RowName);

// A copy of the save folder that its user may write into and pass through
// but not list is told by the names of the game's own saves. Run as the
// user nobody where the test runs as root, who may list any folder.
TEST(WriteFileSafely, TellsACopyThatCannotBeListedByTheGamesNames)
{
    Scene scene;
    scene.CopyWithTimes("SAVES", "backup");
    const std::string backup = scene.scratch.path("backup");
    const std::string target = backup + "/quests.svg";
    const bool asNobody = ::geteuid() == 0;
    for (const std::string& folder : {scene.game.root(), scene.game.path("SAVES"), scene.scratch.root()})
        ::chmod(folder.c_str(), 0755);
    if (asNobody) {
        ASSERT_EQ(::chown(backup.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
    }
    ASSERT_EQ(::chmod(backup.c_str(), 0333), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        // Exit 0 when refused as the game's folder; 1 when written.
        const std::optional<WriteError> error = WriteFileSafely(target, GameFolder(scene.game.root()), "map");
        ::_exit(!error ? 1 : error->refusal == GameRefusal::GameFolder ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(backup.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written into the copy; 2: could not become nobody; 3: refused otherwise";
    EXPECT_FALSE(std::filesystem::exists(target));
}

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
// target relative too: the rule holds by where the files really are. A
// folder of the game folder's own other than the save folder takes a file.
TEST(WriteFileSafely, RelativePathsAreResolved)
{
    Scene scene;
    scene.game.mkdir("notes");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scene.game.root());
    const std::optional<WriteError> save = WriteFileSafely("SAVES/../SAVES/DKSAVE1.SAV", GameFolder(), "x");
    const std::optional<WriteError> root = WriteFileSafely("notes/../report.txt", GameFolder(), "x");
    const std::optional<WriteError> inFolder = WriteFileSafely("notes/report.txt", GameFolder(), "x");
    std::filesystem::current_path(before);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->refusal, GameRefusal::GameFile);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->refusal, GameRefusal::GameFolder);
    EXPECT_FALSE(inFolder);
    EXPECT_EQ(ReadAll(scene.game.path("notes/report.txt")), "x");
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
// Where it has none, the named file that a SIGKILL leaves is removed by the
// next write into its folder, its process being gone.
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
    if (c.signal != SIGKILL || !c.named) {
        EXPECT_EQ(Snapshot(folder), before) << "something was left beside the target";
        return;
    }
    // The one file left is a temporary of ours, which the next write into
    // the folder removes.
    auto left = Snapshot(folder);
    for (const auto& [path, state] : before)
        left.erase(path);
    ASSERT_EQ(left.size(), 1u) << "not one temporary file was left";
    EXPECT_TRUE(filewrite::ParseTemporaryName(left.begin()->first)) << left.begin()->first;
    ASSERT_FALSE(WriteFileSafely(folder + "/later.txt", GameFolder(scene.game.root()), "later"));
    auto after = Snapshot(folder);
    EXPECT_EQ(after.erase("later.txt"), 1u);
    EXPECT_EQ(after, before) << "the temporary file of the killed write was not removed";
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteInterrupted,
                         ::testing::Values(InterruptCase{{"SIGINT"}, SIGINT, false},
                                           InterruptCase{{"SIGTERM"}, SIGTERM, false},
                                           InterruptCase{{"SIGKILL"}, SIGKILL, false},
                                           InterruptCase{{"SIGINTWithANamedTemporaryFile"}, SIGINT, true},
                                           InterruptCase{{"SIGTERMWithANamedTemporaryFile"}, SIGTERM, true},
                                           InterruptCase{{"SIGKILLWithANamedTemporaryFile"}, SIGKILL, true}),
                         RowName);

// A folder of the target's path swapped, again and again, with a link to
// the save folder while the writes run: each write lands in the folder it
// checked, so nothing is written into the save folder and no temporary file
// is left in either folder.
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
            WriteFileSafely(folder + "/report.txt", game, "report " + std::to_string(i) + "\n");
        if (!error)
            ++written;
        else if (error->refusal == GameRefusal::GameFolder)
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
        left[std::filesystem::path(path).filename() == "report.txt" ? "report" : path] = state.type;
    const std::string real = std::filesystem::is_symlink(folder) ? "R/D2" : "R/D";
    const std::string other = real == "R/D" ? "R/D2" : "R/D";
    const std::map<std::string, std::filesystem::file_type> expected = {
        {"R", std::filesystem::file_type::directory},
        {real, std::filesystem::file_type::directory},
        {other, std::filesystem::file_type::symlink},
        {"report", std::filesystem::file_type::regular},
    };
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(std::filesystem::exists(scene.scratch.path(real + "/report.txt")));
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
    GameRefusal refusal;  // refused as the game's, and why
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
    const bool written = c.refusal == GameRefusal::None && c.reason.empty();

    EXPECT_EQ(CheckWriteTarget(target, game).has_value(), !written);
    const std::optional<WriteError> error = WriteFileSafely(target, game, "new report");
    EXPECT_EQ(Contents(scene.game.root()), gameBefore) << "a game file changed";
    if (!written) {
        ASSERT_TRUE(error) << "written where it must not be";
        EXPECT_EQ(error->path, target);
        EXPECT_EQ(error->refusal, c.refusal) << error->message;
        EXPECT_EQ(error->message, c.refusal != GameRefusal::None ? std::string(ReasonOf(c.refusal)) : c.reason);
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
    constexpr GameRefusal kFile = GameRefusal::GameFile;
    constexpr GameRefusal kName = GameRefusal::GameName;
    constexpr GameRefusal kFolder = GameRefusal::GameFolder;
    constexpr GameRefusal kNone = GameRefusal::None;
    std::vector<PortableCase> cases = {
        {{"TheSave"}, true, "SAVES/DKSAVE1.SAV", kFile, "", nullptr},
        {{"TheItemList"}, true, "darkland.lst", kFile, "", nullptr},
        // Where names fold case, the item list itself; elsewhere a new file
        // of its name.
        {{"TheItemListInCapitals"}, true, "DARKLAND.LST", FileNamesFoldCase() ? kFile : kName, "", nullptr},
        {{"ANewFileInTheSaveFolder"}, true, "SAVES/report.txt", kFolder, "", nullptr},
        {{"ANewFileInTheGameFolder"}, true, "report.txt", kFolder, "", nullptr},
        {{"ASaveNameElsewhere"}, false, "dksave5.sav", kName, "", nullptr},
        {{"AGameFileNameElsewhere"}, false, "DARKLAND.CFG", kName, "", nullptr},
        {{"AFolder"}, false, "folder", kNone, std::strerror(EISDIR), nullptr},
        {{"AMissingFolder"}, false, "missing/report.txt", kNone, std::strerror(ENOENT), nullptr},
        {{"ANewFile"}, false, "report.txt", kNone, "", "report.txt"},
        {{"AnExistingFile"}, false, "old.txt", kNone, "", "old.txt"},
    };
#if TALLO_WINDOWS
    const std::vector<PortableCase> windows = {
        // Windows drops a name's trailing dots and spaces, and compares
        // names without regard to case.
        {{"TheItemListWithATrailingDot"}, true, "darkland.lst.", kFile, "", nullptr},
        {{"TheItemListWithATrailingSpace"}, true, "darkland.lst ", kFile, "", nullptr},
        {{"ASaveNameWithATrailingDot"}, false, "DKSAVE5.SAV.", kName, "", nullptr},
        {{"TheSaveFolderInSmallLetters"}, true, "saves/report.txt", kFolder, "", nullptr},
        {{"AnExistingFileInOtherCase"}, false, "OLD.TXT", kNone, "", "old.txt"},
        // "file:name" is a stream inside a file.
        {{"AStreamOfAFile"}, false, "old.txt:hidden", kNone, std::strerror(EINVAL), nullptr},
        {{"ADevice"}, false, "NUL", kNone, "Not a regular file", nullptr},
    };
    cases.insert(cases.end(), windows.begin(), windows.end());
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, PortableWriteRule, ::testing::ValuesIn(PortableCases()), RowName);

// A copy of the game folder or of its save folder, made with the files'
// own times, is the game's: it takes no new file. One whose files have
// times of their own is a folder like any other. On every system, by the
// folders' listings.
struct CopyCase : Row {
    const char* copied;  // of the game folder: "" for all of it
    bool keepTimes;      // the copy's files have the times of the game's
    bool refused;
};

class CopyOfTheGame : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyOfTheGame, TakesANewFileOnlyWithTimesOfItsOwn)
{
    namespace fs = std::filesystem;
    const CopyCase& c = GetParam();
    PortableScene scene;
    // The game's files were last written an hour ago; a copy without their
    // times is of now.
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* file : {"darkland.lst", "SAVES/DKSAVE1.SAV"})
        fs::last_write_time(PathFromUtf8(scene.game.path(file)), hourAgo);
    const fs::path from = PathFromUtf8(*c.copied ? scene.game.path(c.copied) : scene.game.root());
    const fs::path copy = PathFromUtf8(scene.scratch.path("copy"));
    fs::copy(from, copy, fs::copy_options::recursive);
    if (c.keepTimes)
        for (const auto& entry : fs::recursive_directory_iterator(from))
            if (entry.is_regular_file())
                fs::last_write_time(copy / fs::relative(entry.path(), from), entry.last_write_time());
    const std::string target = scene.scratch.path("copy/report.txt");

    const std::optional<WriteError> error = WriteFileSafely(target, GameFolder(scene.game.root()), "new report");
    if (c.refused) {
        ASSERT_TRUE(error) << "written into a copy of the game's folder";
        EXPECT_EQ(error->refusal, GameRefusal::GameFolder);
        EXPECT_EQ(error->message, kGameFolderRefusal);
        EXPECT_FALSE(fs::exists(PathFromUtf8(target)));
    } else {
        ASSERT_FALSE(error) << error->Diagnostic();
        const std::vector<std::uint8_t> bytes = scene.scratch.readBytes("copy/report.txt");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new report");
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyOfTheGame,
                         ::testing::Values(CopyCase{{"TheGameFolderWithItsTimes"}, "", true, true},
                                           CopyCase{{"TheSaveFolderWithItsTimes"}, "SAVES", true, true},
                                           CopyCase{{"TheGameFolderWithNewTimes"}, "", false, false},
                                           CopyCase{{"TheSaveFolderWithNewTimes"}, "SAVES", false, false}),
                         RowName);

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
    EXPECT_EQ(checked->refusal, GameRefusal::GameFile);
    ASSERT_TRUE(error) << "written where it must not be";
    EXPECT_EQ(error->refusal, GameRefusal::GameFile);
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
// directory: the rule holds by where the files really are. A folder of the
// game folder's own other than the save folder takes a file.
TEST(WriteFileSafely, RelativePathsAreResolvedOnEverySystem)
{
    PortableScene scene;
    scene.game.mkdir("notes");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(PathFromUtf8(scene.game.root()));
    const std::optional<WriteError> refused = WriteFileSafely("SAVES/../SAVES/DKSAVE1.SAV", GameFolder(), "x");
    const std::optional<WriteError> items = WriteFileSafely("./darkland.lst", GameFolder("."), "x");
    const std::optional<WriteError> root = WriteFileSafely("report.txt", GameFolder(), "x");
    const std::optional<WriteError> written = WriteFileSafely("notes/report.txt", GameFolder(), "x");
    std::filesystem::current_path(before);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->refusal, GameRefusal::GameFile);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->refusal, GameRefusal::GameFile);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->refusal, GameRefusal::GameFolder);
    EXPECT_FALSE(written);
    EXPECT_EQ(scene.game.readBytes("notes/report.txt"), std::vector<std::uint8_t>{'x'});
}

// The named temporary file tells its writer: the host (made fit for a file
// name), its boot and the process. Whatever the host is called, the name
// holds no path character and stays short.
struct HostCase : Row {
    std::string host;
    std::string tag;  // the tag it must get; empty: any fit tag other than the host's name
};

class HostTagOf : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostTagOf, IsFitForAFileName)
{
    const HostCase& c = GetParam();
    const std::string tag = filewrite::HostTag(c.host);
    if (!c.tag.empty()) {
        EXPECT_EQ(tag, c.tag);
    } else {
        EXPECT_NE(tag, c.host);
    }
    EXPECT_FALSE(tag.empty());
    EXPECT_LE(tag.size(), filewrite::kHostTagLength);
    for (const char ch : tag)
        EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-')
            << tag;
    // Hosts of other names keep other tags.
    EXPECT_NE(tag, filewrite::HostTag(c.host + "x"));
    // The writer is read back from the name, however long its parts.
    const filewrite::Writer writer{tag, filewrite::BootTag("0123456789abcdef0123456789abcdef"), UINT64_MAX};
    const std::string name = filewrite::TemporaryName(writer);
    EXPECT_LE(name.size(), filewrite::kMaxTemporaryNameLength);
    EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << name;
    const std::optional<filewrite::TemporaryOf> read = filewrite::ParseTemporaryName(name);
    ASSERT_TRUE(read) << name;
    ASSERT_TRUE(read->writer) << name;
    EXPECT_EQ(*read->writer, writer) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostTagOf,
    ::testing::Values(HostCase{{"APlainName"}, "tallo-ci", "tallo-ci"},
                      HostCase{{"ADomainName"}, "build.example.org", ""},
                      HostCase{{"PathCharacters"}, "../../etc/passwd", ""},
                      HostCase{{"NotASCII"}, "K\xc3\xbc" "che", ""},
                      HostCase{{"FarTooLong"}, std::string(300, 'h'), ""},
                      HostCase{{"LongestKept"}, std::string(filewrite::kHostTagLength, 'h'),
                               std::string(filewrite::kHostTagLength, 'h')},
                      HostCase{{"None"}, "", ""}),
    RowName);

TEST(TemporaryName, IsFreshEachTimeAndTellsThisWriter)
{
    const filewrite::Writer self = filewrite::ThisWriter();
    EXPECT_EQ(self.host, filewrite::HostTag(filewrite::HostName()));
    EXPECT_EQ(self.boot, filewrite::BootTag(filewrite::BootId()));
    EXPECT_FALSE(filewrite::ProcessGone(self.process));
    const std::string first = filewrite::TemporaryName(self);
    const std::string second = filewrite::TemporaryName(self);
    EXPECT_NE(first, second);
    ASSERT_TRUE(filewrite::ParseTemporaryName(first));
    EXPECT_EQ(filewrite::ParseTemporaryName(first)->writer, self);
}

// Which files in a folder are temporary files that a killed writer left.
struct LeftCase : Row {
    enum Writer { ThisProcess, GoneProcess, RunningProcess, OtherHost, OtherBoot, Earlier, NotOurs } writer;
    std::string file;  // for NotOurs: the file's name
    std::int64_t age;  // seconds since it was last written
    bool left;         // whether it is one to remove
};

class LeftTemporary : public ::testing::TestWithParam<LeftCase> {};

TEST_P(LeftTemporary, IsToldByItsWriter)
{
    const LeftCase& c = GetParam();
    const filewrite::Writer self{"tallo-ci", "7c1a0b", 100};
    filewrite::Writer writer = self;
    switch (c.writer) {
    case LeftCase::ThisProcess:
        break;
    case LeftCase::GoneProcess:
        writer.process = 200;
        break;
    case LeftCase::RunningProcess:
        writer.process = 300;
        break;
    case LeftCase::OtherHost:
        writer.host = "other-host";
        writer.process = 200;
        break;
    case LeftCase::OtherBoot:
        writer.boot = "7c1a0c";
        writer.process = 200;
        break;
    case LeftCase::Earlier:
    case LeftCase::NotOurs:
        break;
    }
    const std::string name = c.writer == LeftCase::Earlier   ? std::string(".tallo-5tupZMIK")
                             : c.writer == LeftCase::NotOurs ? c.file
                                                             : filewrite::TemporaryName(writer);
    // Of this host, process 200 is gone and 300 runs; the process itself
    // is never asked after.
    std::vector<std::uint64_t> asked;
    const auto gone = [&asked](std::uint64_t process) {
        asked.push_back(process);
        return process == 200;
    };
    EXPECT_EQ(filewrite::IsLeftTemporary(name, self, c.age, gone), c.left) << name;
    if (c.writer == LeftCase::ThisProcess || c.writer == LeftCase::OtherHost || c.writer == LeftCase::OtherBoot) {
        EXPECT_TRUE(asked.empty()) << "asked after a process it cannot tell";
    }
}

constexpr std::int64_t kHour = 60 * 60;

INSTANTIATE_TEST_SUITE_P(
    Writers, LeftTemporary,
    ::testing::Values(LeftCase{{"ThisProcess"}, LeftCase::ThisProcess, "", 3 * 24 * kHour, false},
                      LeftCase{{"AGoneProcessOfThisBoot"}, LeftCase::GoneProcess, "", 0, true},
                      LeftCase{{"ARunningProcessOfThisBoot"}, LeftCase::RunningProcess, "", 3 * 24 * kHour, false},
                      LeftCase{{"AnotherHostToday"}, LeftCase::OtherHost, "", 23 * kHour, false},
                      LeftCase{{"AnotherHostTwoDaysAgo"}, LeftCase::OtherHost, "", 48 * kHour, true},
                      LeftCase{{"AnotherBootToday"}, LeftCase::OtherBoot, "", 23 * kHour, false},
                      LeftCase{{"AnotherBootTwoDaysAgo"}, LeftCase::OtherBoot, "", 48 * kHour, true},
                      LeftCase{{"AnEarlierNameToday"}, LeftCase::Earlier, "", 23 * kHour, false},
                      LeftCase{{"AnEarlierNameTwoDaysAgo"}, LeftCase::Earlier, "", 48 * kHour, true},
                      LeftCase{{"ANameOfTheUsers"}, LeftCase::NotOurs, ".tallo-notes.txt", 48 * kHour, false},
                      LeftCase{{"ANameOfFourPartsNotOurs"}, LeftCase::NotOurs, ".tallo-a.b.c.d", 48 * kHour, false},
                      LeftCase{{"ANameWithAPathCharacter"}, LeftCase::NotOurs, ".tallo-h/x.0.1.abcdefgh", 48 * kHour,
                               false},
                      LeftCase{{"AProcessPast64Bits"}, LeftCase::NotOurs,
                               ".tallo-h.0.99999999999999999999.abcdefgh", 48 * kHour, false},
                      LeftCase{{"AReport"}, LeftCase::NotOurs, "report.txt", 48 * kHour, false}),
    RowName);

// A write into a folder first removes the temporary files that killed
// writers left there, and only those; on every system.
TEST(WriteFileSafely, RemovesTheTemporaryFilesKilledWritersLeft)
{
    namespace fs = std::filesystem;
    PortableScene scene;
    const filewrite::Writer self = filewrite::ThisWriter();
    filewrite::Writer otherHost = self;
    otherHost.host = filewrite::HostTag(self.host + "-elsewhere");
    filewrite::Writer otherBoot = self;
    otherBoot.boot = self.boot == "1" ? "2" : "1";
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    struct Left {
        std::string name;
        bool old;
        bool removed;
    };
    std::vector<Left> files = {
        {filewrite::TemporaryName(self), true, false},       // this process writes it
        {filewrite::TemporaryName(otherHost), false, false},  // another host may still write it
        {filewrite::TemporaryName(otherHost), true, true},
        {filewrite::TemporaryName(otherBoot), true, true},
        {".tallo-5tupZMIK", false, false},
        {".tallo-7gQx2LpA", true, true},
        {".tallo-notes", true, false},
    };
#if !TALLO_WINDOWS
    // A process of this host and boot that is gone: a child that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    filewrite::Writer gone = self;
    gone.process = static_cast<std::uint64_t>(child);
    files.push_back({filewrite::TemporaryName(gone), false, true});
#endif
    for (const Left& file : files) {
        scene.scratch.writeBytes(file.name, {'t', 'm', 'p'});
        if (file.old)
            fs::last_write_time(PathFromUtf8(scene.scratch.path(file.name)), twoDaysAgo);
    }
#if !TALLO_WINDOWS
    // A folder of our name is no temporary file. (Windows' C++ library sets
    // no time of a folder.)
    const std::string folder = filewrite::TemporaryName(otherHost);
    scene.scratch.mkdir(folder);
    fs::last_write_time(PathFromUtf8(scene.scratch.path(folder)), twoDaysAgo);
#endif

    ASSERT_FALSE(WriteFileSafely(scene.scratch.path("report.txt"), GameFolder(scene.game.root()), "new report"));

    for (const Left& file : files)
        EXPECT_EQ(fs::exists(PathFromUtf8(scene.scratch.path(file.name))), !file.removed) << file.name;
#if !TALLO_WINDOWS
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(scene.scratch.path(folder))));
#endif
    EXPECT_EQ(Contents(scene.scratch.root()).at("report.txt"), "new report");
}

} // namespace
