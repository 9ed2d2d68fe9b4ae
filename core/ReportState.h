#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How much there was of the save a report was built from: its size, and the
// size its own counts (header, blocks, events, places) say it has. What is
// missing of a save that ends early reads as zeros; the report is made all
// the same.
struct SaveExtent {
    std::int64_t size = 0;
    std::int64_t needed = 0;
    bool endsEarly() const { return size < needed; }
};

// The current quest report and the numbers by which it is paged and shown.
// The program keeps exactly one; the application owns it and every function
// that reads or changes it takes it by reference.
struct ReportState {
    // One element per line, top to bottom, without line terminators.
    // Blank lines are "  " (two blanks).
    std::vector<std::string> ReportLines;
    int lineCount = 0;     // what every reader uses instead of ReportLines.size()
    int pageCount = 0;     // pages in the current mode
    int currentPage = 0;   // 1-based once the metrics have been computed
    int linesPerPage = 0;  // report lines per page in the current mode
    int scrollMode = 1;    // 1: one big scrolling page; 0: page mode
    int metricsValid = 0;  // 1 once the metrics have been computed
    std::string reportTitle;  // "Quests for DKSAVE..." once a build opened both files
    // Of the save the last build read; zeros when it built no report.
    SaveExtent saveExtent;
    // The save the next build reads, relative to the game folder,
    // e.g. "SAVES/DKSAVE3.SAV".
    std::string savePath;
    // What stands between "DKSAVE" and ".SAV" in the save's file name.
    std::string saveSuffix;
    // One entry per save that the last folder scan could open, in scan order.
    std::vector<std::string> SaveList;
    // The suffix of each SaveList entry, at the same index.
    std::vector<std::string> SaveSuffixes;
};

// Empties the report; lineCount follows so the view never reads past the lines.
inline void ClearReport(ReportState& state)
{
    state.ReportLines.clear();
    state.lineCount = 0;
}
