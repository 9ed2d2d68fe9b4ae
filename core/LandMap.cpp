/*
 * Turns the run-length coded bytes of a map file into one terrain code per cell, or into a record
 * of the first fault met. ReadLandMap finds and loads the file, hands its bytes to DecodeLandMap,
 * and turns damage into an error whose wording comes from LandMapDamage::Text. Decoding checks the
 * size, then the whole table of row offsets, and only then expands the rows, since each row's
 * extent is taken from the table. The caller's map receives its cells in a single move at the very
 * end. Kinds of land are not stored but looked up from the codes when asked for.
 */
#include "core/LandMap.h"

#include <array>
#include <span>

#include "core/ByteReader.h"
#include "core/FileRead.h"

using namespace LandLayout;

namespace {

// Indexed by terrain code, so the order of the entries is the mapping itself. An entry left out
// would shift those after it and leave the last ones as Plains, the enumerator with value 0.
constexpr std::array<LandKind, kTerrainCodes> kKinds = {
    LandKind::Plains,       LandKind::Water,     LandKind::Water,     LandKind::Water,     // 0-3
    LandKind::Marsh,        LandKind::Marsh,     LandKind::Heath,     LandKind::Heath,     // 4-7
    LandKind::Farmland,     LandKind::Farmland,  LandKind::WoodEdge,  LandKind::WoodEdge,  // 8-11
    LandKind::LightWood,    LandKind::LightWood, LandKind::Forest,    LandKind::Forest,    // 12-15
    LandKind::Forest,       LandKind::Forest,    LandKind::Hills,     LandKind::Hills,     // 16-19
    LandKind::Hills,        LandKind::Hills,     LandKind::Mountains, LandKind::Mountains, // 20-23
    LandKind::Road,         LandKind::FordOrBridge, LandKind::Water,  LandKind::FordOrBridge, // 24-27
    LandKind::Landmark,     LandKind::City,      LandKind::Plains,    LandKind::Plains,    // 28-31
};

// Fields that a kind does not use keep their defaults, so two reports of the same fault compare
// equal.
LandMapDamage Damage(LandMapDamage::Kind kind)
{
    LandMapDamage damage;
    damage.kind = kind;
    return damage;
}

} // namespace

// RunCode keeps the index within the table for any byte: 61 is 32 + 29, so it gives code 29, a
// City.
LandKind LandKindOf(std::uint8_t code)
{
    return kKinds[RunCode(code)];
}

std::string LandMapDamage::Text() const
{
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    switch (kind) {
    case Kind::NoSize:
        if (size == 0)
            return "the file is empty";
        return "the file ends after " + n(size) + (size == 1 ? " byte" : " bytes") +
               ", before the map's width and height";
    case Kind::OtherSize:
        return "the map is " + n(width) + " by " + n(height) + " cells, not " + n(kWidth) + " by " + n(kHeight);
    case Kind::CutInRowTable:
        return "the file ends after " + n(size) + " bytes, within the table of row offsets (bytes " + n(kRowTable) +
               " to " + n(kFirstRow - 1) + ")";
    case Kind::FirstRowMisplaced:
        return "the first row starts at byte " + n(at) + ", not right after the table of row offsets at byte " +
               n(kFirstRow);
    case Kind::RowPastTheEnd:
        return "row " + n(row) + " starts at byte " + n(at) + ", past the end of the file (" + n(size) + " bytes)";
    case Kind::RowBeforePrevious:
        return "row " + n(row) + " starts at byte " + n(at) + ", before row " + n(row - 1) + " (byte " + n(previous) +
               ")";
    case Kind::RunOfNone:
        return "row " + n(row) + " has a run of 0 cells at byte " + n(at);
    case Kind::RowLength:
        return "row " + n(row) + " holds " + n(cells) + (cells == 1 ? " cell" : " cells") + ", not " + n(kWidth);
    case Kind::CutInLastRow:
        return "the file ends after " + n(size) + " bytes, within row " + n(row) + " after " + n(cells) + " of its " +
               n(kWidth) + " cells";
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

std::optional<LandMapDamage> DecodeLandMap(std::span<const std::uint8_t> bytes, LandMap& land)
{
    using Kind = LandMapDamage::Kind;
    // Cleared before any check, so a map filled by an earlier call does not survive a failed one.
    land.codes_.clear();
    const ByteReader file(bytes);
    const std::int64_t size = file.size();

    if (size < kRowTable) {
        LandMapDamage damage = Damage(Kind::NoSize);
        damage.size = size;
        return damage;
    }
    // The width and height are big-endian, unlike the row offsets below, which are little-endian.
    const int width = file.uint16BE(kWidthAt);
    const int height = file.uint16BE(kHeightAt);
    if (width != kWidth || height != kHeight) {
        LandMapDamage damage = Damage(Kind::OtherSize);
        damage.width = width;
        damage.height = height;
        return damage;
    }
    // Tested after the dimensions, so a short file of another size is reported as OtherSize.
    if (size < kFirstRow) {
        LandMapDamage damage = Damage(Kind::CutInRowTable);
        damage.size = size;
        return damage;
    }

    // The table first: each row after the one above it and within the file,
    // so that the rows below can be read as one walk from the first to the end.
    std::array<std::int64_t, kHeight> starts;
    for (int y = 0; y < kHeight; ++y) {
        const std::int64_t start = file.uint32LE(kRowTable + kRowTableEntryBytes * y);
        starts[static_cast<std::size_t>(y)] = start;
        if (y == 0 && start != kFirstRow) {
            LandMapDamage damage = Damage(Kind::FirstRowMisplaced);
            damage.at = start;
            return damage;
        }
        // An offset equal to the one above passes here. The row above then has no bytes and is
        // reported later as holding 0 cells. Testing y > 0 first keeps the index from wrapping
        // around.
        if (y > 0 && start < starts[static_cast<std::size_t>(y) - 1]) {
            LandMapDamage damage = Damage(Kind::RowBeforePrevious);
            damage.row = y;
            damage.at = start;
            damage.previous = starts[static_cast<std::size_t>(y) - 1];
            return damage;
        }
        // Every row has at least one byte.
        if (start >= size) {
            LandMapDamage damage = Damage(Kind::RowPastTheEnd);
            damage.row = y;
            damage.at = start;
            damage.size = size;
            return damage;
        }
    }

    // Rows are expanded into a local buffer, so a fault in a late row leaves the caller's map
    // empty rather than partly filled.
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(kCells));
    for (int y = 0; y < kHeight; ++y) {
        const bool last = y == kHeight - 1;
        // A row's bytes reach to where the next row starts; the last row's
        // end at its 327th cell.
        const std::int64_t end = last ? size : starts[static_cast<std::size_t>(y) + 1];
        const std::int64_t start = starts[static_cast<std::size_t>(y)];
        // The length cannot be negative: the table check made the offsets non-decreasing and put
        // each one before the end of the file.
        const std::span<const std::uint8_t> runs = file.bytes(start, end - start);
        const auto row = std::span<std::uint8_t>(codes).subspan(static_cast<std::size_t>(y) * kWidth, kWidth);
        std::int64_t cells = 0;
        // Only the last row stops at its full width, so bytes after it are never examined, not
        // even a run of 0. Other rows are read up to the next offset, where surplus runs count as
        // damage.
        for (std::size_t i = 0; i < runs.size() && !(last && cells >= kWidth); ++i) {
            const int count = RunCount(runs[i]);
            if (count == 0) {
                LandMapDamage damage = Damage(Kind::RunOfNone);
                damage.row = y;
                // Counted from the start of the file, not of the row.
                damage.at = start + static_cast<std::int64_t>(i);
                return damage;
            }
            // Cells beyond the row's width are counted, for the reason, but
            // not kept.
            for (int k = 0; k < count && cells + k < kWidth; ++k)
                row[static_cast<std::size_t>(cells + k)] = RunCode(runs[i]);
            // The whole run is added even where it crosses the edge: at 325 cells a run of 5
            // stores two and makes the count 330, which fails the width check below.
            cells += count;
        }
        // Must precede the general length check, which would otherwise report a truncated file as
        // a row of the wrong length. A last row that overshoots still falls through to that check.
        if (last && cells < kWidth) {
            LandMapDamage damage = Damage(Kind::CutInLastRow);
            damage.row = y;
            damage.cells = cells;
            damage.size = size;
            return damage;
        }
        if (cells != kWidth) {
            LandMapDamage damage = Damage(Kind::RowLength);
            damage.row = y;
            damage.cells = cells;
            return damage;
        }
    }
    land.codes_ = std::move(codes);
    return std::nullopt;
}

LandMapRead ReadLandMap(const GameFolder& folder)
{
    LandMapRead read;
    read.folder = folder.root();
    const std::string name = folder.fileName(kFileName);
    // The status is still its default, NoFile, and only the folder is filled in.
    if (name.empty())
        return read;
    read.path = folder.pathFor(name);
    FileBuffer bytes;
    if (auto error = ReadFileBytes(read.path, static_cast<std::size_t>(kLargestFile), bytes)) {
        read.status = LandMapRead::Status::Unreadable;
        read.error = std::move(error);
        return read;
    }
    // The decoded cells are stored in the map's own vector, so nothing in the result refers to the
    // file buffer once this function returns.
    if (auto damage = DecodeLandMap(bytes.bytes(), read.land)) {
        read.status = LandMapRead::Status::Damaged;
        read.error = FileError{read.path, damage->Text(), 0};
        read.damage = std::move(damage);
        return read;
    }
    read.status = LandMapRead::Status::Read;
    return read;
}
