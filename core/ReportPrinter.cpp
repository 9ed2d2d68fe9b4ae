#include "core/ReportPrinter.h"

#include <algorithm>
#include <cstring>

#include "core/Platform.h"

#include "core/Paging.h"
#include "core/ReportState.h"
#include "core/ReportText.h"

namespace {

// Hands the report to `emit` piece by piece, in order, so that the same
// layout can fill a string or go to a stream.
template <typename Emit>
void EmitReport(const ReportState& state, Emit&& emit)
{
    const auto lines = [&](LineRange range) {
        for (int i = range.first; i < range.end; ++i) {
            emit(std::string_view(state.ReportLines[static_cast<std::size_t>(i)]));
            emit(std::string_view("\n"));
        }
    };
    if (state.scrollMode == 1 || state.pageCount < 1) {
        emit(std::string_view(state.reportTitle));
        emit(std::string_view("\n\n"));
        lines(LineRange{0, std::min<int>(state.lineCount, static_cast<int>(state.ReportLines.size()))});
        return;
    }
    for (int page = 1; page <= state.pageCount; ++page) {
        if (page > 1)
            emit(std::string_view("\f"));
        emit(std::string_view(PageHeading(state, page)));
        emit(std::string_view("\n\n"));
        lines(PageLines(state, page));
    }
}

} // namespace

std::string PageHeading(const ReportState& state, int page)
{
    std::string heading = state.reportTitle;
    if (state.scrollMode == 0)
        heading += FormatText("    Page %d of %d", page, state.pageCount);
    return heading;
}

std::string FormatReport(const ReportState& state)
{
    std::string out;
    EmitReport(state, [&out](std::string_view piece) { out += piece; });
    return out;
}

void WriteReport(ReportOutput& out, const ReportState& state)
{
    EmitReport(state, [&out](std::string_view piece) { out.Write(piece); });
}

ReportOutput::ReportOutput(std::FILE* out) : out_(out)
{
#if !TALLO_WINDOWS
    // A stream on a descriptor takes whole blocks straight to it, past the
    // stream's own buffer, which would cut each block in two writes.
    if (std::fflush(out_) == 0)
        fd_ = ::fileno(out_);
#endif
}

void ReportOutput::WriteThrough(std::string_view text)
{
    if (!ok_)
        return;
#if !TALLO_WINDOWS
    if (fd_ >= 0) {
        ok_ = WriteFully(fd_, text);
        return;
    }
#endif
    ok_ = std::fwrite(text.data(), 1, text.size(), out_) == text.size();
}

void ReportOutput::Flush()
{
    if (used_ > 0)
        WriteThrough(std::string_view(buffer_, used_));
    used_ = 0;
}

bool ReportOutput::Finish()
{
    Flush();
    return std::fflush(out_) == 0 && ok_;
}
