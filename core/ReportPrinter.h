#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

class ReportPages;

// The report as plain text, as the window shows it:
// in scroll mode the title, an empty line, then every line; in page mode
// with pages, each page is the title with "    Page p of n", an empty line
// and the page's lines, pages parted by a form feed.
// Every line ends with "\n"; bytes pass through unchanged.
std::string FormatReport(const std::string& title, const ReportPages& pages);

// Buffered writing of report text to a stream, a block at a time.
class ReportOutput {
public:
    // How the game's texts go out: byte for byte as the game stores them, or
    // turned from code page 437 into UTF-8.
    enum class Text { AsStored, Utf8 };

    explicit ReportOutput(std::FILE* out, Text text = Text::AsStored);
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void Write(std::string_view text)
    {
        if (utf8_) [[unlikely]] {
            WriteUtf8(text);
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
    void Line(std::string_view text)
    {
        if (used_ + text.size() + 1 > kBlock || utf8_) {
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
    // form text in place; Commit then takes the first `used` of them. Text
    // formed in place goes out as it is formed, whatever the Text given.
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
    void WriteUtf8(std::string_view text);

    std::FILE* out_;
    int fd_ = -1;  // the stream's descriptor, written to directly; -1: through the stream
    char buffer_[kBlock];
    std::size_t used_ = 0;
    bool ok_ = true;
    bool utf8_ = false;
};

// FormatReport's text, written to `out`.
void WriteReport(ReportOutput& out, const std::string& title, const ReportPages& pages);
