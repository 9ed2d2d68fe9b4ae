#pragma once

#include <cstdint>

// Where things stand in a Darklands save (DKSAVE*.SAV) and in the item list
// (darkland.lst). All numbers are little-endian; 16-bit values are signed.
namespace SaveLayout {

// Header
constexpr std::int64_t kFirstText = 0;
constexpr int kFirstTextLength = 21;
constexpr std::int64_t kSecondText = 21;
constexpr int kSecondTextLength = 80;
constexpr std::int64_t kYear = 104;
constexpr std::int64_t kMonth = 106;  // 0-based
constexpr std::int64_t kDay = 108;
constexpr std::int64_t kHour = 110;
constexpr std::int64_t kHeaderBytes = 112;  // all the folder scan reads
// The party: the index of the place it is at (-1 in the wilderness), and its
// position on the map, x then y, in the place table's units.
constexpr std::int64_t kPartyPlace = 124;
constexpr std::int64_t kPartyX = 126;
constexpr std::int64_t kPartyY = 128;

// Each of blockCount 554-byte records ahead of the event queue moves
// everything below it further on.
constexpr std::int64_t kBlockCount = 241;
constexpr std::int64_t kBlockBytes = 554;

constexpr std::int64_t kEventCountBase = 393;
constexpr std::int64_t kEventRecordBytes = 48;
constexpr std::int64_t kPlaceRecordBytes = 58;
constexpr int kPlaceTableCapacity = 420;  // records held in memory
constexpr int kTownCount = 92;            // places 0..91 are towns

// Within a place record
constexpr std::int64_t kPlaceX = 4;
constexpr std::int64_t kPlaceY = 6;
constexpr std::int64_t kPlaceName = 38;
constexpr int kPlaceNameLength = 20;
constexpr int kPlaceShortNameLength = 10;

// The item list: a 3-byte head, then 46-byte records whose text is the name.
constexpr std::int64_t kItemListHead = 3;
constexpr std::int64_t kItemRecordBytes = 46;

constexpr std::int64_t EventCountOffset(int blockCount)
{
    return kEventCountBase + kBlockBytes * blockCount;
}
constexpr std::int64_t EventOffset(int blockCount, std::int64_t i)
{
    return EventCountOffset(blockCount) + 2 + kEventRecordBytes * i;
}
// eventCount is the count as used: a negative stored count counts as 0.
constexpr std::int64_t PlaceCountOffset(int blockCount, std::int64_t eventCount)
{
    return EventOffset(blockCount, eventCount);
}
constexpr std::int64_t PlaceOffset(int blockCount, std::int64_t eventCount, std::int64_t i)
{
    return PlaceCountOffset(blockCount, eventCount) + 2 + kPlaceRecordBytes * i;
}
constexpr std::int64_t ItemOffset(std::int64_t i)
{
    return kItemListHead + kItemRecordBytes * i;
}

// No offset the reader can reach lies at or beyond these sizes, so nothing
// past them is ever loaded into memory.
constexpr std::int64_t kLargestSave = PlaceOffset(255, 32767, 32767);
constexpr std::int64_t kLargestItemList = ItemOffset(32768);

} // namespace SaveLayout
