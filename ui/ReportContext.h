#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/GameFolder.h"
#include "core/Rebuild.h"
#include "core/ReportProblem.h"
#include "core/ReportState.h"
#include "layout/Metrics.h"

class CurrentPrinter;
class ReportFont;

// What the document and the view work on, handed to them by the
// application, which owns it all: the one report state and page metrics,
// the game folder, the report font, the current printer, the two ways of
// bringing the report up to date, and why the last rebuild built nothing.
struct ReportContext {
    ReportState& state;
    PageMetrics& metrics;
    const GameFolder& folder;
    const ReportFont& font;
    CurrentPrinter& printer;
    // Measures the font and the paper again and repaginates.
    std::function<void()> recomputeMetrics;
    // The width of a text in the report font on the screen, in logical units,
    // as the metrics measure the report's lines.
    std::function<int(std::string_view)> screenTextWidth;
    // Rebuilds the report as the plan says, in the one order of rebuilding;
    // a game file that cannot be opened is reported by the application.
    std::function<void(const RebuildPlan&)> rebuild;
    // Why the last rebuild left no report; none when it built one.
    const std::optional<ReportProblem>& problem;
};
