#include "core/FindGame.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"

namespace {

// A layout of folders and files under the test's own root: "a/b/" is a
// folder, "a/f=text" a file holding `text`, in which "{root}" stands for the
// root's path. The home folder is "home", the configuration folder "config",
// the working directory "work".
void Lay(const TempGameFolder& root, const std::vector<std::string>& entries)
{
    root.mkdir("home");
    root.mkdir("config");
    root.mkdir("work");
    for (const std::string& entry : entries) {
        if (entry.ends_with('/')) {
            root.mkdir(entry);
            continue;
        }
        const std::size_t equals = entry.find('=');
        std::string text = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        for (std::size_t at = text.find("{root}"); at != std::string::npos; at = text.find("{root}"))
            text.replace(at, 6, root.root());
        root.writeBytes(entry.substr(0, equals), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
}

// The entries of a whole game in `folder`.
std::vector<std::string> Game(const std::string& folder, const std::string& saves = "SAVES")
{
    return {folder + "/darkland.lst", folder + "/" + saves + "/"};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
    StartupPlaces places;
    if (c.commandLine)
        places.commandLine = root.path(*c.commandLine);
    if (c.remembered)
        places.remembered = root.path(*c.remembered);
    places.workingDirectory = root.path("work");
    places.home = root.path("home");
    places.configHome = root.path("config");
    EXPECT_EQ(StartupFolder(places), root.path(c.expected));
}

const std::string kDosbox = "home/.dosbox/dosbox-0.74-3.conf=";
const std::string kStaging = "config/dosbox/dosbox-staging.conf=";
const std::string kGog = "home/.wine/drive_c/GOG Games/Darklands/DARKLAND";
const std::string kSteam = "home/.local/share/Steam/steamapps/common/Darklands/DARKLAND";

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
        StartupCase{{"Heroic"}, Game("home/Games/Heroic/Darklands/DARKLAND"), {}, {},
                    "home/Games/Heroic/Darklands/DARKLAND"},
        StartupCase{{"Steam"}, Game(kSteam), {}, {}, kSteam},
        StartupCase{{"StoreFolderWithoutTheGame"}, {"home/Games/Heroic/Darklands/DARKLAND/SAVES/"}, {}, {}, "work"},
        // Two games and no telling which: none is taken.
        StartupCase{{"TwoInstallsPickNothing"}, Game(kGog) + Game(kSteam), {}, {}, "work"},
        // One game reached two ways is still one game.
        StartupCase{{"OneGameTwoWays"},
                    Game(kSteam) + std::vector<std::string>{kStaging + "[autoexec]\nmount c {root}/" + kSteam + "\n"},
                    {},
                    {},
                    kSteam},
        StartupCase{{"NothingAtAll"}, {}, {}, {}, "work"}),
    RowName);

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
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(std::filesystem::path(*found).lexically_normal(),
                  std::filesystem::path(root.path(*c.expected)).lexically_normal());
    }
}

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

TEST(DosboxMounts, ReadsTheAutoexecMountsInOrder)
{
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
    EXPECT_EQ(DosboxMounts("[autoexec]\nmount e ~/dos\n", ""), std::vector<std::string>{});
}

} // namespace
