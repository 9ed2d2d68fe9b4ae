#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/LandLayout.h"

// Builds map files of the land (DARKLAND.MAP) from shapes of made-up land,
// for the tests, the fuzzing corpus, the demo game folder and the README's
// pictures. Nothing here reads a map file; every one is drawn from shapes.

struct LandPoint {
    int x = 0;
    int y = 0;
};

// A map file in its parts, as LandBuilder::file() gives a sound one, for
// tests that spoil one part and write the rest as it was.
struct LandFile {
    int width = LandLayout::kWidth;    // stored in 16 bits, big-endian
    int height = LandLayout::kHeight;  // the same
    std::vector<std::vector<std::uint8_t>> rows;  // each row's run bytes
    // The row offsets stored, one 32-bit word each; when empty, those of
    // `rows` following one another from right after a full table.
    std::vector<std::uint32_t> starts;

    // Where each of `rows` starts when they follow one another from right
    // after a table of `rows.size()` offsets.
    std::vector<std::uint32_t> followingStarts() const;
    // Width, height, the table (`starts`, or followingStarts() when empty),
    // then the rows one after another.
    std::vector<std::uint8_t> bytes() const;
};

// The land as terrain codes (0-31), drawn shape over shape.
//
// x and y are the map's: cells 0 to 326 of a row from west to east, rows 0
// to 930 from north to south. A cell belongs to a shape when its point
// (x, y) lies in it; the parts of a shape beyond the map are left out.
// Codes are taken modulo 32. Coordinates, radii and widths lie within
// -kLargestNumber and kLargestNumber.
class LandBuilder {
public:
    static constexpr int kLargestNumber = 10000;

    // Every cell `code`; plains (0) by default.
    explicit LandBuilder(std::uint8_t code = 0);

    LandBuilder& fill(std::uint8_t code);
    // The cells from one corner to the other, both included, in any order.
    LandBuilder& rect(std::uint8_t code, int x0, int y0, int x1, int y1);
    // The cells within radius rx of the centre across and ry up and down;
    // a radius of 0 makes a line, both a single cell.
    LandBuilder& ellipse(std::uint8_t code, int cx, int cy, int rx, int ry);
    // The cells a straight line from `from` to `to` passes, unbroken, and
    // with a width above 1 those within half the width of it.
    LandBuilder& line(std::uint8_t code, LandPoint from, LandPoint to, int width = 1);
    // The cells inside the corners, joined in order and back to the first
    // (even-odd where the outline crosses itself), and those of its edges.
    LandBuilder& polygon(std::uint8_t code, const std::vector<LandPoint>& corners);
    LandBuilder& point(std::uint8_t code, int x, int y);

    // Preconditions: 0 <= x < kWidth, 0 <= y < kHeight.
    std::uint8_t code(int x, int y) const { return codes_[static_cast<std::size_t>(y) * LandLayout::kWidth + x]; }
    // Every cell, row after row from the north.
    std::span<const std::uint8_t> codes() const { return codes_; }

    // The sound map file of the land, in its parts and as bytes.
    LandFile file() const;
    std::vector<std::uint8_t> bytes() const;
    // Writes the map file; false when it cannot be written.
    bool write(const std::string& path) const;

private:
    void set(int x, int y, std::uint8_t code);
    std::vector<std::uint8_t> codes_;
};

// One row of codes as runs of 1 to 7 cells, each as long as it can be.
std::vector<std::uint8_t> EncodeLandRow(std::span<const std::uint8_t> codes);
// A whole land (kWidth x kHeight codes, row after row) as a sound map file.
std::vector<std::uint8_t> EncodeLandMap(std::span<const std::uint8_t> codes);

// The names of the terrain codes in a description.
struct TerrainName {
    std::string_view name;
    std::uint8_t code;
};
std::span<const TerrainName> TerrainNames();
// The code of a terrain named by one of TerrainNames or by its number (0-31).
std::optional<std::uint8_t> TerrainCodeFor(std::string_view word);

// Draws a description of land onto `land`: one shape a line, drawn in
// order, each over what is there; '#' starts a comment, blank lines are
// passed over, words are parted by blanks or tabs:
//
//   fill TERRAIN
//   rect TERRAIN X0 Y0 X1 Y1
//   ellipse TERRAIN CX CY RX RY
//   line TERRAIN X0 Y0 X1 Y1 [WIDTH]
//   polygon TERRAIN X1 Y1 X2 Y2 X3 Y3 ...
//   point TERRAIN X Y
//
// Stops at the first line that is wrong and says which and why
// ("line 3: unknown terrain "forrest" ..."); the shapes above it are drawn.
std::optional<std::string> DrawLandDescription(std::string_view description, LandBuilder& land);
