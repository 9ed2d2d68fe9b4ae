#pragma once

#include <string>
#include <vector>

#include "core/QuestRecord.h"
#include "core/ReportBuilder.h"

// The places and open quests of a save, as the quest map draws them: made
// while the report is built, from the same quest records, so that every
// quest of the report is one quest of the map.
//
// Coordinates are the save's: x grows to the east, y to the south.
struct MapPlace {
    int index = 0;
    std::string name;  // the game's bytes
    int x = 0;
    int y = 0;
    bool town = false;
};

struct MapQuest {
    QuestKind kind = QuestKind::DeliverItem;
    int destination = 0;
    int delivery = -1;  // a deliver quest's delivery place; -1 for the other kinds
    bool noLimit = false;
    QuestDate date;      // the deadline, or with noLimit the day it runs from
};

// The game's world map: 327 columns of tiles, x 0 to 326, and 931 rows, y 0
// to 930 (one of the game's own places lies at y 931, just off it).
inline constexpr int kMapLastColumn = 326;
inline constexpr int kMapLastRow = 930;

// Where a point of the save is drawn on the game's map, in its x and y
// units. The game draws every odd row half a tile to the right (its tiles
// are 16 pixels wide, its rows 4 pixels apart, an odd row 8 pixels right):
// a point on an odd row lies half an x unit further east. A point past the
// last row is drawn on it, at the map's edge.
struct MapSpot {
    double x = 0;
    double y = 0;
};
MapSpot DrawnSpot(int x, int y);

class QuestMap {
public:
    // A place beyond the game's map by more than half its size is left out
    // of the map, so that one stray value cannot shrink the rest to nothing:
    // x -163 to 490, y -465 to 1396 are kept.
    static bool InRange(int x, int y);

    void Clear();
    // The place of that index when it is on the map; else null.
    const MapPlace* Place(int index) const;

    // The towns with coordinates in range, then the other places the quests
    // lead to, in the order the quests name them.
    std::vector<MapPlace> places;
    // Every open quest of the report, in its order; a quest whose
    // destination is not on the map has no mark.
    std::vector<MapQuest> quests;
    // How many places the map leaves out: towns and quest places with
    // coordinates out of range, or none at all (beyond the place table).
    int leftOut = 0;

private:
    friend class QuestMapFiller;
    // Place indices are the save's 16-bit numbers: what became of each, by
    // index - kFirstIndex. kUnseen, kLeftOut, or where it is in `places`.
    // Empty until the map is first filled (Clear): every report holds a
    // map, and most are never drawn; 256 KiB set up for each would cost a
    // command-line report much of its time.
    static constexpr int kFirstIndex = -32768;
    static constexpr int kIndices = 65536;
    static constexpr int kUnseen = -2;
    static constexpr int kLeftOut = -1;
    int& Slot(int index) { return slots_[static_cast<std::size_t>(index - kFirstIndex)]; }
    static bool IsIndex(int index) { return index >= kFirstIndex && index < kFirstIndex + kIndices; }
    std::vector<int> slots_;
};

// Some of a map's places by where they are drawn (DrawnSpot), in cells of
// about two places each: a view of part of the map asks only for the places
// near it, not for every place of a save that may have tens of thousands.
class PlaceGrid {
public:
    PlaceGrid() = default;
    // The places of `places` whose `keep` is true, by their place in `places`.
    PlaceGrid(const std::vector<MapPlace>& places, const std::vector<bool>& keep);

    // Into `found`, in ascending order: every place kept whose drawn spot
    // lies in the box from (left, top) to (right, bottom), edges included,
    // and none other.
    void Within(double left, double top, double right, double bottom, std::vector<int>& found) const;

private:
    struct Kept {
        int slot;
        MapSpot at;
    };
    double left_ = 0;
    double top_ = 0;
    double perColumn_ = 1;  // cells per x unit
    double perRow_ = 1;     // cells per y unit
    int columns_ = 0;
    int rows_ = 0;
    // The places of cell c are kept_[first_[c]] up to kept_[first_[c + 1]].
    std::vector<int> first_;
    std::vector<Kept> kept_;
};

// What fills `map` during a build of the report; `map` must outlive it.
QuestObserver MapObserver(QuestMap& map);
