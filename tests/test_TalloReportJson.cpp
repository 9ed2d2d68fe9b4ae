// tallo-report --json, read back with a JSON parser: each kind of quest,
// towns and sites, names beyond their tables, deadlines and their absence,
// the game's high and control bytes, the list of saves, and errors. Every
// document is also laid out byte for byte as the JSON library lays it out,
// and opens with its version.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameLetters.h"
#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/GameCharset.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

ProcessResult RunTalloReport(const std::vector<std::string>& args)
{
    return RunProcess(TALLO_REPORT_BINARY, args);
}

// The number of characters of a UTF-8 text.
std::size_t CodePoints(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// 430 places: towns 0 to 91 far off, but town 5 "München" (as the game
// spells it, "M|nchen") at (0, 0); site 92 "Raubnest" east of it; site 93 a
// name with a control byte and the game's ä (0x1F); site 425 beyond the 420
// places whose coordinates are read.
SaveBuilder Places()
{
    SaveBuilder save;
    save.texts("J{rg", "Vier Reisende").date(1415, 2, 9, 14);
    for (int i = 0; i < 430; ++i) {
        PlaceSpec place{(i < 92 ? "Town" : "Site") + std::to_string(i), -20000, -20000};
        if (i == 5)
            place = {"M|nchen", 0, 0};
        else if (i == 92)
            place = {"Raubnest", 50, 0};
        else if (i == 93)
            place = {"Ort\x01\x1f", 3000, 3000};
        else if (i == 425)
            place = {"Fernort", 10, 10};
        save.place(place);
    }
    return save;
}

EventSpec From1412(EventSpec event)
{
    event.fromYear = 1412;
    event.fromMonth = 0;
    event.fromDay = 3;
    return event;
}

class TalloReportJson : public ::testing::Test {
protected:
    void SetUp() override
    {
        ItemListBuilder items;
        items.item("").item("Heiltrank").item("Gr|ner Stein");
        game_.writeItems(items);
    }

    // Runs tallo-report with `args` and the game folder, and parses what it
    // writes; the run must succeed with nothing on standard error.
    Json Run(std::vector<std::string> args)
    {
        args.push_back(game_.root());
        const ProcessResult run = RunTalloReport(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The parser takes nothing but valid UTF-8.
        Json document = Json::parse(run.out);
        // Two blanks an indent, the keys in their order, a line feed at the
        // end, and the library's own escapes ("\n", "\u0001", '/' as it is).
        const OrderedJson ordered = OrderedJson::parse(run.out);
        EXPECT_EQ(ordered.dump(2) + "\n", run.out);
        // Every document opens with the version of its layout.
        EXPECT_TRUE(ordered.is_object() && !ordered.empty() && ordered.begin().key() == "version") << run.out;
        EXPECT_EQ(document["version"], 1);
        return document;
    }

    TempGameFolder game_;
};

struct QuestCase : Row {
    EventSpec event;
    const char* expected;  // the quest's JSON, less its lines
};

class JsonQuest : public TalloReportJson, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(JsonQuest, GivesTheQuestsParts)
{
    game_.writeSave("SAVES/DKSAVE3.SAV", Places().event(GetParam().event));
    Json report = Run({"--json"});
    ASSERT_EQ(report["quests"].size(), 1u);
    Json quest = report["quests"][0];
    quest.erase("lines");
    EXPECT_EQ(quest, Json::parse(GetParam().expected)) << quest.dump(2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonQuest,
    ::testing::Values(
        QuestCase{{"DeliverFromASite"},
                  From1412(DeliverQuest(7, 2, 92, 5)),
                  R"({"kind": "deliver", "item": {"index": 2, "name": "Grüner Stein"},
                      "giver": {"index": 7, "name": "Hanseatic League"},
                      "destination": {"index": 92, "name": "Raubnest", "town": false, "direction": "E",
                                      "nearestTown": "München"},
                      "delivery": {"index": 5, "name": "München"},
                      "deadline": null, "noLimitFrom": {"year": 1412, "month": 1, "day": 3},
                      "daysLeft": null, "late": false})"},
        QuestCase{{"ReturnToATown"},
                  ReturnQuest(10, 1, 5, 1420, 11, 24),
                  R"({"kind": "return", "item": {"index": 1, "name": "Heiltrank"},
                      "giver": {"index": 10, "name": "Mayor"},
                      "destination": {"index": 5, "name": "München", "town": true, "direction": null,
                                      "nearestTown": null},
                      "delivery": null,
                      "deadline": {"year": 1420, "month": 12, "day": 24}, "noLimitFrom": null,
                      "daysLeft": 2117, "late": false})"},
        QuestCase{{"RaubritterAtASite"},
                  RaubritterQuest(4, 92, 1416, 5, 1),
                  R"({"kind": "raubritter", "item": null,
                      "giver": {"index": 4, "name": "Foreign Trader"},
                      "destination": {"index": 92, "name": "Raubnest", "town": false, "direction": "E",
                                      "nearestTown": "München"},
                      "delivery": null,
                      "deadline": {"year": 1416, "month": 6, "day": 1}, "noLimitFrom": null,
                      "daysLeft": 450, "late": false})"},
        QuestCase{{"RaubritterWithoutLimit"},
                  From1412(RaubritterQuest(0, 5, 1500, 0, 1)),
                  R"({"kind": "raubritter", "item": null, "giver": {"index": 0, "name": "Merchant"},
                      "destination": {"index": 5, "name": "München", "town": true, "direction": null,
                                      "nearestTown": null},
                      "delivery": null, "deadline": null, "noLimitFrom": {"year": 1412, "month": 1, "day": 3},
                      "daysLeft": null, "late": false})"},
        QuestCase{{"GiverItemAndPlaceBeyondTheirTables"},
                  ReturnQuest(12, 40, 600, 1420, 0, 2),
                  R"({"kind": "return", "item": {"index": 40, "name": "item #40"},
                      "giver": {"index": 12, "name": "#12"},
                      "destination": {"index": 600, "name": "place #600", "town": false, "direction": null,
                                      "nearestTown": null},
                      "delivery": null, "deadline": {"year": 1420, "month": 1, "day": 2}, "noLimitFrom": null,
                      "daysLeft": 1760, "late": false})"},
        QuestCase{{"SiteWithoutCoordinates"},
                  RaubritterQuest(10, 425, 1416, 0, 9),
                  R"({"kind": "raubritter", "item": null, "giver": {"index": 10, "name": "Mayor"},
                      "destination": {"index": 425, "name": "Fernort", "town": false, "direction": null,
                                      "nearestTown": null},
                      "delivery": null, "deadline": {"year": 1416, "month": 1, "day": 9}, "noLimitFrom": null,
                      "daysLeft": 306, "late": false})"},
        QuestCase{{"ControlByteAndLetterInAName"},
                  RaubritterQuest(10, 93, 1416, 0, 9),
                  R"({"kind": "raubritter", "item": null, "giver": {"index": 10, "name": "Mayor"},
                      "destination": {"index": 93, "name": "Ort\u0001ä", "town": false, "direction": "SE",
                                      "nearestTown": "München"},
                      "delivery": null, "deadline": {"year": 1416, "month": 1, "day": 9}, "noLimitFrom": null,
                      "daysLeft": 306, "late": false})"}),
    RowName);

// The planner's parts: the game's date and the party's position, each
// quest's days left, and with --sort, --kind, --late and --days-left the
// quests as the text report shows them.
TEST_F(TalloReportJson, DaysLeftThePartyAndTheChoiceOfQuests)
{
    SaveBuilder save = Places().party(92, 50, 0);
    save.event(ReturnQuest(10, 1, 5, 1416, 0, 9));    // 306 days left
    save.event(RaubritterQuest(4, 92, 1415, 2, 1));   // 8 days late
    save.event(DeliverQuest(7, 2, 92, 5));            // no limit
    game_.writeSave("SAVES/DKSAVE3.SAV", save);

    const Json all = Run({"--json"});
    EXPECT_EQ(all["gameDate"], Json::parse(R"({"year": 1415, "month": 3, "day": 9, "hour": 14})"));
    EXPECT_EQ(all["party"], Json::parse(R"({"x": 50, "y": 0, "place": 92})"));
    ASSERT_EQ(all["quests"].size(), 3u);
    EXPECT_EQ(all["quests"][0]["daysLeft"], 306);
    EXPECT_EQ(all["quests"][1]["daysLeft"], -8);
    EXPECT_EQ(all["quests"][1]["late"], true);
    EXPECT_EQ(all["quests"][2]["daysLeft"], nullptr);

    const auto kinds = [](const Json& document) {
        std::vector<std::string> found;
        for (const Json& quest : document["quests"])
            found.push_back(quest["kind"].get<std::string>());
        return found;
    };
    EXPECT_EQ(kinds(Run({"--json", "--sort=deadline"})), (std::vector<std::string>{"raubritter", "return", "deliver"}));
    EXPECT_EQ(kinds(Run({"--json", "--late"})), std::vector<std::string>{"raubritter"});
    EXPECT_EQ(kinds(Run({"--json", "--kind", "deliver,return"})), (std::vector<std::string>{"return", "deliver"}));
    const Json days = Run({"--json", "--days-left"});
    EXPECT_EQ(days["quests"][0]["lines"][0], "Return Heiltrank to Mayor at München by 1416/01/09 (306 days left)");
    EXPECT_EQ(days["quests"][2]["lines"][0], all["quests"][2]["lines"][0]);

    // A party off the map, and one in the wilderness.
    game_.writeSave("SAVES/DKSAVE3.SAV", Places().party(-1, 400, 10));
    EXPECT_EQ(Run({"--json"})["party"], nullptr);
    game_.writeSave("SAVES/DKSAVE3.SAV", Places().party(-1, 300, 900));
    EXPECT_EQ(Run({"--json"})["party"], Json::parse(R"({"x": 300, "y": 900, "place": null})"));
}

// The JSON's lines are the text report's, quest by quest, and its title is
// the report's; control bytes are escaped in the document itself.
TEST_F(TalloReportJson, LinesAndTitleAreTheTextReports)
{
    SaveBuilder save = Places();
    save.event(From1412(DeliverQuest(7, 2, 92, 5)))
        .event(ReturnQuest(10, 1, 5, 1420, 11, 24))
        .event(RaubritterQuest(10, 93, 1416, 0, 9))
        .event(ReturnQuest(12, 40, 600, 1420, 0, 2));
    game_.writeSave("SAVES/DKSAVE3.SAV", save);
    const ProcessResult text = RunTalloReport({game_.root()});
    ASSERT_EQ(text.status, 0) << text.err;
    const ProcessResult raw = RunTalloReport({"--json", game_.root()});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_NE(raw.out.find(R"("Ort\u0001ä")"), std::string::npos);

    // The text: the title, an empty line, then each quest's lines and "  ".
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.out.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.out.substr(from, end - from));
    const Json report = Json::parse(raw.out);
    std::vector<std::string> fromJson{report["title"].get<std::string>(), ""};
    for (const Json& quest : report["quests"]) {
        for (const Json& line : quest["lines"])
            fromJson.push_back(line.get<std::string>());
        fromJson.push_back("  ");
    }
    // The same lines, the game's bytes in UTF-8: compare the ASCII ones as
    // they are, and the others by their length in characters.
    ASSERT_EQ(fromJson.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(CodePoints(fromJson[i]), lines[i].size()) << lines[i];
        if (CodePoints(fromJson[i]) == fromJson[i].size()) {
            EXPECT_EQ(fromJson[i], lines[i]);
        }
    }
    EXPECT_EQ(fromJson[2], "Get Grüner Stein from Raubnest (E of München) (no limit from 1412/01/03)");
    EXPECT_EQ(report["save"], Json::parse(R"({"file": "DKSAVE3.SAV", "suffix": "3",
        "texts": ["Jörg", "Vier Reisende"], "date": {"year": 1415, "month": 3, "day": 9, "hour": 14},
        "endsEarly": false})"));
}

// A German report's words hold the game's umlauts beside names that are
// ASCII: its title and lines come out in UTF-8 (Run parses nothing else),
// each line the German text report's (which is UTF-8 too), while the
// direction stays the compass code.
TEST_F(TalloReportJson, GermanWordsAreUtf8)
{
    SaveBuilder save = Places();
    save.event(ReturnQuest(7, 1, 3, 1420, 11, 24))       // 2117 days left
        .event(RaubritterQuest(6, 3, 1415, 2, 1))        // 8 days late
        .event(From1412(DeliverQuest(7, 1, 92, 3)));
    game_.writeSave("SAVES/DKSAVE3.SAV", save);

    const Json report = Run({"--json", "--language=de"});
    EXPECT_EQ(report["title"], "Aufträge für DKSAVE3.SAV Jörg Vier Reisende 1415/3/9  Stunde 14");
    ASSERT_EQ(report["quests"].size(), 3u);
    EXPECT_EQ(report["quests"][0]["lines"],
              Json::parse(R"(["Bringe Heiltrank zurück zu Hanse in Town3 bis 1420/12/24"])"));
    EXPECT_EQ(report["quests"][0]["giver"]["name"], "Hanse");
    EXPECT_EQ(report["quests"][1]["lines"][0],
              "Raubritter-Auftrag (Meddici) - kehre zurück nach - Town3 bis 1415/03/01");
    EXPECT_EQ(report["quests"][2]["lines"],
              Json::parse(R"x(["Hole Heiltrank aus Raubnest (O von München) (ohne Frist ab 1412/01/03)",
                               "Liefere an Hanse in Town3"])x"));
    EXPECT_EQ(report["quests"][2]["destination"]["direction"], "E");

    // The lines as the text report has them, in UTF-8.
    const ProcessResult text = RunTalloReport({"--language=de", game_.root()});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string fromJson = report["title"].get<std::string>() + "\n\n";
    for (const Json& quest : report["quests"]) {
        for (const Json& line : quest["lines"])
            fromJson += line.get<std::string>() + "\n";
        fromJson += "  \n";
    }
    EXPECT_EQ(fromJson, text.out);

    // The days left, after the deadline of the lines shown.
    const Json days = Run({"--json", "--language=de", "--days-left"});
    EXPECT_EQ(days["quests"][0]["lines"][0],
              "Bringe Heiltrank zurück zu Hanse in Town3 bis 1420/12/24 (noch 2117 Tage)");
    EXPECT_EQ(days["quests"][1]["lines"][0],
              "Raubritter-Auftrag (Meddici) - kehre zurück nach - Town3 bis 1415/03/01 (8 Tage überfällig)");
}

// The seven letters of the game's character set are the letters they are,
// in the names, the save's texts, the title and the lines, in either
// language, and in the list of saves.
TEST_F(TalloReportJson, TheGamesLettersAreTheirCharacters)
{
    game_.writeSave("SAVES/DKSAVE1.SAV", GameLetterSave());
    const std::vector<GameLetter>& letters = GameLetters();
    for (const char* language : {"en", "de"}) {
        const bool german = std::string_view(language) == "de";
        const Json report = Run({"--json", std::string("--language=") + language});
        EXPECT_EQ(report["save"]["texts"], Json({"Jörg", "Die Träumer"}));
        EXPECT_EQ(report["title"], german ? "Aufträge für DKSAVE1.SAV Jörg Die Träumer 1404/3/9  Stunde 14"
                                          : "Quests for DKSAVE1.SAV Jörg Die Träumer 1404/3/9  hour 14");
        ASSERT_EQ(report["quests"].size(), letters.size());
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const Json& quest = report["quests"][i];
            const std::string shown = letters[i].shown;
            EXPECT_EQ(quest["destination"]["name"], shown) << letters[i].row;
            EXPECT_EQ(quest["giver"]["name"], german ? "Bürgermeister" : "Mayor");
            EXPECT_EQ(quest["lines"], Json({german ? "Bringe Heiltrank zurück zu Bürgermeister in " + shown + " bis 1420/01/02"
                                                   : "Return Heiltrank to Mayor at " + shown + " by 1420/01/02"}))
                << letters[i].row;
        }
    }
    EXPECT_EQ(Run({"--json", "--list"})["saves"][0]["texts"], Json({"Jörg", "Die Träumer"}));
}

// Every byte from 0x80 on, which the game's own files do not hold, is one
// character of code page 437.
TEST_F(TalloReportJson, HighBytesAreCodePage437)
{
    std::string high;
    for (int b = 0x80; b < 0xD0; ++b)
        high += static_cast<char>(b);  // the 80 bytes of the second text
    SaveBuilder save;
    save.texts("\xE1\xFF", high);
    game_.writeSave("SAVES/DKSAVE1.SAV", save);
    const Json texts = Run({"--json"})["save"]["texts"];
    EXPECT_EQ(texts[0], "ß\u00a0");
    const std::string second = texts[1];
    EXPECT_EQ(CodePoints(second), 80u);
    EXPECT_TRUE(second.starts_with("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤"));
    EXPECT_TRUE(second.ends_with("╚╔╩╦╠═╬╧"));
}

// Names that need escaping or code page 437 at every place of every length
// up to a place name's full 20 bytes, and every byte that the game's texts
// can hold (0x01 to 0xFF; a 0 ends a text) in names at their fields' full
// length: an item's 46 bytes, a place's 20, the save's two texts of 21 and
// 80. Each comes back as the game has it, in UTF-8, and the lines are the
// text report's.
TEST_F(TalloReportJson, EveryByteInNamesOfEveryLength)
{
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const auto cycle = [&](std::size_t from, std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += everyByte[(from + i) % everyByte.size()];
        return text;
    };

    ItemListBuilder items;
    items.item("");
    std::vector<std::string> itemNames;
    for (std::size_t i = 0; i < 6; ++i)
        items.item(itemNames.emplace_back(cycle(46 * i, 46)));
    game_.writeItems(items);

    // Towns 10 to 22 with every byte, and sites from 94 on, each with one
    // byte to escape or to turn into UTF-8 amid plain ones.
    std::vector<PlaceSpec> places;
    for (int i = 0; i < 430; ++i)
        places.push_back({(i < 92 ? "Town" : "Site") + std::to_string(i), -20000, -20000});
    places[5] = {cycle(200, 20), 0, 0};
    places[92] = {"Raubnest", 50, 0};
    for (std::size_t i = 0; i < 13; ++i)
        places[10 + i].name = cycle(20 * i, 20);
    const char special[] = {'"', '\\', '\x01', '\n', '\x1f', '\x7f', '\x80', '\xff'};
    std::size_t site = 94;
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at, ++site) {
            places[site].name = std::string(length, 'a');
            places[site].name[at] = special[site % sizeof special];
        }
    }
    SaveBuilder built;
    built.texts(cycle(0, 21), cycle(21, 80)).date(1415, 2, 9, 14);
    for (const PlaceSpec& place : places)
        built.place(place);
    std::vector<std::string> destinations;
    for (std::size_t i = 0; i < 13; ++i) {
        built.event(ReturnQuest(10, 1 + static_cast<int>(i % 6), 10 + static_cast<int>(i), 1420, 0, 2));
        destinations.push_back(places[10 + i].name);
    }
    for (std::size_t i = 94; i < site; ++i) {
        built.event(RaubritterQuest(4, static_cast<int>(i), 1416, 5, 1));
        destinations.push_back(places[i].name);
    }
    built.event(DeliverQuest(7, 6, 92, 10));  // from a site near town 5, to town 10
    destinations.push_back("Raubnest");
    game_.writeSave("SAVES/DKSAVE3.SAV", built);

    const Json report = Run({"--json"});
    EXPECT_EQ(report["save"]["texts"], Json({Utf8FromGame(cycle(0, 21)), Utf8FromGame(cycle(21, 80))}));
    const Json& quests = report["quests"];
    ASSERT_EQ(quests.size(), destinations.size());
    for (std::size_t i = 0; i < destinations.size(); ++i)
        EXPECT_EQ(quests[i]["destination"]["name"], Utf8FromGame(destinations[i])) << i;
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(quests[i]["item"]["name"], Utf8FromGame(itemNames[i % 6])) << i;
    const Json& deliver = quests.back();
    EXPECT_EQ(deliver["item"]["name"], Utf8FromGame(itemNames[5]));
    EXPECT_EQ(deliver["delivery"]["name"], Utf8FromGame(places[10].name));
    EXPECT_EQ(deliver["destination"]["nearestTown"], Utf8FromGame(places[5].name.substr(0, 10)));

    // The text report, its lines parted by line feeds that the names hold
    // too, is the JSON's title and lines, each quest's followed by "  ".
    const ProcessResult text = RunTalloReport({game_.root()});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string fromJson = report["title"].get<std::string>() + "\n\n";
    for (const Json& quest : quests) {
        for (const Json& line : quest["lines"])
            fromJson += line.get<std::string>() + "\n";
        fromJson += "  \n";
    }
    EXPECT_EQ(fromJson, Utf8FromGame(text.out));

    const Json list = Run({"--list", "--json"});
    ASSERT_EQ(list["saves"].size(), 1u);
    EXPECT_EQ(list["saves"][0]["texts"], report["save"]["texts"]);
}

// A report longer than the blocks of memory it is formed in (2 MiB each),
// in the save's order and sorted: every quest once, whole, in its place.
TEST_F(TalloReportJson, ThousandsOfQuests)
{
    constexpr int kQuests = 5000;  // some 3 MB of JSON
    SaveBuilder save = Places();
    for (int i = 0; i < kQuests; ++i)
        save.event(ReturnQuest(i % 12, 1 + i % 2, i % 430, 1416 + i % 80, i % 12, 1 + i % 28));
    game_.writeSave("SAVES/DKSAVE3.SAV", save);

    const Json all = Run({"--json"});
    ASSERT_EQ(all["quests"].size(), static_cast<std::size_t>(kQuests));
    for (int i = 0; i < kQuests; ++i) {
        const Json& quest = all["quests"][static_cast<std::size_t>(i)];
        ASSERT_EQ(quest["destination"]["index"], i % 430) << i;
        ASSERT_EQ(quest["deadline"]["year"], 1416 + i % 80) << i;
        ASSERT_EQ(quest["deadline"]["month"], 1 + i % 12) << i;
        ASSERT_EQ(quest["deadline"]["day"], 1 + i % 28) << i;
    }

    const Json sorted = Run({"--json", "--sort=deadline", "--days-left"});
    ASSERT_EQ(sorted["quests"].size(), static_cast<std::size_t>(kQuests));
    for (std::size_t i = 1; i < sorted["quests"].size(); ++i)
        ASSERT_LE(sorted["quests"][i - 1]["daysLeft"], sorted["quests"][i]["daysLeft"]) << i;
}

TEST_F(TalloReportJson, ListGivesEverySaveAndTheNewest)
{
    constexpr std::int64_t kT = 1000000000LL * 1000000000LL;  // 2001-09-09T01:46:40Z
    game_.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder().texts("Alt", "Erste").date(1401, 0, 2, 3));
    game_.writeSave("SAVES/dksave2.sav", SaveBuilder().texts("Neu", "Zweite").date(1402, 11, 31, 23));
    game_.setModified("SAVES/DKSAVE1.SAV", kT);
    game_.setModified("SAVES/dksave2.sav", kT + 1500000000LL);
    const Json list = Run({"--list", "--json"});
    EXPECT_EQ(list, Json::parse(R"({"version": 1, "saves": [
        {"file": "DKSAVE1.SAV", "suffix": "1", "texts": ["Alt", "Erste"],
         "date": {"year": 1401, "month": 1, "day": 2, "hour": 3}, "endsEarly": false,
         "modified": "2001-09-09T01:46:40.000Z"},
        {"file": "dksave2.sav", "suffix": "2", "texts": ["Neu", "Zweite"],
         "date": {"year": 1402, "month": 12, "day": 31, "hour": 23}, "endsEarly": false,
         "modified": "2001-09-09T01:46:41.500Z"}],
        "newest": "2"})"));

    std::filesystem::remove_all(game_.path("SAVES"));
    EXPECT_EQ(Run({"--list", "--json"}), Json::parse(R"({"version": 1, "saves": [], "newest": null})"));
}

// File names are the file system's, in UTF-8, not the game's text; a name
// that is not UTF-8 has U+FFFD for its stray bytes and its own bytes in
// fileBytes, and so has the newest suffix (newestBytes). What --list gives
// as the newest suffix, --save takes, and so the suffix's own bytes.
struct NameCase : Row {
    std::string suffix;       // as the file system has it
    std::string shown;        // the suffix in the JSON
    const char* fileBytes;    // base64 of the file name; null when it is UTF-8
    const char* suffixBytes;  // base64 of the suffix; null when it is UTF-8
    bool windowsToo;          // Windows file names are UTF-16: always UTF-8 here
};

class JsonFileName : public TalloReportJson, public ::testing::WithParamInterface<NameCase> {};

TEST_P(JsonFileName, IsTheFileSystemsNameInUtf8)
{
    const NameCase& c = GetParam();
#if TALLO_WINDOWS
    if (!c.windowsToo)
        GTEST_SKIP() << "a Windows file name is UTF-16, and never anything but UTF-8 here";
#endif
    game_.writeSave("SAVES/DKSAVE" + c.suffix + ".SAV", SaveBuilder().texts("J\x94rg", "Vier").date(1415, 2, 9, 14));
    Json expected = {{"file", "DKSAVE" + c.shown + ".SAV"}};
    if (c.fileBytes)
        expected["fileBytes"] = c.fileBytes;
    expected["suffix"] = c.shown;
    expected["endsEarly"] = false;

    Json list = Run({"--list", "--json"});
    ASSERT_EQ(list["saves"].size(), 1u);
    Json entry = list["saves"][0];
    for (const char* game : {"texts", "date", "modified"})
        entry.erase(game);
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(list["newest"], c.shown);
    if (c.suffixBytes)
        EXPECT_EQ(list["newestBytes"], c.suffixBytes);
    else
        EXPECT_FALSE(list.contains("newestBytes"));

    // The newest suffix as a script takes it from the list names the save
    // again, and so does the suffix's own bytes.
    for (const std::string& suffix : {list["newest"].get<std::string>(), c.suffix}) {
        SCOPED_TRACE(suffix);
        Json report = Run({"--json", "--save", suffix});
        Json save = report["save"];
        EXPECT_EQ(save["texts"], Json::parse(R"(["Jörg", "Vier"])"));
        save.erase("texts");
        save.erase("date");
        EXPECT_EQ(save, expected);
        EXPECT_EQ(report["title"], "Quests for DKSAVE" + c.shown + ".SAV Jörg Vier 1415/3/9  hour 14");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonFileName,
    ::testing::Values(NameCase{{"Umlaut"}, "\xC3\xA4", "ä", nullptr, nullptr, true},
                      NameCase{{"InvalidByte"}, "\xFF", "\xEF\xBF\xBD", "REtTQVZF/y5TQVY=", "/w==", false},
                      NameCase{{"CutSequence"}, "\xC3" "1", "\xEF\xBF\xBD" "1", "REtTQVZFwzEuU0FW", "wzE=", false},
                      NameCase{{"InvalidByteInSmallLetters"}, "x\xFE", "x\xEF\xBF\xBD", "REtTQVZFeP4uU0FW", "eP4=",
                               false}),
    RowName);

// The suffix as the JSON writes it names a save only where no other save,
// nor a save with that very suffix, reads so too.
struct WrittenSuffixCase : Row {
    std::vector<std::string> suffixes;  // the saves', as the file system has them
    std::string given;                  // to --save
    int reported;                       // the index of the save whose report comes; -1: none is there
};

class SuffixAsWritten : public TalloReportJson, public ::testing::WithParamInterface<WrittenSuffixCase> {};

TEST_P(SuffixAsWritten, NamesTheOneSaveThatReadsSo)
{
#if TALLO_WINDOWS
    GTEST_SKIP() << "a Windows file name is UTF-16, and never anything but UTF-8 here";
#endif
    const WrittenSuffixCase& c = GetParam();
    for (std::size_t i = 0; i < c.suffixes.size(); ++i)
        game_.writeSave("SAVES/DKSAVE" + c.suffixes[i] + ".SAV", SaveBuilder().texts("Save" + std::to_string(i), "T"));
    const ProcessResult run = RunTalloReport({"--json", "--save", c.given, game_.root()});
    if (c.reported < 0) {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out)["save"]["texts"][0], "Save" + std::to_string(c.reported));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuffixAsWritten,
    ::testing::Values(
        WrittenSuffixCase{{"OneSave"}, {"1", "\xFF"}, "\xEF\xBF\xBD", 1},
        WrittenSuffixCase{{"InOtherLetters"}, {"a\xFF"}, "A\xEF\xBF\xBD", 0},
        // Which of the two was meant cannot be told.
        WrittenSuffixCase{{"TwoSavesReadTheSame"}, {"\xFE", "\xFF"}, "\xEF\xBF\xBD", -1},
        // A save whose name holds U+FFFD itself is that save.
        WrittenSuffixCase{{"TheVerySuffixWins"}, {"\xFF", "\xEF\xBF\xBD"}, "\xEF\xBF\xBD", 1},
        WrittenSuffixCase{{"NoSaveReadsSo"}, {"\xFF"}, "x\xEF\xBF\xBD", -1}),
    RowName);

// A save that ends before its own counts say is marked so, with its size
// and the size its counts say, in its report and in the list; the line on
// standard error is as for the text report.
struct EarlyCase : Row {
    std::size_t size;    // of the save, cut
    std::size_t needed;  // what the counts left in it say
    std::vector<std::string> options;
};

class JsonEndsEarly : public TalloReportJson, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(JsonEndsEarly, IsMarkedInTheReportAndTheList)
{
    const EarlyCase& c = GetParam();
    SaveBuilder whole = Places().event(ReturnQuest(10, 1, 5, 1420, 11, 24));
    std::vector<std::uint8_t> bytes = whole.bytes();
    ASSERT_LT(c.size, bytes.size());
    bytes.resize(c.size);
    game_.writeBytes("SAVES/DKSAVE3.SAV", bytes);
    game_.writeSave("SAVES/DKSAVE4.SAV", whole);
    game_.setModified("SAVES/DKSAVE3.SAV", 2000000000LL * 1000000000LL);
    game_.setModified("SAVES/DKSAVE4.SAV", 1000000000LL * 1000000000LL);

    std::vector<std::string> args = c.options;
    args.push_back(game_.root());
    const ProcessResult run = RunTalloReport(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tallo-report: DKSAVE3.SAV ends early: " + std::to_string(c.size) + " of " +
                           std::to_string(c.needed) + " bytes; the report shows what there is\n");
    const OrderedJson report = OrderedJson::parse(run.out);
    EXPECT_EQ(report.dump(2) + "\n", run.out);
    const OrderedJson& save = report["save"];
    EXPECT_EQ(save["endsEarly"], true);
    EXPECT_EQ(save["bytesRead"], c.size);
    EXPECT_EQ(save["bytesExpected"], c.needed);
    // After the save's date, in this order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : save.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "suffix", "texts", "date", "endsEarly", "bytesRead",
                                              "bytesExpected"}));

    // The whole save is not marked, and has no sizes.
    const Json other = Run({"--json", "--save", "4"});
    EXPECT_EQ(other["save"]["endsEarly"], false);
    EXPECT_FALSE(other["save"].contains("bytesRead"));
    EXPECT_FALSE(other["save"].contains("bytesExpected"));

    const Json list = Run({"--list", "--json"});
    ASSERT_EQ(list["saves"].size(), 2u);
    EXPECT_EQ(list["saves"][0]["endsEarly"], true);
    EXPECT_EQ(list["saves"][0]["bytesRead"], c.size);
    EXPECT_EQ(list["saves"][0]["bytesExpected"], c.needed);
    EXPECT_EQ(list["saves"][1]["endsEarly"], false);
    EXPECT_FALSE(list["saves"][1].contains("bytesRead"));
    EXPECT_EQ(list["newest"], "3");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonEndsEarly,
    // Places() with its quest: no blocks, one event and 430 places, 25385
    // bytes; cut before its counts, those read as 0.
    ::testing::Values(EarlyCase{{"Empty"}, 0, 397, {"--json"}},
                      EarlyCase{{"CutInTheHeader"}, 60, 397, {"--json"}},
                      EarlyCase{{"CutInThePlaces"}, 1000, 25385, {"--json"}},
                      EarlyCase{{"CutInTheLastPlaceSorted"}, 25384, 25385, {"--json", "--sort", "deadline"}},
                      EarlyCase{{"CutInThePlacesChosen"}, 1000, 25385, {"--json", "--kind", "return", "--save", "3"}}),
    RowName);

// On an error the line on standard error and the exit status are as for the
// text, and nothing goes to standard output.
TEST_F(TalloReportJson, ErrorsWriteNothing)
{
    game_.writeSave("SAVES/DKSAVE1.SAV", Places().event(RaubritterQuest(10, 93, 1416, 0, 9)));
    std::filesystem::remove(game_.path("darkland.lst"));
    const ProcessResult missing = RunTalloReport({"--json", game_.root()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, RunTalloReport({game_.root()}).err);

    const ProcessResult usage = RunTalloReport({"--json", "--page-mode", "--lines-per-page", "3", game_.root()});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
}

} // namespace
