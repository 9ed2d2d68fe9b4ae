/*
 * Builds, byte by byte, save files and item lists that the tests feed to the report program, and
 * writes them to disk. The SaveBuilder setters only collect values and return the builder, so
 * calls chain in any order; nothing is laid out until bytes() runs, and write() passes its result
 * to WriteBytes. Positions come from the functions and constants of SaveLayout, with the places
 * placed behind the events. The quest functions fill an EventSpec for event(), and the last
 * functions set a file's modification time.
 */
#include "tools/SaveBuilder.h"

#include <algorithm>
#include <fstream>

#include "core/Platform.h"
#include "core/SaveLayout.h"
#include "tools/Utf8Path.h"

#if TALLO_WINDOWS
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace SaveLayout;

namespace {

// Stores the low byte first and keeps only 16 bits: -20000 becomes 0xB1E0, written as E0 B1. The
// buffer must already reach past offset + 1, as nothing here grows it.
void PutInt16(std::vector<std::uint8_t>& out, std::int64_t offset, int value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(v & 0xFF);
    out[static_cast<std::size_t>(offset + 1)] = static_cast<std::uint8_t>(v >> 8);
}

// Copies the bytes as they are and cuts text longer than the field. Shorter text ends in zeros
// only because the buffer starts zeroed; text that fills the field has no zero after it.
void PutText(std::vector<std::uint8_t>& out, std::int64_t offset, const std::string& text, std::size_t field)
{
    std::copy_n(text.begin(), std::min(text.size(), field), out.begin() + offset);
}

} // namespace

EventSpec DeliverQuest(int giver, int item, int destination, int delivery)
{
    EventSpec e;
    e.giver = static_cast<std::int16_t>(giver);
    e.item = static_cast<std::int16_t>(item);
    e.destination = static_cast<std::int16_t>(destination);
    e.delivery = static_cast<std::int16_t>(delivery);
    // The deadline's month and day keep EventSpec's defaults. In the tests' reports such a quest
    // comes out with no limit.
    e.byYear = 1499;
    return e;
}

EventSpec ReturnQuest(int giver, int item, int destination, int byYear, int byMonth, int byDay)
{
    EventSpec e;
    e.giver = static_cast<std::int16_t>(giver);
    e.item = static_cast<std::int16_t>(item);
    e.destination = static_cast<std::int16_t>(destination);
    e.byYear = static_cast<std::int16_t>(byYear);
    e.byMonth = static_cast<std::int16_t>(byMonth);
    e.byDay = static_cast<std::int16_t>(byDay);
    return e;
}

// Differs from a return quest only in its item index of 0, which the tests' reports show as no
// item.
EventSpec RaubritterQuest(int giver, int destination, int byYear, int byMonth, int byDay)
{
    return ReturnQuest(giver, 0, destination, byYear, byMonth, byDay);
}

SaveBuilder& SaveBuilder::texts(std::string first, std::string second)
{
    first_ = std::move(first);
    second_ = std::move(second);
    return *this;
}

// The month counts from 0 but the day from 1, so date(1415, 2, 9, 14) is 9 March 1415.
SaveBuilder& SaveBuilder::date(int year, int month0, int day, int hour)
{
    year_ = year;
    month_ = month0;
    day_ = day;
    hour_ = hour;
    return *this;
}

SaveBuilder& SaveBuilder::party(int place, int x, int y)
{
    partyPlace_ = place;
    partyX_ = x;
    partyY_ = y;
    return *this;
}

SaveBuilder& SaveBuilder::blocks(int count)
{
    blocks_ = count;
    return *this;
}

SaveBuilder& SaveBuilder::event(const EventSpec& spec)
{
    events_.push_back(spec);
    return *this;
}

SaveBuilder& SaveBuilder::place(const PlaceSpec& spec)
{
    places_.push_back(spec);
    return *this;
}

// Replaces only the number written in the file; the event records and all offsets still follow the
// events really added, so a test can make the two disagree.
SaveBuilder& SaveBuilder::storedEventCount(std::int16_t count)
{
    storedEvents_ = count;
    return *this;
}

SaveBuilder& SaveBuilder::storedPlaceCount(std::int16_t count)
{
    storedPlaces_ = count;
    return *this;
}

SaveBuilder& SaveBuilder::truncateTo(std::size_t size)
{
    truncate_ = size;
    return *this;
}

std::int64_t SaveBuilder::eventCountOffset() const
{
    return EventCountOffset(blocks_);
}

// Moves with each event added and with the block count, so ask for it once both are final.
std::int64_t SaveBuilder::placeCountOffset() const
{
    return PlaceCountOffset(blocks_, static_cast<std::int64_t>(events_.size()));
}

std::vector<std::uint8_t> SaveBuilder::bytes() const
{
    const auto eventCount = static_cast<std::int64_t>(events_.size());
    const auto placeCount = static_cast<std::int64_t>(places_.size());
    // The offset of the place one past the last is the file's full size. Zeroing it all gives
    // every field not written below the value 0.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(PlaceOffset(blocks_, eventCount, placeCount)), 0);

    PutText(out, kFirstText, first_, kFirstTextLength);
    PutText(out, kSecondText, second_, kSecondTextLength);
    PutInt16(out, kYear, year_);
    PutInt16(out, kMonth, month_);
    PutInt16(out, kDay, day_);
    PutInt16(out, kHour, hour_);
    PutInt16(out, kPartyPlace, partyPlace_);
    PutInt16(out, kPartyX, partyX_);
    PutInt16(out, kPartyY, partyY_);
    // The count has a single byte here while the offsets use the whole number, so it must lie
    // within 0 to 255 for the two to agree.
    out[kBlockCount] = static_cast<std::uint8_t>(blocks_);

    PutInt16(out, EventCountOffset(blocks_), storedEvents_.value_or(static_cast<std::int16_t>(eventCount)));
    for (std::int64_t i = 0; i < eventCount; ++i) {
        const EventSpec& e = events_[static_cast<std::size_t>(i)];
        const std::int64_t at = EventOffset(blocks_, i);
        // Both dates are stored day first, then month and year, at fixed distances from the
        // record's start.
        PutInt16(out, at + 12, e.fromDay);
        PutInt16(out, at + 14, e.fromMonth);
        PutInt16(out, at + 16, e.fromYear);
        PutInt16(out, at + 20, e.byDay);
        PutInt16(out, at + 22, e.byMonth);
        PutInt16(out, at + 24, e.byYear);
        PutInt16(out, at + 26, e.giver);
        PutInt16(out, at + 28, e.destination);
        PutInt16(out, at + 30, e.delivery);
        PutInt16(out, at + 46, e.item);
    }

    PutInt16(out, PlaceCountOffset(blocks_, eventCount), storedPlaces_.value_or(static_cast<std::int16_t>(placeCount)));
    for (std::int64_t i = 0; i < placeCount; ++i) {
        const PlaceSpec& p = places_[static_cast<std::size_t>(i)];
        const std::int64_t at = PlaceOffset(blocks_, eventCount, i);
        PutInt16(out, at + kPlaceX, p.x);
        PutInt16(out, at + kPlaceY, p.y);
        PutText(out, at + kPlaceName, p.name, kPlaceNameLength);
    }
    // Cuts last, when every field is in place, and never lengthens: a size at or beyond the end
    // changes nothing.
    if (truncate_ && *truncate_ < out.size())
        out.resize(*truncate_);
    return out;
}

bool SaveBuilder::write(const std::string& path) const
{
    return WriteBytes(path, bytes());
}

ItemListBuilder& ItemListBuilder::item(std::string name)
{
    items_.push_back(std::move(name));
    return *this;
}

std::vector<std::uint8_t> ItemListBuilder::bytes() const
{
    // Records have a fixed size and no count is written, so the number of items shows only in the
    // file's length.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ItemOffset(static_cast<std::int64_t>(items_.size()))), 0);
    for (std::size_t i = 0; i < items_.size(); ++i)
        PutText(out, ItemOffset(static_cast<std::int64_t>(i)), items_[i], kItemRecordBytes);
    return out;
}

bool ItemListBuilder::write(const std::string& path) const
{
    return WriteBytes(path, bytes());
}

// Replaces an existing file. If opening fails, the stream stays in its failed state through the
// write, so the one test after the flush covers opening, writing and flushing.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

bool SetModified(const std::string& path, std::int64_t ns)
{
    std::int64_t seconds = ns / 1000000000;
    std::int64_t rest = ns % 1000000000;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest. Borrowing a
    // second brings it into 0 to 999999999: -1 ns becomes second -1 and 999999999 ns.
    if (rest < 0) {
        --seconds;
        rest += 1000000000;
    }
    return SetModifiedTime(path, seconds, static_cast<std::int32_t>(rest));
}

bool SetModifiedTime(const std::string& path, std::int64_t seconds, std::int32_t nanoseconds)
{
#if TALLO_WINDOWS
    // FILETIME counts 100 ns from 1601; a folder opens for this too.
    const std::int64_t ticks = seconds * 10000000 + nanoseconds / 100 + 116444736000000000;
    FILETIME time;
    // FILETIME holds the tick count as two 32-bit halves.
    time.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks));
    time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The null leaves the creation time alone; access and modification times are both set. The
    // result is kept so that the handle is closed either way.
    const bool set = ::SetFileTime(file, nullptr, &time, &time);
    ::CloseHandle(file);
    return set;
#else
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>(nanoseconds);
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
}
