#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "core/QuestKind.h"

// A date as the report shows it: the month from 1.
struct QuestDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const QuestDate&) const = default;
    // In time order: year, month, day.
    auto operator<=>(const QuestDate&) const = default;
};

// Where a site that is no town lies: the compass direction ("NE") from
// the nearest town, that town's name (its first ten bytes), and the
// report's "(NE of <town>)".
struct NearTown {
    std::string_view direction;
    std::string town;
    std::string text;
};

// One open quest of a save, read once: what the report's lines are formed
// from, and what tallo-report's JSON gives. The texts are the game's bytes,
// viewed in place or in the reader's own storage, valid while the quest is
// handed on.
struct QuestRecord {
    QuestKind kind = QuestKind::DeliverItem;

    // The item of a deliver or return quest (a Raubritter quest has none:
    // 0, unnamed). A number beyond the item list is named "item #<n>".
    int item = 0;
    std::string_view itemName;

    // A giver beyond the table of givers is named "#<n>".
    int giver = 0;
    std::string_view giverName;

    // A place beyond the save's place table is named "place #<n>".
    int destination = 0;
    std::string_view destinationName;
    bool destinationIsTown = false;
    // For a destination that is no town and has coordinates, where it lies
    // from the nearest town; null otherwise.
    const NearTown* nearTown = nullptr;

    // Where a deliver quest's item goes; unnamed for the other kinds.
    int delivery = 0;
    std::string_view deliveryName;

    // The deadline; with noLimit there is none, and `date` is the day the
    // quest runs from without a limit.
    bool noLimit = false;
    QuestDate date;
    // Both dates of the event as stored: from when it runs, and by when.
    QuestDate from;
    QuestDate by;

    // The report's lines of the quest: one, or two for a deliver quest.
    std::string_view lines[2];
    int lineCount = 0;
};
