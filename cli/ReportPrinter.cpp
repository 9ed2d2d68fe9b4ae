#include "cli/ReportPrinter.h"

#include "core/Paging.h"
#include "core/ReportState.h"
#include "core/ReportText.h"

namespace {

void AppendLines(std::string& out, const ReportState& state, LineRange range)
{
    for (int i = range.first; i < range.end; ++i) {
        out += state.ReportLines[static_cast<std::size_t>(i)];
        out += '\n';
    }
}

} // namespace

std::string FormatReport(const ReportState& state)
{
    std::string out;
    if (state.scrollMode == 1 || state.pageCount < 1) {
        out += state.reportTitle;
        out += "\n\n";
        AppendLines(out, state, LineRange{0, std::min<int>(state.lineCount, static_cast<int>(state.ReportLines.size()))});
        return out;
    }
    for (int page = 1; page <= state.pageCount; ++page) {
        if (page > 1)
            out += '\f';
        out += state.reportTitle;
        out += FormatText("    Page %d of %d", page, state.pageCount);
        out += "\n\n";
        AppendLines(out, state, PageLines(state, page));
    }
    return out;
}
