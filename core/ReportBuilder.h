#pragma once

#include <array>
#include <string_view>
#include <functional>
#include <optional>

#include "core/FileError.h"
#include "core/GameFolder.h"
#include "core/QuestRecord.h"
#include "core/ReportState.h"

// Giver names, indexed by an event's giver (0 to 11).
inline constexpr std::array<std::string_view, 12> GiverNames = {
    "Merchant", "#1", "#2", "#3", "Foreign Trader", "Pharmacist",
    "Meddici", "Hanseatic League", "Fuggar", "#9", "Mayor", "#11"};

class GameFiles;

// Told of a build as it goes, for what is made of the same quests as the
// report (the quest map): `opened` once both files are open, `quest` for
// each quest, with its lines, and the index of its first line in
// ReportLines. What it is handed is valid during the call; a build that
// fails at its end (a save that changed while it was read) has told it of
// quests all the same.
struct QuestObserver {
    std::function<void(const GameFiles&)> opened;
    std::function<void(const QuestRecord&, int firstLine)> quest;
};

// Builds the report of the save that state.savePath names (relative to
// `folder`): reportTitle, and one or two lines per open quest, each quest
// followed by a "  " separator and, in page mode (scrollMode 0), kept on one
// page of state.linesPerPage lines by "  " fillers. `observer`, when not
// null, is told of the build as it goes.
//
// Reads savePath, saveSuffix, linesPerPage and scrollMode; writes ReportLines,
// lineCount, reportTitle and saveExtent (a save that ends early still gives
// its report), then calls `recomputeMetrics` so that the page numbers follow
// the new lines. StreamReport and ReadQuests set saveExtent alike.
//
// When the save or the item list cannot be opened, or the save changed on
// disk while it was read (its size, time or file no longer those it was
// opened with), the report is left empty (lineCount 0), reportTitle keeps
// its text, saveExtent is zeros, `recomputeMetrics` is not called and the
// error is returned.
std::optional<FileError> BuildReport(ReportState& state, const GameFolder& folder,
                                     const std::function<void()>& recomputeMetrics,
                                     const QuestObserver* observer = nullptr);

class ReportOutput;
struct SaveHeader;

// Builds the report in its scroll-mode layout and writes it to `out` as it
// is formed, as FormatReport writes a report of one scrolling page (title,
// an empty line, the lines), without holding it in memory: for reports of
// any length. reportTitle is set; ReportLines stays empty, lineCount 0, and
// no metrics are computed. When a game file cannot be opened nothing is
// written and the error is returned; a save that changed while it was read
// is found only at the end, when its lines are out, and gives the error too.
std::optional<FileError> StreamReport(ReportState& state, const GameFolder& folder, ReportOutput& out);

// The open quests of the save that state.savePath names, in report order:
// `header` is given the save's header once both files are open, then `each`
// every quest as it is read, with its lines as the scroll-mode report forms
// them (the record's texts are valid during the call). reportTitle is set;
// ReportLines stays empty. When a game file cannot be opened nothing is
// handed on and the error is returned; a save that changed while it was read
// is found only at the end, and gives the error too.
std::optional<FileError> ReadQuests(ReportState& state, const GameFolder& folder,
                                    const std::function<void(const SaveHeader&)>& header,
                                    const std::function<void(const QuestRecord&)>& each);
