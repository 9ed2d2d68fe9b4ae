/*
 * Lays a report out as text in one place, EmitReport, which hands it piece by piece to a callback.
 * FormatReport appends the pieces to a string and WriteReport sends them to a stream, so both give
 * the same bytes.
 */
#include "cli/ReportPrinter.h"

#include <algorithm>
#include <string_view>

#include "core/Paging.h"
#include "core/ReportState.h"
#include "core/ReportText.h"

namespace {

// Hands the report to `emit` piece by piece, in order, so that the same
// layout can fill a string or go straight to a stream.
template <typename Emit>
void EmitReport(const ReportState& state, Emit&& emit)
{
    const auto lines = [&](LineRange range) {
        for (int i = range.first; i < range.end; ++i) {
            emit(std::string_view(state.ReportLines[static_cast<std::size_t>(i)]));
            emit(std::string_view("\n"));
        }
    };
    // Page mode without pages falls back to the scroll layout, so the title and the lines still
    // come out.
    if (state.scrollMode == 1 || state.pageCount < 1) {
        emit(std::string_view(state.reportTitle));
        emit(std::string_view("\n\n"));
        lines(LineRange{0, std::min<int>(state.lineCount, static_cast<int>(state.ReportLines.size()))});
        return;
    }
    for (int page = 1; page <= state.pageCount; ++page) {
        if (page > 1)
            emit(std::string_view("\f"));
        emit(std::string_view(state.reportTitle));
        const std::string pageText = FormatText("    Page %d of %d", page, state.pageCount);
        emit(std::string_view(pageText));
        emit(std::string_view("\n\n"));
        lines(PageLines(state, page));
    }
}

} // namespace

std::string FormatReport(const ReportState& state)
{
    std::string out;
    EmitReport(state, [&out](std::string_view piece) { out += piece; });
    return out;
}

bool WriteReport(std::FILE* out, const ReportState& state)
{
    bool ok = true;
    EmitReport(state, [&](std::string_view piece) {
        // After the first failed write ok stays false and the later pieces are skipped, though the
        // layout still runs to its end.
        ok = ok && std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
    });
    return ok;
}
