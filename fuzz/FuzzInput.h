#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/FileRead.h"
#include "core/GameFiles.h"
#include "core/LandLayout.h"
#include "tools/LandBuilder.h"

// The byte strings the fuzz targets take, each with its encoder for the seed
// corpus (fuzz/make_seeds.cpp). Every byte string decodes to something, so
// the fuzzer never wastes an input: what is missing at the end reads as 0 or
// as an empty run of bytes.

// Reads an input front to back.
class FuzzCursor {
public:
    explicit FuzzCursor(std::span<const std::uint8_t> data) : data_(data) {}

    bool empty() const { return data_.empty(); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(little(1)); }
    // A little-endian number of `bytes` bytes (at most 8).
    std::uint64_t little(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes && !data_.empty(); ++i) {
            value |= static_cast<std::uint64_t>(data_[0]) << (8 * i);
            data_ = data_.subspan(1);
        }
        return value;
    }
    std::span<const std::uint8_t> take(std::size_t count)
    {
        const auto part = data_.first(std::min(count, data_.size()));
        data_ = data_.subspan(part.size());
        return part;
    }
    std::span<const std::uint8_t> rest() { return take(data_.size()); }

private:
    std::span<const std::uint8_t> data_;
};

inline void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// ---- A game folder: the report target and the page target -------------------
//
//   bytes 0..1    length N of the item list, little-endian
//   next N bytes  darkland.lst (fewer when the input ends sooner)
//   the rest      the save
struct GameInput {
    std::span<const std::uint8_t> itemList;
    std::span<const std::uint8_t> save;
};

inline GameInput DecodeGameInput(FuzzCursor& in)
{
    GameInput game;
    game.itemList = in.take(static_cast<std::size_t>(in.little(2)));
    game.save = in.rest();
    return game;
}

// The item list must be under 64 KiB.
inline void EncodeGameInput(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> itemList,
                            std::span<const std::uint8_t> save)
{
    PutLittle(out, itemList.size(), 2);
    PutBytes(out, itemList);
    PutBytes(out, save);
}

// The report target: byte 0 gives the lines per page in page mode,
// 1 + (byte % 16), and a game folder follows.
struct FuzzInput {
    int linesPerPage = 1;
    std::span<const std::uint8_t> itemList;
    std::span<const std::uint8_t> save;
};

inline FuzzInput DecodeFuzzInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    FuzzInput input;
    input.linesPerPage = 1 + in.byte() % 16;
    const GameInput game = DecodeGameInput(in);
    input.itemList = game.itemList;
    input.save = game.save;
    return input;
}

inline std::vector<std::uint8_t> EncodeFuzzInput(int linesPerPage, const std::vector<std::uint8_t>& itemList,
                                                 const std::vector<std::uint8_t>& save)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>((linesPerPage - 1) & 0x0F));
    EncodeGameInput(out, itemList, save);
    return out;
}

// ---- The page target ---------------------------------------------------------
//
//   bytes 0..3    v, little-endian: lines per page 1 + v % INT_MAX, so any
//                 value from 1 to INT_MAX
//   the rest      a game folder
struct PagesInput {
    int linesPerPage = 1;
    GameInput game;
};

inline PagesInput DecodePagesInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    PagesInput input;
    input.linesPerPage = 1 + static_cast<int>(in.little(4) % INT_MAX);
    input.game = DecodeGameInput(in);
    return input;
}

inline std::vector<std::uint8_t> EncodePagesInput(int linesPerPage, const std::vector<std::uint8_t>& itemList,
                                                  const std::vector<std::uint8_t>& save)
{
    std::vector<std::uint8_t> out;
    PutLittle(out, static_cast<std::uint64_t>(linesPerPage - 1), 4);
    EncodeGameInput(out, itemList, save);
    return out;
}

// ---- The save scan target ----------------------------------------------------
//
//   byte 0        case of the save folder's name: bit k flips letter k of "SAVES"
//   then up to kMaxScanEntries entries of the save folder, each:
//     byte        bits 0-2 the kind (ScanKind; 6 and 7 are files too),
//                 bits 3-4 the name's form (ScanName; 3 is a save name too),
//                 bit 5 set: the previous entry's time, and no time follows
//     byte        case flips: bit k % 8 flips the k-th letter of the name
//     byte        for NotASave only: how the name is spoiled (0 to 7)
//     byte L, then L bytes   the suffix (not for a twin); '/' and NUL read
//                 as '_', and it is cut at kMaxSuffix bytes
//     8 + 4 bytes the last-write time: seconds (signed) and nanoseconds
//                 (% 1000000000), little-endian
//     byte N, then N bytes   the content, for a file or a link to one
enum class ScanKind : std::uint8_t { File, Folder, DanglingLink, LinkToFile, Fifo, LinkToFolder };
enum class ScanName : std::uint8_t {
    Save,            // "DKSAVE" + suffix + ".SAV", then the case flips
    TwinOfPrevious,  // the previous entry's name with the case flips applied
    NotASave,        // a near miss of a save name
};

constexpr int kMaxScanEntries = 8;
// "DKSAVE" and ".SAV" leave this much of a 255-byte file name.
constexpr std::size_t kMaxSuffix = 245;

struct ScanEntry {
    ScanKind kind = ScanKind::File;
    ScanName name = ScanName::Save;
    std::uint8_t caseFlips = 0;
    std::uint8_t spoil = 0;
    std::string suffix;
    bool previousTime = false;
    FileTime modified;
    std::vector<std::uint8_t> content;
};

struct ScanInput {
    std::uint8_t folderCase = 0;
    std::vector<ScanEntry> entries;
};

inline ScanInput DecodeScanInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    ScanInput input;
    input.folderCase = in.byte();
    while (!in.empty() && input.entries.size() < kMaxScanEntries) {
        ScanEntry e;
        const std::uint8_t head = in.byte();
        const int kind = head & 7;
        e.kind = kind <= 5 ? static_cast<ScanKind>(kind) : ScanKind::File;
        const int name = (head >> 3) & 3;
        e.name = name <= 2 ? static_cast<ScanName>(name) : ScanName::Save;
        e.previousTime = (head & 0x20) != 0;
        e.caseFlips = in.byte();
        if (e.name == ScanName::NotASave)
            e.spoil = in.byte() & 7;
        if (e.name != ScanName::TwinOfPrevious) {
            for (const std::uint8_t b : in.take(in.byte()))
                e.suffix += (b == 0 || b == '/') ? '_' : static_cast<char>(b);
            e.suffix.resize(std::min(e.suffix.size(), kMaxSuffix));
        }
        if (!e.previousTime) {
            e.modified.seconds = static_cast<std::int64_t>(in.little(8));
            e.modified.nanoseconds = static_cast<std::int32_t>(in.little(4) % 1000000000);
        }
        if (e.kind == ScanKind::File || e.kind == ScanKind::LinkToFile) {
            const auto content = in.take(in.byte());
            e.content.assign(content.begin(), content.end());
        }
        input.entries.push_back(std::move(e));
    }
    return input;
}

// Suffixes and contents must be under 256 bytes.
inline std::vector<std::uint8_t> EncodeScanInput(const ScanInput& input)
{
    std::vector<std::uint8_t> out;
    out.push_back(input.folderCase);
    for (const ScanEntry& e : input.entries) {
        out.push_back(static_cast<std::uint8_t>(static_cast<int>(e.kind) | static_cast<int>(e.name) << 3 |
                                                (e.previousTime ? 0x20 : 0)));
        out.push_back(e.caseFlips);
        if (e.name == ScanName::NotASave)
            out.push_back(e.spoil);
        if (e.name != ScanName::TwinOfPrevious) {
            out.push_back(static_cast<std::uint8_t>(e.suffix.size()));
            out.insert(out.end(), e.suffix.begin(), e.suffix.end());
        }
        if (!e.previousTime) {
            PutLittle(out, static_cast<std::uint64_t>(e.modified.seconds), 8);
            PutLittle(out, static_cast<std::uint64_t>(e.modified.nanoseconds), 4);
        }
        if (e.kind == ScanKind::File || e.kind == ScanKind::LinkToFile) {
            out.push_back(static_cast<std::uint8_t>(e.content.size()));
            PutBytes(out, e.content);
        }
    }
    return out;
}

// ---- The item list target ----------------------------------------------------
//
//   byte 0        case of the item list's name: bit k % 8 flips letter k of
//                 "darkland.lst"
//   byte 1        n: the save holds min(n, kMaxItemEvents) quests
//   2n bytes      the item index of each quest, signed 16-bit little-endian
//   the rest      darkland.lst
constexpr int kMaxItemEvents = 48;

struct ItemsInput {
    std::uint8_t nameCase = 0;
    std::vector<std::int16_t> items;
    std::span<const std::uint8_t> itemList;
};

inline ItemsInput DecodeItemsInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    ItemsInput input;
    input.nameCase = in.byte();
    const int count = std::min<int>(in.byte(), kMaxItemEvents);
    for (int i = 0; i < count && !in.empty(); ++i)
        input.items.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(in.little(2))));
    input.itemList = in.rest();
    return input;
}

inline std::vector<std::uint8_t> EncodeItemsInput(std::uint8_t nameCase, const std::vector<std::int16_t>& items,
                                                  const std::vector<std::uint8_t>& itemList)
{
    std::vector<std::uint8_t> out;
    out.push_back(nameCase);
    out.push_back(static_cast<std::uint8_t>(items.size()));
    for (const std::int16_t item : items)
        PutLittle(out, static_cast<std::uint16_t>(item), 2);
    PutBytes(out, itemList);
    return out;
}

// ---- The newest-save key target ----------------------------------------------
//
//   two file times, each 8 bytes of seconds (signed) and 4 bytes of
//   nanoseconds (% 1000000000), little-endian
struct TimesInput {
    FileTime a;
    FileTime b;
};

inline TimesInput DecodeTimesInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    TimesInput input;
    for (FileTime* t : {&input.a, &input.b}) {
        t->seconds = static_cast<std::int64_t>(in.little(8));
        t->nanoseconds = static_cast<std::int32_t>(in.little(4) % 1000000000);
    }
    return input;
}

inline std::vector<std::uint8_t> EncodeTimesInput(const FileTime& a, const FileTime& b)
{
    std::vector<std::uint8_t> out;
    for (const FileTime& t : {a, b}) {
        PutLittle(out, static_cast<std::uint64_t>(t.seconds), 8);
        PutLittle(out, static_cast<std::uint64_t>(t.nanoseconds), 4);
    }
    return out;
}

// ---- The map file target -----------------------------------------------------
//
//   byte 0        bits 0-1: where the file starts from: 0 from nothing, the
//                 rest of the input being the file as it is; 1 to 3 from a
//                 sound map file (LandBase), which the rest of the input edits;
//                 bit 7 set: the file is also read from a game folder
//   byte 1        case flips of "DARKLAND.MAP" in the game folder: bit k % 8
//                 flips letter k
//   then, with a sound file to start from, edits, each:
//     3 bytes     an offset, little-endian, taken modulo the file's size + 1
//     byte n      n > 0: n bytes follow, written from the offset on, the file
//                 growing where they reach past its end; n = 0: the file is
//                 cut at the offset
enum class LandStart : std::uint8_t {
    Nothing,
    Plain,     // every cell plains: 47 bytes a row, row y at 3728 + 47 y
    Shapes,    // land of many shapes and every terrain code
    OneCellRuns,  // neighbours that differ everywhere: the longest file
};

struct LandInput {
    LandStart start = LandStart::Nothing;
    bool throughFolder = false;
    std::uint8_t nameCase = 0;
    std::vector<std::uint8_t> file;
};

// The sound file a LandStart names, drawn by the map builder.
inline const std::vector<std::uint8_t>& LandBase(LandStart start)
{
    static const std::vector<std::uint8_t> nothing;
    static const std::vector<std::uint8_t> plain = LandBuilder().bytes();
    static const std::vector<std::uint8_t> shapes = [] {
        LandBuilder land(8);
        land.rect(1, 0, 0, 326, 80).ellipse(14, 120, 300, 40, 90).line(2, {50, 100}, {200, 600}, 2);
        land.polygon(22, {{150, 800}, {326, 760}, {326, 930}, {120, 930}});
        for (int code = 0; code < LandLayout::kTerrainCodes; ++code)
            land.rect(static_cast<std::uint8_t>(code), 10 * code, 450, 10 * code + code % 9, 452);
        return land.bytes();
    }();
    static const std::vector<std::uint8_t> oneCellRuns = [] {
        LandBuilder land;
        for (int y = 0; y < LandLayout::kHeight; ++y)
            for (int x = y % 2; x < LandLayout::kWidth; x += 2)
                land.point(29, x, y);
        return land.bytes();
    }();
    switch (start) {
    case LandStart::Plain: return plain;
    case LandStart::Shapes: return shapes;
    case LandStart::OneCellRuns: return oneCellRuns;
    case LandStart::Nothing: break;
    }
    return nothing;
}

inline LandInput DecodeLandInput(std::span<const std::uint8_t> data)
{
    FuzzCursor in(data);
    LandInput input;
    const std::uint8_t head = in.byte();
    input.start = static_cast<LandStart>(head & 3);
    input.throughFolder = (head & 0x80) != 0;
    input.nameCase = in.byte();
    if (input.start == LandStart::Nothing) {
        const auto rest = in.rest();
        input.file.assign(rest.begin(), rest.end());
        return input;
    }
    input.file = LandBase(input.start);
    std::vector<std::uint8_t>& file = input.file;
    while (!in.empty()) {
        const std::size_t at = static_cast<std::size_t>(in.little(3) % (file.size() + 1));
        const std::uint8_t count = in.byte();
        if (count == 0) {
            file.resize(at);
            continue;
        }
        const auto bytes = in.take(count);
        if (at + bytes.size() > file.size())
            file.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return input;
}

// One edit of a sound file: `bytes` written at `at`, or with none a cut there.
struct LandEdit {
    std::uint32_t at = 0;
    std::vector<std::uint8_t> bytes;
};

// Offsets must be under 2^24 and edits under 256 bytes; the file of
// LandStart::Nothing is all of `edits[0].bytes`, of any length.
inline std::vector<std::uint8_t> EncodeLandInput(LandStart start, bool throughFolder, std::uint8_t nameCase,
                                                 const std::vector<LandEdit>& edits)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(static_cast<int>(start) | (throughFolder ? 0x80 : 0)));
    out.push_back(nameCase);
    if (start == LandStart::Nothing) {
        if (!edits.empty())
            PutBytes(out, edits[0].bytes);
        return out;
    }
    for (const LandEdit& edit : edits) {
        PutLittle(out, edit.at, 3);
        out.push_back(static_cast<std::uint8_t>(edit.bytes.size()));
        PutBytes(out, edit.bytes);
    }
    return out;
}

// ---- The JSON writer target --------------------------------------------------
//
//   byte 0        bit 0: the document: 0 a save's report, 1 a list of saves;
//                 bit 1: the report's words in German; bit 2: each quest's
//                 first line given apart, as the days left give it; bit 3:
//                 compared with another save (--since)
//   texts are a byte of length and that many bytes, of any value; numbers
//   two bytes, little-endian, signed
//   a report:     the save's path, its suffix, the title, the header, the
//                 save's size and the size its counts say (4 bytes each),
//                 when compared the suffix of the save last seen in, then
//                 quests, each: byte kind (% 3: deliver, return, Raubritter), item, its name, giver, its
//                 name, destination, its name, byte flags (bit 0 a town,
//                 bit 1 a nearest town, bit 2 no limit; when compared bit 3
//                 gone, bit 4 new, bit 5 expired), with a nearest town
//                 its direction and its name, delivery, its name, three
//                 dates of three numbers, byte line count (% 3), the lines,
//                 the first line apart (each line a recipe of the quest's
//                 names and the report's words: see fuzz_json.cpp)
//   a list:       saves, each: file name (an empty one ends the saves),
//                 suffix, header, 8 bytes of seconds and 4 of nanoseconds
//                 (% 1000000000); last the newest suffix
//   a header:     two texts, then year, month, day, hour, party place, x, y
struct JsonQuestInput {
    std::uint8_t kind = 0;
    int item = 0, giver = 0, destination = 0, delivery = 0;
    std::string itemName, giverName, destinationName, deliveryName;
    bool town = false, nearTown = false, noLimit = false;
    bool gone = false, isNew = false, expired = false;
    std::string direction, nearestTown;
    int dates[3][3] = {};
    int lineCount = 0;
    std::string lines[2];
    std::string firstLine;
};

struct JsonSaveInput {
    std::string fileName;
    std::string suffix;
    SaveHeader header;
    FileTime modified;
    SaveExtent extent;
};

struct JsonInput {
    bool list = false;
    bool german = false;
    bool firstLines = false;
    bool compared = false;
    std::string savePath, suffix, title, lastSeen;
    SaveHeader header;
    SaveExtent extent;
    std::vector<JsonQuestInput> quests;
    std::vector<JsonSaveInput> saves;
    std::string newest;
};

namespace jsoninput {

inline std::string Text(FuzzCursor& in)
{
    const auto bytes = in.take(in.byte());
    return std::string(bytes.begin(), bytes.end());
}

inline void PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    const std::size_t size = std::min<std::size_t>(text.size(), 255);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

inline std::int16_t Number(FuzzCursor& in)
{
    return static_cast<std::int16_t>(in.little(2));
}

inline SaveHeader Header(FuzzCursor& in)
{
    SaveHeader header;
    header.firstText = Text(in);
    header.secondText = Text(in);
    for (std::int16_t* n : {&header.year, &header.month, &header.day, &header.hour, &header.partyPlace,
                            &header.partyX, &header.partyY})
        *n = Number(in);
    return header;
}

inline void PutHeader(std::vector<std::uint8_t>& out, const SaveHeader& header)
{
    PutText(out, header.firstText);
    PutText(out, header.secondText);
    for (const std::int16_t n :
         {header.year, header.month, header.day, header.hour, header.partyPlace, header.partyX, header.partyY})
        PutLittle(out, static_cast<std::uint16_t>(n), 2);
}

// A save's size and the size its counts say, each of four bytes.
inline SaveExtent Extent(FuzzCursor& in)
{
    SaveExtent extent;
    extent.size = static_cast<std::int64_t>(in.little(4));
    extent.needed = static_cast<std::int64_t>(in.little(4));
    return extent;
}

inline void PutExtent(std::vector<std::uint8_t>& out, const SaveExtent& extent)
{
    PutLittle(out, static_cast<std::uint32_t>(extent.size), 4);
    PutLittle(out, static_cast<std::uint32_t>(extent.needed), 4);
}

} // namespace jsoninput

inline JsonInput DecodeJsonInput(std::span<const std::uint8_t> data)
{
    using namespace jsoninput;
    FuzzCursor in(data);
    JsonInput input;
    const std::uint8_t flags = in.byte();
    input.list = flags & 1;
    input.german = flags & 2;
    input.firstLines = flags & 4;
    input.compared = flags & 8;
    if (input.list) {
        // An empty file name ends the saves; the newest suffix follows.
        while (!in.empty()) {
            JsonSaveInput save;
            save.fileName = Text(in);
            if (save.fileName.empty())
                break;
            save.suffix = Text(in);
            save.header = Header(in);
            save.modified.seconds = static_cast<std::int64_t>(in.little(8));
            save.modified.nanoseconds = static_cast<std::int32_t>(in.little(4) % 1000000000);
            save.extent = Extent(in);
            input.saves.push_back(std::move(save));
        }
        input.newest = Text(in);
        return input;
    }
    input.savePath = Text(in);
    input.suffix = Text(in);
    input.title = Text(in);
    input.header = Header(in);
    input.extent = Extent(in);
    if (input.compared)
        input.lastSeen = Text(in);
    while (!in.empty()) {
        JsonQuestInput quest;
        quest.kind = in.byte() % 3;
        quest.item = Number(in);
        quest.itemName = Text(in);
        quest.giver = Number(in);
        quest.giverName = Text(in);
        quest.destination = Number(in);
        quest.destinationName = Text(in);
        const std::uint8_t bits = in.byte();
        quest.town = bits & 1;
        quest.nearTown = bits & 2;
        quest.noLimit = bits & 4;
        quest.gone = input.compared && (bits & 8);
        quest.isNew = input.compared && (bits & 16);
        quest.expired = input.compared && (bits & 32);
        if (quest.nearTown) {
            quest.direction = Text(in);
            quest.nearestTown = Text(in);
        }
        quest.delivery = Number(in);
        quest.deliveryName = Text(in);
        for (auto& date : quest.dates)
            for (int& part : date)
                part = Number(in);
        quest.lineCount = in.byte() % 3;
        for (int i = 0; i < quest.lineCount; ++i)
            quest.lines[i] = Text(in);
        if (input.firstLines)
            quest.firstLine = Text(in);
        input.quests.push_back(std::move(quest));
    }
    return input;
}

inline std::vector<std::uint8_t> EncodeJsonInput(const JsonInput& input)
{
    using namespace jsoninput;
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>((input.list ? 1 : 0) | (input.german ? 2 : 0) |
                                            (input.firstLines ? 4 : 0) | (input.compared ? 8 : 0)));
    if (input.list) {
        for (const JsonSaveInput& save : input.saves) {
            PutText(out, save.fileName);
            PutText(out, save.suffix);
            PutHeader(out, save.header);
            PutLittle(out, static_cast<std::uint64_t>(save.modified.seconds), 8);
            PutLittle(out, static_cast<std::uint64_t>(save.modified.nanoseconds), 4);
            PutExtent(out, save.extent);
        }
        PutText(out, "");  // an empty file name ends the saves
        PutText(out, input.newest);
        return out;
    }
    PutText(out, input.savePath);
    PutText(out, input.suffix);
    PutText(out, input.title);
    PutHeader(out, input.header);
    PutExtent(out, input.extent);
    if (input.compared)
        PutText(out, input.lastSeen);
    for (const JsonQuestInput& quest : input.quests) {
        out.push_back(quest.kind);
        PutLittle(out, static_cast<std::uint16_t>(quest.item), 2);
        PutText(out, quest.itemName);
        PutLittle(out, static_cast<std::uint16_t>(quest.giver), 2);
        PutText(out, quest.giverName);
        PutLittle(out, static_cast<std::uint16_t>(quest.destination), 2);
        PutText(out, quest.destinationName);
        out.push_back(static_cast<std::uint8_t>((quest.town ? 1 : 0) | (quest.nearTown ? 2 : 0) |
                                                (quest.noLimit ? 4 : 0) | (quest.gone ? 8 : 0) |
                                                (quest.isNew ? 16 : 0) | (quest.expired ? 32 : 0)));
        if (quest.nearTown) {
            PutText(out, quest.direction);
            PutText(out, quest.nearestTown);
        }
        PutLittle(out, static_cast<std::uint16_t>(quest.delivery), 2);
        PutText(out, quest.deliveryName);
        for (const auto& date : quest.dates)
            for (const int part : date)
                PutLittle(out, static_cast<std::uint16_t>(part), 2);
        out.push_back(static_cast<std::uint8_t>(quest.lineCount));
        for (int i = 0; i < quest.lineCount; ++i)
            PutText(out, quest.lines[i]);
        if (input.firstLines)
            PutText(out, quest.firstLine);
    }
    return out;
}
