#pragma once

#include <cstdio>
#include <string>

struct ReportState;

// The report as text, as the window shows it.
// Scroll mode: the title, an empty line, then every line.
// Page mode with pages: each page is the title with "    Page p of n", an
// empty line and the page's lines, pages parted by a form feed.
// Every line ends with "\n"; bytes pass through unchanged.
std::string FormatReport(const ReportState& state);

// The same text written to `out` as it is formed, without holding all of it
// in memory; false when a write fails.
bool WriteReport(std::FILE* out, const ReportState& state);
