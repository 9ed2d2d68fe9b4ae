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

#include "tools/LandBuilder.h"
#include "tools/SaveBuilder.h"

namespace {

namespace fs = std::filesystem;

// Towns of the Holy Roman Empire and its neighbours, places 0 to 91, where
// they lie in the Empire, in the game's range of map coordinates (x 0 to
// 326 growing to the east, y 0 to 930 growing to the south): Köln in the
// west, Wien in the south-east, Lübeck in the north. The names are spelled
// as the game's character set spells them: ä is 0x1F, ö '{', ü '|', ß '_'.
const std::vector<PlaceSpec> kTowns = {
    {"Aachen", 62, 373},            {"Augsburg", 158, 680},         {"Bamberg", 158, 502},
    {"Basel", 92, 751},             {"Berlin", 208, 215},           {"Bern", 86, 807},
    {"Braunschweig", 150, 238},     {"Bremen", 116, 154},           {"Breslau", 285, 405},
    {"Budweis", 230, 643},          {"Danzig", 273, 33},            {"Dortmund", 87, 308},
    {"Dresden", 216, 379},          {"Erfurt", 162, 390},           {"Esslingen", 125, 675},
    {"Frankfurt", 117, 483},        {"Freiburg", 96, 721},          {"Fulda", 134, 429},
    {"Goslar", 149, 279},           {"G{rlitz", 239, 372},          {"Graz", 252, 835},
    {"Halle", 180, 329},            {"Hamburg", 140, 104},          {"Hameln", 127, 262},
    {"Heidelberg", 114, 586},       {"Hildesheim", 139, 256},       {"Ingolstadt", 174, 638},
    {"Innsbruck", 168, 818},        {"Kassel", 129, 360},           {"Koblenz", 92, 440},
    {"K{ln", 74, 375},              {"Konstanz", 115, 759},         {"Krakau", 320, 526},
    {"Landshut", 191, 671},         {"Leipzig", 191, 344},          {"Linz", 228, 710},
    {"L|beck", 154, 65},            {"L|neburg", 148, 132},         {"Magdeburg", 174, 279},
    {"Mainz", 105, 492},            {"Marburg", 117, 409},          {"Memmingen", 146, 725},
    {"Metz", 64, 599},              {"Minden", 118, 243},           {"M|nchen", 182, 705},
    {"M|nster", 92, 282},           {"Naumburg", 179, 362},         {"Nordhausen", 156, 329},
    {"N|rnberg", 162, 554},         {"Olm|tz", 275, 593},           {"Osnabr|ck", 101, 243},
    {"Paderborn", 115, 314},        {"Passau", 214, 693},           {"Prag", 230, 502},
    {"Regensburg", 193, 621},       {"Reutlingen", 126, 701},       {"Rostock", 183, 33},
    {"Rothenburg", 144, 565},       {"Salzburg", 207, 781},         {"Schwerin", 169, 94},
    {"Soest", 101, 318},            {"Speyer", 110, 597},           {"Stade", 129, 89},
    {"Stettin", 230, 118},          {"Stralsund", 203, 5},          {"Stra_burg", 95, 656},
    {"Stuttgart", 124, 667},        {"Trier", 72, 507},             {"Ulm", 140, 692},
    {"Utrecht", 42, 228},           {"J\x1F" "gerndorf", 281, 552}, {"Wien", 268, 736},
    {"Wismar", 164, 68},            {"Worms", 108, 548},            {"W|rzburg", 140, 517},
    {"Z|rich", 107, 790},           {"Bozen", 174, 926},            {"Brixen", 184, 898},
    {"Chur", 130, 859},             {"Eger", 206, 491},             {"Emden", 84, 135},
    {"Antwerpen", 28, 325},         {"Br|gge", 5, 312},             {"Deventer", 68, 238},
    {"Groningen", 73, 141},         {"Kampen", 59, 210},            {"L|ttich", 49, 398},
    {"Namur", 38, 437},             {"Nijmegen", 57, 271},          {"Thorn", 278, 154},
    {"Elbing", 291, 52},            {"K{nigsberg", 322, 24},
};

// Sites that are not towns, places 92 on: the report gives each one the
// direction from its nearest town.
const std::vector<PlaceSpec> kSites = {
    {"Raubritter castle", 162, 562},  // 92: S of Nürnberg
    {"Hermit's cave", 162, 400},      // 93: S of Erfurt
    {"Ruined monastery", 92, 430},    // 94: N of Koblenz
    {"Witches' sabbat", 182, 695},    // 95: N of München
    {"Robber knight keep", 216, 392}, // 96: S of Dresden
    {"Pagan altar", 149, 288},        // 97: S of Goslar
    {"Alchemist's tower", 98, 548},   // 98: W of Worms
    {"Old mine", 147, 264},           // 99: SE of Hildesheim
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
    e.destination = static_cast<std::int16_t>(P("N|rnberg"));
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
    s.event(Taken(DeliverQuest(HanseaticLeague, 6, P("L|beck"), P("Hamburg")), 1403, 6, 30));
    s.event(Taken(ReturnQuest(Fuggar, 10, P("Augsburg"), 1404, 0, 1), 1403, 7, 1));
    return s;
}

// The newest save: long enough to give several pages in page mode, and with
// every kind of quest line.
SaveBuilder NewestSave()
{
    SaveBuilder s = WithPlaces(SaveBuilder{});
    s.texts("Gretchen", "Company of the Black Eagle").date(1404, 5, 2, 17);
    // The party rests in Würzburg, in the middle of the Empire.
    s.party(P("W|rzburg"), 140, 517);
    // Deliver quests: a town (no near text, two blanks before the deadline)
    // and sites beyond the towns (with a near text).
    s.event(Taken(DeliverQuest(Merchant, 2, P("N|rnberg"), P("Frankfurt")), 1404, 4, 3));
    s.event(Taken(DeliverQuest(Pharmacist, 14, P("Alchemist's tower"), P("Mainz")), 1404, 3, 28));
    s.event(Timer(1404, 5, 9));
    s.event(Taken(DeliverQuest(Meddici, 11, P("Prag"), P("Wien")), 1403, 11, 24));
    s.event(Taken(DeliverQuest(Fuggar, 1, P("Hermit's cave"), P("Augsburg")), 1404, 2, 5));
    // Return quests with a deadline, and one with a by-year past 1498 that
    // reads as having no limit.
    s.event(Taken(ReturnQuest(HanseaticLeague, 5, P("Bremen"), 1405, 1, 14), 1404, 4, 30));
    s.event(Taken(ReturnQuest(ForeignTrader, 16, P("K{ln"), 1404, 9, 1), 1403, 9, 12));
    s.event(Settled(ReturnQuest(Merchant, 7, P("W|rzburg"), 1404, 3, 1)));
    s.event(Taken(ReturnQuest(Mayor, 12, P("Regensburg"), 1500, 0, 1), 1404, 1, 17));
    s.event(Taken(ReturnQuest(Fuggar, 3, P("Salzburg"), 1405, 0, 6), 1404, 5, 1));
    // Raubritter quests: to a keep beyond the towns ("go to", with a near
    // text) and back to a town ("return to").
    s.event(Taken(RaubritterQuest(Mayor, P("Raubritter castle"), 1405, 2, 1), 1404, 4, 22));
    s.event(Taken(RaubritterQuest(Mayor, P("Bamberg"), 1405, 3, 30), 1404, 4, 22));
    s.event(Timer(1404, 6, 1));
    s.event(Taken(RaubritterQuest(HanseaticLeague, P("Robber knight keep"), 1404, 11, 24), 1403, 11, 2));
    s.event(Taken(RaubritterQuest(Merchant, P("K{nigsberg"), 1405, 5, 12), 1404, 5, 1));
    // More of each, so page mode has several pages.
    s.event(Taken(DeliverQuest(ForeignTrader, 17, P("Witches' sabbat"), P("M|nchen")), 1404, 0, 9));
    s.event(Taken(ReturnQuest(Pharmacist, 19, P("Stra_burg"), 1405, 6, 20), 1404, 5, 1));
    s.event(Taken(DeliverQuest(Merchant, 9, P("Ruined monastery"), P("K{ln")), 1404, 3, 3));
    s.event(Taken(RaubritterQuest(Fuggar, P("Pagan altar"), 1405, 0, 31), 1404, 2, 19));
    s.event(Taken(ReturnQuest(Meddici, 20, P("Leipzig"), 1404, 10, 11), 1403, 10, 11));
    // One whose deadline has passed.
    s.event(Taken(ReturnQuest(Mayor, 4, P("Ulm"), 1404, 4, 28), 1403, 11, 20));
    s.event(Taken(DeliverQuest(HanseaticLeague, 8, P("Old mine"), P("J\x1F" "gerndorf")), 1404, 4, 12));
    s.event(Timer(1404, 5, 30));
    return s;
}

// The demo's land, drawn over and again from the north: made up to lie
// roughly as the demo's towns do, never the game's own map. The seas in the
// north, the Alps in the south, the great rivers from town to town, forests
// and hills between; the towns and sites are drawn last, on land of their own.
constexpr std::string_view kLand = R"(
fill plains
# The land between: farmland along the rivers, heath in the north.
ellipse farmland 110 560 16 70
ellipse farmland 185 345 30 40
ellipse farmland 60 330 25 60
ellipse farmland 150 640 35 30
ellipse farmland 250 560 30 40
ellipse heath 140 170 22 45
ellipse heath 95 220 15 30
ellipse marsh 245 255 18 28
ellipse marsh 65 175 12 20
# Hills and forests, each forest inside its edge.
ellipse hills 160 470 28 30
ellipse hills 212 425 26 14
ellipse hills 150 290 12 14
ellipse hills 90 470 18 30
ellipse wood-edge 104 720 12 45
ellipse forest 104 720 8 38
ellipse wood-edge 152 405 20 24
ellipse forest 152 405 14 18
ellipse wood-edge 215 600 16 64
ellipse forest 215 600 11 56
ellipse light-wood 130 500 12 22
ellipse light-wood 260 330 18 30
ellipse wood-edge 118 420 10 18
ellipse forest 75 520 10 25
# The hills before the Alps, and the Alps in the south.
polygon hills 0 830 60 800 120 785 160 770 210 760 270 790 327 820 327 880 0 880
polygon mountains 0 860 60 835 120 820 165 800 210 805 260 840 327 860 327 930 0 930
# The seas in the north: the North Sea to the west, the Baltic to the east.
polygon ocean 0 0 130 0 120 40 95 85 72 118 45 160 22 205 0 260
polygon ocean 140 0 327 0 327 14 300 20 270 24 240 14 215 4 190 6 170 30 158 50 145 30
ellipse tidal-marsh 90 118 10 8
ellipse tidal-marsh 50 170 6 10
ellipse ocean 120 765 6 6
# The great rivers, from their springs to the sea.
line river 92 751 95 656 2
line river 95 656 110 597 2
line river 110 597 105 492 2
line river 105 492 92 440 2
line river 92 440 74 375 2
line river 74 375 57 271 2
line river 57 271 40 228 2
line river 40 228 22 205 2
line river 140 692 174 638 2
line river 174 638 193 621 2
line river 193 621 214 693 2
line river 214 693 228 710 2
line river 228 710 268 736 2
line river 268 736 326 760 2
line river 230 502 216 379 2
line river 216 379 174 279 2
line river 174 279 140 104 2
line river 140 104 118 45 2
line river 285 405 250 250 2
line river 250 250 230 118 2
line river 230 118 236 20 2
line stream 129 360 127 262
line stream 127 262 118 243
line stream 118 243 116 154
line stream 116 154 98 92
line stream 158 502 140 517
line stream 140 517 117 483
line stream 117 483 105 492
line stream 168 818 182 705
line stream 191 344 174 279
# Roads between the great towns, with a bridge where one crosses the Rhine.
line road 74 375 117 483
line road 117 483 162 554
line road 162 554 230 502
line road 140 104 154 65
line road 158 680 182 705
line road 125 675 158 680
line road 191 344 216 379
point bridge 75 375
point ford 141 692
)";

// The land's map file, beside the item list.
bool WriteLand(const fs::path& path, std::int64_t modifiedNs)
{
    LandBuilder land;
    if (const auto error = DrawLandDescription(kLand, land)) {
        std::fprintf(stderr, "tallo-make-demo: the land: %s\n", error->c_str());
        return false;
    }
    // The towns on dry land of their own, as cities; the sites as landmarks.
    for (const PlaceSpec& town : kTowns) {
        land.ellipse(0, town.x, town.y, 2, 3);
        land.point(29, town.x, town.y);
    }
    for (const PlaceSpec& site : kSites)
        land.point(28, site.x, site.y);
    if (!land.write(path.string()) || !SetModified(path.string(), modifiedNs)) {
        std::fprintf(stderr, "tallo-make-demo: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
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

    if (!WriteLand(out / "DARKLAND.MAP", UtcNs(2024, 3, 1, 12, 0)))
        return 1;

    // Fixed times, newest last, so the report always picks DKSAVE2.SAV.
    const bool ok = WriteSave(FirstSave(), out / "SAVES" / "DKSAVE1.SAV", UtcNs(2024, 3, 1, 18, 30)) &&
                    WriteSave(MiddleSave(), out / "SAVES" / "DKSAVE10.SAV", UtcNs(2024, 3, 5, 20, 15)) &&
                    WriteSave(NewestSave(), out / "SAVES" / "DKSAVE2.SAV", UtcNs(2024, 3, 8, 21, 5));
    return ok ? 0 : 1;
}
