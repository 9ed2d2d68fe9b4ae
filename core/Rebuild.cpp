#include "core/Rebuild.h"

#include "core/GameFiles.h"
#include "core/ReportBuilder.h"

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
    else if (plan.wholeSaveOnly) {
        if (auto cut = CheckSaveWhole(folder.pathFor(state.savePath))) {
            ClearReport(state);
            recomputeMetrics();
            problem = BuildProblem(folder, *cut, true);
        }
    }
    // An empty report has no title: the caption must not go on naming the
    // save shown before.
    if (problem)
        state.reportTitle.clear();
    if (plan.page)
        state.currentPage = *plan.page;
    return problem;
}
