#include "core/Rebuild.h"

#include "core/ReportBuilder.h"

namespace {

constexpr const char* kEndsEarly = "it ends early (the game may still be writing it)";

} // namespace

std::optional<ReportProblem> RebuildReport(ReportState& state, const GameFolder& folder, const RebuildPlan& plan,
                                           const std::function<void()>& recomputeMetrics)
{
    if (plan.scrollMode)
        state.scrollMode = *plan.scrollMode;
    if (plan.emptyFirst)
        ClearReport(state);
    recomputeMetrics();
    std::optional<ReportProblem> problem;
    if (auto unlisted = plan.chooseSave ? plan.chooseSave() : std::nullopt)
        problem = ListingProblem(*unlisted);
    else if (auto error = BuildReport(state, folder, recomputeMetrics, plan.observer))
        problem = BuildProblem(folder, *error, !state.SaveList.empty());
    else if (plan.wholeSaveOnly && state.saveExtent.endsEarly()) {
        // Judged by the bytes the report was made of, not by a second read,
        // which a save rewritten meanwhile could pass.
        ClearReport(state);
        recomputeMetrics();
        problem = BuildProblem(folder, FileError{folder.pathFor(state.savePath), kEndsEarly}, true);
    }
    // An empty report has no title: the caption must not go on naming the
    // save shown before.
    if (problem) {
        state.reportTitle.clear();
        state.saveExtent = {};
    }
    if (plan.page)
        state.currentPage = *plan.page;
    return problem;
}
