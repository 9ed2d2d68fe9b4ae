#include "core/Rebuild.h"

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
    else if (auto error = BuildReport(state, folder, recomputeMetrics))
        problem = BuildProblem(folder, *error, !state.SaveList.empty());
    if (plan.page)
        state.currentPage = *plan.page;
    return problem;
}
