// tallo-make-bench OUTDIR: writes the game folders the benchmark runs on.
//
//   OUTDIR/largest  the largest save the format allows (255 blocks, 32767
//                   events, nearly all quests, 32767 places) and an item list
//                   that names every item index those events use
//   OUTDIR/typical  a save of the size the game writes: 30 events, 400 places
//   OUTDIR/many     1000 typical saves in one save folder
//   OUTDIR/crowded  10,000 typical saves in one save folder
//   OUTDIR/history  10,000 typical saves of one party, each a day after the
//                   one before, every tenth with one quest fewer and one
//                   new: the newest save's party has 999 finished quests,
//                   each last seen in a save of its own
//
// Everything is derived from fixed seeds, so every run benchmarks the same bytes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxCount = 32767;

// A small linear congruential generator: the same numbers on every platform.
class Numbers {
public:
    explicit Numbers(std::uint32_t seed) : state_(seed) {}
    int below(int limit)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(limit));
    }

private:
    std::uint32_t state_;
};

// Place names of every length up to the full 20 bytes.
std::string PlaceName(int i)
{
    static const char* const kStems[] = {"Burg", "Kloster Sankt Peter", "Hof", "Muehle am Bach", "Dorf",
                                         "Raubritter castle", "Hoehle", "Alte Kapelle"};
    return std::string(kStems[i % 8]) + " " + std::to_string(i);
}

// A quest queue: `quests` of every kind in turn, with a timer (not a quest)
// after every ninth one.
SaveBuilder Save(int events, int places, int items, std::uint32_t seed)
{
    Numbers n(seed);
    SaveBuilder save;
    save.texts("Benchmark", "A party that took every quest in the Empire").date(1410, 6, 15, 12);
    for (int i = 0; i < places; ++i)
        save.place({PlaceName(i), static_cast<std::int16_t>(n.below(1000)), static_cast<std::int16_t>(n.below(700))});
    for (int i = 0; i < events; ++i) {
        EventSpec e;
        const int destination = n.below(places);
        const int item = 1 + n.below(items - 1);
        switch (i % 10) {
        case 9:
            e.giver = -1;  // one of the game's own timers
            break;
        case 0: case 3: case 6:
            e = DeliverQuest(n.below(12), item, destination, n.below(places));
            break;
        case 1: case 4: case 7:
            e = ReturnQuest(n.below(12), item, destination, 1401 + n.below(120), n.below(12), 1 + n.below(28));
            break;
        default:
            e = RaubritterQuest(n.below(12), destination, 1401 + n.below(120), n.below(12), 1 + n.below(28));
            break;
        }
        e.fromYear = 1399;  // never equal to a by-year, so every quest is open
        e.fromMonth = static_cast<std::int16_t>(n.below(12));
        e.fromDay = static_cast<std::int16_t>(1 + n.below(28));
        save.event(e);
    }
    return save;
}

bool WriteItems(const fs::path& path, int count)
{
    ItemListBuilder items;
    items.item("");
    for (int i = 1; i < count; ++i)
        items.item("Item of some renown number " + std::to_string(i));
    return items.write(path.string());
}

bool Fail(const fs::path& path)
{
    std::fprintf(stderr, "tallo-make-bench: cannot write %s\n", path.string().c_str());
    return false;
}

bool MakeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder / "SAVES", ec);
    if (ec)
        return Fail(folder / "SAVES");
    return true;
}

// A game folder of `count` typical saves, named with `digits` digits each,
// their times a second apart in an order unlike the names'.
bool MakeManySaves(const fs::path& folder, int count, int digits)
{
    constexpr std::int64_t kBaseNs = 1700000000LL * 1000000000LL;
    if (!MakeFolder(folder))
        return false;
    if (!WriteItems(folder / "darkland.lst", 200))
        return Fail(folder / "darkland.lst");
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DKSAVE%0*d.SAV", digits, i);
        const fs::path path = folder / "SAVES" / name;
        const std::int64_t ns = kBaseNs + static_cast<std::int64_t>((i * 389) % count) * 1000000000LL;
        if (!Save(30, 400, 200, 100 + static_cast<std::uint32_t>(i)).blocks(5).write(path.string()) ||
            !SetModified(path.string(), ns))
            return Fail(path);
    }
    return true;
}

// Quest `k` of the history: the same quest in every save that holds it.
EventSpec HistoryQuest(int k, int places, int items)
{
    Numbers n(7000 + static_cast<std::uint32_t>(k));
    const int destination = n.below(places);
    const int item = 1 + n.below(items - 1);
    EventSpec e;
    switch (k % 3) {
    case 0:
        e = DeliverQuest(n.below(12), item, destination, n.below(places));
        break;
    case 1:
        e = ReturnQuest(n.below(12), item, destination, 1401 + n.below(120), n.below(12), 1 + n.below(28));
        break;
    default:
        e = RaubritterQuest(n.below(12), destination, 1401 + n.below(120), n.below(12), 1 + n.below(28));
        break;
    }
    e.fromYear = 1399;
    e.fromMonth = static_cast<std::int16_t>(n.below(12));
    e.fromDay = static_cast<std::int16_t>(1 + n.below(28));
    return e;
}

// `count` saves of one party, save i on day i of the game from 1400/01/01
// (months of 28 days are enough for dates in order) holding quests i / 10
// to i / 10 + 26 and three timers, written a second apart in the saves'
// order.
bool MakeHistory(const fs::path& folder, int count)
{
    constexpr std::int64_t kBaseNs = 1700000000LL * 1000000000LL;
    constexpr int kQuests = 27;
    if (!MakeFolder(folder))
        return false;
    if (!WriteItems(folder / "darkland.lst", 200))
        return Fail(folder / "darkland.lst");
    Numbers n(99);
    std::vector<PlaceSpec> places;
    for (int i = 0; i < 400; ++i)
        places.push_back({PlaceName(i), static_cast<std::int16_t>(n.below(327)), static_cast<std::int16_t>(n.below(931))});
    for (int i = 0; i < count; ++i) {
        SaveBuilder save;
        save.texts("Chronicle", "A party that saves every day").date(1400 + i / 336, (i / 28) % 12, 1 + i % 28, 8);
        save.party(-1, 150, 450).blocks(5);
        for (const PlaceSpec& place : places)
            save.place(place);
        for (int k = 0; k < kQuests; ++k) {
            save.event(HistoryQuest(i / 10 + k, 400, 200));
            if (k % 9 == 8) {
                EventSpec timer;
                timer.giver = -1;
                save.event(timer);
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "DKSAVE%05d.SAV", i);
        const fs::path path = folder / "SAVES" / name;
        if (!save.write(path.string()) || !SetModified(path.string(), kBaseNs + i * 1000000000LL))
            return Fail(path);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-make-bench OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];

    const fs::path largest = out / "largest";
    if (!MakeFolder(largest))
        return 1;
    if (!WriteItems(largest / "darkland.lst", kMaxCount + 1))
        return !Fail(largest / "darkland.lst");
    if (!Save(kMaxCount, kMaxCount, kMaxCount + 1, 1).blocks(255).write((largest / "SAVES" / "DKSAVE1.SAV").string()))
        return !Fail(largest / "SAVES" / "DKSAVE1.SAV");

    const fs::path typical = out / "typical";
    if (!MakeFolder(typical))
        return 1;
    if (!WriteItems(typical / "darkland.lst", 200))
        return !Fail(typical / "darkland.lst");
    if (!Save(30, 400, 200, 2).blocks(5).write((typical / "SAVES" / "DKSAVE1.SAV").string()))
        return !Fail(typical / "SAVES" / "DKSAVE1.SAV");

    if (!MakeManySaves(out / "many", 1000, 4) || !MakeManySaves(out / "crowded", 10000, 5) ||
        !MakeHistory(out / "history", 10000))
        return 1;
    return 0;
}
