#include "core/ReportPrinter.h"

#include <algorithm>
#include <cstring>

#include "core/Cp437.h"
#include "core/Platform.h"

#include "core/ReportPages.h"

namespace {

// Hands the report to `emit` piece by piece, in order, so that the same
// layout can fill a string or go to a stream.
template <typename Emit>
void EmitReport(const std::string& title, const ReportPages& pages, Emit&& emit)
{
    const auto lines = [&](LineRange range) {
        for (int i = range.first; i < range.end; ++i) {
            emit(pages.line(i));
            emit(std::string_view("\n"));
        }
    };
    if (!pages.paged() || pages.pageCount() < 1) {
        emit(std::string_view(title));
        emit(std::string_view("\n\n"));
        lines(LineRange{0, pages.lineCount()});
        return;
    }
    for (int page = 1; page <= pages.pageCount(); ++page) {
        if (page > 1)
            emit(std::string_view("\f"));
        emit(std::string_view(pages.heading(title, page)));
        emit(std::string_view("\n\n"));
        lines(pages.pageLines(page));
    }
}

} // namespace

std::string FormatReport(const std::string& title, const ReportPages& pages)
{
    std::string out;
    EmitReport(title, pages, [&out](std::string_view piece) { out += piece; });
    return out;
}

void WriteReport(ReportOutput& out, const std::string& title, const ReportPages& pages)
{
    EmitReport(title, pages, [&out](std::string_view piece) { out.Write(piece); });
}

ReportOutput::ReportOutput(std::FILE* out, Text text) : out_(out), utf8_(text == Text::Utf8)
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

void ReportOutput::WriteUtf8(std::string_view text)
{
    utf8_ = false;
    Write(Utf8FromCp437(text));
    utf8_ = true;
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
