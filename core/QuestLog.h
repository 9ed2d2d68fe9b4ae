#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileError.h"
#include "core/GameFiles.h"
#include "core/GameFolder.h"
#include "core/QuestKind.h"
#include "core/QuestRecord.h"
#include "core/ReportLanguage.h"

class Report;
struct SaveScan;
struct ShowOptions;

// The quest log: the report's quests as a table of their own, with the
// words the table, its summary, the command line's --summary, --csv and
// --since and the window's exports share. Every text it gives is UTF-8
// (the game's letters decoded), ready to be shown or written.

// ---------------------------------------------------------------------------
// Status

// How pressing a quest is, by the days left to its deadline.
enum class QuestStatus {
    Late,      // below 0 days left
    DueToday,  // 0
    DueSoon,   // 1 to 30
    Open,      // 31 and more
    NoLimit,   // no deadline at all
};

// The days within which a quest is due soon.
inline constexpr int kDueSoonDays = 30;

// The status of a quest with `daysLeft` to its deadline; `noLimit` wins.
// A quest with a deadline but no days left (a date none of the calendar's)
// counts as open: nothing says it is late.
QuestStatus StatusOf(std::optional<int> daysLeft, bool noLimit);

// "late", "due today", "due soon", "open", "no limit"; in German
// "verspätet", "heute fällig", "bald fällig", "offen", "ohne Frist".
std::string_view StatusWords(QuestStatus status, ReportLanguage language);

// ---------------------------------------------------------------------------
// Where from the party

// How far and which way a quest's site lies from the party. The distance
// counts an x unit as four y units, as Sort By Nearest measures it (the
// rounded square root of DistanceSquared). The direction is the way from
// the party on the map as drawn (x units four times as wide as y units, an
// odd row half an x unit to the right): a compass name in the report's
// language ("NE"; German "NO"), and its number (0 north, clockwise to 7);
// at the party's own spot the direction is empty and its number -1.
struct FromParty {
    long long distance = 0;
    std::string_view direction;
    int compass = -1;
};

// None when the party's position or the quest's site is not known.
std::optional<FromParty> FromPartyTo(const Report& report, int quest);

// Where the party is, as a phrase after "the party is": "at Würzburg" when
// it stands on a town, "in the wilderness, SE of Würzburg" (the nearest
// town, and where the party lies from it) elsewhere; German "in Würzburg",
// "in der Wildnis, SO von Würzburg". Empty when the save tells neither (a
// position off the map, no towns).
std::string PartyWhere(const Report& report, ReportLanguage language);

// ---------------------------------------------------------------------------
// The table's cells

// One quest's cells of the log, in UTF-8. `what` is the item, or for a
// Raubritter quest the site to go to; `from` where a deliver quest's item
// is to be fetched; `to` where the quest ends (the delivery place, the
// giver's town, the Raubritter site or town). Distance and direction are
// empty when not known.
struct QuestCells {
    QuestStatus status = QuestStatus::Open;
    std::optional<int> daysLeft;
    std::string statusText;
    std::string daysLeftText;  // "5", "-3"; empty without a limit
    std::string deadline;      // "1404/5/28", or "no limit from 1404/5/28"
    std::string kind;          // "Deliver", "Return", "Raubritter"
    std::string what;
    std::string from;
    std::string to;
    std::string giver;
    std::optional<FromParty> fromParty;
    std::string distanceText;
    std::string directionText;
};

QuestCells CellsOf(const Report& report, int quest, ReportLanguage language);

// The log's columns, in their order; their heads in each language.
enum class QuestColumn { Status, DaysLeft, Deadline, Kind, What, From, To, Giver, Distance, Direction, Notes };
inline constexpr int kQuestColumnCount = 11;
std::string_view ColumnHead(QuestColumn column, ReportLanguage language);

// The quest's own lines of the report in UTF-8, joined by a blank: what a
// listing of quests (the summary's next quest, --since) names it by.
std::string QuestLineText(const Report& report, int quest);

// ---------------------------------------------------------------------------
// Summary

// "19 open · 1 late · 2 due within 30 days · next: <the quest's line>, 5
// days late · the party is at Würzburg", of the quests `options` shows.
// The next quest is the one of the earliest deadline; without one its part
// is left out. German too. UTF-8.
std::string SummaryLine(const Report& report, const ShowOptions& options, ReportLanguage language);

// ---------------------------------------------------------------------------
// Identity from save to save

// What makes a quest the same quest in another save of the game: kind,
// item, giver, destination, delivery and the day it runs from, and its
// place (from 0) among the quests of the same save that agree in all of
// these.
struct QuestIdentity {
    QuestKind kind = QuestKind::DeliverItem;
    int item = 0;
    int giver = 0;
    int destination = 0;
    int delivery = 0;
    QuestDate start;
    int ordinal = 0;

    bool operator==(const QuestIdentity&) const = default;
    auto operator<=>(const QuestIdentity&) const = default;
};

// Each quest's identity, at the same index as report.quests().
std::vector<QuestIdentity> IdentitiesOf(const Report& report);

// A stable text of the identity, for a notes file's keys:
// "<kind>:<item>:<giver>:<destination>:<delivery>:<y>-<m>-<d>:<ordinal>".
std::string IdentityKey(const QuestIdentity& identity);
std::optional<QuestIdentity> IdentityFromKey(std::string_view key);

// ---------------------------------------------------------------------------
// What changed

// A quest of an earlier save that the current save no longer holds, with
// what shows it: its cells and lines in UTF-8 (its status words "finished"
// or "expired", its days left counted to the current save's date), its
// index in the report it came from (of use while that report lives, as
// ChangesSince's `before` does), the save it was last seen in and whether
// the current save's game date is past its deadline (expired) or not
// (finished).
struct GoneQuest {
    QuestIdentity id;
    QuestCells cells;
    std::vector<std::string> lines;
    int index = -1;
    std::string lastSeen;  // the save's suffix
    bool expired = false;
};

// "finished", "expired"; German "erledigt", "abgelaufen".
std::string_view GoneWords(bool expired, ReportLanguage language);

struct SinceChanges {
    std::vector<int> added;       // indices in after.quests()
    std::vector<GoneQuest> gone;  // in before's order
};

// The quests of `after` that `before` did not hold, and those of `before`
// that `after` no longer holds, by identity.
SinceChanges ChangesSince(const Report& before, const Report& after, ReportLanguage language);

// Whether two saves are of the same party: the same two header texts.
bool SameParty(const SaveHeader& a, const SaveHeader& b);

// The quests found in the earlier saves of the current save's party and
// absent from it, for the window's Show Finished: each once, with the
// latest save it was seen in, latest first. A save is earlier when its game
// date and hour are before the current save's. Every earlier save's quests
// are counted from its header and events alone; only the saves a gone
// quest was last seen in are then read whole, for its texts. `progress` is
// called before each save is counted, with the saves counted and the saves
// to count, then with both the total before each save read for texts;
// returning false stops the search: cancelled, and no quests. A save that
// cannot be read is skipped and counted as failed. Meant for a worker
// thread: it touches nothing but the files and its arguments.
struct FinishedQuests {
    std::vector<GoneQuest> quests;
    int savesRead = 0;
    int savesFailed = 0;
    bool cancelled = false;
};
using ReadProgress = std::function<bool(int read, int total)>;
FinishedQuests FindFinishedQuests(const GameFolder& folder, const SaveScan& scan, const Report& current,
                                  ReportLanguage language, const ReadProgress& progress = {});

// ---------------------------------------------------------------------------
// CSV

// How a CSV file is written: the separator, whether it starts with a
// UTF-8 byte-order mark (for spreadsheet programs), the language of the
// header row and of the status words.
enum class CsvBom { Without, With };
struct CsvOptions {
    char separator = ',';
    CsvBom bom = CsvBom::Without;
    ReportLanguage language = ReportLanguage::English;
};

// The quest's note, by its index in report.quests(); empty by default.
using QuestNote = std::function<std::string(int quest)>;

// Appends the CSV of the quests `rows` (indices in report.quests(), in the
// order written) to `out`: a header row and one row per quest with the
// log's columns, RFC 4180 (fields holding the separator, a quote, CR or LF
// quoted, quotes doubled, CRLF line ends), UTF-8.
void WriteQuestCsv(const Report& report, const std::vector<int>& rows, const CsvOptions& options, std::string& out,
                   const QuestNote& note = {});

// One field as RFC 4180 quotes it for `separator`.
void AppendCsvField(std::string& out, std::string_view field, char separator);
