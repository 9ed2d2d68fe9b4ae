#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ByteReader.h"
#include "core/FileError.h"
#include "core/FileRead.h"
#include "core/GameFolder.h"
#include "core/QuestKind.h"
#include "core/SaveLayout.h"

// How much there was of a save as it was read: its size, and the size its
// own counts (header, blocks, events, places) say it has. What is missing of
// a save that ends early reads as zeros; the report is made all the same.
struct SaveExtent {
    std::int64_t size = 0;
    std::int64_t needed = 0;
    bool endsEarly() const { return size < needed; }
    bool operator==(const SaveExtent&) const = default;
};

// The save's header: its two texts and its game date.
struct SaveHeader {
    std::string firstText;   // at most 21 bytes
    std::string secondText;  // at most 80 bytes
    std::int16_t year = 0;
    std::int16_t month = 0;  // 0-based, shown as month + 1
    std::int16_t day = 0;
    std::int16_t hour = 0;
    // Where the party is: the place it is at (-1 in the wilderness), and its
    // position on the game's map, in the place table's units. Only a save
    // read whole has them; the folder scan reads too little.
    std::int16_t partyPlace = 0;
    std::int16_t partyX = 0;
    std::int16_t partyY = 0;
};

// Reads the header from the start of a save; bytes beyond its end read as 0.
SaveHeader ReadSaveHeader(const ByteReader& save);

// The size a save's own counts say it has (SaveExtent::needed), from the
// bytes `start` read from the beginning of a save of `fileSize` bytes: none
// when a count lies past `start` but within the file, so that more of it
// must be read to tell. Counts past the end of the file read as 0, as the
// report reads them.
std::optional<std::int64_t> NeededSaveBytes(const ByteReader& start, std::int64_t fileSize);

// One entry of the save's event queue (48 bytes, 24 int16 words).
struct EventRecord {
    std::int16_t fromDay = 0, fromMonth = 0, fromYear = 0;  // date group 2
    std::int16_t byDay = 0, byMonth = 0, byYear = 0;        // date group 3
    std::int16_t giver = 0;        // negative: not a quest
    std::int16_t destination = 0;  // place index
    std::int16_t delivery = 0;     // place index
    std::int16_t item = 0;         // item index, 0 for none
};

// The kind of quest an event is: without an item a Raubritter quest; with
// one a deliver quest when its by-year is 1499, else a return quest.
inline QuestKind KindOf(const EventRecord& event)
{
    if (event.item == 0)
        return QuestKind::Raubritter;
    return event.byYear == 1499 ? QuestKind::DeliverItem : QuestKind::ReturnItem;
}

// Whether an event is an open quest: one with a giver (the game's own
// timers have none) whose two dates differ.
inline bool IsOpenQuest(const EventRecord& event)
{
    return event.giver >= 0 && event.fromYear != event.byYear;
}

// The counts of the save that place its events: the blocks ahead of them
// and the events as used (a negative stored count counts as 0).
int SaveBlockCount(const ByteReader& save);
int SaveEventCount(const ByteReader& save, int blockCount);
// Event 0 <= i of a save with `blockCount` blocks; bytes beyond the save's
// end read as 0.
EventRecord ReadEventRecord(const ByteReader& save, int blockCount, int i);
// The event whose 48 bytes `record` holds, zeros beyond its end.
EventRecord EventFromRecord(const ByteReader& record);
// Where a save's events end, with `eventCount` of them.
std::int64_t EventsEnd(int blockCount, int eventCount);

// One record of the save's place table (58 bytes), kept as stored.
using PlaceRecord = std::array<std::uint8_t, 58>;

struct PlacePoint {
    int x = 0;
    int y = 0;
};

// What LoadPlace gives for a place held in the place table.
struct Place {
    std::string shortName;  // the first 10 bytes of the name, cut at a NUL
    int x = 0;
    int y = 0;
};

// The save and the item list of one report build, served at the offsets the
// game uses. The largest save holds megabytes, and taking it whole into
// fresh memory cost about as much as the report built from it (the system
// clears every new page first). So at open the counts and the place table
// are read through one small window, which stays in the processor's cache,
// keeping the first records whole and only the names of the rest; the item
// list is read whole (it is all names); the events are then read a window
// at a time as they are asked for. The save stays open until the files are
// closed.
class GameFiles {
public:
    GameFiles() = default;
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

    // Opens the save at `savePath` (relative to the game folder) and the item
    // list, read-only, and loads the counts, the place table and the names.
    // On failure both are closed and the error names the file that failed,
    // path as opened.
    std::optional<FileError> OpenGameFiles(const GameFolder& folder, const std::string& savePath);
    void CloseGameFiles();
    // Whether the save on disk is still the one opened, and all of it that
    // was asked for could be read: the game may write it while it is read,
    // and a report of half the old and half the new save must never be
    // shown. False too when it is gone or was never open.
    bool SaveUnchanged() const;
    // The size of the save when it was opened, and the size its own counts
    // say the report reads (header, blocks, events and places): a save the
    // game is still writing, or one cut short, ends early.
    SaveExtent saveExtent() const;

    SaveHeader ReadSaveHeader() const { return header_; }
    // Event 0 <= i < eventCount(); others read as zeros. Quickest in order:
    // each window read serves the events that follow.
    EventRecord ReadEvent(int i) const;
    // The name of place i, read from the save: for 0 <= i < placeCount() the
    // stored text, otherwise "place #<i>".
    std::string ReadPlaceName(int i) const;
    // Place i of the place table; precondition hasPlace(i).
    Place LoadPlace(int i) const;
    // Only the coordinates of place i, without building its name: the
    // nearest-town search asks for every town of every quest site.
    // Precondition hasPlace(i).
    PlacePoint LoadPlacePoint(int i) const;
    bool hasPlace(int i) const { return i >= 0 && i < loadedPlaces(); }
    // The name of item i: for 1 <= i < itemCount() the stored text,
    // otherwise "item #<i>".
    std::string ReadItemName(int i) const;

    // The stored names viewed in place, valid until the files are closed;
    // for the builder, which forms tens of thousands of lines from them.
    // Preconditions: hasPlaceName(i), hasItem(i).
    std::string_view PlaceNameView(int i) const
    {
        const char* at = placeNameData_ + static_cast<std::ptrdiff_t>(i) * SaveLayout::kPlaceNameLength;
        return {at, FieldTextLength<SaveLayout::kPlaceNameLength>(at)};
    }
    std::string_view ItemNameView(int i) const
    {
        const char* at = itemData_ + SaveLayout::ItemOffset(i);
        return {at, FieldTextLength<SaveLayout::kItemRecordBytes>(at)};
    }
    // From the start of every name viewed above at least this many bytes
    // can be read (zeros past the last name), so that a name may be
    // measured and copied in whole blocks, without a branch on its length.
    static constexpr std::size_t kNameReadable = 64;
    bool hasPlaceName(int i) const { return i >= 0 && i < placeCount_; }
    // Asks the processor to start loading the names that `event` refers to,
    // so that they are at hand when its lines are formed: a big save's names
    // lie scattered over two megabytes.
    void PrefetchNames(const EventRecord& event) const;
    bool hasItem(int i) const { return i >= 1 && i < itemCount_; }

    int blockCount() const { return blockCount_; }
    // The event count as used: a negative stored count counts as 0.
    int eventCount() const { return eventCount_; }
    // The place count as stored, not limited to the place table.
    int placeCount() const { return placeCount_; }
    // Records in the place table: min(placeCount, 420), none when negative.
    int loadedPlaces() const { return static_cast<int>(placeTable_.size()); }
    // Whole 46-byte records in the item list.
    int itemCount() const { return itemCount_; }

private:
    // The length of the text in a field of `Field` bytes at `at`, up to its
    // first NUL: the field is read whole, in blocks of 16 bytes, and the
    // length taken from where the first NUL stands, with no branch on it (a
    // branch on a length that varies from one name to the next is
    // mispredicted every other time). kNameReadable bytes from `at` must be
    // readable.
    template <std::int64_t Field>
    static std::size_t FieldTextLength(const char* at)
    {
        static_assert(Field <= 48 && Field + 16 <= static_cast<std::int64_t>(kNameReadable));
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const auto nuls = [&](int k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
            return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)))};
        };
        std::uint64_t ends = std::uint64_t{1} << Field | nuls(0) | nuls(1) << 16;
        if constexpr (Field > 32)
            ends |= nuls(2) << 32;
        return static_cast<std::size_t>(std::countr_zero(ends));
#else
        const void* nul = std::memchr(at, 0, Field);
        return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : Field;
#endif
    }
    // Event i, 0 <= i < eventCount(), once the window is moved to it.
    EventRecord ReadEventAfterWindow(int i) const;
    // A name may straddle two cache lines: both ends are asked for. Always
    // inline: as a call of its own the compiler finds that it changes
    // nothing and drops it.
    [[gnu::always_inline]] static void Prefetch(const ByteReader& names, std::int64_t offset, std::int64_t length)
    {
#if defined(__GNUC__) || defined(__clang__)
        const std::span<const std::uint8_t> bytes = names.bytes(offset, length);
        if (static_cast<std::int64_t>(bytes.size()) == length) {
            __builtin_prefetch(bytes.data());
            __builtin_prefetch(bytes.data() + length - 1);
        }
#else
        (void)names;
        (void)offset;
        (void)length;
#endif
    }
    // Reads the save's bytes at `offset` into the window; what lies past
    // the save's end is left out.
    std::optional<FileError> ReadSaveWindow(std::int64_t offset, std::int64_t length) const;
    // The save's 16-bit number at `offset`, its bytes past the end 0.
    std::optional<FileError> ReadSaveInt16(std::int64_t offset, std::int16_t& value) const;
    // Reads the place table: its first records whole, and every name into
    // its field of `names`.
    std::optional<FileError> LoadPlaces(std::span<std::uint8_t> names);

    std::string savePath_;  // as opened
    ReadableFile save_;
    std::optional<FileStamp> saveStamp_;  // when it was opened
    std::int64_t saveSize_ = 0;           // when it was opened, at most what can be read
    // The window: a copy of the save's bytes from windowStart_ on.
    mutable FileBuffer window_;
    mutable std::int64_t windowStart_ = 0;
    mutable bool readFailed_ = false;
    SaveHeader header_;
    int blockCount_ = 0;
    int eventCount_ = 0;
    int placeCount_ = 0;
    int itemCount_ = 0;
    std::vector<PlaceRecord> placeTable_;
    // The names of the places, each in a field of 20 bytes as the save has
    // it, and after them the item list as read, then kNameReadable zeros:
    // one block, which for the largest save fills one huge page and a few
    // small ones.
    FileBuffer names_;
    ByteReader items_;
    ByteReader placeNames_;
    // Where the names and the item list start in that block.
    const char* placeNameData_ = nullptr;
    const char* itemData_ = nullptr;
};
