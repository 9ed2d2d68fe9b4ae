/*
 * Checks the quest log's options against the rest of the command line and writes what they ask
 * for: a summary line or CSV in place of the report, or the quests that differ from another save.
 * A comparison comes in as SinceChanges, which names quests by index: `added` counts in the later
 * report's quests, `gone` in the earlier one's. The text and the JSON both choose through Marked
 * and GoneShown, so they agree on which quests are new or gone and on their order.
 */
#include "cli/QuestLogOutput.h"

#include <algorithm>
#include <vector>

#include "cli/JsonReport.h"
#include "core/GameCharset.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "core/ShowOptions.h"

std::optional<std::string> QuestLogConflict(const QuestLogOptions& log, bool list, bool json, bool pageMode, bool utf8)
{
    // Ruled out first, so that at most one of the two is set below and `option` can name it.
    if (log.summary && log.csv)
        return "--summary and --csv exclude each other";
    const char* option = log.summary ? "--summary" : log.csv ? "--csv" : nullptr;
    if (option) {
        const std::string name = option;
        if (log.since)
            return name + " and --since exclude each other";
        if (list)
            return name + " and --list exclude each other";
        if (json)
            return name + " and --json exclude each other";
        if (pageMode)
            return name + " and --page-mode exclude each other";
        if (utf8)
            return name + " is always UTF-8; --utf8 goes with the text report";
    }
    // A comparison goes with --json, --page-mode and --utf8, so --list is the one option refused
    // here.
    if (log.since && list)
        return "--since and --list exclude each other";
    return std::nullopt;
}

bool WriteQuestLog(std::FILE* out, const Report& report, const ShowOptions& show, const QuestLogOptions& log,
                   ReportLanguage language)
{
    std::string text;
    if (log.summary) {
        text = SummaryLine(report, show, language);
        text += '\n';
    } else {
        WriteQuestCsv(report, ShownQuests(report, show), CsvOptions{',', CsvBom::Without, language}, text);
    }
    // The flush brings out a failure that buffering would hide: fwrite can take every byte before
    // the system refuses them.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

std::string OtherPartyNotice(const Report& before, const Report& after, ReportLanguage language)
{
    if (SameParty(before.header(), after.header()))
        return {};
    // The program's message, not the game's text: the header texts go out
    // in UTF-8 as the rest of standard error does.
    const std::string save = "DKSAVE" + before.saveSuffix() + ".SAV";
    const std::string party = Utf8FromGame(before.header().firstText) + ", " + Utf8FromGame(before.header().secondText);
    if (language == ReportLanguage::German)
        return save + " ist der Spielstand einer anderen Gruppe (" + party + "); dennoch verglichen";
    return save + " is another party's save (" + party + "); compared all the same";
}

namespace {

// The heading of either list: the words, then the save's name, whose
// suffix is a file name's bytes.
void Heading(ReportTextOutput& out, std::string_view words, const std::string& suffix)
{
    const std::string text = std::string(words) + "DKSAVE" + suffix + ".SAV:";
    // The span covers the suffix alone. After "Gone since " (11 bytes) and "DKSAVE" (6) it starts
    // at byte 17.
    out.Line(text, NameSpan{words.size() + std::string_view("DKSAVE").size(), suffix.size()});
}

// Turns indices into one flag per quest, so that a loop in shown order can test each quest without
// a search. Every index must lie below `count`; a repeated one changes nothing.
std::vector<bool> Marked(std::size_t count, const std::vector<int>& indices)
{
    std::vector<bool> marked(count, false);
    for (const int i : indices)
        marked[static_cast<std::size_t>(i)] = true;
    return marked;
}

// The gone quests that `show` would show in `before`, in its order.
std::vector<const GoneQuest*> GoneShown(const Report& before, const ShowOptions& show, const SinceChanges& changes)
{
    // Maps each quest of `before` to its place in changes.gone, or -1. With four quests and gone
    // indices 3 and 1, `at` is {-1, 1, -1, 0}; if 1, 2 and 3 are shown in that order, the result
    // is gone[1], then gone[0].
    std::vector<int> at(before.quests().size(), -1);
    for (std::size_t k = 0; k < changes.gone.size(); ++k)
        at[static_cast<std::size_t>(changes.gone[k].index)] = static_cast<int>(k);
    // These point into changes.gone, so `changes` must outlive the result.
    std::vector<const GoneQuest*> shown;
    for (const int i : ShownQuests(before, show))
        if (at[static_cast<std::size_t>(i)] >= 0)
            shown.push_back(&changes.gone[static_cast<std::size_t>(at[static_cast<std::size_t>(i)])]);
    return shown;
}

}  // namespace

void WriteSinceLines(ReportTextOutput& out, const Report& before, const Report& after, const ReportPages& pages,
                     const ShowOptions& show, const SinceChanges& changes)
{
    const bool german = after.language() == ReportLanguage::German;
    const std::vector<bool> added = Marked(after.quests().size(), changes.added);
    Heading(out, german ? "Neu seit " : "New since ", before.saveSuffix());
    for (const int quest : pages.shownQuests()) {
        if (!added[static_cast<std::size_t>(quest)])
            continue;
        const int first = pages.questLine(quest);
        // The record gives the number of lines and `pages` their text, so a new quest reads here
        // as it does in the report.
        const int count = after.quests()[static_cast<std::size_t>(quest)].record.lineCount;
        for (int i = 0; i < count; ++i)
            out.Line(pages.line(first + i));
        out.Line("  ");
    }
    Heading(out, german ? "Nicht mehr da seit " : "Gone since ", before.saveSuffix());
    for (const GoneQuest* gone : GoneShown(before, show, changes)) {
        // `pages` shows the later save's quests, so a gone quest's lines come from its own record
        // in `before`.
        const QuestRecord& record = before.quests()[static_cast<std::size_t>(gone->index)].record;
        for (int i = 0; i < record.lineCount; ++i)
            out.Line(record.lines[i]);
        out.Line("  ");
    }
}

void AddSinceJson(QuestsJson& json, const Report& before, const Report& after, const ReportPages& pages,
                  const ShowOptions& show, const SinceChanges& changes)
{
    const std::vector<bool> added = Marked(after.quests().size(), changes.added);
    // Unlike the text, the JSON takes every shown quest, with the unchanged ones marked Old.
    for (const int quest : pages.shownQuests())
        json.Add(after.quests()[static_cast<std::size_t>(quest)].record, pages.line(pages.questLine(quest)),
                 added[static_cast<std::size_t>(quest)] ? QuestsJson::QuestMark::New : QuestsJson::QuestMark::Old);
    // Started even when no quest is gone, which leaves an empty list in the document.
    json.StartGone();
    for (const GoneQuest* gone : GoneShown(before, show, changes))
        json.AddGone(before.quests()[static_cast<std::size_t>(gone->index)].record, gone->lastSeen, gone->expired);
}
