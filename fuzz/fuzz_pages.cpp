// libFuzzer target: the page-mode layout with any number of lines per page
// (1 to INT_MAX, see PagesInput in FuzzInput.h). The game folder's report is
// loaded once and laid out in scroll mode and in page mode, and the pages
// must be the scroll-mode lines laid out in whole pages: the same quest lines
// in the same order, each quest found where its lines are, no quest split
// over two pages, a page never starting with a blank line, no more fillers
// than a quest needs, and one form feed between pages of the text.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr const char* kSavePath = "SAVES/DKSAVE1.SAV";

// What a report line is, from how it begins: every quest line starts with a
// fixed text ahead of any name taken from the game files.
enum class Line { Blank, Get, Deliver, Return, Raubritter, Other };

Line KindOf(std::string_view line)
{
    if (line == "  ")
        return Line::Blank;
    if (line.starts_with("Get "))
        return Line::Get;
    if (line.starts_with("Deliver to "))
        return Line::Deliver;
    if (line.starts_with("Return "))
        return Line::Return;
    if (line.starts_with("Raubritter Quest ("))
        return Line::Raubritter;
    return Line::Other;
}

std::vector<std::string_view> QuestLines(const ReportPages& pages)
{
    std::vector<std::string_view> lines;
    for (int i = 0; i < pages.lineCount(); ++i)
        if (KindOf(pages.line(i)) != Line::Blank)
            lines.push_back(pages.line(i));
    return lines;
}

std::vector<std::string_view> LinesOf(const ReportPages& pages)
{
    std::vector<std::string_view> lines;
    for (int i = 0; i < pages.lineCount(); ++i)
        lines.push_back(pages.line(i));
    return lines;
}

void CheckPages(const ReportPages& pages, int perPage)
{
    const std::int64_t lines = pages.lineCount();
    if (!pages.paged())
        Broken("fuzz_pages: the pages are not paged");
    if (pages.linesPerPage() != perPage)
        Broken("fuzz_pages: linesPerPage %d, asked for %d", pages.linesPerPage(), perPage);
    if (pages.pageCount() != (lines + perPage - 1) / perPage)
        Broken("fuzz_pages: %d pages for %lld lines of %d", pages.pageCount(), static_cast<long long>(lines), perPage);

    std::int64_t next = 0;  // where the next page must begin
    for (int page = 1; page <= pages.pageCount(); ++page) {
        const LineRange range = pages.pageLines(page);
        if (range.first != next || range.end <= range.first || range.end - range.first > perPage)
            Broken("fuzz_pages: page %d holds lines [%d, %d) of %lld, %d a page", page, range.first, range.end,
                   static_cast<long long>(lines), perPage);
        if (pages.pageOf(range.first) != page || pages.pageOf(range.end - 1) != page)
            Broken("fuzz_pages: the lines [%d, %d) of page %d are said to be on pages %d and %d", range.first,
                   range.end, page, pages.pageOf(range.first), pages.pageOf(range.end - 1));
        next = range.end;
    }
    if (next != lines)
        Broken("fuzz_pages: the pages hold %lld of %lld lines", static_cast<long long>(next),
               static_cast<long long>(lines));
    const LineRange beyond = pages.pageLines(pages.pageCount() + 1);
    if (beyond.first != beyond.end)
        Broken("fuzz_pages: a page after the last one holds lines");
    if (pages.pageCount() > 0 && pages.pageOf(pages.lineCount()) != pages.pageCount())
        Broken("fuzz_pages: the line past the end is not on the last page");
}

// Each quest of the report is found where the pages hold its lines, and
// every line of the pages is its quest's, a separator of it or a filler.
void CheckQuests(const Report& report, const ReportPages& pages)
{
    const auto& quests = report.quests();
    std::vector<int> quest(static_cast<std::size_t>(pages.lineCount()), -1);
    for (std::size_t q = 0; q < quests.size(); ++q) {
        const QuestRecord& record = quests[q].record;
        const int first = pages.questLine(static_cast<int>(q));
        if (!pages.paged() && first != quests[q].firstLine)
            Broken("fuzz_pages: quest %zu starts at line %d in scroll mode, not %d", q, first, quests[q].firstLine);
        if (first < 0 || first + record.lineCount > pages.lineCount())
            Broken("fuzz_pages: quest %zu starts at line %d of %d", q, first, pages.lineCount());
        for (int i = 0; i < record.lineCount; ++i) {
            if (pages.line(first + i) != record.lines[i])
                Broken("fuzz_pages: line %d is not line %d of quest %zu", first + i, i, q);
            quest[static_cast<std::size_t>(first + i)] = static_cast<int>(q);
        }
        const int after = first + record.lineCount;
        if (after < pages.lineCount() && pages.line(after) == "  " && (!pages.paged() || after % pages.linesPerPage() != 0))
            quest[static_cast<std::size_t>(after)] = static_cast<int>(q);  // its separator
    }
    if (pages.questLine(-1) != -1 || pages.questLine(static_cast<int>(quests.size())) != -1)
        Broken("fuzz_pages: a quest beyond the report has a line");
    for (int i = 0; i < pages.lineCount(); ++i)
        if (pages.questAt(i) != quest[static_cast<std::size_t>(i)])
            Broken("fuzz_pages: line %d is said to be quest %d's, not %d's", i, pages.questAt(i),
                   quest[static_cast<std::size_t>(i)]);
    if (pages.questAt(-1) != -1 || pages.questAt(pages.lineCount()) != -1)
        Broken("fuzz_pages: a line beyond the pages belongs to a quest");
}

// The layout rules of page mode, for pages of two lines or more. (With one
// line a page a two-line quest cannot be kept together and gets a blank page
// ahead of it.)
void CheckLayout(const ReportPages& pages, int perPage)
{
    const std::vector<std::string_view> lines = LinesOf(pages);
    const auto pageOf = [perPage](std::size_t i) { return static_cast<std::int64_t>(i) / perPage; };
    const auto endsPage = [&](std::size_t i) { return pageOf(i) != pageOf(i + 1); };
    // Past the last line there is no line at all, not even a blank one.
    const auto kind = [&](std::size_t i) { return i < lines.size() ? KindOf(lines[i]) : Line::Other; };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line k = kind(i);
        if (k == Line::Other)
            Broken("fuzz_pages: line %zu is no report line: \"%.*s\"", i, static_cast<int>(lines[i].size()),
                   lines[i].data());
        if (i % static_cast<std::size_t>(perPage) == 0 && (k == Line::Blank || k == Line::Deliver))
            Broken("fuzz_pages: page %lld begins with line %zu, \"%.*s\"", static_cast<long long>(pageOf(i) + 1), i,
                   static_cast<int>(lines[i].size()), lines[i].data());
        if (k == Line::Get) {
            if (kind(i + 1) != Line::Deliver)
                Broken("fuzz_pages: the \"Get\" line %zu is not followed by its \"Deliver to\" line", i);
            if (endsPage(i))
                Broken("fuzz_pages: the quest at line %zu is split over pages %lld and %lld", i,
                       static_cast<long long>(pageOf(i) + 1), static_cast<long long>(pageOf(i) + 2));
        }
        if (k == Line::Deliver && (i == 0 || kind(i - 1) != Line::Get))
            Broken("fuzz_pages: the \"Deliver to\" line %zu does not follow a \"Get\" line", i);
        // A quest is followed by its separator unless it ends its page.
        const bool questEnds = k != Line::Blank && k != Line::Get;
        if (questEnds && !endsPage(i) && kind(i + 1) != Line::Blank)
            Broken("fuzz_pages: the quest ending at line %zu has no separator", i);
        // Fillers: a separator and one more blank are needed only to move a
        // two-line quest past the last line of a page; no run is longer.
        if (k == Line::Blank && i >= 1 && kind(i - 1) == Line::Blank) {
            if (i >= 2 && kind(i - 2) == Line::Blank)
                Broken("fuzz_pages: three blank lines in a row at line %zu", i);
            if (!endsPage(i) || kind(i + 1) != Line::Get)
                Broken("fuzz_pages: the blank lines %zu and %zu fill a page no two-line quest needed", i - 1, i);
        }
    }
}

std::size_t FormFeeds(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'));
}

// One form feed between pages; the others are bytes of the game's own texts,
// which pass through unchanged: the title on every page and each line once.
void CheckFormFeeds(const std::string& title, const ReportPages& pages)
{
    if (pages.pageCount() < 1)
        return;
    std::size_t inTexts = FormFeeds(title) * static_cast<std::size_t>(pages.pageCount());
    for (int i = 0; i < pages.lineCount(); ++i)
        inTexts += FormFeeds(pages.line(i));
    const std::size_t found = FormFeeds(FormatReport(title, pages));
    if (found != inTexts + static_cast<std::size_t>(pages.pageCount() - 1))
        Broken("fuzz_pages: %zu form feeds in the text of %d pages (%zu of them in the game's texts)", found,
               pages.pageCount(), inTexts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root("tallo-fuzz-pages");
    const PagesInput input = DecodePagesInput(std::span<const std::uint8_t>(data, size));
    root.write("darkland.lst", input.game.itemList);
    root.write(kSavePath, input.game.save);
    const GameFolder folder(root.root().string());
    const int perPage = input.linesPerPage;

    Report report;
    if (LoadReport(folder, ReportSource{kSavePath, "1"}, report))
        Broken("fuzz_pages: the game files cannot be opened");
    const ReportPages scroll = ReportPages::Scroll(report);
    const ReportPages paged = ReportPages::Paged(report, perPage);
    if (LinesOf(scroll) != report.lines())
        Broken("fuzz_pages: scroll mode holds other lines than the report");
    if (QuestLines(paged) != QuestLines(scroll))
        Broken("fuzz_pages: page mode holds other quest lines than scroll mode");
    // Pages as long as the whole report need no fillers.
    if (perPage >= scroll.lineCount() && LinesOf(paged) != LinesOf(scroll))
        Broken("fuzz_pages: one page of %d lines differs from the scrolling report", perPage);

    CheckPages(paged, perPage);
    CheckQuests(report, scroll);
    CheckQuests(report, paged);
    if (perPage >= 2)
        CheckLayout(paged, perPage);
    CheckFormFeeds(report.title(), paged);
    return 0;
}
