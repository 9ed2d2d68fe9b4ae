#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds Darklands save files and item lists byte by byte, for the tests,
// the fuzzing corpus, the benchmark and the demo game folder.

// The fields of an event record that the report reads; every other word is 0.
struct EventSpec {
    std::int16_t fromDay = 1, fromMonth = 0, fromYear = 1400;  // date group 2
    std::int16_t byDay = 1, byMonth = 0, byYear = 1499;        // date group 3
    std::int16_t giver = 0;
    std::int16_t destination = 0;
    std::int16_t delivery = 0;
    std::int16_t item = 0;
};

// A quest to fetch `item` from `destination` and deliver it at `delivery`:
// by-year 1499, so it has no deadline.
EventSpec DeliverQuest(int giver, int item, int destination, int delivery);
// A quest to return `item` to `giver` at `destination` by the given date.
EventSpec ReturnQuest(int giver, int item, int destination, int byYear, int byMonth, int byDay);
// A Raubritter quest (no item) leading to `destination` by the given date.
EventSpec RaubritterQuest(int giver, int destination, int byYear, int byMonth, int byDay);

struct PlaceSpec {
    std::string name;  // stored in the 20-byte name field, cut at 20
    std::int16_t x = 0;
    std::int16_t y = 0;
};

class SaveBuilder {
public:
    SaveBuilder& texts(std::string first, std::string second);
    SaveBuilder& date(int year, int month0, int day, int hour);
    // Where the party is: the place it is at (-1 in the wilderness) and its
    // position on the map.
    SaveBuilder& party(int place, int x, int y);
    // Number of 554-byte records ahead of the event queue.
    SaveBuilder& blocks(int count);
    SaveBuilder& event(const EventSpec& spec);
    SaveBuilder& place(const PlaceSpec& spec);
    // Store this count instead of the number of events (or places) added;
    // the records written stay those added.
    SaveBuilder& storedEventCount(std::int16_t count);
    SaveBuilder& storedPlaceCount(std::int16_t count);
    // Cut the file after this many bytes.
    SaveBuilder& truncateTo(std::size_t size);

    std::vector<std::uint8_t> bytes() const;
    // Writes the save; false when the file cannot be written.
    bool write(const std::string& path) const;

    // Offsets of the built file, for tests that check where things stand.
    std::int64_t eventCountOffset() const;
    std::int64_t placeCountOffset() const;

private:
    std::string first_ = "Hans";
    std::string second_ = "A party of four";
    int year_ = 1400, month_ = 0, day_ = 1, hour_ = 8;
    int partyPlace_ = 0, partyX_ = 0, partyY_ = 0;
    int blocks_ = 0;
    std::vector<EventSpec> events_;
    std::vector<PlaceSpec> places_;
    std::optional<std::int16_t> storedEvents_;
    std::optional<std::int16_t> storedPlaces_;
    std::optional<std::size_t> truncate_;
};

// The item list: a 3-byte head, then one 46-byte record per item. Item 0 is
// the record right after the head.
class ItemListBuilder {
public:
    ItemListBuilder& item(std::string name);
    std::vector<std::uint8_t> bytes() const;
    bool write(const std::string& path) const;

private:
    std::vector<std::string> items_;
};

// Sets a file's (or a folder's) last-write time (nanoseconds since 1970 UTC);
// false on failure. Paths here are as the program keeps them: UTF-8 on Windows.
bool SetModified(const std::string& path, std::int64_t ns);
// The same in seconds and nanoseconds within the second, for times beyond
// 2262, where nanoseconds since 1970 leave 64 bits.
bool SetModifiedTime(const std::string& path, std::int64_t seconds, std::int32_t nanoseconds);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
