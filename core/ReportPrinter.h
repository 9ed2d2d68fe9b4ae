#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

struct ReportState;

// The report as plain text, as the window shows it:
// in scroll mode the title, an empty line, then every line; in page mode
// with pages, each page is the title with "    Page p of n", an empty line
// and the page's lines, pages parted by a form feed.
// Every line ends with "\n"; bytes pass through unchanged.
std::string FormatReport(const ReportState& state);

// Buffered writing of report text to a stream, a block at a time.
class ReportOutput {
public:
    explicit ReportOutput(std::FILE* out);
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void Write(std::string_view text)
    {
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
    void Line(std::string_view text)
    {
        if (used_ + text.size() + 1 > kBlock) {
            Write(text);
            Write("\n");
            return;
        }
        if (!text.empty())
            std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
        buffer_[used_++] = '\n';
    }
    // Room for `size` bytes (at most a block) at the end of the buffer, to
    // form text in place; Commit then takes the first `used` of them.
    char* Reserve(std::size_t size)
    {
        if (used_ + size > kBlock)
            Flush();
        return buffer_ + used_;
    }
    void Commit(std::size_t used) { used_ += used; }
    // Writes out what is buffered; false when any write failed.
    bool Finish();

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void Flush();
    void WriteThrough(std::string_view text);

    std::FILE* out_;
    int fd_ = -1;  // the stream's descriptor, written to directly; -1: through the stream
    char buffer_[kBlock];
    std::size_t used_ = 0;
    bool ok_ = true;
};

// The heading line of `page`: the title and, in page mode, "    Page p of n".
std::string PageHeading(const ReportState& state, int page);

// FormatReport's text, written to `out`.
void WriteReport(ReportOutput& out, const ReportState& state);
