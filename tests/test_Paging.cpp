/*
 * Checks the paging arithmetic on a ReportState that is filled by hand, so no report has to be
 * built or printed. One table drives SetPagination, which must derive lines per page and page
 * count from the mode and the line count. The other sets those inputs directly and asks PageLines
 * for a single page, so a failure there does not depend on SetPagination.
 */
#include "core/Paging.h"

#include <string>

#include <gtest/gtest.h>

#include "TestRows.h"

#include "core/ReportState.h"

namespace {

ReportState StateWithLines(int lines, int scrollMode)
{
    ReportState state;
    state.ReportLines.assign(static_cast<std::size_t>(lines), "  ");
    state.lineCount = lines;
    state.scrollMode = scrollMode;
    state.currentPage = 5;  // every computation goes back to page 1
    return state;
}

// The inner braces of a table row fill the Row base and the rest fill these fields in order, so
// reordering them silently changes the cases.
struct PaginationCase : Row {
    int scrollMode;
    int lineCount;
    int printedLines;  // lines that fit on a printed page
    int linesPerPage;
    int pageCount;
};

class Pagination : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(Pagination, SetsLinesPerPageAndPageCount)
{
    const PaginationCase& c = GetParam();
    ReportState state = StateWithLines(c.lineCount, c.scrollMode);
    SetPagination(state, c.printedLines);
    EXPECT_EQ(state.linesPerPage, c.linesPerPage);
    EXPECT_EQ(state.pageCount, c.pageCount);
    EXPECT_EQ(state.currentPage, 1);
}

// Page mode rounds up: 7 lines at 4 a page give 2 pages. Scroll mode puts all lines on one page,
// and an empty report has 0 pages but still 1 line per page.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pagination,
    ::testing::Values(PaginationCase{{"PageModeRemainderMakesAPage"}, 0, 7, 4, 4, 2},
                      PaginationCase{{"PageModeExactPages"}, 0, 8, 4, 4, 2},
                      PaginationCase{{"PageModeOneLinePerPage"}, 0, 3, 1, 1, 3},
                      PaginationCase{{"PageModeEmptyReport"}, 0, 0, 4, 4, 0},
                      PaginationCase{{"PageModeZeroLinesCountAsOne"}, 0, 3, 0, 1, 3},
                      PaginationCase{{"ScrollModeOnePage"}, 1, 7, 4, 7, 1},
                      PaginationCase{{"ScrollModeShortReport"}, 1, 2, 60, 2, 1},
                      PaginationCase{{"ScrollModeEmptyReport"}, 1, 0, 4, 1, 0}),
    RowName);

struct PageLinesCase : Row {
    int lineCount;
    int linesHeld;  // lines actually in ReportLines
    int linesPerPage;
    int page;
    // Zero-based and half-open: page 2 of 7 lines at 4 a page is 4 to 7.
    int first, end;
};

class PageLinesOf : public ::testing::TestWithParam<PageLinesCase> {};

TEST_P(PageLinesOf, GivesTheLinesOfOnePage)
{
    const PageLinesCase& c = GetParam();
    ReportState state = StateWithLines(c.linesHeld, 0);
    // Replaces the count the helper set, so that it can differ from the lines held; the smaller of
    // the two bounds the range.
    state.lineCount = c.lineCount;
    state.linesPerPage = c.linesPerPage;
    const LineRange range = PageLines(state, c.page);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.end, c.end);
}

// In the last row 4999 * 1000000 exceeds a 32-bit int, yet the result must be the empty range at
// 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageLinesOf,
    ::testing::Values(PageLinesCase{{"FirstPage"}, 7, 7, 4, 1, 0, 4},
                      PageLinesCase{{"LastPageIsShort"}, 7, 7, 4, 2, 4, 7},
                      PageLinesCase{{"PastTheLastPage"}, 7, 7, 4, 3, 7, 7},
                      PageLinesCase{{"PageZeroIsTheFirst"}, 7, 7, 4, 0, 0, 4},
                      PageLinesCase{{"LineCountBelowLinesHeld"}, 2, 7, 4, 1, 0, 2},
                      PageLinesCase{{"LinesHeldBelowLineCount"}, 7, 5, 4, 2, 4, 5},
                      PageLinesCase{{"ZeroLinesPerPageCountAsOne"}, 3, 3, 0, 2, 1, 2},
                      PageLinesCase{{"HugePageDoesNotOverflow"}, 3, 3, 1000000, 5000, 3, 3}),
    RowName);

} // namespace
