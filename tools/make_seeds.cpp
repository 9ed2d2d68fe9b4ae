// tallo-make-seeds OUTDIR: writes the seed corpus of the report fuzzer, small
// game folders in the fuzzer's one-file form (fuzz/FuzzInput.h), each aimed at
// one corner of the save format.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

// Seeds() builds the cases in memory, each pairing a page length with item list bytes and save
// bytes, and main() encodes each into a file of its own. Quests name items and places by bare
// index, so the order in which the helpers here add records decides what a seed means. Here item 0
// is the empty name and 1 to 3 are Relic, Chalice and Ledger.
ItemListBuilder SmallItems()
{
    ItemListBuilder items;
    items.item("").item("Relic").item("Chalice").item("Ledger");
    return items;
}

// Two towns and one site, enough for a near text.
SaveBuilder WithPlaces(SaveBuilder save)
{
    // Indices follow the order of the calls: Ulm 0, Augsburg 1, Cave 2. A place added by a caller
    // becomes 3.
    save.place({"Ulm", 100, 100}).place({"Augsburg", 140, 110}).place({"Cave", 150, 130});
    return save;
}

// The site needs an index above the towns, so the table is padded to 92
// towns first.
SaveBuilder WithTownsAndSite(SaveBuilder save)
{
    for (int i = 0; i < 92; ++i)
        save.place({"Town" + std::to_string(i), static_cast<std::int16_t>(i * 7), static_cast<std::int16_t>(i * 3)});
    // Gets index 92, right after Town91. By straight-line distance its nearest town is Town29 at
    // (203, 87).
    save.place({"Raubritter castle", 200, 90});
    return save;
}

// The name is also the output file name, so a duplicate would overwrite an earlier seed.
struct Seed {
    std::string name;
    int linesPerPage;
    std::vector<std::uint8_t> itemList;
    std::vector<std::uint8_t> save;
};

std::vector<Seed> Seeds()
{
    const auto items = SmallItems().bytes();
    std::vector<Seed> seeds;
    // Takes the bytes at once, so a builder chained from temporaries need not outlive the call.
    // Each seed gets its own copy of the shared item list.
    const auto add = [&](std::string name, int lines, const SaveBuilder& save) {
        seeds.push_back({std::move(name), lines, items, save.bytes()});
    };

    add("empty-queue", 4, SaveBuilder{});
    add("deliver-town", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)));
    add("deliver-site", 3, WithTownsAndSite(SaveBuilder{}).event(DeliverQuest(5, 2, 92, 3)));
    add("return-by-date", 2, WithPlaces(SaveBuilder{}).event(ReturnQuest(7, 3, 1, 1403, 4, 9)));
    add("return-no-limit", 2, WithPlaces(SaveBuilder{}).event(ReturnQuest(8, 1, 0, 1500, 0, 1)));
    add("raubritter-go-to", 5, WithTownsAndSite(SaveBuilder{}).event(RaubritterQuest(10, 92, 1404, 2, 1)));
    // 91 is the last town and 92 the first site, so this differs from the seed above in
    // destination kind.
    add("raubritter-return-to", 1, WithTownsAndSite(SaveBuilder{}).event(RaubritterQuest(10, 91, 1404, 2, 1)));
    {
        SaveBuilder s = WithTownsAndSite(SaveBuilder{});
        EventSpec timer;
        timer.giver = -1;
        EventSpec settled = ReturnQuest(0, 1, 0, 1400, 0, 1);  // fromYear 1400 = byYear
        s.event(timer).event(settled).event(DeliverQuest(0, 1, 92, 0)).event(ReturnQuest(4, 2, 3, 1402, 1, 1));
        add("mixed-queue", 3, s);
    }
    add("two-blocks", 4, WithPlaces(SaveBuilder{}.blocks(2)).event(DeliverQuest(6, 1, 2, 0)));
    // blockCount 255 puts the queue beyond the end of a small save.
    add("all-blocks-short", 4, WithPlaces(SaveBuilder{}.blocks(255)).event(ReturnQuest(0, 2, 1, 1401, 0, 1)).truncateTo(2000));
    // The stored counts here and below disagree with the records, which are still written: one
    // event, three places.
    add("negative-event-count", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedEventCount(-1));
    add("negative-place-count", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedPlaceCount(-5));
    add("event-count-beyond-file", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedEventCount(32767));
    add("place-count-beyond-file", 4, WithPlaces(SaveBuilder{}).event(RaubritterQuest(0, 2, 1402, 0, 1)).storedPlaceCount(500));
    // Item 30000 of 4, destination 500 of 3 and a negative delivery, then the largest 16-bit
    // destination.
    add("indices-out-of-range", 4,
        WithPlaces(SaveBuilder{}).event(DeliverQuest(12, 30000, 500, -3)).event(RaubritterQuest(0, 32767, 1401, 0, 1)));
    add("truncated-header", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).truncateTo(60));
    add("truncated-in-queue", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).event(DeliverQuest(0, 2, 1, 0)).truncateTo(420));
    add("truncated-in-places", 4, WithTownsAndSite(SaveBuilder{}).event(DeliverQuest(0, 1, 92, 0)).truncateTo(900));
    // The 25-letter name is cut to 20. That place is index 3, both destination and delivery of the
    // quest.
    add("long-texts", 2,
        WithPlaces(SaveBuilder{}.texts(std::string(30, 'A'), std::string(100, 'B')))
            .place({std::string(25, 'C'), -1, -1})
            .event(DeliverQuest(11, 3, 3, 3)));
    // These two bypass add(), which would attach the full item list. The second stops two bytes
    // into its first 46-byte record.
    seeds.push_back({"no-item-list", 4, {}, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).bytes()});
    seeds.push_back({"truncated-item-list", 4, {0, 0, 0, 'R', 'e'}, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).bytes()});
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-make-seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tallo-make-seeds: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Stops at the first failed write, leaving the seeds already written in place.
    for (const Seed& seed : Seeds()) {
        const fs::path path = out / seed.name;
        if (!WriteBytes(path.string(), EncodeFuzzInput(seed.linesPerPage, seed.itemList, seed.save))) {
            std::fprintf(stderr, "tallo-make-seeds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
