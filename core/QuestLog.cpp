#include "core/QuestLog.h"

#include "core/Report.h"
#include "core/SaveScan.h"
#include "core/ShowOptions.h"

// Unfinished: the declarations hold; the bodies below are placeholders
// until the quest log's core is written.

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

std::string_view StatusWords(QuestStatus, ReportLanguage) { return {}; }
std::optional<FromParty> FromPartyTo(const Report&, int) { return std::nullopt; }
std::string PartyWhere(const Report&, ReportLanguage) { return {}; }
QuestCells CellsOf(const Report&, int, ReportLanguage) { return {}; }
std::string_view ColumnHead(QuestColumn, ReportLanguage) { return {}; }
std::string QuestLineText(const Report&, int) { return {}; }
std::string SummaryLine(const Report&, const ShowOptions&, ReportLanguage) { return {}; }
std::vector<QuestIdentity> IdentitiesOf(const Report&) { return {}; }
std::string IdentityKey(const QuestIdentity&) { return {}; }
std::optional<QuestIdentity> IdentityFromKey(std::string_view) { return std::nullopt; }
std::string_view GoneWords(bool, ReportLanguage) { return {}; }
SinceChanges ChangesSince(const Report&, const Report&, ReportLanguage) { return {}; }
bool SameParty(const SaveHeader& a, const SaveHeader& b) { return a.firstText == b.firstText && a.secondText == b.secondText; }
FinishedQuests FindFinishedQuests(const GameFolder&, const SaveScan&, const Report&, ReportLanguage,
                                  const ReadProgress&)
{
    return {};
}
void WriteQuestCsv(const Report&, const std::vector<int>&, const CsvOptions&, std::string&, const QuestNote&) {}
void AppendCsvField(std::string&, std::string_view, char) {}
