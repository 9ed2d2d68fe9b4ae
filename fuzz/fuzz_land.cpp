// libFuzzer target: the map file (see LandInput in FuzzInput.h), a sound one
// edited or one of the fuzzer's own bytes.
//
// The reader must take exactly the files that a plain second reading of the
// format takes, with the same cells, and give a reason for every other; a
// map it takes must come back cell for cell from the builder's file of its
// land; reading no more than the longest sound file must never change
// whether a file is taken; and the file found in a game folder, under any
// case of its name, must read as its bytes do.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/GameFolder.h"
#include "core/LandMap.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "tools/LandBuilder.h"

namespace {

using namespace LandLayout;

// The format read again, as plainly as it can be: the cells of a sound
// file, none for any other.
std::optional<std::vector<std::uint8_t>> ReferenceCells(std::span<const std::uint8_t> f)
{
    const std::size_t size = f.size();
    if (size < static_cast<std::size_t>(kFirstRow))
        return std::nullopt;
    if ((f[0] << 8 | f[1]) != kWidth || (f[2] << 8 | f[3]) != kHeight)
        return std::nullopt;
    std::vector<std::uint64_t> start(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const std::size_t at = 4 + 4 * static_cast<std::size_t>(y);
        start[y] = f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<std::uint64_t>(f[at + 3]) << 24;
        if (start[y] >= size || (y > 0 && start[y] < start[y - 1]))
            return std::nullopt;
    }
    if (start[0] != static_cast<std::uint64_t>(kFirstRow))
        return std::nullopt;
    std::vector<std::uint8_t> cells(kCells);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint64_t end = y + 1 < kHeight ? start[y + 1] : size;
        int inRow = 0;
        for (std::uint64_t at = start[y]; at < end; ++at) {
            if (y == kHeight - 1 && inRow >= kWidth)
                break;
            const int count = f[at] >> 5;
            if (count == 0)
                return std::nullopt;
            for (int i = 0; i < count; ++i, ++inRow)
                if (inRow < kWidth)
                    cells[static_cast<std::size_t>(y) * kWidth + inRow] = f[at] & 31;
        }
        if (inRow != kWidth)
            return std::nullopt;
    }
    return cells;
}

bool SameCells(const LandMap& land, const std::vector<std::uint8_t>& cells)
{
    return land.codes().size() == cells.size() && std::equal(cells.begin(), cells.end(), land.codes().begin());
}

void CheckDamage(const LandMapDamage& damage, const LandMap& land, const char* what)
{
    if (!land.empty())
        Broken("fuzz_land: %s: a damaged file left land", what);
    if (damage.Text().empty())
        Broken("fuzz_land: %s: a damage without a reason", what);
    if (damage.row < 0 || damage.row >= kHeight)
        Broken("fuzz_land: %s: damage in row %d", what, damage.row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzFolder root("tallo-fuzz-land");
    static std::string mapName;
    const LandInput input = DecodeLandInput(std::span<const std::uint8_t>(data, size));
    const std::vector<std::uint8_t>& file = input.file;

    LandMap land;
    const auto damage = DecodeLandMap(file, land);
    const auto expected = ReferenceCells(file);
    if (damage && expected)
        Broken("fuzz_land: a sound file of %zu bytes refused: %s", file.size(), damage->Text().c_str());
    if (!damage && !expected)
        Broken("fuzz_land: a damaged file of %zu bytes taken", file.size());
    if (damage)
        CheckDamage(*damage, land, "whole file");
    else if (!SameCells(land, *expected))
        Broken("fuzz_land: the cells differ from the format's");

    if (!damage) {
        const std::vector<std::uint8_t> again = EncodeLandMap(land.codes());
        LandMap back;
        if (const auto error = DecodeLandMap(again, back))
            Broken("fuzz_land: the builder's file of the land is refused: %s", error->Text().c_str());
        if (!SameCells(back, *expected))
            Broken("fuzz_land: the builder's file of the land reads back other cells");
        if (static_cast<std::int64_t>(again.size()) > kLargestFile)
            Broken("fuzz_land: the builder's file has %zu bytes, more than the longest sound file", again.size());
    }

    // What the file reader gives the decoder: no more than the longest
    // sound file (for most inputs all of it, and nothing to read again).
    std::optional<LandMapDamage> boundedDamage = damage;
    if (static_cast<std::int64_t>(file.size()) > kLargestFile) {
        const auto bounded = std::span<const std::uint8_t>(file).first(static_cast<std::size_t>(kLargestFile));
        LandMap boundedLand;
        boundedDamage = DecodeLandMap(bounded, boundedLand);
        if (boundedDamage.has_value() != damage.has_value())
            Broken("fuzz_land: the first %zu bytes of a file of %zu are %s, the whole file %s", bounded.size(),
                   file.size(), boundedDamage ? "refused" : "taken", damage ? "refused" : "taken");
        if (boundedDamage)
            CheckDamage(*boundedDamage, boundedLand, "bounded file");
        else if (!SameCells(boundedLand, *expected))
            Broken("fuzz_land: the first bytes give other cells than the whole file");
    }

    if (input.throughFolder) {
        const std::string name = FlipCase(std::string(kFileName), input.nameCase);
        if (name != mapName) {
            if (!mapName.empty())
                root.remove(mapName);
            mapName = name;
        }
        root.write(mapName, file);
        const GameFolder folder(root.root().string());
        const LandMapRead read = ReadLandMap(folder);
        const std::string path = folder.pathFor(mapName);
        if (read.path != path)
            Broken("fuzz_land: read %s, not %s", read.path.c_str(), path.c_str());
        if (boundedDamage) {
            if (read.status != LandMapRead::Status::Damaged || !read.damage || *read.damage != *boundedDamage)
                Broken("fuzz_land: the file in the folder does not read as damaged as its bytes");
            if (!read.error || read.error->Diagnostic() != path + ": " + boundedDamage->Text())
                Broken("fuzz_land: the damaged file's reason is not \"<path>: %s\"", boundedDamage->Text().c_str());
        } else if (read.status != LandMapRead::Status::Read || !SameCells(read.land, *expected)) {
            Broken("fuzz_land: the file in the folder does not read as its bytes (status %d)",
                   static_cast<int>(read.status));
        }
    }
    return 0;
}
