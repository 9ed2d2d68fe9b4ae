#pragma once

#include <cstdint>
#include <string_view>

// Where things stand in the game's map of the land (DARKLAND.MAP):
//
//   bytes 0-1   the width in cells, 327, big-endian
//   bytes 2-3   the height in rows, 931, big-endian
//   then        one little-endian 32-bit offset per row: where in the file
//               the row starts
//   then        the rows, one after the other from the first, each a run
//               of bytes: bits 7-5 of a byte say how many cells it covers
//               (1 to 7), bits 4-0 the terrain code of those cells (0-31)
//
// x counts the cells of a row from west to east, y the rows from north to
// south, both from 0, as the places of a save do.
namespace LandLayout {

inline constexpr std::string_view kFileName = "DARKLAND.MAP";

constexpr int kWidth = 327;
constexpr int kHeight = 931;
constexpr int kCells = kWidth * kHeight;

constexpr std::int64_t kWidthAt = 0;
constexpr std::int64_t kHeightAt = 2;
constexpr std::int64_t kRowTable = 4;
constexpr std::int64_t kRowTableEntryBytes = 4;
// The first row starts right after the table of row offsets.
constexpr std::int64_t kFirstRow = kRowTable + kRowTableEntryBytes * kHeight;

constexpr int kLongestRun = 7;
constexpr int kTerrainCodes = 32;

constexpr int RunCount(std::uint8_t run)
{
    return run >> 5;
}
constexpr std::uint8_t RunCode(std::uint8_t run)
{
    return static_cast<std::uint8_t>(run & 0x1F);
}
// Precondition: 1 <= count <= kLongestRun, code < kTerrainCodes.
constexpr std::uint8_t Run(int count, std::uint8_t code)
{
    return static_cast<std::uint8_t>(count << 5 | code);
}

// A row of runs of one cell each is the longest a row can be; no byte of a
// sound map lies beyond the rows, so nothing past this size is read.
constexpr std::int64_t kLargestRow = kWidth;
constexpr std::int64_t kLargestFile = kFirstRow + kLargestRow * kHeight;

} // namespace LandLayout
