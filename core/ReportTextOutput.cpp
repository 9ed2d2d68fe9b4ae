#include "core/ReportTextOutput.h"

#include <algorithm>
#include <cstring>

#include "core/GameCharset.h"
#include "core/Platform.h"

#include "core/ReportPages.h"

namespace {

// Hands the report to `emit` piece by piece, in order, so that the same
// layout can fill a string or go to a stream: each piece with the span of
// it that holds the save's suffix (none but in the title and headings).
template <typename Emit>
void EmitReport(const std::string& title, NameSpan name, const ReportPages& pages, Emit&& emit)
{
    const auto lines = [&](LineRange range) {
        for (int i = range.first; i < range.end; ++i) {
            emit(pages.line(i), NameSpan{});
            emit(std::string_view("\n"), NameSpan{});
        }
    };
    if (!pages.paged() || pages.pageCount() < 1) {
        emit(std::string_view(title), name);
        emit(std::string_view("\n\n"), NameSpan{});
        lines(LineRange{0, pages.lineCount()});
        return;
    }
    for (int page = 1; page <= pages.pageCount(); ++page) {
        if (page > 1)
            emit(std::string_view("\f"), NameSpan{});
        emit(std::string_view(pages.heading(title, page)), name);
        emit(std::string_view("\n\n"), NameSpan{});
        lines(pages.pageLines(page));
    }
}

} // namespace

std::string FormatReport(const std::string& title, const ReportPages& pages)
{
    std::string out;
    EmitReport(title, NameSpan{}, pages, [&out](std::string_view piece, NameSpan) { out += piece; });
    return out;
}

std::string FormatReportUtf8(const std::string& title, NameSpan name, const ReportPages& pages)
{
    std::string out;
    EmitReport(title, name, pages, [&out](std::string_view piece, NameSpan in) {
        if (in.size == 0)
            AppendUtf8FromGame(out, piece);
        else
            out += Utf8FromGame(piece, in);
    });
    return out;
}

void WriteReport(ReportTextOutput& out, const std::string& title, const ReportPages& pages, NameSpan name)
{
    EmitReport(title, name, pages, [&out](std::string_view piece, NameSpan in) { out.Write(piece, in); });
}

ReportTextOutput::ReportTextOutput(std::FILE* out, Text text) : out_(out), utf8_(text == Text::Utf8)
{
#if !TALLO_WINDOWS
    // A stream on a descriptor takes whole blocks straight to it, past the
    // stream's own buffer, which would cut each block in two writes.
    if (std::fflush(out_) == 0)
        fd_ = ::fileno(out_);
#endif
}

void ReportTextOutput::WriteThrough(std::string_view text)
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

void ReportTextOutput::WriteUtf8(std::string_view text, NameSpan name)
{
    utf8_ = false;
    Write(name.size == 0 ? Utf8FromGame(text) : Utf8FromGame(text, name));
    utf8_ = true;
}

char* ReportTextOutput::Formed(std::size_t size)
{
    if (formed_.size() < size)
        formed_.resize(size);
    return formed_.data();
}

void ReportTextOutput::WriteFormed(std::size_t used)
{
    WriteUtf8(std::string_view(formed_.data(), used), NameSpan{});
}

void ReportTextOutput::Flush()
{
    if (used_ > 0)
        WriteThrough(std::string_view(buffer_, used_));
    used_ = 0;
}

bool ReportTextOutput::Finish()
{
    Flush();
    return std::fflush(out_) == 0 && ok_;
}

std::string EscapeNameForTerminal(std::string_view line, NameSpan& name)
{
    const std::size_t at = std::min(name.at, line.size());
    const std::size_t end = std::min(at + name.size, line.size());
    std::string out(line.substr(0, at));
    const auto escape = [&out](unsigned char byte) {
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    for (std::size_t i = at; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && i + 1 < end && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: a terminal takes U+009B as the start of a
            // control sequence, as it takes ESC [.
            escape(byte);
            escape(static_cast<unsigned char>(line[++i]));
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            out += static_cast<char>(byte);
        }
    }
    name = NameSpan{at, out.size() - at};
    out.append(line.substr(end));
    return out;
}
