// libFuzzer target: the page-mode layout with any number of lines per page
// (1 to INT_MAX, see PagesInput in FuzzInput.h). The game folder is reported
// once in scroll mode and once in page mode, and the page-mode report must
// be the scroll-mode one laid out in whole pages: the same quest lines in the
// same order, no quest split over two pages, a page never starting with a
// blank line, no more fillers than a quest needs, and one form feed between
// pages of the text.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameFolder.h"
#include "core/Paging.h"
#include "core/ReportBuilder.h"
#include "core/ReportPrinter.h"
#include "core/ReportState.h"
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

ReportState Build(const GameFolder& folder, int scrollMode, int linesPerPage)
{
    ReportState state;
    state.savePath = kSavePath;
    state.saveSuffix = "1";
    state.scrollMode = scrollMode;
    SetPagination(state, linesPerPage);
    const auto recompute = [&state, linesPerPage] { SetPagination(state, linesPerPage); };
    if (BuildReport(state, folder, recompute))
        Broken("fuzz_pages: the game files cannot be opened");
    if (state.lineCount != static_cast<int>(state.ReportLines.size()))
        Broken("fuzz_pages: lineCount %d, but %zu lines held", state.lineCount, state.ReportLines.size());
    return state;
}

std::vector<std::string_view> QuestLines(const ReportState& state)
{
    std::vector<std::string_view> lines;
    for (const std::string& line : state.ReportLines)
        if (KindOf(line) != Line::Blank)
            lines.push_back(line);
    return lines;
}

void CheckPages(const ReportState& state, int perPage)
{
    const std::int64_t lines = state.lineCount;
    if (state.linesPerPage != perPage)
        Broken("fuzz_pages: linesPerPage %d, asked for %d", state.linesPerPage, perPage);
    if (state.pageCount != (lines + perPage - 1) / perPage)
        Broken("fuzz_pages: %d pages for %lld lines of %d", state.pageCount, static_cast<long long>(lines), perPage);
    if (state.pageCount > 0 && state.currentPage != 1)
        Broken("fuzz_pages: currentPage %d after a build", state.currentPage);

    std::int64_t next = 0;  // where the next page must begin
    for (int page = 1; page <= state.pageCount; ++page) {
        const LineRange range = PageLines(state, page);
        if (range.first != next || range.end <= range.first || range.end - range.first > perPage)
            Broken("fuzz_pages: page %d holds lines [%d, %d) of %lld, %d a page", page, range.first, range.end,
                   static_cast<long long>(lines), perPage);
        next = range.end;
    }
    if (next != lines)
        Broken("fuzz_pages: the pages hold %lld of %lld lines", static_cast<long long>(next),
               static_cast<long long>(lines));
    const LineRange beyond = PageLines(state, state.pageCount + 1);
    if (beyond.first != beyond.end)
        Broken("fuzz_pages: a page after the last one holds lines");
}

// The layout rules of page mode, for pages of two lines or more. (With one
// line a page a two-line quest cannot be kept together and gets a blank page
// ahead of it.)
void CheckLayout(const ReportState& state, int perPage)
{
    const auto& lines = state.ReportLines;
    const auto pageOf = [perPage](std::size_t i) { return static_cast<std::int64_t>(i) / perPage; };
    const auto endsPage = [&](std::size_t i) { return pageOf(i) != pageOf(i + 1); };
    // Past the last line there is no line at all, not even a blank one.
    const auto kind = [&](std::size_t i) { return i < lines.size() ? KindOf(lines[i]) : Line::Other; };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line k = kind(i);
        if (k == Line::Other)
            Broken("fuzz_pages: line %zu is no report line: \"%s\"", i, lines[i].c_str());
        if (i % static_cast<std::size_t>(perPage) == 0 && (k == Line::Blank || k == Line::Deliver))
            Broken("fuzz_pages: page %lld begins with line %zu, \"%s\"", static_cast<long long>(pageOf(i) + 1), i,
                   lines[i].c_str());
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
void CheckFormFeeds(const ReportState& state)
{
    if (state.pageCount < 1)
        return;
    std::size_t inTexts = FormFeeds(state.reportTitle) * static_cast<std::size_t>(state.pageCount);
    for (const std::string& line : state.ReportLines)
        inTexts += FormFeeds(line);
    const std::size_t found = FormFeeds(FormatReport(state));
    if (found != inTexts + static_cast<std::size_t>(state.pageCount - 1))
        Broken("fuzz_pages: %zu form feeds in the text of %d pages (%zu of them in the game's texts)", found,
               state.pageCount, inTexts);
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

    const ReportState scroll = Build(folder, 1, perPage);
    const ReportState paged = Build(folder, 0, perPage);
    if (paged.reportTitle != scroll.reportTitle)
        Broken("fuzz_pages: the title differs between the modes");
    if (QuestLines(paged) != QuestLines(scroll))
        Broken("fuzz_pages: page mode holds other quest lines than scroll mode");
    // Pages as long as the whole report need no fillers.
    if (perPage >= scroll.lineCount && paged.ReportLines != scroll.ReportLines)
        Broken("fuzz_pages: one page of %d lines differs from the scrolling report", perPage);

    CheckPages(paged, perPage);
    if (perPage >= 2)
        CheckLayout(paged, perPage);
    CheckFormFeeds(paged);
    return 0;
}
