// The quest log's core: statuses, the way from the party, where the party
// is, the table's cells, the summary line, quest identities from save to
// save, what changed since another save, the finished quests of earlier
// saves, and the CSV.

#include "core/QuestLog.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Report.h"
#include "core/SaveScan.h"
#include "core/ShowOptions.h"

namespace {

// The game's date is 1404/06/02; the party stands on Würzburg (place 0,
// stored with the game's ü) at (100, 300). Months are stored from 0.
//   quest 0  Return Item1 to Merchant at Aachen    by 1404/05/28   5 days late
//   quest 1  Raubritter (Foreign Trader) to Bonn   by 1404/06/02   due today
//   quest 2  Return Item2 to Meddici at Celle      by 1404/06/20   18 days
//   quest 3  Deliver Item3 from Celle to Aachen    no limit
//   quest 4  Return Item4 to Mayor at Aachen       by 1404/09/01   91 days
SaveBuilder LogSave()
{
    // Places and events are numbered in the order they are added here, and the tests pass those
    // numbers around: place 1 is Aachen, quest 3 the delivery. Put new entries at the end. A test
    // that appends its own to this save relies on getting place 4 and quest 5.
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 5, 2, 14).party(0, 100, 300);
    save.place({"W|rzburg", 100, 300}).place({"Aachen", 110, 300}).place({"Bonn", 100, 330});
    save.place({"Celle", 100, 350});
    // ReturnQuest takes giver, item, place and then the deadline's year, month from 0 and day: (0,
    // 1, 1, 1404, 4, 28) is giver 0 (Merchant), Item1, Aachen, 1404/05/28.
    save.event(ReturnQuest(0, 1, 1, 1404, 4, 28));
    save.event(RaubritterQuest(4, 2, 1404, 5, 2));
    save.event(ReturnQuest(6, 2, 3, 1404, 5, 20));
    // A delivery takes giver, item, the place to fetch from and the place to bring to, and no
    // deadline: Item3 goes from place 3 to place 1.
    save.event(DeliverQuest(0, 3, 3, 1));
    save.event(ReturnQuest(10, 4, 1, 1404, 8, 1));
    return save;
}

// Gives each test its own temporary game folder. Saves are written there as files and read back
// with LoadReport, so the quest log is tested on reports that came through the real loading path.
// googletest builds a new fixture object for every test, so no save is carried over to the next
// one.
class QuestLogTest : public ::testing::Test {
protected:
    // Writes the save as number 1 and loads it into report_. The result refers to that one member:
    // a second Load in the same test replaces what an earlier reference shows, so finish the
    // checks on one report before loading the next, or use LoadOther.
    const Report& Load(const SaveBuilder& save, ReportLanguage language = ReportLanguage::English)
    {
        Write("1", save);
        const auto error = LoadReport(GameFolder(game_.root()),
                                      ReportSource{"SAVES/DKSAVE1.SAV", "1", false, true, language}, report_);
        // The streamed text is evaluated only when the expectation fails, so error is dereferenced
        // only when it holds one.
        EXPECT_FALSE(error) << error->Diagnostic();
        return report_;
    }
    // Writes the item names along with each save, so a report can name Item1 and its like
    // whichever save is written first. Writing a suffix again replaces that save's file.
    void Write(const std::string& suffix, const SaveBuilder& save)
    {
        game_.writeItems(NumberedItems(8));
        game_.writeSave("SAVES/DKSAVE" + suffix + ".SAV", save);
    }
    // Returns its report by value, so a test can hold two at once, as ChangesSince needs. The save
    // must have been written before. The suffix also goes in as the second field of the source,
    // and comes back as lastSeen when changes between two saves are listed.
    Report LoadOther(const std::string& suffix, ReportLanguage language = ReportLanguage::English)
    {
        Report report;
        const auto error =
            LoadReport(GameFolder(game_.root()),
                       ReportSource{"SAVES/DKSAVE" + suffix + ".SAV", suffix, false, true, language}, report);
        EXPECT_FALSE(error) << error->Diagnostic();
        return report;
    }

    TempGameFolder game_;
    Report report_;
};

// ---------------------------------------------------------------------------
// Status

struct StatusCase : Row {
    // Negative once the deadline has passed, 0 on the day itself. Empty has two meanings, which
    // noLimit tells apart: no deadline at all, or one whose days cannot be counted.
    std::optional<int> daysLeft;
    bool noLimit;
    QuestStatus status;
};

// Needs no save: the status follows from the two values alone.
class Status : public ::testing::TestWithParam<StatusCase> {};

TEST_P(Status, FollowsTheDaysLeft)
{
    EXPECT_EQ(StatusOf(GetParam().daysLeft, GetParam().noLimit), GetParam().status);
}

// The counts sit on both sides of each border: below 0 is late, 0 is due today, 1 to 30 is due
// soon, and 31 is open again.
INSTANTIATE_TEST_SUITE_P(Cases, Status,
                         ::testing::Values(StatusCase{{"ManyDaysLate"}, -400, false, QuestStatus::Late},
                                           StatusCase{{"OneDayLate"}, -1, false, QuestStatus::Late},
                                           StatusCase{{"DueToday"}, 0, false, QuestStatus::DueToday},
                                           StatusCase{{"OneDayLeft"}, 1, false, QuestStatus::DueSoon},
                                           StatusCase{{"ThirtyDaysLeft"}, 30, false, QuestStatus::DueSoon},
                                           StatusCase{{"ThirtyOneDaysLeft"}, 31, false, QuestStatus::Open},
                                           StatusCase{{"NoLimit"}, std::nullopt, true, QuestStatus::NoLimit},
                                           // A deadline that is no date of the calendar: nothing says late.
                                           StatusCase{{"NoCount"}, std::nullopt, false, QuestStatus::Open}),
                         RowName);

// The expected words are UTF-8, with the umlauts written as byte escapes, so the test does not
// depend on the encoding the compiler assumes for this source.
struct StatusWordsCase : Row {
    QuestStatus status;
    const char* english;
    const char* german;
};

class StatusInWords : public ::testing::TestWithParam<StatusWordsCase> {};

TEST_P(StatusInWords, InBothLanguages)
{
    EXPECT_EQ(StatusWords(GetParam().status, ReportLanguage::English), GetParam().english);
    EXPECT_EQ(StatusWords(GetParam().status, ReportLanguage::German), GetParam().german);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusInWords,
    ::testing::Values(StatusWordsCase{{"Late"}, QuestStatus::Late, "late", "versp\xC3\xA4tet"},
                      StatusWordsCase{{"DueToday"}, QuestStatus::DueToday, "due today", "heute f\xC3\xA4llig"},
                      StatusWordsCase{{"DueSoon"}, QuestStatus::DueSoon, "due soon", "bald f\xC3\xA4llig"},
                      StatusWordsCase{{"Open"}, QuestStatus::Open, "open", "offen"},
                      StatusWordsCase{{"NoLimit"}, QuestStatus::NoLimit, "no limit", "ohne Frist"}),
    RowName);

// ---------------------------------------------------------------------------
// From the party

struct WayCase : Row {
    // Map units, with y growing to the south: a site at y 290 lies north of a party at y 300.
    int partyX, partyY;
    int siteX, siteY;
    long long distance;
    // Counts clockwise in eighths from north: 0 is N, 2 is E, 4 is S and 7 is NW.
    int compass;  // -1 at the party's spot
    const char* english;
    const char* german;
};

// Takes the save helpers from QuestLogTest and only the parameter interface from googletest.
// TestWithParam would bring in testing::Test a second time, which the fixture already derives
// from.
class WayFromParty : public QuestLogTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayFromParty, CountsXFourfoldAndLooksAsTheMapIsDrawn)
{
    const WayCase& c = GetParam();
    // FromPartyTo has no language argument. Its direction is in the language the report was loaded
    // in, so the save is loaded once for each.
    for (const ReportLanguage language : {ReportLanguage::English, ReportLanguage::German}) {
        SaveBuilder save;
        // Place -1 puts the party in no town, which leaves the coordinates to say where it is.
        save.date(1404, 5, 2, 14).party(-1, c.partyX, c.partyY);
        save.place({"Town", 0, 0})
            .place({"Site", static_cast<std::int16_t>(c.siteX), static_cast<std::int16_t>(c.siteY)});
        // Place 1, the site, is the quest's target. Town only takes up number 0, so a mix-up of
        // the two places would show in the result.
        save.event(RaubritterQuest(0, 1, 1404, 6, 1));
        const Report& report = Load(save, language);
        const std::optional<FromParty> way = FromPartyTo(report, 0);
        // Stops the test here when there is no way, as the lines below dereference it.
        ASSERT_TRUE(way);
        EXPECT_EQ(way->distance, c.distance);
        EXPECT_EQ(way->compass, c.compass);
        EXPECT_EQ(way->direction, language == ReportLanguage::German ? c.german : c.english);
        // The distance orders as Sort By Nearest does: its rounded root.
        const long long squared = *DistanceSquared(report, 0);
        // With 2 x units and 8 rows the square is 8 * 8 + 8 * 8 = 128, its root 11.31, and the
        // distance 11.
        EXPECT_EQ(way->distance, std::llround(std::sqrt(static_cast<double>(squared))));
    }
}

// An x unit counts as 4 rows, so 8 x units and 8 rows give the root of 32 * 32 + 8 * 8, 32.98,
// rounded to 33. The half unit by which odd rows are shifted enters the compass but not the
// distance: from (100, 301) to (100, 300) the distance stays 1, while the direction turns to NW.
INSTANTIATE_TEST_SUITE_P(Cases, WayFromParty,
                         ::testing::Values(WayCase{{"North"}, 100, 300, 100, 290, 10, 0, "N", "N"},
                                           WayCase{{"South"}, 100, 300, 100, 340, 40, 4, "S", "S"},
                                           // 5 x units are 20 y units.
                                           WayCase{{"East"}, 100, 300, 105, 300, 20, 2, "E", "O"},
                                           WayCase{{"West"}, 100, 300, 90, 300, 40, 6, "W", "W"},
                                           // 2 x units east are as far as 8 rows north: the diagonal.
                                           WayCase{{"NorthEastOnTheDrawnShape"}, 100, 300, 102, 292, 11, 1, "NE", "NO"},
                                           WayCase{{"SouthWest"}, 100, 300, 98, 308, 11, 5, "SW", "SW"},
                                           // 8 x units and 8 rows: far more east than south once drawn.
                                           WayCase{{"XUnitsAreWide"}, 100, 300, 108, 308, 33, 2, "E", "O"},
                                           // An odd row lies half an x unit east: the even row right
                                           // above lies to the north-west of it, not to the north.
                                           WayCase{{"OddRowsAreShifted"}, 100, 301, 100, 300, 1, 7, "NW", "NW"},
                                           WayCase{{"RoundsTheDistance"}, 100, 300, 103, 305, 13, 2, "E", "O"},
                                           WayCase{{"AtThePartysSpot"}, 100, 300, 100, 300, 0, -1, "", ""}),
                         RowName);

// Either end may be missing: the quest's place, when the save does not hold its number, or the
// party's position, when it is off the map. In both cases the result is empty and not a distance
// of 0, which would mean the party's own spot.
TEST_F(QuestLogTest, NoWayWithoutThePartyOrTheSite)
{
    SaveBuilder save;
    save.date(1404, 5, 2, 14).party(-1, 100, 300).place({"Site", 110, 300});
    // Place 0 is the only one in this save. Quest 0 points to it and so proves that the party's
    // side is in order before quest 1 is found to have no way.
    save.event(RaubritterQuest(0, 0, 1404, 6, 1)).event(RaubritterQuest(0, 7, 1404, 6, 1));  // 7 is not held
    const Report& report = Load(save);
    EXPECT_TRUE(FromPartyTo(report, 0));
    EXPECT_FALSE(FromPartyTo(report, 1));
    save.party(-1, 100, 2000);  // off the map
    // This Load refills the report that the reference above shows, so it has to come after the
    // checks on the first save.
    EXPECT_FALSE(FromPartyTo(Load(save), 0));
}

// ---------------------------------------------------------------------------
// Where the party is

struct WhereCase : Row {
    // The place is the number of the town the party stands in, or -1 for none. A number the save
    // does not hold is treated as none, and the coordinates decide.
    int place, x, y;
    const char* english;
    const char* german;
};

// Both expected texts are empty when the party is off the map, which is how a caller can tell that
// there is nothing to say.
class PartyPlace : public QuestLogTest, public ::testing::WithParamInterface<WhereCase> {};

TEST_P(PartyPlace, SaysTheTownOrTheWayFromTheNearest)
{
    SaveBuilder save;
    save.date(1404, 5, 2, 14).party(GetParam().place, GetParam().x, GetParam().y);
    // The three places lie far apart, so which one is nearest is never a close call in the cases
    // below.
    save.place({"W|rzburg", 100, 300}).place({"K{ln", 40, 100}).place({"Burg", 200, 600});
    // The language is given twice, once to load the report and once for the sentence; the two are
    // kept the same here.
    EXPECT_EQ(PartyWhere(Load(save), ReportLanguage::English), GetParam().english);
    EXPECT_EQ(PartyWhere(Load(save, ReportLanguage::German), ReportLanguage::German), GetParam().german);
}

// The direction is that of the party seen from the town, the reverse of WayFromParty. It also
// follows another measure: (105, 305) lies 5 x units and 5 rows from W\xC3\xBCrzburg and is
// expected to be SE, whereas 8 x units and 8 rows, the same proportion, are E in WayFromParty. One
// compass cannot simply take the place of the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyPlace,
    ::testing::Values(
        WhereCase{{"AtATown"}, 0, 100, 300, "at W\xC3\xBCrzburg", "in W\xC3\xBCrzburg"},
        WhereCase{{"AtAnotherTown"}, 1, 40, 100, "at K\xC3\xB6ln", "in K\xC3\xB6ln"},
        WhereCase{{"InTheWildernessSouthEast"},
                  -1,
                  105,
                  305,
                  "in the wilderness, SE of W\xC3\xBCrzburg",
                  "in der Wildnis, SO von W\xC3\xBCrzburg"},
        WhereCase{{"InTheWildernessNorth"},
                  -1,
                  40,
                  80,
                  "in the wilderness, N of K\xC3\xB6ln",
                  "in der Wildnis, N von K\xC3\xB6ln"},
        // A town the save does not hold: the way from the nearest.
        WhereCase{{"AtATownNotHeld"}, 50, 190, 600, "in the wilderness, W of Burg", "in der Wildnis, W von Burg"},
        WhereCase{{"OffTheMap"}, -1, 100, 2000, "", ""}),
    RowName);

// ---------------------------------------------------------------------------
// Cells

TEST_F(QuestLogTest, CellsOfEachKind)
{
    const Report& report = Load(LogSave());
    const QuestCells back = CellsOf(report, 0, ReportLanguage::English);
    EXPECT_EQ(back.status, QuestStatus::Late);
    EXPECT_EQ(back.statusText, "late");
    // The text keeps the sign, so a late quest shows a negative count, and a quest due today shows
    // 0 and not an empty cell.
    EXPECT_EQ(back.daysLeftText, "-5");
    EXPECT_EQ(back.deadline, "1404/05/28");
    EXPECT_EQ(back.kind, "Return");
    EXPECT_EQ(back.what, "Item1");
    // A return quest has no place to fetch from, so the cell is empty, while the destination
    // stands under To.
    EXPECT_EQ(back.from, "");
    EXPECT_EQ(back.to, "Aachen");
    EXPECT_EQ(back.giver, "Merchant");
    // Aachen is 10 x units east of the party, and each counts as 4 rows: 40.
    EXPECT_EQ(back.distanceText, "40");
    EXPECT_EQ(back.directionText, "E");

    // The report was loaded in English and the cells are asked for in German: the status and the
    // giver follow the argument, not the report. The direction proves nothing about this, since S
    // is the same in both languages.
    const QuestCells raid = CellsOf(report, 1, ReportLanguage::German);
    EXPECT_EQ(raid.statusText, "heute f\xC3\xA4llig");
    EXPECT_EQ(raid.daysLeftText, "0");
    EXPECT_EQ(raid.kind, "Raubritter");
    // A Raubritter quest has no item, so What holds the place, the same as To.
    EXPECT_EQ(raid.what, "Bonn");
    EXPECT_EQ(raid.to, "Bonn");
    EXPECT_EQ(raid.giver, "Fremder H\xC3\xA4ndler");
    EXPECT_EQ(raid.distanceText, "30");
    EXPECT_EQ(raid.directionText, "S");

    const QuestCells deliver = CellsOf(report, 3, ReportLanguage::English);
    EXPECT_EQ(deliver.status, QuestStatus::NoLimit);
    // Without a limit there is nothing to count, so both the days and the deadline are empty; the
    // status alone says why.
    EXPECT_EQ(deliver.daysLeftText, "");
    EXPECT_EQ(deliver.deadline, "");
    EXPECT_EQ(deliver.kind, "Deliver");
    EXPECT_EQ(deliver.what, "Item3");
    EXPECT_EQ(deliver.from, "Celle");
    EXPECT_EQ(deliver.to, "Aachen");
    // The way leads to Celle, where the item is to be fetched, 50 rows south of the party. The way
    // to Aachen, where it ends up, would be 40.
    EXPECT_EQ(deliver.distanceText, "50");
}

// The stored names use | for \xC3\xBC, so the appended place 4 shows whether the text was decoded
// to UTF-8. The quest appended with it is number 5.
TEST_F(QuestLogTest, QuestLineTextIsTheReportsLinesDecoded)
{
    SaveBuilder save = LogSave();
    save.place({"N|rnberg", 120, 300});
    save.event(ReturnQuest(10, 1, 4, 1404, 8, 1));
    const Report& report = Load(save);
    EXPECT_EQ(QuestLineText(report, 5), "Return Item1 to Mayor at N\xC3\xBCrnberg by 1404/09/01");
    // A delivery has two parts, the fetching and the handing over, which come out as one text with
    // a single blank between them. The two blanks before the bracket belong to the first part and
    // are kept.
    EXPECT_EQ(QuestLineText(report, 3),
              "Get Item3 from Celle  (no limit from 1400/01/01) Deliver to Merchant at Aachen");
}

// ---------------------------------------------------------------------------
// Summary

TEST_F(QuestLogTest, SummaryCountsNamesTheNextAndWhereThePartyIs)
{
    const Report& report = Load(LogSave());
    // Open counts all five quests, the late one and the one without a limit included. Due within
    // 30 days counts quest 1 (today) and quest 2 (18 days), but not the late one. Next is the
    // quest with the earliest deadline, even when that has passed, hence quest 0.
    EXPECT_EQ(SummaryLine(report, ShowOptions{}, ReportLanguage::English),
              "5 open \xC2\xB7 1 late \xC2\xB7 2 due within 30 days \xC2\xB7 next: Return Item1 to Merchant at Aachen, "
              "5 days late \xC2\xB7 the party is at W\xC3\xBCrzburg");
    // From here on both references show the German report, so the English line had to be checked
    // first.
    const Report& german = Load(LogSave(), ReportLanguage::German);
    EXPECT_EQ(SummaryLine(german, ShowOptions{}, ReportLanguage::German),
              "5 offen \xC2\xB7 1 versp\xC3\xA4tet \xC2\xB7 2 in 30 Tagen f\xC3\xA4llig \xC2\xB7 als N\xC3\xA4"
              "chstes: "
              "Bringe Item1 zur\xC3\xBC"
              "ck zu Kaufmann in Aachen, 5 Tage \xC3\xBC"
              "berf\xC3\xA4llig \xC2\xB7 "
              "die Gruppe ist in W\xC3\xBCrzburg");
}

TEST_F(QuestLogTest, SummaryCountsOnlyTheQuestsShown)
{
    const Report& report = Load(LogSave());
    ShowOptions options;
    // Hides quests 0, 2 and 4. Quests 1 and 3 remain: two open, none late, and only quest 1 due
    // within 30 days, which makes it the next.
    options.returns = false;
    EXPECT_EQ(SummaryLine(report, options, ReportLanguage::English),
              "2 open \xC2\xB7 0 late \xC2\xB7 1 due within 30 days \xC2\xB7 next: Raubritter Quest (Foreign Trader) - "
              "return to - Bonn, today \xC2\xB7 the party is at W\xC3\xBCrzburg");
    // Starts again from the defaults, so that this step does not depend on the options set above.
    options = ShowOptions{};
    options.raubritter = options.returns = false;
    // Only a quest without a limit: no next quest.
    EXPECT_EQ(SummaryLine(report, options, ReportLanguage::English),
              "1 open \xC2\xB7 0 late \xC2\xB7 0 due within 30 days \xC2\xB7 the party is at W\xC3\xBCrzburg");
}

struct NextCase : Row {
    // The month counts from 0 as in the save: 5 and 7 are 1404/06/07, five days on, and 4 and 28
    // are 1404/05/28, five days back.
    int byMonth0, byDay;  // the one quest's deadline; the game's date is 1404/06/02
    const char* english;
    const char* german;
};

// One save with a single quest, so that quest is the next one in every case, whatever its
// deadline.
class NextQuestDays : public QuestLogTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextQuestDays, AreSaidInWords)
{
    SaveBuilder save;
    // With the party off the map the summary has no part about where it is, so the line ends with
    // the next quest's days. The ends_with checks below depend on that.
    save.date(1404, 5, 2, 14).party(-1, 100, 2000).place({"Aachen", 110, 300});
    save.event(ReturnQuest(0, 1, 0, 1404, GetParam().byMonth0, GetParam().byDay));
    const std::string english = SummaryLine(Load(save), ShowOptions{}, ReportLanguage::English);
    EXPECT_TRUE(english.ends_with(std::string("Return Item1 to Merchant at Aachen, ") + GetParam().english)) << english;
    const std::string german = SummaryLine(Load(save, ReportLanguage::German), ShowOptions{}, ReportLanguage::German);
    EXPECT_TRUE(german.ends_with(std::string("in Aachen, ") + GetParam().german)) << german;
}

// The singular belongs to exactly one day, on both sides of today. The German literals are cut
// after \\xBC because a hex escape takes in every hex digit that follows, and the b and e of the
// next letters are such digits.
INSTANTIATE_TEST_SUITE_P(Cases, NextQuestDays,
                         ::testing::Values(NextCase{{"InDays"}, 5, 7, "in 5 days", "in 5 Tagen"},
                                           NextCase{{"InOneDay"}, 5, 3, "in 1 day", "in 1 Tag"},
                                           NextCase{{"Today"}, 5, 2, "today", "heute"},
                                           NextCase{{"OneDayLate"},
                                                    5,
                                                    1,
                                                    "1 day late",
                                                    "1 Tag \xC3\xBC"
                                                    "berf\xC3\xA4llig"},
                                           NextCase{{"DaysLate"},
                                                    4,
                                                    28,
                                                    "5 days late",
                                                    "5 Tage \xC3\xBC"
                                                    "berf\xC3\xA4llig"}),
                         RowName);

// ---------------------------------------------------------------------------
// Identity

TEST_F(QuestLogTest, IdenticalQuestsAreToldApartByTheirPlace)
{
    // The ordinal counts the earlier quests in the save that are otherwise the same. Quests 0, 5
    // and 6 get 0, 1 and 2, as the deadline is not compared; quest 1 differs and starts at 0
    // again. Without it, two quests alike could not be told apart between saves.
    SaveBuilder save = LogSave();
    save.event(ReturnQuest(0, 1, 1, 1404, 4, 28));  // the same as quest 0
    save.event(ReturnQuest(0, 1, 1, 1404, 7, 28));  // the same but for the deadline, which is no part
    const std::vector<QuestIdentity> ids = IdentitiesOf(Load(save));
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids[0].ordinal, 0);
    EXPECT_EQ(ids[5].ordinal, 1);
    EXPECT_EQ(ids[6].ordinal, 2);
    EXPECT_EQ(ids[1].ordinal, 0);
    EXPECT_EQ(ids[0].kind, QuestKind::ReturnItem);
    EXPECT_EQ(ids[0].item, 1);
    EXPECT_EQ(ids[0].destination, 1);
    // The months of a QuestDate count from 1, unlike those handed to the save builder.
    EXPECT_EQ(ids[0].start, (QuestDate{1400, 1, 1}));
    // For a delivery the place the item is brought to is part of the identity as well: place 1,
    // Aachen.
    EXPECT_EQ(ids[3].delivery, 1);
}

// The key is the identity's fields in order, parted by colons, with hyphens inside the date. The
// fixed text pins the format, which a round trip alone would not: writer and reader could change
// together and still agree, while keys written before the change would no longer be read.
TEST(QuestIdentityKey, ReadsBackWhatItWrites)
{
    const QuestIdentity id{QuestKind::DeliverItem, 12, 10, 345, -2, QuestDate{1403, 12, 31}, 3};
    EXPECT_EQ(IdentityKey(id), "1:12:10:345:-2:1403-12-31:3");
    EXPECT_EQ(IdentityFromKey(IdentityKey(id)), id);
    // Negative numbers in the date put a minus sign next to a separating hyphen. The reader has to
    // tell the two apart for the identity to come back unchanged.
    const QuestIdentity odd{QuestKind::Raubritter, 0, -1, 7, 0, QuestDate{-5, -1, 0}, 0};
    EXPECT_EQ(IdentityFromKey(IdentityKey(odd)), odd);
}

struct BadKeyCase : Row {
    const char* key;
};

// A key that does not parse as a whole gives no identity, never one filled in part.
class QuestIdentityBadKey : public ::testing::TestWithParam<BadKeyCase> {};

TEST_P(QuestIdentityBadKey, IsNone)
{
    EXPECT_EQ(IdentityFromKey(GetParam().key), std::nullopt);
}

// Each key but the empty one is a good key with a single thing changed. Negative numbers are not
// refused as such: -2 is read back in the fifth field above, and only the ordinal, a count, may
// not be below 0. 99999999999 is more than a 32-bit number holds.
INSTANTIATE_TEST_SUITE_P(Cases, QuestIdentityBadKey,
                         ::testing::Values(BadKeyCase{{"Empty"}, ""},
                                           BadKeyCase{{"TooFew"}, "1:12:10:345:0:1403-12-31"},
                                           BadKeyCase{{"TooMany"}, "1:12:10:345:0:1403-12-31:3:4"},
                                           BadKeyCase{{"WrongSeparator"}, "1:12:10:345:0:1403:12:31:3"},
                                           BadKeyCase{{"Trailing"}, "1:12:10:345:0:1403-12-31:3 "},
                                           BadKeyCase{{"NoKind"}, "4:12:10:345:0:1403-12-31:3"},
                                           BadKeyCase{{"NegativeOrdinal"}, "1:12:10:345:0:1403-12-31:-1"},
                                           BadKeyCase{{"NotANumber"}, "1:x:10:345:0:1403-12-31:3"},
                                           BadKeyCase{{"OutOfRange"}, "1:99999999999:10:345:0:1403-12-31:3"}),
                         RowName);

// ---------------------------------------------------------------------------
// What changed

TEST_F(QuestLogTest, ChangesSinceNamesTheNewAndTheGone)
{
    Write("1", LogSave());
    // Ten days on: quest 0 is gone past its deadline (expired), quest 2
    // before it (finished), one more like quest 1 and a new one came.
    SaveBuilder later;
    later.texts("Hans", "A party of four").date(1404, 5, 12, 9).party(0, 100, 300);
    later.place({"W|rzburg", 100, 300}).place({"Aachen", 110, 300}).place({"Bonn", 100, 330});
    later.place({"Celle", 100, 350});
    later.event(RaubritterQuest(4, 2, 1404, 5, 2));
    later.event(DeliverQuest(0, 3, 3, 1));
    // Equal to the first event of this save, so its ordinal is 1. The earlier save has only
    // ordinal 0 of it, which is why this one is new and the first is not.
    later.event(RaubritterQuest(4, 2, 1404, 5, 2));
    later.event(ReturnQuest(10, 4, 1, 1404, 8, 1));
    later.event(ReturnQuest(5, 6, 2, 1404, 9, 1));
    Write("2", later);
    const Report before = LoadOther("1");
    const Report after = LoadOther("2");
    const SinceChanges changes = ChangesSince(before, after, ReportLanguage::English);
    // These are quest numbers in the later save, while the index of a gone quest is its number in
    // the earlier one. Mixing them up would name the wrong quests.
    EXPECT_EQ(changes.added, (std::vector<int>{2, 4}));
    ASSERT_EQ(changes.gone.size(), 2u);
    EXPECT_EQ(changes.gone[0].index, 0);
    EXPECT_TRUE(changes.gone[0].expired);
    EXPECT_EQ(changes.gone[0].cells.statusText, "expired");
    // Counted to the later save's date, 1404/06/12: 15 days after 1404/05/28. In the earlier save
    // the same quest had -5.
    EXPECT_EQ(changes.gone[0].cells.daysLeftText, "-15");
    EXPECT_EQ(changes.gone[0].lines, (std::vector<std::string>{"Return Item1 to Merchant at Aachen by 1404/05/28"}));
    EXPECT_EQ(changes.gone[0].lastSeen, "1");
    EXPECT_EQ(changes.gone[1].index, 2);
    // Its deadline, 1404/06/20, was still eight days off in the later save, so the quest must have
    // been dealt with and did not run out.
    EXPECT_FALSE(changes.gone[1].expired);
    EXPECT_EQ(changes.gone[1].cells.statusText, "finished");
    EXPECT_EQ(changes.gone[1].id, IdentitiesOf(before)[2]);

    // Both reports are in English; the status words follow the argument.
    const SinceChanges german = ChangesSince(before, after, ReportLanguage::German);
    EXPECT_EQ(german.gone[0].cells.statusText, "abgelaufen");
    EXPECT_EQ(german.gone[1].cells.statusText, "erledigt");
}

TEST_F(QuestLogTest, TheSameSaveHasNoChanges)
{
    Write("1", LogSave());
    // Loaded twice from one file, so the quests have to match by their identities and not by being
    // the same object.
    const Report a = LoadOther("1");
    const Report b = LoadOther("1");
    const SinceChanges changes = ChangesSince(a, b, ReportLanguage::English);
    EXPECT_TRUE(changes.added.empty());
    EXPECT_TRUE(changes.gone.empty());
}

// Nothing in the saves says which of two equal quests was dealt with. The remaining one takes
// ordinal 0, so the gone one is reported as ordinal 1.
TEST_F(QuestLogTest, OneOfTwoAlikeGoneIsOneGone)
{
    SaveBuilder two = LogSave();
    two.event(ReturnQuest(0, 1, 1, 1404, 4, 28));
    Write("1", two);
    Write("2", LogSave());
    const SinceChanges changes = ChangesSince(LoadOther("1"), LoadOther("2"), ReportLanguage::English);
    EXPECT_TRUE(changes.added.empty());
    ASSERT_EQ(changes.gone.size(), 1u);
    EXPECT_EQ(changes.gone[0].id.ordinal, 1);
}

TEST(SamePartyTest, IsBothHeaderTexts)
{
    // The year and the position change from save to save as a game goes on, so they must not
    // matter; a change in either text makes it another party.
    SaveHeader a;
    a.firstText = "Hans";
    a.secondText = "A party of four";
    SaveHeader b = a;
    b.year = 1410;
    b.partyX = 5;
    EXPECT_TRUE(SameParty(a, b));
    b.secondText = "A party of five";
    EXPECT_FALSE(SameParty(a, b));
    // Brings the second text back, so that only the first differs in the last check.
    b = a;
    b.firstText = "Grete";
    EXPECT_FALSE(SameParty(a, b));
}

// ---------------------------------------------------------------------------
// Finished quests of earlier saves

class FinishedQuestsTest : public QuestLogTest {
protected:
    // Save 1 (1404/05/01) and save 2 (1404/05/20) are the party's earlier
    // saves, save 3 (1404/06/02) the current one, save 4 (1404/07/01) a
    // later one, save 5 another party's.
    void SetUp() override
    {
        // All five saves list the same places in the same order. Identities hold place numbers,
        // not names, so a quest is recognised in another save only while the numbers stay the
        // same.
        const auto party = [](int month0, int day, const char* second = "A party of four") {
            SaveBuilder save;
            save.texts("Hans", second).date(1404, month0, day, 8).party(0, 100, 300);
            save.place({"W|rzburg", 100, 300}).place({"Aachen", 110, 300}).place({"Bonn", 100, 330});
            return save;
        };
        SaveBuilder first = party(4, 1);
        first.event(ReturnQuest(0, 1, 1, 1404, 4, 28));  // expired by save 3's date
        first.event(ReturnQuest(6, 2, 2, 1404, 8, 1));   // seen in saves 1 and 2, finished
        first.event(RaubritterQuest(4, 2, 1404, 9, 1));  // still open
        Write("1", first);
        SaveBuilder second = party(4, 20);
        second.event(ReturnQuest(6, 2, 2, 1404, 8, 1));
        second.event(RaubritterQuest(4, 2, 1404, 9, 1));
        second.event(ReturnQuest(10, 5, 1, 1404, 6, 1));  // finished, seen only here
        Write("2", second);
        SaveBuilder current = party(5, 2);
        current.event(RaubritterQuest(4, 2, 1404, 9, 1));
        Write("3", current);
        SaveBuilder future = party(6, 1);
        future.event(ReturnQuest(5, 7, 1, 1404, 9, 1));  // later: not finished
        Write("4", future);
        SaveBuilder other = party(4, 2, "Another party");
        other.event(ReturnQuest(5, 6, 1, 1404, 9, 1));
        Write("5", other);
        // The scan comes after all the writes, so it knows the five saves. A failed ASSERT in
        // SetUp makes googletest skip the test body, so no test runs on half a folder.
        ASSERT_FALSE(ScanSaveFolder(GameFolder(game_.root()), scan_, nullptr));
        ASSERT_EQ(scan_.saves.size(), 5u);
    }

    // What the folder held at the end of SetUp. Tests that rewrite or remove a save afterwards
    // pass this scan on unchanged, so it then differs from the files.
    SaveScan scan_;
};

TEST_F(FinishedQuestsTest, AreThoseOfEarlierSavesOfThePartyGoneNow)
{
    const Report current = LoadOther("3");
    // Records the arguments of each progress call. Returning true lets the search go on.
    std::vector<std::pair<int, int>> calls;
    const FinishedQuests found =
        FindFinishedQuests(GameFolder(game_.root()), scan_, current, ReportLanguage::English, [&](int read, int total) {
            calls.emplace_back(read, total);
            return true;
        });
    EXPECT_FALSE(found.cancelled);
    // Saves 1 and 2 only: save 3 is the current one, save 4 is later and save 5 has another second
    // text. The total in the progress calls leaves them out too.
    EXPECT_EQ(found.savesRead, 2);
    EXPECT_EQ(found.savesFailed, 0);
    // Each save's quests counted, then the two saves the gone quests were
    // last seen in read for their texts.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {2, 2}}));
    // Item2 is in both earlier saves but is listed once, under the later one. The Raubritter quest
    // is in both as well, and is left out because the current save still has it. Within one save
    // the quests keep their order.
    ASSERT_EQ(found.quests.size(), 3u);
    // Save 2 first, the latest each was seen in.
    EXPECT_EQ(found.quests[0].lines, (std::vector<std::string>{"Return Item2 to Meddici at Bonn by 1404/09/01"}));
    EXPECT_EQ(found.quests[0].lastSeen, "2");
    EXPECT_FALSE(found.quests[0].expired);
    EXPECT_EQ(found.quests[1].lines, (std::vector<std::string>{"Return Item5 to Mayor at Aachen by 1404/07/01"}));
    EXPECT_EQ(found.quests[1].lastSeen, "2");
    EXPECT_FALSE(found.quests[1].expired);
    EXPECT_EQ(found.quests[2].lines, (std::vector<std::string>{"Return Item1 to Merchant at Aachen by 1404/05/28"}));
    EXPECT_EQ(found.quests[2].lastSeen, "1");
    EXPECT_TRUE(found.quests[2].expired);
    EXPECT_EQ(found.quests[2].cells.statusText, "expired");
}

struct CancelCase : Row {
    // An uncancelled search makes four calls: one before each of the two saves is counted, then
    // one before each of the two is read for its texts. With 3 allowed, the fourth is refused,
    // when both saves are already counted.
    int callsAllowed;  // the calls answered true before the one that cancels
    int savesRead;
};

class FinishedQuestsCancel : public FinishedQuestsTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FinishedQuestsCancel, StopsAndGivesNone)
{
    const Report current = LoadOther("3");
    int calls = 0;
    // The counter goes up with the refused call too. Finding it at exactly one more than allowed
    // shows that nothing is called again after the first false.
    const FinishedQuests found = FindFinishedQuests(GameFolder(game_.root()), scan_, current, ReportLanguage::English,
                                                    [&](int, int) { return calls++ < GetParam().callsAllowed; });
    EXPECT_TRUE(found.cancelled);
    EXPECT_EQ(calls, GetParam().callsAllowed + 1);
    EXPECT_EQ(found.savesRead, GetParam().savesRead);
    // Holds for the last case as well, where one save's texts had been read: a cancelled search
    // hands out no partial list.
    EXPECT_TRUE(found.quests.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishedQuestsCancel,
                         ::testing::Values(CancelCase{{"BeforeTheFirstSave"}, 0, 0},
                                           CancelCase{{"WhileCounting"}, 1, 1},
                                           CancelCase{{"WhileReadingTheTexts"}, 3, 2}),
                         RowName);

TEST_F(FinishedQuestsTest, TheTextsComeFromTheSaveLastSeenIn)
{
    // Save 2's place 2 renamed: its quests' lines name it so, save 1's
    // quest the name save 1 has.
    SaveBuilder second;
    second.texts("Hans", "A party of four").date(1404, 4, 20, 8).party(0, 100, 300);
    second.place({"W|rzburg", 100, 300}).place({"Aachen", 110, 300}).place({"Bonn am Rhein", 100, 330});
    second.event(ReturnQuest(6, 2, 2, 1404, 8, 1)).event(RaubritterQuest(4, 2, 1404, 9, 1));
    // The file changes under the scan made in SetUp. The place keeps its number, so the Raubritter
    // quest still matches the current save, and the new name is seen only in the texts. Item5 is
    // not in this version of save 2, hence two quests and not three.
    Write("2", second);
    const Report current = LoadOther("3");
    const FinishedQuests found = FindFinishedQuests(GameFolder(game_.root()), scan_, current, ReportLanguage::English);
    ASSERT_EQ(found.quests.size(), 2u);
    // Save 1 holds this quest too and calls the place Bonn, so the longer name shows which of the
    // two files was read.
    EXPECT_EQ(found.quests[0].lines,
              (std::vector<std::string>{"Return Item2 to Meddici at Bonn am Rhein by 1404/09/01"}));
    EXPECT_EQ(found.quests[0].lastSeen, "2");
    EXPECT_EQ(found.quests[1].lines, (std::vector<std::string>{"Return Item1 to Merchant at Aachen by 1404/05/28"}));
    EXPECT_EQ(found.quests[1].lastSeen, "1");
}

TEST_F(FinishedQuestsTest, ABareReadAgreesWithTheReport)
{
    // Many events, past the first 8 KiB, with timers and alike quests among
    // them: the identities counted from the events alone are those of the
    // report, or a quest of the current save would be taken for gone.
    SaveBuilder big;
    big.texts("Hans", "A party of four").date(1404, 5, 1, 8).party(0, 100, 300).blocks(10);
    big.place({"W|rzburg", 100, 300}).place({"Aachen", 110, 300}).place({"Bonn", 100, 330});
    // Copied before the events are added; the loop then gives both saves the same events in the
    // same order, so equal quests get equal ordinals. The date two days on makes save 6 an earlier
    // save of save 7.
    SaveBuilder now = big;
    now.date(1404, 5, 3, 8);
    for (int i = 0; i < 300; ++i) {
        // The remainders repeat, so the 300 events contain many quests alike, and their ordinals
        // count well past 1.
        EventSpec quest =
            i % 7 == 0 ? RaubritterQuest(4, 2, 1404, 9, 1) : ReturnQuest(i % 12, 1 + i % 7, i % 3, 1404, 8, 1);
        if (i % 11 == 0)
            quest.giver = -1;  // a timer
        big.event(quest);
        now.event(quest);
    }
    // No event of the loop equals this one: giver 5 needs i % 12 to be 5, and then i % 3 is 2,
    // never place 1.
    big.event(ReturnQuest(5, 7, 1, 1404, 8, 1));  // the one gone
    Write("6", big);
    Write("7", now);
    // A scan of its own, as saves 6 and 7 did not exist when scan_ was filled.
    SaveScan scan;
    ASSERT_FALSE(ScanSaveFolder(GameFolder(game_.root()), scan, nullptr));
    const Report current = LoadOther("7");
    const FinishedQuests found = FindFinishedQuests(GameFolder(game_.root()), scan, current, ReportLanguage::English);
    // And Item2 of save 2 and Item1 of save 1; save 2's Item5 for the Mayor
    // at Aachen is one of the 300 (the 47th).
    ASSERT_EQ(found.quests.size(), 3u);
    EXPECT_EQ(found.quests[0].lines, (std::vector<std::string>{"Return Item7 to Pharmacist at Aachen by 1404/09/01"}));
    EXPECT_EQ(found.quests[0].lastSeen, "6");
}

TEST_F(FinishedQuestsTest, ASaveGoneSinceTheScanIsCountedAndSkipped)
{
    const Report current = LoadOther("3");
    // Removed after the scan, which still lists it. The search has to carry on with the saves it
    // can read.
    std::filesystem::remove(PathFromUtf8(game_.path("SAVES/DKSAVE2.SAV")));
    const FinishedQuests found = FindFinishedQuests(GameFolder(game_.root()), scan_, current, ReportLanguage::English);
    EXPECT_EQ(found.savesRead, 1);
    EXPECT_EQ(found.savesFailed, 1);
    // Item1 and Item2, both from save 1. Item5 was only in the removed save and is lost, and Item2
    // falls back from save 2 to save 1 as the last one seen.
    ASSERT_EQ(found.quests.size(), 2u);
    EXPECT_EQ(found.quests[0].lastSeen, "1");
    EXPECT_EQ(found.quests[1].lastSeen, "1");
}

TEST_F(FinishedQuestsTest, TheEarliestSaveHasNone)
{
    // Save 1 has the earliest date of the five, so there is no earlier save to read, and that is
    // not counted as a failure.
    const Report current = LoadOther("1");
    const FinishedQuests found = FindFinishedQuests(GameFolder(game_.root()), scan_, current, ReportLanguage::English);
    EXPECT_EQ(found.savesRead, 0);
    EXPECT_TRUE(found.quests.empty());
}

// ---------------------------------------------------------------------------
// CSV

struct CsvFieldCase : Row {
    const char* field;
    // Decides what needs quotes: a comma is plain text when the separator is a semicolon.
    char separator;
    const char* written;
};

// AppendCsvField adds to the end of the string it is given and writes no separator itself.
class CsvField : public ::testing::TestWithParam<CsvFieldCase> {};

TEST_P(CsvField, IsQuotedAsRfc4180Says)
{
    std::string out;
    AppendCsvField(out, GetParam().field, GetParam().separator);
    EXPECT_EQ(out, GetParam().written);
}

// Quotes go around a field that holds the separator, a quote, a line feed or a carriage return,
// and each quote inside is doubled. Blanks at the ends and bytes above ASCII do not call for
// quotes and are written as they are.
INSTANTIATE_TEST_SUITE_P(Cases, CsvField,
                         ::testing::Values(CsvFieldCase{{"Plain"}, "Aachen", ',', "Aachen"},
                                           CsvFieldCase{{"Empty"}, "", ',', ""},
                                           CsvFieldCase{{"Comma"}, "Get, then go", ',', "\"Get, then go\""},
                                           CsvFieldCase{{"CommaWithSemicolons"}, "Get, then go", ';', "Get, then go"},
                                           CsvFieldCase{{"Semicolon"}, "a;b", ';', "\"a;b\""},
                                           CsvFieldCase{{"Quote"}, "the \"Seal\"", ',', "\"the \"\"Seal\"\"\""},
                                           CsvFieldCase{{"LineFeed"}, "one\ntwo", ',', "\"one\ntwo\""},
                                           CsvFieldCase{{"CarriageReturn"}, "one\rtwo", ';', "\"one\rtwo\""},
                                           CsvFieldCase{{"Blanks"}, "  spaced  ", ',', "  spaced  "},
                                           CsvFieldCase{{"Utf8"}, "W\xC3\xBCrzburg", ',', "W\xC3\xBCrzburg"}),
                         RowName);

TEST_F(QuestLogTest, CsvHasTheLogsColumns)
{
    const Report& report = Load(LogSave());
    std::string csv;
    WriteQuestCsv(report, {0, 3}, CsvOptions{}, csv);
    // Each row has all eleven columns, so empty cells leave their separators: no limit is followed
    // by three commas, for no days and no deadline. Without a function for notes the last cell is
    // empty and the row ends in a comma. Rows end in CR LF, the last one too.
    EXPECT_EQ(csv,
              "Status,Days Left,Deadline,Kind,What,From,To,Giver,Distance,Direction,Notes\r\n"
              "late,-5,1404/05/28,Return,Item1,,Aachen,Merchant,40,E,\r\n"
              "no limit,,,Deliver,Item3,Celle,Aachen,Merchant,50,S,\r\n");
}

TEST_F(QuestLogTest, CsvForSpreadsheetsInGermanWithNotes)
{
    const Report& report = Load(LogSave(), ReportLanguage::German);
    std::string csv;
    // The rows come in the order of the list, here quest 1 before quest 0. The notes function is
    // asked by quest number and not by row: the note for 1 lands in the first row. Its semicolon,
    // quotes and line feed all have to pass through the quoting, and the line feed stays a bare
    // one.
    WriteQuestCsv(report, {1, 0}, CsvOptions{';', CsvBom::With, ReportLanguage::German}, csv,
                  [](int quest) { return quest == 1 ? std::string("take \"the\" boat;\nthen walk") : std::string(); });
    EXPECT_EQ(csv,
              "\xEF\xBB\xBFStatus;Tage \xC3\xBC"
              "brig;Frist;Art;Was;Von;Nach;Auftraggeber;Entfernung;Richtung;Notizen\r\n"
              "heute f\xC3\xA4llig;0;1404/06/02;Raubritter;Bonn;;Bonn;Fremder H\xC3\xA4ndler;30;S;"
              "\"take \"\"the\"\" boat;\nthen walk\"\r\n"
              "versp\xC3\xA4tet;-5;1404/05/28;Zur\xC3\xBC"
              "ckbringen;Item1;;Aachen;Kaufmann;40;O;\r\n");
}

TEST_F(QuestLogTest, CsvOfNoQuestsIsItsHeaderRow)
{
    const Report& report = Load(LogSave());
    std::string csv;
    WriteQuestCsv(report, {}, CsvOptions{}, csv);
    // The header is written even with no rows, so the file still names its columns.
    EXPECT_EQ(csv, "Status,Days Left,Deadline,Kind,What,From,To,Giver,Distance,Direction,Notes\r\n");
}

TEST_F(QuestLogTest, CsvDecodesTheGamesLetters)
{
    SaveBuilder save = LogSave();
    save.place({"Stra_burg", 100, 310});
    save.event(ReturnQuest(10, 1, 4, 1404, 8, 1));
    const Report& report = Load(save);
    std::string csv;
    WriteQuestCsv(report, {5}, CsvOptions{}, csv);
    // Searching with the commas on both sides pins the name to its whole cell, with the giver
    // right after it. The literal is cut after \\x9F because the b that follows is a hex digit and
    // would be read into the escape.
    EXPECT_NE(csv.find(",Stra\xC3\x9F"
                       "burg,Mayor,"),
              std::string::npos)
        << csv;
}

}  // namespace
