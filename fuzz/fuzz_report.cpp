// libFuzzer target: one input is a whole game folder (see FuzzInput.h). It
// is written to a private temporary folder, scanned and reported in scroll
// mode and in page mode, and every line of the result is read.

#include <cstdint>
#include <span>
#include <string>

#include "core/GameFolder.h"
#include "core/Paging.h"
#include "core/ReportBuilder.h"
#include "core/ReportPrinter.h"
#include "core/ReportState.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "saves/SaveScan.h"

namespace {

// Where the touched bytes go, so the reads can't be optimised away.
volatile std::size_t gSink;

// Reads every byte of every line, so a line that points at freed or foreign
// memory shows up under the sanitizers.
std::size_t Touch(const ReportState& state)
{
    if (state.lineCount != static_cast<int>(state.ReportLines.size()))
        Broken("fuzz_report: lineCount differs from the lines held");
    std::size_t sum = 0;
    for (const std::string& line : state.ReportLines)
        for (char c : line)
            sum += static_cast<unsigned char>(c);
    for (char c : state.reportTitle)
        sum += static_cast<unsigned char>(c);
    for (int page = 1; page <= state.pageCount; ++page) {
        const LineRange range = PageLines(state, page);
        if (range.first < 0 || range.first > range.end || range.end > state.lineCount)
            Broken("fuzz_report: page %d reaches outside the report", page);
    }
    return sum + FormatReport(state).size();
}

void Report(const GameFolder& folder, int scrollMode, int linesPerPage)
{
    ReportState state;
    ScanSaveFolder(state, folder, [](const FileError&) {});
    for (const std::string& entry : state.SaveList)
        if (entry.rfind("DKSAVE", 0) != 0)
            Broken("fuzz_report: a save entry does not begin with DKSAVE");
    state.scrollMode = scrollMode;
    SetPagination(state, linesPerPage);
    const auto recompute = [&state, linesPerPage] { SetPagination(state, linesPerPage); };
    BuildReport(state, folder, recompute);
    if (scrollMode == 0 && linesPerPage >= 2 && state.lineCount > 0 && state.pageCount < 1)
        Broken("fuzz_report: a page-mode report without pages");
    gSink = Touch(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root("tallo-fuzz-report");
    const FuzzInput input = DecodeFuzzInput(std::span<const std::uint8_t>(data, size));
    root.write("darkland.lst", input.itemList);
    root.write("SAVES/DKSAVE1.SAV", input.save);

    const GameFolder folder(root.root().string());
    Report(folder, 1, input.linesPerPage);
    Report(folder, 0, input.linesPerPage);
    return 0;
}
