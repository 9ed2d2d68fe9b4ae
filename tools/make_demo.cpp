// tallo-make-demo OUTDIR: writes the demo game folder, an item list and three
// saves that between them show every kind of quest line the report knows.
//
// The output is fully determined by this file: the same bytes and the same
// last-write times on every run, so the committed demo folder can be checked
// against a fresh one, and running it over an existing demo folder repairs
// the file times that a checkout does not keep.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

// Towns of the Holy Roman Empire and its neighbours, places 0 to 91. x grows
// to the east and y to the south, roughly a tenth of a degree per 4 units.
const std::vector<PlaceSpec> kTowns = {
    {"Aachen", 244, 213},     {"Augsburg", 436, 378},   {"Bamberg", 436, 282},
    {"Basel", 304, 416},      {"Berlin", 534, 128},     {"Bern", 292, 446},
    {"Braunschweig", 420, 140}, {"Bremen", 352, 95},    {"Breslau", 688, 230},
    {"Budweis", 578, 358},    {"Danzig", 664, 30},      {"Dortmund", 294, 178},
    {"Dresden", 550, 216},    {"Erfurt", 444, 222},     {"Esslingen", 370, 375},
    {"Frankfurt", 354, 272},  {"Freiburg", 312, 400},   {"Fulda", 388, 243},
    {"Goslar", 418, 162},     {"Goerlitz", 596, 212},   {"Graz", 622, 461},
    {"Halle", 479, 189},      {"Hamburg", 400, 68},     {"Hameln", 373, 153},
    {"Heidelberg", 348, 327}, {"Hildesheim", 398, 150}, {"Ingolstadt", 466, 355},
    {"Innsbruck", 454, 452},  {"Kassel", 378, 206},     {"Koblenz", 304, 249},
    {"Koeln", 268, 214},      {"Konstanz", 350, 420},   {"Krakau", 758, 295},
    {"Landshut", 500, 373},   {"Leipzig", 500, 197},    {"Linz", 574, 394},
    {"Luebeck", 428, 47},     {"Lueneburg", 416, 83},   {"Magdeburg", 466, 162},
    {"Mainz", 330, 277},      {"Marburg", 354, 232},    {"Memmingen", 412, 402},
    {"Metz", 248, 334},       {"Minden", 355, 143},     {"Muenchen", 482, 391},
    {"Muenster", 304, 164},   {"Naumburg", 476, 207},   {"Nordhausen", 432, 189},
    {"Nuernberg", 444, 310},  {"Olmuetz", 668, 331},    {"Osnabrueck", 322, 143},
    {"Paderborn", 350, 181},  {"Passau", 546, 385},     {"Prag", 578, 282},
    {"Regensburg", 504, 346}, {"Reutlingen", 372, 389}, {"Rostock", 484, 30},
    {"Rothenburg", 408, 316}, {"Salzburg", 532, 432},   {"Schwerin", 456, 63},
    {"Soest", 322, 183},      {"Speyer", 340, 333},     {"Stade", 378, 60},
    {"Stettin", 578, 76},     {"Stralsund", 524, 15},   {"Strassburg", 310, 365},
    {"Stuttgart", 368, 371},  {"Trier", 264, 285},      {"Ulm", 400, 384},
    {"Utrecht", 204, 135},    {"Venlo", 248, 180},      {"Wien", 654, 408},
    {"Wismar", 446, 49},      {"Worms", 336, 307},      {"Wuerzburg", 399, 290},
    {"Zuerich", 334, 437},    {"Bozen", 466, 510},      {"Brixen", 486, 495},
    {"Chur", 380, 474},       {"Eger", 530, 276},       {"Emden", 288, 85},
    {"Antwerpen", 176, 187},  {"Brugge", 130, 180},     {"Deventer", 256, 140},
    {"Groningen", 266, 88},   {"Kampen", 238, 125},     {"Luettich", 218, 226},
    {"Namur", 196, 247},      {"Nijmegen", 234, 158},   {"Thorn", 674, 95},
    {"Elbing", 700, 40},      {"Koenigsberg", 762, 25},
};

// Sites that are not towns, places 92 on: the report gives each one the
// direction from its nearest town.
const std::vector<PlaceSpec> kSites = {
    {"Raubritter castle", 452, 330},  // 92: S of Nuernberg
    {"Hermit's cave", 440, 242},      // 93: S of Erfurt
    {"Ruined monastery", 300, 226},   // 94: N of Koblenz
    {"Witches' sabbat", 478, 383},    // 95: N of Muenchen
    {"Robber knight keep", 560, 230}, // 96: S of Dresden
    {"Pagan altar", 418, 172},        // 97: S of Goslar
    {"Alchemist's tower", 310, 322},  // 98: W of Worms
    {"Old mine", 404, 156},           // 99: SE of Hildesheim
};

const std::vector<std::string> kItems = {
    "",  // item 0 stands for "no item" and is never named
    "Blessed Relic",       "Silver Chalice",       "Gilded Reliquary",
    "Bishop's Seal",       "Merchant's Ledger",    "Bolt of Flemish Silk",
    "Cask of Rhenish Wine", "Amber Rosary",        "Illuminated Psalter",
    "Letter of Credit",    "Golden Monstrance",    "Saint's Finger Bone",
    "Jeweled Dagger",      "Map of the Harz",      "Alchemist's Retort",
    "Sack of Saffron",     "Ivory Chess Set",      "Silver Candlestick",
    "Pilgrim's Badge",     "Iron-bound Chest",
};

// The index of a town or site by its name, so the quests below read as what
// they are.
int P(std::string_view name)
{
    for (std::size_t i = 0; i < kTowns.size(); ++i)
        if (kTowns[i].name == name)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < kSites.size(); ++i)
        if (kSites[i].name == name)
            return static_cast<int>(kTowns.size() + i);
    std::fprintf(stderr, "tallo-make-demo: no place named %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(1);
}

enum Giver : int {
    Merchant = 0, ForeignTrader = 4, Pharmacist = 5, Meddici = 6,
    HanseaticLeague = 7, Fuggar = 8, Mayor = 10,
};

// The date the quest was taken on (date group 2), shown in the no-limit form.
EventSpec Taken(EventSpec e, int year, int month0, int day)
{
    e.fromYear = static_cast<std::int16_t>(year);
    e.fromMonth = static_cast<std::int16_t>(month0);
    e.fromDay = static_cast<std::int16_t>(day);
    return e;
}

// An event of the queue that is not a quest: the game keeps its own timers
// there, with a negative giver.
EventSpec Timer(int year, int month0, int day)
{
    EventSpec e;
    e.giver = -1;
    e.byYear = static_cast<std::int16_t>(year);
    e.byMonth = static_cast<std::int16_t>(month0);
    e.byDay = static_cast<std::int16_t>(day);
    e.destination = static_cast<std::int16_t>(P("Nuernberg"));
    return e;
}

// A quest already settled: the game sets its from-year to its by-year.
EventSpec Settled(EventSpec e)
{
    e.fromYear = e.byYear;
    return e;
}

SaveBuilder WithPlaces(SaveBuilder save)
{
    for (const PlaceSpec& p : kTowns)
        save.place(p);
    for (const PlaceSpec& p : kSites)
        save.place(p);
    return save;
}

// Last-write time in nanoseconds since 1970 UTC.
std::int64_t UtcNs(int year, unsigned month, unsigned day, int hour, int minute)
{
    using namespace std::chrono;
    const sys_days d = std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
    const auto t = d + hours{hour} + minutes{minute};
    return duration_cast<nanoseconds>(t.time_since_epoch()).count();
}

// The oldest save: early in the game, a handful of quests.
SaveBuilder FirstSave()
{
    SaveBuilder s = WithPlaces(SaveBuilder{});
    s.texts("Ulrich", "The Brothers of Ulm").date(1402, 2, 14, 9);
    s.event(Taken(DeliverQuest(Merchant, 5, P("Augsburg"), P("Ulm")), 1402, 1, 20));
    s.event(Timer(1402, 3, 1));
    s.event(Taken(ReturnQuest(Pharmacist, 15, P("Regensburg"), 1403, 5, 1), 1402, 2, 2));
    s.event(Taken(RaubritterQuest(Mayor, P("Raubritter castle"), 1403, 0, 15), 1402, 2, 10));
    return s;
}

// A save from between the other two, named so that it sorts after DKSAVE1
// and before DKSAVE2 but is not the newest.
SaveBuilder MiddleSave()
{
    SaveBuilder s = WithPlaces(SaveBuilder{});
    s.texts("Ulrich", "Before the Harz").date(1403, 7, 2, 20);
    s.event(Taken(DeliverQuest(HanseaticLeague, 6, P("Luebeck"), P("Hamburg")), 1403, 6, 30));
    s.event(Taken(ReturnQuest(Fuggar, 10, P("Augsburg"), 1404, 0, 1), 1403, 7, 1));
    return s;
}

// The newest save: long enough to give several pages in page mode, and with
// every kind of quest line.
SaveBuilder NewestSave()
{
    SaveBuilder s = WithPlaces(SaveBuilder{});
    s.texts("Gretchen", "Company of the Black Eagle").date(1404, 5, 2, 17);
    // Deliver quests: a town (no near text, two blanks before the deadline)
    // and sites beyond the towns (with a near text).
    s.event(Taken(DeliverQuest(Merchant, 2, P("Nuernberg"), P("Frankfurt")), 1404, 4, 3));
    s.event(Taken(DeliverQuest(Pharmacist, 14, P("Alchemist's tower"), P("Mainz")), 1404, 3, 28));
    s.event(Timer(1404, 5, 9));
    s.event(Taken(DeliverQuest(Meddici, 11, P("Prag"), P("Wien")), 1403, 11, 24));
    s.event(Taken(DeliverQuest(Fuggar, 1, P("Hermit's cave"), P("Augsburg")), 1404, 2, 5));
    // Return quests with a deadline, and one with a by-year past 1498 that
    // reads as having no limit.
    s.event(Taken(ReturnQuest(HanseaticLeague, 5, P("Bremen"), 1405, 1, 14), 1404, 4, 30));
    s.event(Taken(ReturnQuest(ForeignTrader, 16, P("Koeln"), 1404, 9, 1), 1403, 9, 12));
    s.event(Settled(ReturnQuest(Merchant, 7, P("Wuerzburg"), 1404, 3, 1)));
    s.event(Taken(ReturnQuest(Mayor, 12, P("Regensburg"), 1500, 0, 1), 1404, 1, 17));
    s.event(Taken(ReturnQuest(Fuggar, 3, P("Salzburg"), 1405, 0, 6), 1404, 5, 1));
    // Raubritter quests: to a keep beyond the towns ("go to", with a near
    // text) and back to a town ("return to").
    s.event(Taken(RaubritterQuest(Mayor, P("Raubritter castle"), 1405, 2, 1), 1404, 4, 22));
    s.event(Taken(RaubritterQuest(Mayor, P("Bamberg"), 1405, 3, 30), 1404, 4, 22));
    s.event(Timer(1404, 6, 1));
    s.event(Taken(RaubritterQuest(HanseaticLeague, P("Robber knight keep"), 1404, 11, 24), 1403, 11, 2));
    s.event(Taken(RaubritterQuest(Merchant, P("Koenigsberg"), 1405, 5, 12), 1404, 5, 1));
    // More of each, so page mode has several pages.
    s.event(Taken(DeliverQuest(ForeignTrader, 17, P("Witches' sabbat"), P("Muenchen")), 1404, 0, 9));
    s.event(Taken(ReturnQuest(Pharmacist, 19, P("Erfurt"), 1405, 6, 20), 1404, 5, 1));
    s.event(Taken(DeliverQuest(Merchant, 9, P("Ruined monastery"), P("Koeln")), 1404, 3, 3));
    s.event(Taken(RaubritterQuest(Fuggar, P("Pagan altar"), 1405, 0, 31), 1404, 2, 19));
    s.event(Taken(ReturnQuest(Meddici, 20, P("Leipzig"), 1404, 10, 11), 1403, 10, 11));
    s.event(Taken(DeliverQuest(HanseaticLeague, 8, P("Old mine"), P("Dresden")), 1404, 4, 12));
    s.event(Timer(1404, 5, 30));
    return s;
}

bool WriteSave(const SaveBuilder& save, const fs::path& path, std::int64_t modifiedNs)
{
    if (!save.write(path.string())) {
        std::fprintf(stderr, "tallo-make-demo: cannot write %s\n", path.string().c_str());
        return false;
    }
    if (!SetModified(path.string(), modifiedNs)) {
        std::fprintf(stderr, "tallo-make-demo: cannot set the time of %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-make-demo OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "SAVES", ec);
    if (ec) {
        std::fprintf(stderr, "tallo-make-demo: cannot create %s: %s\n", (out / "SAVES").string().c_str(),
                     ec.message().c_str());
        return 1;
    }

    ItemListBuilder items;
    for (const std::string& name : kItems)
        items.item(name);
    const fs::path itemList = out / "darkland.lst";
    if (!items.write(itemList.string()) || !SetModified(itemList.string(), UtcNs(2024, 3, 1, 12, 0))) {
        std::fprintf(stderr, "tallo-make-demo: cannot write %s\n", itemList.string().c_str());
        return 1;
    }

    // Fixed times, newest last, so the report always picks DKSAVE2.SAV.
    const bool ok = WriteSave(FirstSave(), out / "SAVES" / "DKSAVE1.SAV", UtcNs(2024, 3, 1, 18, 30)) &&
                    WriteSave(MiddleSave(), out / "SAVES" / "DKSAVE10.SAV", UtcNs(2024, 3, 5, 20, 15)) &&
                    WriteSave(NewestSave(), out / "SAVES" / "DKSAVE2.SAV", UtcNs(2024, 3, 8, 21, 5));
    return ok ? 0 : 1;
}
