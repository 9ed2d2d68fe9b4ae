#include "core/QuestLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

#include "core/ByteReader.h"
#include "core/Calendar.h"
#include "core/FileRead.h"
#include "core/GameFiles.h"
#include "core/QuestMap.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "core/ReportWords.h"
#include "core/SaveScan.h"
#include "core/ShowOptions.h"

namespace {

// The log's own words, in UTF-8: they never stand in the game's text, so
// they need not keep to its character set as the report's words do.
struct LogWords {
    std::array<std::string_view, 5> status;
    std::array<std::string_view, 2> gone;  // finished, expired
    std::array<std::string_view, 3> kinds;
    std::array<std::string_view, kQuestColumnCount> heads;
    std::string_view open, late, dueWithin, next, partyIs;
    std::string_view at, wilderness, of;
    // The next quest's days: "in 5 days", "in 1 day", "today", "1 day late",
    // "5 days late".
    std::string_view inDays, inOneDay, today, oneDayLate, daysLate;
};

constexpr LogWords kEnglish{
    {"late", "due today", "due soon", "open", "no limit"},
    {"finished", "expired"},
    {"Deliver", "Return", "Raubritter"},
    {"Status", "Days Left", "Deadline", "Kind", "What", "From", "To", "Giver", "Distance", "Direction", "Notes"},
    " open",
    " late",
    " due within 30 days",
    "next: ",
    "the party is ",
    "at ",
    "in the wilderness",
    " of ",
    "in %d days",
    "in 1 day",
    "today",
    "1 day late",
    "%d days late",
};

constexpr LogWords kGerman{
    {"verspätet", "heute fällig", "bald fällig", "offen", "ohne Frist"},
    {"erledigt", "abgelaufen"},
    {"Liefern", "Zurückbringen", "Raubritter"},
    {"Status", "Tage übrig", "Frist", "Art", "Was", "Von", "Nach", "Auftraggeber", "Entfernung", "Richtung", "Notizen"},
    " offen",
    " verspätet",
    " in 30 Tagen fällig",
    "als Nächstes: ",
    "die Gruppe ist ",
    "in ",
    "in der Wildnis",
    " von ",
    "in %d Tagen",
    "in 1 Tag",
    "heute",
    "1 Tag überfällig",
    "%d Tage überfällig",
};

const LogWords& WordsOf(ReportLanguage language)
{
    return language == ReportLanguage::German ? kGerman : kEnglish;
}

constexpr std::string_view kSeparator = " \xC2\xB7 ";  // " · "

// A phrase with one "%d" in it, filled.
std::string WithNumber(std::string_view phrase, long long n)
{
    std::string out;
    const std::size_t at = phrase.find("%d");
    out += phrase.substr(0, at);
    if (at == std::string_view::npos)
        return out;
    out += std::to_string(n);
    out += phrase.substr(at + 2);
    return out;
}

std::string_view CompassWord(int compass, ReportLanguage language)
{
    if (compass < 0 || compass > 7)
        return {};
    return WithWords(language,
                     [compass]<typename Words>(Words) { return Words::kCompass[static_cast<std::size_t>(compass)]; });
}

// The giver's name in `language`: the program's table for the givers it
// has, the report's own text for the others ("#12").
std::string GiverText(const QuestRecord& record, ReportLanguage language)
{
    if (record.giver >= 0 && record.giver < static_cast<int>(EnglishWords::kGivers.size())) {
        return Utf8FromGame(WithWords(language, [&record]<typename Words>(Words) {
            return Words::kGivers[static_cast<std::size_t>(record.giver)];
        }));
    }
    return Utf8FromGame(record.giverName);
}

std::string DateText(const QuestDate& date)
{
    std::string out;
    AppendDate(out, date.year, date.month, date.day);
    return out;
}

// The rounded square root of a count of squared units.
long long RoundedRoot(long long squared)
{
    long long root = static_cast<long long>(std::sqrt(static_cast<double>(squared)));
    while (root > 0 && root * root > squared)
        --root;
    while ((root + 1) * (root + 1) <= squared)
        ++root;
    // (r + 1/2)^2 = r^2 + r + 1/4: above r^2 + r the nearer whole is r + 1.
    return squared - root * root > root ? root + 1 : root;
}

// The next quest's days in words.
std::string DaysWords(int days, const LogWords& words)
{
    if (days == 0)
        return std::string(words.today);
    if (days == 1)
        return std::string(words.inOneDay);
    if (days == -1)
        return std::string(words.oneDayLate);
    return days > 0 ? WithNumber(words.inDays, days) : WithNumber(words.daysLate, -days);
}

// The quest's line as the report words it, less its deadline (" by
// 1404/05/28"), which the summary says as days instead.
std::string LineWithoutDeadline(const Report& report, int quest)
{
    const QuestRecord& record = report.quests()[static_cast<std::size_t>(quest)].record;
    if (record.lineCount == 0)
        return {};
    std::string_view line = record.lines[0];
    std::string deadline = " ";
    deadline += WithWords(report.language(), []<typename Words>(Words) { return std::string_view(Words::kBy); });
    AppendDate(deadline, record.date.year, record.date.month, record.date.day);
    if (!record.noLimit && line.ends_with(deadline))
        line.remove_suffix(deadline.size());
    return Utf8FromGame(line);
}

// Each quest's identity from the quests' own numbers, in their order: what
// IdentitiesOf gives of a report, and the bare reading of a save below.
struct IdentityCounter {
    std::map<QuestIdentity, int> seen;  // by the identity with ordinal 0
    QuestIdentity operator()(QuestKind kind, int item, int giver, int destination, int delivery, QuestDate start)
    {
        QuestIdentity id{kind, item, giver, destination, delivery, start, 0};
        id.ordinal = seen[id]++;
        return id;
    }
};

bool EarlierGameTime(const SaveHeader& a, const SaveHeader& b)
{
    return std::tie(a.year, a.month, a.day, a.hour) < std::tie(b.year, b.month, b.day, b.hour);
}

}  // namespace

QuestStatus StatusOf(std::optional<int> daysLeft, bool noLimit)
{
    if (noLimit)
        return QuestStatus::NoLimit;
    if (!daysLeft)
        return QuestStatus::Open;
    if (*daysLeft < 0)
        return QuestStatus::Late;
    if (*daysLeft == 0)
        return QuestStatus::DueToday;
    return *daysLeft <= kDueSoonDays ? QuestStatus::DueSoon : QuestStatus::Open;
}

std::string_view StatusWords(QuestStatus status, ReportLanguage language)
{
    return WordsOf(language).status[static_cast<std::size_t>(status)];
}

std::optional<FromParty> FromPartyTo(const Report& report, int quest)
{
    const std::optional<PlacePoint> party = report.party();
    const std::optional<PlacePoint>& site = report.quests()[static_cast<std::size_t>(quest)].site;
    if (!party || !site)
        return std::nullopt;
    FromParty from;
    from.distance = RoundedRoot(MapDistanceSquared(*party, *site));
    // The way as the map draws it: its x units four times as wide as its
    // rows are high, and odd rows shifted half a unit east.
    const MapSpot a = DrawnSpot(party->x, party->y);
    const MapSpot b = DrawnSpot(site->x, site->y);
    const double east = 4.0 * (b.x - a.x);
    const double south = b.y - a.y;
    if (east == 0 && south == 0)
        return from;
    // Clockwise from north, in eighths of a turn.
    const double turn = std::atan2(east, -south) / (2 * std::numbers::pi);
    from.compass = static_cast<int>(std::lround(turn * 8)) & 7;
    from.direction = CompassWord(from.compass, report.language());
    return from;
}

std::string PartyWhere(const Report& report, ReportLanguage language)
{
    const Report::PartyPlace& place = report.partyPlace();
    if (place.town < 0)
        return {};
    const LogWords& words = WordsOf(language);
    std::string out;
    if (place.atTown) {
        out += words.at;
    } else {
        out += words.wilderness;
        out += ", ";
        out += CompassWord(place.direction, language);
        out += words.of;
    }
    AppendUtf8FromGame(out, place.townName);
    return out;
}

QuestCells CellsOf(const Report& report, int quest, ReportLanguage language)
{
    const Report::Quest& kept = report.quests()[static_cast<std::size_t>(quest)];
    const QuestRecord& record = kept.record;
    const LogWords& words = WordsOf(language);
    QuestCells cells;
    cells.daysLeft = report.daysLeft(kept);
    cells.status = StatusOf(cells.daysLeft, record.noLimit);
    cells.statusText = words.status[static_cast<std::size_t>(cells.status)];
    if (cells.daysLeft)
        cells.daysLeftText = std::to_string(*cells.daysLeft);
    if (!record.noLimit)
        cells.deadline = DateText(record.date);
    switch (record.kind) {
    case QuestKind::DeliverItem:
        cells.kind = words.kinds[0];
        cells.what = Utf8FromGame(record.itemName);
        cells.from = Utf8FromGame(record.destinationName);
        cells.to = Utf8FromGame(record.deliveryName);
        break;
    case QuestKind::ReturnItem:
        cells.kind = words.kinds[1];
        cells.what = Utf8FromGame(record.itemName);
        cells.to = Utf8FromGame(record.destinationName);
        break;
    case QuestKind::Raubritter:
        cells.kind = words.kinds[2];
        cells.what = Utf8FromGame(record.destinationName);
        cells.to = cells.what;
        break;
    }
    cells.giver = GiverText(record, language);
    cells.fromParty = FromPartyTo(report, quest);
    if (cells.fromParty) {
        cells.distanceText = std::to_string(cells.fromParty->distance);
        cells.directionText = CompassWord(cells.fromParty->compass, language);
    }
    return cells;
}

std::string_view ColumnHead(QuestColumn column, ReportLanguage language)
{
    return WordsOf(language).heads[static_cast<std::size_t>(column)];
}

std::string QuestLineText(const Report& report, int quest)
{
    const QuestRecord& record = report.quests()[static_cast<std::size_t>(quest)].record;
    std::string out;
    for (int i = 0; i < record.lineCount; ++i) {
        if (i > 0)
            out += ' ';
        AppendUtf8FromGame(out, record.lines[i]);
    }
    return out;
}

std::string SummaryLine(const Report& report, const ShowOptions& options, ReportLanguage language)
{
    const LogWords& words = WordsOf(language);
    int late = 0;
    int soon = 0;
    int next = -1;
    int nextDays = 0;
    const std::vector<int> shown = ShownQuests(report, options);
    for (const int i : shown) {
        const std::optional<int> days = report.daysLeft(report.quests()[static_cast<std::size_t>(i)]);
        if (!days)
            continue;
        if (*days < 0)
            ++late;
        else if (*days <= kDueSoonDays)
            ++soon;
        if (next < 0 || *days < nextDays || (*days == nextDays && i < next)) {
            next = i;
            nextDays = *days;
        }
    }
    std::string out = std::to_string(shown.size());
    out += words.open;
    out += kSeparator;
    out += std::to_string(late);
    out += words.late;
    out += kSeparator;
    out += std::to_string(soon);
    out += words.dueWithin;
    if (next >= 0) {
        out += kSeparator;
        out += words.next;
        out += LineWithoutDeadline(report, next);
        out += ", ";
        out += DaysWords(nextDays, words);
    }
    const std::string where = PartyWhere(report, language);
    if (!where.empty()) {
        out += kSeparator;
        out += words.partyIs;
        out += where;
    }
    return out;
}

std::vector<QuestIdentity> IdentitiesOf(const Report& report)
{
    std::vector<QuestIdentity> ids;
    ids.reserve(report.quests().size());
    IdentityCounter identity;
    for (const Report::Quest& quest : report.quests()) {
        const QuestRecord& r = quest.record;
        ids.push_back(identity(r.kind, r.item, r.giver, r.destination, r.delivery, r.from));
    }
    return ids;
}

std::string IdentityKey(const QuestIdentity& id)
{
    std::string key;
    for (const long long n :
         {static_cast<long long>(id.kind), static_cast<long long>(id.item), static_cast<long long>(id.giver),
          static_cast<long long>(id.destination), static_cast<long long>(id.delivery)}) {
        key += std::to_string(n);
        key += ':';
    }
    key += std::to_string(id.start.year);
    key += '-';
    key += std::to_string(id.start.month);
    key += '-';
    key += std::to_string(id.start.day);
    key += ':';
    key += std::to_string(id.ordinal);
    return key;
}

std::optional<QuestIdentity> IdentityFromKey(std::string_view key)
{
    // Nine whole numbers, each but the last followed by the separator the
    // key puts there.
    constexpr std::string_view kAfter = ":::::--:";
    std::array<int, 9> n{};
    const char* at = key.data();
    const char* const end = key.data() + key.size();
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto [stop, error] = std::from_chars(at, end, n[i]);
        if (error != std::errc())
            return std::nullopt;
        at = stop;
        if (i + 1 < n.size()) {
            if (at == end || *at != kAfter[i])
                return std::nullopt;
            ++at;
        }
    }
    if (at != end)
        return std::nullopt;
    if (n[0] < static_cast<int>(QuestKind::DeliverItem) || n[0] > static_cast<int>(QuestKind::Raubritter) || n[8] < 0)
        return std::nullopt;
    return QuestIdentity{static_cast<QuestKind>(n[0]), n[1], n[2], n[3], n[4], QuestDate{n[5], n[6], n[7]}, n[8]};
}

std::string_view GoneWords(bool expired, ReportLanguage language)
{
    return WordsOf(language).gone[expired ? 1 : 0];
}

namespace {

// A quest of `before` gone by `now` (the game date of the save that no
// longer holds it): its status and days are those of that date.
GoneQuest GoneOf(const Report& before, int index, const QuestIdentity& id, const QuestDate& now,
                 ReportLanguage language)
{
    const QuestRecord& record = before.quests()[static_cast<std::size_t>(index)].record;
    GoneQuest gone;
    gone.id = id;
    gone.index = index;
    gone.lastSeen = before.saveSuffix();
    gone.cells = CellsOf(before, index, language);
    for (int i = 0; i < record.lineCount; ++i)
        gone.lines.push_back(Utf8FromGame(record.lines[i]));
    if (!record.noLimit) {
        gone.cells.daysLeft = DaysBetween(now, record.date);
        gone.cells.daysLeftText = gone.cells.daysLeft ? std::to_string(*gone.cells.daysLeft) : std::string();
    }
    gone.expired = gone.cells.daysLeft && *gone.cells.daysLeft < 0;
    gone.cells.statusText = GoneWords(gone.expired, language);
    return gone;
}

}  // namespace

SinceChanges ChangesSince(const Report& before, const Report& after, ReportLanguage language)
{
    const std::vector<QuestIdentity> was = IdentitiesOf(before);
    const std::vector<QuestIdentity> is = IdentitiesOf(after);
    const std::set<QuestIdentity> wasSet(was.begin(), was.end());
    const std::set<QuestIdentity> isSet(is.begin(), is.end());
    SinceChanges changes;
    for (std::size_t i = 0; i < is.size(); ++i)
        if (!wasSet.contains(is[i]))
            changes.added.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < was.size(); ++i)
        if (!isSet.contains(was[i]))
            changes.gone.push_back(GoneOf(before, static_cast<int>(i), was[i], after.gameDate(), language));
    return changes;
}

bool SameParty(const SaveHeader& a, const SaveHeader& b)
{
    return a.firstText == b.firstText && a.secondText == b.secondText;
}

namespace {

// The header and the quests' identities of a save, read from the save's
// header and events alone: neither the item list nor the place table, nor
// any text. The first 8 KiB hold the events of a save of the game's usual
// size; the rest is read only where they lie further in.
std::optional<FileError> ReadIdentities(const std::string& path, FileBuffer& buffer, SaveHeader& header,
                                        std::vector<QuestIdentity>& ids)
{
    constexpr std::size_t kStart = 8192;
    if (auto error = ReadFileBytes(path, kStart, buffer))
        return error;
    ByteReader save(buffer.bytes());
    int blocks = SaveBlockCount(save);
    int events = SaveEventCount(save, blocks);
    const std::int64_t end = EventsEnd(blocks, events);
    if (buffer.size() == kStart && end > static_cast<std::int64_t>(kStart)) {
        if (auto error = ReadFileBytes(path, static_cast<std::size_t>(end), buffer))
            return error;
        save = ByteReader(buffer.bytes());
        blocks = SaveBlockCount(save);
        events = SaveEventCount(save, blocks);
    }
    header = ReadSaveHeader(save);
    ids.clear();
    IdentityCounter identity;
    for (int i = 0; i < events; ++i) {
        const EventRecord e = ReadEventRecord(save, blocks, i);
        if (IsOpenQuest(e))
            ids.push_back(identity(KindOf(e), e.item, e.giver, e.destination, e.delivery,
                                   QuestDate{e.fromYear, e.fromMonth + 1, e.fromDay}));
    }
    return std::nullopt;
}

}  // namespace

FinishedQuests FindFinishedQuests(const GameFolder& folder, const SaveScan& scan, const Report& current,
                                  ReportLanguage language, const ReadProgress& progress)
{
    FinishedQuests found;
    // The earlier saves of the party, latest first: the first save a quest
    // is met in is then the last it was seen in.
    std::vector<const FoundSave*> earlier;
    for (const FoundSave& save : scan.saves) {
        if (save.suffix != current.saveSuffix() && SameParty(save.header, current.header()) &&
            EarlierGameTime(save.header, current.header()))
            earlier.push_back(&save);
    }
    std::stable_sort(earlier.begin(), earlier.end(),
                     [](const FoundSave* a, const FoundSave* b) { return EarlierGameTime(b->header, a->header); });
    const int total = static_cast<int>(earlier.size());

    // Each save's path as the scan found its name, rather than the folder
    // listed again for each.
    const std::string saveFolder = folder.saveFolderName() + "/";
    const auto pathOf = [&](const FoundSave& save) { return saveFolder + save.fileName; };

    // First the identities of every save's quests, which its header and
    // events alone give; then the texts of the quests gone, from the saves
    // they were last seen in: most saves of a party's history give none.
    const std::vector<QuestIdentity> now = IdentitiesOf(current);
    std::set<QuestIdentity> known(now.begin(), now.end());
    std::vector<std::set<QuestIdentity>> goneIn(earlier.size());
    FileBuffer buffer;
    SaveHeader header;
    std::vector<QuestIdentity> ids;
    for (int k = 0; k < total; ++k) {
        if (progress && !progress(k, total)) {
            found.cancelled = true;
            return found;
        }
        const FoundSave& save = *earlier[static_cast<std::size_t>(k)];
        // A save gone since the scan, or one of another party by the same
        // name written since.
        if (ReadIdentities(folder.pathFor(pathOf(save)), buffer, header, ids) || !SameParty(header, current.header())) {
            ++found.savesFailed;
            continue;
        }
        ++found.savesRead;
        for (const QuestIdentity& id : ids)
            if (known.insert(id).second)
                goneIn[static_cast<std::size_t>(k)].insert(id);
    }
    for (int k = 0; k < total; ++k) {
        const std::set<QuestIdentity>& gone = goneIn[static_cast<std::size_t>(k)];
        if (gone.empty())
            continue;
        if (progress && !progress(total, total)) {
            found.cancelled = true;
            found.quests.clear();
            return found;
        }
        const FoundSave& save = *earlier[static_cast<std::size_t>(k)];
        Report before;
        // A save rewritten since its quests were counted gives what it
        // holds now of them.
        if (LoadReport(folder, ReportSource{pathOf(save), save.suffix, false, true, language}, before))
            continue;
        const std::vector<QuestIdentity> held = IdentitiesOf(before);
        for (std::size_t i = 0; i < held.size(); ++i)
            if (gone.contains(held[i]))
                found.quests.push_back(GoneOf(before, static_cast<int>(i), held[i], current.gameDate(), language));
    }
    return found;
}

void AppendCsvField(std::string& out, std::string_view field, char separator)
{
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void WriteQuestCsv(const Report& report, const std::vector<int>& rows, const CsvOptions& options, std::string& out,
                   const QuestNote& note)
{
    if (options.bom == CsvBom::With)
        out += "\xEF\xBB\xBF";
    const auto row = [&out, &options](const std::array<std::string_view, kQuestColumnCount>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += options.separator;
            AppendCsvField(out, fields[i], options.separator);
        }
        out += "\r\n";
    };
    row(WordsOf(options.language).heads);
    for (const int i : rows) {
        const QuestCells cells = CellsOf(report, i, options.language);
        const std::string noteText = note ? note(i) : std::string();
        row({cells.statusText, cells.daysLeftText, cells.deadline, cells.kind, cells.what, cells.from, cells.to,
             cells.giver, cells.distanceText, cells.directionText, noteText});
    }
}
