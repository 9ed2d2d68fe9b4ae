/*
 * Tests how a report's lines are laid out as pages: where blank lines go, how many pages result,
 * and how lines, pages and quests map to each other. A string such as "RDR" is turned into a real
 * save on disk, loaded as a report and laid out either in page mode or as one scroll. The results
 * are compared with literal tables, so a changed layout rule shows up as a changed string or
 * number. Lines and quests count from 0, pages from 1, and -1 stands for no line or no quest.
 */
#include "core/ReportPages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Report.h"

namespace {

// The report of a save whose quests are `quests`, in order: 'D' a two-line
// deliver quest ("Get ...", "Deliver ..."), 'R' a one-line return quest.
class QuestsReport {
public:
    // The items and the save must be on disk before LoadReport runs, because the report is read
    // back from the folder.
    explicit QuestsReport(const std::string& quests)
    {
        game_.writeItems(NumberedItems(4));
        SaveBuilder save;
        // The month counts from 0 here: month 0 appears as 1 in the expected headings, "1415/1/9".
        save.texts("Hans", "Die Vier").date(1415, 0, 9, 14);
        for (const char q : quests)
            save.event(q == 'D' ? DeliverQuest(0, 1, 10, 11) : ReturnQuest(0, 2, 10, 1460, 4, 20));
        game_.writeSave("SAVES/DKSAVE1.SAV", save);
        // A constructor cannot use the ASSERT macros, which return from the function. A failed
        // load is therefore recorded as a failure with its diagnostic, and the test body still
        // runs.
        if (auto error = LoadReport(GameFolder(game_.root()), ReportSource{"SAVES/DKSAVE1.SAV", "1"}, report_))
            ADD_FAILURE() << error->Diagnostic();
    }
    // Refers into this object, so tests keep the QuestsReport in a named variable for as long as
    // they use the report.
    const Report& report() const { return report_; }

private:
    TempGameFolder game_;
    Report report_;
};

// The pages' lines in short: 'G' "Get ...", 'D' "Deliver ...", 'R'
// "Return ...", '_' a blank line "  ".
std::string Layout(const ReportPages& pages)
{
    std::string layout;
    // Only a line of exactly two spaces becomes '_'. Other lines need at least one character,
    // since their first one is taken. Page breaks leave no mark in the string, so the tables give
    // the page size and count beside it.
    for (int i = 0; i < pages.lineCount(); ++i)
        layout += pages.line(i) == "  " ? '_' : pages.line(i)[0];
    return layout;
}

ReportPages PagesOf(const Report& report, bool paged, int linesPerPage)
{
    // Scroll mode drops linesPerPage, so the number in a scroll row must have no effect: "RDR"
    // asked for 4 still gives one page of 7 lines.
    return paged ? ReportPages::Paged(report, linesPerPage) : ReportPages::Scroll(report);
}

// The inner braces of each table row fill the Row base, which carries the case's name; the other
// values follow in the order of these fields.
struct PaginationCase : Row {
    bool paged;
    // May be zero or negative, unlike linesPerPage below, which is what the pages report after
    // correction: -7 becomes 1.
    int askedLinesPerPage;
    std::string quests;
    int lineCount;
    int linesPerPage;
    int pageCount;
};

class Pagination : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(Pagination, CountsLinesPerPageAndPages)
{
    const PaginationCase& c = GetParam();
    const QuestsReport made(c.quests);
    const ReportPages pages = PagesOf(made.report(), c.paged, c.askedLinesPerPage);
    EXPECT_EQ(pages.paged(), c.paged);
    EXPECT_EQ(pages.lineCount(), c.lineCount);
    EXPECT_EQ(pages.linesPerPage(), c.linesPerPage);
    // The page count is the line count divided by the page size, rounded up: 6 lines on pages of 4
    // make 2. An empty report has 0 pages, though its page size stays at least 1.
    EXPECT_EQ(pages.pageCount(), c.pageCount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pagination,
    ::testing::Values(PaginationCase{{"PageModeRemainderMakesAPage"}, true, 4, "RRR", 6, 4, 2},   // R_R_ R_
                      PaginationCase{{"PageModeExactPages"}, true, 4, "RRRR", 8, 4, 2},          // R_R_ R_R_
                      PaginationCase{{"PageModeOneLinePerPage"}, true, 1, "RRR", 3, 1, 3},       // R R R
                      PaginationCase{{"PageModeEmptyReport"}, true, 4, "", 0, 4, 0},
                      PaginationCase{{"PageModeZeroLinesCountAsOne"}, true, 0, "RRR", 3, 1, 3},
                      PaginationCase{{"PageModeNegativeLinesCountAsOne"}, true, -7, "RR", 2, 1, 2},
                      PaginationCase{{"ScrollModeOnePage"}, false, 4, "RDR", 7, 7, 1},
                      PaginationCase{{"ScrollModeShortReport"}, false, 60, "R", 2, 2, 1},
                      PaginationCase{{"ScrollModeEmptyReport"}, false, 4, "", 0, 1, 0}),
    RowName);

TEST(ScrollPages, AreTheReportsLines)
{
    const QuestsReport made("DRD");
    const ReportPages pages = ReportPages::Scroll(made.report());
    // Stops the test on a mismatch, because the loop uses the same index for both and could
    // otherwise run past the report's lines.
    ASSERT_EQ(pages.lineCount(), made.report().lineCount());
    for (int i = 0; i < pages.lineCount(); ++i)
        EXPECT_EQ(pages.line(i), made.report().line(i)) << "line " << i;
    EXPECT_EQ(Layout(pages), "GD_R_GD_");
}

struct KeepingCase : Row {
    bool paged;
    int linesPerPage;
    std::string quests;
    std::string layout;
    int pageCount;
};

class PageKeeping : public ::testing::TestWithParam<KeepingCase> {};

TEST_P(PageKeeping, KeepsEachQuestOnOnePage)
{
    const KeepingCase& c = GetParam();
    const QuestsReport made(c.quests);
    const ReportPages pages = PagesOf(made.report(), c.paged, c.linesPerPage);
    EXPECT_EQ(Layout(pages), c.layout);
    EXPECT_EQ(pages.pageCount(), c.pageCount);
}

// A separator is dropped when its quest ends on the last line of a page. "RDR" on pages of 4 gives
// R_GD and then R_, six lines, where scroll mode has seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageKeeping,
    ::testing::Values(KeepingCase{{"TwoTwoLineQuestsOnPagesOfFour"}, true, 4, "DD", "GD__GD_", 2},
                      KeepingCase{{"OneTwoOneOnPagesOfFour"}, true, 4, "RDR", "R_GDR_", 2},
                      KeepingCase{{"OneTwoOneInScrollMode"}, false, 4, "RDR", "R_GD_R_", 1},
                      KeepingCase{{"TwoTwoLineQuestsInScrollMode"}, false, 1, "DD", "GD_GD_", 1},
                      KeepingCase{{"FillerBeforeAQuestThatDoesNotFit"}, true, 5, "RRD", "R_R__GD_", 2},
                      KeepingCase{{"QuestFillingItsPageGetsNoSeparator"}, true, 3, "DR", "GD_R_", 2},
                      KeepingCase{{"PagesOfTwo"}, true, 2, "DRD", "GDR_GD", 3},
                      KeepingCase{{"OneLinePerPageTwoLineQuestFirst"}, true, 1, "DR", "_GDR", 4},
                      KeepingCase{{"OneLinePerPageNoSeparators"}, true, 1, "RR", "RR", 2},
                      KeepingCase{{"PageAsLongAsTheReportIsTheScrollLayout"}, true, 8, "DRD", "GD_R_GD_", 1}),
    RowName);

// Pages made twice of one report, or of it in the other mode in between,
// are the same: nothing is carried over from one layout to the next.
TEST(PagedReport, IsTheSameEveryTimeItIsMade)
{
    const QuestsReport made("RDDR");
    const std::string first = Layout(ReportPages::Paged(made.report(), 4));
    // Checked against a literal first, so that the last comparison cannot pass on two equally
    // wrong layouts. Both pages here end with a quest on their fourth line, R_GD and GD_R, so
    // neither has a separator at its end.
    ASSERT_EQ(first, "R_GDGD_R");
    (void)ReportPages::Scroll(made.report());
    (void)ReportPages::Paged(made.report(), 3);
    EXPECT_EQ(Layout(ReportPages::Paged(made.report(), 4)), first);
}

struct PageLinesCase : Row {
    bool paged;
    int linesPerPage;
    std::string quests;
    int page;
    // A half-open range: end is one past the page's last line, and equal values mean no lines.
    // Page 2 of six lines on pages of 4 is 4 to 6, cut at the line count.
    int first, end;
};

class PageLinesOf : public ::testing::TestWithParam<PageLinesCase> {};

TEST_P(PageLinesOf, GivesTheLinesOfOnePage)
{
    const PageLinesCase& c = GetParam();
    const QuestsReport made(c.quests);
    // The page number is held to at least 1, and a page past the last gives an empty range at the
    // end. Page 5000 of 1000000 lines would start at 4999000000, more than a 32-bit int holds, so
    // the start cannot be a plain int product.
    const LineRange range = PagesOf(made.report(), c.paged, c.linesPerPage).pageLines(c.page);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.end, c.end);
}

// "RRR" on pages of 4 is R_R_ | R_: six lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageLinesOf,
    ::testing::Values(PageLinesCase{{"FirstPage"}, true, 4, "RRR", 1, 0, 4},
                      PageLinesCase{{"LastPageIsShort"}, true, 4, "RRR", 2, 4, 6},
                      PageLinesCase{{"PastTheLastPage"}, true, 4, "RRR", 3, 6, 6},
                      PageLinesCase{{"PageZeroIsTheFirst"}, true, 4, "RRR", 0, 0, 4},
                      PageLinesCase{{"NegativePageIsTheFirst"}, true, 4, "RRR", -3, 0, 4},
                      PageLinesCase{{"ZeroLinesPerPageCountAsOne"}, true, 0, "RRR", 2, 1, 2},
                      PageLinesCase{{"HugePageDoesNotOverflow"}, true, 1000000, "RRR", 5000, 6, 6},
                      PageLinesCase{{"EmptyReport"}, true, 4, "", 1, 0, 0},
                      PageLinesCase{{"ScrollModeHoldsEveryLine"}, false, 4, "RDR", 1, 0, 7},
                      PageLinesCase{{"ScrollModeHasNoSecondPage"}, false, 4, "RDR", 2, 7, 7}),
    RowName);

struct PageOfCase : Row {
    bool paged;
    int linesPerPage;
    std::string quests;
    int line;
    int page;
};

class PageOfLine : public ::testing::TestWithParam<PageOfCase> {};

TEST_P(PageOfLine, IsThePageThatHoldsIt)
{
    const PageOfCase& c = GetParam();
    const QuestsReport made(c.quests);
    EXPECT_EQ(PagesOf(made.report(), c.paged, c.linesPerPage).pageOf(c.line), c.page);
}

// "RRRRR" on pages of 4 is R_R_ | R_R_ | R_: ten lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageOfLine,
    ::testing::Values(PageOfCase{{"FirstLine"}, true, 4, "RRRRR", 0, 1},
                      PageOfCase{{"LastLineOfAPage"}, true, 4, "RRRRR", 3, 1},
                      PageOfCase{{"FirstLineOfTheNextPage"}, true, 4, "RRRRR", 4, 2},
                      PageOfCase{{"LastLine"}, true, 4, "RRRRR", 9, 3},
                      PageOfCase{{"PastTheEndIsTheLastPage"}, true, 4, "RRRRR", 10, 3},
                      PageOfCase{{"FarPastTheEndIsTheLastPage"}, true, 4, "RRRRR", 1000000, 3},
                      PageOfCase{{"NegativeLineIsTheFirstPage"}, true, 4, "RRRRR", -5, 1},
                      PageOfCase{{"EmptyReportIsPageOne"}, true, 4, "", 0, 1},
                      PageOfCase{{"ScrollModeIsOnePage"}, false, 4, "RRRRR", 9, 1}),
    RowName);

struct QuestLinesCase : Row {
    bool paged;
    int linesPerPage;
    std::string quests;
    std::vector<int> firstLines;  // of each quest
    std::vector<int> questAt;     // of each line, and of one line past the end
};

class QuestPlaces : public ::testing::TestWithParam<QuestLinesCase> {};

// Checks both directions of the mapping. They are not exact inverses: a quest's separator belongs
// to it, while filler lines give -1.
TEST_P(QuestPlaces, FindEachQuestsLinesAndTheQuestOfEachLine)
{
    const QuestLinesCase& c = GetParam();
    const QuestsReport made(c.quests);
    const ReportPages pages = PagesOf(made.report(), c.paged, c.linesPerPage);

    std::vector<int> firstLines;
    for (int q = 0; q < static_cast<int>(c.quests.size()); ++q)
        firstLines.push_back(pages.questLine(q));
    EXPECT_EQ(firstLines, c.firstLines);
    std::vector<int> questAt;
    // Runs one step past the last line on purpose, which is why each questAt list ends in -1 and
    // the empty report still has one entry.
    for (int line = 0; line <= pages.lineCount(); ++line)
        questAt.push_back(pages.questAt(line));
    EXPECT_EQ(questAt, c.questAt);

    // No quest, no line.
    EXPECT_EQ(pages.questLine(-1), -1);
    // The quest count is the first invalid index; for the empty report this asks for quest 0.
    EXPECT_EQ(pages.questLine(static_cast<int>(c.quests.size())), -1);
    EXPECT_EQ(pages.questAt(-1), -1);
}

// First lines count the filler before them: the third quest of "RRD" starts at 5 on pages of 5,
// but would start at 4 in scroll mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestPlaces,
    ::testing::Values(
        // R_GD_R_: a quest's separator is the quest's.
        QuestLinesCase{{"ScrollMode"}, false, 4, "RDR", {0, 2, 5}, {0, 0, 1, 1, 1, 2, 2, -1}},
        // R_GD | R_: a quest that fills its page has no separator.
        QuestLinesCase{{"QuestFillsItsPage"}, true, 4, "RDR", {0, 2, 4}, {0, 0, 1, 1, 2, 2, -1}},
        // R_R__ | GD_: the filler is no quest's.
        QuestLinesCase{{"FillerBelongsToNoQuest"}, true, 5, "RRD", {0, 2, 5}, {0, 0, 1, 1, -1, 2, 2, 2, -1}},
        // _ | G | D | R: a two-line quest that fits on no page starts after a blank page.
        QuestLinesCase{{"OneLinePerPage"}, true, 1, "DR", {1, 3}, {-1, 0, 0, 1, -1}},
        QuestLinesCase{{"EmptyReport"}, true, 4, "", {}, {-1}}),
    RowName);

// The report's own first line of each quest is where scroll mode has it.
TEST(ScrollPages, QuestLinesAreTheReportsFirstLines)
{
    const QuestsReport made("DRRDR");
    const ReportPages pages = ReportPages::Scroll(made.report());
    const auto& quests = made.report().quests();
    // Guards the indexing below. With three lines per deliver quest and two per return quest, the
    // five quests start at 0, 3, 5, 7 and 10.
    ASSERT_EQ(quests.size(), 5u);
    for (int q = 0; q < 5; ++q)
        EXPECT_EQ(pages.questLine(q), quests[static_cast<std::size_t>(q)].firstLine) << "quest " << q;
}

struct HeadingCase : Row {
    bool paged;
    int page;
    std::string heading;
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, AreTheTitleAndInPageModeThePageNumber)
{
    const HeadingCase& c = GetParam();
    const QuestsReport made("RRRRR");  // three pages of 4 lines
    const ReportPages pages = PagesOf(made.report(), c.paged, 4);
    // The title is passed in and the page text added to it, so the scroll row gets the title alone
    // even though it also names page 1.
    EXPECT_EQ(pages.heading(made.report().title(), c.page), c.heading);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Headings,
    ::testing::Values(
        HeadingCase{{"ScrollMode"}, false, 1, "Quests for DKSAVE1.SAV Hans Die Vier 1415/1/9  hour 14"},
        HeadingCase{{"FirstPage"}, true, 1, "Quests for DKSAVE1.SAV Hans Die Vier 1415/1/9  hour 14    Page 1 of 3"},
        HeadingCase{{"LastPage"}, true, 3, "Quests for DKSAVE1.SAV Hans Die Vier 1415/1/9  hour 14    Page 3 of 3"}),
    RowName);

} // namespace
