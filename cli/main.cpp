// tallo-report: the quest report of a Darklands save on standard output.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/GameFolder.h"
#include "core/Paging.h"
#include "core/ReportBuilder.h"
#include "core/ReportPrinter.h"
#include "core/ReportState.h"
#include "saves/SaveScan.h"

namespace {

constexpr const char* kUsage =
    "usage: tallo-report [--list] [--save SUFFIX] [--page-mode --lines-per-page L] [GAME_FOLDER]\n"
    "\n"
    "Prints the open quests of a Darklands save. GAME_FOLDER (default: the working\n"
    "directory) holds darkland.lst and the save folder SAVES.\n"
    "\n"
    "  --list                 list the saves found, one per line, and stop\n"
    "  --save SUFFIX          report on SAVES/DKSAVE<SUFFIX>.SAV instead of the newest save\n"
    "  --page-mode            lay the report out in pages, as printed\n"
    "  --lines-per-page L     report lines per page in page mode (L >= 1)\n"
    "  --help                 show this help\n";

struct Options {
    bool list = false;
    bool pageMode = false;
    bool haveSave = false;
    std::string save;
    int linesPerPage = 0;
    bool haveFolder = false;
    std::string folder;
};

[[noreturn]] void UsageError(const std::string& message)
{
    std::fprintf(stderr, "tallo-report: %s\n%s", message.c_str(), kUsage);
    std::exit(2);
}

bool ParseCount(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    value = n;
    return true;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool haveLines = false;
    bool onlyFolders = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!onlyFolders && arg == "--") {
            onlyFolders = true;
        } else if (!onlyFolders && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (!onlyFolders && arg == "--list") {
            options.list = true;
        } else if (!onlyFolders && arg == "--page-mode") {
            options.pageMode = true;
        } else if (!onlyFolders && arg == "--save") {
            if (i + 1 >= argc)
                UsageError("--save needs a SUFFIX");
            options.haveSave = true;
            options.save = argv[++i];
        } else if (!onlyFolders && arg == "--lines-per-page") {
            if (i + 1 >= argc)
                UsageError("--lines-per-page needs a number");
            if (!ParseCount(argv[++i], options.linesPerPage) || options.linesPerPage < 1)
                UsageError("--lines-per-page needs a whole number of at least 1");
            haveLines = true;
        } else if (!onlyFolders && arg.starts_with("-") && arg != "-") {
            UsageError("unknown option " + std::string(arg));
        } else {
            if (options.haveFolder)
                UsageError("more than one GAME_FOLDER given");
            options.haveFolder = true;
            options.folder = std::string(arg);
        }
    }
    if (options.pageMode != haveLines)
        UsageError("--page-mode and --lines-per-page go together");
    if (options.list && options.haveSave)
        UsageError("--list and --save exclude each other");
    return options;
}

void PrintError(const FileError& error)
{
    std::fprintf(stderr, "%s\n", error.Diagnostic().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    const GameFolder folder(options.folder);
    ReportState state;
    state.scrollMode = options.pageMode ? 0 : 1;
    state.linesPerPage = options.pageMode ? options.linesPerPage : 1;

    if (options.haveSave) {
        if (auto error = CheckSaveFolder(folder)) {
            PrintError(*error);
            return 1;
        }
        state.saveSuffix = options.save;
        state.savePath = folder.savePathFor(options.save);
    } else if (auto error = ScanSaveFolder(state, folder, PrintError)) {
        PrintError(*error);
        return 1;
    }

    ReportOutput out(stdout);
    if (options.list) {
        for (const auto& entry : state.SaveList)
            out.Line(entry);
    } else if (options.pageMode) {
        // Every page heading needs the page count, so the report is built whole.
        const int linesPerPage = options.linesPerPage;
        const auto recompute = [&state, linesPerPage] { SetPagination(state, linesPerPage); };
        if (auto error = BuildReport(state, folder, recompute)) {
            PrintError(*error);
            return 1;
        }
        WriteReport(out, state);
    } else {
        // Scroll mode goes out line by line as the report is built, so that
        // the largest saves need not be held in memory.
        if (auto error = StreamReport(state, folder, out)) {
            PrintError(*error);
            return 1;
        }
    }
    if (!out.Finish()) {
        std::fprintf(stderr, "tallo-report: cannot write the report: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
