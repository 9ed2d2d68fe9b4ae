#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FileError.h"
#include "core/GameFolder.h"
#include "core/LandLayout.h"

// The kinds of land the map tells apart, each standing for one or more of
// the game's terrain codes.
enum class LandKind : std::uint8_t {
    Plains,        // 0, and the flags 30 and 31
    Water,         // 1 ocean, 2 major and 3 minor river, 26 river pieces
    Marsh,         // 4 tidal marsh, 5 marsh
    Heath,         // 6-7
    Farmland,      // 8-9
    WoodEdge,      // 10-11
    LightWood,     // 12-13
    Forest,        // 14-17
    Hills,         // 18-21 rock and hills
    Mountains,     // 22-23 alpine
    Road,          // 24
    FordOrBridge,  // 25 ford, 27 bridge
    Landmark,      // 28 castles and landmarks
    City,          // 29
};
inline constexpr int kLandKindCount = static_cast<int>(LandKind::City) + 1;

// The kind of land of a terrain code; the bits above the code's five are
// not looked at.
LandKind LandKindOf(std::uint8_t code);

struct LandMapDamage;

// The land: a terrain code (0-31) for each of the map's 327 x 931 cells.
// A map made by the default constructor has no cells; one from
// DecodeLandMap has them all.
class LandMap {
public:
    LandMap() = default;

    bool empty() const { return codes_.empty(); }
    // Preconditions: !empty(), 0 <= x < LandLayout::kWidth, 0 <= y < LandLayout::kHeight.
    std::uint8_t code(int x, int y) const { return codes_[static_cast<std::size_t>(y) * LandLayout::kWidth + x]; }
    LandKind kind(int x, int y) const { return LandKindOf(code(x, y)); }
    // Row y, west to east; precondition as for code().
    std::span<const std::uint8_t> row(int y) const
    {
        return std::span<const std::uint8_t>(codes_).subspan(static_cast<std::size_t>(y) * LandLayout::kWidth,
                                                             LandLayout::kWidth);
    }
    // Every cell, row after row from the north; empty when there is no land.
    std::span<const std::uint8_t> codes() const { return codes_; }

private:
    friend std::optional<LandMapDamage> DecodeLandMap(std::span<const std::uint8_t>, LandMap&);
    std::vector<std::uint8_t> codes_;
};

// What is wrong with a map file, as the reader found it: the first fault in
// the order the file is read. Rows are counted from 0, as the map's y is.
struct LandMapDamage {
    enum class Kind : std::uint8_t {
        NoSize,             // the file ends before its width and height: `size`
        OtherSize,          // `width` by `height` cells, not 327 by 931
        CutInRowTable,      // the file ends within the table of row offsets: `size`
        FirstRowMisplaced,  // the first row starts at `at`, not right after the table
        RowPastTheEnd,      // `row` starts at `at`, at or past the end of the file: `size`
        RowBeforePrevious,  // `row` starts at `at`, before the row above it, at `previous`
        RunOfNone,          // `row` has a run of 0 cells at byte `at`
        RowLength,          // the bytes of `row`, up to where the next starts, hold `cells` cells
        CutInLastRow,       // the file ends (`size`) within the last row, after `cells` cells
    };
    Kind kind = Kind::NoSize;
    int row = 0;
    std::int64_t at = 0;
    std::int64_t previous = 0;
    std::int64_t size = 0;
    int width = 0;
    int height = 0;
    std::int64_t cells = 0;

    // What is wrong in a sentence for the user, without the file's name:
    // "row 17 holds 329 cells, not 327".
    std::string Text() const;
    bool operator==(const LandMapDamage&) const = default;
};

// Decodes the bytes of a map file in one pass, front to back, reading
// nothing outside them. A sound file gives no damage and fills `land`; any
// other gives the first damage found and leaves `land` empty.
//
// A sound file has the width 327 and the height 931, a full table of row
// offsets, and rows that follow one another with no gap: the first right
// after the table, each of the others where the one above it ends. The
// bytes from a row's offset up to the next row's hold exactly 327 cells in
// runs of 1 to 7; the last row ends after its 327th cell, and whatever
// follows it in the file is no part of the land and is passed over.
std::optional<LandMapDamage> DecodeLandMap(std::span<const std::uint8_t> bytes, LandMap& land);

// What reading the game folder's map file gave.
struct LandMapRead {
    enum class Status : std::uint8_t {
        Read,        // `land` holds the land
        NoFile,      // the folder holds no map file, in any case of its name
        Unreadable,  // it cannot be read: `error` has the system's reason
        Damaged,     // it was read, and `damage` says what is wrong with it
    };
    Status status = Status::NoFile;
    LandMap land;
    // The file as opened; empty for NoFile.
    std::string path;
    // The game folder looked in, as it was given.
    std::string folder;
    // Unreadable and Damaged: the path and the reason, the damage's Text for
    // a damaged file (its number then 0), so that error.Diagnostic() reads
    // "<path>: row 17 holds 329 cells, not 327".
    std::optional<FileError> error;
    std::optional<LandMapDamage> damage;
};

// Finds DARKLAND.MAP beside the item list in `folder`, without regard to
// case (as GameFolder finds the item list), and reads it: read only, and no
// more of it than the largest sound map file holds.
LandMapRead ReadLandMap(const GameFolder& folder);
