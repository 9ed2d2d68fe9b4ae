/*
 * Divides a report's lines into pages: SetPagination fixes the page size and count, from which
 * PageLines works out a page's lines.
 */
#include "core/Paging.h"

#include <algorithm>
#include <cstdint>

#include "core/ReportState.h"

void SetPagination(ReportState& state, int linesPerPrintedPage)
{
    state.linesPerPage = std::max(1, linesPerPrintedPage);
    // Rounds up: 101 lines at 50 a page make 3 pages.
    state.pageCount = state.lineCount / state.linesPerPage;
    if (state.lineCount % state.linesPerPage != 0)
        ++state.pageCount;
    state.currentPage = 1;
    if (state.scrollMode == 1) {
        state.linesPerPage = std::max(1, state.lineCount);
        state.pageCount = state.lineCount / state.linesPerPage;
    }
}

LineRange PageLines(const ReportState& state, int page)
{
    const int held = std::min<std::int64_t>(state.lineCount, static_cast<std::int64_t>(state.ReportLines.size()));
    const std::int64_t first = std::int64_t{std::max(page, 1) - 1} * std::max(state.linesPerPage, 1);
    const std::int64_t end = first + std::max(state.linesPerPage, 1);
    LineRange range;
    // With 120 lines held and 50 a page, page 3 is [100, 120) and page 4 the empty [120, 120).
    range.first = static_cast<int>(std::min<std::int64_t>(first, held));
    range.end = static_cast<int>(std::min<std::int64_t>(end, held));
    return range;
}
