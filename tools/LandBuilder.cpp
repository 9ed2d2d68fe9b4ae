/*
 * Turns shapes into a grid of terrain codes and the grid into the bytes of a map file.
 * DrawLandDescription cuts text into lines and words, DrawLine checks one line's arguments and
 * calls the matching LandBuilder method, and the drawing methods store their cells in the shared
 * grid, later shapes covering earlier ones. LandBuilder::file() then packs the grid row by row
 * into runs, and LandFile::bytes() puts the size and the row offsets ahead of them. EncodeLandMap
 * takes the same road for a grid that was not drawn here.
 */
#include "tools/LandBuilder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tools/SaveBuilder.h"

using namespace LandLayout;

namespace {

// Codes wrap rather than fail, so 33 is drawn as 1. Drawing and encoding both go through this,
// which keeps a code within the range a run is given.
constexpr std::uint8_t Code(std::uint8_t code)
{
    return static_cast<std::uint8_t>(code % kTerrainCodes);
}

// The high byte goes first and bits above the low 16 are dropped: a width of 327 (0x0147) is
// written as 01 47.
void PutBigEndian16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The low byte goes first, the opposite order to the width and height: 0x0E90 is written as 90 0E
// 00 00.
void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The cells a line passes from one end to the other, each touching the
// next (Bresenham's).
template <typename Visit>
void WalkLine(LandPoint from, LandPoint to, Visit&& visit)
{
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    // The error weighs the steps across against the steps down. From (0, 0) to (3, 1) it starts at
    // 3 - 1 = 2 and the cells visited are (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (LandPoint at = from;;) {
        visit(at.x, at.y);
        if (at.x == to.x && at.y == to.y)
            return;
        // Taken once for both tests below, because the first one changes the error. When both
        // hold, the step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.y += sy;
        }
    }
}

// The squared distance from (x, y) to the segment from a to b.
double SquaredDistance(double x, double y, LandPoint a, LandPoint b)
{
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double length = vx * vx + vy * vy;
    // How far along the segment the nearest point lies, 0 at a and 1 at b. When both ends are the
    // same point the length is 0, and t = 0 avoids the division and measures to a.
    double t = length > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / length : 0;
    // Without the clamp the distance would be to the endless line through a and b, and a wide line
    // would run on past its ends.
    t = std::clamp(t, 0.0, 1.0);
    const double px = a.x + t * vx - x;
    const double py = a.y + t * vy - y;
    return px * px + py * py;
}

// DrawLine's message for an unknown terrain repeats these names, so the two must change together.
// The array's size is fixed too: too small does not compile, and too large leaves entries with an
// empty name and code 0.
constexpr std::array<TerrainName, 20> kTerrainNames = {{
    {"plains", 0},       {"ocean", 1},    {"river", 2},     {"stream", 3},      {"tidal-marsh", 4},
    {"marsh", 5},        {"heath", 6},    {"farmland", 8},  {"wood-edge", 10},  {"light-wood", 12},
    {"forest", 14},      {"hills", 18},   {"mountains", 22}, {"road", 24},      {"ford", 25},
    {"river-piece", 26}, {"bridge", 27},  {"castle", 28},   {"city", 29},       {"flag", 30},
}};

// The words of a line, parted by blanks and tabs (and the carriage return
// of a line end written on Windows).
std::vector<std::string_view> Words(std::string_view line)
{
    // The words are views into the caller's text, not copies, so that text must outlive them.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

struct Shape {
    std::string_view name;
    const char* arguments;  // what follows the terrain, for the reason
};

// A shape added here also needs its own branch in DrawLine, whose last else takes any remaining
// name as a point.
constexpr std::array<Shape, 6> kShapes = {{
    {"fill", ""},
    {"rect", " X0 Y0 X1 Y1"},
    {"ellipse", " CX CY RX RY"},
    {"line", " X0 Y0 X1 Y1 and an optional WIDTH"},
    {"polygon", " at least three corners, X Y each"},
    {"point", " X Y"},
}};

// One line of a description drawn onto `land`; the reason when it is wrong.
std::optional<std::string> DrawLine(const std::vector<std::string_view>& words, LandBuilder& land)
{
    // There must be at least one word; DrawLandDescription passes over blank lines before calling.
    // Every check comes before the drawing call, so a wrong line leaves the land as it was.
    const auto shape = std::find_if(kShapes.begin(), kShapes.end(),
                                    [&](const Shape& s) { return s.name == words[0]; });
    if (shape == kShapes.end())
        return "unknown shape \"" + std::string(words[0]) +
               "\"; the shapes are fill, rect, ellipse, line, polygon and point";
    const std::string takes = std::string(shape->name) + " takes a terrain and" + shape->arguments;
    if (words.size() < 2)
        return takes;
    const std::optional<std::uint8_t> code = TerrainCodeFor(words[1]);
    if (!code)
        return "unknown terrain \"" + std::string(words[1]) + "\"; a terrain is a code from 0 to 31 or one of " +
               "plains, ocean, river, stream, tidal-marsh, marsh, heath, farmland, wood-edge, light-wood, " +
               "forest, hills, mountains, road, ford, river-piece, bridge, castle, city and flag";

    std::vector<int> n;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Two ways to be out of range: too big for an int, or a whole number beyond
        // kLargestNumber. The limit is enforced here, not in the drawing methods, whose arithmetic
        // relies on it.
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && end == word.data() + word.size() &&
             (value < -LandBuilder::kLargestNumber || value > LandBuilder::kLargestNumber)))
            return std::string(word) + " is out of range (-" + std::to_string(LandBuilder::kLargestNumber) + " to " +
                   std::to_string(LandBuilder::kLargestNumber) + ")";
        // Both tests are needed: "abc" gives an error, while "12x" reads as 12 and stops short of
        // the word's end. A leading plus sign is refused as well.
        if (error != std::errc() || end != word.data() + word.size())
            return "\"" + std::string(word) + "\" is not a whole number";
        n.push_back(value);
    }

    if (shape->name == "fill") {
        if (!n.empty())
            return "fill takes a terrain alone";
        land.fill(*code);
    } else if (shape->name == "rect") {
        if (n.size() != 4)
            return takes;
        land.rect(*code, n[0], n[1], n[2], n[3]);
    } else if (shape->name == "ellipse") {
        if (n.size() != 4)
            return takes;
        if (n[2] < 0 || n[3] < 0)
            return "an ellipse's radii cannot be negative";
        land.ellipse(*code, n[0], n[1], n[2], n[3]);
    } else if (shape->name == "line") {
        if (n.size() != 4 && n.size() != 5)
            return takes;
        const int width = n.size() == 5 ? n[4] : 1;
        if (width < 1)
            return "a line's width is at least 1";
        land.line(*code, {n[0], n[1]}, {n[2], n[3]}, width);
    } else if (shape->name == "polygon") {
        if (n.size() < 6 || n.size() % 2 != 0)
            return takes;
        std::vector<LandPoint> corners;
        for (std::size_t i = 0; i < n.size(); i += 2)
            corners.push_back({n[i], n[i + 1]});
        land.polygon(*code, corners);
    } else {
        if (n.size() != 2)
            return takes;
        land.point(*code, n[0], n[1]);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::uint32_t> LandFile::followingStarts() const
{
    std::vector<std::uint32_t> starts;
    // The first row starts after one table entry per row, and each later one where the row before
    // it ends: a first row of 50 bytes puts the second 50 further on. The sum is kept in 64 bits
    // and narrowed as each start is stored.
    std::uint64_t at = static_cast<std::uint64_t>(kRowTable) + kRowTableEntryBytes * rows.size();
    for (const auto& row : rows) {
        starts.push_back(static_cast<std::uint32_t>(at));
        at += row.size();
    }
    return starts;
}

std::vector<std::uint8_t> LandFile::bytes() const
{
    std::vector<std::uint8_t> out;
    PutBigEndian16(out, width);
    PutBigEndian16(out, height);
    // Given starts are written as they stand, without being checked against the rows in number or
    // value, which lets a test store wrong offsets.
    for (const std::uint32_t start : starts.empty() ? followingStarts() : starts)
        PutLittleEndian32(out, start);
    for (const auto& row : rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

LandBuilder::LandBuilder(std::uint8_t code) : codes_(static_cast<std::size_t>(kCells), Code(code)) {}

// The one place where single cells are bounds-checked, so shapes may pass cells beyond the map. It
// stores the code as given; callers reduce it with Code first.
void LandBuilder::set(int x, int y, std::uint8_t code)
{
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
        codes_[static_cast<std::size_t>(y) * kWidth + x] = code;
}

LandBuilder& LandBuilder::fill(std::uint8_t code)
{
    std::fill(codes_.begin(), codes_.end(), Code(code));
    return *this;
}

LandBuilder& LandBuilder::rect(std::uint8_t code, int x0, int y0, int x1, int y1)
{
    // Corners are sorted, then cut to the map. A rectangle wholly outside ends up with left beyond
    // right, or top beyond bottom, and draws nothing.
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), kWidth - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), kHeight - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            set(x, y, Code(code));
    return *this;
}

LandBuilder& LandBuilder::ellipse(std::uint8_t code, int cx, int cy, int rx, int ry)
{
    // (x - cx)^2 / rx^2 + (y - cy)^2 / ry^2 <= 1, multiplied out so that it
    // holds for a radius of 0 too and needs no division; the numbers' limit
    // keeps the products within 64 bits.
    const std::int64_t rx2 = static_cast<std::int64_t>(rx) * rx;
    const std::int64_t ry2 = static_cast<std::int64_t>(ry) * ry;
    // Only the box around the ellipse is tested, cut to the map. A negative radius makes the box
    // empty, so nothing is drawn.
    for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, kHeight - 1); ++y)
        for (int x = std::max(cx - rx, 0); x <= std::min(cx + rx, kWidth - 1); ++x) {
            const std::int64_t dx = x - cx;
            const std::int64_t dy = y - cy;
            if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2)
                set(x, y, Code(code));
        }
    return *this;
}

LandBuilder& LandBuilder::line(std::uint8_t code, LandPoint from, LandPoint to, int width)
{
    // Drawn at any width, so that the line is unbroken; a width below 1 thus acts as 1.
    WalkLine(from, to, [&](int x, int y) { set(x, y, Code(code)); });
    if (width > 1) {
        // The distance is compared inclusively, so a level line of width 2 (half 1) covers three
        // rows, as does width 3 (half 1.5). Clamping in SquaredDistance rounds the ends.
        const double half = width / 2.0;
        const int reach = static_cast<int>(std::ceil(half));
        const int top = std::max(std::min(from.y, to.y) - reach, 0);
        const int bottom = std::min(std::max(from.y, to.y) + reach, kHeight - 1);
        const int left = std::max(std::min(from.x, to.x) - reach, 0);
        const int right = std::min(std::max(from.x, to.x) + reach, kWidth - 1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (SquaredDistance(x, y, from, to) <= half * half)
                    set(x, y, Code(code));
    }
    return *this;
}

LandBuilder& LandBuilder::polygon(std::uint8_t code, const std::vector<LandPoint>& corners)
{
    if (corners.empty())
        return *this;
    int left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const LandPoint& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, kWidth - 1); ++x) {
            // Even-odd: a ray to the east crosses the outline an odd number of times.
            bool inside = false;
            // Each edge runs from corner i to the one before it, and j starts at the last corner
            // to close the shape. Counting only edges with exactly one end below the row skips
            // level edges, which would divide by zero, and counts a corner shared by two edges
            // once when the outline passes through it. In the square (0, 0) to (4, 4), cell (2, 2)
            // crosses only the edge at x = 4 and is inside.
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const LandPoint a = corners[i];
                const LandPoint b = corners[j];
                if ((a.y > y) != (b.y > y) &&
                    x < a.x + static_cast<double>(b.x - a.x) * (y - a.y) / static_cast<double>(b.y - a.y))
                    inside = !inside;
            }
            if (inside)
                set(x, y, Code(code));
        }
    // The outline itself, so that a thin polygon leaves no gaps.
    for (std::size_t i = 0; i < corners.size(); ++i)
        WalkLine(corners[i], corners[(i + 1) % corners.size()], [&](int x, int y) { set(x, y, Code(code)); });
    return *this;
}

LandBuilder& LandBuilder::point(std::uint8_t code, int x, int y)
{
    set(x, y, Code(code));
    return *this;
}

LandFile LandBuilder::file() const
{
    // The starts stay empty, so bytes() works them out from the rows.
    LandFile file;
    for (int y = 0; y < kHeight; ++y)
        file.rows.push_back(EncodeLandRow(codes().subspan(static_cast<std::size_t>(y) * kWidth, kWidth)));
    return file;
}

std::vector<std::uint8_t> LandBuilder::bytes() const
{
    return file().bytes();
}

bool LandBuilder::write(const std::string& path) const
{
    return WriteBytes(path, bytes());
}

std::vector<std::uint8_t> EncodeLandRow(std::span<const std::uint8_t> codes)
{
    std::vector<std::uint8_t> runs;
    for (std::size_t at = 0; at < codes.size();) {
        const std::uint8_t code = Code(codes[at]);
        // A run ends at a new code, at kLongestRun or at the end of the row. Sixteen equal cells
        // become runs of 7, 7 and 2.
        int count = 1;
        while (count < kLongestRun && at + count < codes.size() && Code(codes[at + count]) == code)
            ++count;
        runs.push_back(Run(count, code));
        at += static_cast<std::size_t>(count);
    }
    return runs;
}

std::vector<std::uint8_t> EncodeLandMap(std::span<const std::uint8_t> codes)
{
    // The codes must number at least kWidth x kHeight, as subspan does not check its bounds.
    LandFile file;
    for (int y = 0; y < kHeight; ++y)
        file.rows.push_back(EncodeLandRow(codes.subspan(static_cast<std::size_t>(y) * kWidth, kWidth)));
    return file.bytes();
}

std::span<const TerrainName> TerrainNames()
{
    return kTerrainNames;
}

std::optional<std::uint8_t> TerrainCodeFor(std::string_view word)
{
    for (const TerrainName& t : kTerrainNames)
        if (t.name == word)
            return t.code;
    // Codes without a name, such as 7, can be given only by number. The whole word must be digits
    // in range, so "32" and "7a" give nothing.
    int value = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc() && end == word.data() + word.size() && value >= 0 && value < kTerrainCodes)
        return static_cast<std::uint8_t>(value);
    return std::nullopt;
}

std::optional<std::string> DrawLandDescription(std::string_view description, LandBuilder& land)
{
    int number = 0;
    while (!description.empty()) {
        // Counted before blank lines and comments are passed over, so the number in a reason
        // matches the line in the text.
        ++number;
        const std::size_t end = std::min(description.find('\n'), description.size());
        std::string_view line = description.substr(0, end);
        // Takes the line break off too; the minimum covers a last line that has none.
        description.remove_prefix(std::min(end + 1, description.size()));
        line = line.substr(0, std::min(line.find('#'), line.size()));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        if (auto reason = DrawLine(words, land))
            return "line " + std::to_string(number) + ": " + *reason;
    }
    return std::nullopt;
}
