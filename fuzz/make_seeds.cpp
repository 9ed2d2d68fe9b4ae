// tallo-make-seeds OUTDIR: writes the seed corpus of each fuzz target into
// OUTDIR/<target>/, in the target's input form (fuzz/FuzzInput.h): small game
// folders, save folders, item lists, file times and map files, each aimed at
// one corner.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

// Four records, the first with an empty name, shared by the report and page seeds. Changing their
// order changes which name an item number in those quests finds.
ItemListBuilder SmallItems()
{
    ItemListBuilder items;
    items.item("").item("Relic").item("Chalice").item("Ledger");
    return items;
}

// Two towns and one site, enough for a near text.
SaveBuilder WithPlaces(SaveBuilder save)
{
    // Places are numbered in the order they are added, so quests below name Ulm as 0, Augsburg as
    // 1 and Cave as 2.
    save.place({"Ulm", 100, 100}).place({"Augsburg", 140, 110}).place({"Cave", 150, 130});
    return save;
}

// The site needs an index above the towns, so the table is padded to 92
// towns first.
SaveBuilder WithTownsAndSite(SaveBuilder save)
{
    // Town0 to Town91 take indices 0 to 91. The largest coordinates are 91 * 7 = 637 and 91 * 3 =
    // 273, well inside an int16_t, so the casts lose nothing.
    for (int i = 0; i < 92; ++i)
        save.place({"Town" + std::to_string(i), static_cast<std::int16_t>(i * 7), static_cast<std::int16_t>(i * 3)});
    // The castle lands on index 92, the number that the quests below pass to name it. Changing the
    // padding means changing those numbers too.
    save.place({"Raubritter castle", 200, 90});
    return save;
}

// The parts stay apart, not yet encoded, because the same folders are packed in two ways: by
// EncodeFuzzInput in main and by EncodePagesInput in PageSeeds.
struct Seed {
    std::string name;
    int linesPerPage;
    std::vector<std::uint8_t> itemList;
    std::vector<std::uint8_t> save;
};

// The game folders of the report target, each aimed at one corner of the
// save format.
std::vector<Seed> GameSeeds()
{
    const auto items = SmallItems().bytes();
    std::vector<Seed> seeds;
    const auto add = [&](std::string name, int lines, const SaveBuilder& save) {
        // The bytes are taken here, so the chained temporary builders need not outlive the call.
        // The name becomes a file name in WriteSeeds and so has to be unique within the target.
        seeds.push_back({std::move(name), lines, items, save.bytes()});
    };

    add("empty-queue", 4, SaveBuilder{});
    add("deliver-town", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)));
    add("deliver-site", 3, WithTownsAndSite(SaveBuilder{}).event(DeliverQuest(5, 2, 92, 3)));
    add("return-by-date", 2, WithPlaces(SaveBuilder{}).event(ReturnQuest(7, 3, 1, 1403, 4, 9)));
    add("return-no-limit", 2, WithPlaces(SaveBuilder{}).event(ReturnQuest(8, 1, 0, 1500, 0, 1)));
    add("raubritter-go-to", 5, WithTownsAndSite(SaveBuilder{}).event(RaubritterQuest(10, 92, 1404, 2, 1)));
    // Differs from the seed before, apart from the page length, only in naming 91 instead of 92:
    // the last padded town rather than the castle.
    add("raubritter-return-to", 1, WithTownsAndSite(SaveBuilder{}).event(RaubritterQuest(10, 91, 1404, 2, 1)));
    {
        // Four events in one queue: a default one with giver -1, a return quest whose two years
        // are equal, and two ordinary quests after them, so a reader has to step over the first
        // entries to reach the rest.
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
    // The stored count is set apart from the events: one event is really in the queue while the
    // count says -1. The next three seeds do the same with other counts, such as 500 places where
    // the table has three.
    add("negative-event-count", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedEventCount(-1));
    add("negative-place-count", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedPlaceCount(-5));
    add("event-count-beyond-file", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).storedEventCount(32767));
    add("place-count-beyond-file", 4, WithPlaces(SaveBuilder{}).event(RaubritterQuest(0, 2, 1402, 0, 1)).storedPlaceCount(500));
    // WithPlaces adds indices 0 to 2 only, so 500, -3 and 32767 all miss the place table, on both
    // sides of it.
    add("indices-out-of-range", 4,
        WithPlaces(SaveBuilder{}).event(DeliverQuest(12, 30000, 500, -3)).event(RaubritterQuest(0, 32767, 1401, 0, 1)));
    // The cut applies to the finished save, after its event is in. At 60 bytes it ends inside the
    // 112 bytes that Header() keeps for the scan seeds.
    add("truncated-header", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).truncateTo(60));
    add("truncated-in-queue", 4, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).event(DeliverQuest(0, 2, 1, 0)).truncateTo(420));
    add("truncated-in-places", 4, WithTownsAndSite(SaveBuilder{}).event(DeliverQuest(0, 1, 92, 0)).truncateTo(900));
    // The place with the long name is the fourth, index 3, and the quest passes 3 for both of its
    // places, so the long name is used and not merely stored.
    add("long-texts", 2,
        WithPlaces(SaveBuilder{}.texts(std::string(30, 'A'), std::string(100, 'B')))
            .place({std::string(25, 'C'), -1, -1})
            .event(DeliverQuest(11, 3, 3, 3)));
    // These two skip add() because it would give them the shared item list. One has no list at
    // all; the other has three zero bytes and then a name that breaks off after two letters.
    seeds.push_back({"no-item-list", 4, {}, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).bytes()});
    seeds.push_back({"truncated-item-list", 4, {0, 0, 0, 'R', 'e'}, WithPlaces(SaveBuilder{}).event(DeliverQuest(0, 1, 0, 1)).bytes()});
    return seeds;
}

// A queue of one- and two-line quests in an uneven mix, so that pages of
// most lengths end at every kind of line.
SaveBuilder ManyQuests(int count)
{
    // The quests below name place 92, so the save needs the padded table with the castle in it.
    SaveBuilder save = WithTownsAndSite(SaveBuilder{});
    for (int i = 0; i < count; ++i) {
        // Two of each five quests are deliveries with changing numbers. For example, i = 0 gives
        // DeliverQuest(0, 1, 92, 1), i = 3 gives (3, 1, 4, 1) and i = 8 gives (8, 3, 92, 1): even
        // numbers go to the castle, odd ones to Town4.
        switch (i % 5) {
        case 0:
        case 3:
            save.event(DeliverQuest(i % 12, 1 + i % 3, i % 2 == 0 ? 92 : 4, 1));
            break;
        case 1:
            save.event(ReturnQuest(4, 2, 3, 1402, 1, 1));
            break;
        case 2:
            save.event(RaubritterQuest(10, 92, 1404, 2, 1));
            break;
        default:
            save.event(DeliverQuest(0, 3, 0, 1));
        }
    }
    return save;
}

// The page target: the report's game folders, and longer queues under page
// lengths from one line to INT_MAX.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PageSeeds()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    for (const Seed& seed : GameSeeds())
        seeds.emplace_back(seed.name, EncodePagesInput(seed.linesPerPage, seed.itemList, seed.save));
    const auto items = SmallItems().bytes();
    // Each length gets the same 40 quests, eight rounds of the mix, so the seeds differ only in
    // where pages break. INT_MAX is there because adding anything positive to such a page length
    // overflows an int.
    for (const int lines : {1, 2, 3, 4, 5, 7, 10, 60, 1000, INT_MAX})
        seeds.emplace_back("many-quests-" + std::to_string(lines), EncodePagesInput(lines, items, ManyQuests(40).bytes()));
    // Form feeds of the game's own in the title and in the names.
    ItemListBuilder feeds;
    feeds.item("").item("Re\flic").item("\f");
    seeds.emplace_back("form-feeds-in-texts",
                       EncodePagesInput(3, feeds.bytes(),
                                        ManyQuests(12).texts("Hans\f", "A \fparty").place({"Ul\fm", 1, 1}).bytes()));
    return seeds;
}

// The first bytes of a save, as much as the scan reads of its header.
std::vector<std::uint8_t> Header(const SaveBuilder& save)
{
    std::vector<std::uint8_t> bytes = save.bytes();
    // The min keeps resize from growing a shorter save with zero bytes.
    bytes.resize(std::min<std::size_t>(bytes.size(), 112));
    return bytes;
}

constexpr std::int64_t k2001 = 1000000000;    // 2001-09-09 01:46:40 UTC
// Past the year 2262, where a signed 64-bit count of nanoseconds since 1970 runs out.
constexpr std::int64_t k2400 = 13569465600;   // 2400-01-01
constexpr std::int64_t k9999 = 253402300799;  // the last second of 9999

// Builds an entry with a valid header whose text carries the suffix. The date inside is the same
// in every header, so entries differ in age by their file time alone.
ScanEntry SaveFile(std::string suffix, std::int64_t seconds, std::int32_t nanoseconds = 0,
                   ScanKind kind = ScanKind::File)
{
    ScanEntry e;
    e.kind = kind;
    e.suffix = std::move(suffix);
    e.modified = FileTime{seconds, nanoseconds};
    // Reads e.suffix, since the parameter has been moved from by now. Clipping it to 20 characters
    // keeps the header text short even for a suffix of kMaxSuffix characters.
    e.content = Header(SaveBuilder{}.texts("Hans", "Suffix " + e.suffix.substr(0, 20)).date(1410, 3, 7, 9));
    return e;
}

// An entry named after the one before it in the list, with letter case changed by the bits of
// flips. It has no suffix of its own and must therefore never come first in a folder.
ScanEntry Twin(std::uint8_t flips, std::int64_t seconds, ScanKind kind = ScanKind::File)
{
    ScanEntry e = SaveFile({}, seconds, 0, kind);
    e.name = ScanName::TwinOfPrevious;
    e.caseFlips = flips;
    return e;
}

// The scan target: save folders of every kind of entry, name and time.
std::vector<std::pair<std::string, ScanInput>> ScanSeeds()
{
    std::vector<std::pair<std::string, ScanInput>> seeds;
    const auto add = [&](std::string name, std::vector<ScanEntry> entries, std::uint8_t folderCase = 0) {
        seeds.emplace_back(std::move(name), ScanInput{folderCase, std::move(entries)});
    };
    add("empty-folder", {});
    add("one-save", {SaveFile("1", k2001)});
    // The newest save is neither first nor last, so taking either end of the list gives the wrong
    // answer.
    add("newest-in-the-middle", {SaveFile("1", k2001), SaveFile("2", k2001 + 5), SaveFile("3", k2001 + 1)});
    // 100000 and 900000 nanoseconds are 0.1 and 0.9 milliseconds: different times that become
    // equal once cut to whole milliseconds.
    add("same-millisecond", {SaveFile("1", k2001, 100000), SaveFile("2", k2001, 900000)});
    {
        ScanEntry same = SaveFile("2", 0);
        // The flag ties this entry to the time of the one before it, in place of the 0 passed
        // above, so it has to follow the save it should equal.
        same.previousTime = true;
        add("equal-times", {SaveFile("1", k2001, 5000000), same});
    }
    add("case-twins", {SaveFile("3", k2001), Twin(0xFF, k2001 + 10), SaveFile("2", k2001 - 10)});
    add("twin-folder-and-file", {SaveFile("4", k2001, 0, ScanKind::Folder), Twin(0xFF, k2001)});
    // The twin is the newer of the two but a link that leads nowhere, and only one bit of its case
    // mask is set.
    add("twin-file-and-dangling-link", {SaveFile("a", k2001), Twin(0x40, k2001 + 1, ScanKind::DanglingLink)});
    add("empty-suffix", {SaveFile("", k2001), SaveFile("1", k2001 - 1)});
    add("long-suffix", {SaveFile(std::string(kMaxSuffix, 'x'), k2001), SaveFile("9", k2001 - 1)});
    // The first suffix would act as conversions if a name were ever used as a printf format. The
    // second is not valid UTF-8, as 0xE4 needs continuation bytes after it.
    add("printf-and-high-bytes", {SaveFile("%s%n", k2001), SaveFile("\xE4\xF6\xFC", k2001 + 1)});
    {
        // A save and seven near misses of its name, all of them newer.
        std::vector<ScanEntry> entries = {SaveFile("1", k2001)};
        // Times run from k2001 + 100 to k2001 + 106, so if one of these names were taken for a
        // save, it would beat the real one and show up as the newest.
        for (int spoil = 0; spoil < 7; ++spoil) {
            ScanEntry e = SaveFile(std::to_string(spoil), k2001 + 100 + spoil);
            e.name = ScanName::NotASave;
            e.spoil = static_cast<std::uint8_t>(spoil);
            entries.push_back(e);
        }
        add("near-misses", entries);
        // Only the real save stays, to be paired with spoil 7 alone. This works because add() was
        // given a copy of the list above.
        entries.erase(entries.begin() + 1, entries.end());
        ScanEntry bak = SaveFile("2", k2001 + 200);
        bak.name = ScanName::NotASave;
        bak.spoil = 7;
        entries.push_back(bak);
        add("backup-copy", entries);
    }
    // Each entry is one second newer than the one before, so the plain file is the oldest and the
    // link to a folder the newest.
    add("every-kind",
        {SaveFile("1", k2001), SaveFile("2", k2001 + 1, 0, ScanKind::Folder),
         SaveFile("3", k2001 + 2, 0, ScanKind::DanglingLink), SaveFile("4", k2001 + 3, 0, ScanKind::LinkToFile),
         SaveFile("5", k2001 + 4, 0, ScanKind::Fifo), SaveFile("6", k2001 + 5, 0, ScanKind::LinkToFolder)});
    // Nanoseconds count forward from the second, so {-1, 999999999} is one nanosecond before the
    // epoch. The second save lies exactly on it and the third in 1906.
    add("before-1970", {SaveFile("1", -1, 999999999), SaveFile("2", 0, 0), SaveFile("3", -2000000000)});
    // The last entry, k9999 + 1, is the first second of the year 10000, where the year takes a
    // fifth digit.
    add("far-future", {SaveFile("1", k2001), SaveFile("2", k2400), SaveFile("3", k9999), SaveFile("4", k9999 + 1)});
    add("small-letters", {SaveFile("1", k2001), SaveFile("2", k2001 + 1)}, 0x1F);
    {
        ScanEntry lower = SaveFile("7", k2001);
        lower.caseFlips = 0xFF;
        add("save-in-small-letters", {lower, SaveFile("8", k2001 - 1)}, 0x01);
    }
    {
        // The older save keeps 50 of its header bytes and the newer one none, so the newest entry
        // is also the one with nothing to read.
        ScanEntry cut = SaveFile("1", k2001);
        cut.content.resize(50);
        ScanEntry empty = SaveFile("2", k2001 + 1);
        empty.content.clear();
        add("short-headers", {cut, empty});
    }
    return seeds;
}

// The item list target.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ItemSeeds()
{
    ItemListBuilder items;
    items.item("")
        .item("Relic")
        .item(std::string(46, 'L'))  // a name filling its record, no NUL
        .item("J\xF6rg's cup")
        .item("")
        .item("Chalice");
    const std::vector<std::uint8_t> list = items.bytes();
    // The list has six records, 0 to 5. So 5 is the last, 6 the first beyond the end, 0 and 4 have
    // empty names, and -1 and the int16_t limits lie far outside. Index 1 comes twice, to look up
    // the same item again.
    const std::vector<std::int16_t> indices = {1, 2, 3, 0, 4, 5, 6, -1, 32767, -32768, 1};

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    seeds.emplace_back("named-items", EncodeItemsInput(0, indices, list));
    seeds.emplace_back("name-in-capitals", EncodeItemsInput(0xFF, indices, list));
    std::vector<std::uint8_t> cut = list;
    // The last record is at least as long as the 46-character name that fills one, so taking 20
    // bytes off cuts Chalice's record and leaves the other five whole.
    cut.resize(cut.size() - 20);  // the last record is not whole
    seeds.emplace_back("last-record-cut", EncodeItemsInput(0x05, indices, cut));
    seeds.emplace_back("only-the-head", EncodeItemsInput(0, indices, {0, 0, 0}));
    // Indices without a list; the next seed is the reverse, a list without indices.
    seeds.emplace_back("empty-list", EncodeItemsInput(0, {1, 0, 2}, {}));
    seeds.emplace_back("no-quests", EncodeItemsInput(0, {}, list));
    return seeds;
}

// The newest-save key target: pairs of times around the edges of the key.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> TimeSeeds()
{
    // The first second of year 0 in the Gregorian calendar carried backwards. The value below
    // equals k9999 + 1.
    const std::int64_t year0 = -62167219200;
    const std::int64_t year10000 = 253402300800;
    // Each time is seconds and nanoseconds. Both orders occur, earlier first and later first, as
    // well as equal times. In "negative-years", 31622400 seconds are 366 days, one more than year
    // -1 has, so the second time falls on the last day of year -2.
    const std::pair<const char*, std::pair<FileTime, FileTime>> pairs[] = {
        {"epoch-within-a-millisecond", {{0, 0}, {0, 999999}}},
        {"next-millisecond", {{0, 999999}, {0, 1000000}}},
        {"across-the-epoch", {{-1, 999999999}, {0, 0}}},
        {"before-1970", {{-2208988800, 5000000}, {-1, 0}}},
        {"year-0", {{year0, 0}, {year0, 1000000}}},
        {"year-9999", {{year10000 - 1, 998000000}, {year10000 - 1, 999000000}}},
        {"after-2262", {{k2400, 5000000}, {k2001, 0}}},
        {"equal", {{k2001, 123456789}, {k2001, 123456789}}},
        {"year-10000", {{year10000 - 1, 0}, {year10000, 0}}},
        {"negative-years", {{year0 - 1, 0}, {year0 - 31622400, 0}}},
        {"beyond-gmtime", {{INT64_MAX, 0}, {INT64_MIN, 0}}},
    };
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    for (const auto& [name, times] : pairs)
        seeds.emplace_back(name, EncodeTimesInput(times.first, times.second));
    return seeds;
}

// The map file target: sound files as the builder draws them, and each
// kind of damage made by editing one, at the offsets of the plain land
// (row y at 3728 + 47 y, each row 46 runs of 7 cells and one of 5).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> LandSeeds()
{
    // The table of row offsets starts after the 4 size bytes, with 4 bytes for each of the 931
    // rows: 4 + 4 * 931 = 3728, where row 0 begins. The entry of row y is thus at kTable + 4 * y.
    constexpr std::uint32_t kTable = 4;
    const auto rowStart = [](int y) { return static_cast<std::uint32_t>(3728 + 47 * y); };
    // Low byte first, as the offset table has it. The sizes at the head of the file are the other
    // way round, high byte first.
    const auto word = [](std::uint32_t value) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                         static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    };
    const std::vector<std::uint8_t>& plain = LandBase(LandStart::Plain);
    const auto plainSize = static_cast<std::uint32_t>(plain.size());

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    // Starts from nothing, with a single edit at offset 0 that supplies the whole file.
    const auto raw = [&](std::string name, std::vector<std::uint8_t> bytes) {
        seeds.emplace_back(std::move(name), EncodeLandInput(LandStart::Nothing, false, 0, {{0, std::move(bytes)}}));
    };
    // Each edit puts bytes at an offset of the starting land; an edit without bytes cuts the file
    // there.
    const auto edited = [&](std::string name, LandStart start, std::vector<LandEdit> edits, bool folder = false,
                            std::uint8_t nameCase = 0) {
        seeds.emplace_back(std::move(name), EncodeLandInput(start, folder, nameCase, edits));
    };
    const auto head = [&](std::size_t size) {
        return std::vector<std::uint8_t>(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size));
    };

    raw("empty", {});
    raw("size-only", head(4));
    // Ends inside the table, which runs from byte 4 to 3728: (2000 - 4) / 4 = 499 offsets are
    // left.
    raw("half-a-table", head(2000));
    {
        std::vector<std::uint8_t> swapped = head(64);
        // The head is two 16-bit sizes, so the bytes are swapped within each pair and not across
        // all four.
        std::swap(swapped[0], swapped[1]);
        std::swap(swapped[2], swapped[3]);
        raw("size-little-endian", swapped);
    }
    edited("plain", LandStart::Plain, {});
    edited("plain-in-a-folder", LandStart::Plain, {}, true);
    edited("plain-in-small-letters", LandStart::Plain, {}, true, 0xFF);
    // 0x0148 is 328, one more than the 46 * 7 + 5 = 327 cells that each row holds.
    edited("other-width", LandStart::Plain, {{0, {0x01, 0x48}}});
    // 1000 = 4 + 4 * 249, so the cut falls cleanly between two table entries.
    edited("cut-in-the-table", LandStart::Plain, {{1000, {}}});
    edited("cut-in-a-row", LandStart::Plain, {{rowStart(500) + 10, {}}}, true);
    edited("cut-in-the-last-row", LandStart::Plain, {{rowStart(930) + 20, {}}});
    edited("first-row-moved", LandStart::Plain, {{kTable, word(rowStart(0) + 4)}});
    // All bits set reads the same in either byte order, so this offset is out of range however it
    // is decoded.
    edited("offset-past-the-end", LandStart::Plain, {{kTable + 4 * 300, word(0xFFFFFFFF)}});
    // Row 299 starts at 3728 + 47 * 299 = 17781, and the entry of row 300 is set to 17780, just
    // below it.
    edited("offsets-backwards", LandStart::Plain, {{kTable + 4 * 300, word(rowStart(299) - 1)}}, true, 0x0F);
    edited("run-of-none", LandStart::Plain, {{rowStart(17) + 3, {0x0E}}});
    // Byte 46 is the row's closing run of 5 cells. The top three bits of a run byte hold its
    // length: 0xE0 makes it 7, for 329 cells, and 0x20 in the next seed makes it 1, for 323. The
    // 0x0E above has length 0.
    edited("row-longer", LandStart::Plain, {{rowStart(17) + 46, {0xE0}}});
    edited("row-shorter", LandStart::Plain, {{rowStart(17) + 46, {0x20}}});
    // The same change on the very last byte of the file, 47438 + 46 = 47484, so nothing follows
    // the run that goes too far.
    edited("last-run-reaches-past-the-row", LandStart::Plain, {{rowStart(930) + 46, {0xE0}}}, true);
    edited("bytes-after-the-last-row", LandStart::Plain, {{plainSize, {0xFF, 0x00, 0x1A}}}, true);
    edited("shapes", LandStart::Shapes, {});
    edited("shapes-in-a-folder", LandStart::Shapes, {}, true, 0x40);
    edited("shapes-recoloured", LandStart::Shapes, {{rowStart(0), {0xFF, 0xFE, 0x3D}}});
    edited("one-cell-runs", LandStart::OneCellRuns, {}, true);
    edited("one-cell-runs-and-more", LandStart::OneCellRuns,
           {{static_cast<std::uint32_t>(LandBase(LandStart::OneCellRuns).size()), std::vector<std::uint8_t>(255, 0x21)}},
           true);
    return seeds;
}

bool WriteSeeds(const fs::path& folder, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& seeds)
{
    std::error_code ec;
    // The error code is what counts, not the return value, which is also false when the folder
    // already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "tallo-make-seeds: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return false;
    }
    for (const auto& [name, bytes] : seeds) {
        const fs::path path = folder / name;
        // The first failure ends the run for this folder; seeds written before it stay on disk.
        if (!WriteBytes(path.string(), bytes)) {
            std::fprintf(stderr, "tallo-make-seeds: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    return true;
}

} // namespace

// The JSON writer target: texts of every kind of byte, names that are and
// are not UTF-8, and the widest numbers.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> JsonSeeds()
{
    SaveHeader header;
    header.firstText = "Hans";
    header.secondText = "A party of four";
    header.year = 1404;
    header.month = 1;
    header.day = 9;
    header.hour = 14;
    SaveHeader odd = header;
    // Quote, backslash and control bytes beside 0x80 and 0xFF, which cannot stand alone in UTF-8.
    // The length must match the 12 bytes after the escapes are resolved.
    odd.firstText = std::string("\x1F{|[\\]_\"\x01\x7F\x80\xFF", 12);
    odd.secondText = std::string(80, '\x1F');
    odd.year = INT16_MIN;
    odd.month = INT16_MAX;
    odd.partyPlace = -1;
    odd.partyX = 200;
    odd.partyY = 300;

    JsonQuestInput deliver;
    deliver.kind = 0;
    deliver.item = 3;
    deliver.itemName = "Relic";
    deliver.giver = 1;
    deliver.giverName = "Hans";
    deliver.destination = 2;
    deliver.destinationName = "Cave";
    deliver.nearTown = true;
    deliver.direction = "NE";
    deliver.nearestTown = "Ulm";
    deliver.delivery = 0;
    deliver.deliveryName = "Augsburg";
    deliver.dates[0][0] = 1404;
    deliver.dates[0][1] = 3;
    deliver.dates[0][2] = 1;
    deliver.lineCount = 2;
    // The lines are given ready-made, so they have to be kept in step with the fields above by
    // hand: dates[0] of 1404, 3, 1 appears here as 1404/03/01.
    deliver.lines[0] = "Deliver Relic to Augsburg by 1404/03/01";
    deliver.lines[1] = "  from Cave (NE of Ulm)";
    JsonQuestInput odder = deliver;
    odder.kind = 2;  // a Raubritter quest
    odder.itemName = std::string(255, '\\');
    odder.giverName = std::string(255, '\x01');
    odder.destinationName = std::string(255, '"');
    odder.noLimit = true;
    odder.item = odder.giver = odder.destination = INT16_MIN;
    odder.lines[0] = std::string(255, '\xE4');
    odder.lines[1] = std::string(255, '\x1F');

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    JsonInput report;
    report.savePath = "SAVES/DKSAVE1.SAV";
    report.suffix = "1";
    report.title = "Quests for DKSAVE1.SAV";
    report.header = header;
    report.quests = {deliver, deliver};
    seeds.emplace_back("report", EncodeJsonInput(report));
    // The same report is changed step by step and encoded after each step, so later seeds inherit
    // earlier settings: "report-ends-early" is still German and still has first lines.
    report.german = true;
    report.firstLines = true;
    // The game's own character set: 0x1F stands for a-umlaut and the bar for u-umlaut.
    report.title = "Auftr\x1Fge f|r DKSAVE1.SAV";
    report.quests[1].firstLine = "Deliver Relic to Augsburg by 1404/03/01 (3 days left)";
    seeds.emplace_back("report-german-days-left", EncodeJsonInput(report));
    report.extent = SaveExtent{.size = 2000, .needed = 6480};
    seeds.emplace_back("report-ends-early", EncodeJsonInput(report));
    JsonInput odd_report;
    // 0xC3 0x84 is a whole UTF-8 character, 0xFF is never valid, and the last 0xC3 lacks its
    // second byte. In the suffix below, that broken character ends the string.
    odd_report.savePath = "SAVES/DKSAVE\xC3\x84\xFF\xC3.SAV";
    odd_report.suffix = "\xC3\x84\xFF\xC3";
    odd_report.title = "Quests for DKSAVE\xC3\x84\xFF\xC3.SAV";
    odd_report.header = odd;
    odd_report.quests = {odder, deliver, odder};
    seeds.emplace_back("report-odd-texts-and-names", EncodeJsonInput(odd_report));
    odd_report.compared = true;
    // Two literals, because in one the 2 would be read as a further digit of the hex escape.
    odd_report.lastSeen = "\xFF" "2";
    odd_report.quests[0].gone = odd_report.quests[0].expired = true;
    odd_report.quests[1].isNew = true;
    odd_report.quests[2].gone = true;
    seeds.emplace_back("report-compared", EncodeJsonInput(odd_report));
    seeds.emplace_back("report-no-quests", EncodeJsonInput(JsonInput{.savePath = "SAVES/DKSAVE.SAV", .header = header}));

    JsonInput list;
    list.list = true;
    // The second name holds a surrogate encoded as UTF-8, which is not valid; the third a valid
    // four-byte character, then a quote and a backslash. Their times are the int64_t limits, while
    // the first save has an ordinary time but only 60 of 5000 needed bytes.
    list.saves = {JsonSaveInput{"DKSAVE1.SAV", "1", header, {1577836810, 5000000}, {.size = 60, .needed = 5000}},
                  JsonSaveInput{"dksave\xED\xA0\x80.sav", "\xED\xA0\x80", odd, {INT64_MIN, 999999999}},
                  JsonSaveInput{"DKSAVE\xF0\x9F\x98\x80\"\\.SAV", "\xF0\x9F\x98\x80\"\\", header, {INT64_MAX, 0}}};
    list.newest = "1";
    seeds.emplace_back("list", EncodeJsonInput(list));
    seeds.emplace_back("list-empty", EncodeJsonInput(JsonInput{.list = true}));
    return seeds;
}

// Returns 0 when every seed is written, 1 when a folder or file fails and 2 on wrong usage.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-make-seeds OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> report;
    for (const Seed& seed : GameSeeds())
        report.emplace_back(seed.name, EncodeFuzzInput(seed.linesPerPage, seed.itemList, seed.save));
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> scan;
    for (const auto& [name, input] : ScanSeeds())
        scan.emplace_back(name, EncodeScanInput(input));

    // The chain stops at the first target that fails, and the targets after it are not written.
    const bool ok = WriteSeeds(out / "fuzz_report", report) && WriteSeeds(out / "fuzz_pages", PageSeeds()) &&
                    WriteSeeds(out / "fuzz_scan", scan) && WriteSeeds(out / "fuzz_items", ItemSeeds()) &&
                    WriteSeeds(out / "fuzz_newest_key", TimeSeeds()) && WriteSeeds(out / "fuzz_land", LandSeeds()) &&
                    WriteSeeds(out / "fuzz_json", JsonSeeds());
    return ok ? 0 : 1;
}
