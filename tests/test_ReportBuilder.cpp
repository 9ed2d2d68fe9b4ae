#include "core/ReportBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Paging.h"
#include "core/Platform.h"
#include "core/ReportPrinter.h"

namespace {

// A save whose place table has 500 entries, of which 420 are held in memory:
//   5  "Nuernberger Land" at (100, 100)   short name "Nuernberge"
//  10  "Koeln" at (1000, 1000)
//  92  "Raubritterburg" at (110, 90)      NE of town 5
//  93  "Hoehle" at (1000, 1020)           S of town 10
// every other place "Town<i>" (i < 92) or "Site<i>" far off at (-30000, -30000).
SaveBuilder StandardSave()
{
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1415, 0, 9, 14);
    for (int i = 0; i < 500; ++i) {
        PlaceSpec p{(i < 92 ? "Town" : "Site") + std::to_string(i), -30000, -30000};
        if (i == 5)
            p = {"Nuernberger Land", 100, 100};
        else if (i == 10)
            p = {"Koeln", 1000, 1000};
        else if (i == 92)
            p = {"Raubritterburg", 110, 90};
        else if (i == 93)
            p = {"Hoehle", 1000, 1020};
        save.place(p);
    }
    return save;
}

// Every quest below starts on 1411/03/07 (month stored 0-based).
EventSpec From1411(EventSpec e)
{
    e.fromYear = 1411;
    e.fromMonth = 2;
    e.fromDay = 7;
    return e;
}

class ReportBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { game_.writeItems(NumberedItems(10)); }

    // Builds the report of `save`, stored as SAVES/DKSAVE1.SAV; every build
    // recomputes the pages with `linesPerPage` lines.
    void Build(const SaveBuilder& save, int scrollMode = 1, int linesPerPage = 1)
    {
        game_.writeSave("SAVES/DKSAVE1.SAV", save);
        state_.savePath = "SAVES/DKSAVE1.SAV";
        state_.saveSuffix = "1";
        state_.scrollMode = scrollMode;
        state_.linesPerPage = linesPerPage;
        error_ = BuildReport(state_, GameFolder(game_.root()), [this, linesPerPage] {
            ++recomputed_;
            // The report is complete by the time the pages are counted.
            EXPECT_EQ(state_.lineCount, static_cast<int>(state_.ReportLines.size()));
            SetPagination(state_, linesPerPage);
        });
    }

    TempGameFolder game_;
    ReportState state_;
    std::optional<FileError> error_;
    int recomputed_ = 0;
};

TEST_F(ReportBuilderTest, TitleNamesSaveTextsAndDate)
{
    state_.reportTitle = "old";
    SaveBuilder save = StandardSave();
    save.texts("J\xF6rg", "Die Vier").date(1415, 0, 9, 14);
    game_.writeSave("SAVES/DKSAVE12.SAV", save);
    state_.savePath = "SAVES/DKSAVE12.SAV";
    state_.saveSuffix = "12";
    ASSERT_FALSE(BuildReport(state_, GameFolder(game_.root()), {}));
    EXPECT_EQ(state_.reportTitle, "Quests for DKSAVE12.SAV J\xF6rg Die Vier 1415/1/9  hour 14");
}

struct QuestCase : Row {
    EventSpec event;
    std::vector<std::string> lines;  // without the separator that follows
};

class QuestLines : public ReportBuilderTest, public ::testing::WithParamInterface<QuestCase> {};

TEST_P(QuestLines, FormsTheQuestsLines)
{
    SaveBuilder save = StandardSave();
    save.event(GetParam().event);
    Build(save);
    ASSERT_FALSE(error_) << error_->Diagnostic();

    std::vector<std::string> expected = GetParam().lines;
    if (!expected.empty())
        expected.push_back("  ");
    EXPECT_EQ(state_.ReportLines, expected);
    EXPECT_EQ(state_.lineCount, static_cast<int>(expected.size()));
}

EventSpec WithGiver(EventSpec e, int giver)
{
    e.giver = static_cast<std::int16_t>(giver);
    return e;
}
EventSpec FromYear(EventSpec e, int year)
{
    e.fromYear = static_cast<std::int16_t>(year);
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, QuestLines,
    ::testing::Values(
        QuestCase{{"NegativeGiverIsNoQuest"}, WithGiver(From1411(DeliverQuest(0, 3, 10, 91)), -1), {}},
        QuestCase{{"FromYearEqualToByYearIsNoQuest"}, FromYear(ReturnQuest(0, 3, 10, 1420, 1, 1), 1420), {}},
        QuestCase{{"BlankEventIsNoQuest"}, FromYear(ReturnQuest(0, 0, 0, 0, 0, 0), 0), {}},
        QuestCase{{"DeliverFromTownLeavesTwoBlanks"},
                  From1411(DeliverQuest(4, 3, 10, 91)),
                  {"Get Item3 from Koeln  (no limit from 1411/03/07)", "Deliver to Foreign Trader at Town91"}},
        QuestCase{{"DeliverFromSiteNamesTheNearestTown"},
                  From1411(DeliverQuest(7, 2, 92, 10)),
                  {"Get Item2 from Raubritterburg (NE of Nuernberge) (no limit from 1411/03/07)",
                   "Deliver to Hanseatic League at Koeln"}},
        QuestCase{{"ReturnBy1500HasNoLimit"},
                  From1411(ReturnQuest(5, 4, 10, 1500, 10, 9)),
                  {"Return Item4 to Pharmacist at Koeln (no limit from 1411/03/07)"}},
        QuestCase{{"ReturnBy1498HasADeadline"},
                  From1411(ReturnQuest(10, 4, 93, 1498, 10, 9)),
                  {"Return Item4 to Mayor at Hoehle by 1498/11/09"}},
        QuestCase{{"DeadlineMonthZeroShowsAsOne"},
                  From1411(ReturnQuest(0, 1, 10, 1450, 0, 3)),
                  {"Return Item1 to Merchant at Koeln by 1450/01/03"}},
        QuestCase{{"ShortYearsAreRightAligned"},
                  FromYear(RaubritterQuest(9, 91, 1500, 0, 1), 999),
                  {"Raubritter Quest (#9) - return to - Town91 (no limit from  999/01/01)"}},
        QuestCase{{"RaubritterAtTownReturns"},
                  From1411(RaubritterQuest(8, 91, 1460, 4, 20)),
                  {"Raubritter Quest (Fuggar) - return to - Town91 by 1460/05/20"}},
        QuestCase{{"RaubritterAtSiteGoes"},
                  From1411(RaubritterQuest(6, 92, 1460, 4, 20)),
                  {"Raubritter Quest (Meddici) - go to - Raubritterburg (NE of Nuernberge) by 1460/05/20"}},
        QuestCase{{"RaubritterBy1499HasNoLimit"},
                  From1411(RaubritterQuest(11, 93, 1499, 0, 1)),
                  {"Raubritter Quest (#11) - go to - Hoehle (S of Koeln) (no limit from 1411/03/07)"}}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, QuestLines,
    ::testing::Values(
        QuestCase{{"GiverBeyondTheNames"},
                  From1411(RaubritterQuest(12, 91, 1460, 4, 20)),
                  {"Raubritter Quest (#12) - return to - Town91 by 1460/05/20"}},
        QuestCase{{"ItemBeyondTheList"},
                  From1411(ReturnQuest(1, 10, 10, 1460, 4, 20)),
                  {"Return item #10 to #1 at Koeln by 1460/05/20"}},
        QuestCase{{"NegativeItem"},
                  From1411(ReturnQuest(2, -1, 10, 1460, 4, 20)),
                  {"Return item #-1 to #2 at Koeln by 1460/05/20"}},
        QuestCase{{"DestinationBeyondThePlaceTableHasNoNearText"},
                  From1411(RaubritterQuest(3, 450, 1460, 4, 20)),
                  {"Raubritter Quest (#3) - go to - Site450  by 1460/05/20"}},
        QuestCase{{"DestinationBeyondThePlaces"},
                  From1411(DeliverQuest(0, 1, 500, 10)),
                  {"Get Item1 from place #500  (no limit from 1411/03/07)", "Deliver to Merchant at Koeln"}},
        QuestCase{{"NegativeDestination"},
                  From1411(RaubritterQuest(0, -2, 1460, 4, 20)),
                  {"Raubritter Quest (Merchant) - return to - place #-2 by 1460/05/20"}},
        QuestCase{{"DeliveryBeyondThePlaces"},
                  From1411(DeliverQuest(0, 1, 10, 700)),
                  {"Get Item1 from Koeln  (no limit from 1411/03/07)", "Deliver to Merchant at place #700"}}),
    RowName);

TEST_F(ReportBuilderTest, SaveWithoutPlacesHasNoNearText)
{
    SaveBuilder save;
    save.event(From1411(RaubritterQuest(0, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_FALSE(error_);
    EXPECT_EQ(state_.ReportLines,
              (std::vector<std::string>{"Raubritter Quest (Merchant) - go to - place #92  by 1460/05/20", "  "}));
}

TEST_F(ReportBuilderTest, BlocksAheadOfTheQueue)
{
    SaveBuilder save = StandardSave();
    save.blocks(2).event(From1411(ReturnQuest(0, 1, 92, 1460, 4, 20)));
    Build(save);
    ASSERT_FALSE(error_);
    EXPECT_EQ(state_.ReportLines,
              (std::vector<std::string>{"Return Item1 to Merchant at Raubritterburg by 1460/05/20", "  "}));
}

// The widest lines a save can give: an item name filling its 46 bytes, a
// site's name filling its 20, and dates at the ends of their fields, in
// the words of every kind of quest; the lines are what printf makes of the
// same formats.
TEST_F(ReportBuilderTest, LongestNamesAndWidestDatesFormWholeLines)
{
    const std::string item(46, 'I');
    const std::string site = "SSSSSSSSSSSSSSSSSSSS";  // 20 bytes, no NUL
    ItemListBuilder items;
    items.item("Item0").item(item);
    game_.writeItems(items);
    SaveBuilder save;
    for (int i = 0; i < 93; ++i)
        save.place({i == 92 ? site : i == 5 ? "Nuernberger Land" : "Town" + std::to_string(i),
                    static_cast<std::int16_t>(i == 92 ? 110 : i == 5 ? 100 : -30000),
                    static_cast<std::int16_t>(i == 92 ? 90 : i == 5 ? 100 : -30000)});
    EventSpec deliver = DeliverQuest(7, 1, 92, 5);
    deliver.fromYear = -32768;
    deliver.fromMonth = -32768;
    deliver.fromDay = -32768;
    EventSpec back = From1411(ReturnQuest(7, 1, 92, -32768, -32768, -32768));
    EventSpec raid = From1411(RaubritterQuest(7, 92, -32768, 32767, 32767));
    save.event(deliver).event(back).event(raid);
    Build(save);
    ASSERT_FALSE(error_);

    const auto format = [](const char* pattern, auto... values) {
        char line[512];
        std::snprintf(line, sizeof line, pattern, values...);
        return std::string(line);
    };
    const char* nearTown = "(NE of Nuernberge)";
    const std::vector<std::string> expected = {
        format("Get %s from %s %s (no limit from %4d/%02d/%02d)", item.c_str(), site.c_str(), nearTown, -32768, -32767,
               -32768),
        "Deliver to Hanseatic League at Nuernberger Land",
        "  ",
        format("Return %s to %s at %s by %4d/%02d/%02d", item.c_str(), "Hanseatic League", site.c_str(), -32768,
               -32767, -32768),
        "  ",
        format("Raubritter Quest (%s) - go to - %s %s by %4d/%02d/%02d", "Hanseatic League", site.c_str(), nearTown,
               -32768, 32768, 32767),
        "  "};
    EXPECT_EQ(state_.ReportLines, expected);
}

struct PagingCase : Row {
    int scrollMode;
    int linesPerPage;
    std::string quests;  // 'D' a two-line deliver quest, 'R' a one-line return quest
    std::string layout;  // 'G' "Get ...", 'D' "Deliver ...", 'R' "Return ...", '_' "  "
    int pageCount;
};

class PageKeeping : public ReportBuilderTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PageKeeping, KeepsEachQuestOnOnePage)
{
    const PagingCase& c = GetParam();
    SaveBuilder save = StandardSave();
    for (char q : c.quests)
        save.event(q == 'D' ? From1411(DeliverQuest(0, 1, 10, 91)) : From1411(ReturnQuest(0, 1, 10, 1460, 4, 20)));
    Build(save, c.scrollMode, c.linesPerPage);
    ASSERT_FALSE(error_);

    std::string layout;
    for (const auto& line : state_.ReportLines)
        layout += line == "  " ? '_' : line[0];
    EXPECT_EQ(layout, c.layout);
    EXPECT_EQ(state_.lineCount, static_cast<int>(c.layout.size()));
    EXPECT_EQ(state_.pageCount, c.pageCount);
    EXPECT_EQ(recomputed_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageKeeping,
    ::testing::Values(PagingCase{{"TwoTwoLineQuestsOnPagesOfFour"}, 0, 4, "DD", "GD__GD_", 2},
                      PagingCase{{"OneTwoOneOnPagesOfFour"}, 0, 4, "RDR", "R_GDR_", 2},
                      PagingCase{{"OneTwoOneInScrollMode"}, 1, 4, "RDR", "R_GD_R_", 1},
                      PagingCase{{"TwoTwoLineQuestsInScrollMode"}, 1, 1, "DD", "GD_GD_", 1},
                      PagingCase{{"FillerBeforeAQuestThatDoesNotFit"}, 0, 5, "RRD", "R_R__GD_", 2},
                      PagingCase{{"QuestFillingItsPageGetsNoSeparator"}, 0, 3, "DR", "GD_R_", 2},
                      PagingCase{{"PagesOfTwo"}, 0, 2, "DRD", "GDR_GD", 3},
                      PagingCase{{"OneLinePerPageTwoLineQuestFirst"}, 0, 1, "DR", "_GDR", 4},
                      PagingCase{{"OneLinePerPageNoSeparators"}, 0, 1, "RR", "RR", 2}),
    RowName);

TEST_F(ReportBuilderTest, RebuildStartsAfresh)
{
    // Three of four lines used: a page count carried over into the next
    // build would put a filler ahead of the quest.
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(0, 1, 10, 91)));
    Build(save, 0, 4);
    const std::vector<std::string> first = state_.ReportLines;
    ASSERT_EQ(first.size(), 3u);
    Build(save, 0, 4);
    EXPECT_EQ(state_.ReportLines, first);
    EXPECT_EQ(state_.lineCount, 3);
}

struct EmptyCase : Row {
    SaveBuilder save;
};

class EmptyReport : public ReportBuilderTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyReport, HasATitleAndNoLines)
{
    state_.ReportLines = {"old"};
    state_.lineCount = 1;
    Build(GetParam().save, 1, 1);
    ASSERT_FALSE(error_);
    EXPECT_TRUE(state_.ReportLines.empty());
    EXPECT_EQ(state_.lineCount, 0);
    EXPECT_EQ(state_.reportTitle, "Quests for DKSAVE1.SAV Hans A party of four 1415/1/9  hour 14");
    EXPECT_EQ(recomputed_, 1);
    EXPECT_EQ(state_.pageCount, 0);
    EXPECT_EQ(state_.linesPerPage, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyReport,
    ::testing::Values(EmptyCase{{"NoEvents"}, StandardSave()},
                      EmptyCase{{"OnlySkippedEvents"},
                                StandardSave()
                                    .event(WithGiver(From1411(DeliverQuest(0, 3, 10, 91)), -1))
                                    .event(FromYear(ReturnQuest(0, 3, 10, 1420, 1, 1), 1420))},
                      EmptyCase{{"NegativeEventCount"},
                                StandardSave().event(From1411(DeliverQuest(0, 3, 10, 91))).storedEventCount(-1)}),
    RowName);

struct FailureCase : Row {
    std::string missing;  // the file that is taken away
};

class BuildFailure : public ReportBuilderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BuildFailure, EmptiesTheReportAndKeepsTheTitle)
{
    game_.writeSave("SAVES/DKSAVE1.SAV", StandardSave().event(From1411(DeliverQuest(0, 3, 10, 91))));
    std::filesystem::remove(game_.path(GetParam().missing));
    state_.ReportLines = {"old", "  "};
    state_.lineCount = 2;
    state_.pageCount = 1;
    state_.reportTitle = "Quests for DKSAVE4.SAV earlier";
    state_.savePath = "SAVES/DKSAVE1.SAV";
    state_.saveSuffix = "1";

    int recomputed = 0;
    const auto error = BuildReport(state_, GameFolder(game_.root()), [&recomputed] { ++recomputed; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Diagnostic(), game_.path(GetParam().missing) + ": " + std::strerror(ENOENT));
    EXPECT_TRUE(state_.ReportLines.empty());
    EXPECT_EQ(state_.lineCount, 0);
    EXPECT_EQ(state_.reportTitle, "Quests for DKSAVE4.SAV earlier");
    EXPECT_EQ(state_.pageCount, 1);
    EXPECT_EQ(recomputed, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildFailure,
                         ::testing::Values(FailureCase{{"MissingSave"}, "SAVES/DKSAVE1.SAV"},
                                           FailureCase{{"MissingItemList"}, "darkland.lst"}),
                         RowName);

} // namespace

// What StreamReport writes for `state`.
std::string Streamed(ReportState& state, const std::string& root, std::optional<FileError>& error)
{
#if TALLO_WINDOWS
    // No open_memstream here: the stream goes to a file of the test's own.
    TempGameFolder scratch;
    std::FILE* stream = ::_wfopen(WidePath(scratch.path("streamed")).c_str(), L"wb");
    if (!stream)
        throw std::runtime_error("cannot open " + scratch.path("streamed"));
    ReportOutput out(stream);
    error = StreamReport(state, GameFolder(root), out);
    EXPECT_TRUE(out.Finish());
    std::fclose(stream);
    const std::vector<std::uint8_t> bytes = scratch.readBytes("streamed");
    return std::string(bytes.begin(), bytes.end());
#else
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&text, &size);
    if (!stream)
        throw std::runtime_error("open_memstream failed");
    ReportOutput out(stream);
    error = StreamReport(state, GameFolder(root), out);
    EXPECT_TRUE(out.Finish());
    std::fclose(stream);
    std::string written(text, size);
    std::free(text);
    return written;
#endif
}

// The command-line report streams scroll mode as it is built; the text must
// be what the report built whole gives, and the state must hold the title
// and no lines.
TEST_F(ReportBuilderTest, StreamedReportIsTheBuiltReport)
{
    SaveBuilder save = StandardSave();
    save.event(From1411(DeliverQuest(0, 1, 92, 5)))
        .event(From1411(ReturnQuest(5, 2, 93, 1410, 2, 3)))
        .event(From1411(RaubritterQuest(12, 92, 1420, 0, 1)))
        .event(From1411(RaubritterQuest(10, 91, 1420, 0, 1)))
        .event(From1411(DeliverQuest(7, 42, 450, 600)));
    for (const bool withQuests : {true, false}) {
        Build(withQuests ? save : StandardSave(), 1, 1);
        ASSERT_FALSE(error_);
        const std::string built = FormatReport(state_);

        ReportState streamed;
        streamed.savePath = state_.savePath;
        streamed.saveSuffix = state_.saveSuffix;
        std::optional<FileError> error;
        const std::string written = Streamed(streamed, game_.root(), error);

        ASSERT_FALSE(error);
        EXPECT_EQ(written, built) << (withQuests ? "with quests" : "without quests");
        EXPECT_EQ(streamed.reportTitle, state_.reportTitle);
        EXPECT_TRUE(streamed.ReportLines.empty());
        EXPECT_EQ(streamed.lineCount, 0);
    }
}

TEST_F(ReportBuilderTest, StreamedReportWritesNothingWhenAFileIsMissing)
{
    std::filesystem::remove(game_.path("darkland.lst"));
    game_.writeSave("SAVES/DKSAVE1.SAV", StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))));
    ReportState streamed;
    streamed.savePath = "SAVES/DKSAVE1.SAV";
    std::optional<FileError> error;
    const std::string written = Streamed(streamed, game_.root(), error);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, game_.path("darkland.lst"));
    EXPECT_EQ(written, "");
}

#if defined(__GLIBC__)
// A save the game writes while it is read gives no report: the builder
// finds at its end that the file is no longer the one it opened. The save is
// rewritten from the stream the report goes to, when its first block is out.
TEST_F(ReportBuilderTest, SaveWrittenWhileReadGivesNoReport)
{
    SaveBuilder save = StandardSave();
    for (int i = 0; i < 1500; ++i)  // well beyond one 64 KiB block of output
        save.event(From1411(DeliverQuest(0, 1 + i % 8, 92, 5)));
    game_.writeSave("SAVES/DKSAVE1.SAV", save);

    struct Rewrite {
        TempGameFolder* game;
        std::vector<std::uint8_t> next;
        bool done = false;
    } rewrite{&game_, StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))).bytes()};
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, std::size_t size) -> ssize_t {
        auto* r = static_cast<Rewrite*>(cookie);
        if (!r->done)
            r->game->writeBytes("SAVES/DKSAVE1.SAV", r->next);
        r->done = true;
        return static_cast<ssize_t>(size);
    };
    std::FILE* stream = ::fopencookie(&rewrite, "w", io);
    ASSERT_NE(stream, nullptr);
    ReportState state;
    state.savePath = "SAVES/DKSAVE1.SAV";
    std::optional<FileError> error;
    {
        ReportOutput out(stream);
        error = StreamReport(state, GameFolder(game_.root()), out);
        out.Finish();
    }
    std::fclose(stream);

    ASSERT_TRUE(rewrite.done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, game_.path("SAVES/DKSAVE1.SAV"));
    EXPECT_EQ(error->number, EAGAIN);
    EXPECT_EQ(error->message, "it changed while it was read (the game was writing it)");
    EXPECT_TRUE(state.ReportLines.empty());

    // Read again once the game is done, it is the new save's report.
    Build(StandardSave().event(From1411(DeliverQuest(0, 1, 92, 5))));
    EXPECT_FALSE(error_);
    EXPECT_EQ(state_.lineCount, 3);
}
#endif
