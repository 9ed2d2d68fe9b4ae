// libFuzzer target: one input is a whole game folder (see FuzzInput.h). It
// is written to a private temporary folder, scanned and reported in scroll
// mode and in page mode, and every line of the result is read.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>

#include "core/ReportPrinter.h"
#include "core/GameFolder.h"
#include "core/Paging.h"
#include "core/ReportBuilder.h"
#include "core/ReportState.h"
#include "fuzz/FuzzInput.h"
#include "saves/SaveScan.h"
#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

// Where the touched bytes go, so the reads can't be optimised away.
volatile std::size_t gSink;

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "fuzz_report: %s\n", what);
    std::abort();
}

// Created on the first input and removed at exit; every input rewrites both files.
const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tallo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Broken("cannot create the temporary game folder");
        std::error_code ec;
        fs::create_directories(fs::path(pattern) / "SAVES", ec);
        if (ec)
            Broken("cannot create the save folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

// Reads every byte of every line, so a line that points at freed or foreign
// memory shows up under the sanitizers.
std::size_t Touch(const ReportState& state)
{
    if (state.lineCount != static_cast<int>(state.ReportLines.size()))
        Broken("lineCount differs from the lines held");
    std::size_t sum = 0;
    for (const std::string& line : state.ReportLines)
        for (char c : line)
            sum += static_cast<unsigned char>(c);
    for (char c : state.reportTitle)
        sum += static_cast<unsigned char>(c);
    for (int page = 1; page <= state.pageCount; ++page) {
        const LineRange range = PageLines(state, page);
        if (range.first < 0 || range.first > range.end || range.end > state.lineCount)
            Broken("a page reaches outside the report");
    }
    return sum + FormatReport(state).size();
}

void Report(const GameFolder& folder, int scrollMode, int linesPerPage)
{
    ReportState state;
    ScanSaveFolder(state, folder, [](const FileError&) {});
    for (const std::string& entry : state.SaveList)
        if (entry.rfind("DKSAVE", 0) != 0)
            Broken("a save entry does not begin with DKSAVE");
    state.scrollMode = scrollMode;
    SetPagination(state, linesPerPage);
    const auto recompute = [&state, linesPerPage] { SetPagination(state, linesPerPage); };
    BuildReport(state, folder, recompute);
    if (scrollMode == 0 && linesPerPage >= 2 && state.lineCount > 0 && state.pageCount < 1)
        Broken("a page-mode report without pages");
    gSink = Touch(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInput input = DecodeFuzzInput(std::span<const std::uint8_t>(data, size));
    const fs::path& root = Folder();
    if (!WriteBytes((root / "darkland.lst").string(), {input.itemList.begin(), input.itemList.end()}) ||
        !WriteBytes((root / "SAVES" / "DKSAVE1.SAV").string(), {input.save.begin(), input.save.end()}))
        Broken("cannot write the game files");

    const GameFolder folder(root.string());
    Report(folder, 1, input.linesPerPage);
    Report(folder, 0, input.linesPerPage);
    return 0;
}
