/*
 * Answers questions about a finished report: the days left to a quest, whether it is late, where
 * the party is on the map, and which quests came or went between two reports. Each answer is
 * worked out anew from the stored records and header.
 */
#include "core/Report.h"

#include "core/Calendar.h"

#include <algorithm>
#include <map>
#include <tuple>

std::optional<int> Report::daysLeft(const Quest& quest) const
{
    return DaysLeft(gameDate(), quest.record);
}

std::optional<int> DaysLeft(const QuestDate& today, const QuestRecord& quest)
{
    if (quest.noLimit)
        return std::nullopt;
    return DaysBetween(today, quest.date);
}

bool Report::late(const Quest& quest) const
{
    const std::optional<int> days = daysLeft(quest);
    // A deadline on the game's own date gives 0 days and is not late; nor is a quest without a day
    // count.
    return days && *days < 0;
}

std::optional<PlacePoint> PartyOnMap(const SaveHeader& header)
{
    if (header.partyX < 0 || header.partyX > kMapLastColumn || header.partyY < 0 || header.partyY > kMapLastRow)
        return std::nullopt;
    return PlacePoint{header.partyX, header.partyY};
}

std::optional<PlacePoint> Report::party() const
{
    return PartyOnMap(header_);
}

namespace {

using QuestKey = std::tuple<int, int, int, int, int, int, int, int, int, int>;

// The delivery place is not part of the key, so quests that differ only in it count as the same.
QuestKey KeyOf(const QuestRecord& quest)
{
    return {static_cast<int>(quest.kind), quest.item,      quest.giver,   quest.destination, quest.from.year,
            quest.from.month,             quest.from.day, quest.by.year, quest.by.month,     quest.by.day};
}

} // namespace

QuestChanges CompareQuests(const Report& before, const Report& after)
{
    // Each quest's places in `before`, the first last: two alike count as
    // two, and the first of them is the one found again first.
    std::map<QuestKey, std::vector<int>> left;
    const auto& earlier = before.quests();
    for (std::size_t i = earlier.size(); i-- > 0;)
        left[KeyOf(earlier[i].record)].push_back(static_cast<int>(i));
    QuestChanges changes;
    const auto& quests = after.quests();
    for (std::size_t i = 0; i < quests.size(); ++i) {
        auto found = left.find(KeyOf(quests[i].record));
        // With one key at places 2 and 5 the list is 5, 2: one match takes 2 off the end, and 5 is
        // left as gone.
        if (found != left.end() && !found->second.empty())
            found->second.pop_back();
        else
            changes.added.push_back(static_cast<int>(i));
    }
    for (const auto& [key, places] : left)
        changes.gone.insert(changes.gone.end(), places.begin(), places.end());
    // The map yields its lists in key order, so the indices are sorted back into the order of
    // `before`.
    std::sort(changes.gone.begin(), changes.gone.end());
    changes.done = static_cast<int>(changes.gone.size());
    return changes;
}
