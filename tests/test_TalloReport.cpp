// Runs the tallo-report command on game folders built here and checks what
// it writes to standard output and standard error, and its exit status.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Platform.h"

#if !TALLO_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "GameLetters.h"
#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"

namespace {

using RunResult = ProcessResult;

// An empty home folder of the tests' own: without a folder named,
// tallo-report looks for installed games under it, never under the user's.
const std::string& EmptyHome()
{
    static const TempGameFolder home;
    return home.root();
}

// The environment that puts the home folder and the configuration folders
// at `home`, on either system.
std::vector<std::pair<std::string, std::string>> HomeAt(const std::string& home)
{
    return {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}, {"USERPROFILE", home},
            {"LOCALAPPDATA", home + "/AppData/Local"}};
}

// Runs tallo-report with `args` in `workingDirectory` (the test's own when
// empty), with the home folder `home`; with `asNobody`, as the user nobody.
RunResult RunTalloReport(const std::vector<std::string>& args, const std::string& workingDirectory = {},
                         bool asNobody = false, const std::string& home = EmptyHome())
{
    ProcessOptions options;
    options.workingDirectory = workingDirectory;
    options.asNobody = asNobody;
    options.environment = HomeAt(home);
    return RunProcess(TALLO_REPORT_BINARY, args, options);
}

// The two lines of a usage error.
std::string UsageErrorText(const std::string& why)
{
    return "tallo-report: " + why + "\nTry 'tallo-report --help' for more information.\n";
}

constexpr std::int64_t kT = 1000000000LL * 1000000000LL;  // 2001-09-09 UTC

class TalloReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ItemListBuilder items;
        items.item("").item("Heiltrank").item("Gr|ner Stein");
        game_.writeItems(items);
    }

    TempGameFolder game_;
};

// DKSAVE3.SAV: one deliver quest (2 lines) from a site and one return quest.
SaveBuilder TwoQuests()
{
    SaveBuilder save;
    save.texts("J{rg", "Vier Reisende").date(1415, 2, 9, 14);
    for (int i = 0; i < 92; ++i)
        save.place({i == 5 ? "M|nchen" : "Town" + std::to_string(i), static_cast<std::int16_t>(i == 5 ? 0 : -20000),
                    static_cast<std::int16_t>(i == 5 ? 0 : -20000)});
    save.place({"Raubnest", 50, 0});  // place 92, east of town 5
    EventSpec deliver = DeliverQuest(7, 2, 92, 5);
    deliver.fromYear = 1412;
    deliver.fromMonth = 0;
    deliver.fromDay = 3;
    save.event(deliver).event(ReturnQuest(10, 1, 5, 1420, 11, 24));
    return save;
}

const std::string kTitle = "Quests for DKSAVE3.SAV J{rg Vier Reisende 1415/3/9  hour 14";
const std::string kGet = "Get Gr|ner Stein from Raubnest (E of M|nchen) (no limit from 1412/01/03)";
const std::string kDeliver = "Deliver to Hanseatic League at M|nchen";
const std::string kReturn = "Return Heiltrank to Mayor at M|nchen by 1420/12/24";

TEST_F(TalloReport, ScrollOutputFromGameFolderArgumentOrWorkingDirectory)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    const auto saveBefore = game_.readBytes("SAVES/DKSAVE3.SAV");
    const auto itemsBefore = game_.readBytes("darkland.lst");
    const std::string expected = kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n";

    const RunResult byArgument = RunTalloReport({game_.root()});
    EXPECT_EQ(byArgument.status, 0);
    EXPECT_EQ(byArgument.out, expected);
    EXPECT_EQ(byArgument.err, "");

    const RunResult inFolder = RunTalloReport({}, game_.root());
    EXPECT_EQ(inFolder.status, 0);
    EXPECT_EQ(inFolder.out, expected);

    EXPECT_EQ(game_.readBytes("SAVES/DKSAVE3.SAV"), saveBefore);
    EXPECT_EQ(game_.readBytes("darkland.lst"), itemsBefore);
}

// A game folder whose path has letters beyond ASCII (in UTF-8 here; Windows
// is given it in UTF-16) reads like any other, named on the command line or
// as the working directory, and is named as given when a save is missing.
TEST_F(TalloReport, GameFolderPathBeyondAscii)
{
    const std::string folder = "Spiele \xC3\x84\xC3\xB6 \xE6\x97\xA5\xE6\x9C\xAC";  // "Spiele", A and o with umlaut, two CJK letters
    ItemListBuilder items;
    items.item("").item("Heiltrank").item("Gr|ner Stein");
    game_.writeBytes(folder + "/darkland.lst", items.bytes());
    game_.writeSave(folder + "/SAVES/DKSAVE3.SAV", TwoQuests());
    const std::string root = game_.path(folder);
    const std::string expected = kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n";

    const RunResult byArgument = RunTalloReport({root});
    EXPECT_EQ(byArgument.status, 0) << byArgument.err;
    EXPECT_EQ(byArgument.out, expected);
    EXPECT_EQ(byArgument.err, "");

    const RunResult inFolder = RunTalloReport({}, root);
    EXPECT_EQ(inFolder.status, 0) << inFolder.err;
    EXPECT_EQ(inFolder.out, expected);

    const RunResult list = RunTalloReport({"--list", root});
    EXPECT_EQ(list.out, "DKSAVE3.SAV J{rg Vier Reisende 1415/3/9  14\n");

    const RunResult missing = RunTalloReport({"--save", "9", root});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "tallo-report: " + root + "/SAVES/DKSAVE9.SAV: " + std::strerror(ENOENT) + "\n");
}

TEST_F(TalloReport, PageOutputPartsPagesWithFormFeeds)
{
    SaveBuilder save = TwoQuests();
    save.event(DeliverQuest(7, 2, 92, 5));  // a second deliver quest, from 1400/01/01
    game_.writeSave("SAVES/DKSAVE3.SAV", save);

    const RunResult r = RunTalloReport({"--page-mode", "--lines-per-page", "4", game_.root()});
    const std::string get2 = "Get Gr|ner Stein from Raubnest (E of M|nchen) (no limit from 1400/01/01)";
    // Page 1: G D _ R; page 2: G D _ (the return quest fills page 1 exactly).
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kTitle + "    Page 1 of 2\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n" + "\f" +
                         kTitle + "    Page 2 of 2\n\n" + get2 + "\n" + kDeliver + "\n  \n");
    EXPECT_EQ(r.err, "");
}

// DKSAVE6.SAV: texts and names with bytes from 0x80 on, which the game's
// own files do not hold but other programs' saves may (code page 437's),
// in two one-line quests.
SaveBuilder HighByteQuests()
{
    SaveBuilder save;
    save.texts("J\x81rgen", "Die Tr\x84umer").date(1415, 2, 9, 14);  // "Jürgen", "Die Träumer"
    for (int i = 0; i < 92; ++i)
        save.place({i == 5 ? "\x8Eschach" : "Town" + std::to_string(i), -20000, -20000});  // "Äschach"
    save.event(ReturnQuest(10, 1, 5, 1420, 11, 24)).event(ReturnQuest(10, 2, 5, 1420, 11, 24));
    return save;
}

ItemListBuilder HighByteItems()
{
    ItemListBuilder items;
    items.item("").item("Stra\xE1" "enkarte").item("Kiste \xB0\xB1");  // "Straßenkarte", "Kiste ░▒"
    return items;
}

// The report's texts of HighByteQuests, as the save stores them or in UTF-8.
struct HighByteTexts {
    std::string title, first, second, entry;
};
const HighByteTexts kAsStored{"Quests for DKSAVE6.SAV J\x81rgen Die Tr\x84umer 1415/3/9  hour 14",
                           "Return Stra\xE1" "enkarte to Mayor at \x8Eschach by 1420/12/24",
                           "Return Kiste \xB0\xB1 to Mayor at \x8Eschach by 1420/12/24",
                           "DKSAVE6.SAV J\x81rgen Die Tr\x84umer 1415/3/9  14"};
const HighByteTexts kUtf8{"Quests for DKSAVE6.SAV J\xC3\xBCrgen Die Tr\xC3\xA4umer 1415/3/9  hour 14",
                       "Return Stra\xC3\x9F" "enkarte to Mayor at \xC3\x84schach by 1420/12/24",
                       "Return Kiste \xE2\x96\x91\xE2\x96\x92 to Mayor at \xC3\x84schach by 1420/12/24",
                       "DKSAVE6.SAV J\xC3\xBCrgen Die Tr\xC3\xA4umer 1415/3/9  14"};

enum class Output { Scroll, PagesOfTwo, List };

std::string Expected(Output output, const HighByteTexts& t)
{
    switch (output) {
    case Output::Scroll:
        return t.title + "\n\n" + t.first + "\n  \n" + t.second + "\n  \n";
    case Output::PagesOfTwo:
        return t.title + "    Page 1 of 2\n\n" + t.first + "\n  \n\f" + t.title + "    Page 2 of 2\n\n" + t.second +
               "\n  \n";
    case Output::List:
        return t.entry + "\n";
    }
    return {};
}

struct TextCase : Row {
    std::vector<std::string> options;
    Output output;
    bool utf8;
};

class TalloReportText : public TalloReport, public ::testing::WithParamInterface<TextCase> {};

// The game's bytes go out as stored, unless --utf8 turns them into UTF-8,
// those from 0x80 on as code page 437 has them.
TEST_P(TalloReportText, IsAsStoredOrUtf8)
{
    const TextCase& c = GetParam();
    game_.writeItems(HighByteItems());
    game_.writeSave("SAVES/DKSAVE6.SAV", HighByteQuests());
    std::vector<std::string> args = c.options;
    args.push_back(game_.root());
    const RunResult r = RunTalloReport(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Expected(c.output, c.utf8 ? kUtf8 : kAsStored));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportText,
    ::testing::Values(TextCase{{"Scroll"}, {}, Output::Scroll, false},
                      TextCase{{"ScrollUtf8"}, {"--utf8"}, Output::Scroll, true},
                      TextCase{{"ChosenSaveUtf8"}, {"--save", "6", "--utf8"}, Output::Scroll, true},
                      TextCase{{"Pages"}, {"--page-mode", "--lines-per-page", "2"}, Output::PagesOfTwo, false},
                      TextCase{{"PagesUtf8"}, {"--utf8", "--page-mode", "--lines-per-page", "2"}, Output::PagesOfTwo, true},
                      TextCase{{"List"}, {"--list"}, Output::List, false},
                      TextCase{{"ListUtf8"}, {"--list", "--utf8"}, Output::List, true}),
    RowName);

// The seven letters of the game's character set through each text the
// command writes: as the game stores them in the English report and the
// list, decoded into UTF-8 with --utf8 and in the German report.
TEST_F(TalloReport, TheGamesLettersAsStoredOrDecoded)
{
    game_.writeSave("SAVES/DKSAVE1.SAV", GameLetterSave());
    std::string stored = "Quests for DKSAVE1.SAV J{rg Die Tr\x1F" "umer 1404/3/9  hour 14\n\n";
    std::string utf8 = "Quests for DKSAVE1.SAV J\xC3\xB6rg Die Tr\xC3\xA4umer 1404/3/9  hour 14\n\n";
    std::string german = "Auftr\xC3\xA4ge f\xC3\xBCr DKSAVE1.SAV J\xC3\xB6rg Die Tr\xC3\xA4umer 1404/3/9  Stunde 14\n\n";
    for (const GameLetter& letter : GameLetters()) {
        stored += std::string("Return Heiltrank to Mayor at ") + letter.stored + " by 1420/01/02\n  \n";
        utf8 += std::string("Return Heiltrank to Mayor at ") + letter.shown + " by 1420/01/02\n  \n";
        german += std::string("Bringe Heiltrank zur\xC3\xBC" "ck zu B\xC3\xBCrgermeister in ") + letter.shown +
                  " bis 1420/01/02\n  \n";
    }
    struct Way {
        std::vector<std::string> options;
        std::string expected;
    };
    for (const Way& way : {Way{{}, stored}, Way{{"--utf8"}, utf8}, Way{{"--language=de"}, german},
                           Way{{"--page-mode", "--lines-per-page=99"}, stored},
                           Way{{"--utf8", "--page-mode", "--lines-per-page=99"}, utf8},
                           Way{{"--list"}, "DKSAVE1.SAV J{rg Die Tr\x1F" "umer 1404/3/9  14\n"},
                           Way{{"--list", "--utf8"}, "DKSAVE1.SAV J\xC3\xB6rg Die Tr\xC3\xA4umer 1404/3/9  14\n"}}) {
        std::vector<std::string> args = way.options;
        args.push_back(game_.root());
        const RunResult r = RunTalloReport(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string expected = way.expected;
        // In pages, the one page's heading says so.
        if (std::find(args.begin(), args.end(), "--page-mode") != args.end())
            expected.insert(expected.find("\n\n"), "    Page 1 of 1");
        EXPECT_EQ(r.out, expected) << way.options.size();
    }
}

// A save's suffix is a file name: in the title and the list its bytes are
// the file's, not the game's text (an underscore stays one).
TEST_F(TalloReport, TheSuffixIsTheFilesName)
{
    game_.writeSave("SAVES/DKSAVE_K{.SAV", SaveBuilder().texts("K{ln", "_").date(1404, 2, 9, 14));
    const RunResult utf8 = RunTalloReport({"--utf8", game_.root()});
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out, "Quests for DKSAVE_K{.SAV K\xC3\xB6ln \xC3\x9F 1404/3/9  hour 14\n\n");
    const RunResult german = RunTalloReport({"--language=de", "--save=_K{", game_.root()});
    EXPECT_EQ(german.out, "Auftr\xC3\xA4ge f\xC3\xBCr DKSAVE_K{.SAV K\xC3\xB6ln \xC3\x9F 1404/3/9  Stunde 14\n\n");
    const RunResult list = RunTalloReport({"--list", "--utf8", game_.root()});
    EXPECT_EQ(list.out, "DKSAVE_K{.SAV K\xC3\xB6ln \xC3\x9F 1404/3/9  14\n");
    const RunResult stored = RunTalloReport({game_.root()});
    EXPECT_EQ(stored.out, "Quests for DKSAVE_K{.SAV K{ln _ 1404/3/9  hour 14\n\n");
}

struct EmptyCase : Row {
    std::vector<std::string> options;
};

class TalloReportEmpty : public TalloReport, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(TalloReportEmpty, PrintsTheTitleAlone)
{
    SaveBuilder save;
    save.texts("A", "B").date(1415, 2, 9, 14).event(ReturnQuest(-1, 1, 1, 1420, 0, 1));
    game_.writeSave("SAVES/DKSAVE2.SAV", save);
    std::vector<std::string> args = GetParam().options;
    args.push_back(game_.root());
    const RunResult r = RunTalloReport(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Quests for DKSAVE2.SAV A B 1415/3/9  hour 14\n\n");
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, TalloReportEmpty,
                         ::testing::Values(EmptyCase{{"Scroll"}, {}},
                                           EmptyCase{{"Page"}, {"--page-mode", "--lines-per-page", "3"}}),
                         RowName);

TEST_F(TalloReport, ListPrintsOneEntryPerSave)
{
    game_.writeSave("SAVES/DKSAVE2.SAV", SaveBuilder().texts("A", "B").date(1415, 2, 9, 14));
    game_.writeSave("SAVES/DKSAVE10.SAV", SaveBuilder().texts("C\xE4", "D").date(1416, 11, 1, 0));
    const RunResult r = RunTalloReport({"--list", game_.root()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "DKSAVE10.SAV C\xE4 D 1416/12/1  0\nDKSAVE2.SAV A B 1415/3/9  14\n");
    EXPECT_EQ(r.err, "");

    std::filesystem::remove_all(game_.path("SAVES"));
    const RunResult none = RunTalloReport({"--list", game_.root()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

TEST_F(TalloReport, SaveChoosesAnOlderSave)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.setModified("SAVES/DKSAVE3.SAV", kT);
    game_.writeSave("SAVES/DKSAVE4.SAV", SaveBuilder().texts("Newer", "Save"));
    game_.setModified("SAVES/DKSAVE4.SAV", kT + 1000000000);

    const RunResult newest = RunTalloReport({game_.root()});
    EXPECT_TRUE(newest.out.starts_with("Quests for DKSAVE4.SAV Newer Save ")) << newest.out;

    const RunResult chosen = RunTalloReport({"--save", "3", game_.root()});
    EXPECT_EQ(chosen.status, 0);
    EXPECT_TRUE(chosen.out.starts_with(kTitle + "\n\n" + kGet + "\n")) << chosen.out;
}

TEST_F(TalloReport, SaveFindsSmallLetters)
{
    game_.writeSave("saves/dksave7.sav", SaveBuilder().texts("Klein", "Schrift"));
    const RunResult r = RunTalloReport({"--save", "7", game_.root()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Quests for DKSAVE7.SAV Klein Schrift ")) << r.out << r.err;
}

// The folder argument may be the game folder, its save folder or one of its
// saves, as a file manager hands them on; a save named so is the one
// reported, as with --save.
struct ArgumentCase : Row {
    std::vector<std::string> options;
    std::string argument;  // relative to the game folder; "" for the folder itself
    std::string reported;  // the save the report is of
};

class TalloReportArgument : public TalloReport, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(TalloReportArgument, NamesTheGameAndMaybeTheSave)
{
    const ArgumentCase& c = GetParam();
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.setModified("SAVES/DKSAVE3.SAV", kT);
    game_.writeSave("SAVES/dksave5.sav", SaveBuilder().texts("Klein", "Schrift"));
    game_.setModified("SAVES/dksave5.sav", kT + 1000000000);
    game_.writeSave("SAVES/DKSAVE4.SAV", SaveBuilder().texts("Newer", "Save"));
    game_.setModified("SAVES/DKSAVE4.SAV", kT + 2000000000);

    std::vector<std::string> args = c.options;
    args.push_back(c.argument.empty() ? game_.root() : game_.path(c.argument));
    const RunResult r = RunTalloReport(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("Quests for " + c.reported + " ")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportArgument,
    ::testing::Values(ArgumentCase{{"GameFolder"}, {}, "", "DKSAVE4.SAV"},
                      ArgumentCase{{"SaveFolder"}, {}, "SAVES", "DKSAVE4.SAV"},
                      ArgumentCase{{"SaveFolderWithASlash"}, {}, "SAVES/", "DKSAVE4.SAV"},
                      ArgumentCase{{"AnOlderSave"}, {}, "SAVES/DKSAVE3.SAV", "DKSAVE3.SAV"},
                      ArgumentCase{{"ASaveInSmallLetters"}, {}, "SAVES/dksave5.sav", "DKSAVE5.SAV"},
                      ArgumentCase{{"ASaveAndTheSameSuffix"}, {"--save", "3"}, "SAVES/DKSAVE3.SAV", "DKSAVE3.SAV"},
                      ArgumentCase{{"ASaveInPageMode"}, {"--page-mode", "--lines-per-page", "4"},
                                   "SAVES/DKSAVE3.SAV", "DKSAVE3.SAV"}),
    RowName);

// A save named as the folder argument leaves nothing to list, and names a
// save of its own: with --list, or with --save naming another, it is a usage
// error that says why.
struct SaveArgumentUsageCase : Row {
    std::vector<std::string> options;
    std::string why;  // what the message says
};

class TalloReportSaveArgumentUsage : public TalloReport,
                                     public ::testing::WithParamInterface<SaveArgumentUsageCase> {};

TEST_P(TalloReportSaveArgumentUsage, ExitsWithStatusTwo)
{
    const SaveArgumentUsageCase& c = GetParam();
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.writeSave("SAVES/DKSAVE4.SAV", SaveBuilder().texts("Newer", "Save"));
    std::vector<std::string> args = c.options;
    args.push_back(game_.path("SAVES/DKSAVE3.SAV"));
    const RunResult r = RunTalloReport(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("tallo-report: " + c.why)) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nTry 'tallo-report --help' for more information.\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportSaveArgumentUsage,
    ::testing::Values(SaveArgumentUsageCase{{"List"}, {"--list"}, "--list lists a game's saves; "},
                      SaveArgumentUsageCase{{"ListAsJson"}, {"--list", "--json"}, "--list lists a game's saves; "},
                      SaveArgumentUsageCase{{"AnotherSave"}, {"--save", "4"}, "--save 4 and the save "},
                      SaveArgumentUsageCase{{"AnotherSpelling"}, {"--save=03"}, "--save 03 and the save "}),
    RowName);

// Run in the game's save folder, with no folder named or with ".", it
// reports that game, as the help says a save folder is taken.
TEST_F(TalloReport, InTheSaveFolderReportsItsGame)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    const std::string expected = kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"."}, {"./"}}) {
        const RunResult r = RunTalloReport(args, game_.path("SAVES"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, expected);
    }
    const RunResult list = RunTalloReport({"--list"}, game_.path("SAVES"));
    EXPECT_EQ(list.out, "DKSAVE3.SAV J{rg Vier Reisende 1415/3/9  14\n");
}

// A save named that is not there, or that is a folder, is said to be so as
// it was named, not taken for a folder without a game.
struct NamedSaveCase : Row {
    std::string given;  // relative to the test's folder
    int error;
};

class TalloReportNamedSave : public TalloReport, public ::testing::WithParamInterface<NamedSaveCase> {};

TEST_P(TalloReportNamedSave, IsSaidToBeMissing)
{
    const NamedSaveCase& c = GetParam();
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.mkdir("SAVES/DKSAVE7.SAV");
    game_.mkdir("loose");
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}, {"--utf8"}}) {
        std::vector<std::string> args = options;
        args.push_back(game_.path(c.given));
        const RunResult r = RunTalloReport(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tallo-report: " + game_.path(c.given) + ": " + std::strerror(c.error) + "\n");
    }
    // As it was named, also relative to the working directory.
    const std::size_t slash = c.given.rfind('/');
    const RunResult here = RunTalloReport({c.given.substr(slash + 1)}, game_.path(c.given.substr(0, slash)));
    EXPECT_EQ(here.err, "tallo-report: " + c.given.substr(slash + 1) + ": " + std::strerror(c.error) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, TalloReportNamedSave,
                         ::testing::Values(NamedSaveCase{{"Missing"}, "SAVES/DKSAVE99.SAV", ENOENT},
                                           NamedSaveCase{{"InSmallLetters"}, "SAVES/dksave98.sav", ENOENT},
                                           NamedSaveCase{{"AFolder"}, "SAVES/DKSAVE7.SAV", EISDIR},
                                           NamedSaveCase{{"OutsideAGame"}, "loose/DKSAVE1.SAV", ENOENT}),
                         RowName);

// With no folder named and none in the working directory, the game is
// looked for where the window looks without its settings: where DOSBox
// mounts it, where a store edition installs it. The one found is reported
// on and named; with several, none is taken; with none, where it looked.
class TalloReportInstalled : public TalloReport {
protected:
    void SetUp() override
    {
        TalloReport::SetUp();
        game_.mkdir("work");
        game_.mkdir("home");
    }
    // A whole game in `folder`, its saves TwoQuests.
    void GameIn(const std::string& folder)
    {
        ItemListBuilder items;
        items.item("").item("Heiltrank").item("Gr|ner Stein");
        game_.writeBytes(folder + "/darkland.lst", items.bytes());
        game_.writeSave(folder + "/SAVES/DKSAVE3.SAV", TwoQuests());
    }
    // DOSBox 0.74's configuration, mounting `folder` as drive C:.
    void Mounting(const std::string& folder)
    {
        const std::string text = "[autoexec]\nmount C \"" + game_.path(folder) + "\"\nC:\n";
        game_.writeBytes("home/.dosbox/dosbox-0.74-3.conf", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    RunResult Run(const std::vector<std::string>& args = {})
    {
        return RunTalloReport(args, game_.path("work"), false, game_.path("home"));
    }
};

TEST_F(TalloReportInstalled, ReportsOnTheOneGameFoundAndNamesIt)
{
    GameIn("dos/DARKLAND");
    Mounting("dos");
    const std::string found = game_.path("dos") + "/DARKLAND";
    const RunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n");
    EXPECT_EQ(r.err, "tallo-report: no Darklands game in the working directory; reporting on the one in " + found + "\n");
    // The JSON and the list alike, their standard output theirs alone.
    const RunResult list = Run({"--list", "--json"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(list.out.starts_with("{")) << list.out;
    EXPECT_EQ(list.err, r.err);
}

TEST_F(TalloReportInstalled, TheStoreEditionToo)
{
    GameIn("home/.local/share/Steam/steamapps/common/Darklands/DARKLAND");
    const RunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(kTitle)) << r.out;
    EXPECT_EQ(r.err, "tallo-report: no Darklands game in the working directory; reporting on the one in " +
                         game_.path("home/.local/share/Steam/steamapps/common/Darklands/DARKLAND") + "\n");
}

TEST_F(TalloReportInstalled, TheWorkingDirectoryComesFirst)
{
    GameIn("dos/DARKLAND");
    Mounting("dos");
    GameIn("work");
    const RunResult r = Run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with(kTitle)) << r.out;
    // And so does a folder named.
    game_.writeSave("named/SAVES/DKSAVE1.SAV", SaveBuilder().texts("Named", "Game"));
    game_.writeItems(ItemListBuilder().item(""), "named/darkland.lst");
    const RunResult named = Run({game_.path("named")});
    EXPECT_EQ(named.err, "");
    EXPECT_TRUE(named.out.starts_with("Quests for DKSAVE1.SAV Named Game ")) << named.out;
}

TEST_F(TalloReportInstalled, SeveralAreNamedAndNoneIsTaken)
{
    GameIn("dos/DARKLAND");
    Mounting("dos");
    GameIn("home/Games/Heroic/Darklands");
    const RunResult r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tallo-report: more than one Darklands game found; name the one to report on as GAME_FOLDER:\n"
                     "tallo-report:   " + game_.path("dos") + "/DARKLAND\n"
                     "tallo-report:   " + game_.path("home/Games/Heroic/Darklands") + "\n");
}

TEST_F(TalloReportInstalled, NoneFoundSaysWhereItLooked)
{
    Mounting("empty");
    game_.mkdir("empty");
    const RunResult r = Run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string home = TALLO_WINDOWS ? game_.path("home") : std::string("~");
    EXPECT_TRUE(r.err.starts_with("tallo-report: .: no Darklands game here (no darkland.lst and no SAVES folder)\n"
                                  "tallo-report: nor where DOSBox mounts it or a store edition installs it; looked in:\n"
                                  "tallo-report:   " + home + "/.dosbox/dosbox-*.conf\n"))
        << r.err;
    EXPECT_NE(r.err.find("\ntallo-report:   " + home + "/Games/Heroic/Darklands\n"), std::string::npos) << r.err;
    // The folder the configuration mounts, as it mounts it.
    EXPECT_NE(r.err.find("\ntallo-report:   " + game_.path("empty") + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\ntallo-report: name the game's folder as GAME_FOLDER: tallo-report GAME_FOLDER\n"))
        << r.err;
    // In German too.
    const RunResult german = Run({"--language=de"});
    EXPECT_TRUE(german.err.starts_with("tallo-report: .: kein Darklands-Spiel hier")) << german.err;
    EXPECT_TRUE(german.err.ends_with("tallo-report: den Ordner des Spiels als GAME_FOLDER angeben: tallo-report GAME_FOLDER\n"))
        << german.err;
}

// What is missing is said as the window says it: a file that is not
// there, or a game without saves, with the path relative to the game folder.
struct FailureCase : Row {
    bool withSave;
    bool withItems;
    std::vector<std::string> options;
    bool inFolder;         // run in the game folder, without a folder argument
    std::string failing;   // the path in the diagnostic, relative to the game folder
    std::string reason = std::strerror(ENOENT);
};

class TalloReportFailure : public TalloReport, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TalloReportFailure, NamesTheFileOnStandardError)
{
    const FailureCase& c = GetParam();
    if (c.withSave)
        game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    if (!c.withItems)
        std::filesystem::remove(game_.path("darkland.lst"));

    std::vector<std::string> args = c.options;
    if (!c.inFolder)
        args.push_back(game_.root());
    const RunResult r = RunTalloReport(args, c.inFolder ? game_.root() : std::string());
    const std::string path = c.inFolder ? c.failing : game_.path(c.failing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tallo-report: " + path + ": " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportFailure,
    ::testing::Values(FailureCase{{"NoSaveFolder"}, false, true, {}, false, "SAVES", "no saved game (DKSAVE*.SAV)"},
                      FailureCase{{"NoSaveInWorkingDirectory"}, false, true, {}, true, "SAVES",
                                  "no saved game (DKSAVE*.SAV)"},
                      FailureCase{{"NoSaveAsJson"}, false, true, {"--json"}, false, "SAVES",
                                  "no saved game (DKSAVE*.SAV)"},
                      FailureCase{{"NoItemList"}, true, false, {}, false, "darkland.lst"},
                      FailureCase{{"NoItemListInWorkingDirectory"}, true, false, {}, true, "darkland.lst"},
                      FailureCase{{"ChosenSaveMissing"}, true, true, {"--save", "9"}, false, "SAVES/DKSAVE9.SAV"},
                      FailureCase{{"ChosenSaveMissingInUtf8"}, true, true, {"--utf8", "--save", "9"}, false,
                                  "SAVES/DKSAVE9.SAV"},
                      FailureCase{{"NoItemListInUtf8"}, true, false, {"--utf8"}, false, "darkland.lst"},
                      FailureCase{{"ChosenSaveMissingInPageMode"}, true, true,
                                  {"--page-mode", "--lines-per-page", "5", "--save", "12"}, false,
                                  "SAVES/DKSAVE12.SAV"}),
    RowName);

TEST_F(TalloReport, UnreadableSaveIsReportedAndTheReportStillPrinted)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.setModified("SAVES/DKSAVE3.SAV", kT);
    game_.mkdir("SAVES/DKSAVE5.SAV");
    game_.setModified("SAVES/DKSAVE5.SAV", kT + 1000000000);

    const RunResult r = RunTalloReport({game_.root()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tallo-report: " + game_.path("SAVES/DKSAVE5.SAV") + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(r.out.starts_with(kTitle + "\n\n")) << r.out;

    const RunResult list = RunTalloReport({"--list", game_.root()});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, r.err);
    EXPECT_EQ(list.out, "DKSAVE3.SAV J{rg Vier Reisende 1415/3/9  14\n");
}

// A save that ends before its own counts say still gives its report, the
// missing bytes read as zeros: the same report as of the save filled up with
// zeros to its size. Standard error says so once; the exit status stays 0.
struct EndsEarlyCase : Row {
    std::size_t size;    // of TwoQuests(), cut
    std::size_t needed;  // what the counts that are left say
    std::vector<std::string> options;
};

class TalloReportEndsEarly : public TalloReport, public ::testing::WithParamInterface<EndsEarlyCase> {};

TEST_P(TalloReportEndsEarly, SaysSoOnceAndReportsWhatThereIs)
{
    const EndsEarlyCase& c = GetParam();
    std::vector<std::uint8_t> bytes = TwoQuests().bytes();
    bytes.resize(c.size);
    std::vector<std::string> args = c.options;
    args.push_back(game_.root());

    game_.writeBytes("SAVES/DKSAVE3.SAV", bytes);
    const RunResult cut = RunTalloReport(args);
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err, "tallo-report: DKSAVE3.SAV ends early: " + std::to_string(c.size) + " of " + std::to_string(c.needed) +
                           " bytes; the report shows what there is\n");

    bytes.resize(c.needed);
    game_.writeBytes("SAVES/DKSAVE3.SAV", bytes);
    const RunResult filled = RunTalloReport(args);
    EXPECT_EQ(filled.status, 0);
    EXPECT_EQ(filled.err, "");
    std::string expected = filled.out;
    // The JSON marks the save that ends early, and gives its sizes.
    if (std::find(c.options.begin(), c.options.end(), "--json") != c.options.end()) {
        const std::string whole = "\"endsEarly\": false";
        const std::size_t at = expected.find(whole);
        ASSERT_NE(at, std::string::npos) << expected;
        expected.replace(at, whole.size(),
                         "\"endsEarly\": true,\n    \"bytesRead\": " + std::to_string(c.size) +
                             ",\n    \"bytesExpected\": " + std::to_string(c.needed));
    }
    EXPECT_EQ(cut.out, expected);
    EXPECT_FALSE(cut.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportEndsEarly,
    ::testing::Values(EndsEarlyCase{{"Empty"}, 0, 397, {}},
                      EndsEarlyCase{{"CutInTheHeader"}, 60, 397, {"--page-mode", "--lines-per-page", "4"}},
                      // Both counts are there: 2 events and 93 places.
                      EndsEarlyCase{{"CutInThePlaces"}, 1000, 5887, {}},
                      EndsEarlyCase{{"CutInTheLastPlace"}, 5886, 5887, {"--save", "3"}},
                      EndsEarlyCase{{"CutInThePlacesAsJson"}, 1000, 5887, {"--json"}}),
    RowName);

// A save folder that is there but cannot be listed is said as such, and
// nothing is listed or reported, whichever way the saves are asked for.
struct ListingCase : Row {
    // Makes SAVES unlistable in the game folder given; false where this
    // system cannot.
    bool (*make)(const TempGameFolder& game);
    int error;            // the reason's errno
    bool needsPermission;  // only a user other than root is kept out
};

class TalloReportListing : public TalloReport, public ::testing::WithParamInterface<ListingCase> {};

// The reason tallo-report gives for an errno value: the C library's text.
// Windows' C library has none for a loop of links; there it is the
// system's own message.
std::string ReasonText(int error)
{
#if TALLO_WINDOWS
    if (error == ELOOP)
        return MessageOfWin32(ERROR_CANT_RESOLVE_FILENAME);
#endif
    return std::strerror(error);
}

TEST_P(TalloReportListing, SaysWhySavesCannotBeListed)
{
    const ListingCase& c = GetParam();
    game_.writeSave("SAVES/DKSAVE1.SAV", TwoQuests());
    if (!c.make(game_))
        GTEST_SKIP() << "this system cannot make such a save folder";
#if TALLO_WINDOWS
    const bool asNobody = false;
#else
    const bool asNobody = c.needsPermission && ::geteuid() == 0;
    if (asNobody) {
        // nobody must reach the game folder itself.
        ::chmod(game_.root().c_str(), 0755);
        ::chmod(game_.path("darkland.lst").c_str(), 0644);
    } else if (c.needsPermission && ::access(game_.path("SAVES/.").c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user can read a folder of mode 000";
    }
#endif

    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--list"}, {"--list", "--json"},
                                                    {"--save", "1"}, {"--page-mode", "--lines-per-page", "9"}}) {
        std::vector<std::string> args = options;
        args.push_back(game_.root());
        const RunResult r = RunTalloReport(args, {}, asNobody);
        SCOPED_TRACE(args.front());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tallo-report: SAVES: " + ReasonText(c.error) + "\n");
    }
#if !TALLO_WINDOWS
    ::chmod(game_.path("SAVES").c_str(), 0755);
#endif
}

// Makes SAVES a folder of mode 000; Windows has no such bits to set.
bool TakeAwayAccess(const TempGameFolder& game)
{
#if TALLO_WINDOWS
    (void)game;
    return false;
#else
    return ::chmod(game.path("SAVES").c_str(), 0) == 0;
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportListing,
    ::testing::Values(
        ListingCase{{"NoPermission"}, TakeAwayAccess, EACCES, true},
        ListingCase{{"AFile"},
                    [](const TempGameFolder& g) {
                        std::filesystem::remove_all(g.path("SAVES"));
                        g.writeBytes("SAVES", {0});
                        return true;
                    },
                    ENOTDIR, false},
        ListingCase{{"ALinkToItself"},
                    [](const TempGameFolder& g) {
                        std::filesystem::remove_all(g.path("SAVES"));
                        return g.symlink("SAVES", "SAVES", true);
                    },
                    ELOOP, false}),
    RowName);

// A folder that holds no game is said to be one, as the window says it,
// whatever was asked of it, and no file in it is named.
struct NoGameCase : Row {
    // Makes what stands at "game" in the test's folder.
    void (*make)(const TempGameFolder& folder);
    bool inFolder;  // run in "game", without a folder argument
};

class TalloReportNoGame : public ::testing::TestWithParam<NoGameCase> {};

TEST_P(TalloReportNoGame, SaysSoAndExitsWithStatusOne)
{
    const NoGameCase& c = GetParam();
    TempGameFolder folder;
    c.make(folder);
    const std::string game = folder.path("game");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--list"}, {"--list", "--json"}, {"--json"}, {"--save", "1"},
          {"--page-mode", "--lines-per-page", "9"}}) {
        std::vector<std::string> args = options;
        if (!c.inFolder)
            args.push_back(game);
        SCOPED_TRACE(args.empty() ? "(no argument)" : args.front());
        const RunResult r = RunTalloReport(args, c.inFolder ? game : std::string());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::string noGame = "tallo-report: " + (c.inFolder ? std::string(".") : game) +
                                   ": no Darklands game here (no darkland.lst and no SAVES folder)\n";
        if (!c.inFolder) {
            EXPECT_EQ(r.err, noGame);
            continue;
        }
        // With no folder named, where else it looked, and that a folder can be named.
        EXPECT_TRUE(r.err.starts_with(noGame + "tallo-report: nor where DOSBox mounts it or a store edition "
                                               "installs it; looked in:\n"))
            << r.err;
        EXPECT_TRUE(r.err.ends_with("\ntallo-report: name the game's folder as GAME_FOLDER: tallo-report GAME_FOLDER\n"))
            << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportNoGame,
    ::testing::Values(NoGameCase{{"Missing"}, [](const TempGameFolder&) {}, false},
                      NoGameCase{{"Empty"}, [](const TempGameFolder& f) { f.mkdir("game"); }, false},
                      NoGameCase{{"EmptyWorkingDirectory"}, [](const TempGameFolder& f) { f.mkdir("game"); }, true},
                      NoGameCase{{"OtherFilesOnly"},
                                 [](const TempGameFolder& f) {
                                     f.writeBytes("game/DKSAVE1.SAV", {0});
                                     f.writeBytes("game/darkland.cfg", {0});
                                     f.mkdir("game/SAVEZ");
                                 },
                                 false}),
    RowName);

// A game folder that cannot be listed, or is no folder, is said with the
// system's reason, whatever was asked of it.
struct UnreadableFolderCase : Row {
    // Makes "game" in the test's folder unreadable; false where this system cannot.
    bool (*make)(const TempGameFolder& folder);
    int error;
    bool needsPermission;  // only a user other than root is kept out
};

class TalloReportUnreadableFolder : public ::testing::TestWithParam<UnreadableFolderCase> {};

TEST_P(TalloReportUnreadableFolder, SaysWhyAndExitsWithStatusOne)
{
    const UnreadableFolderCase& c = GetParam();
    TempGameFolder folder;
    if (!c.make(folder))
        GTEST_SKIP() << "this system cannot make such a game folder";
    const std::string game = folder.path("game");
#if TALLO_WINDOWS
    const bool asNobody = false;
#else
    const bool asNobody = c.needsPermission && ::geteuid() == 0;
    if (asNobody)
        ::chmod(folder.root().c_str(), 0755);  // nobody must reach the folder itself
    else if (c.needsPermission && ::access(game.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user can read a folder of mode 000";
#endif
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--list"}, {"--list", "--json"}, {"--save", "1"}}) {
        std::vector<std::string> args = options;
        args.push_back(game);
        SCOPED_TRACE(args.front());
        const RunResult r = RunTalloReport(args, {}, asNobody);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tallo-report: " + game + ": " + ReasonText(c.error) + "\n");
    }
#if !TALLO_WINDOWS
    ::chmod(game.c_str(), 0755);
#endif
}

// Makes "game" a game folder of mode 000; Windows has no such bits to set.
bool LockedGame(const TempGameFolder& folder)
{
#if TALLO_WINDOWS
    (void)folder;
    return false;
#else
    folder.writeBytes("game/darkland.lst", {0});
    return ::chmod(folder.path("game").c_str(), 0) == 0;
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportUnreadableFolder,
    ::testing::Values(UnreadableFolderCase{{"NoPermission"}, LockedGame, EACCES, true},
                      UnreadableFolderCase{{"AFile"},
                                           [](const TempGameFolder& f) {
                                               f.writeBytes("game", {0});
                                               return true;
                                           },
                                           ENOTDIR, false},
                      // A file manager's link to a save, or to the item
                      // list, is no game folder, nor is a loop of links.
                      UnreadableFolderCase{{"ALinkToASave"},
                                           [](const TempGameFolder& f) {
                                               f.writeSave("real/SAVES/DKSAVE1.SAV", SaveBuilder());
                                               return f.symlink("real/SAVES/DKSAVE1.SAV", "game");
                                           },
                                           ENOTDIR, false},
                      UnreadableFolderCase{{"ALinkToTheItemList"},
                                           [](const TempGameFolder& f) {
                                               f.writeBytes("real/darkland.lst", {0});
                                               return f.symlink("real/darkland.lst", "game");
                                           },
                                           ENOTDIR, false},
                      UnreadableFolderCase{{"ALoopOfLinks"},
                                           [](const TempGameFolder& f) {
                                               return f.symlink("loop", "game", true) && f.symlink("game", "loop", true);
                                           },
                                           ELOOP, false}),
    RowName);

// Of two names of one save, the one that can be read is the save, for the
// newest-save pick and for --save alike.
TEST_F(TalloReport, ReadableCaseTwinIsTheSave)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    std::filesystem::create_directories(game_.path("SAVES"));
    std::filesystem::create_symlink(game_.path("SAVES/gone"), game_.path("SAVES/DKSAVE2.SAV"));
    game_.writeSave("SAVES/dksave2.sav", SaveBuilder().texts("Klein", "Schrift"));
    game_.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder().texts("Older", "Save"));
    game_.setModified("SAVES/DKSAVE1.SAV", kT);
    game_.setModified("SAVES/dksave2.sav", kT + 1000000000);

    const RunResult newest = RunTalloReport({game_.root()});
    EXPECT_EQ(newest.status, 0);
    EXPECT_EQ(newest.err, "");
    EXPECT_TRUE(newest.out.starts_with("Quests for DKSAVE2.SAV Klein Schrift ")) << newest.out;

    const RunResult list = RunTalloReport({"--list", game_.root()});
    EXPECT_EQ(list.out, "DKSAVE1.SAV Older Save 1400/1/1  8\nDKSAVE2.SAV Klein Schrift 1400/1/1  8\n");

    const RunResult chosen = RunTalloReport({"--save", "2", game_.root()});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_TRUE(chosen.out.starts_with("Quests for DKSAVE2.SAV Klein Schrift ")) << chosen.out;
}

struct UsageCase : Row {
    std::vector<std::string> args;
};

class TalloReportUsage : public ::testing::TestWithParam<UsageCase> {};

// A usage error is said in two lines, the mistake and where to read how it
// is done, not with the whole help; help or the version asked for beside
// it does not hide it.
TEST_P(TalloReportUsage, ExitsWithStatusTwo)
{
    const RunResult r = RunTalloReport(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("tallo-report: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nTry 'tallo-report --help' for more information.\n")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

TEST(TalloReportUsageText, NamesTheMistake)
{
    EXPECT_EQ(RunTalloReport({"--bogus"}).err, UsageErrorText("unknown option --bogus"));
    EXPECT_EQ(RunTalloReport({"--version", "--bogus"}).err, UsageErrorText("unknown option --bogus"));
    EXPECT_EQ(RunTalloReport({"--page-mode"}).err, UsageErrorText("--page-mode and --lines-per-page go together"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TalloReportUsage,
    ::testing::Values(UsageCase{{"UnknownOption"}, {"--bogus"}},
                      UsageCase{{"SaveWithoutSuffix"}, {"--save"}},
                      UsageCase{{"LinesWithoutNumber"}, {"--page-mode", "--lines-per-page"}},
                      UsageCase{{"ZeroLines"}, {"--page-mode", "--lines-per-page", "0"}},
                      UsageCase{{"LinesNotANumber"}, {"--page-mode", "--lines-per-page", "4x"}},
                      UsageCase{{"NegativeLines"}, {"--page-mode", "--lines-per-page", "-3"}},
                      UsageCase{{"PageModeWithoutLines"}, {"--page-mode"}},
                      UsageCase{{"LinesWithoutPageMode"}, {"--lines-per-page", "3"}},
                      UsageCase{{"ListAndSave"}, {"--list", "--save", "1"}},
                      UsageCase{{"JsonAndUtf8"}, {"--json", "--utf8"}},
                      UsageCase{{"Utf8AndJson"}, {"--utf8", "--json", "--list"}},
                      UsageCase{{"ValueOnAFlag"}, {"--list=yes"}},
                      UsageCase{{"AttachedLinesNotANumber"}, {"--page-mode", "--lines-per-page=4x"}},
                      UsageCase{{"TwoFolders"}, {"one", "two"}},
                      UsageCase{{"SaveInTheFolderAbove"}, {"--save", "../x"}},
                      UsageCase{{"SaveInAFolder"}, {"--save=a/b", "--json"}},
                      UsageCase{{"LanguageWithoutName"}, {"--language"}},
                      UsageCase{{"LanguageEmpty"}, {"--language="}},
                      UsageCase{{"LanguageUnknown"}, {"--language", "fr"}},
                      UsageCase{{"LanguageInCapitals"}, {"--language=DE"}},
                      UsageCase{{"LanguageWithRegion"}, {"--language=de_DE"}},
                      UsageCase{{"VersionAndAMistake"}, {"--version", "--bogus"}},
                      UsageCase{{"AMistakeAndTheVersion"}, {"--bogus", "--version"}},
                      UsageCase{{"HelpAndAMistake"}, {"--help", "--bogus"}},
                      UsageCase{{"HelpAndAMissingValue"}, {"-h", "--save"}}),
    RowName);

// The report's own words in German, in each way the report is written: as
// it is built, whole, in pages and in UTF-8. English is the default.
struct LanguageCase : Row {
    std::vector<std::string> args;
    std::string expected;
};

class TalloReportLanguage : public TalloReport, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(TalloReportLanguage, WordsTheReport)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    std::vector<std::string> args = GetParam().args;
    args.push_back(game_.root());
    const RunResult r = RunTalloReport(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, GetParam().expected);
}

// The German report is in UTF-8: its words are the program's, the names
// decoded from the game's character set.
const std::string kGermanTitle = "Auftr\xC3\xA4ge f\xC3\xBCr DKSAVE3.SAV J\xC3\xB6rg Vier Reisende 1415/3/9  Stunde 14";
const std::string kGermanGet = "Hole Gr\xC3\xBCner Stein aus Raubnest (O von M\xC3\xBCnchen) (ohne Frist ab 1412/01/03)\n"
                               "Liefere an Hanse in M\xC3\xBCnchen\n  \n";
const std::string kGermanReturn = "Bringe Heiltrank zur\xC3\xBC" "ck zu B\xC3\xBCrgermeister in M\xC3\xBCnchen bis 1420/12/24\n  \n";

INSTANTIATE_TEST_SUITE_P(
    Ways, TalloReportLanguage,
    ::testing::Values(
        LanguageCase{{"EnglishByDefault"}, {}, kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n"},
        LanguageCase{{"EnglishNamed"}, {"--language=en"}, kTitle + "\n\n" + kGet + "\n" + kDeliver + "\n  \n" + kReturn + "\n  \n"},
        LanguageCase{{"EnglishUtf8"}, {"--utf8", "--kind=return"},
                     "Quests for DKSAVE3.SAV J\xC3\xB6rg Vier Reisende 1415/3/9  hour 14\n\n"
                     "Return Heiltrank to Mayor at M\xC3\xBCnchen by 1420/12/24\n  \n"},
        LanguageCase{{"GermanStreamed"}, {"--language", "de"}, kGermanTitle + "\n\n" + kGermanGet + kGermanReturn},
        LanguageCase{{"GermanSorted"}, {"--language=de", "--sort=save"}, kGermanTitle + "\n\n" + kGermanGet + kGermanReturn},
        LanguageCase{{"GermanPages"},
                     {"--language=de", "--page-mode", "--lines-per-page=3"},
                     kGermanTitle + "    Seite 1 von 2\n\n" + kGermanGet + "\f" + kGermanTitle +
                         "    Seite 2 von 2\n\n" + kGermanReturn},
        LanguageCase{{"GermanUtf8"}, {"--language=de", "--utf8", "--kind=return"}, kGermanTitle + "\n\n" + kGermanReturn}),
    RowName);

TEST(TalloReportVersion, PrintsTheVersionAndSucceeds)
{
    const RunResult r = RunTalloReport({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("tallo-report ") + TALLO_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

// "--option=value" reads as "--option value".
TEST_F(TalloReport, OptionValuesMayBeAttached)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", TwoQuests());
    game_.writeSave("SAVES/DKSAVE4.SAV", SaveBuilder().texts("Newer", "Save"));
    const RunResult apart = RunTalloReport({"--page-mode", "--lines-per-page", "3", "--save", "3", game_.root()});
    const RunResult attached = RunTalloReport({"--page-mode", "--lines-per-page=3", "--save=3", game_.root()});
    EXPECT_EQ(attached.status, 0) << attached.err;
    EXPECT_TRUE(attached.out.starts_with(kTitle + "    Page 1 of ")) << attached.out;
    EXPECT_EQ(attached.out, apart.out);
}

TEST(TalloReportHelp, PrintsUsageAndSucceeds)
{
    for (const char* flag : {"--help", "-h"}) {
        const RunResult r = RunTalloReport({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_TRUE(r.out.starts_with("usage: tallo-report ")) << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
}

} // namespace
