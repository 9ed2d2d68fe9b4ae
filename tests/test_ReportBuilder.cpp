/*
 * Checks how a game folder's save and item list become a quest report, and that each way of
 * getting at the report agrees with the others. Most tests build a save in memory, write it to a
 * temporary game folder, load it into the fixture's report and compare lines, records, title or
 * map with values spelt out here. The streamed tests instead take the loaded report, laid out in
 * scroll mode, as the expected text for the same save and show options. Tests that load twice
 * depend on the order of the loads: the second has to replace the first wholly, or leave it alone
 * if it fails. The last suite checks on its own how a save's name is escaped for a terminal.
 */
#include "core/ReportBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileOpens.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/FileRead.h"
#include "core/Platform.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "core/ShowOptions.h"

namespace {

// A save whose place table has 500 entries (AddReportPlaces), of which
// 420 are held in memory.
SaveBuilder StandardSave()
{
    // No event is added here, so a report of this save alone has a title and no lines; each test
    // adds the events it needs.
    SaveBuilder save;
    // Months are stored from 0: this 0 is the 1 of "1415/1/9" in the title. The day and the hour
    // show as stored.
    save.texts("Hans", "A party of four").date(1415, 0, 9, 14);
    return AddReportPlaces(save, 500);
}

// Fixture with one game folder and one report per test. Build is the usual way in and keeps its
// outcome in error_; a test that calls Load itself gets the error back and leaves error_ as it
// was. report_ is reused from load to load, which the tests of replacing and of failing depend on.
class ReportBuilderTest : public ::testing::Test {
protected:
    // Ten items, numbered 0 to 9, so that item 10 is the first one beyond the list and shows as
    // "item #10".
    void SetUp() override { game_.writeItems(NumberedItems(10)); }

    // Loads the report of `save`, stored as SAVES/DKSAVE1.SAV, into report_.
    void Build(const SaveBuilder& save, bool withMap = false)
    {
        // The same file name is used on each call, so a second Build in a test overwrites the
        // first save before it loads.
        game_.writeSave("SAVES/DKSAVE1.SAV", save);
        error_ = Load(ReportSource{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .withMap = withMap});
    }
    // Loads into report_ and, on success, checks the layout of its lines, so each test that comes
    // through here checks that too. A report loaded without its lines must not come this way: its
    // quests have a line count of 0, which the check refuses.
    std::optional<FileError> Load(const ReportSource& source)
    {
        auto error = LoadReport(GameFolder(game_.root()), source, report_);
        // After a failure report_ still holds the earlier load, so there is nothing new to check.
        if (!error)
            ExpectQuestsHoldTheLines(report_);
        return error;
    }
    // Copies the lines into strings of the test's own, so that they can be compared after report_
    // has been moved from or loaded again.
    std::vector<std::string> Lines() const { return {report_.lines().begin(), report_.lines().end()}; }

    // Each quest's lines stand in the report's lines from its first line on,
    // followed by the separator, quest after quest with nothing between.
    static void ExpectQuestsHoldTheLines(const Report& report)
    {
        // The line where the next quest has to begin. A quest of two lines takes 0 and 1, its
        // separator 2, and the next quest starts at 3.
        int next = 0;
        for (const Report::Quest& quest : report.quests()) {
            // An ASSERT_ leaves this function alone, not the test that called it: the failure is
            // recorded and the test goes on.
            ASSERT_EQ(quest.firstLine, next);
            ASSERT_TRUE(quest.record.lineCount == 1 || quest.record.lineCount == 2);
            // Keeps the reads below within the report: the quest's lines and its separator must
            // all be there before line() is asked for them.
            ASSERT_LE(next + quest.record.lineCount + 1, report.lineCount());
            for (int i = 0; i < quest.record.lineCount; ++i)
                EXPECT_EQ(report.line(next + i), quest.record.lines[i]);
            EXPECT_EQ(report.line(next + quest.record.lineCount), "  ");
            next += quest.record.lineCount + 1;
        }
        // Nothing may stand after the last separator; for a report without quests both sides are
        // 0.
        EXPECT_EQ(next, report.lineCount());
        EXPECT_EQ(static_cast<std::size_t>(report.lineCount()), report.lines().size());
    }

    TempGameFolder game_;
    Report report_;
    // Outcome of the last Build, empty if it succeeded.
    std::optional<FileError> error_;
};

// A suffix of two digits and a byte beyond ASCII have to reach the title unchanged. The title is
// also formed a second time from the suffix and the header, which must give the same text as the
// one the report keeps.
TEST_F(ReportBuilderTest, TitleNamesSaveTextsAndDate)
{
    SaveBuilder save = StandardSave();
    // Replaces the texts StandardSave put in. The escape \xF6 ends before the "r", which is no
    // hexadecimal digit.
    save.texts("J\xF6rg", "Die Vier").date(1415, 0, 9, 14);
    game_.writeSave("SAVES/DKSAVE12.SAV", save);
    ASSERT_FALSE(Load(ReportSource{"SAVES/DKSAVE12.SAV", "12"}));
    EXPECT_EQ(report_.title(), "Quests for DKSAVE12.SAV J\xF6rg Die Vier 1415/1/9  hour 14");
    EXPECT_EQ(report_.saveSuffix(), "12");
    EXPECT_EQ(report_.savePath(), "SAVES/DKSAVE12.SAV");
    EXPECT_EQ(report_.header().firstText, "J\xF6rg");
    EXPECT_EQ(report_.header().secondText, "Die Vier");
    EXPECT_EQ(report_.header().year, 1415);
    EXPECT_EQ(report_.header().month, 0);  // as stored: the title counts from 1
    EXPECT_EQ(report_.header().day, 9);
    EXPECT_EQ(report_.header().hour, 14);
    EXPECT_EQ(ReportTitle("12", report_.header()), report_.title());
}

// One stored event and the lines it must give. Empty lines mean that the event is no quest at all,
// so not even a separator is expected.
struct QuestCase : Row {
    EventSpec event;
    std::vector<std::string> lines;  // without the separator that follows
};

class QuestLines : public ReportBuilderTest, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(QuestLines, FormsTheQuestsLines)
{
    SaveBuilder save = StandardSave();
    save.event(GetParam().event);
    Build(save);
    ASSERT_FALSE(error_) << error_->Diagnostic();

    std::vector<std::string> expected = GetParam().lines;
    // A quest brings its separator along, an event that is no quest brings nothing: the expected
    // count is the quest's lines plus one, or 0.
    if (!expected.empty())
        expected.push_back("  ");
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(report_.lineCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(report_.quests().size(), GetParam().lines.empty() ? 0u : 1u);
}

// Takes the event by value and hands it back changed, so that the calls can be nested in the
// tables of cases below. It has to go outside the helper that made the event, whose giver it
// overrides.
EventSpec WithGiver(EventSpec e, int giver)
{
    e.giver = static_cast<std::int16_t>(giver);
    return e;
}
// Sets the year alone; the month and the day stay as the helper left them, which is why the case
// of year 999 expects " 999/01/01".
EventSpec FromYear(EventSpec e, int year)
{
    e.fromYear = static_cast<std::int16_t>(year);
    return e;
}

// The numbers run giver, item, place, then the place of delivery or the by-date; a Raubritter
// quest has no item. Places 10 and 91 are towns, 92 and 93 are sites. A from-year equal to the
// by-year makes the event no quest. By-year 1498 gives a deadline, 1499 and 1500 give "no limit"
// with the from-date instead. Months gain 1: a stored 10/9 shows as 11/09. The near text has a
// blank on either side, so a town, which has none, leaves two blanks in a deliver line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QuestLines,
    ::testing::Values(
        QuestCase{{"NegativeGiverIsNoQuest"}, WithGiver(From1411(DeliverQuest(0, 3, 10, 91)), -1), {}},
        QuestCase{{"FromYearEqualToByYearIsNoQuest"}, FromYear(ReturnQuest(0, 3, 10, 1420, 1, 1), 1420), {}},
        QuestCase{{"BlankEventIsNoQuest"}, FromYear(ReturnQuest(0, 0, 0, 0, 0, 0), 0), {}},
        QuestCase{{"DeliverFromTownLeavesTwoBlanks"},
                  From1411(DeliverQuest(4, 3, 10, 91)),
                  {"Get Item3 from K{ln  (no limit from 1411/03/07)", "Deliver to Foreign Trader at Town91"}},
        QuestCase{{"DeliverFromSiteNamesTheNearestTown"},
                  From1411(DeliverQuest(7, 2, 92, 10)),
                  {"Get Item2 from Raubritterburg (NE of N|rnberger) (no limit from 1411/03/07)",
                   "Deliver to Hanseatic League at K{ln"}},
        QuestCase{{"ReturnBy1500HasNoLimit"},
                  From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)),
                  {"Return Item4 to Pharmacist at K{ln (no limit from 1411/03/07)"}},
        QuestCase{{"ReturnBy1498HasADeadline"},
                  From1411(ReturnQuest(10, 4, 93, 1498, 10, 9)),
                  {"Return Item4 to Mayor at H{hle by 1498/11/09"}},
        QuestCase{{"DeadlineMonthZeroShowsAsOne"},
                  From1411(ReturnQuest(0, 1, 10, 1450, 0, 3)),
                  {"Return Item1 to Merchant at K{ln by 1450/01/03"}},
        QuestCase{{"ShortYearsAreRightAligned"},
                  FromYear(RaubritterQuest(9, 91, 1500, 0, 1), 999),
                  {"Raubritter Quest (#9) - return to - Town91 (no limit from  999/01/01)"}},
        QuestCase{{"RaubritterAtTownReturns"},
                  From1411(RaubritterQuest(8, 91, 1460, 4, 20)),
                  {"Raubritter Quest (Fuggar) - return to - Town91 by 1460/05/20"}},
        QuestCase{{"RaubritterAtSiteGoes"},
                  From1411(RaubritterQuest(6, 92, 1460, 4, 20)),
                  {"Raubritter Quest (Meddici) - go to - Raubritterburg (NE of N|rnberger) by 1460/05/20"}},
        QuestCase{{"RaubritterBy1499HasNoLimit"},
                  From1411(RaubritterQuest(11, 93, 1499, 0, 1)),
                  {"Raubritter Quest (#11) - go to - H{hle (S of K{ln) (no limit from 1411/03/07)"}}),
    RowName);

// Numbers without a name are shown as numbers, and the load still succeeds. Place 450 is beyond
// the 420 places held in memory but within the 500 of the table: it has its name and no near text.
// Place 500 is the first beyond the table and becomes "place #500". Place -2 is worded like a
// town, with "return to". Givers 1, 2, 3 and 12 have no name and show as "#1" and so on.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, QuestLines,
    ::testing::Values(
        QuestCase{{"GiverBeyondTheNames"},
                  From1411(RaubritterQuest(12, 91, 1460, 4, 20)),
                  {"Raubritter Quest (#12) - return to - Town91 by 1460/05/20"}},
        QuestCase{{"ItemBeyondTheList"},
                  From1411(ReturnQuest(1, 10, 10, 1460, 4, 20)),
                  {"Return item #10 to #1 at K{ln by 1460/05/20"}},
        QuestCase{{"NegativeItem"},
                  From1411(ReturnQuest(2, -1, 10, 1460, 4, 20)),
                  {"Return item #-1 to #2 at K{ln by 1460/05/20"}},
        QuestCase{{"DestinationBeyondThePlaceTableHasNoNearText"},
                  From1411(RaubritterQuest(3, 450, 1460, 4, 20)),
                  {"Raubritter Quest (#3) - go to - Site450  by 1460/05/20"}},
        QuestCase{{"DestinationBeyondThePlaces"},
                  From1411(DeliverQuest(0, 1, 500, 10)),
                  {"Get Item1 from place #500  (no limit from 1411/03/07)", "Deliver to Merchant at K{ln"}},
        QuestCase{{"NegativeDestination"},
                  From1411(RaubritterQuest(0, -2, 1460, 4, 20)),
                  {"Raubritter Quest (Merchant) - return to - place #-2 by 1460/05/20"}},
        QuestCase{{"DeliveryBeyondThePlaces"},
                  From1411(DeliverQuest(0, 1, 10, 700)),
                  {"Get Item1 from K{ln  (no limit from 1411/03/07)", "Deliver to Merchant at place #700"}}),
    RowName);

// Whether a place is a town or a site follows from its number and not from the table: 92 still
// reads "go to" with no places at all, while its name falls back to "place #92" and the near text
// stays empty.
TEST_F(ReportBuilderTest, SaveWithoutPlacesHasNoNearText)
{
    SaveBuilder save;
    save.event(From1411(RaubritterQuest(0, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_FALSE(error_);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Raubritter Quest (Merchant) - go to - place #92  by 1460/05/20", "  "}));
}

TEST_F(ReportBuilderTest, BlocksAheadOfTheQueue)
{
    SaveBuilder save = StandardSave();
    // The blocks come before the event in the save, so the event has to be found at the offset
    // they leave it, with the same line as without them.
    save.blocks(2).event(From1411(ReturnQuest(0, 1, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_FALSE(error_);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Return Item1 to Merchant at Raubritterburg by 1460/05/20", "  "}));
}

// The widest lines a save can give: an item name filling its 46 bytes, a
// site's name filling its 20, and dates at the ends of their fields, in
// the words of every kind of quest; the lines are what printf makes of the
// same formats.
TEST_F(ReportBuilderTest, LongestNamesAndWidestDatesFormWholeLines)
{
    const std::string item(46, 'I');
    const std::string site = "SSSSSSSSSSSSSSSSSSSS";  // 20 bytes, no NUL
    ItemListBuilder items;
    // A first item takes index 0, so that the long name is item 1, the one the three events name.
    items.item("Item0").item(item);
    game_.writeItems(items);
    SaveBuilder save;
    // Index 92 is the site and the last of the 93 places; index 5 is the town near it. The site at
    // (110, 90) lies 10 right of the town at (100, 100) and 10 above it, which reads as NE, so y
    // grows to the south. The other places stand at -30000 on both axes, too far off to be taken
    // for the nearest town.
    for (int i = 0; i < 93; ++i)
        save.place({i == 92 ? site : i == 5 ? "N|rnberger Land" : "Town" + std::to_string(i),
                    static_cast<std::int16_t>(i == 92 ? 110 : i == 5 ? 100 : -30000),
                    static_cast<std::int16_t>(i == 92 ? 90 : i == 5 ? 100 : -30000)});
    EventSpec deliver = DeliverQuest(7, 1, 92, 5);
    // The lowest value of a 16-bit field, which prints as six characters. The month shows as
    // -32767, since it counts from 1 on the page.
    deliver.fromYear = -32768;
    deliver.fromMonth = -32768;
    deliver.fromDay = -32768;
    EventSpec back = From1411(ReturnQuest(7, 1, 92, -32768, -32768, -32768));
    // A stored month of 32767 shows as 32768, which no longer fits 16 bits: the sum has to be made
    // in a wider type.
    EventSpec raid = From1411(RaubritterQuest(7, 92, -32768, 32767, 32767));
    save.event(deliver).event(back).event(raid);
    Build(save);
    ASSERT_FALSE(error_);

    // Forms the expected line with the C library. The widths in %4d and %02d are minimums, so
    // -32768 comes out whole, and 512 bytes are far more than the longest of these lines needs.
    const auto format = [](const char* pattern, auto... values) {
        char line[512];
        std::snprintf(line, sizeof line, pattern, values...);
        return std::string(line);
    };
    // The near text has "N|rnberger" where the town's name is "N|rnberger Land"; the delivery line
    // below has the name in full.
    const char* nearTown = "(NE of N|rnberger)";
    const std::vector<std::string> expected = {
        format("Get %s from %s %s (no limit from %4d/%02d/%02d)", item.c_str(), site.c_str(), nearTown, -32768, -32767,
               -32768),
        "Deliver to Hanseatic League at N|rnberger Land",
        "  ",
        format("Return %s to %s at %s by %4d/%02d/%02d", item.c_str(), "Hanseatic League", site.c_str(), -32768,
               -32767, -32768),
        "  ",
        format("Raubritter Quest (%s) - go to - %s %s by %4d/%02d/%02d", "Hanseatic League", site.c_str(), nearTown,
               -32768, 32768, 32767),
        "  "};
    EXPECT_EQ(Lines(), expected);
}

// Checks the fields behind the lines: names, kind, near town and date of a deliver quest from a
// site and of a return quest to a town, which has no near town.
TEST_F(ReportBuilderTest, QuestsKeepTheirRecords)
{
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(7, 2, 92, 10))).event(From1411(ReturnQuest(5, 4, 10, 1498, 10, 9)));
    Build(save);
    ASSERT_FALSE(error_) << error_->Diagnostic();
    ASSERT_EQ(report_.quests().size(), 2u);

    const QuestRecord& deliver = report_.quests()[0].record;
    EXPECT_EQ(deliver.kind, QuestKind::DeliverItem);
    EXPECT_EQ(deliver.item, 2);
    EXPECT_EQ(deliver.itemName, "Item2");
    EXPECT_EQ(deliver.giverName, "Hanseatic League");
    EXPECT_EQ(deliver.destinationName, "Raubritterburg");
    EXPECT_FALSE(deliver.destinationIsTown);
    // Stops the test before the pointer is followed on the next line.
    ASSERT_NE(deliver.nearTown, nullptr);
    EXPECT_EQ(deliver.nearTown->text, "(NE of N|rnberger)");
    EXPECT_EQ(deliver.deliveryName, "K{ln");
    EXPECT_EQ(deliver.lineCount, 2);

    const QuestRecord& back = report_.quests()[1].record;
    EXPECT_EQ(back.kind, QuestKind::ReturnItem);
    EXPECT_EQ(back.destinationName, "K{ln");
    EXPECT_TRUE(back.destinationIsTown);
    EXPECT_EQ(back.nearTown, nullptr);
    EXPECT_FALSE(back.noLimit);
    // The record's date counts its month from 1, so the stored 10 is 11 here.
    EXPECT_EQ(back.date, (QuestDate{1498, 11, 9}));
    EXPECT_EQ(report_.quests()[1].firstLine, 3);
}

// The report's texts are its own: they outlive the game files' bytes, a
// move of the report and the load of another report.
TEST_F(ReportBuilderTest, TextsStayWithTheReportWhenItMoves)
{
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(7, 2, 92, 10))).event(From1411(RaubritterQuest(8, 93, 1460, 4, 20)));
    Build(save);
    ASSERT_FALSE(error_);
    // Taken before the move, as report_ no longer answers for these quests afterwards.
    const std::vector<std::string> lines = Lines();

    Report moved = std::move(report_);
    // Loads into the report that was just moved from, which must be usable as a target. The new
    // quest differs from the two before it, so a name in `moved` that still led to report_'s
    // storage would show up in the checks below.
    Build(StandardSave().event(From1411(ReturnQuest(5, 4, 10, 1500, 10, 9))));
    ASSERT_FALSE(error_);

    EXPECT_EQ(std::vector<std::string>(moved.lines().begin(), moved.lines().end()), lines);
    ASSERT_EQ(moved.quests().size(), 2u);
    const QuestRecord& deliver = moved.quests()[0].record;
    EXPECT_EQ(deliver.itemName, "Item2");
    EXPECT_EQ(deliver.destinationName, "Raubritterburg");
    EXPECT_EQ(deliver.deliveryName, "K{ln");
    ASSERT_NE(deliver.nearTown, nullptr);
    EXPECT_EQ(deliver.nearTown->text, "(NE of N|rnberger)");
    EXPECT_EQ(deliver.lines[1], "Deliver to Hanseatic League at K{ln");
    const QuestRecord& raid = moved.quests()[1].record;
    EXPECT_EQ(raid.giverName, "Fuggar");
    ASSERT_NE(raid.nearTown, nullptr);
    EXPECT_EQ(raid.nearTown->text, "(S of K{ln)");
    // The moved report has to pass the same layout check as a freshly loaded one.
    ExpectQuestsHoldTheLines(moved);
}

struct SizeCase : Row {
    std::size_t cutBy;  // bytes taken off the save's end
};

class SaveSize : public ReportBuilderTest, public ::testing::WithParamInterface<SizeCase> {};

// A save that ends too soon is still a report, not an error. The extent holds two numbers: the
// size the file has and the size its counts call for; the report ends early when the first is the
// smaller.
TEST_P(SaveSize, IsTheFilesAndTheCountsSay)
{
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(0, 1, 10, 91)));
    // Measured before the cut, since this is the size the counts go on asking for. With 20 * 24 =
    // 480 bytes taken off, size is whole - 480 and needed stays whole.
    const std::size_t whole = save.bytes().size();
    if (GetParam().cutBy > 0)
        save.truncateTo(whole - GetParam().cutBy);
    Build(save);
    ASSERT_FALSE(error_);
    EXPECT_EQ(report_.saveExtent().size, static_cast<std::int64_t>(whole - GetParam().cutBy));
    EXPECT_EQ(report_.saveExtent().needed, static_cast<std::int64_t>(whole));
    EXPECT_EQ(report_.endsEarly(), GetParam().cutBy > 0);
}

// The case of 0 leaves the file uncut. A single missing byte is already enough to count as ending
// early.
INSTANTIATE_TEST_SUITE_P(Cases, SaveSize,
                         ::testing::Values(SizeCase{{"WholeSave"}, 0}, SizeCase{{"LastPlaceCut"}, 1},
                                           SizeCase{{"PlacesCut"}, 20 * 24}),
                         RowName);

// The map lists the same two quests as the report, in the same order, with their places to be
// found by index.
TEST_F(ReportBuilderTest, MapOnlyWhenAskedFor)
{
    SaveBuilder save = StandardSave();
    save.event(From1411(ReturnQuest(5, 4, 5, 1500, 10, 9))).event(From1411(DeliverQuest(7, 2, 92, 10)));
    Build(save, true);
    ASSERT_FALSE(error_);
    const QuestMap& map = report_.map();
    ASSERT_EQ(map.quests.size(), 2u);
    EXPECT_EQ(map.quests[0].destination, 5);
    EXPECT_EQ(map.quests[0].date, report_.quests()[0].record.date);
    EXPECT_EQ(map.quests[1].destination, 92);
    EXPECT_EQ(map.quests[1].kind, report_.quests()[1].record.kind);
    EXPECT_NE(map.Place(5), nullptr);
    EXPECT_NE(map.Place(92), nullptr);

    // The same save again without the map: the quests remain, and the map of the load before must
    // be gone.
    Build(save, false);
    ASSERT_FALSE(error_);
    EXPECT_EQ(report_.quests().size(), 2u);
    EXPECT_TRUE(report_.map().quests.empty());
    EXPECT_TRUE(report_.map().places.empty());
}

// Without its lines a report has the same quests and map: each quest's kind,
// indices, dates and site, every place of the map, the title and the header;
// but no line, and none of the names the lines are formed of. Places and
// items beyond the tables and a giver beyond the table are among them.
TEST_F(ReportBuilderTest, WithoutLinesTheQuestsAndTheMapAreTheWholeReports)
{
    SaveBuilder save = StandardSave();
    // Next to three ordinary quests stand one with item 40 of 10 and place 600 of 500, one with
    // giver 14, who has no name, and place 450, which is in the table but not among the places
    // held in memory, and one with a town as its destination.
    save.event(From1411(DeliverQuest(7, 2, 92, 10)))
        .event(From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)))
        .event(From1411(RaubritterQuest(8, 93, 1460, 4, 20)))
        .event(From1411(DeliverQuest(11, 40, 600, 5)))
        .event(From1411(ReturnQuest(14, 3, 450, 1420, 1, 2)))
        .event(From1411(RaubritterQuest(2, 5, 1499, 0, 1)));
    Build(save, true);
    ASSERT_FALSE(error_);
    // Moved out to make room, so that report_ can take the load without lines and the two can be
    // compared field by field.
    Report whole = std::move(report_);
    game_.writeSave("SAVES/DKSAVE1.SAV", save);
    // Calls LoadReport directly and not the fixture's Load, whose check wants one or two lines for
    // each quest and would fail on this report.
    ASSERT_FALSE(LoadReport(GameFolder(game_.root()), ReportSource{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .withMap = true, .withLines = false}, report_));

    EXPECT_EQ(report_.lineCount(), 0);
    EXPECT_TRUE(report_.lines().empty());
    EXPECT_EQ(report_.title(), whole.title());
    EXPECT_EQ(report_.header().partyX, whole.header().partyX);
    EXPECT_EQ(report_.saveExtent(), whole.saveExtent());
    ASSERT_EQ(report_.quests().size(), 6u);
    // The loop indexes both lists with one counter, so their sizes have to agree before it starts.
    ASSERT_EQ(report_.quests().size(), whole.quests().size());
    for (std::size_t i = 0; i < whole.quests().size(); ++i) {
        const Report::Quest& bare = report_.quests()[i];
        const Report::Quest& full = whole.quests()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bare.record.kind, full.record.kind);
        EXPECT_EQ(bare.record.item, full.record.item);
        EXPECT_EQ(bare.record.giver, full.record.giver);
        EXPECT_EQ(bare.record.destination, full.record.destination);
        EXPECT_EQ(bare.record.destinationIsTown, full.record.destinationIsTown);
        EXPECT_EQ(bare.record.delivery, full.record.delivery);
        EXPECT_EQ(bare.record.noLimit, full.record.noLimit);
        EXPECT_EQ(bare.record.date, full.record.date);
        EXPECT_EQ(bare.record.from, full.record.from);
        EXPECT_EQ(bare.record.by, full.record.by);
        // Whether there is a site is compared first; the coordinates are then read only where both
        // reports have one.
        EXPECT_EQ(bare.site.has_value(), full.site.has_value());
        if (bare.site && full.site) {
            EXPECT_EQ(bare.site->x, full.site->x);
            EXPECT_EQ(bare.site->y, full.site->y);
        }
        // The days left are asked of the report a quest belongs to, so this compares the game date
        // of the two reports as well as the deadlines.
        EXPECT_EQ(whole.daysLeft(full), report_.daysLeft(bare));
        // Without lines the first line stays at 0 for each quest; it does not count on from quest
        // to quest.
        EXPECT_EQ(bare.firstLine, 0);
        EXPECT_EQ(bare.record.lineCount, 0);
        EXPECT_TRUE(bare.record.itemName.empty());
        EXPECT_TRUE(bare.record.giverName.empty());
        EXPECT_TRUE(bare.record.destinationName.empty());
        EXPECT_TRUE(bare.record.deliveryName.empty());
        EXPECT_EQ(bare.record.nearTown, nullptr);
    }
    const QuestMap& map = report_.map();
    ASSERT_EQ(map.places.size(), whole.map().places.size());
    for (std::size_t i = 0; i < map.places.size(); ++i) {
        EXPECT_EQ(map.places[i].index, whole.map().places[i].index);
        EXPECT_EQ(map.places[i].name, whole.map().places[i].name);
        EXPECT_EQ(map.places[i].x, whole.map().places[i].x);
        EXPECT_EQ(map.places[i].y, whole.map().places[i].y);
    }
    ASSERT_EQ(map.quests.size(), whole.map().quests.size());
    for (std::size_t i = 0; i < map.quests.size(); ++i) {
        EXPECT_EQ(map.quests[i].destination, whole.map().quests[i].destination);
        EXPECT_EQ(map.quests[i].delivery, whole.map().quests[i].delivery);
        EXPECT_EQ(map.quests[i].date, whole.map().quests[i].date);
    }
    EXPECT_EQ(map.leftOut, whole.map().leftOut);
    // Guards the comparison above it: with nothing left out on either side, 0 would equal 0 and
    // show nothing.
    EXPECT_GT(map.leftOut, 0);
}

// Each name is kept once, however many quests name it, within the tables
// and beyond them ("item #40", "place #600", giver "#14").
TEST_F(ReportBuilderTest, EachNameIsKeptOnce)
{
    // The names cross over: quest 0 gets its item at 92 and delivers to 10, quest 1 the other way
    // round. Quest 2 has place 600 at both ends, and quest 3 names it again along with item 40, so
    // made-up names are shared too.
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(7, 2, 92, 10)))
        .event(From1411(DeliverQuest(8, 2, 10, 92)))
        .event(From1411(DeliverQuest(14, 40, 600, 600)))
        .event(From1411(ReturnQuest(14, 40, 600, 1420, 1, 2)));
    Build(save);
    ASSERT_FALSE(error_);
    ASSERT_EQ(report_.quests().size(), 4u);
    // The return type is written out because a plain lambda would return a copy of the record
    // instead of a reference to the one in the report.
    const auto record = [this](int i) -> const QuestRecord& { return report_.quests()[static_cast<std::size_t>(i)].record; };
    EXPECT_EQ(record(0).itemName, "Item2");
    // Comparing data() compares addresses: equal text in two separate copies would fail here.
    EXPECT_EQ(record(0).itemName.data(), record(1).itemName.data());
    EXPECT_EQ(record(0).destinationName.data(), record(1).deliveryName.data());
    EXPECT_EQ(record(0).deliveryName.data(), record(1).destinationName.data());
    EXPECT_EQ(record(2).itemName, "item #40");
    EXPECT_EQ(record(2).itemName.data(), record(3).itemName.data());
    EXPECT_EQ(record(2).destinationName, "place #600");
    EXPECT_EQ(record(2).destinationName.data(), record(2).deliveryName.data());
    EXPECT_EQ(record(2).destinationName.data(), record(3).destinationName.data());
    EXPECT_EQ(record(2).giverName, "#14");
}


// One load reads the save and the item list once each, whatever is then
// made of the report: pages of any size, either mode, the text.
TEST_F(ReportBuilderTest, OneLoadOpensEachGameFileOnce)
{
    // Twenty return quests of one line and twenty deliver quests of two, each with its separator,
    // make 20 * 2 + 20 * 3 = 100 lines, more than the largest page of 66 tried below.
    SaveBuilder save = StandardSave();
    for (int i = 0; i < 40; ++i)
        save.event(From1411(i % 2 ? DeliverQuest(0, 1 + i % 8, 92, 5) : ReturnQuest(5, 2, 93, 1410, 2, 3)));
    game_.writeSave("SAVES/DKSAVE1.SAV", save);
    // The whole map is compared, so a second read of either file fails the test, and so does an
    // entry for another file.
    const std::map<std::string, int> once{{game_.path("SAVES/DKSAVE1.SAV"), 1}, {game_.path("darkland.lst"), 1}};

    // Made after the save has been written, so that the counts cover the load and what follows it.
    const FileOpens opens;
    ASSERT_FALSE(Load(ReportSource{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .withMap = true}));
    EXPECT_EQ(opens.counts(), once);

    // Fifteen layouts in all, each formatted to text, and the counts must be the same as right
    // after the load.
    for (int round = 0; round < 3; ++round) {
        for (const int linesPerPage : {1, 2, 7, 66})
            EXPECT_FALSE(FormatReport(report_.title(), ReportPages::Paged(report_, linesPerPage)).empty());
        EXPECT_FALSE(FormatReport(report_.title(), ReportPages::Scroll(report_)).empty());
    }
    EXPECT_EQ(opens.counts(), once);
}

TEST_F(ReportBuilderTest, LoadReplacesTheWholeReport)
{
    // The first report is the larger one and has a map, so a line, a quest or a map entry left
    // over from it would show after the second load.
    SaveBuilder first = StandardSave();
    first.event(From1411(DeliverQuest(0, 1, 10, 91))).event(From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)));
    Build(first, true);
    ASSERT_FALSE(error_);
    // Three lines for the deliver quest and two for the return quest, separators included.
    ASSERT_EQ(report_.lineCount(), 5);

    SaveBuilder second = StandardSave();
    second.texts("Grete", "Zwei").event(From1411(ReturnQuest(10, 4, 93, 1498, 10, 9)));
    Build(second);
    ASSERT_FALSE(error_);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Return Item4 to Mayor at H{hle by 1498/11/09", "  "}));
    EXPECT_EQ(report_.quests().size(), 1u);
    EXPECT_EQ(report_.title(), "Quests for DKSAVE1.SAV Grete Zwei 1415/1/9  hour 14");
    EXPECT_TRUE(report_.map().quests.empty());
}

// A save without a single quest, for one reason or another.
struct EmptyCase : Row {
    SaveBuilder save;
};

class EmptyReport : public ReportBuilderTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyReport, HasATitleAndNoLines)
{
    // Fills the report first; on a fresh one, empty lines would not show that the load had emptied
    // it.
    Build(StandardSave().event(From1411(DeliverQuest(0, 3, 10, 91))));
    ASSERT_EQ(report_.lineCount(), 3);
    Build(GetParam().save);
    ASSERT_FALSE(error_);
    EXPECT_TRUE(report_.lines().empty());
    EXPECT_EQ(report_.lineCount(), 0);
    EXPECT_TRUE(report_.quests().empty());
    EXPECT_EQ(report_.title(), "Quests for DKSAVE1.SAV Hans A party of four 1415/1/9  hour 14");
    EXPECT_EQ(ReportPages::Scroll(report_).pageCount(), 0);
}

// Three ways to have no quest: no event; events that are skipped, one for its giver of -1 and one
// for a from-year equal to its by-year of 1420; and an event that is there while the stored count
// says -1, which is taken as none.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyReport,
    ::testing::Values(EmptyCase{{"NoEvents"}, StandardSave()},
                      EmptyCase{{"OnlySkippedEvents"},
                                StandardSave()
                                    .event(WithGiver(From1411(DeliverQuest(0, 3, 10, 91)), -1))
                                    .event(FromYear(ReturnQuest(0, 3, 10, 1420, 1, 1), 1420))},
                      EmptyCase{{"NegativeEventCount"},
                                StandardSave().event(From1411(DeliverQuest(0, 3, 10, 91))).storedEventCount(-1)}),
    RowName);

struct FailureCase : Row {
    std::string missing;  // the file that is taken away
};

// The file a case names is removed after a first report has been loaded, so that there is
// something for the failed load to spoil.
class LoadFailure : public ReportBuilderTest, public ::testing::WithParamInterface<FailureCase> {};

// A load gives the whole new report or changes nothing: lines, title, suffix and quests are still
// those of save 4, whichever of the two files could not be opened.
TEST_P(LoadFailure, LeavesTheReportAsItWas)
{
    SaveBuilder earlier = StandardSave();
    earlier.texts("Earlier", "Party").event(From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)));
    game_.writeSave("SAVES/DKSAVE4.SAV", earlier);
    ASSERT_FALSE(Load(ReportSource{"SAVES/DKSAVE4.SAV", "4"}));
    const std::vector<std::string> lines = Lines();
    const std::string title = report_.title();

    // Written before the removal, so that in each case exactly one of the two files is missing.
    game_.writeSave("SAVES/DKSAVE1.SAV", StandardSave().event(From1411(DeliverQuest(0, 3, 10, 91))));
    std::filesystem::remove(game_.path(GetParam().missing));
    const auto error = Load(ReportSource{"SAVES/DKSAVE1.SAV", "1"});
    ASSERT_TRUE(error);
    // The diagnostic is the path with the platform's separators, a colon and the system's own
    // words for the error.
    EXPECT_EQ(error->Diagnostic(), NativeSeparators(game_.path(GetParam().missing)) + ": " + std::strerror(ENOENT));
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(report_.title(), title);
    EXPECT_EQ(report_.saveSuffix(), "4");
    EXPECT_EQ(report_.quests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFailure,
                         ::testing::Values(FailureCase{{"MissingSave"}, "SAVES/DKSAVE1.SAV"},
                                           FailureCase{{"MissingItemList"}, "darkland.lst"}),
                         RowName);

} // namespace

// What StreamReport writes for the save `source` names, of the quests
// `show` shows.
std::string Streamed(const ReportSource& source, const std::string& root, std::optional<FileError>& error,
                     const ShowOptions& show = {})
{
#if TALLO_WINDOWS
    // No open_memstream here: the stream goes to a file of the test's own.
    TempGameFolder scratch;
    // Opened in binary, so that line ends reach the file unchanged and the bytes can be compared
    // with text formed in memory.
    std::FILE* stream = ::_wfopen(WidePath(scratch.path("streamed")).c_str(), L"wb");
    // This function returns a value, where GoogleTest's ASSERT_ macros cannot be used; an
    // exception fails the test as well.
    if (!stream)
        throw std::runtime_error("cannot open " + scratch.path("streamed"));
    ReportTextOutput out(stream);
    error = StreamReport(GameFolder(root), source, out, nullptr, show);
    // Finish comes before fclose, while there is still an open stream for the rest of the text.
    EXPECT_TRUE(out.Finish());
    // Closed before the file is read back, so that what stdio still buffers is in it.
    std::fclose(stream);
    const std::vector<std::uint8_t> bytes = scratch.readBytes("streamed");
    return std::string(bytes.begin(), bytes.end());
#else
    char* text = nullptr;
    std::size_t size = 0;
    // The C library allocates and grows the buffer. `text` and `size` are up to date only after a
    // flush or a close, and the buffer is the caller's to free.
    std::FILE* stream = ::open_memstream(&text, &size);
    if (!stream)
        throw std::runtime_error("open_memstream failed");
    ReportTextOutput out(stream);
    error = StreamReport(GameFolder(root), source, out, nullptr, show);
    EXPECT_TRUE(out.Finish());
    // Has to come before `text` is read, for the pointer and the size are settled by the close.
    std::fclose(stream);
    // Copies by size and not up to the first NUL, and before the buffer is freed.
    std::string written(text, size);
    std::free(text);
    return written;
#endif
}

// The command-line report streams scroll mode as it is built; the text must
// be what the loaded report gives in scroll mode.
TEST_F(ReportBuilderTest, StreamedReportIsTheLoadedReport)
{
    // Covers both wordings of the Raubritter quest, a giver without a name, an item beyond the
    // list and places beyond those in memory and beyond the table.
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(0, 1, 92, 5)))
        .event(From1411(ReturnQuest(5, 2, 93, 1410, 2, 3)))
        .event(From1411(RaubritterQuest(12, 92, 1420, 0, 1)))
        .event(From1411(RaubritterQuest(10, 91, 1420, 0, 1)))
        .event(From1411(DeliverQuest(7, 42, 450, 600)));
    // The save without quests is compared too: there the text has no quest lines to stream.
    for (const bool withQuests : {true, false}) {
        Build(withQuests ? save : StandardSave());
        ASSERT_FALSE(error_);
        const std::string loaded = FormatReport(report_.title(), ReportPages::Scroll(report_));

        std::optional<FileError> error;
        const std::string written = Streamed(ReportSource{"SAVES/DKSAVE1.SAV", "1"}, game_.root(), error);

        ASSERT_FALSE(error);
        EXPECT_EQ(written, loaded) << (withQuests ? "with quests" : "without quests");
    }
}

// The planner's choices streamed: the save's date is 1404/06/02, the party
// at (100, 300). Deadlines a day late, due today, a day left, years ahead and
// behind, without a count (a 13th month) and without a limit; places near,
// far, alike in distance and beyond the place table; kinds of every kind, and
// quests alike in their keys, whose order must stay the save's.
SaveBuilder PlannerSave()
{
    // The places have indices 0 to 4 in the order they are added, and the quests refer to them by
    // these; 7 and 9 are beyond the table.
    SaveBuilder save;
    // Month 5 is June, as months are stored from 0. From June 2 to the first deadline, July 1, it
    // is 29 days.
    save.texts("Hans", "A party of four").date(1404, 5, 2, 14).party(-1, 100, 300);
    // By the distances noted below, a step in x weighs as much as four in y: Aachen, 10 to the
    // right, is 40 away, and so is Dorf, 10 to the left, while Bonn, 30 down, is 30 away. Quests
    // to Aachen and to Dorf are therefore alike in distance, and their order has to come from the
    // save.
    save.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"Celle", 100, 350});
    save.place({"Dorf", 90, 300}).place({"N|rnberg", 160, 10});
    save.event(ReturnQuest(0, 1, 0, 1404, 6, 1));    // 29 days left, 40 away
    save.event(RaubritterQuest(4, 1, 1404, 5, 1));   // a day late, 30 away
    save.event(DeliverQuest(0, 4, 2, 0));            // no limit, 50 away
    save.event(ReturnQuest(5, 2, 7, 1404, 6, 1));    // 29 days left, nowhere
    save.event(ReturnQuest(6, 3, 0, 1404, 12, 1));   // no count, 40 away
    save.event(RaubritterQuest(2, 3, 1404, 5, 2));   // due today, 40 away
    save.event(ReturnQuest(1, 5, 4, 1404, 5, 3));    // a day left, far
    save.event(RaubritterQuest(3, 4, 1416, 0, 1));   // thousands of days left
    save.event(ReturnQuest(7, 6, 1, 1392, 3, 9));    // thousands of days late
    save.event(DeliverQuest(8, 7, 3, 1));            // no limit, 40 away
    save.event(RaubritterQuest(9, 9, 1404, 5, 1));   // a day late, nowhere
    return save;
}

struct ShownCase : Row {
    ShowOptions show;
};

class StreamedShown : public ReportBuilderTest, public ::testing::WithParamInterface<ShownCase> {};

// Streamed with show options, the report is what the loaded report gives
// laid out with them, in either language; read with them, the quests are
// those laid out, in their order, with their first lines as laid out.
TEST_P(StreamedShown, IsTheLoadedReportLaidOut)
{
    game_.writeItems(NumberedItems(10));
    game_.writeSave("SAVES/DKSAVE1.SAV", PlannerSave());
    const ShowOptions& show = GetParam().show;
    for (const ReportLanguage language : {ReportLanguage::English, ReportLanguage::German}) {
        SCOPED_TRACE(language == ReportLanguage::English ? "English" : "German");
        const ReportSource source{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1", .language = language};
        ASSERT_FALSE(Load(source));
        // Laid out from the loaded report by the same show options that are then given to the
        // stream; this is what the streamed text is measured by.
        const ReportPages pages = ReportPages::Scroll(report_, show);
        std::optional<FileError> error;
        // The call fills `error`, so the check for it comes after.
        EXPECT_EQ(Streamed(source, game_.root(), error, show), FormatReport(report_.title(), pages));
        ASSERT_FALSE(error);

        std::vector<std::string> read;
        std::vector<std::string> laidOut;
        // The third way to the same quests: ReadQuests hands them one at a time to the callback,
        // and the title and header callback is not needed here.
        error = ReadQuests(
            GameFolder(game_.root()), source, [](const std::string&, const SaveHeader&) {},
            [&read](const QuestRecord& quest) {
                // Both lines and the count go into one string, copied within the callback, so
                // nothing depends on the record once the callback returns. The count tells a quest
                // of one line from one of two.
                read.push_back(std::string(quest.lines[0]) + "|" + std::string(quest.lines[1]) + "|" +
                               std::to_string(quest.lineCount));
            },
            nullptr, show);
        ASSERT_FALSE(error);
        // shownQuests holds indices into the loaded report's quests, in the order of the layout,
        // which is not the save's when the report is sorted.
        for (const int quest : pages.shownQuests()) {
            const QuestRecord& record = report_.quests()[static_cast<std::size_t>(quest)].record;
            // The first line is taken from the pages because the show options may give it another
            // form than the record's own; the second line is the record's.
            laidOut.push_back(std::string(pages.line(pages.questLine(quest))) + "|" + std::string(record.lines[1]) +
                              "|" + std::to_string(record.lineCount));
        }
        EXPECT_EQ(read, laidOut);
    }
}

// Builds the options of one case. The kinds are given as names with commas between them, and by
// default all three are shown.
ShowOptions Shown(SortBy sort, const char* kinds = "deliver,return,raubritter", bool late = false,
                  bool daysLeft = false)
{
    ShowOptions show;
    show.sortBy = sort;
    SetKindsFromNames(kinds, show);
    show.lateOnly = late;
    show.daysLeft = daysLeft;
    return show;
}

// Each option is tried alone and some together. "NoneShown" asks for late quests among the deliver
// quests, which have no limit and so cannot be late: the layout is empty. Among the late ones, the
// two Raubritter quests due on June 1 have the same deadline, so sorting by deadline has to keep
// them as saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedShown,
    ::testing::Values(ShownCase{{"AsSaved"}, Shown(SortBy::SaveOrder)},
                      ShownCase{{"DeadlineFirst"}, Shown(SortBy::Deadline)},
                      ShownCase{{"NearestFirst"}, Shown(SortBy::Nearest)},
                      ShownCase{{"OnlyRaubritter"}, Shown(SortBy::SaveOrder, "raubritter")},
                      ShownCase{{"DeliverAndReturnNearest"}, Shown(SortBy::Nearest, "deliver,return")},
                      ShownCase{{"OnlyLate"}, Shown(SortBy::SaveOrder, "deliver,return,raubritter", true)},
                      ShownCase{{"DaysLeft"}, Shown(SortBy::SaveOrder, "deliver,return,raubritter", false, true)},
                      ShownCase{{"LateByDeadlineWithDaysLeft"}, Shown(SortBy::Deadline, "return,raubritter", true, true)},
                      ShownCase{{"NearestWithDaysLeft"}, Shown(SortBy::Nearest, "deliver,return,raubritter", false, true)},
                      ShownCase{{"NoneShown"}, Shown(SortBy::Deadline, "deliver", true, true)}),
    RowName);

// Sorted saves whose keys are wide or unknown: deadlines over the whole
// range of a stored year, a leap day and a day that is none, a game date
// that is no date of the calendar, a party off the map.
SaveBuilder WideDeadlines()
{
    // Starts from the planner's save, so the unusual deadlines have to find their place among the
    // ordinary ones.
    SaveBuilder save = PlannerSave();
    save.event(RaubritterQuest(1, 2, -32768, 0, 1));  // the earliest year stored
    save.event(ReturnQuest(2, 3, 1, 1498, 11, 31));   // the last day with a limit
    save.event(ReturnQuest(3, 4, 2, 0, 1, 29));       // a leap day of year 0
    save.event(ReturnQuest(4, 5, 3, 1, 1, 29));       // no such day: sorts last
    // The 31st of December of year -1 is the day before year 0 begins, so the order has to run on
    // through the change of sign.
    save.event(RaubritterQuest(5, 1, -1, 11, 31));
    save.event(ReturnQuest(6, 6, 0, 1404, 5, 2));     // due today, as an earlier one
    save.event(RaubritterQuest(7, 3, -32768, 0, 1));  // alike the first of these
    return save;
}

SaveBuilder NoCalendarDate()
{
    SaveBuilder save = PlannerSave();
    // Replaces the planner's date. Month 1 is February, and there is no such day to count days
    // left from; the stream and the loaded report still have to agree.
    save.date(1404, 1, 30, 14);  // the 30th of February
    return save;
}

SaveBuilder PartyOffTheMap()
{
    SaveBuilder save = PlannerSave();
    // Replaces the planner's party position with an x below 0; the rest of the save stays as it
    // was.
    save.party(-1, -5, 300);
    return save;
}

// The save is given as a function, which is called when the test runs and not when the cases are
// registered.
struct SortedCase : Row {
    SaveBuilder (*save)();
    ShowOptions show;
};

class StreamedSorted : public ReportBuilderTest, public ::testing::WithParamInterface<SortedCase> {};

// Streamed sorted, the quests are in the order the loaded report lays out.
TEST_P(StreamedSorted, IsTheLoadedReportLaidOut)
{
    game_.writeItems(NumberedItems(10));
    game_.writeSave("SAVES/DKSAVE1.SAV", GetParam().save());
    const ShowOptions& show = GetParam().show;
    const ReportSource source{.savePath = "SAVES/DKSAVE1.SAV", .saveSuffix = "1"};
    ASSERT_FALSE(Load(source));
    std::optional<FileError> error;
    EXPECT_EQ(Streamed(source, game_.root(), error, show),
              FormatReport(report_.title(), ReportPages::Scroll(report_, show)));
    ASSERT_FALSE(error);
}

// The expected order is not spelt out: it comes from the loaded report, so these cases hold the
// two ways of sorting to each other. Each save is sorted by the key that is unusual in it, and two
// of them by the other key as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedSorted,
    ::testing::Values(SortedCase{{"WideDeadlines"}, WideDeadlines, Shown(SortBy::Deadline)},
                      SortedCase{{"WideDeadlinesWithDaysLeft"},
                                 WideDeadlines,
                                 Shown(SortBy::Deadline, "deliver,return,raubritter", false, true)},
                      SortedCase{{"WideDeadlinesNearest"}, WideDeadlines, Shown(SortBy::Nearest)},
                      SortedCase{{"NoCalendarDateByDeadline"},
                                 NoCalendarDate,
                                 Shown(SortBy::Deadline, "deliver,return,raubritter", false, true)},
                      SortedCase{{"PartyOffTheMapNearest"}, PartyOffTheMap, Shown(SortBy::Nearest)},
                      SortedCase{{"PartyOffTheMapByDeadline"}, PartyOffTheMap, Shown(SortBy::Deadline)}),
    RowName);

TEST_F(ReportBuilderTest, StreamedReportWritesNothingWhenAFileIsMissing)
{
    // SetUp wrote the item list; without it the save alone is not enough for a report.
    std::filesystem::remove(game_.path("darkland.lst"));
    game_.writeSave("SAVES/DKSAVE1.SAV", StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))));
    std::optional<FileError> error;
    const std::string written = Streamed(ReportSource{"SAVES/DKSAVE1.SAV", "1"}, game_.root(), error);

    ASSERT_TRUE(error);
    // The error keeps the path as it was put together; the platform's separators come in with the
    // diagnostic.
    EXPECT_EQ(error->path, game_.path("darkland.lst"));
    // Not even the title may be out, so both files have to be opened before the first text is
    // written.
    EXPECT_EQ(written, "");
}

#if defined(__GLIBC__)
// A save the game writes while it is read gives no report: the builder
// finds at its end that the file is no longer the one it opened. The save is
// rewritten from the stream the report goes to, when its first block is out.
TEST_F(ReportBuilderTest, SaveWrittenWhileReadGivesNoReport)
{
    SaveBuilder save = StandardSave();
    // The first line of each quest alone has about 75 characters, so 1500 of them come to more
    // than 110,000 bytes. The first block therefore goes out while there are still quests to read.
    for (int i = 0; i < 1500; ++i)  // well beyond one 64 KiB block of output
        save.event(From1411(DeliverQuest(0, 1 + i % 8, 92, 5)));
    game_.writeSave("SAVES/DKSAVE1.SAV", save);

    // What the stream's write function needs: the folder, the bytes of the save to put in place,
    // and whether that has been done. The new save has a single event, so it differs from the old
    // one in size too.
    struct Rewrite {
        TempGameFolder* game;
        std::vector<std::uint8_t> next;
        bool done = false;
    } rewrite{&game_, StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))).bytes()};
    // The functions left null are not provided; the stream is opened for writing alone.
    cookie_io_functions_t io{};
    // A lambda without captures turns into the plain function pointer wanted here, so its state
    // has to come through the cookie.
    io.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
        auto* r = static_cast<Rewrite*>(cookie);
        // The file is rewritten at the first block alone; later blocks are only counted as
        // written.
        if (!r->done)
            r->game->writeBytes("SAVES/DKSAVE1.SAV", r->next);
        r->done = true;
        // Reports the whole block as taken; a smaller number would be a write error to stdio.
        return static_cast<ssize_t>(size);
    };
    std::FILE* stream = ::fopencookie(&rewrite, "w", io);
    ASSERT_NE(stream, nullptr);
    std::optional<FileError> error;
    {
        // The inner block ends `out` before the stream under it is closed.
        ReportTextOutput out(stream);
        error = StreamReport(GameFolder(game_.root()), ReportSource{"SAVES/DKSAVE1.SAV", "1"}, out);
        out.Finish();
    }
    std::fclose(stream);

    // Shows that a block went out and the save was replaced during the read; without this, the
    // error could have another cause.
    ASSERT_TRUE(rewrite.done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, game_.path("SAVES/DKSAVE1.SAV"));
    // The number stands for "try again", in keeping with the message: the file can be read, but
    // not at this moment.
    EXPECT_EQ(error->number, EAGAIN);
    EXPECT_EQ(error->message, "it changed while it was read (the game was writing it)");

    // Read again once the game is done, it is the new save's report.
    Build(StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))));
    EXPECT_FALSE(error_);
    // Two lines of the one deliver quest and its separator.
    EXPECT_EQ(report_.lineCount(), 3);
}
#endif

namespace {

// A save's name on a terminal: its control bytes escaped, so that it can
// neither steer the terminal nor pass for another name; the game's text
// around it (whose own bytes below 0x20 are German letters) as it is.
struct TerminalCase : Row {
    std::string line;
    NameSpan span;  // where the name stands in the line
    std::string shown;
    NameSpan shownSpan;
};

// Needs no game folder, since the function works on a line and a span alone, and so does not use
// the fixture above.
class EscapeNameForTerminalTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(EscapeNameForTerminalTest, EscapesTheNamesControlBytesAlone)
{
    const TerminalCase& c = GetParam();
    // A copy, because the call changes the span: it goes in as the name's place in the raw line
    // and comes out as its place in the escaped one.
    NameSpan span = c.span;
    EXPECT_EQ(EscapeNameForTerminal(c.line, span), c.shown);
    EXPECT_EQ(span.at, c.shownSpan.at);
    EXPECT_EQ(span.size, c.shownSpan.size);
}

// An escaped byte becomes four characters, so the name "\x1b[2J" grows from 4 to 7. The bytes C2
// 9B are one control character in UTF-8 and both are escaped, 2 to 8, with "31m" making 11; C2 A0
// is just past those controls and stays. A backslash is doubled, so that a name with "\x1b" spelt
// out differs from an escaped one. In the last case the span of 5 runs past the end of the line,
// where one byte is left, and comes back as 4.
INSTANTIATE_TEST_SUITE_P(
    Names, EscapeNameForTerminalTest,
    ::testing::Values(
        TerminalCase{{"Plain"}, "DKSAVE1.SAV Hans", {6, 1}, "DKSAVE1.SAV Hans", {6, 1}},
        TerminalCase{{"Escape"}, "DKSAVE\x1b[2J.SAV Hans", {6, 4}, "DKSAVE\\x1b[2J.SAV Hans", {6, 7}},
        TerminalCase{{"LineFeedAndBell"}, "DKSAVE\n\a.SAV", {6, 2}, "DKSAVE\\x0a\\x07.SAV", {6, 8}},
        TerminalCase{{"Delete"}, "DKSAVE\x7f.SAV", {6, 1}, "DKSAVE\\x7f.SAV", {6, 4}},
        TerminalCase{{"ControlSequenceIntroducerInUtf8"}, "DKSAVE\xC2\x9b" "31m.SAV", {6, 5},
                     "DKSAVE\\xc2\\x9b31m.SAV", {6, 11}},
        TerminalCase{{"LettersBeyondAscii"}, "DKSAVE\xC3\xA4\xC2\xA0.SAV", {6, 4}, "DKSAVE\xC3\xA4\xC2\xA0.SAV", {6, 4}},
        TerminalCase{{"Backslash"}, "DKSAVE\\x1b.SAV", {6, 4}, "DKSAVE\\\\x1b.SAV", {6, 5}},
        TerminalCase{{"GameTextKept"}, "DKSAVE\x1b.SAV Tr\x1F" "umer", {6, 1}, "DKSAVE\\x1b.SAV Tr\x1F" "umer", {6, 4}},
        TerminalCase{{"NameAtTheEnd"}, "DKSAVE\x01", {6, 5}, "DKSAVE\\x01", {6, 4}}),
    RowName);

} // namespace
