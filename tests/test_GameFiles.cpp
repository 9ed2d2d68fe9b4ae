#include "core/Platform.h"
#include "core/GameFiles.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"

namespace {

// Saves laid out by hand at the byte offsets the game uses, so that the
// reader's offset arithmetic is checked against plain numbers.
class RawSave {
public:
    explicit RawSave(std::size_t size) : bytes_(size, 0) {}
    RawSave& u8(std::size_t at, std::uint8_t v)
    {
        bytes_.at(at) = v;
        return *this;
    }
    RawSave& i16(std::size_t at, int v)
    {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        bytes_.at(at) = static_cast<std::uint8_t>(u & 0xFF);
        bytes_.at(at + 1) = static_cast<std::uint8_t>(u >> 8);
        return *this;
    }
    RawSave& text(std::size_t at, const std::string& t)
    {
        for (std::size_t i = 0; i < t.size(); ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(t[i]);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

class GameFilesTest : public ::testing::Test {
protected:
    void SetUp() override { game_.writeItems(NumberedItems(4)); }

    // Writes the save and opens it with the item list; fails the test on error.
    void Open(const std::vector<std::uint8_t>& save)
    {
        game_.writeBytes("SAVES/DKSAVE1.SAV", save);
        const auto error = files_.OpenGameFiles(GameFolder(game_.root()), "SAVES/DKSAVE1.SAV");
        ASSERT_FALSE(error) << error->Diagnostic();
    }

    TempGameFolder game_;
    GameFiles files_;
};

struct OffsetCase : Row {
    int blockCount;
    std::size_t eventCountAt;
    std::size_t firstEventAt;
};

class GameFilesOffsets : public GameFilesTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(GameFilesOffsets, BlockCountMovesTheEventQueue)
{
    const OffsetCase& c = GetParam();
    const std::size_t e = c.firstEventAt;
    RawSave save(4000);
    save.u8(241, static_cast<std::uint8_t>(c.blockCount))
        .i16(c.eventCountAt, 1)
        .i16(e + 4, 1111)   // date group 1: not a field of the record
        .i16(e + 12, 7)     // fromDay
        .i16(e + 14, 2)     // fromMonth
        .i16(e + 16, 1411)  // fromYear
        .i16(e + 20, 9)     // byDay
        .i16(e + 22, 10)    // byMonth
        .i16(e + 24, 1498)  // byYear
        .i16(e + 26, 4)     // giver
        .i16(e + 28, 92)    // destination
        .i16(e + 30, 17)    // delivery
        .i16(e + 46, 33)    // item
        .i16(e + 48, 1)     // placeCount, right after the one event
        .text(e + 50 + 38, "K{ln");
    Open(save.bytes());

    EXPECT_EQ(files_.blockCount(), c.blockCount);
    EXPECT_EQ(files_.eventCount(), 1);
    const EventRecord event = files_.ReadEvent(0);
    EXPECT_EQ(event.fromDay, 7);
    EXPECT_EQ(event.fromMonth, 2);
    EXPECT_EQ(event.fromYear, 1411);
    EXPECT_EQ(event.byDay, 9);
    EXPECT_EQ(event.byMonth, 10);
    EXPECT_EQ(event.byYear, 1498);
    EXPECT_EQ(event.giver, 4);
    EXPECT_EQ(event.destination, 92);
    EXPECT_EQ(event.delivery, 17);
    EXPECT_EQ(event.item, 33);
    EXPECT_EQ(files_.placeCount(), 1);
    EXPECT_EQ(files_.ReadPlaceName(0), "K{ln");
    // Beyond the event count nothing is read.
    EXPECT_EQ(files_.ReadEvent(1).giver, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameFilesOffsets,
                         ::testing::Values(OffsetCase{{"NoBlocks"}, 0, 393, 395},
                                           OffsetCase{{"TwoBlocks"}, 2, 1501, 1503}),
                         RowName);

TEST_F(GameFilesTest, PlaceTableFollowsTheEvents)
{
    RawSave save(800);
    save.i16(393, 3)        // three events, 144 bytes
        .i16(539, 2)        // placeCount
        .i16(541 + 4, 300)  // place 0: x
        .i16(541 + 6, -20)  // place 0: y
        .text(579, "Augsburg")
        .text(541 + 58 + 38, "Ulm");
    Open(save.bytes());

    EXPECT_EQ(files_.placeCount(), 2);
    EXPECT_EQ(files_.loadedPlaces(), 2);
    EXPECT_EQ(files_.ReadPlaceName(0), "Augsburg");
    EXPECT_EQ(files_.ReadPlaceName(1), "Ulm");
    const Place place = files_.LoadPlace(0);
    EXPECT_EQ(place.x, 300);
    EXPECT_EQ(place.y, -20);
    EXPECT_EQ(place.shortName, "Augsburg");
}

struct PlaceCase : Row {
    std::uint8_t xLow, xHigh;
    std::string stored;  // bytes of the 20-byte name field
    int x;
    std::string shortName;
    std::string fullName;
};

class GameFilesPlaces : public GameFilesTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(GameFilesPlaces, CoordinatesAndNames)
{
    const PlaceCase& c = GetParam();
    // No events: the place count at 395, place 0 at 397, place 1 at 455.
    RawSave save(600);
    save.i16(395, 2).u8(397 + 4, c.xLow).u8(397 + 5, c.xHigh).text(397 + 38, c.stored);
    save.text(455, "NEXT");  // the bytes right after place 0's name field
    Open(save.bytes());

    const Place place = files_.LoadPlace(0);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.shortName, c.shortName);
    EXPECT_EQ(files_.ReadPlaceName(0), c.fullName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilesPlaces,
    ::testing::Values(PlaceCase{{"X272"}, 0x10, 0x01, "Aachen", 272, "Aachen", "Aachen"},
                      PlaceCase{{"XAllOnesIsMinusOne"}, 0xFF, 0xFF, "Aachen", -1, "Aachen", "Aachen"},
                      PlaceCase{{"FourteenCharsShortenToTen"}, 0, 0, "Braunschweiger", 0, "Braunschwe", "Braunschweiger"},
                      PlaceCase{{"TwentyCharsWithoutNul"}, 0, 0, "Frankfurt an der Ode", 0, "Frankfurt ",
                                "Frankfurt an der Ode"},
                      PlaceCase{{"HighBytesPassThrough"}, 0, 0, "M\xFCnchen", 0, "M\xFCnchen", "M\xFCnchen"},
                      // A name ends at its first NUL, whatever the field holds after it.
                      PlaceCase{{"BytesAfterTheNulAreNoPartOfIt"}, 0, 0, std::string("Ulm\0Augsburg\0Wien", 18), 0,
                                "Ulm", "Ulm"},
                      PlaceCase{{"NulInTheFieldsLastBytes"}, 0, 0, std::string("Frankfurt an der\0Od", 19), 0,
                                "Frankfurt ", "Frankfurt an der"}),
    RowName);

TEST_F(GameFilesTest, PlaceTableHoldsAtMost420)
{
    SaveBuilder save;
    for (int i = 0; i < 500; ++i)
        save.place({"P" + std::to_string(i), static_cast<std::int16_t>(i), 0});
    Open(save.bytes());

    EXPECT_EQ(files_.placeCount(), 500);
    EXPECT_EQ(files_.loadedPlaces(), 420);
    EXPECT_TRUE(files_.hasPlace(419));
    EXPECT_EQ(files_.LoadPlace(419).x, 419);
    EXPECT_FALSE(files_.hasPlace(420));
    // Names come from the file, so they reach past the table.
    EXPECT_EQ(files_.ReadPlaceName(450), "P450");
    EXPECT_EQ(files_.ReadPlaceName(499), "P499");
    EXPECT_EQ(files_.ReadPlaceName(500), "place #500");
    EXPECT_EQ(files_.ReadPlaceName(-1), "place #-1");
}

TEST_F(GameFilesTest, NegativeEventCountPutsThePlacesRightAfterIt)
{
    RawSave save(600);
    save.i16(393, -3).i16(395, 1).text(397 + 38, "Wien");
    Open(save.bytes());

    EXPECT_EQ(files_.eventCount(), 0);
    EXPECT_EQ(files_.ReadEvent(0).giver, 0);
    EXPECT_EQ(files_.placeCount(), 1);
    EXPECT_EQ(files_.ReadPlaceName(0), "Wien");
}

TEST_F(GameFilesTest, NegativePlaceCountLoadsNoPlaces)
{
    RawSave save(600);
    save.i16(395, -1).text(397 + 38, "Wien");  // a record stands there all the same
    Open(save.bytes());

    EXPECT_EQ(files_.placeCount(), -1);
    EXPECT_EQ(files_.loadedPlaces(), 0);
    EXPECT_FALSE(files_.hasPlace(0));
    EXPECT_EQ(files_.ReadPlaceName(0), "place #0");
}

TEST_F(GameFilesTest, SaveCutInsideAPlaceName)
{
    SaveBuilder save;
    save.place({"N|rnberg", 5, 6});
    // No events: place 0 at 397, its name at 435; keep four of its letters.
    Open(save.truncateTo(435 + 4).bytes());

    EXPECT_EQ(files_.loadedPlaces(), 1);
    EXPECT_EQ(files_.ReadPlaceName(0), "N|rn");
    EXPECT_EQ(files_.LoadPlace(0).shortName, "N|rn");
    EXPECT_EQ(files_.LoadPlace(0).x, 5);
}

TEST_F(GameFilesTest, SaveCutInsideTheEventQueue)
{
    // 255 blocks put the event count at 393 + 554 * 255 = 141663 and event 0
    // at 141665; the save claims 32767 events but ends 25 bytes into event 1.
    constexpr std::size_t e0 = 141665;
    constexpr std::size_t e1 = e0 + 48;
    RawSave save(e1 + 25);
    save.u8(241, 255)
        .i16(141663, 32767)
        .i16(e0 + 16, 1411)  // event 0 fromYear
        .i16(e0 + 26, 4)     // event 0 giver
        .i16(e0 + 46, 3)     // event 0 item, its last word
        .i16(e1 + 16, 1412)  // event 1 fromYear
        .u8(e1 + 24, 1498 & 0xFF);  // event 1 byYear (1498): only its low byte is in the file
    Open(save.bytes());

    EXPECT_EQ(files_.blockCount(), 255);
    EXPECT_EQ(files_.eventCount(), 32767);
    const EventRecord first = files_.ReadEvent(0);
    EXPECT_EQ(first.fromYear, 1411);
    EXPECT_EQ(first.giver, 4);
    EXPECT_EQ(first.item, 3);
    const EventRecord cut = files_.ReadEvent(1);
    EXPECT_EQ(cut.fromYear, 1412);
    EXPECT_EQ(cut.byYear, 1498 & 0xFF);
    EXPECT_EQ(cut.giver, 0);
    EXPECT_EQ(cut.item, 0);
    EXPECT_EQ(files_.ReadEvent(32766).fromYear, 0);
    // The place count stands far beyond the end.
    EXPECT_EQ(files_.placeCount(), 0);
    EXPECT_EQ(files_.loadedPlaces(), 0);
}

TEST_F(GameFilesTest, SaveCutInsideTheHeader)
{
    SaveBuilder save;
    save.texts("Johann Fischer", "Second").date(1415, 3, 9, 14);
    Open(save.truncateTo(105).bytes());  // keeps the low byte of the year only

    const SaveHeader header = files_.ReadSaveHeader();
    EXPECT_EQ(header.firstText, "Johann Fischer");
    EXPECT_EQ(header.secondText, "Second");
    EXPECT_EQ(header.year, 1415 & 0xFF);
    EXPECT_EQ(header.month, 0);
    EXPECT_EQ(header.hour, 0);
    EXPECT_EQ(files_.eventCount(), 0);
    EXPECT_EQ(files_.placeCount(), 0);
}

TEST_F(GameFilesTest, HeaderTextsFillTheirFields)
{
    RawSave save(600);
    save.text(0, std::string(21, 'a'))  // no NUL before the second text
        .text(21, std::string(80, 'b'))
        .text(101, "ccc")  // not part of either text
        .i16(104, -5).i16(106, 11).i16(108, 31).i16(110, 23);
    Open(save.bytes());

    const SaveHeader header = files_.ReadSaveHeader();
    EXPECT_EQ(header.firstText, std::string(21, 'a'));
    EXPECT_EQ(header.secondText, std::string(80, 'b'));
    EXPECT_EQ(header.year, -5);
    EXPECT_EQ(header.month, 11);
    EXPECT_EQ(header.day, 31);
    EXPECT_EQ(header.hour, 23);
}

TEST_F(GameFilesTest, ItemNamesWithinWholeRecordsOnly)
{
    ItemListBuilder items;
    // A name ends at its first NUL, whatever the record holds after it.
    const std::string stopped = std::string(40, 's') + std::string(1, '\0') + "junk!";
    items.item("Unused").item("Sword").item(std::string(46, 'x')).item(stopped).item("Last");
    auto bytes = items.bytes();
    bytes.resize(3 + 46 * 4 + 10);  // the fifth record is cut
    game_.writeBytes("darkland.lst", bytes);
    Open(SaveBuilder().bytes());

    EXPECT_EQ(files_.itemCount(), 4);
    EXPECT_EQ(files_.ReadItemName(1), "Sword");
    EXPECT_EQ(files_.ReadItemName(2), std::string(46, 'x'));
    EXPECT_EQ(files_.ReadItemName(3), std::string(40, 's'));
    EXPECT_EQ(files_.ReadItemName(4), "item #4");
    EXPECT_EQ(files_.ReadItemName(0), "item #0");
    EXPECT_EQ(files_.ReadItemName(-4), "item #-4");
}

TEST_F(GameFilesTest, ItemListShorterThanItsHead)
{
    game_.writeBytes("darkland.lst", {0x01, 0x02});
    Open(SaveBuilder().bytes());
    EXPECT_EQ(files_.itemCount(), 0);
    EXPECT_EQ(files_.ReadItemName(1), "item #1");
}

TEST_F(GameFilesTest, MissingSaveNamesTheSavePath)
{
    const GameFolder folder(game_.root());
    const auto error = files_.OpenGameFiles(folder, "SAVES/DKSAVE7.SAV");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, game_.root() + "/SAVES/DKSAVE7.SAV");
    EXPECT_EQ(error->message, std::strerror(ENOENT));
    EXPECT_EQ(error->Diagnostic(), NativeSeparators(error->path) + ": " + std::strerror(ENOENT));
}

TEST_F(GameFilesTest, SaveThatIsAFolderCannotBeOpened)
{
    game_.mkdir("SAVES/DKSAVE2.SAV");
    const auto error = files_.OpenGameFiles(GameFolder(game_.root()), "SAVES/DKSAVE2.SAV");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, std::strerror(EISDIR));
}

TEST_F(GameFilesTest, MissingItemListNamesTheItemList)
{
    std::filesystem::remove(game_.path("darkland.lst"));
    game_.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder());
    const auto error = files_.OpenGameFiles(GameFolder(game_.root()), "SAVES/DKSAVE1.SAV");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, game_.root() + "/darkland.lst");
    EXPECT_EQ(error->message, std::strerror(ENOENT));
    EXPECT_EQ(files_.eventCount(), 0);
}

TEST_F(GameFilesTest, ItemListFoundInCapitals)
{
    std::filesystem::remove(game_.path("darkland.lst"));
    game_.writeItems(ItemListBuilder().item("Head").item("Lantern"), "DARKLAND.LST");
    Open(SaveBuilder().bytes());
    EXPECT_EQ(files_.ReadItemName(1), "Lantern");
}

TEST_F(GameFilesTest, ReopeningForgetsThePreviousSave)
{
    SaveBuilder big;
    big.event(DeliverQuest(0, 1, 2, 3)).place({"Old", 1, 1});
    Open(big.bytes());
    ASSERT_EQ(files_.eventCount(), 1);

    Open(SaveBuilder().bytes());
    EXPECT_EQ(files_.eventCount(), 0);
    EXPECT_EQ(files_.loadedPlaces(), 0);
    EXPECT_EQ(files_.ReadPlaceName(0), "place #0");
}

} // namespace

namespace {

// One block, two events, three places: the places end at
// 393 + 554 + 2 + 2 * 48 + 2 + 3 * 58 = 1221.
constexpr std::size_t kWholeSize = 1221;

std::vector<std::uint8_t> CountedSave(std::size_t size)
{
    RawSave save(std::max<std::size_t>(size, kWholeSize));
    save.u8(241, 1).i16(947, 2).i16(1045, 3);
    std::vector<std::uint8_t> bytes = save.bytes();
    bytes.resize(size);
    return bytes;
}

struct ExtentCase : Row {
    std::size_t size;
    std::int64_t needed;  // what the counts that can be read say
};

class SaveExtentOf : public GameFilesTest, public ::testing::WithParamInterface<ExtentCase> {};

// A save the game is still writing, or one cut short, ends before its
// counts say; a count beyond its end reads as 0.
TEST_P(SaveExtentOf, IsItsSizeAndWhatItsCountsSay)
{
    const ExtentCase& c = GetParam();
    Open(CountedSave(c.size));
    const SaveExtent extent = files_.saveExtent();
    EXPECT_EQ(extent.size, static_cast<std::int64_t>(c.size));
    EXPECT_EQ(extent.needed, c.needed);
    EXPECT_EQ(extent.endsEarly(), static_cast<std::int64_t>(c.size) < c.needed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveExtentOf,
    ::testing::Values(ExtentCase{{"Whole"}, kWholeSize, kWholeSize},
                      ExtentCase{{"WithMoreAfterThePlaces"}, kWholeSize + 500, kWholeSize},
                      ExtentCase{{"CutInTheLastPlace"}, kWholeSize - 1, kWholeSize},
                      // The place count at 1045 is lost: no places.
                      ExtentCase{{"CutInTheEvents"}, 1000, 1047},
                      // The event count at 947 is lost: no events, no places.
                      ExtentCase{{"CutBeforeTheEventCount"}, 900, 951},
                      // Not even the block count: the least a save can need.
                      ExtentCase{{"CutInTheHeader"}, 60, 397},
                      ExtentCase{{"Empty"}, 0, 397}),
    RowName);

// The extent is of the bytes read at open: a save rewritten since does not
// change it.
TEST_F(GameFilesTest, SaveExtentIsOfTheBytesRead)
{
    Open(CountedSave(1000));
    game_.writeBytes("SAVES/DKSAVE1.SAV", CountedSave(kWholeSize));
    EXPECT_EQ(files_.saveExtent().size, 1000);
    EXPECT_TRUE(files_.saveExtent().endsEarly());
}

} // namespace

namespace {

// Saves of megabytes are read a part at a time: every event and name comes
// out the same wherever the parts end, read in order or not.
struct LargeCase : Row {
    int events;
    int places;
    std::size_t cutBy;  // bytes taken off the end of the save
};

class GameFilesLarge : public GameFilesTest, public ::testing::WithParamInterface<LargeCase> {};

std::string LargePlaceName(int i)
{
    // Lengths from 1 to 20 bytes, so that names end anywhere in their field.
    std::string name = std::to_string(i) + std::string(20, static_cast<char>('A' + i % 26));
    name.resize(static_cast<std::size_t>(1 + i % 20));
    return name;
}

TEST_P(GameFilesLarge, EveryEventAndNameAsStored)
{
    const LargeCase& c = GetParam();
    SaveBuilder builder;
    builder.blocks(255);
    for (int i = 0; i < c.places; ++i)
        builder.place({LargePlaceName(i), static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
    for (int i = 0; i < c.events; ++i)
        builder.event(ReturnQuest(i % 12, 1 + i % 3, i % c.places, 1400 + i % 100, i % 12, 1 + i % 28));
    std::vector<std::uint8_t> bytes = builder.bytes();
    bytes.resize(bytes.size() - c.cutBy);
    Open(bytes);
    const ByteReader whole(bytes);
    ASSERT_EQ(files_.eventCount(), c.events);
    // A cut inside the events takes the place count with it.
    ASSERT_EQ(files_.placeCount(), whole.int16LE(SaveLayout::PlaceCountOffset(255, c.events)));

    // Every place name and every event as a reader of the whole save gives it.
    for (int i = 0; i < files_.placeCount(); ++i) {
        const std::int64_t at = SaveLayout::PlaceOffset(255, c.events, i);
        ASSERT_EQ(files_.ReadPlaceName(i), whole.text(at + SaveLayout::kPlaceName, SaveLayout::kPlaceNameLength))
            << "place " << i;
        if (i < files_.loadedPlaces())
            ASSERT_EQ(files_.LoadPlacePoint(i).x, whole.int16LE(at + SaveLayout::kPlaceX)) << "place " << i;
    }
    const auto expectEvent = [&](int i) {
        const std::int64_t at = SaveLayout::EventOffset(255, i);
        const EventRecord event = files_.ReadEvent(i);
        EXPECT_EQ(event.byYear, whole.int16LE(at + 24)) << "event " << i;
        EXPECT_EQ(event.destination, whole.int16LE(at + 28)) << "event " << i;
        EXPECT_EQ(event.item, whole.int16LE(at + 46)) << "event " << i;
    };
    for (int i = 0; i < c.events; ++i)
        expectEvent(i);
    // Backwards and by leaps, each step outside the part read before.
    for (int i = c.events - 1; i >= 0; i -= 997)
        expectEvent(i);
    EXPECT_TRUE(files_.SaveUnchanged());
    EXPECT_EQ(files_.saveExtent().size, static_cast<std::int64_t>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilesLarge,
    ::testing::Values(LargeCase{{"ManyEventsAndPlaces"}, 9000, 7000, 0},
                      LargeCase{{"CutInsideAPlaceNameFarIn"}, 9000, 7000, 58 * 1000 + 25},
                      LargeCase{{"CutInsideTheEventsFarIn"}, 9000, 400, 58 * 400 + 2 + 48 * 3000 + 7}),
    RowName);

// A save rewritten while its events are still being read is no longer the
// one opened.
TEST_F(GameFilesTest, SaveRewrittenWhileReadIsChanged)
{
    SaveBuilder builder;
    for (int i = 0; i < 6000; ++i)
        builder.event(RaubritterQuest(1, 0, 1450, 0, 1));
    builder.place({"Ulm", 1, 1});
    Open(builder.bytes());
    EXPECT_EQ(files_.ReadEvent(0).byYear, 1450);
    SaveBuilder other;
    other.event(RaubritterQuest(1, 0, 1460, 0, 1));
    game_.writeBytes("SAVES/DKSAVE1.SAV", other.bytes());
    (void)files_.ReadEvent(5999);
    EXPECT_FALSE(files_.SaveUnchanged());
}

} // namespace
