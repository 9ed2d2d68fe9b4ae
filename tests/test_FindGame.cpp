#include "core/FindGame.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Platform.h"

#if !TALLO_WINDOWS
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A layout of folders and files under the test's own root: "a/b/" is a
// folder, "a/f=text" a file holding `text`, in which "{root}" stands for the
// root's path. The home folder is "home", the configuration folder "config",
// the working directory "work"; Windows' %LOCALAPPDATA% is "appdata" and its
// drive C: "drive".
void Lay(const TempGameFolder& root, const std::vector<std::string>& entries)
{
    // These five exist in every layout, even one without entries, so each place that PlacesIn
    // names is a real folder. An empty "work" is what many rows expect when the search finds
    // nothing.
    root.mkdir("home");
    root.mkdir("config");
    root.mkdir("work");
    root.mkdir("appdata");
    root.mkdir("drive");
    for (const std::string& entry : entries) {
        // The ending is tested before any '=' is looked for, so the text of a file entry must not
        // end in '/', or the whole entry would be made as a folder.
        if (entry.ends_with('/')) {
            root.mkdir(entry);
            continue;
        }
        // The first '=' separates path from text: the text may hold more of them, as
        // "fullscreen=false" does, but the path may not. An entry without one is an empty file,
        // and substr(0, npos) below then gives the whole entry as its path.
        const std::size_t equals = entry.find('=');
        std::string text = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        // The search goes on behind the inserted path, so a path is never searched for the mark
        // again. In "mount C {root}/dos" the mark is at 8; with a root of 20 characters the next
        // search starts at 28. The 6 in the replacement is the length of "{root}".
        for (std::size_t at = text.find("{root}"); at != std::string::npos;
             at = text.find("{root}", at + root.root().size()))
            text.replace(at, 6, root.root());
        root.writeBytes(entry.substr(0, equals), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
}

// The places to start from, all within the root.
StartupPlaces PlacesIn(const TempGameFolder& root)
{
    // The command line, the remembered folder and the trace are left for the test to set. The two
    // Windows places are filled on every platform, which lets the rows for Windows layouts run
    // elsewhere too.
    StartupPlaces places;
    places.workingDirectory = root.path("work");
    places.home = root.path("home");
    places.configHome = root.path("config");
    places.localAppData = root.path("appdata");
    places.systemDrive = root.path("drive");
    return places;
}

// The entries of a whole game in `folder`.
std::vector<std::string> Game(const std::string& folder, const std::string& saves = "SAVES")
{
    // Without a '=' the item list is laid as an empty file; the rows expect that to be enough for
    // a game. The slash at the end makes the second entry a folder.
    return {folder + "/darkland.lst", folder + "/" + saves + "/"};
}

// Lets a row join a game's entries with its own. A braced list cannot be an operand of +, which is
// why the rows spell out std::vector<std::string>{...} on the right.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the large configurations. 8000 times the 19 characters of "mount C {root}/dos" and its
// line end make 152,000 characters, before Lay puts the longer or shorter root path in.
std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// The row's name sits in the base, so a row begins with a braced name of its own: {{"Remembered"},
// ...}. An empty {} for an optional means that the place is not given at all, which differs from
// giving an empty path.
struct StartupCase : Row {
    std::vector<std::string> entries;
    std::optional<std::string> commandLine;  // relative to the root
    std::optional<std::string> remembered;   // relative to the root
    std::string expected;                    // relative to the root
};

class StartupFolderFor : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupFolderFor, TakesTheFirstPlaceThatHoldsAGame)
{
    const StartupCase& c = GetParam();
    TempGameFolder root;
    Lay(root, c.entries);
    StartupPlaces places = PlacesIn(root);
    // Set only when the row has a value; otherwise the member keeps the state that StartupPlaces
    // gives it, and the search runs as if no such folder had been named.
    if (c.commandLine)
        places.commandLine = root.path(*c.commandLine);
    if (c.remembered)
        places.remembered = root.path(*c.remembered);
    // The callback holds a reference to this string, so the string has to outlive the search.
    std::string traced;
    places.trace = [&](std::string_view line) { traced += std::string(line) + "\n"; };
    // Compared as plain text, without normalising: the answer must be spelled as the root gives
    // it, including the case of folder names on the disk.
    EXPECT_EQ(StartupFolder(places), root.path(c.expected));
    // A configuration that is missing, or read, is nothing to speak of.
    EXPECT_EQ(traced, "");
}

const std::string kDosboxFile = "home/.dosbox/dosbox-0.74-3.conf";
const std::string kStagingFile = "config/dosbox/dosbox-staging.conf";
const std::string kDosboxXFile = "config/dosbox-x/dosbox-x-2024.03.01.conf";
const std::string kWindowsDosboxFile = "appdata/DOSBox/dosbox-0.74-3.conf";
// These are the beginnings of Lay entries, path and '=', to which a row adds the file's text.
// Strings at this level are initialised from top to bottom, so the paths have to stand above them.
const std::string kDosbox = kDosboxFile + "=";
const std::string kStaging = kStagingFile + "=";
const std::string kGog = "home/.wine/drive_c/GOG Games/Darklands/DARKLAND";
const std::string kSteam = "home/.local/share/Steam/steamapps/common/Darklands/DARKLAND";

// A DOSBox configuration at `file` that mounts the game in "dos/DARKLAND" as
// drive C:.
std::vector<std::string> MountingDos(const std::string& file)
{
    // The mount names the folder above the game, so the search must look one level below the
    // mounted folder to reach "dos/DARKLAND". The "C:" line is there as an ordinary line that is
    // no mount.
    return Game("dos/DARKLAND") + std::vector<std::string>{file + "=[autoexec]\nmount C {root}/dos\nC:\n"};
}

// After the name come the layout, the command line, the remembered folder and the expected answer.
// Where no game lies in "work", expecting "work" means that the search fell back to it. An item
// list or a save folder alone is enough in the working directory, but a mounted or store folder
// with saves and no item list is passed over. In the staging row "~/dos games" becomes "home/dos
// games", and the game is found in "darkland" below it. The row for the mounted game itself also
// covers CRLF line ends, '@', capitals, quotes and a trailing option.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFolderFor,
    ::testing::Values(
        // The command line wins even over a game elsewhere, and even where it
        // names no game: the report then says what is missing there.
        StartupCase{{"CommandLine"}, Game("work") + Game("named"), "named", {}, "named"},
        StartupCase{{"CommandLineWithoutGame"}, Game("work") + std::vector<std::string>{"empty/"}, "empty", {}, "empty"},
        StartupCase{{"WorkingDirectoryWithItemList"}, {"work/DARKLAND.LST"}, {}, "kept", "work"},
        StartupCase{{"WorkingDirectoryWithSaveFolder"}, {"work/saves/"}, {}, {}, "work"},
        StartupCase{{"Remembered"}, Game("kept"), {}, "kept", "kept"},
        StartupCase{{"RememberedOverInstalled"}, Game("kept") + Game(kGog), {}, "kept", "kept"},
        StartupCase{{"RememberedSinceRemoved"}, Game(kGog), {}, "gone", kGog},
        StartupCase{{"RememberedEmptiedSinceNothingElse"}, {"kept/"}, {}, "kept", "work"},
        StartupCase{{"Dosbox074Mount"},
                    Game("dos/DARKLAND") + std::vector<std::string>{kDosbox + "[sdl]\nfullscreen=false\n"
                                                                              "[autoexec]\n# the games\n"
                                                                              "mount C {root}/dos\nC:\n"},
                    {},
                    {},
                    "dos/DARKLAND"},
        StartupCase{{"Dosbox074MountOfTheGameItself"},
                    Game("dl") + std::vector<std::string>{kDosbox + "[autoexec]\r\n@MOUNT c \"{root}/dl\" -freesize 200\r\n"},
                    {},
                    {},
                    "dl"},
        StartupCase{{"DosboxStagingMountUnderHome"},
                    Game("home/dos games/darkland", "saves") +
                        std::vector<std::string>{kStaging + "[autoexec]\nmount d \"~/dos games\"\n"},
                    {},
                    {},
                    "home/dos games/darkland"},
        StartupCase{{"DosboxX"}, MountingDos(kDosboxXFile), {}, {}, "dos/DARKLAND"},
        StartupCase{{"DosboxXWithoutVersion"}, MountingDos("config/dosbox-x/dosbox-x.conf"), {}, {}, "dos/DARKLAND"},
        StartupCase{{"DosboxStagingFlatpak"},
                    MountingDos("home/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf"),
                    {},
                    {},
                    "dos/DARKLAND"},
        StartupCase{{"DosboxXFlatpak"},
                    MountingDos("home/.var/app/com.dosbox_x.DOSBox-X/config/dosbox-x/dosbox-x-2024.03.01.conf"),
                    {},
                    {},
                    "dos/DARKLAND"},
        StartupCase{{"DosboxFlatpak"},
                    MountingDos("home/.var/app/com.dosbox.DOSBox/config/dosbox/dosbox-0.74-3.conf"),
                    {},
                    {},
                    "dos/DARKLAND"},
        StartupCase{{"DosboxFlatpakHomeFolder"},
                    MountingDos("home/.var/app/com.dosbox.DOSBox/.dosbox/dosbox-0.74-3.conf"),
                    {},
                    {},
                    "dos/DARKLAND"},
        StartupCase{{"WindowsDosbox"}, MountingDos(kWindowsDosboxFile), {}, {}, "dos/DARKLAND"},
        StartupCase{{"WindowsDosboxStaging"}, MountingDos("appdata/DOSBox/dosbox-staging.conf"), {}, {}, "dos/DARKLAND"},
        // Only the configurations of the programs, not any file beside them.
        StartupCase{{"OtherFilesBesideTheConfigurationsIgnored"},
                    MountingDos("config/dosbox-x/mapper-dosbox-x.map") +
                        std::vector<std::string>{"appdata/DOSBox/stderr.txt=[autoexec]\nmount C {root}/dos\n"},
                    {},
                    {},
                    "work"},
        StartupCase{{"MountOutsideAutoexecIgnored"},
                    Game("dos/DARKLAND") + std::vector<std::string>{kDosbox + "[dosbox]\nmount C {root}/dos\n"},
                    {},
                    {},
                    "work"},
        StartupCase{{"MountOfAFolderWithoutItemList"},
                    {"dos/DARKLAND/SAVES/", kDosbox + "[autoexec]\nmount C {root}/dos\n"},
                    {},
                    {},
                    "work"},
        StartupCase{{"WineGog"}, Game(kGog), {}, {}, kGog},
        StartupCase{{"WineGogProgramFiles"},
                    Game("home/.wine/drive_c/Program Files (x86)/GOG.com/Darklands/DARKLAND"),
                    {},
                    {},
                    "home/.wine/drive_c/Program Files (x86)/GOG.com/Darklands/DARKLAND"},
        StartupCase{{"WineSteam"},
                    Game("home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Darklands"),
                    {},
                    {},
                    "home/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Darklands"},
        StartupCase{{"WindowsGogGames"}, Game("drive/GOG Games/Darklands/DARKLAND"), {}, {},
                    "drive/GOG Games/Darklands/DARKLAND"},
        StartupCase{{"WindowsGogProgramFiles"}, Game("drive/Program Files (x86)/GOG.com/Darklands"), {}, {},
                    "drive/Program Files (x86)/GOG.com/Darklands"},
        StartupCase{{"WindowsGogGalaxy"}, Game("drive/Program Files (x86)/GOG Galaxy/Games/Darklands/DARKLAND"), {},
                    {}, "drive/Program Files (x86)/GOG Galaxy/Games/Darklands/DARKLAND"},
        StartupCase{{"WindowsSteam"}, Game("drive/Program Files/Steam/steamapps/common/Darklands/DARKLAND"), {}, {},
                    "drive/Program Files/Steam/steamapps/common/Darklands/DARKLAND"},
        StartupCase{{"Heroic"}, Game("home/Games/Heroic/Darklands/DARKLAND"), {}, {},
                    "home/Games/Heroic/Darklands/DARKLAND"},
        StartupCase{{"Steam"}, Game(kSteam), {}, {}, kSteam},
        StartupCase{{"StoreFolderWithoutTheGame"}, {"home/Games/Heroic/Darklands/DARKLAND/SAVES/"}, {}, {}, "work"},
        // Two games and no telling which: none is taken.
        StartupCase{{"TwoInstallsPickNothing"}, Game(kGog) + Game(kSteam), {}, {}, "work"},
        StartupCase{{"TwoWindowsInstallsPickNothing"},
                    Game("drive/GOG Games/Darklands") + Game("drive/Program Files (x86)/GOG.com/Darklands"),
                    {},
                    {},
                    "work"},
        // One game reached two ways is still one game.
        StartupCase{{"OneGameTwoWays"},
                    Game(kSteam) + std::vector<std::string>{kStaging + "[autoexec]\nmount c {root}/" + kSteam + "\n"},
                    {},
                    {},
                    kSteam},
        StartupCase{{"NothingAtAll"}, {}, {}, {}, "work"},
        // A large configuration, below the largest that is read, mounting
        // one folder on every line.
        StartupCase{{"ThousandsOfMountLinesOfOneFolder"},
                    Game("dos/DARKLAND") + std::vector<std::string>{kDosbox + "[autoexec]\n" +
                                                                    Repeated("mount C {root}/dos\n", 8000)},
                    {},
                    {},
                    "dos/DARKLAND"}),
    RowName);

#if !TALLO_WINDOWS

// Runs `find` in a child process and gives what it returned; nothing when it
// did not end within the time limit (and it is killed) or did not end well.
// A read that waits for a pipe's writer would otherwise hang the test.
std::optional<std::string> InChild(const std::function<std::string()>& find)
{
    // The limit holds for each wait, not for the whole run: it starts again after every piece
    // read. As the child writes only once `find` has returned, the first wait is the one that
    // bounds the search.
    constexpr int kTimeLimitMilliseconds = 20000;
    int ends[2];
    if (::pipe(ends) != 0)
        return std::nullopt;
    // The child works on a copy of the test's memory, so nothing that `find` changes there is seen
    // by the parent. The string sent through the pipe, and the exit status, are all that come
    // back.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // Whatever happens, the child ends here, not in the rest of the tests.
        std::string said;
        // An exception must not climb out of the child into the test framework's copy. _exit also
        // skips destructors and exit handlers, so the child does not tear down objects that the
        // parent is still using, such as the test's temporary folder. The status is 2 for an
        // exception, 1 for an incomplete write and 0 for success.
        try {
            said = find();
        } catch (...) {
            ::_exit(2);
        }
        const bool written = ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent's own write end has to be closed before the loop, because a pipe reports its end
    // only when no write end is open any more.
    std::string said;
    bool ended = false;
    pollfd poll{ends[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&poll, 1, kTimeLimitMilliseconds);
        // A signal that interrupts the wait is no answer from the child; the wait is begun anew
        // with the full limit.
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero is the time limit and a negative value a failed poll; both leave `ended` false, so
        // the child is killed below.
        if (ready <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::read(ends[0], chunk, sizeof chunk);
        if (n <= 0) {
            // A read of zero bytes means that the child's write end is closed, which also happens
            // when the child dies. A failed read is negative and counts as not ended.
            ended = n == 0;
            break;
        }
        said.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    // The kill must come before waitpid, which waits without a limit: a child stuck on a pipe
    // without a writer would hold the test there.
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The end of the pipe alone does not prove success, since a crash closes it too. The text
    // counts only if the child left by itself with status 0.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

// What a user, or a program of theirs, may have left where DOSBox keeps its
// configuration.
struct HostileCase : Row {
    std::string configuration;  // relative to the root
    // Makes the awkward file at `path`, whose parent folder exists by then while `path` itself
    // does not. It returns nothing because the ASSERT macros can only be used in void functions.
    std::function<void(const std::string& path, const std::string& root)> make;
};

class HostileConfiguration : public ::testing::TestWithParam<HostileCase> {};

// It is passed over, and said to be, within moments; the game the store
// install holds is still found. The files that have text mount a second
// game, so that reading them would leave two games and none taken.
TEST_P(HostileConfiguration, IsPassedOverWithoutWaitingOrFailing)
{
    const HostileCase& c = GetParam();
    TempGameFolder root;
    Lay(root, Game(kSteam) + Game("dos/DARKLAND"));
    const std::string configuration = root.path(c.configuration);
    // Lay makes just the top folders here, while the configuration lies deeper, for example in
    // "home/.dosbox".
    std::filesystem::create_directories(std::filesystem::path(configuration).parent_path());
    // An ASSERT that fails inside the maker leaves only the maker; this wrapper stops the test as
    // well, before a search over a half-made layout.
    ASSERT_NO_FATAL_FAILURE(c.make(configuration, root.root()));

    const std::optional<std::string> said = InChild([&] {
        StartupPlaces places = PlacesIn(root);
        std::string traced;
        // The lines are gathered in the child's copy, so they are returned behind the folder. The
        // last + reads `traced` through a reference once StartupFolder has returned, by which time
        // it is filled.
        places.trace = [&](std::string_view line) { traced += std::string(line) + "\n"; };
        return StartupFolder(places) + "\n" + traced;
    });
    ASSERT_TRUE(said) << "finding the game did not end, or did not end well";
    // The first line is the folder and all that follows is the trace. With no trace lines the rest
    // is empty, and the check for the configuration's name fails.
    const std::string folder = said->substr(0, said->find('\n'));
    const std::string traced = said->substr(said->find('\n') + 1);
    // For the files that mount the second game, this answer shows that the mount was not used:
    // with two games found, the result would be "work".
    EXPECT_EQ(folder, root.path(kSteam));
    EXPECT_TRUE(traced.starts_with(configuration + ": ")) << traced;
    // One line end means one line of trace: the file is reported once, and the configurations that
    // do not exist are not reported.
    EXPECT_EQ(std::count(traced.begin(), traced.end(), '\n'), 1) << traced;
}

void MakeFifo(const std::string& path, const std::string&)
{
    // Opening a FIFO for reading normally waits until something opens it for writing, and here
    // nothing does. The unused second parameter keeps the signature that HostileCase::make needs.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
}

void LinkToZeros(const std::string& path, const std::string&)
{
    // Reading /dev/zero never reaches an end, so a reader that goes on to the end of the file
    // would not finish.
    std::filesystem::create_symlink("/dev/zero", path);
}

void MakeFolder(const std::string& path, const std::string&)
{
    // A folder under a file's name: it exists, but its contents cannot be read as text.
    std::filesystem::create_directory(path);
}

// A mount of the second game, and then zeros up to 100 MB.
void MakeHundredMegabytes(const std::string& path, const std::string& root)
{
    const std::string text = "[autoexec]\nmount c " + root + "/dos\n";
    ASSERT_TRUE(WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
    // truncate lengthens the file here: 100 << 20 is 104,857,600 bytes, and the added part reads
    // as zeros without being written out. The valid mount stays at the front, so reading only the
    // beginning would give away the second game.
    ASSERT_EQ(::truncate(path.c_str(), 100 << 20), 0) << std::strerror(errno);
}

void MakeMillionMountLines(const std::string& path, const std::string& root)
{
    // Unlike the zeros, every line here is a valid mount. A line is 13 characters and the root's
    // path, so a root of 20 characters gives about 33 million characters. The startup table has
    // the counterpart, 8000 such lines that are read.
    const std::string text = "[autoexec]\n" + Repeated("mount c " + root + "/dos\n", 1000000);
    ASSERT_TRUE(WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end())));
}

// The same kinds of file are tried at the places of several DOSBox programs, as each place must
// withstand them. The Windows path is tested here as well, since PlacesIn points localAppData into
// the tree on every platform.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileConfiguration,
    ::testing::Values(HostileCase{{"Dosbox074Fifo"}, kDosboxFile, MakeFifo},
                      HostileCase{{"Dosbox074LinkToDevZero"}, kDosboxFile, LinkToZeros},
                      HostileCase{{"Dosbox074Folder"}, kDosboxFile, MakeFolder},
                      HostileCase{{"Dosbox074HundredMegabytes"}, kDosboxFile, MakeHundredMegabytes},
                      HostileCase{{"Dosbox074MillionMountLines"}, kDosboxFile, MakeMillionMountLines},
                      HostileCase{{"StagingFifo"}, kStagingFile, MakeFifo},
                      HostileCase{{"StagingLinkToDevZero"}, kStagingFile, LinkToZeros},
                      HostileCase{{"StagingFolder"}, kStagingFile, MakeFolder},
                      HostileCase{{"StagingHundredMegabytes"}, kStagingFile, MakeHundredMegabytes},
                      HostileCase{{"StagingMillionMountLines"}, kStagingFile, MakeMillionMountLines},
                      HostileCase{{"DosboxXFifo"}, kDosboxXFile, MakeFifo},
                      HostileCase{{"DosboxXLinkToDevZero"}, kDosboxXFile, LinkToZeros},
                      HostileCase{{"DosboxXFolder"}, kDosboxXFile, MakeFolder},
                      HostileCase{{"DosboxXHundredMegabytes"}, kDosboxXFile, MakeHundredMegabytes},
                      HostileCase{{"WindowsDosboxFifo"}, kWindowsDosboxFile, MakeFifo},
                      HostileCase{{"WindowsDosboxHundredMegabytes"}, kWindowsDosboxFile, MakeHundredMegabytes}),
    RowName);

#endif

// `chosen` and `expected` are relative to the root. No expected value means that the chosen path
// must be refused.
struct ChoiceCase : Row {
    std::vector<std::string> entries;
    std::string chosen;
    std::optional<std::string> expected;
};

class GameFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(GameFolderChoice, AcceptsTheGameItsSaveFolderOrItsInstall)
{
    const ChoiceCase& c = GetParam();
    TempGameFolder root;
    Lay(root, c.entries);
    const std::optional<std::string> found = GameFolderFor(root.path(c.chosen));
    // Comparing presence first, and stopping on a difference, ensures that `expected` holds a
    // value whenever `found` does, as both are dereferenced below.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        // Normalising works on the text alone, without looking at the disk, and evens out
        // spellings such as "dl/./SAVES" and "dl/SAVES".
        EXPECT_EQ(std::filesystem::path(*found).lexically_normal(),
                  std::filesystem::path(root.path(*c.expected)).lexically_normal());
    }
}

// A choice may be the game, its save folder one level down, or the install one level above it:
// "store" leads to "store/DARKLAND". A save folder without an item list is enough here. A file is
// refused even if it is the item list of a game.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFolderChoice,
    ::testing::Values(ChoiceCase{{"TheGameFolder"}, Game("dl"), "dl", "dl"},
                      ChoiceCase{{"ItsSaveFolder"}, Game("dl"), "dl/SAVES", "dl"},
                      ChoiceCase{{"ItsSaveFolderInSmallLetters"}, Game("dl", "saves"), "dl/saves", "dl"},
                      ChoiceCase{{"OnlySaves"}, {"dl/SAVES/"}, "dl", "dl"},
                      ChoiceCase{{"TheStoreInstall"}, Game("store/DARKLAND"), "store", "store/DARKLAND"},
                      ChoiceCase{{"AFolderWithoutTheGame"}, {"other/notes.txt"}, "other", std::nullopt},
                      ChoiceCase{{"AFileIsNoFolder"}, {"dl/darkland.lst"}, "dl/darkland.lst", std::nullopt},
                      ChoiceCase{{"AFolderThatIsNot"}, {}, "missing", std::nullopt}),
    RowName);

struct ArgumentCase : Row {
    std::vector<std::string> entries;
    std::string given;
    std::string folder;  // relative to the root; the given path itself when it names no game
    std::optional<std::string> saveSuffix;
    int saveError = 0;   // the errno of a save named that cannot be read; 0 for none
};

class GameArguments : public ::testing::TestWithParam<ArgumentCase> {};

// What a file manager hands on: the game folder, its save folder or a save.
TEST_P(GameArguments, TakeTheGameItsSaveFolderOrASave)
{
    const ArgumentCase& c = GetParam();
    TempGameFolder root;
    Lay(root, c.entries);
    const GameArgument argument = ReadGameArgument(root.path(c.given));
    EXPECT_EQ(std::filesystem::path(argument.folder).lexically_normal(),
              std::filesystem::path(root.path(c.folder)).lexically_normal());
    EXPECT_EQ(argument.saveSuffix, c.saveSuffix);
    EXPECT_EQ(argument.saveError.has_value(), c.saveError != 0);
    if (argument.saveError) {
        // Named as given, with the system's words for what it is.
        EXPECT_EQ(argument.saveError->path, root.path(c.given));
        EXPECT_EQ(argument.saveError->number, c.saveError);
        EXPECT_EQ(argument.saveError->Diagnostic(), NativeSeparators(root.path(c.given)) + ": " + std::strerror(c.saveError));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameArguments,
    ::testing::Values(
        ArgumentCase{{"TheGameFolder"}, Game("dl"), "dl", "dl", std::nullopt},
        ArgumentCase{{"ItsSaveFolder"}, Game("dl"), "dl/SAVES", "dl", std::nullopt},
        ArgumentCase{{"ItsSaveFolderWithASlash"}, Game("dl"), "dl/SAVES/", "dl", std::nullopt},
        ArgumentCase{{"ItsSaveFolderInSmallLetters"}, Game("dl", "saves"), "dl/saves", "dl", std::nullopt},
        ArgumentCase{{"ASave"}, Game("dl") + std::vector<std::string>{"dl/SAVES/DKSAVE2.SAV"}, "dl/SAVES/DKSAVE2.SAV", "dl", "2"},
        ArgumentCase{{"ASaveInSmallLetters"}, Game("dl", "saves") + std::vector<std::string>{"dl/saves/dksave10.sav"}, "dl/saves/dksave10.sav", "dl",
                     "10"},
        // Names the game folder holds as it is: a folder named SAVES of its own.
        ArgumentCase{{"AGameNamedSaves"}, Game("SAVES"), "SAVES", "SAVES", std::nullopt},
        // A file of another name, or a save outside any game: taken as given.
        ArgumentCase{{"AnotherFile"}, Game("dl"), "dl/darkland.lst", "dl/darkland.lst", std::nullopt},
        ArgumentCase{{"ASaveOutsideAGame"}, {"loose/DKSAVE1.SAV"}, "loose/DKSAVE1.SAV", "loose/DKSAVE1.SAV",
                     std::nullopt},
        ArgumentCase{{"NothingThere"}, {}, "missing", "missing", std::nullopt},
        // The save folder as ".", or with a way round to it.
        ArgumentCase{{"ItsSaveFolderAsDot"}, Game("dl"), "dl/SAVES/.", "dl", std::nullopt},
        ArgumentCase{{"ItsSaveFolderAsDotSlash"}, Game("dl"), "dl/SAVES/./", "dl", std::nullopt},
        ArgumentCase{{"ItsSaveFolderRoundAbout"}, Game("dl") + std::vector<std::string>{"dl/SAVES/x/"}, "dl/SAVES/x/..",
                     "dl", std::nullopt},
        // A save's name that names no save is said to be what it is.
        ArgumentCase{{"AMissingSave"}, Game("dl"), "dl/SAVES/DKSAVE99.SAV", "dl", "99", ENOENT},
        ArgumentCase{{"ASaveThatIsAFolder"}, Game("dl") + std::vector<std::string>{"dl/SAVES/DKSAVE7.SAV/"},
                     "dl/SAVES/DKSAVE7.SAV", "dl", "7", EISDIR},
        ArgumentCase{{"AMissingSaveOutsideAGame"}, {"loose/"}, "loose/DKSAVE1.SAV", "loose/DKSAVE1.SAV", std::nullopt,
                     ENOENT}),
    RowName);

// The game whose save folder a folder is, as a program run in that folder
// takes it: "." and "" are named as the folder they stand for.
struct SaveFolderCase : Row {
    std::vector<std::string> entries;
    std::string folder;                   // relative to the root
    std::optional<std::string> game;      // relative to the root
};

class SaveFolders : public ::testing::TestWithParam<SaveFolderCase> {};

TEST_P(SaveFolders, LeadToTheirGame)
{
    const SaveFolderCase& c = GetParam();
    TempGameFolder root;
    Lay(root, c.entries);
    const std::optional<std::string> game = GameOfSaveFolder(root.path(c.folder));
    ASSERT_EQ(game.has_value(), c.game.has_value());
    if (game) {
        EXPECT_EQ(std::filesystem::path(*game).lexically_normal(),
                  std::filesystem::path(root.path(*c.game)).lexically_normal());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFolders,
    ::testing::Values(SaveFolderCase{{"TheSaveFolder"}, Game("dl"), "dl/SAVES", "dl"},
                      SaveFolderCase{{"InSmallLetters"}, Game("dl", "saves"), "dl/saves", "dl"},
                      SaveFolderCase{{"AsDot"}, Game("dl"), "dl/SAVES/.", "dl"},
                      SaveFolderCase{{"WithOnlySavesAbove"}, {"dl/SAVES/"}, "dl/SAVES", "dl"},
                      SaveFolderCase{{"TheGameItself"}, Game("dl"), "dl", std::nullopt},
                      SaveFolderCase{{"AnotherFolder"}, Game("dl") + std::vector<std::string>{"dl/maps/"}, "dl/maps",
                                     std::nullopt},
                      SaveFolderCase{{"ASaveFolderThatIsAGame"}, Game("dl") + Game("dl/SAVES"), "dl/SAVES",
                                     std::nullopt},
                      SaveFolderCase{{"NothingThere"}, {}, "dl/SAVES", std::nullopt}),
    RowName);

// A program started in a game's save folder takes that game.
TEST(StartupFolderFor, TheWorkingDirectoryAsASaveFolder)
{
    TempGameFolder root;
    Lay(root, Game("dl") + Game("kept"));
    StartupPlaces places = PlacesIn(root);
    places.workingDirectory = root.path("dl/SAVES");
    places.remembered = root.path("kept");
    EXPECT_EQ(std::filesystem::path(StartupFolder(places)).lexically_normal(),
              std::filesystem::path(root.path("dl")).lexically_normal());
}

// Where a program with no settings finds the game: the working directory
// first, or the game whose save folder it is; else the one game installed;
// with none or several, where it looked, or which it found.
struct FoundCase : Row {
    std::vector<std::string> entries;
    std::string workingDirectory;       // relative to the root
    std::string folder;                 // what is taken, relative to the root
    bool installed;
    std::vector<std::string> several;   // relative to the root
};

class GameFromNowhere : public ::testing::TestWithParam<FoundCase> {};

TEST_P(GameFromNowhere, IsFoundWhereTheWindowLooksWithoutSettings)
{
    const FoundCase& c = GetParam();
    TempGameFolder root;
    Lay(root, c.entries);
    const StartupPlaces places = PlacesIn(root);
    const InstallRoots roots{places.home, places.configHome, places.localAppData, places.systemDrive};
    const FoundGame found = FindGameFrom(root.path(c.workingDirectory), roots);
    EXPECT_EQ(std::filesystem::path(found.folder).lexically_normal(),
              std::filesystem::path(root.path(c.folder)).lexically_normal());
    EXPECT_EQ(found.installed, c.installed);
    std::vector<std::string> several;
    for (const std::string& game : c.several)
        several.push_back(root.path(game));
    EXPECT_EQ(found.several, several);
    // Looked at only where the working directory has no game.
    const bool looked = c.installed || !c.several.empty() ||
                        (c.folder == c.workingDirectory && !HoldsGame(root.path(c.workingDirectory)));
    EXPECT_EQ(!found.looked.empty(), looked);
    if (looked) {
        // Each place as its pattern under its root, and the folders mounted.
        EXPECT_NE(std::find(found.looked.begin(), found.looked.end(), root.path("home/.dosbox/dosbox-*.conf")),
                  found.looked.end());
        EXPECT_NE(std::find(found.looked.begin(), found.looked.end(), root.path("home/Games/Heroic/Darklands")),
                  found.looked.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameFromNowhere,
    ::testing::Values(
        FoundCase{{"TheWorkingDirectory"}, Game("work") + MountingDos(kDosboxFile), "work", "work", false, {}},
        FoundCase{{"ItsSaveFolder"}, Game("dl") + MountingDos(kDosboxFile), "dl/SAVES", "dl", false, {}},
        FoundCase{{"WhereDosboxMountsIt"}, MountingDos(kDosboxFile), "work", "dos/DARKLAND", true, {}},
        FoundCase{{"TheStoreEdition"}, Game(kGog), "work", kGog, true, {}},
        FoundCase{{"Several"}, MountingDos(kDosboxFile) + Game(kSteam), "work", "work", false,
                  {"dos/DARKLAND", kSteam}},
        FoundCase{{"None"}, {"work/notes.txt"}, "work", "work", false, {}}),
    RowName);

TEST(GameFromNowhere, SaysWhichFoldersTheConfigurationsMount)
{
    TempGameFolder root;
    Lay(root, {kDosboxFile + "=[autoexec]\nmount C {root}/empty\n", "empty/"});
    const StartupPlaces places = PlacesIn(root);
    const FoundGame found = FindGameFrom(root.path("work"), {places.home, places.configHome, {}, {}});
    EXPECT_TRUE(found.folder == root.path("work") && !found.installed && found.several.empty());
    EXPECT_NE(std::find(found.looked.begin(), found.looked.end(), root.path("empty")), found.looked.end());
}

// Where the system itself says the Windows places are: Windows' own
// variables there, nothing elsewhere, where a stray LOCALAPPDATA means nothing.
TEST(WindowsRoots, AreTheSystemsOwn)
{
#if !TALLO_WINDOWS
    ::setenv("LOCALAPPDATA", "/tmp", 1);
#endif
    // Built while the variable is set, so that a default taken from it on a system other than
    // Windows would show up in the checks below.
    const StartupPlaces places;
#if !TALLO_WINDOWS
    ::unsetenv("LOCALAPPDATA");
#endif
#if TALLO_WINDOWS
    const std::string drive = EnvironmentVariable("SystemDrive");
    // The slash is needed because "C:" alone means the current folder of that drive, not its root.
    EXPECT_EQ(places.systemDrive, (drive.empty() ? std::string("C:") : drive) + "/");
    EXPECT_EQ(places.localAppData, EnvironmentVariable("LOCALAPPDATA"));
    EXPECT_FALSE(places.localAppData.empty());
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(places.systemDrive)));
#else
    EXPECT_EQ(places.systemDrive, "");
    EXPECT_EQ(places.localAppData, "");
#endif
}

TEST(DosboxMounts, ReadsTheAutoexecMountsInOrder)
{
    // Three lines count. The mount under [sdl] comes before the section and the one under [other]
    // after it; "-u" unmounts, imgmount is another command, and "cc" is no drive letter. The
    // heading in capitals, the indented line and the quoted path with a space are accepted, and
    // the option after the path is dropped.
    const std::string configuration = "[sdl]\nmount C /not/here\n"
                                      "[AUTOEXEC]\n"
                                      "  mount c /games\n"
                                      "mount -u c\n"
                                      "mount d \"/cd rom\" -t cdrom\n"
                                      "imgmount e /x.iso\n"
                                      "mount e ~/dos\n"
                                      "mount cc /two-letter-drive\n"
                                      "[other]\nmount f /after\n";
    EXPECT_EQ(DosboxMounts(configuration, "/home/p"),
              (std::vector<std::string>{"/games", "/cd rom", "/home/p/dos"}));
    // Without a home folder "~/dos" cannot be resolved, so the mount is left out instead of
    // turning into "/dos".
    EXPECT_EQ(DosboxMounts("[autoexec]\nmount e ~/dos\n", ""), std::vector<std::string>{});
}

} // namespace
