// What of a report is shown and how: the days left, the sort orders, the
// kinds and late filters, and the pages laid out from them.

#include "core/ShowOptions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Report.h"
#include "core/ReportPages.h"

namespace {

// The game's date is 1404/06/02 and the party stands at (100, 300). Byte
// months are stored from 0.
//   quest 0  Return Item1 at Aachen (110, 300)   by 1404/07/01  29 days left, 40 away in x
//   quest 1  Raubritter to Bonn (100, 330)       by 1404/06/01  1 day late, 30 away in y
//   quest 2  Deliver from Celle (100, 350)       no limit
//   quest 3  Return Item2 at place 7 (not held)  by 1404/07/01  29 days left, nowhere
//   quest 4  Return Item3 at Aachen              by 1404/13/01  no count
SaveBuilder PlannerSave()
{
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 5, 2, 14).party(-1, 100, 300);
    save.place({"Aachen", 110, 300}).place({"Bonn", 100, 330}).place({"Celle", 100, 350});
    save.event(ReturnQuest(0, 1, 0, 1404, 6, 1));
    save.event(RaubritterQuest(4, 1, 1404, 5, 1));
    save.event(DeliverQuest(0, 4, 2, 0));
    save.event(ReturnQuest(5, 2, 7, 1404, 6, 1));
    save.event(ReturnQuest(6, 3, 0, 1404, 12, 1));
    return save;
}

class ShowOptionsTest : public ::testing::Test {
protected:
    const Report& Load(const SaveBuilder& save)
    {
        game_.writeItems(NumberedItems(8));
        game_.writeSave("SAVES/DKSAVE1.SAV", save);
        const auto error = LoadReport(GameFolder(game_.root()), ReportSource{"SAVES/DKSAVE1.SAV", "1"}, report_);
        EXPECT_FALSE(error) << error->Diagnostic();
        return report_;
    }

    TempGameFolder game_;
    Report report_;
};

TEST_F(ShowOptionsTest, DaysLeftAndLateFollowTheGamesDate)
{
    const Report& report = Load(PlannerSave());
    ASSERT_EQ(report.quests().size(), 5u);
    const auto days = [&](int q) { return report.daysLeft(report.quests()[static_cast<std::size_t>(q)]); };
    EXPECT_EQ(days(0), 29);
    EXPECT_EQ(days(1), -1);
    EXPECT_EQ(days(2), std::nullopt);  // no limit
    EXPECT_EQ(days(4), std::nullopt);  // a month of 13
    EXPECT_TRUE(report.late(report.quests()[1]));
    EXPECT_FALSE(report.late(report.quests()[0]));
}

struct SortCase : Row {
    SortBy sort;
    std::vector<int> order;
};

class SortOrder : public ShowOptionsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrder, PutsTheQuestsInOrderWithTiesAsSaved)
{
    const Report& report = Load(PlannerSave());
    ShowOptions options;
    options.sortBy = GetParam().sort;
    EXPECT_EQ(ShownQuests(report, options), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrder,
    ::testing::Values(SortCase{{"SaveOrder"}, SortBy::SaveOrder, {0, 1, 2, 3, 4}},
                      // Late first; 0 and 3 tie at 29 days; no limit or no count last, as saved.
                      SortCase{{"DeadlineSoonestFirst"}, SortBy::Deadline, {1, 0, 3, 2, 4}},
                      // 30 y units, then 10 x units counted as 40, tied with quest 4's same place,
                      // then 50; the place beyond the table last.
                      SortCase{{"NearestFirstXCountingFourfold"}, SortBy::Nearest, {1, 0, 4, 2, 3}}),
    RowName);

TEST_F(ShowOptionsTest, WithoutThePartysPositionNearestKeepsTheSavesOrder)
{
    SaveBuilder save = PlannerSave();
    save.party(-1, -5, 2000);  // off the map
    const Report& report = Load(save);
    EXPECT_EQ(report.party(), std::nullopt);
    ShowOptions options;
    options.sortBy = SortBy::Nearest;
    EXPECT_EQ(ShownQuests(report, options), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ShowOptionsTest, AnXUnitCountsAsFourYUnits)
{
    SaveBuilder save;
    save.date(1404, 5, 2, 14).party(-1, 100, 300);
    save.place({"East", 110, 300}).place({"South", 100, 310});
    save.event(RaubritterQuest(0, 0, 1404, 6, 1)).event(RaubritterQuest(0, 1, 1404, 6, 1));
    const Report& report = Load(save);
    EXPECT_EQ(DistanceSquared(report, 0), 40LL * 40);
    EXPECT_EQ(DistanceSquared(report, 1), 10LL * 10);
}

TEST_F(ShowOptionsTest, DaysLeftEndTheDeadlinesLine)
{
    const Report& report = Load(PlannerSave());
    ShowOptions options;
    options.daysLeft = true;
    const ReportPages pages = ReportPages::Scroll(report, options);
    const std::vector<std::string> expected = {
        "Return Item1 to Merchant at Aachen by 1404/07/01 (29 days left)",
        "  ",
        "Raubritter Quest (Foreign Trader) - return to - Bonn by 1404/06/01 (1 day late)",
        "  ",
        "Get Item4 from Celle  (no limit from 1400/01/01)",
        "Deliver to Merchant at Aachen",
        "  ",
        "Return Item2 to Pharmacist at place #7 by 1404/07/01 (29 days left)",
        "  ",
        "Return Item3 to Meddici at Aachen by 1404/13/01",
        "  ",
    };
    ASSERT_EQ(pages.lineCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < pages.lineCount(); ++i)
        EXPECT_EQ(pages.line(i), expected[static_cast<std::size_t>(i)]) << "line " << i;
    // Without the option the lines are the report's own.
    EXPECT_EQ(ReportPages::Scroll(report).line(0), "Return Item1 to Merchant at Aachen by 1404/07/01");
}

struct FilterCase : Row {
    bool deliver, returns, raubritter, lateOnly;
    int linesPerPage;  // 0: scroll mode
    std::vector<int> shown;
    std::vector<std::string> firstWords;  // of each line, "" for a blank one
    int pageCount;
};

class Filters : public ShowOptionsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filters, ShowOnlyTheChosenQuestsAndKeepEachOnAPage)
{
    const FilterCase& c = GetParam();
    const Report& report = Load(PlannerSave());
    ShowOptions options;
    options.deliver = c.deliver;
    options.returns = c.returns;
    options.raubritter = c.raubritter;
    options.lateOnly = c.lateOnly;
    const ReportPages pages = c.linesPerPage == 0 ? ReportPages::Scroll(report, options)
                                                  : ReportPages::Paged(report, c.linesPerPage, options);
    EXPECT_EQ(pages.shownQuests(), c.shown);
    std::vector<std::string> words;
    for (int i = 0; i < pages.lineCount(); ++i) {
        const std::string line(pages.line(i));
        words.push_back(line == "  " ? "" : line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(words, c.firstWords);
    EXPECT_EQ(pages.pageCount(), c.pageCount);
    // A quest not shown has no line.
    for (int q = 0; q < 5; ++q) {
        if (std::find(c.shown.begin(), c.shown.end(), q) == c.shown.end()) {
            EXPECT_EQ(pages.questLine(q), -1) << "quest " << q;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Filters,
    ::testing::Values(
        FilterCase{{"ReturnsOnlyScroll"}, false, true, false, false, 0, {0, 3, 4},
                   {"Return", "", "Return", "", "Return", ""}, 1},
        FilterCase{{"ReturnsOnlyTwoLinePages"}, false, true, false, false, 2, {0, 3, 4},
                   {"Return", "", "Return", "", "Return", ""}, 3},
        // The deliver quest's two lines would run over the first page's end.
        FilterCase{{"DeliverAndRaubritterThreeLinePages"}, true, false, true, false, 3, {1, 2},
                   {"Raubritter", "", "", "Get", "Deliver", ""}, 2},
        FilterCase{{"LateOnlyScroll"}, true, true, true, true, 0, {1}, {"Raubritter", ""}, 1},
        FilterCase{{"LateOnlyPaged"}, true, true, true, true, 4, {1}, {"Raubritter", ""}, 1},
        FilterCase{{"NothingLeft"}, true, false, false, true, 4, {}, {}, 0}),
    RowName);

TEST(ShowOptionNames, ReadAndWriteTheCommandLinesWords)
{
    EXPECT_EQ(SortByFromName("deadline"), SortBy::Deadline);
    EXPECT_EQ(SortByFromName("nearest"), SortBy::Nearest);
    EXPECT_EQ(SortByFromName("save"), SortBy::SaveOrder);
    EXPECT_EQ(SortByFromName("Deadline"), std::nullopt);
    ShowOptions options;
    EXPECT_TRUE(SetKindsFromNames("return,raubritter", options));
    EXPECT_FALSE(options.deliver);
    EXPECT_EQ(KindsName(options), "return,raubritter");
    // A mistake changes nothing.
    EXPECT_FALSE(SetKindsFromNames("return,knights", options));
    EXPECT_FALSE(SetKindsFromNames("", options));
    EXPECT_EQ(KindsName(options), "return,raubritter");
}

} // namespace
