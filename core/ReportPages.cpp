/*
 * Turns a report's quests into a flat list of line views, together with the tables that map lines
 * to quests and quests to their first lines. The unfiltered one-page layout borrows the report's
 * own line array; other layouts go through Lay, which builds a new list in the order ShownQuests
 * gives. The queries at the end work only from those stored tables and the page size, so a layout
 * has to be built by Scroll or Paged before they say anything useful.
 */
#include "core/ReportPages.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/Calendar.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "core/ReportWords.h"

namespace {

// Serves both as separator and as filler; only the quest index stored beside the line tells them
// apart. Being a literal, it can be viewed by any layout without being kept.
constexpr std::string_view kBlankLine = "  ";

} // namespace

ReportPages ReportPages::Scroll(const Report& report, const ShowOptions& options)
{
    // Only default options can borrow the report's lines, since a filter, a sort or added days
    // would make them differ.
    if (!(options == ShowOptions{}))
        return Lay(report, 0, options);
    // As the save has it: the report's own lines.
    ReportPages pages;
    pages.language_ = report.language();
    pages.reportLines_ = report.lines();
    // Lines that no quest claims below keep -1.
    pages.lineQuests_.assign(pages.reportLines_.size(), -1);
    const auto& quests = report.quests();
    pages.questLines_.reserve(quests.size());
    pages.shown_.reserve(quests.size());
    for (std::size_t q = 0; q < quests.size(); ++q) {
        const int first = quests[q].firstLine;
        pages.shown_.push_back(static_cast<int>(q));
        pages.questLines_.push_back(first);
        // Its lines and the separator after them.
        const int end = std::min(first + quests[q].record.lineCount + 1, pages.lineCount());
        // The clamp on `end` keeps this fill inside the vector when no separator follows the last
        // quest.
        std::fill(pages.lineQuests_.begin() + first, pages.lineQuests_.begin() + end, static_cast<int>(q));
    }
    // At least 1 even with no lines, because pageOf divides by it.
    pages.linesPerPage_ = std::max(1, pages.lineCount());
    pages.pageCount_ = pages.lineCount() > 0 ? 1 : 0;
    return pages;
}

ReportPages ReportPages::Paged(const Report& report, int linesPerPage, const ShowOptions& options)
{
    return Lay(report, std::max(1, linesPerPage), options);
}

ReportPages ReportPages::Lay(const Report& report, int linesPerPage, const ShowOptions& options)
{
    ReportPages pages;
    pages.paged_ = linesPerPage > 0;
    pages.language_ = report.language();
    const auto& quests = report.quests();
    pages.shown_ = ShownQuests(report, options);
    // In one long page no quest runs over a page's end.
    const int perPage = pages.paged_ ? linesPerPage : INT_MAX;
    // The lines counted first, fillers and all, so that the two largest
    // vectors are allocated once at their size: growing them by doubling
    // holds the old and the new block at once, the layout's peak.
    std::size_t total = 0;
    {
        // This pass must take the same steps as the layout loop below, or the reserved size no
        // longer matches. With 10 lines a page and quests of 4 and 6 lines: 4 + 1 separator, 5
        // fillers because 5 + 6 > 10, then 6 + 1, so 17.
        int onPage = 0;
        for (const int quest : pages.shown_) {
            const int k = quests[static_cast<std::size_t>(quest)].record.lineCount;
            if (onPage + k > perPage) {
                total += static_cast<std::size_t>(perPage - onPage);
                onPage = 0;
            }
            total += static_cast<std::size_t>(k);
            onPage += k;
            if (onPage < perPage) {
                ++total;
                ++onPage;
            }
        }
    }
    pages.lines_.reserve(total);
    pages.lineQuests_.reserve(total);
    // Sized for the whole report, not just the shown quests, as it is indexed by report index.
    pages.questLines_.assign(quests.size(), -1);
    const auto add = [&pages](std::string_view line, int quest) {
        pages.lines_.push_back(line);
        pages.lineQuests_.push_back(quest);
    };
    int onPage = 0;  // lines on the page being filled
    std::string withDays;
    for (const int quest : pages.shown_) {
        const Report::Quest& shown = quests[static_cast<std::size_t>(quest)];
        const QuestRecord& record = shown.record;
        const int k = record.lineCount;
        if (onPage + k > perPage) {
            for (; onPage < perPage; ++onPage)
                add(kBlankLine, -1);
            onPage = 0;
        }
        // Taken after the fillers, so it points at the quest's first real line.
        pages.questLines_[static_cast<std::size_t>(quest)] = pages.lineCount();
        for (int i = 0; i < k; ++i) {
            std::string_view line = record.lines[i];
            // The days left follow the deadline, which ends the first line.
            if (i == 0 && options.daysLeft) {
                if (const std::optional<int> days = report.daysLeft(shown)) {
                    withDays.assign(line);
                    withDays += DaysLeftText(*days, pages.language_);
                    // `withDays` is reused for the next quest, so the view has to refer to the
                    // text kept in `texts_`.
                    line = pages.texts_.Keep(withDays);
                }
            }
            add(line, quest);
        }
        onPage += k;
        if (onPage < perPage) {
            add(kBlankLine, quest);
            ++onPage;
        }
    }
    const int lines = pages.lineCount();
    if (pages.paged_) {
        pages.linesPerPage_ = perPage;
        // Rounds up: 17 lines at 10 a page make 2 pages.
        pages.pageCount_ = lines / perPage + (lines % perPage != 0 ? 1 : 0);
    } else {
        pages.linesPerPage_ = std::max(1, lines);
        pages.pageCount_ = lines > 0 ? 1 : 0;
    }
    return pages;
}

LineRange ReportPages::pageLines(int page) const
{
    // Computed in 64 bits because a large page number times the page size can overflow int. A page
    // past the end gives an empty range: with 17 lines at 10 a page, page 2 is [10, 17) and page 3
    // is [17, 17).
    const std::int64_t first = std::int64_t{std::max(page, 1) - 1} * linesPerPage_;
    const std::int64_t end = first + linesPerPage_;
    const std::int64_t lines = lineCount();
    return LineRange{static_cast<int>(std::min(first, lines)), static_cast<int>(std::min(end, lines))};
}

int ReportPages::pageOf(int line) const
{
    // Must come before the clamp, whose upper bound of 0 would lie below its lower bound of 1.
    if (pageCount_ == 0)
        return 1;
    return std::clamp(std::max(line, 0) / linesPerPage_ + 1, 1, pageCount_);
}

int ReportPages::questLine(int quest) const
{
    if (quest < 0 || quest >= static_cast<int>(questLines_.size()))
        return -1;
    return questLines_[static_cast<std::size_t>(quest)];
}

int ReportPages::questAt(int line) const
{
    if (line < 0 || line >= lineCount())
        return -1;
    return lineQuests_[static_cast<std::size_t>(line)];
}

std::string ReportPages::heading(const std::string& title, int page) const
{
    std::string heading = title;
    // WithWords picks the language's word set, whose kPage is the format for the two numbers;
    // `page` is printed as given, without clamping.
    if (paged_)
        heading += FormatText(WithWords(language_, []<typename Words>(Words) { return Words::kPage; }), page, pageCount_);
    return heading;
}
