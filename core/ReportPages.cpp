#include "core/ReportPages.h"

#include <algorithm>
#include <cstdint>

#include "core/Report.h"
#include "core/ReportText.h"

namespace {

constexpr std::string_view kBlankLine = "  ";

} // namespace

ReportPages ReportPages::Scroll(const Report& report)
{
    ReportPages pages;
    pages.lines_ = report.lines();
    pages.lineQuests_.assign(pages.lines_.size(), -1);
    const auto& quests = report.quests();
    pages.questLines_.reserve(quests.size());
    for (std::size_t q = 0; q < quests.size(); ++q) {
        const int first = quests[q].firstLine;
        pages.questLines_.push_back(first);
        // Its lines and the separator after them.
        const int end = std::min(first + quests[q].record.lineCount + 1, pages.lineCount());
        std::fill(pages.lineQuests_.begin() + first, pages.lineQuests_.begin() + end, static_cast<int>(q));
    }
    pages.linesPerPage_ = std::max(1, pages.lineCount());
    pages.pageCount_ = pages.lineCount() > 0 ? 1 : 0;
    return pages;
}

ReportPages ReportPages::Paged(const Report& report, int linesPerPage)
{
    ReportPages pages;
    pages.paged_ = true;
    pages.linesPerPage_ = std::max(1, linesPerPage);
    const int perPage = pages.linesPerPage_;
    const auto& quests = report.quests();
    pages.lines_.reserve(report.lines().size());
    pages.lineQuests_.reserve(report.lines().size());
    pages.questLines_.reserve(quests.size());
    const auto add = [&pages](std::string_view line, int quest) {
        pages.lines_.push_back(line);
        pages.lineQuests_.push_back(quest);
    };
    int onPage = 0;  // lines on the page being filled
    for (std::size_t q = 0; q < quests.size(); ++q) {
        const QuestRecord& record = quests[q].record;
        const int k = record.lineCount;
        const int quest = static_cast<int>(q);
        if (onPage + k > perPage) {
            for (; onPage < perPage; ++onPage)
                add(kBlankLine, -1);
            onPage = 0;
        }
        pages.questLines_.push_back(pages.lineCount());
        for (int i = 0; i < k; ++i)
            add(record.lines[i], quest);
        onPage += k;
        if (onPage < perPage) {
            add(kBlankLine, quest);
            ++onPage;
        }
    }
    const int lines = pages.lineCount();
    pages.pageCount_ = lines / perPage + (lines % perPage != 0 ? 1 : 0);
    return pages;
}

LineRange ReportPages::pageLines(int page) const
{
    const std::int64_t first = std::int64_t{std::max(page, 1) - 1} * linesPerPage_;
    const std::int64_t end = first + linesPerPage_;
    const std::int64_t lines = lineCount();
    return LineRange{static_cast<int>(std::min(first, lines)), static_cast<int>(std::min(end, lines))};
}

int ReportPages::pageOf(int line) const
{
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
    if (paged_)
        heading += FormatText("    Page %d of %d", page, pageCount_);
    return heading;
}
