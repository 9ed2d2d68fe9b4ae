#pragma once

#include <functional>
#include <optional>

#include "core/FileError.h"
#include "core/GameFolder.h"
#include "core/ReportBuilder.h"
#include "core/ReportProblem.h"
#include "core/ReportState.h"

// What a rebuild of the report changes, for each of the ways it is rebuilt:
// New, Open, Page Mode and the start and end of a print job or preview.
struct RebuildPlan {
    // The mode to switch to first (1 scroll mode, 0 page mode); none keeps it.
    std::optional<int> scrollMode;
    // Whether the report is emptied before it is measured (New and Open).
    bool emptyFirst = false;
    // Runs after the measuring and before the build, to point savePath at
    // the save to build (a scan, a choice); the error of a save folder that
    // cannot be listed builds nothing, leaving the report empty.
    std::function<std::optional<FileError>()> chooseSave;
    // The page to show afterwards; none leaves the first, which every
    // measuring sets.
    std::optional<int> page;
    // Whether a save that ends before its own counts say gives no report
    // rather than the report of what there is of it: for a rebuild that
    // follows the game's writing, which may be caught halfway.
    bool wholeSaveOnly = false;
    // Told of the build's quests (see QuestObserver); null for none.
    const QuestObserver* observer = nullptr;
};

// Rebuilds the report in the one order that keeping each quest on a page
// needs: the mode, then the metrics for that mode (the builder pages by
// them), then the build (which measures again at its end), then the page.
// Returns why there is no report when the save folder could not be listed
// or a game file could not be opened; the report is then empty, its title
// too.
std::optional<ReportProblem> RebuildReport(ReportState& state, const GameFolder& folder, const RebuildPlan& plan,
                                           const std::function<void()>& recomputeMetrics);
