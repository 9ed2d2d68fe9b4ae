#include "core/GameFiles.h"

#include <algorithm>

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

std::optional<std::int64_t> NeededSaveBytes(const ByteReader& start, std::int64_t fileSize)
{
    // Whether the count of `bytes` bytes at `offset` reaches past `start`
    // into the rest of the file.
    const auto unread = [&](std::int64_t offset, std::int64_t bytes) {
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

std::optional<FileError> GameFiles::OpenGameFiles(const GameFolder& folder, const std::string& savePath)
{
    CloseGameFiles();
    savePath_ = folder.pathFor(savePath);
    FileStamp stamp;
    if (auto error = ReadFileBytes(savePath_, kLargestSave, saveBytes_, &stamp))
        return error;
    saveStamp_ = stamp;
    if (auto error = ReadFileBytes(folder.pathFor(folder.itemListName()), kLargestItemList, itemBytes_)) {
        CloseGameFiles();
        return error;
    }
    save_ = ByteReader(saveBytes_.bytes());
    items_ = ByteReader(itemBytes_.bytes());

    blockCount_ = SaveBlockCount(save_);
    eventCount_ = SaveEventCount(save_, blockCount_);
    placeCount_ = save_.int16LE(PlaceCountOffset(blockCount_, eventCount_));
    itemCount_ = items_.size() > kItemListHead
                     ? static_cast<int>((items_.size() - kItemListHead) / kItemRecordBytes)
                     : 0;

    const int loaded = std::clamp(placeCount_, 0, kPlaceTableCapacity);
    placeTable_.assign(static_cast<std::size_t>(loaded), PlaceRecord{});
    for (int i = 0; i < loaded; ++i) {
        const auto start = PlaceOffset(blockCount_, eventCount_, i);
        PlaceRecord& record = placeTable_[static_cast<std::size_t>(i)];
        // What of the record lies within the save at once; the rest stays 0.
        if (start >= 0) {
            const std::span<const std::uint8_t> within = save_.bytes(start, static_cast<std::int64_t>(record.size()));
            std::copy(within.begin(), within.end(), record.begin());
            continue;
        }
        for (std::size_t b = 0; b < record.size(); ++b)
            record[b] = save_.uint8(start + static_cast<std::int64_t>(b));
    }
    return std::nullopt;
}

SaveExtent GameFiles::saveExtent() const
{
    // All of the save that is there was read: the counts are known.
    return SaveExtent{save_.size(), NeededSaveBytes(save_, save_.size()).value_or(0)};
}

bool GameFiles::SaveUnchanged() const
{
    return saveStamp_ && ReadFileStamp(savePath_) == saveStamp_;
}

void GameFiles::CloseGameFiles()
{
    saveStamp_.reset();
    saveBytes_.clear();
    itemBytes_.clear();
    save_ = ByteReader();
    items_ = ByteReader();
    blockCount_ = eventCount_ = placeCount_ = itemCount_ = 0;
    placeTable_.clear();
}

SaveHeader GameFiles::ReadSaveHeader() const
{
    return ::ReadSaveHeader(save_);
}

EventRecord GameFiles::ReadEvent(int i) const
{
    if (i < 0 || i >= eventCount_)
        return EventRecord{};
    return ReadEventRecord(save_, blockCount_, i);
}

int SaveBlockCount(const ByteReader& save)
{
    return save.uint8(kBlockCount);
}

int SaveEventCount(const ByteReader& save, int blockCount)
{
    return std::max<int>(0, save.int16LE(EventCountOffset(blockCount)));
}

std::int64_t EventsEnd(int blockCount, int eventCount)
{
    return EventOffset(blockCount, eventCount);
}

EventRecord ReadEventRecord(const ByteReader& save, int blockCount, int i)
{
    EventRecord event;
    std::array<std::uint8_t, kEventRecordBytes> bytes;
    const ByteReader record = save.record(EventOffset(blockCount, i), bytes);
    const auto word = [&](int k) { return record.int16LE(2 * k); };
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

std::string GameFiles::ReadPlaceName(int i) const
{
    if (!hasPlaceName(i))
        return "place #" + std::to_string(i);
    return std::string(PlaceNameView(i));
}


void GameFiles::PrefetchNames(const EventRecord& event) const
{
    // A name may straddle two cache lines: both ends are asked for.
    const auto prefetch = [](std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t length) {
#if defined(__GNUC__) || defined(__clang__)
        if (offset >= 0 && offset + length <= static_cast<std::int64_t>(bytes.size())) {
            __builtin_prefetch(bytes.data() + offset);
            __builtin_prefetch(bytes.data() + offset + length - 1);
        }
#else
        (void)bytes;
        (void)offset;
        (void)length;
#endif
    };
    if (hasPlaceName(event.destination))
        prefetch(saveBytes_.bytes(), PlaceOffset(blockCount_, eventCount_, event.destination) + kPlaceName,
                 kPlaceNameLength);
    if (KindOf(event) == QuestKind::DeliverItem && hasPlaceName(event.delivery))
        prefetch(saveBytes_.bytes(), PlaceOffset(blockCount_, eventCount_, event.delivery) + kPlaceName,
                 kPlaceNameLength);
    if (hasItem(event.item))
        prefetch(itemBytes_.bytes(), ItemOffset(event.item), kItemRecordBytes);
}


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
