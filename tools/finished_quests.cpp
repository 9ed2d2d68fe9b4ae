// tallo-finished-quests GAME_FOLDER: the quests of the newest save's party
// found in its earlier saves and absent from the newest, one line each
// ("finished" or "expired", the save last seen in, the quest's lines), as
// the window's Show Finished lists them; for the benchmark (bench/run),
// which times it against reading the saves' files.

#include <cstdio>
#include <string>

#include "core/GameFolder.h"
#include "core/QuestLog.h"
#include "core/Report.h"
#include "core/SaveScan.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-finished-quests GAME_FOLDER\n");
        return 2;
    }
    const GameFolder folder(argv[1]);
    SaveScan scan;
    const auto failed = [](const FileError& error) {
        std::fprintf(stderr, "tallo-finished-quests: %s\n", error.Diagnostic().c_str());
    };
    if (const auto error = ScanSaveFolder(folder, scan, failed, ScanEntries::Left)) {
        failed(*error);
        return 1;
    }
    Report current;
    if (const auto error = LoadReport(folder, ReportSource{scan.newestPath, scan.newestSuffix}, current)) {
        failed(*error);
        return 1;
    }
    const FinishedQuests found = FindFinishedQuests(folder, scan, current, ReportLanguage::English);
    std::string out;
    for (const GoneQuest& quest : found.quests) {
        out += GoneWords(quest.expired, ReportLanguage::English);
        out += " DKSAVE" + quest.lastSeen + ".SAV:";
        for (const std::string& line : quest.lines)
            out += " " + line;
        out += '\n';
    }
    std::printf("%s%zu quests in %d saves read, %d not read\n", out.c_str(), found.quests.size(), found.savesRead,
                found.savesFailed);
    return 0;
}
