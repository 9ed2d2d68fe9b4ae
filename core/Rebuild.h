#pragma once

#include <functional>
#include <optional>

#include "core/FileError.h"
#include "core/GameFolder.h"
#include "core/ReportState.h"

// What a rebuild of the report changes, for each of the ways it is rebuilt:
// New, Open, Page Mode and the start and end of a print job or preview.
struct RebuildPlan {
    // The mode to switch to first (1 scroll mode, 0 page mode); none keeps it.
    std::optional<int> scrollMode;
    // Whether the report is emptied before it is measured (New and Open).
    bool emptyFirst = false;
    // Runs after the measuring and before the build, to point savePath at
    // the save to build (a scan, a choice); false builds nothing, leaving the
    // report empty.
    std::function<bool()> chooseSave;
    // The page to show afterwards; none leaves the first, which every
    // measuring sets.
    std::optional<int> page;
};

// Rebuilds the report in the one order that keeping each quest on a page
// needs: the mode, then the metrics for that mode (the builder pages by
// them), then the build (which measures again at its end), then the page.
// Returns the error of a game file the build could not open; the report is
// then empty.
std::optional<FileError> RebuildReport(ReportState& state, const GameFolder& folder, const RebuildPlan& plan,
                                       const std::function<void()>& recomputeMetrics);
