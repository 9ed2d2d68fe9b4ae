/*
 * Opens a save with the game's item list and decodes header, events, places and names from them.
 * The save's tables follow one another at offsets that depend on the counts before them, so block
 * count, event count and place count are read in that order. Place names and the item list are
 * kept in one buffer after opening, while events are read on demand through a window that moves
 * over the save. That window is shared state which const methods also change, so one object serves
 * one thread at a time. SaveUnchanged, asked after the reads, tells whether their results belong
 * to one state of the file.
 */
#include "core/GameFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/FileRead.h"
#include "core/SaveLayout.h"

using namespace SaveLayout;

SaveHeader ReadSaveHeader(const ByteReader& save)
{
    SaveHeader header;
    header.year = save.int16LE(kYear);
    header.month = save.int16LE(kMonth);
    header.day = save.int16LE(kDay);
    header.hour = save.int16LE(kHour);
    header.partyPlace = save.int16LE(kPartyPlace);
    header.partyX = save.int16LE(kPartyX);
    header.partyY = save.int16LE(kPartyY);
    header.firstText = save.text(kFirstText, kFirstTextLength);
    header.secondText = save.text(kSecondText, kSecondTextLength);
    return header;
}

// Follows the chain of counts as far as `start` reaches and gives the offset just past the last
// place record, which is the size a complete save needs. Nothing is returned when a count lies in
// the part of the file not yet read, so the caller can come back with more bytes. Negative counts
// are taken as zero.
std::optional<std::int64_t> NeededSaveBytes(const ByteReader& start, std::int64_t fileSize)
{
    // Whether the count of `bytes` bytes at `offset` reaches past `start`
    // into the rest of the file.
    const auto unread = [&](std::int64_t offset, std::int64_t bytes) {
        // When `start` is the whole file there is nothing more to read, and a count past its end
        // is not reported as unread. With 4096 bytes of a larger file, a two-byte count at 4095
        // ends at 4097 and is unread.
        return start.size() < fileSize && offset + bytes > start.size();
    };
    if (unread(kBlockCount, 1))
        return std::nullopt;
    const int blocks = start.uint8(kBlockCount);
    if (unread(EventCountOffset(blocks), 2))
        return std::nullopt;
    const int events = std::max<int>(0, start.int16LE(EventCountOffset(blocks)));
    if (unread(PlaceCountOffset(blocks, events), 2))
        return std::nullopt;
    const int places = std::max<int>(0, start.int16LE(PlaceCountOffset(blocks, events)));
    return PlaceOffset(blocks, events, places);
}

namespace {

// The window through which the files are read: small enough to stay in the
// processor's cache and on the system's small pages, large enough that a
// save of megabytes takes a few dozen reads.
constexpr std::size_t kWindowBytes = 128 * 1024;
// The first read: the header and the block count, and the counts behind the
// few blocks of a save the game writes. The largest save's counts lie
// further on, read apart.
constexpr std::int64_t kHeadBytes = 4096;

} // namespace

// Closes whatever was open before, and closes again on each failure after the save is opened, so
// an error does not leave half-loaded tables behind.
std::optional<FileError> GameFiles::OpenGameFiles(const GameFolder& folder, const std::string& savePath)
{
    CloseGameFiles();
    savePath_ = folder.pathFor(savePath);
    FileStamp stamp;
    if (auto error = save_.Open(savePath_, stamp))
        return error;
    // Kept from the moment of opening: SaveUnchanged compares the file with this stamp, so it
    // covers all the reads that follow.
    saveStamp_ = stamp;
    saveSize_ = static_cast<std::int64_t>(std::min<std::uint64_t>(save_.size(), kLargestSave));
    const auto fail = [this](FileError error) {
        CloseGameFiles();
        return error;
    };
    if (!window_.allocate(kWindowBytes))
        return fail(FileError{savePath_, std::strerror(ENOMEM), ENOMEM});

    if (auto error = ReadSaveWindow(0, kHeadBytes))
        return fail(*error);
    // `head` is a view of the window, so header and block count are taken before LoadPlaces
    // overwrites those bytes. ReadSaveInt16 leaves the window where it is.
    const ByteReader head(window_.bytes());
    header_ = ::ReadSaveHeader(head);
    blockCount_ = head.uint8(kBlockCount);
    std::int16_t events = 0;
    if (auto error = ReadSaveInt16(EventCountOffset(blockCount_), events))
        return fail(*error);
    eventCount_ = std::max<int>(0, events);
    std::int16_t places = 0;
    if (auto error = ReadSaveInt16(PlaceCountOffset(blockCount_, eventCount_), places))
        return fail(*error);
    // Unlike the event count, this keeps a negative value as the save has it; whoever uses it for
    // a size or a loop has to apply max(0, ...) first.
    placeCount_ = places;

    const std::string itemPath = folder.pathFor(folder.itemListName());
    ReadableFile itemList;
    FileStamp itemStamp;
    if (auto error = itemList.Open(itemPath, itemStamp))
        return fail(*error);
    // As any file here: what the list holds past the size it had at open,
    // or past the largest list there can be, is left out.
    const auto itemBytes = static_cast<std::size_t>(std::min<std::uint64_t>(itemList.size(), kLargestItemList));
    const std::size_t nameBytes = static_cast<std::size_t>(std::max(0, placeCount_)) * kPlaceNameLength;
    // Rounds up to a multiple of 64, where the item list starts: 100 bytes of names put it at 128,
    // and 128 bytes leave it at 128.
    const std::size_t itemsAt = (nameBytes + 63) / 64 * 64;
    if (!names_.allocate(itemsAt + itemBytes + kNameReadable))
        return fail(FileError{savePath_, std::strerror(ENOMEM), ENOMEM});

    const std::span<std::uint8_t> names(names_.data(), nameBytes);
    if (auto error = LoadPlaces(names))
        return fail(*error);
    // This view, items_ and the two raw pointers set below all point into names_; they hold until
    // that buffer is cleared or allocated anew.
    placeNames_ = ByteReader(names);
    // Zeros between the names and the list, and after the list: a name is
    // read in whole blocks (kNameReadable).
    std::memset(names_.data() + nameBytes, 0, itemsAt - nameBytes);

    std::size_t got = 0;
    if (auto error = itemList.ReadAt(0, {names_.data() + itemsAt, itemBytes}, got))
        return fail(*error);
    items_ = ByteReader(std::span<const std::uint8_t>(names_.data() + itemsAt, got));
    // A list no longer than its head has no items, and an incomplete record at the end is not
    // counted.
    itemCount_ = items_.size() > kItemListHead
                     ? static_cast<int>((items_.size() - kItemListHead) / kItemRecordBytes)
                     : 0;
    // Placed after the bytes really read, not after the size expected, since the read may have
    // come up short. The allocation has room for it because `got` is at most itemBytes.
    std::memset(names_.data() + itemsAt + got, 0, kNameReadable);
    names_.setSize(itemsAt + got);
    placeNameData_ = reinterpret_cast<const char*>(names_.data());
    itemData_ = reinterpret_cast<const char*>(names_.data() + itemsAt);
    return std::nullopt;
}

// Replaces the window with up to `length` bytes from `offset`. An offset at or past the save's end
// is no error but gives an empty window. The window is emptied before reading, so a failed read
// leaves no old bytes under the new start.
std::optional<FileError> GameFiles::ReadSaveWindow(std::int64_t offset, std::int64_t length) const
{
    windowStart_ = offset;
    window_.setSize(0);
    if (offset >= saveSize_)
        return std::nullopt;
    // In a save of 300000 bytes, asking for 131072 at offset 200000 reads the 100000 that remain.
    const auto wanted = static_cast<std::size_t>(std::min({length, saveSize_ - offset,
                                                           static_cast<std::int64_t>(kWindowBytes)}));
    std::size_t got = 0;
    if (auto error = save_.ReadAt(static_cast<std::uint64_t>(offset), {window_.data(), wanted}, got)) {
        // Stays set until the files are closed, so one failed read makes SaveUnchanged false even
        // if later reads succeed.
        readFailed_ = true;
        return error;
    }
    // Fewer bytes than the save had at open: it is being cut, which the
    // check of its stamp tells; what is gone reads as zeros.
    window_.setSize(got);
    return std::nullopt;
}

// Takes the value from the window when both bytes are in it, else reads them directly without
// moving the window. A value wholly past the save's end comes out as zero.
std::optional<FileError> GameFiles::ReadSaveInt16(std::int64_t offset, std::int16_t& value) const
{
    if (offset >= windowStart_ && offset + 2 <= windowStart_ + static_cast<std::int64_t>(window_.size())) {
        value = ByteReader(window_.bytes()).int16LE(offset - windowStart_);
        return std::nullopt;
    }
    std::array<std::uint8_t, 2> bytes{};
    std::size_t got = 0;
    if (offset < saveSize_) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(2, saveSize_ - offset));
        if (auto error = save_.ReadAt(static_cast<std::uint64_t>(offset), {bytes.data(), wanted}, got)) {
            readFailed_ = true;
            return error;
        }
    }
    value = ByteReader(std::span<const std::uint8_t>(bytes.data(), got)).int16LE(0);
    return std::nullopt;
}

// Copies the name of each place into `names`, which must hold kPlaceNameLength bytes per place,
// but keeps full records for no more than kPlaceTableCapacity of them. A place beyond that has a
// name and no coordinates here.
std::optional<FileError> GameFiles::LoadPlaces(std::span<std::uint8_t> names)
{
    const int named = std::max(0, placeCount_);
    const int loaded = std::min(named, kPlaceTableCapacity);
    placeTable_.assign(static_cast<std::size_t>(loaded), PlaceRecord{});
    const std::int64_t first = PlaceOffset(blockCount_, eventCount_, 0);
    // Whole records a window: none is split between two reads.
    constexpr int kPerWindow = static_cast<int>(kWindowBytes / kPlaceRecordBytes);
    for (int i = 0; i < named; i += kPerWindow) {
        const int count = std::min(kPerWindow, named - i);
        if (auto error = ReadSaveWindow(first + kPlaceRecordBytes * i, kPlaceRecordBytes * count))
            return error;
        // The window ends where the save ends: what lies beyond reads as
        // zeros, which end a name as its NUL would.
        const ByteReader records(window_.bytes());
        // Complete records take the quick copy. The loop still runs to `count`, so the name slots
        // of cut or absent records are filled too, rather than left with what the buffer held.
        const int whole = static_cast<int>(records.size() / kPlaceRecordBytes);
        for (int k = 0; k < count; ++k) {
            const std::int64_t at = kPlaceRecordBytes * k;
            std::uint8_t* name = names.data() + static_cast<std::size_t>(i + k) * kPlaceNameLength;
            if (k < whole) {
                std::memcpy(name, records.bytes(at + kPlaceName, kPlaceNameLength).data(), kPlaceNameLength);
            } else {
                for (int b = 0; b < kPlaceNameLength; ++b)
                    name[b] = records.uint8(at + kPlaceName + b);
            }
            if (i + k < loaded) {
                PlaceRecord& record = placeTable_[static_cast<std::size_t>(i + k)];
                for (std::size_t b = 0; b < record.size(); ++b)
                    record[b] = records.uint8(at + static_cast<std::int64_t>(b));
            }
        }
    }
    // The window holds the last records read, still of the save.
    return std::nullopt;
}

// Pairs the bytes the save has, capped at kLargestSave, with the bytes its counts call for, by the
// same sum as NeededSaveBytes.
SaveExtent GameFiles::saveExtent() const
{
    return SaveExtent{saveSize_, PlaceOffset(blockCount_, eventCount_, std::max(0, placeCount_))};
}

// False when no save is open, when a read has failed, or when the file now at the path has another
// stamp. It speaks for reads already made, so ask it after the last one.
bool GameFiles::SaveUnchanged() const
{
    return saveStamp_ && !readFailed_ && ReadFileStamp(savePath_) == saveStamp_;
}

// Views and pointers are reset together with the buffers they point into. savePath_ stays, as the
// error paths of OpenGameFiles may still name it.
void GameFiles::CloseGameFiles()
{
    save_.Close();
    saveStamp_.reset();
    saveSize_ = 0;
    window_.clear();
    windowStart_ = 0;
    readFailed_ = false;
    header_ = SaveHeader{};
    blockCount_ = eventCount_ = placeCount_ = itemCount_ = 0;
    placeTable_.clear();
    names_.clear();
    items_ = ByteReader();
    placeNames_ = ByteReader();
    placeNameData_ = itemData_ = nullptr;
}

// An index outside the event count gives an empty event. The offset is made relative to the
// window, and is negative when the window stands further on, as it can after LoadPlaces; such an
// event, or one not wholly inside, moves the window.
EventRecord GameFiles::ReadEvent(int i) const
{
    if (i < 0 || i >= eventCount_)
        return EventRecord{};
    const std::int64_t at = EventOffset(blockCount_, i) - windowStart_;
    if (at < 0 || at + kEventRecordBytes > static_cast<std::int64_t>(window_.size())) [[unlikely]]
        return ReadEventAfterWindow(i);
    return EventFromRecord(ByteReader(window_.bytes().subspan(static_cast<std::size_t>(at),
                                                      static_cast<std::size_t>(kEventRecordBytes))));
}

// The numbers come straight from the save, so each is checked before it becomes an offset. The
// delivery place counts for a DeliverItem event alone.
void GameFiles::PrefetchNames(const EventRecord& event) const
{
    if (hasPlaceName(event.destination))
        Prefetch(placeNames_, std::int64_t{event.destination} * kPlaceNameLength, kPlaceNameLength);
    if (KindOf(event) == QuestKind::DeliverItem && hasPlaceName(event.delivery))
        Prefetch(placeNames_, std::int64_t{event.delivery} * kPlaceNameLength, kPlaceNameLength);
    if (hasItem(event.item))
        Prefetch(items_, ItemOffset(event.item), kItemRecordBytes);
}

// The new window begins at event `i` and reaches forward, so the events after it are served from
// memory. Walking in ascending order costs one read per window; walking downwards could cost one
// per event.
EventRecord GameFiles::ReadEventAfterWindow(int i) const
{
    const std::int64_t offset = EventOffset(blockCount_, i);
    // A failed read shows in SaveUnchanged; the event reads as zeros.
    if (ReadSaveWindow(offset, kWindowBytes))
        return EventRecord{};
    std::array<std::uint8_t, kEventRecordBytes> bytes;
    return EventFromRecord(ByteReader(window_.bytes()).record(0, bytes));
}

int SaveBlockCount(const ByteReader& save)
{
    return save.uint8(kBlockCount);
}

// `blockCount` must be the same save's, from SaveBlockCount, because the blocks decide where this
// count stands.
int SaveEventCount(const ByteReader& save, int blockCount)
{
    return std::max<int>(0, save.int16LE(EventCountOffset(blockCount)));
}

std::int64_t EventsEnd(int blockCount, int eventCount)
{
    return EventOffset(blockCount, eventCount);
}

// Does not check `i` against the event count; the caller keeps it in range.
EventRecord ReadEventRecord(const ByteReader& save, int blockCount, int i)
{
    std::array<std::uint8_t, kEventRecordBytes> bytes;
    return EventFromRecord(save.record(EventOffset(blockCount, i), bytes));
}

// Word k stands at byte 2k, so the item, word 23, takes bytes 46 and 47. Words not listed here are
// not carried into the event.
EventRecord EventFromRecord(const ByteReader& record)
{
    const auto word = [&](int k) { return record.int16LE(2 * k); };
    EventRecord event;
    event.fromDay = word(6);
    event.fromMonth = word(7);
    event.fromYear = word(8);
    event.byDay = word(10);
    event.byMonth = word(11);
    event.byYear = word(12);
    event.giver = word(13);
    event.destination = word(14);
    event.delivery = word(15);
    event.item = word(23);
    return event;
}

// A number without a name still gives text to show, such as "place #7".
std::string GameFiles::ReadPlaceName(int i) const
{
    if (!hasPlaceName(i))
        return "place #" + std::to_string(i);
    return std::string(PlaceNameView(i));
}

// Takes the short form of the name from the kept record, where ReadPlaceName uses the separate
// name buffer. An index outside the place table, negative ones included, throws std::out_of_range
// from at().
Place GameFiles::LoadPlace(int i) const
{
    const PlacePoint point = LoadPlacePoint(i);
    const ByteReader bytes(placeTable_.at(static_cast<std::size_t>(i)));
    return Place{bytes.text(kPlaceName, kPlaceShortNameLength), point.x, point.y};
}

PlacePoint GameFiles::LoadPlacePoint(int i) const
{
    const PlaceRecord& record = placeTable_.at(static_cast<std::size_t>(i));
    const ByteReader bytes(record);
    return PlacePoint{bytes.int16LE(kPlaceX), bytes.int16LE(kPlaceY)};
}

std::string GameFiles::ReadItemName(int i) const
{
    if (!hasItem(i))
        return "item #" + std::to_string(i);
    return std::string(ItemNameView(i));
}
