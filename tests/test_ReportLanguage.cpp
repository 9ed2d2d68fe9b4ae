// The report in German: every sentence of the report's own, in the game's
// character set, around the game's names, which stay as the game has them.

#include "core/Platform.h"
#include "core/ReportLanguage.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/GameCharset.h"
#include "core/Report.h"
#include "core/ReportBuilder.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "core/ReportProblem.h"
#include "core/ReportWords.h"

namespace {

// Short names for the two languages; the fixture's Build takes kGerman as its default, so a test
// names a language only when it wants English.
constexpr ReportLanguage kGerman = ReportLanguage::German;
constexpr ReportLanguage kEnglish = ReportLanguage::English;

// One row: a text that may name a language, and the language it must give. std::nullopt stands for
// a text that names none. The inner braces in the rows fill the Row base, which carries the row's
// name.
struct NameCase : Row {
    std::string_view text;
    std::optional<ReportLanguage> language;
};

class LanguageNames : public ::testing::TestWithParam<NameCase> {};

// Checks both directions: the text gives the language, and the language gives the same text back,
// so a name survives being written and read again.
TEST_P(LanguageNames, ReadAsTheLanguageOrNone)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(ReportLanguageFromName(c.text), c.language);
    // The rows that name no language hold an empty optional, which must not be dereferenced, so
    // the way back is checked for the others alone.
    if (c.language) {
        EXPECT_EQ(ReportLanguageName(*c.language), c.text);
    }
}

// The match is exact: "DE" and "de_DE" are no language although "de" is, and the empty text gives
// none rather than a default.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageNames,
                         ::testing::Values(NameCase{{"English"}, "en", kEnglish},
                                           NameCase{{"German"}, "de", kGerman},
                                           NameCase{{"Empty"}, "", std::nullopt},
                                           NameCase{{"Capitals"}, "DE", std::nullopt},
                                           NameCase{{"Region"}, "de_DE", std::nullopt},
                                           NameCase{{"Other"}, "fr", std::nullopt}),
                         RowName);

// The German words are stored in the game's character set, as its names
// are: decoded, each reads as the German it is, its umlauts and ß the
// letters and no byte of the seven taken for what it is in ASCII.
struct WordCase : Row {
    // The bytes as the program holds them, in the game's character set and not in UTF-8.
    std::string_view stored;
    const char* reads;  // in UTF-8
};

class GermanPieces : public ::testing::TestWithParam<WordCase> {};

TEST_P(GermanPieces, ReadAsGerman)
{
    EXPECT_EQ(Utf8FromGame(GetParam().stored), GetParam().reads);
}

using W = GermanWords;
// Format texts are compared unfilled, with their %s and %d in place. Some literals are split, as
// in "\xBC" "ck", because a hex escape takes in every hex digit that follows: unsplit, the c would
// become part of the escape. The same goes for "\xBC" "berf", where b is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Pieces, GermanPieces,
    ::testing::Values(
        WordCase{{"Get"}, W::kGet, "Hole "}, WordCase{{"GetFrom"}, W::kGetFrom, " aus "},
        WordCase{{"DeliverTo"}, W::kDeliverTo, "Liefere an "}, WordCase{{"DeliverAt"}, W::kDeliverAt, " in "},
        WordCase{{"Return"}, W::kReturn, "Bringe "}, WordCase{{"ReturnTo"}, W::kReturnTo, " zur\xC3\xBC" "ck zu "},
        WordCase{{"ReturnAt"}, W::kReturnAt, " in "}, WordCase{{"Raubritter"}, W::kRaubritter, "Raubritter-Auftrag ("},
        WordCase{{"GoTo"}, W::kGoTo, ") - gehe nach - "},
        WordCase{{"ReturnToTown"}, W::kReturnToTown, ") - kehre zur\xC3\xBC" "ck nach - "},
        WordCase{{"NoLimitFrom"}, W::kNoLimitFrom, "(ohne Frist ab "}, WordCase{{"By"}, W::kBy, "bis "},
        WordCase{{"NearOf"}, W::kNearOf, " von "}, WordCase{{"PlaceNumber"}, W::kPlaceNumber, "Ort #"},
        WordCase{{"ItemNumber"}, W::kItemNumber, "Gegenstand #"},
        WordCase{{"TitleStart"}, W::kTitleStart, "Auftr\xC3\xA4ge f\xC3\xBCr DKSAVE"},
        WordCase{{"Title"}, W::kTitle, "Auftr\xC3\xA4ge f\xC3\xBCr DKSAVE%s.SAV %s %s %d/%d/%d  Stunde %d"},
        WordCase{{"Page"}, W::kPage, "    Seite %d von %d"},
        WordCase{{"DueToday"}, W::kDueToday, " (heute f\xC3\xA4llig)"},
        WordCase{{"OneDayLeft"}, W::kOneDayLeft, " (noch 1 Tag)"},
        WordCase{{"OneDayLate"}, W::kOneDayLate, " (1 Tag \xC3\xBC" "berf\xC3\xA4llig)"},
        WordCase{{"DaysLeft"}, W::kDaysLeft, " (noch %d Tage)"},
        WordCase{{"DaysLate"}, W::kDaysLate, " (%d Tage \xC3\xBC" "berf\xC3\xA4llig)"},
        WordCase{{"Merchant"}, W::kGivers[0], "Kaufmann"},
        WordCase{{"ForeignTrader"}, W::kGivers[4], "Fremder H\xC3\xA4ndler"},
        WordCase{{"Pharmacist"}, W::kGivers[5], "Apotheker"}, WordCase{{"Hanse"}, W::kGivers[7], "Hanse"},
        WordCase{{"Mayor"}, W::kGivers[10], "B\xC3\xBCrgermeister"},
        WordCase{{"NorthEast"}, W::kCompass[1], "NO"}, WordCase{{"East"}, W::kCompass[2], "O"},
        WordCase{{"SouthEast"}, W::kCompass[3], "SO"}),
    RowName);

// Every piece of the German words, all of them in the table above or plain
// ASCII: none holds a byte of the seven but as its letter.
TEST(GermanWordsLetters, AreTheUmlautsAndSharpSAlone)
{
    // Collects, from all the pieces listed, each byte that the game shows as a letter of its own
    // or that lies outside ASCII. What is collected may then hold just 0x1F (ä) and '|' (ü). A '{'
    // or '|' meant as plain punctuation would thus read as an umlaut on screen, and a '{' would
    // fail here.
    std::string letters;
    // The list is written out by hand, so a piece added to GermanWords is checked only once it is
    // added here too. The std::string_view conversions give the braced list one element type,
    // without which the loop would not compile.
    for (const std::string_view piece :
         {std::string_view(W::kGet), std::string_view(W::kGetFrom), std::string_view(W::kDeliverTo),
          std::string_view(W::kDeliverAt), std::string_view(W::kReturn), std::string_view(W::kReturnTo),
          std::string_view(W::kReturnAt), std::string_view(W::kRaubritter), std::string_view(W::kGoTo),
          std::string_view(W::kReturnToTown), std::string_view(W::kNoLimitFrom), std::string_view(W::kBy),
          std::string_view(W::kNearOf), W::kPlaceNumber, W::kItemNumber, W::kTitleStart, std::string_view(W::kTitle),
          std::string_view(W::kPage), W::kDueToday, W::kOneDayLeft, W::kOneDayLate, std::string_view(W::kDaysLeft),
          std::string_view(W::kDaysLate), W::kGivers[0], W::kGivers[1], W::kGivers[2], W::kGivers[3],
          W::kGivers[4], W::kGivers[5], W::kGivers[6], W::kGivers[7], W::kGivers[8], W::kGivers[9], W::kGivers[10],
          W::kGivers[11], W::kCompass[0], W::kCompass[1], W::kCompass[2], W::kCompass[3], W::kCompass[4],
          W::kCompass[5], W::kCompass[6], W::kCompass[7]})
        for (const char c : piece)
            if (IsGameLetter(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)
                letters += c;
    // ä and ü, nothing else: "Aufträge für", "zurück", "Händler", ...
    EXPECT_EQ(letters.find_first_not_of("\x1F|"), std::string::npos) << letters;
    // An empty string would pass the check above as well, so this makes sure that the loop did
    // find umlauts.
    EXPECT_FALSE(letters.empty());
}

// A save of 94 places (AddReportPlaces), "Raubritterburg" at `site`; the
// game date is 1415/01/09, hour 14.
SaveBuilder GermanSave(std::int16_t siteX = 110, std::int16_t siteY = 90)
{
    // Months are counted from zero in the builder and from one in the report: month 0 here is the
    // 1 in "1415/1/9". The name "J{rg" holds the game's byte for ö and must reach the report
    // unchanged.
    SaveBuilder save;
    save.texts("J{rg", "Die Vier").date(1415, 0, 9, 14);
    return AddReportPlaces(save, 94, siteX, siteY);
}

// Gives each test a game folder of its own and one report. A test puts its events in a save, calls
// Build, then reads report_ or lays it out in pages. Before Build has run, report_ holds nothing
// of the save.
class GermanReport : public ::testing::Test {
protected:
    // The item list must be on disk before Build loads a report. Its ten items are numbered 0 to
    // 9, so item 10 is the first one beyond the list.
    void SetUp() override { game_.writeItems(NumberedItems(10)); }

    // The report of `save` in `language`; fails the test when it cannot be made.
    const Report& Build(const SaveBuilder& save, ReportLanguage language = kGerman)
    {
        // Each call writes the same save file and fills the same report_, so a reference from an
        // earlier call shows the newer report after the next one.
        game_.writeSave("SAVES/DKSAVE1.SAV", save);
        ReportSource source{"SAVES/DKSAVE1.SAV", "1"};
        source.language = language;
        const auto error = LoadReport(GameFolder(game_.root()), source, report_);
        // The message is evaluated only when the check fails, which is when there is an error to
        // dereference. EXPECT is used since ASSERT returns without a value and so cannot stand in
        // a function that returns one.
        EXPECT_FALSE(error) << error->Diagnostic();
        return report_;
    }
    std::vector<std::string> Lines() const { return {report_.lines().begin(), report_.lines().end()}; }

    TempGameFolder game_;
    Report report_;
};

TEST_F(GermanReport, KeepsItsLanguageAndTitle)
{
    const Report& report = Build(GermanSave());
    EXPECT_EQ(report.language(), kGerman);
    EXPECT_EQ(report.title(), "Auftr\x1F" "ge f|r DKSAVE1.SAV J{rg Die Vier 1415/1/9  Stunde 14");
    // The title can be formed again from the save's suffix, the header and the language alone, and
    // must equal the one the report keeps.
    EXPECT_EQ(ReportTitle("1", report.header(), kGerman), report.title());
    // This comes last because it builds into the same report_: `report` above would from here on
    // show the English report.
    EXPECT_EQ(Build(GermanSave(), kEnglish).language(), kEnglish);
}

// One event and the lines it must give, in the game's character set: '{' is ö, '|' is ü and 0x1F
// is ä.
struct QuestCase : Row {
    EventSpec event;
    std::vector<std::string> lines;  // without the separator that follows
};

// Takes WithParamInterface rather than TestWithParam, since GermanReport already brings the
// ::testing::Test base and a second one would make it ambiguous.
class GermanQuestLines : public GermanReport, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(GermanQuestLines, FormTheQuestsLines)
{
    SaveBuilder save = GermanSave();
    save.event(GetParam().event);
    Build(save);
    std::vector<std::string> expected = GetParam().lines;
    // The save holds a single quest, so its lines and one separator of two blanks are the whole
    // report; comparing all lines also shows that nothing else was added.
    expected.push_back("  ");
    EXPECT_EQ(Lines(), expected);
}

// Changes a copy of the event, so a row can take a finished quest and give it a number that has no
// name, as 12 is below.
EventSpec WithGiver(EventSpec e, int giver)
{
    e.giver = static_cast<std::int16_t>(giver);
    return e;
}

// Place 10 is K{ln, 91 a town, 92 and 93 sites outside the towns. A Raubritter quest at 91 says to
// return, at 92 or 93 to go there. Deadlines show months one higher: 1498, 10, 9 gives "bis
// 1498/11/09", while 1499, 0, 1 and 1500, 10, 9 count as no limit and show the start date instead.
// A site a quest starts from or goes to has its nearest town in brackets; for a town that part is
// empty, which leaves two blanks before "(ohne Frist".
INSTANTIATE_TEST_SUITE_P(
    Kinds, GermanQuestLines,
    ::testing::Values(
        QuestCase{{"DeliverFromTownWithoutLimit"},
                  From1411(DeliverQuest(4, 3, 10, 91)),
                  {"Hole Item3 aus K{ln  (ohne Frist ab 1411/03/07)", "Liefere an Fremder H\x1F" "ndler in Town91"}},
        QuestCase{{"DeliverFromSiteNamesTheNearestTown"},
                  From1411(DeliverQuest(7, 2, 92, 10)),
                  {"Hole Item2 aus Raubritterburg (NO von N|rnberger) (ohne Frist ab 1411/03/07)",
                   "Liefere an Hanse in K{ln"}},
        QuestCase{{"ReturnByADeadline"},
                  From1411(ReturnQuest(10, 4, 93, 1498, 10, 9)),
                  {"Bringe Item4 zur|ck zu B|rgermeister in H{hle bis 1498/11/09"}},
        QuestCase{{"ReturnWithoutLimit"},
                  From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)),
                  {"Bringe Item4 zur|ck zu Apotheker in K{ln (ohne Frist ab 1411/03/07)"}},
        QuestCase{{"RaubritterAtTownReturns"},
                  From1411(RaubritterQuest(8, 91, 1460, 4, 20)),
                  {"Raubritter-Auftrag (Fuggar) - kehre zur|ck nach - Town91 bis 1460/05/20"}},
        QuestCase{{"RaubritterAtSiteGoes"},
                  From1411(RaubritterQuest(6, 92, 1460, 4, 20)),
                  {"Raubritter-Auftrag (Meddici) - gehe nach - Raubritterburg (NO von N|rnberger) bis 1460/05/20"}},
        QuestCase{{"RaubritterSouthOfATown"},
                  From1411(RaubritterQuest(0, 93, 1499, 0, 1)),
                  {"Raubritter-Auftrag (Kaufmann) - gehe nach - H{hle (S von K{ln) (ohne Frist ab 1411/03/07)"}}),
    RowName);

// A number outside its table is shown as a number instead of being looked up: item 10 of ten
// items, places 500 and 700 of 94, giver 12. Giver 1 lies within the table but has no name, and is
// shown as "#1" in the same way.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, GermanQuestLines,
    ::testing::Values(QuestCase{{"ItemBeyondTheList"},
                                From1411(ReturnQuest(1, 10, 10, 1460, 4, 20)),
                                {"Bringe Gegenstand #10 zur|ck zu #1 in K{ln bis 1460/05/20"}},
                      QuestCase{{"PlacesBeyondTheTable"},
                                From1411(DeliverQuest(0, 1, 500, 700)),
                                {"Hole Item1 aus Ort #500  (ohne Frist ab 1411/03/07)", "Liefere an Kaufmann in Ort #700"}},
                      QuestCase{{"GiverBeyondTheNames"},
                                WithGiver(From1411(RaubritterQuest(0, 91, 1460, 4, 20)), 12),
                                {"Raubritter-Auftrag (#12) - kehre zur|ck nach - Town91 bis 1460/05/20"}}),
    RowName);

// A giver's number and the name it must show, in the game's character set.
struct GiverCase : Row {
    int giver;
    const char* giverName;
};

class GermanGivers : public GermanReport, public ::testing::WithParamInterface<GiverCase> {};

TEST_P(GermanGivers, NameTheGiver)
{
    SaveBuilder save = GermanSave();
    save.event(From1411(ReturnQuest(GetParam().giver, 1, 10, 1460, 4, 20)));
    Build(save);
    // Stops the test before quests()[0] is read from an empty list.
    ASSERT_EQ(report_.quests().size(), 1u);
    // The name is checked in the quest's record and again within the line, as both must be in the
    // report's language.
    EXPECT_EQ(report_.quests()[0].record.giverName, GetParam().giverName);
    EXPECT_EQ(report_.line(0), std::string("Bringe Item1 zur|ck zu ") + GetParam().giverName + " in K{ln bis 1460/05/20");
}

// Covers the numbers 0 to 11. Numbers 1, 2, 3, 9 and 11 have no name and show as "#" and the
// number; Meddici, Hanse and Fuggar are names and stay untranslated.
INSTANTIATE_TEST_SUITE_P(Table, GermanGivers,
                         ::testing::Values(GiverCase{{"Merchant"}, 0, "Kaufmann"}, GiverCase{{"One"}, 1, "#1"},
                                           GiverCase{{"Two"}, 2, "#2"}, GiverCase{{"Three"}, 3, "#3"},
                                           GiverCase{{"ForeignTrader"}, 4, "Fremder H\x1F" "ndler"},
                                           GiverCase{{"Pharmacist"}, 5, "Apotheker"},
                                           GiverCase{{"Meddici"}, 6, "Meddici"}, GiverCase{{"Hanse"}, 7, "Hanse"},
                                           GiverCase{{"Fuggar"}, 8, "Fuggar"}, GiverCase{{"Nine"}, 9, "#9"},
                                           GiverCase{{"Mayor"}, 10, "B|rgermeister"},
                                           GiverCase{{"Eleven"}, 11, "#11"}),
                         RowName);

// Each compass direction, the site set off from Nürnberger Land (100, 100)
// that way; y grows to the south.
struct CompassCase : Row {
    // Where the site stands on the map; the town it is measured from stays at (100, 100).
    std::int16_t x;
    std::int16_t y;
    const char* compass;
};

class GermanCompass : public GermanReport, public ::testing::WithParamInterface<CompassCase> {};

TEST_P(GermanCompass, NamesTheDirection)
{
    SaveBuilder save = GermanSave(GetParam().x, GetParam().y);
    save.event(From1411(RaubritterQuest(6, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_EQ(report_.quests().size(), 1u);
    // The near town is a pointer that may be null, so it is checked before its text is read.
    const NearTown* town = report_.quests()[0].record.nearTown;
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->text, std::string("(") + GetParam().compass + " von N|rnberger)");
    EXPECT_EQ(report_.line(0), std::string("Raubritter-Auftrag (Meddici) - gehe nach - Raubritterburg (") +
                                   GetParam().compass + " von N|rnberger) bis 1460/05/20");
}

// Each site is 20 units off along one axis or both. For example (120, 80) is 20 to the east and,
// as y grows southward, 20 to the north: "NO". East is "O" in German, so the four directions with
// an eastern part differ from the English codes.
INSTANTIATE_TEST_SUITE_P(Directions, GermanCompass,
                         ::testing::Values(CompassCase{{"North"}, 100, 80, "N"},
                                           CompassCase{{"NorthEast"}, 120, 80, "NO"},
                                           CompassCase{{"East"}, 120, 100, "O"},
                                           CompassCase{{"SouthEast"}, 120, 120, "SO"},
                                           CompassCase{{"South"}, 100, 120, "S"},
                                           CompassCase{{"SouthWest"}, 80, 120, "SW"},
                                           CompassCase{{"West"}, 80, 100, "W"},
                                           CompassCase{{"NorthWest"}, 80, 80, "NW"}),
                         RowName);

// The direction a quest gives beside its text is the compass code, the
// same in every language.
TEST_F(GermanReport, DirectionCodeStaysTheSame)
{
    // The site lies due east of the town, where the German text has "O" and the code "E", so a
    // code taken from the text would show.
    SaveBuilder save = GermanSave(120, 100);
    save.event(From1411(RaubritterQuest(6, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_EQ(report_.quests().size(), 1u);
    ASSERT_NE(report_.quests()[0].record.nearTown, nullptr);
    EXPECT_EQ(report_.quests()[0].record.nearTown->direction, "E");
}

// The game date is 1415/01/09; each deadline gives one form of the days left.
struct DaysCase : Row {
    // The day of the deadline; it may lie before the game date, which makes the quest overdue.
    int byDay;  // in 1415/01
    const char* after;
};

class GermanDaysLeft : public GermanReport, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(GermanDaysLeft, FollowTheDeadline)
{
    SaveBuilder save = GermanSave();
    save.event(From1411(ReturnQuest(0, 1, 10, 1415, 0, GetParam().byDay)));
    Build(save);
    ShowOptions options;
    // The days left belong to the layout and not to the report: report_ keeps its line without
    // them, and the pages add them when this option is set.
    options.daysLeft = true;
    const ReportPages pages = ReportPages::Scroll(report_, options);
    ASSERT_GE(pages.lineCount(), 1);
    EXPECT_EQ(pages.line(0), std::string(report_.line(0)) + GetParam().after);
}

// Counted from day 9: day 20 leaves 20 - 9 = 11 days, day 10 leaves one, day 9 is today, day 8 is
// one day late and day 1 is 9 - 1 = 8 days late. One day has a singular form of its own on either
// side.
INSTANTIATE_TEST_SUITE_P(Forms, GermanDaysLeft,
                         ::testing::Values(DaysCase{{"Many"}, 20, " (noch 11 Tage)"},
                                           DaysCase{{"One"}, 10, " (noch 1 Tag)"},
                                           DaysCase{{"Today"}, 9, " (heute f\x1F" "llig)"},
                                           DaysCase{{"OneLate"}, 8, " (1 Tag |berf\x1F" "llig)"},
                                           DaysCase{{"ManyLate"}, 1, " (8 Tage |berf\x1F" "llig)"}),
                         RowName);

TEST_F(GermanReport, PagesSayTheirNumberInGerman)
{
    SaveBuilder save = GermanSave();
    // Each return quest takes one line and its separator, so at two lines a page the three quests
    // make three pages.
    for (int i = 0; i < 3; ++i)
        save.event(From1411(ReturnQuest(0, 1 + i, 10, 1460, 4, 20)));
    Build(save);
    const ReportPages pages = ReportPages::Paged(report_, 2);
    ASSERT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(pages.language(), kGerman);
    EXPECT_EQ(pages.heading(report_.title(), 2), report_.title() + "    Seite 2 von 3");
    const std::string text = FormatReport(report_.title(), pages);
    // The first page starts the text, with no form feed before it; a later page has one in front
    // of its heading. A blank line follows each heading.
    EXPECT_EQ(text.find(report_.title() + "    Seite 1 von 3\n\n"), 0u) << text;
    EXPECT_NE(text.find("\f" + report_.title() + "    Seite 3 von 3\n\n"), std::string::npos) << text;
}

// No English word of the report's own is left in a German report of every
// kind of quest, every giver, a site, places and an item beyond their
// tables, with the days left in each form and pages.
TEST_F(GermanReport, HoldsNoEnglishWord)
{
    SaveBuilder save = GermanSave();
    // Thirteen givers, 0 to 12, with three quests each. Odd givers use site 92 and even ones place
    // 500 or town 91; a multiple of 3 delivers to place 800. Return deadlines run from day 3 to
    // day 15, so with the date at day 9 they give late (3 to 8), today (9) and left (10 to 15),
    // with one day on either side among them. The Raubritter quests alternate between no limit and
    // due today.
    for (int giver = 0; giver < 13; ++giver) {
        save.event(From1411(DeliverQuest(giver, 1 + giver % 10, giver % 2 ? 92 : 500, giver % 3 ? 10 : 800)));
        save.event(From1411(ReturnQuest(giver, giver, 93, 1415, 0, 3 + giver)));
        save.event(From1411(RaubritterQuest(giver, giver % 2 ? 92 : 91, giver % 2 ? 1500 : 1415, 0, 9)));
    }
    Build(save);
    ShowOptions options;
    options.daysLeft = true;
    const std::string text = FormatReport(report_.title(), ReportPages::Paged(report_, 5, options));
    // A short report would lack the English words for want of quests. The loop adds 39, so more
    // than 30 shows that the text has what it needs to be searched.
    ASSERT_GT(report_.quests().size(), 30u);
    // The search minds capitals, and some words carry a blank, a bracket or a '#', so that they
    // match the report's own phrases and not parts of the game's names or of German words.
    for (const char* english :
         {"Quests", "hour", "Page", " of ", "Get ", " from ", "Deliver", " at ", "Return", " to ", "Quest (", "go to",
          "return to", "no limit", "by ", "NE ", "day", "left", "late", "due", "place #", "item #", "Merchant",
          "Foreign", "Trader", "Pharmacist", "Hanseatic", "League", "Mayor"})
        EXPECT_EQ(text.find(english), std::string::npos) << '"' << english << "\" in\n" << text;
}

TEST_F(GermanReport, NoticesSayTheSameInGerman)
{
    // Nothing creates this folder, so it has neither the item list nor SAVES, and a file not found
    // there means that there is no game.
    const GameFolder empty(game_.path("nothing"));
    const ReportProblem noGame = BuildProblem(empty, FileError{empty.pathFor("darkland.lst"), "gone", ENOENT}, false);
    ASSERT_EQ(noGame.kind, ReportProblem::Kind::NoGame);
    EXPECT_EQ(noGame.Text(empty, kGerman),
              NativeSeparators(game_.path("nothing")) + ": kein Darklands-Spiel hier (weder darkland.lst noch ein Ordner SAVES)");

    // Here the list and the SAVES folder both exist and just the save asked for is absent, which
    // gives the other kind of problem; its text names the SAVES folder rather than the game's.
    const GameFolder folder(game_.root());
    game_.writeSave("SAVES/DKSAVE1.SAV", GermanSave());
    const ReportProblem noSave =
        BuildProblem(folder, FileError{folder.pathFor("SAVES/DKSAVE9.SAV"), "gone", ENOENT}, false);
    ASSERT_EQ(noSave.kind, ReportProblem::Kind::NoSave);
    EXPECT_EQ(noSave.Text(folder, kGerman), NativeSeparators(game_.path("SAVES")) + ": kein gespeichertes Spiel (DKSAVE*.SAV)");

    // The text names the file without its folder and gives the bytes there are before the bytes
    // needed.
    EXPECT_EQ(EndsEarlyText("SAVES/DKSAVE2.SAV", SaveExtent{474, 1453}, kGerman),
              "DKSAVE2.SAV endet vorzeitig: 474 von 1453 Bytes; der Bericht zeigt, was davon da ist");
    // A save as long as it needs to be gives an empty text, which stands for nothing to say.
    EXPECT_EQ(EndsEarlyText("SAVES/DKSAVE2.SAV", SaveExtent{1453, 1453}, kGerman), "");
}

} // namespace
