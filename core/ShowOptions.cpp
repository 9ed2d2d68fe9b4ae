/*
 * Picks which quests of a report are shown and in what order, and turns those choices into text
 * and back. ShownQuests filters through QuestShown, then sorts by the keys SortKey makes from the
 * days left or the squared distance. The names written by SortByName and KindsName are the ones
 * SortByFromName and SetKindsFromNames accept. Nothing is kept between calls.
 */
#include "core/ShowOptions.h"

#include <algorithm>
#include <climits>

#include "core/Report.h"

namespace {

bool KindShown(QuestKind kind, const ShowOptions& options)
{
    switch (kind) {
    case QuestKind::DeliverItem:
        return options.deliver;
    case QuestKind::ReturnItem:
        return options.returns;
    case QuestKind::Raubritter:
        return options.raubritter;
    }
    return false;
}

} // namespace

bool QuestShown(const ShowOptions& options, QuestKind kind, bool late)
{
    return KindShown(kind, options) && (!options.lateOnly || late);
}

long long SortKey(const ShowOptions& options, std::optional<int> daysLeft, std::optional<long long> distanceSquared)
{
    // An unknown key sorts after every known one.
    switch (options.sortBy) {
    case SortBy::SaveOrder:
        return 0;
    case SortBy::Deadline:
        // Adding 0LL widens the int, so both kinds of key compare as long long.
        return daysLeft.value_or(INT_MAX) + 0LL;
    case SortBy::Nearest:
        return distanceSquared.value_or(LLONG_MAX);
    }
    return 0;
}

// `quest` is an index into report.quests() and must be in range; it is not checked here.
std::optional<long long> DistanceSquared(const Report& report, int quest)
{
    return DistanceSquared(report.party(), report.quests()[static_cast<std::size_t>(quest)].site);
}

std::optional<long long> DistanceSquared(const std::optional<PlacePoint>& party, const std::optional<PlacePoint>& site)
{
    if (!party || !site)
        return std::nullopt;
    return MapDistanceSquared(*party, *site);
}

// A step in x weighs four times a step in y: from (10, 20) to (13, 25) gives 12 * 12 + 5 * 5 =
// 169. The root is never taken, as squares sort the same way.
long long MapDistanceSquared(const PlacePoint& from, const PlacePoint& to)
{
    const long long dx = 4LL * (to.x - from.x);
    const long long dy = to.y - from.y;
    return dx * dx + dy * dy;
}

// Returns indices into report.quests(), not positions in the shown list.
std::vector<int> ShownQuests(const Report& report, const ShowOptions& options)
{
    const auto& quests = report.quests();
    std::vector<int> shown;
    shown.reserve(quests.size());
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const Report::Quest& quest = quests[i];
        // Lateness is worked out only under lateOnly, since QuestShown ignores it otherwise.
        if (QuestShown(options, quest.record.kind, options.lateOnly && report.late(quest)))
            shown.push_back(static_cast<int>(i));
    }
    if (options.sortBy == SortBy::SaveOrder)
        return shown;
    // Each quest's key once.
    std::vector<long long> key;
    key.reserve(shown.size());
    for (const int i : shown) {
        const Report::Quest& quest = quests[static_cast<std::size_t>(i)];
        key.push_back(options.sortBy == SortBy::Deadline ? SortKey(options, report.daysLeft(quest), std::nullopt)
                                                         : SortKey(options, std::nullopt, DistanceSquared(report, i)));
    }
    // Holds positions in `shown` and `key`, which run in parallel; sorting these leaves both lists
    // in step.
    std::vector<std::size_t> order(shown.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so quests with equal or unknown keys stay in save order.
    std::stable_sort(order.begin(), order.end(), [&key](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    std::vector<int> sorted;
    sorted.reserve(shown.size());
    for (const std::size_t i : order)
        sorted.push_back(shown[i]);
    return sorted;
}

std::string_view SortByName(SortBy sort)
{
    switch (sort) {
    case SortBy::SaveOrder:
        return "save";
    case SortBy::Deadline:
        return "deadline";
    case SortBy::Nearest:
        return "nearest";
    }
    return "save";
}

// Matches exactly, case included; any other text gives nullopt.
std::optional<SortBy> SortByFromName(std::string_view name)
{
    for (const SortBy sort : {SortBy::SaveOrder, SortBy::Deadline, SortBy::Nearest})
        if (SortByName(sort) == name)
            return sort;
    return std::nullopt;
}

std::string KindsName(const ShowOptions& options)
{
    std::string names;
    const auto add = [&names](bool shown, const char* name) {
        if (!shown)
            return;
        if (!names.empty())
            names += ',';
        names += name;
    };
    add(options.deliver, "deliver");
    add(options.returns, "return");
    add(options.raubritter, "raubritter");
    return names;
}

// Replaces all three kinds at once: "deliver,return" turns raubritter off. An unknown or empty
// list returns false.
bool SetKindsFromNames(std::string_view names, ShowOptions& options)
{
    // Works on a copy so that a bad name halfway leaves `options` untouched.
    ShowOptions kinds = options;
    kinds.deliver = kinds.returns = kinds.raubritter = false;
    bool any = false;
    while (!names.empty()) {
        const std::size_t comma = std::min(names.find(','), names.size());
        const std::string_view name = names.substr(0, comma);
        if (name == "deliver")
            kinds.deliver = true;
        else if (name == "return")
            kinds.returns = true;
        else if (name == "raubritter")
            kinds.raubritter = true;
        else
            return false;
        any = true;
        // Skips the comma too, clamped because the last name may have none.
        names.remove_prefix(std::min(comma + 1, names.size()));
    }
    if (!any)
        return false;
    options = kinds;
    return true;
}
