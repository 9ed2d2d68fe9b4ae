// libFuzzer target: one input is a whole game folder (see FuzzInput.h). It
// is written to a private temporary folder and scanned; the newest save's
// report is loaded with its map, moved, and laid out in scroll mode and in
// page mode, and every byte of every text of the result is read.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "core/SaveScan.h"

namespace {

// Where the touched bytes go, so the reads can't be optimised away.
volatile std::size_t gSink;

std::size_t Sum(std::string_view text)
{
    std::size_t sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return sum;
}

// Reads every byte of every text the report hands out, so that one that
// points at freed or foreign memory shows up under the sanitizers.
std::size_t Touch(const Report& report)
{
    std::size_t sum = Sum(report.title()) + Sum(report.header().firstText) + Sum(report.header().secondText);
    for (int i = 0; i < report.lineCount(); ++i)
        sum += Sum(report.line(i));
    for (const Report::Quest& quest : report.quests()) {
        const QuestRecord& r = quest.record;
        if (quest.firstLine < 0 || quest.firstLine + r.lineCount > report.lineCount())
            Broken("fuzz_report: a quest's lines reach outside the report");
        sum += Sum(r.itemName) + Sum(r.giverName) + Sum(r.destinationName) + Sum(r.deliveryName);
        for (int i = 0; i < r.lineCount; ++i)
            sum += Sum(r.lines[i]);
        if (r.nearTown)
            sum += Sum(r.nearTown->direction) + Sum(r.nearTown->town) + Sum(r.nearTown->text);
    }
    for (const MapPlace& place : report.map().places)
        sum += Sum(place.name);
    return sum;
}

std::size_t Touch(const std::string& title, const ReportPages& pages)
{
    for (int page = 1; page <= pages.pageCount(); ++page) {
        const LineRange range = pages.pageLines(page);
        if (range.first < 0 || range.first > range.end || range.end > pages.lineCount())
            Broken("fuzz_report: page %d reaches outside the report", page);
    }
    return pages.heading(title, 1).size() + FormatReport(title, pages).size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root("tallo-fuzz-report");
    const FuzzInput input = DecodeFuzzInput(std::span<const std::uint8_t>(data, size));
    root.write("darkland.lst", input.itemList);
    root.write("SAVES/DKSAVE1.SAV", input.save);

    const GameFolder folder(root.root().string());
    SaveScan scan;
    ScanSaveFolder(folder, scan, [](const FileError&) {});
    for (const std::string& entry : scan.entries)
        if (entry.rfind("DKSAVE", 0) != 0)
            Broken("fuzz_report: a save entry does not begin with DKSAVE");

    Report loaded;
    if (LoadReport(folder, ReportSource{.savePath = scan.newestPath, .saveSuffix = scan.newestSuffix, .withMap = true}, loaded))
        return 0;
    // Its texts are its own: they stay when it moves.
    const Report report = std::move(loaded);
    const ReportPages paged = ReportPages::Paged(report, input.linesPerPage);
    if (input.linesPerPage >= 2 && report.lineCount() > 0 && paged.pageCount() < 1)
        Broken("fuzz_report: a page-mode report without pages");
    gSink = Touch(report) + Touch(report.title(), ReportPages::Scroll(report)) + Touch(report.title(), paged);
    return 0;
}
