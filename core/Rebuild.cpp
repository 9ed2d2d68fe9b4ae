#include "core/Rebuild.h"

#include "core/ReportBuilder.h"

std::optional<FileError> RebuildReport(ReportState& state, const GameFolder& folder, const RebuildPlan& plan,
                                       const std::function<void()>& recomputeMetrics)
{
    if (plan.scrollMode)
        state.scrollMode = *plan.scrollMode;
    if (plan.emptyFirst)
        ClearReport(state);
    recomputeMetrics();
    std::optional<FileError> error;
    if (!plan.chooseSave || plan.chooseSave())
        error = BuildReport(state, folder, recomputeMetrics);
    if (plan.page)
        state.currentPage = *plan.page;
    return error;
}
