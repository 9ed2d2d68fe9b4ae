#pragma once

struct ReportState;

// The last step of every metrics computation: given how many report lines fit
// on a printed page (values below 1 count as 1), sets linesPerPage and
// pageCount for the current mode and currentPage to 1. In scroll mode the
// whole report is one page: linesPerPage = lineCount (at least 1) and
// pageCount 1, or 0 for an empty report.
void SetPagination(ReportState& state, int linesPerPrintedPage);

// The lines [first, end) of `page` (1-based): page p holds the lines from
// (p - 1) * linesPerPage on, never past lineCount nor past the lines held.
struct LineRange {
    int first = 0;
    int end = 0;
};
LineRange PageLines(const ReportState& state, int page);
