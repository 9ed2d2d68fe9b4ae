#pragma once

#include <array>
#include <string_view>
#include <functional>
#include <optional>

#include "core/FileError.h"
#include "core/GameCharset.h"
#include "core/GameFolder.h"
#include "core/QuestRecord.h"
#include "core/ReportLanguage.h"
#include "core/ShowOptions.h"

class GameFiles;

// Told of a build as it goes, for what is made of the same quests as the
// report (the quest map): `opened` once both files are open, `quest` for
// each quest, with its lines, and the index of its first line among the
// report's lines. What it is handed is valid during the call; a build that
// fails at its end (a save that changed while it was read) has told it of
// quests all the same.
struct QuestObserver {
    std::function<void(const GameFiles&)> opened;
    std::function<void(const QuestRecord&, int firstLine)> quest;
};

struct ReportSource;
class ReportTextOutput;
struct SaveExtent;
struct SaveHeader;

// Builds the report in its scroll-mode layout and writes it to `out` as it
// is formed, as FormatReport writes a report of one scrolling page (title,
// an empty line, the lines), without holding it in memory: for reports of
// any length. When a game file cannot be opened nothing is written and the
// error is returned; a save that changed while it was read is found only at
// the end, when its lines are out, and gives the error too.
// With `extent`, it is given how much there was of the save.
// With `show`, only the quests it shows, in its order, with the days left
// when it asks for them: the bytes WriteReport gives of
// ReportPages::Scroll(report, show), the report not kept either. A sort
// keeps each shown quest's key and event, and forms the lines once sorted.
std::optional<FileError> StreamReport(const GameFolder& folder, const ReportSource& source, ReportTextOutput& out,
                                      SaveExtent* extent = nullptr, const ShowOptions& show = {});

// The open quests of the save `source` names, in report order: `header` is
// given the report's title and the save's header once both files are open,
// then `each` every quest as it is read, with its lines as the scroll-mode
// report forms them (the record's texts are valid during the call). When a
// game file cannot be opened nothing is handed on and the error is returned;
// a save that changed while it was read is found only at the end, and gives
// the error too. With `show`, only the quests it shows, in its order, each
// first line with the days left when it asks for them, as
// ReportPages::Scroll(report, show) lays them out.
std::optional<FileError> ReadQuests(const GameFolder& folder, const ReportSource& source,
                                    const std::function<void(const std::string& title, const SaveHeader&)>& header,
                                    const std::function<void(const QuestRecord&)>& each,
                                    SaveExtent* extent = nullptr, const ShowOptions& show = {});

// The title of a save's report: "Quests for DKSAVE%s.SAV %s %s %d/%d/%d  hour %d",
// or its German form.
std::string ReportTitle(const std::string& saveSuffix, const SaveHeader& header,
                        ReportLanguage language = ReportLanguage::English);
// Where the save's suffix, a file name's bytes, stands in that title and in
// the page headings made of it: right after the words "Quests for DKSAVE".
NameSpan TitleNameSpan(const std::string& saveSuffix, ReportLanguage language = ReportLanguage::English);
