#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReportLanguage.h"
#include "core/ShowOptions.h"
#include "core/TextStore.h"

class Report;

// The lines [first, end) of a page.
struct LineRange {
    int first = 0;
    int end = 0;
};

// A report laid out for showing or printing, as a pure function of the
// report: in one long page (scroll mode), or in pages of a number of lines
// as printed (page mode), where blank fillers keep every quest on one page.
// What is laid out are the quests `options` show, in their order, each with
// its lines (with the days left when asked for). Its lines view the
// report's, so it must not outlive the report.
class ReportPages {
public:
    ReportPages() = default;

    // The quests' lines in one page, each followed by a separator; an empty
    // report has no page.
    static ReportPages Scroll(const Report& report, const ShowOptions& options = {});
    // The quests in pages of `linesPerPage` lines (values below 1 count as
    // 1): each quest's lines go on the page where they start, unless they
    // would run over its end, when blank fillers fill the page first; each
    // quest is followed by one separator unless it exactly fills its page.
    static ReportPages Paged(const Report& report, int linesPerPage, const ShowOptions& options = {});

    // The quests laid out, as their indices in the report, in their order.
    const std::vector<int>& shownQuests() const { return shown_; }

    bool paged() const { return paged_; }
    int lineCount() const { return static_cast<int>(lines().size()); }
    std::string_view line(int i) const { return lines()[static_cast<std::size_t>(i)]; }
    std::span<const std::string_view> lines() const { return reportLines_.data() ? reportLines_ : std::span(lines_); }
    // In scroll mode the number of lines (at least 1).
    int linesPerPage() const { return linesPerPage_; }
    // The number of pages; 0 for an empty report, 1 for any other in scroll mode.
    int pageCount() const { return pageCount_; }
    // The lines of `page` (1-based; below 1 counts as 1), never past the last line.
    LineRange pageLines(int page) const;
    // The page that holds `line`, from 1; the last page for a line past the end.
    int pageOf(int line) const;
    // Where quest `quest` (its index in the report) starts; -1 for one not shown.
    int questLine(int quest) const;
    // The quest whose lines or trailing separator include `line`; -1 for a
    // filler or no line at all.
    int questAt(int line) const;

    // A page's heading: the title and, in page mode, "    Page p of n" in
    // the report's language.
    std::string heading(const std::string& title, int page) const;
    // The language of the report laid out.
    ReportLanguage language() const { return language_; }

private:
    // Lays the shown quests out; `linesPerPage` 0 for one long page.
    static ReportPages Lay(const Report& report, int linesPerPage, const ShowOptions& options);

    bool paged_ = false;
    ReportLanguage language_ = ReportLanguage::English;
    int linesPerPage_ = 1;
    int pageCount_ = 0;
    // The report's own lines, viewed when they are the lines laid out (the
    // report in one page as the save has it); else the lines laid out.
    std::span<const std::string_view> reportLines_;
    std::vector<std::string_view> lines_;
    std::vector<int> shown_;
    std::vector<int> questLines_;  // first line of each quest of the report, -1 for one not shown
    std::vector<int> lineQuests_;  // quest of each line, -1 for a filler
    TextStore texts_;              // lines of its own: with the days left
};
