#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/QuestKind.h"

class Report;
struct PlacePoint;

// What of a report is shown, and how: the same choice for the window,
// printing, the exports and the command lines. The defaults show the report
// as the save has it.
enum class SortBy {
    SaveOrder,  // as the save holds the quests
    Deadline,   // soonest deadline first; quests without a limit or a count last
    Nearest,    // nearest to the party first, on the game's map; unknown places last
};

struct ShowOptions {
    SortBy sortBy = SortBy::SaveOrder;
    // The kinds of quest shown.
    bool deliver = true;
    bool returns = true;
    bool raubritter = true;
    // Only the quests whose deadline has passed.
    bool lateOnly = false;
    // The days left to each deadline, after the date.
    bool daysLeft = false;

    bool operator==(const ShowOptions&) const = default;
    bool allKinds() const { return deliver && returns && raubritter; }
};

// The quests of `report` shown with `options`, as their indices in
// report.quests(), in the order shown. Ties keep the save's order.
std::vector<int> ShownQuests(const Report& report, const ShowOptions& options);

// How far the quest's destination lies from the party on the game's map,
// squared, counting an x unit as four y units (the map's tiles are four
// times as wide as its rows are tall); none when either is not known.
std::optional<long long> DistanceSquared(const Report& report, int quest);
// The same between two points of the map.
long long MapDistanceSquared(const PlacePoint& from, const PlacePoint& to);
std::optional<long long> DistanceSquared(const std::optional<PlacePoint>& party, const std::optional<PlacePoint>& site);

// The pieces of ShownQuests, for what picks and orders the quests as they
// are read rather than from a Report: whether a quest of `kind`, late or
// not, is shown, and a quest's key in the order `options` sort by (smaller
// first; ties keep the save's order), from its days left or its distance.
bool QuestShown(const ShowOptions& options, QuestKind kind, bool late);
long long SortKey(const ShowOptions& options, std::optional<int> daysLeft, std::optional<long long> distanceSquared);

// The names the command lines and the settings use: "save", "deadline",
// "nearest"; and a list of kinds "deliver,return,raubritter".
std::string_view SortByName(SortBy sort);
std::optional<SortBy> SortByFromName(std::string_view name);
std::string KindsName(const ShowOptions& options);
// Sets the kinds of `options` from a list of kind names; false (and
// nothing set) for an unknown name or an empty list.
bool SetKindsFromNames(std::string_view names, ShowOptions& options);
