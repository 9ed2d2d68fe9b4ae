// tallo-report's quest log: --summary, --csv and --since, run as a user
// runs them on game folders built here, and what they write to standard
// output and standard error, and their exit status.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"

namespace {

using Json = nlohmann::json;

// The arguments go to the program just as given, with no folder added. Tests that need no game, or
// a folder of their own, call this directly; the fixture's Run adds its game folder first.
ProcessResult RunTalloReport(const std::vector<std::string>& args)
{
    return RunProcess(TALLO_REPORT_BINARY, args);
}

// The two lines of a usage error.
std::string UsageErrorText(const std::string& why)
{
    // The whole of standard error is compared with this text, so the program's name, the line
    // breaks and the hint must match to the byte.
    return "tallo-report: " + why + "\nTry 'tallo-report --help' for more information.\n";
}

// Nanoseconds since 1970, 10^18 of them. The LL suffixes keep the product in 64 bits, where it
// fits; it would overflow a 32-bit int.
constexpr std::int64_t kT = 1000000000LL * 1000000000LL;  // 2001-09-09 UTC

// The order of the places gives the numbers the quests use: 0 is Würzburg, 1 Ulm, 2 Bonn. The two
// texts tell one party from another. The bar in a name is the game's way to write ü.
SaveBuilder Towns(const char* first, const char* second)
{
    SaveBuilder save;
    save.texts(first, second);
    save.place({"W|rzburg", 100, 300}).place({"Ulm", 110, 300}).place({"Bonn", 100, 330});
    return save;
}

// The same Raubritter quest in every save, due on save 2's date.
EventSpec Raid()
{
    // Months count from 0 in the builders, so 5 with day 2 is 1404/06/02. The 4 comes out as the
    // Foreign Trader, the 2 is Bonn.
    return RaubritterQuest(4, 2, 1404, 5, 2);
}

// Save 1, 1404/05/20: the party at Würzburg, three quests; save 2 (the
// newest), 1404/06/02: the party in the wilderness south-east of Würzburg;
// the first two quests are gone (the first past its deadline), two came;
// save 3 another party's.
class QuestLogOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ItemListBuilder items;
        // An item's number is its place in this list from 0: 1 is Heiltrank, 2 Gr|ner Stein, 3
        // Siegel. Moving an entry changes what the quests below ask for.
        items.item("").item("Heiltrank").item("Gr|ner Stein").item("Siegel");
        game_.writeItems(items);
        SaveBuilder first = Towns("Hans", "A party of four");
        first.date(1404, 4, 20, 9).party(0, 100, 300);
        // The first quest here and the last in save 2 share giver, item and deadline and differ
        // only in the town, Ulm (1) against Bonn (2). They must count as two quests, one gone and
        // one new. The raid stands last here but first in save 2, so a quest must be known again
        // by its content and not by its position.
        first.event(ReturnQuest(10, 3, 1, 1404, 4, 28)).event(ReturnQuest(6, 1, 2, 1404, 8, 1)).event(Raid());
        game_.writeSave("SAVES/DKSAVE1.SAV", first);
        SaveBuilder second = Towns("Hans", "A party of four");
        // Place -1 puts the party in no town, so the summary has to describe the position 105, 305
        // by the nearest place.
        second.date(1404, 5, 2, 14).party(-1, 105, 305);
        second.event(Raid()).event(ReturnQuest(0, 2, 1, 1404, 6, 10)).event(ReturnQuest(10, 3, 2, 1404, 4, 28));
        game_.writeSave("SAVES/DKSAVE2.SAV", second);
        SaveBuilder other = Towns("Grete", "Zwei Reisende");
        // The only quest of the other party is the raid, so a comparison with this save finds two
        // new quests and none gone.
        other.date(1404, 4, 1, 8).party(0, 100, 300).event(Raid());
        game_.writeSave("SAVES/DKSAVE3.SAV", other);
        // The times are set by hand because the files are written within moments of each other.
        // Save 2 is made the newest, a second after save 3, so that neither the highest number nor
        // the last file written gives the right answer by chance.
        game_.setModified("SAVES/DKSAVE1.SAV", kT);
        game_.setModified("SAVES/DKSAVE3.SAV", kT + 1000000000LL);
        game_.setModified("SAVES/DKSAVE2.SAV", kT + 2000000000LL);
    }

    // Takes the arguments by value because it appends the game folder to them. The folder comes
    // last, so an option at the end that lacks its value would take the folder for it.
    ProcessResult Run(std::vector<std::string> args)
    {
        args.push_back(game_.root());
        return RunTalloReport(args);
    }

    TempGameFolder game_;
};

// These are the lines of the English text report, without days left. The same strings serve the
// text and the JSON tests.
const std::string kRaid = "Raubritter Quest (Foreign Trader) - return to - Bonn by 1404/06/02";
// The bar stays in the English text report, while the summary and the CSV write ü in UTF-8.
const std::string kStone = "Return Gr|ner Stein to Merchant at Ulm by 1404/07/10";
const std::string kSealBonn = "Return Siegel to Mayor at Bonn by 1404/05/28";
const std::string kSealUlm = "Return Siegel to Mayor at Ulm by 1404/05/28";
const std::string kPotion = "Return Heiltrank to Meddici at Bonn by 1404/09/01";

// ---------------------------------------------------------------------------
// --summary

struct SummaryCase : Row {
    std::vector<std::string> args;
    std::string line;
};

class Summary : public QuestLogOutput, public ::testing::WithParamInterface<SummaryCase> {};

// Standard output is compared whole, so a second line or a missing line end fails, and standard
// error must stay empty.
TEST_P(Summary, IsOneLineInUtf8)
{
    std::vector<std::string> args = {"--summary"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, GetParam().line + "\n");
    EXPECT_EQ(result.err, "");
}

// Days run from the date of the save read. For save 2, 1404/06/02, Siegel (05/28) is 5 days late,
// the raid is due today and the stone (07/10) has 38 days, so one is late and one falls within 30
// days: today counts, late ones do not. For save 1, 05/20, Siegel has 8 days and the raid 13,
// hence two. Literals are split after some UTF-8 bytes because a hex escape runs on through every
// hex digit: the c of "chstes" would join the A4 before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    ::testing::Values(
        SummaryCase{{"TheNewestSave"},
                    {},
                    "3 open \xC2\xB7 1 late \xC2\xB7 1 due within 30 days \xC2\xB7 next: Return Siegel to Mayor at "
                    "Bonn, 5 days late \xC2\xB7 the party is in the wilderness, SE of W\xC3\xBCrzburg"},
        SummaryCase{{"InGerman"},
                    {"--language", "de"},
                    "3 offen \xC2\xB7 1 versp\xC3\xA4tet \xC2\xB7 1 in 30 Tagen f\xC3\xA4llig \xC2\xB7 als "
                    "N\xC3\xA4"
                    "chstes: Bringe Siegel zur\xC3\xBC"
                    "ck zu B\xC3\xBCrgermeister in Bonn, 5 Tage "
                    "\xC3\xBC"
                    "berf\xC3\xA4llig \xC2\xB7 die Gruppe ist in der Wildnis, SO von W\xC3\xBCrzburg"},
        SummaryCase{{"ASaveNamed"},
                    {"--save", "1"},
                    "3 open \xC2\xB7 0 late \xC2\xB7 2 due within 30 days \xC2\xB7 next: Return Siegel to Mayor at "
                    "Ulm, in 8 days \xC2\xB7 the party is at W\xC3\xBCrzburg"},
        SummaryCase{{"OfTheKindsShown"},
                    {"--kind", "raubritter"},
                    "1 open \xC2\xB7 0 late \xC2\xB7 1 due within 30 days \xC2\xB7 next: Raubritter Quest (Foreign "
                    "Trader) - return to - Bonn, today \xC2\xB7 the party is in the wilderness, SE of W\xC3\xBCrzburg"},
        SummaryCase{{"OfTheLateOnly"},
                    {"--late"},
                    "1 open \xC2\xB7 1 late \xC2\xB7 0 due within 30 days \xC2\xB7 next: Return Siegel to Mayor at "
                    "Bonn, 5 days late \xC2\xB7 the party is in the wilderness, SE of W\xC3\xBCrzburg"}),
    RowName);

// ---------------------------------------------------------------------------
// --csv

struct CsvCase : Row {
    std::vector<std::string> args;
    std::string csv;
};

class Csv : public QuestLogOutput, public ::testing::WithParamInterface<CsvCase> {};

// The comparison is of bytes, so the CRLF line ends, the UTF-8 and the order of the columns are
// all part of what is tested.
TEST_P(Csv, HasTheLogsColumnsAsRfc4180Says)
{
    std::vector<std::string> args = {"--csv"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, GetParam().csv);
    EXPECT_EQ(result.err, "");
}

// Eleven columns, so each row needs ten commas. The quests here have no notes, which leaves the
// rows ending in a comma before the line end.
const std::string kHead = "Status,Days Left,Deadline,Kind,What,From,To,Giver,Distance,Direction,Notes\r\n";
// The distances fit a map on which a step in x counts as four in y. From 105, 305 Bonn is 20
// across and 25 down, 32.0, and Ulm is 20 across and 5 up, 20.6, written 21.
const std::string kRaidRow = "due today,0,1404/06/02,Raubritter,Bonn,,Bonn,Foreign Trader,32,SW,\r\n";
const std::string kStoneRow = "open,38,1404/07/10,Return,Gr\xC3\xBCner Stein,,Ulm,Merchant,21,E,\r\n";
const std::string kSealRow = "late,-5,1404/05/28,Return,Siegel,,Bonn,Mayor,32,SW,\r\n";

// By nearest, the stone leads with 21; the raid and Siegel tie at 32 and keep the save's order. By
// deadline it is 05/28, 06/02, 07/10. When a filter leaves no quest the head is still written.
INSTANTIATE_TEST_SUITE_P(
    Cases, Csv,
    ::testing::Values(CsvCase{{"InTheSavesOrder"}, {}, kHead + kRaidRow + kStoneRow + kSealRow},
                      CsvCase{{"SortedByDeadline"}, {"--sort", "deadline"}, kHead + kSealRow + kRaidRow + kStoneRow},
                      CsvCase{{"SortedByNearest"}, {"--sort", "nearest"}, kHead + kStoneRow + kRaidRow + kSealRow},
                      CsvCase{{"LateOnly"}, {"--late"}, kHead + kSealRow},
                      CsvCase{{"NoneShown"}, {"--kind", "deliver"}, kHead},
                      CsvCase{{"InGerman"},
                              {"--language", "de", "--kind", "raubritter"},
                              "Status,Tage \xC3\xBC"
                              "brig,Frist,Art,Was,Von,Nach,Auftraggeber,Entfernung,Richtung,"
                              "Notizen\r\nheute f\xC3\xA4llig,0,1404/06/02,Raubritter,Bonn,,Bonn,Fremder "
                              "H\xC3\xA4ndler,32,SW,\r\n"}),
    RowName);

// ---------------------------------------------------------------------------
// Without a report

struct NoReportCase : Row {
    const char* option;
    bool withItems;  // a folder with the item list but no saves, else an empty one
};

// The option is a single argument, so a value has to be joined to it with an equals sign, as in
// --since=1.
class NoReport : public ::testing::TestWithParam<NoReportCase> {};

// The plain report is run on the same folder and its status and message are the measure, so
// rewording the message does not break this test. The check that the report itself fails keeps two
// successful runs from passing as equal.
TEST_P(NoReport, FailsAsTheReportDoes)
{
    TempGameFolder folder;
    if (GetParam().withItems)
        folder.writeItems(NumberedItems(3));
    const ProcessResult report = RunTalloReport({folder.root()});
    const ProcessResult result = RunTalloReport({GetParam().option, folder.root()});
    EXPECT_NE(report.status, 0);
    EXPECT_EQ(result.status, report.status);
    EXPECT_EQ(result.err, report.err);
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoReport,
                         ::testing::Values(NoReportCase{{"SinceWithoutSaves"}, "--since=1", true},
                                           NoReportCase{{"SummaryOfNoGame"}, "--summary", false},
                                           NoReportCase{{"SummaryWithoutSaves"}, "--summary", true},
                                           NoReportCase{{"CsvOfNoGame"}, "--csv", false},
                                           NoReportCase{{"CsvWithoutSaves"}, "--csv", true}),
                         RowName);

// ---------------------------------------------------------------------------
// Usage

struct UsageCase : Row {
    std::vector<std::string> args;
    std::string why;
};

class Usage : public QuestLogOutput, public ::testing::WithParamInterface<UsageCase> {};

// The game folder is a good one with saves in it, so the error can only come from the options.
// Status 2 is for usage; a save that cannot be found gives 1.
TEST_P(Usage, IsAnErrorOfStatusTwo)
{
    const ProcessResult result = Run(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, UsageErrorText(GetParam().why));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    ::testing::Values(
        UsageCase{{"SummaryAndCsv"}, {"--summary", "--csv"}, "--summary and --csv exclude each other"},
        UsageCase{{"SummaryAndJson"}, {"--summary", "--json"}, "--summary and --json exclude each other"},
        UsageCase{{"CsvAndList"}, {"--csv", "--list"}, "--csv and --list exclude each other"},
        UsageCase{{"CsvAndPages"},
                  {"--csv", "--page-mode", "--lines-per-page", "5"},
                  "--csv and --page-mode exclude each other"},
        UsageCase{{"CsvAndUtf8"}, {"--csv", "--utf8"}, "--csv is always UTF-8; --utf8 goes with the text report"},
        UsageCase{{"SummaryAndSince"}, {"--summary", "--since", "1"}, "--summary and --since exclude each other"},
        UsageCase{{"SinceAndList"}, {"--since", "1", "--list"}, "--since and --list exclude each other"},
        UsageCase{{"SummaryWithAValue"}, {"--summary=yes"}, "--summary takes no value"},
        UsageCase{{"SinceAFolder"},
                  {"--since", "../1"},
                  "--since ../1: a SUFFIX is what stands between DKSAVE and .SAV in a save's name, "
                  "with no folder in it"}),
    RowName);

// Run without a folder on purpose: with one behind it, --since would have a value.
TEST(QuestLogUsage, SinceWithoutASuffix)
{
    const ProcessResult result = RunTalloReport({"--since"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, UsageErrorText("--since needs a SUFFIX"));
}

TEST(QuestLogUsage, HelpNamesTheOptions)
{
    const ProcessResult result = RunTalloReport({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--summary", "--csv", "--since SUFFIX"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

// ---------------------------------------------------------------------------
// --since

struct SinceCase : Row {
    std::vector<std::string> args;  // besides --since 1
    std::vector<std::string> added;
    std::vector<std::string> gone;
};

class SinceText : public QuestLogOutput, public ::testing::WithParamInterface<SinceCase> {};

// The report without --since is run first and must reappear unchanged at the front of the output;
// only the two lists are spelled out in the cases.
TEST_P(SinceText, FollowsTheReportWithWhatIsNewAndGone)
{
    const ProcessResult report = Run(GetParam().args);
    ASSERT_EQ(report.status, 0);
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--since", "1"});
    const ProcessResult result = Run(args);
    // Both heads are expected even when their lists are empty. Each quest is followed by a line of
    // two blanks.
    std::string expected = report.out + "New since DKSAVE1.SAV:\n";
    for (const std::string& line : GetParam().added)
        expected += line + "\n  \n";
    expected += "Gone since DKSAVE1.SAV:\n";
    for (const std::string& line : GetParam().gone)
        expected += line + "\n  \n";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
}

// New quests follow the chosen sort, so by deadline Siegel moves before the stone. Days left are
// added to the new quests but not to the gone ones. The raid is in both saves, so its kind alone
// gives two empty lists. With pages of 4 lines the lists still follow unpaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SinceText,
    ::testing::Values(
        SinceCase{{"AsSaved"}, {}, {kStone, kSealBonn}, {kSealUlm, kPotion}},
        SinceCase{{"Sorted"}, {"--sort", "deadline"}, {kSealBonn, kStone}, {kSealUlm, kPotion}},
        SinceCase{{"WithDaysLeft"},
                  {"--days-left"},
                  {kStone + " (38 days left)", kSealBonn + " (5 days late)"},
                  {kSealUlm, kPotion}},
        SinceCase{{"OfAKind"}, {"--kind", "raubritter"}, {}, {}},
        SinceCase{{"InPages"}, {"--page-mode", "--lines-per-page", "4"}, {kStone, kSealBonn}, {kSealUlm, kPotion}}),
    RowName);

// The German text report writes ü in UTF-8 where the English one keeps the bar.
TEST_F(QuestLogOutput, SinceInGerman)
{
    const ProcessResult result = Run({"--since", "1", "--language", "de", "--kind", "return"});
    EXPECT_EQ(result.status, 0);
    const std::size_t at = result.out.find("Neu seit DKSAVE1.SAV:\n");
    ASSERT_NE(at, std::string::npos) << result.out;
    // The output is compared from the first head to its very end, so nothing may follow the gone
    // quests. Limiting the kind to return leaves out the raid, which changes neither list.
    EXPECT_EQ(result.out.substr(at),
              "Neu seit DKSAVE1.SAV:\n"
              "Bringe Gr\xC3\xBCner Stein zur\xC3\xBC"
              "ck zu Kaufmann in Ulm bis 1404/07/10\n  \n"
              "Bringe Siegel zur\xC3\xBC"
              "ck zu B\xC3\xBCrgermeister in Bonn bis 1404/05/28\n  \n"
              "Nicht mehr da seit DKSAVE1.SAV:\n"
              "Bringe Siegel zur\xC3\xBC"
              "ck zu B\xC3\xBCrgermeister in Ulm bis 1404/05/28\n  \n"
              "Bringe Heiltrank zur\xC3\xBC"
              "ck zu Meddici in Bonn bis 1404/09/01\n  \n");
}

TEST_F(QuestLogOutput, SinceTheSameSaveIsNoChange)
{
    const ProcessResult report = Run({"--save", "2"});
    const ProcessResult result = Run({"--save", "2", "--since", "2"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, report.out + "New since DKSAVE2.SAV:\nGone since DKSAVE2.SAV:\n");
    EXPECT_EQ(result.err, "");
}

// Both forms must fail before anything is written to standard output, so that a caller never gets
// a report without the comparison it asked for.
TEST_F(QuestLogOutput, SinceASaveThatIsNotThereNamesIt)
{
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"--since", "9"};
        if (json)
            args.push_back("--json");
        const ProcessResult result = Run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("DKSAVE9.SAV"), std::string::npos) << result.err;
        EXPECT_TRUE(result.err.starts_with("tallo-report: ")) << result.err;
    }
}

// The notice goes to standard error and the status stays 0, so standard output holds the same kind
// of text as for the party's own save.
TEST_F(QuestLogOutput, SinceAnotherPartysSaveComparesWithANotice)
{
    const ProcessResult report = Run({});
    const ProcessResult result = Run({"--since", "3"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, report.out + "New since DKSAVE3.SAV:\n" + kStone + "\n  \n" + kSealBonn +
                              "\n  \nGone since DKSAVE3.SAV:\n");
    EXPECT_EQ(result.err,
              "tallo-report: DKSAVE3.SAV is another party's save (Grete, Zwei Reisende); compared all the same\n");
}

// EXPECT is used because ASSERT can only stand in a function that returns void. If the output is
// not JSON, parse throws and the test fails there.
Json ParseOrFail(const ProcessResult& result)
{
    EXPECT_EQ(result.status, 0) << result.err;
    return Json::parse(result.out);
}

TEST_F(QuestLogOutput, SinceInJsonMarksTheNewAndListsTheGone)
{
    const Json plain = ParseOrFail(Run({"--json"}));
    const Json doc = ParseOrFail(Run({"--json", "--since", "1"}));
    ASSERT_EQ(doc["quests"].size(), 3u);
    // In the save's order: the raid was in save 1 already, the stone and Siegel for Bonn were not.
    const std::vector<bool> isNew = {false, true, true};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(doc["quests"][i]["new"], isNew[i]) << i;
        // The same quest otherwise.
        Json quest = doc["quests"][i];
        // With the mark taken out, the quest must equal the one from the run without --since, so
        // --since may add this member and change no other.
        quest.erase("new");
        EXPECT_EQ(quest, plain["quests"][i]) << i;
    }
    ASSERT_EQ(doc["gone"].size(), 2u);
    const Json& seal = doc["gone"][0];
    EXPECT_EQ(seal["kind"], "return");
    EXPECT_EQ(seal["item"]["name"], "Siegel");
    EXPECT_EQ(seal["destination"]["name"], "Ulm");
    EXPECT_EQ(seal["lines"], Json::array({kSealUlm}));
    // The suffix of the save compared with, as a string, not the file's name.
    EXPECT_EQ(seal["lastSeen"], "1");
    EXPECT_EQ(seal["expired"], true);
    // Its days are counted to this save's date.
    EXPECT_EQ(seal["daysLeft"], -5);
    EXPECT_EQ(seal["late"], true);
    const Json& potion = doc["gone"][1];
    EXPECT_EQ(potion["lines"], Json::array({kPotion}));
    EXPECT_EQ(potion["expired"], false);
    // 28 days left of June, 31 each for July and August, and 1 in September. The deadline is still
    // ahead, so this quest is gone without having expired.
    EXPECT_EQ(potion["daysLeft"], 91);
    // A gone quest has every member a quest has.
    for (const auto& [key, value] : plain["quests"][0].items())
        EXPECT_TRUE(potion.contains(key)) << key;
}

// The members new and gone are left out altogether without --since, not written as false or as an
// empty list, so a reader can tell whether a comparison was made.
TEST_F(QuestLogOutput, WithoutSinceTheJsonHasNoMarks)
{
    const Json doc = ParseOrFail(Run({"--json", "--sort", "deadline"}));
    EXPECT_FALSE(doc.contains("gone"));
    for (const Json& quest : doc["quests"])
        EXPECT_FALSE(quest.contains("new"));
}

// With --since both members are there even when nothing changed. The filter leaves only Siegel,
// the one late quest, marked false.
TEST_F(QuestLogOutput, SinceTheSameSaveInJsonHasAnEmptyGoneList)
{
    const Json doc = ParseOrFail(Run({"--json", "--since", "2", "--late"}));
    ASSERT_EQ(doc["quests"].size(), 1u);
    EXPECT_EQ(doc["quests"][0]["new"], false);
    EXPECT_EQ(doc["gone"], Json::array());
}

}  // namespace
