#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/GameCharset.h"

class ReportPages;

// The report as plain text, as the window shows it:
// in scroll mode the title, an empty line, then every line; in page mode
// with pages, each page is the title with "    Page p of n", an empty line
// and the page's lines, pages parted by a form feed.
// Every line ends with "\n"; bytes pass through unchanged.
std::string FormatReport(const std::string& title, const ReportPages& pages);
// The same text in UTF-8, as the window shows it: the game's text decoded,
// the save's suffix in the title and headings (`name`) as the file system
// has it.
std::string FormatReportUtf8(const std::string& title, NameSpan name, const ReportPages& pages);

// Buffered writing of report text to a stream, a block at a time.
class ReportTextOutput {
public:
    // How the game's texts go out: byte for byte as the game stores them, or
    // turned from the game's character set into UTF-8.
    enum class Text { AsStored, Utf8 };

    explicit ReportTextOutput(std::FILE* out, Text text = Text::AsStored);
    ReportTextOutput(const ReportTextOutput&) = delete;
    ReportTextOutput& operator=(const ReportTextOutput&) = delete;

    // The game's text; `name` is where a file name's bytes stand in it,
    // which go out as they are in either case.
    void Write(std::string_view text, NameSpan name = {})
    {
        if (utf8_) [[unlikely]] {
            WriteUtf8(text, name);
            return;
        }
        if (used_ + text.size() > kBlock)
            Flush();
        if (text.size() >= kBlock) {
            WriteThrough(text);
            return;
        }
        if (!text.empty())
            std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    // `text` and a line feed.
    void Line(std::string_view text, NameSpan name = {})
    {
        if (used_ + text.size() + 1 > kBlock || utf8_) {
            Write(text, name);
            Write("\n");
            return;
        }
        if (!text.empty())
            std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
        buffer_[used_++] = '\n';
    }
    // Room for `size` bytes (at most a block) at the end of the buffer, to
    // form the game's text in place; Commit then takes the first `used` of
    // them. For UTF-8 the text is formed apart and turned as it is taken.
    char* Reserve(std::size_t size)
    {
        if (utf8_) [[unlikely]]
            return Formed(size);
        if (used_ + size > kBlock)
            Flush();
        return buffer_ + used_;
    }
    void Commit(std::size_t used)
    {
        if (utf8_) [[unlikely]] {
            WriteFormed(used);
            return;
        }
        used_ += used;
    }
    // Writes out what is buffered; false when any write failed.
    bool Finish();

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void Flush();
    void WriteThrough(std::string_view text);
    void WriteUtf8(std::string_view text, NameSpan name);
    char* Formed(std::size_t size);
    void WriteFormed(std::size_t used);

    std::FILE* out_;
    int fd_ = -1;  // the stream's descriptor, written to directly; -1: through the stream
    char buffer_[kBlock];
    std::size_t used_ = 0;
    bool ok_ = true;
    bool utf8_ = false;
    std::string formed_;  // text formed in place, for UTF-8
};

// A line of the game's text with a file name in `name`, as a terminal may
// be shown it: the name's control bytes (C0, DEL, and C1 as UTF-8 gives
// them) as "\x1b", and its backslashes as "\\", so that a name can neither
// steer the terminal nor pass for another. The rest of the line, and the
// name's other bytes, stay as they are. `name` is moved to the escaped name.
std::string EscapeNameForTerminal(std::string_view line, NameSpan& name);

// FormatReport's text, written to `out`; `name` as for FormatReportUtf8.
void WriteReport(ReportTextOutput& out, const std::string& title, const ReportPages& pages, NameSpan name = {});
