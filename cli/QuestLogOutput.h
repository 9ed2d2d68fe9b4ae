#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "core/QuestLog.h"
#include "core/ReportLanguage.h"

class Report;
class ReportPages;
class ReportTextOutput;
class QuestsJson;
struct ShowOptions;

// What of the quest log tallo-report writes: the one summary line or the
// CSV in place of the report, or after the report the quests new and gone
// since another save.
struct QuestLogOptions {
    bool summary = false;
    bool csv = false;
    std::optional<std::string> since;  // the suffix of the save compared with

    bool replacesReport() const { return summary || csv; }
};

// Why the quest log's options cannot go with the others given; none when
// they can.
std::optional<std::string> QuestLogConflict(const QuestLogOptions& log, bool list, bool json, bool pageMode, bool utf8);

// The summary line, or the CSV (RFC 4180: commas, UTF-8 without a
// byte-order mark, a header row), of the quests `show` shows, to `out`;
// false when it could not be written.
bool WriteQuestLog(std::FILE* out, const Report& report, const ShowOptions& show, const QuestLogOptions& log,
                   ReportLanguage language);

// The notice for a save compared with that is another party's; empty when
// both are the same party's.
std::string OtherPartyNotice(const Report& before, const Report& after, ReportLanguage language);

// After the report: "New since DKSAVE<suffix>.SAV:" and the lines of the
// quests `pages` shows that `before` did not hold, then "Gone since ...:"
// and the lines of those of `before` that `show` would show and `after` no
// longer holds.
void WriteSinceLines(ReportTextOutput& out, const Report& before, const Report& after, const ReportPages& pages,
                     const ShowOptions& show, const SinceChanges& changes);

// The quests of `pages` each marked new or not, then those gone, as
// WriteSinceLines chooses them.
void AddSinceJson(QuestsJson& json, const Report& before, const Report& after, const ReportPages& pages,
                  const ShowOptions& show, const SinceChanges& changes);
