#include "core/ReportBuilder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/FileRead.h"
#include "core/GameFiles.h"
#include "core/NearestTown.h"
#include "core/QuestMap.h"
#include "core/Report.h"
#include "core/ReportTextOutput.h"
#include "core/ReportText.h"
#include "core/ReportWords.h"
#include "core/SaveLayout.h"
#include "core/ShowOptions.h"
#include "core/Calendar.h"

// The lines are formed by appending their pieces to fixed buffers rather
// than by formatted printing: the largest saves hold tens of thousands of
// quests, and the output is byte for byte what the printf formats give.

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kBlankLine = "  ";

// A report line being formed, in a fixed buffer. The longest line the
// report can form has 134 characters in English and 140 in German (a return
// line with a 46-character item, the longest giver and place names and the
// widest date), so nothing is allocated; a piece that would not fit is cut, never written past the end.
class LineText {
public:
    static constexpr std::size_t kCapacity = 256;
    // Past its capacity a line has this many bytes more, which a name
    // copied in whole blocks may write over (Pieces::Name).
    static constexpr std::size_t kSlack = GameFiles::kNameReadable;

    LineText() = default;
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;

    // Forms the line in `kCapacity` bytes at `data` instead, in place where
    // it is to go, with kSlack bytes more after them.
    void Place(char* data)
    {
        data_ = data;
        size_ = 0;
    }
    void clear() { size_ = 0; }
    LineText& operator+=(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), kCapacity - size_);
        if (n > 0)
            std::memcpy(data_ + size_, text.data(), n);
        size_ += n;
        return *this;
    }
    // A literal: its size is known here, so the copy needs no call.
    template <std::size_t N>
    LineText& operator+=(const char (&literal)[N])
    {
        constexpr std::size_t n = N - 1;
        if (size_ + n <= kCapacity) {
            std::memcpy(data_ + size_, literal, n);
            size_ += n;
            return *this;
        }
        return *this += std::string_view(literal, n);
    }
    LineText& operator+=(char c)
    {
        if (size_ < kCapacity)
            data_[size_++] = c;
        return *this;
    }
    // "%4d/%02d/%02d", written in place.
    void AppendDate(int year, int month, int day)
    {
        if (size_ + 10 <= kCapacity && FormatPlainDate(data_ + size_, year, month, day)) {
            size_ += 10;
            return;
        }
        std::string text;  // a stored date out of the game's range
        ::AppendDate(text, year, month, day);
        *this += text;
    }

    // Where the next piece goes, and the line's end set after pieces put
    // there directly.
    char* end() { return data_ + size_; }
    void setEnd(char* end) { size_ = static_cast<std::size_t>(end - data_); }
    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }

private:
    char own_[kCapacity + kSlack];
    char* data_ = own_;
    std::size_t size_ = 0;
};

// Writes the digits of 0 < count < 10^8 at `at`, in 8 bytes of which the
// digits are the first; returns how many digits there are. All eight are
// formed at once in the bytes of one word, without a branch on the count's
// size, which tens of thousands of counts of days would guess wrong: the
// count is split in two halves of four digits, each of those in two of
// two, and each of those in two digits, every split one multiplication
// for all the parts at once. For a little-endian processor.
[[gnu::always_inline]] inline int EightDigits(char* at, std::uint32_t count)
{
    std::uint64_t parts = count / 10000 | std::uint64_t{count % 10000} << 32;
    // x / 100 for x < 10000, and x / 10 for x < 100, as a multiplication.
    const std::uint64_t hundreds = (parts * 10486 >> 20) & 0x0000007F0000007FULL;
    parts = hundreds | (parts - hundreds * 100) << 16;
    const std::uint64_t tens = (parts * 103 >> 10) & 0x000F000F000F000FULL;
    parts = tens | (parts - tens * 10) << 8;
    // The first digit in memory is the lowest byte: the leading zeros are
    // the low zero bytes.
    const int zeros = std::countr_zero(parts) / 8;
    const std::uint64_t text = (parts + 0x3030303030303030ULL) >> (8 * zeros);
    std::memcpy(at, &text, 8);
    return 8 - zeros;
}

// The pieces of a line appended to a LineText: with kChecked each is cut to
// the room left. Without it they are known to fit (FitsUnchecked) and go in
// without a check each, at a cursor of its own that the line takes as its
// end when the pieces are done: kept in a register, it need not be read
// back from the line after every byte stored. Each piece is inlined: the
// builder is made once for each language, and the compiler would otherwise
// call the pieces of the larger whole.
template <bool kChecked>
class Pieces {
public:
    static constexpr bool kCheckedPieces = kChecked;

    explicit Pieces(LineText& line) : line_(line), at_(line.end()) {}
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    ~Pieces()
    {
        if constexpr (!kChecked)
            line_.setEnd(at_);
    }

    [[gnu::always_inline]] Pieces& operator+=(std::string_view text)
    {
        if constexpr (kChecked) {
            line_ += text;
        } else {
            CopyPiece(at_, text.data(), text.size());
            at_ += text.size();
        }
        return *this;
    }
    // A name of the quest, at most kMost bytes, with kNameReadable bytes
    // readable from its start (QuestReader's names all are). Unchecked it
    // is copied in whole blocks of 16 bytes, its length known only after:
    // no branch on the length, which varies from one name to the next. What
    // the blocks put past the name lies within the line's slack, and the
    // next piece writes over it.
    template <std::size_t kMost>
    [[gnu::always_inline]] Pieces& Name(std::string_view text)
    {
        constexpr std::size_t kBlocks = (kMost + 15) / 16;
        static_assert(16 * kBlocks <= GameFiles::kNameReadable && 16 * kBlocks <= LineText::kSlack);
        if constexpr (kChecked) {
            line_ += text;
        } else {
            for (std::size_t k = 0; k < kBlocks; ++k)
                std::memcpy(at_ + 16 * k, text.data() + 16 * k, 16);
            at_ += text.size();
        }
        return *this;
    }
    template <std::size_t N>
    [[gnu::always_inline]] Pieces& operator+=(const char (&literal)[N])
    {
        if constexpr (kChecked) {
            line_ += literal;
        } else {
            std::memcpy(at_, literal, N - 1);
            at_ += N - 1;
        }
        return *this;
    }
    [[gnu::always_inline]] Pieces& operator+=(char c)
    {
        if constexpr (kChecked)
            line_ += c;
        else
            *at_++ = c;
        return *this;
    }
    // Unchecked only: `words` in a field of 16 bytes, `size` of them taken,
    // and then `close` if `closes`, each without a branch on which it is.
    [[gnu::always_inline]] void PickedWords(const char* words, std::size_t size)
    {
        static_assert(!kChecked);
        std::memcpy(at_, words, 16);
        at_ += size;
    }
    [[gnu::always_inline]] void CharIf(char c, bool closes)
    {
        static_assert(!kChecked);
        *at_ = c;
        at_ += closes ? 1 : 0;
    }
    [[gnu::always_inline]] void AppendDate(int year, int month, int day)
    {
        if constexpr (kChecked) {
            line_.AppendDate(year, month, day);
        } else if (FormatPlainDate(at_, year, month, day)) [[likely]] {
            at_ += 10;
        } else {
            AppendWideDate(year, month, day);
        }
    }

    // The decimal digits of `count`, at least 1. Unchecked and below 10^8
    // (the days between two stored dates), 8 bytes are written at once, of
    // which the digits are the first.
    [[gnu::always_inline]] void AppendCount(std::uint32_t count)
    {
        if constexpr (!kChecked && std::endian::native == std::endian::little) {
            if (count > 0 && count < 100000000) [[likely]] {
                at_ += EightDigits(at_, count);
                return;
            }
        }
        char digits[10];
        char* start = digits + sizeof digits;
        do {
            *--start = static_cast<char>('0' + count % 10);
            count /= 10;
        } while (count > 0);
        *this += std::string_view(start, static_cast<std::size_t>(digits + sizeof digits - start));
    }

private:
    // A stored date out of the game's range.
    [[gnu::noinline]] void AppendWideDate(int year, int month, int day)
    {
        std::string text;
        ::AppendDate(text, year, month, day);
        *this += std::string_view(text);
    }

    LineText& line_;
    char* at_;
};

// The longest name of each kind a line holds: a place's and an item's field,
// and the givers' of either language.
constexpr std::size_t kPlaceNameMost = SaveLayout::kPlaceNameLength;
constexpr std::size_t kItemNameMost = SaveLayout::kItemRecordBytes;
constexpr std::size_t kGiverNameMost = 32;
template <typename Words>
constexpr bool GiversFit()
{
    for (const std::string_view name : Words::kGivers)
        if (name.size() > kGiverNameMost)
            return false;
    return true;
}
static_assert(GiversFit<EnglishWords>() && GiversFit<GermanWords>());

bool IsTown(int place)
{
    return place < SaveLayout::kTownCount;
}

// The "(<direction> of <town>)" of each site that is not a town, worked out
// once per build: a save has at most a few hundred such sites with
// coordinates, but any number of quests leading to them. The direction kept
// is the compass code; the text is in the words' language.
template <typename Words>
class NearTexts {
public:
    using Near = NearTown;

    explicit NearTexts(const GameFiles& files)
        : files_(files), near_(static_cast<std::size_t>(files.loadedPlaces())) {}

    // Null for a town, and for a place without coordinates.
    [[gnu::always_inline]] const Near* For(int destination)
    {
        if (IsTown(destination) || !files_.hasPlace(destination))
            return nullptr;
        auto& near = near_[static_cast<std::size_t>(destination)];
        if (!near)
            near = Compute(destination);
        return near->text.empty() ? nullptr : &*near;
    }

private:
    [[gnu::noinline]] Near Compute(int destination) const
    {
        const PlacePoint site = files_.LoadPlacePoint(destination);
        const NearestTownResult nearest = NearestTown(files_, site.x, site.y);
        if (nearest.town < 0)
            return {};
        Near near;
        const auto direction = static_cast<std::size_t>(nearest.direction);
        near.direction = CompassNames[direction];
        near.town = files_.LoadPlace(nearest.town).shortName;
        near.text.append("(").append(Words::kCompass[direction]).append(Words::kNearOf).append(near.town).append(")");
        return near;
    }

    const GameFiles& files_;
    std::vector<std::optional<Near>> near_;  // empty until first asked for
};

// A name the reader makes itself, "place #<n>" and the like, kept as the
// names of the files are: with GameFiles::kNameReadable bytes readable from
// its start.
class MadeName {
public:
    std::string_view Set(std::string_view words, int number)
    {
        std::string made(words);
        AppendNumber(made, number);
        const std::size_t size = std::min(made.size(), text_.size());
        std::memcpy(text_.data(), made.data(), size);
        return {text_.data(), size};
    }

private:
    std::array<char, GameFiles::kNameReadable> text_{};
};

// The givers' names of `Words`, each in a field of GameFiles::kNameReadable
// bytes, as the names of the files are kept.
template <typename Words>
struct GiverNames {
    using Field = std::array<char, GameFiles::kNameReadable>;
    constexpr GiverNames()
    {
        for (std::size_t i = 0; i < Words::kGivers.size(); ++i) {
            const std::string_view name = Words::kGivers[i];
            for (std::size_t b = 0; b < name.size(); ++b)
                fields[i][b] = name[b];
        }
    }
    std::string_view operator[](std::size_t i) const { return {fields[i].data(), Words::kGivers[i].size()}; }
    std::array<Field, Words::kGivers.size()> fields{};
};
template <typename Words>
constexpr GiverNames<Words> kGiverNames{};

// Reads the events of a save into quest records. The names are viewed in
// place; only an index outside the tables takes the words' own
// "place #<n>", "item #<n>" and the givers' "#<n>", kept here.
template <typename Words>
class QuestReader {
public:
    explicit QuestReader(const GameFiles& files) : files_(files), near_(files) {}

    // Fills `quest` from `event`; false for an event that is no open quest,
    // leaving `quest` as it was. Inlined: it runs once an event, and the
    // record then stays in registers on its way to the lines.
    [[gnu::always_inline]] bool Read(const EventRecord& event, QuestRecord& quest)
    {
        if (!IsOpenQuest(event))
            return false;
        quest.kind = KindOf(event);
        quest.giver = event.giver;
        quest.giverName = GiverName(event.giver);
        quest.destination = event.destination;
        quest.destinationName = PlaceName(event.destination, destinationFallback_);
        quest.destinationIsTown = IsTown(event.destination);
        quest.nearTown = near_.For(event.destination);
        quest.item = event.item;
        quest.itemName = quest.kind == QuestKind::Raubritter ? std::string_view() : ItemName(event.item);
        quest.delivery = event.delivery;
        quest.deliveryName =
            quest.kind == QuestKind::DeliverItem ? PlaceName(event.delivery, deliveryFallback_) : std::string_view();
        // No limit when the by-year lies beyond 1498: then from date group 2,
        // otherwise by date group 3.
        quest.noLimit = event.byYear > 1498;
        quest.from = QuestDate{event.fromYear, event.fromMonth + 1, event.fromDay};
        quest.by = QuestDate{event.byYear, event.byMonth + 1, event.byDay};
        // From the event's words, not from the two dates just stored: a load
        // of what was stored a moment ago waits for the stores.
        quest.date = quest.noLimit ? QuestDate{event.fromYear, event.fromMonth + 1, event.fromDay}
                                   : QuestDate{event.byYear, event.byMonth + 1, event.byDay};
        return true;
    }
    // The same without the texts: kinds, indices and dates only, for what
    // forms no lines. Every name is empty and there is no nearest town.
    [[gnu::always_inline]] bool ReadBare(const EventRecord& event, QuestRecord& quest)
    {
        if (!IsOpenQuest(event))
            return false;
        quest = QuestRecord{};
        quest.kind = KindOf(event);
        quest.giver = event.giver;
        quest.destination = event.destination;
        quest.destinationIsTown = IsTown(event.destination);
        quest.item = event.item;
        quest.delivery = event.delivery;
        quest.noLimit = event.byYear > 1498;
        quest.from = QuestDate{event.fromYear, event.fromMonth + 1, event.fromDay};
        quest.by = QuestDate{event.byYear, event.byMonth + 1, event.byDay};
        quest.date = quest.noLimit ? quest.from : quest.by;
        return true;
    }

    // Only what picks and orders the quests: the kind, the destination and
    // the deadline; the rest of `quest` is left as it was.
    [[gnu::always_inline]] bool ReadOrder(const EventRecord& event, QuestRecord& quest)
    {
        if (event.giver < 0 || event.fromYear == event.byYear)
            return false;
        quest.kind = KindOf(event);
        quest.destination = event.destination;
        quest.noLimit = event.byYear > 1498;
        quest.date = quest.noLimit ? QuestDate{event.fromYear, event.fromMonth + 1, event.fromDay}
                                   : QuestDate{event.byYear, event.byMonth + 1, event.byDay};
        return true;
    }

private:
    // The numbers of the made names are 16-bit ones.
    static_assert(Words::kPlaceNumber.size() + 6 <= kPlaceNameMost && Words::kItemNumber.size() + 6 <= kItemNameMost);

    // Inlined, as Read is: they run for each of tens of thousands of quests.
    [[gnu::always_inline]] std::string_view PlaceName(int place, MadeName& fallback) const
    {
        if (files_.hasPlaceName(place))
            return files_.PlaceNameView(place);
        return fallback.Set(Words::kPlaceNumber, place);
    }
    [[gnu::always_inline]] std::string_view ItemName(int item)
    {
        if (files_.hasItem(item))
            return files_.ItemNameView(item);
        return itemFallback_.Set(Words::kItemNumber, item);
    }
    // A giver beyond the table shows as the table's own entries for unknown
    // givers do: "#<n>".
    std::string_view GiverName(int giver)
    {
        if (giver >= 0 && giver < static_cast<int>(Words::kGivers.size()))
            return kGiverNames<Words>[static_cast<std::size_t>(giver)];
        return giverFallback_.Set("#", giver);
    }

    const GameFiles& files_;
    NearTexts<Words> near_;
    MadeName destinationFallback_;
    MadeName deliveryFallback_;
    MadeName itemFallback_;
    MadeName giverFallback_;
};

template <std::size_t N>
constexpr std::size_t Length(const char (&)[N])
{
    return N - 1;
}

// The two openings of a deadline, "by " and "(no limit from ", each in a
// field of 16 bytes, so that the one a quest has is copied without a branch
// on which: deadlines and quests without a limit come in any order.
template <typename Words>
struct DeadlineWords {
    static_assert(Length(Words::kBy) <= 16 && Length(Words::kNoLimitFrom) <= 16);
    constexpr DeadlineWords()
    {
        for (std::size_t b = 0; b < Length(Words::kBy); ++b)
            fields[0][b] = Words::kBy[b];
        for (std::size_t b = 0; b < Length(Words::kNoLimitFrom); ++b)
            fields[1][b] = Words::kNoLimitFrom[b];
    }
    std::array<std::array<char, 16>, 2> fields{};
    std::array<std::size_t, 2> sizes{Length(Words::kBy), Length(Words::kNoLimitFrom)};
};
template <typename Words>
constexpr DeadlineWords<Words> kDeadlineWords{};

// "(no limit from %4d/%02d/%02d)" or "by %4d/%02d/%02d".
template <typename Words, typename Line>
[[gnu::always_inline]] inline void AppendDeadline(Line& out, const QuestRecord& quest)
{
    if constexpr (!Line::kCheckedPieces) {
        const std::size_t which = quest.noLimit ? 1 : 0;
        out.PickedWords(kDeadlineWords<Words>.fields[which].data(), kDeadlineWords<Words>.sizes[which]);
        out.AppendDate(quest.date.year, quest.date.month, quest.date.day);
        out.CharIf(')', quest.noLimit);
        return;
    }
    if (quest.noLimit) {
        out += Words::kNoLimitFrom;
        out.AppendDate(quest.date.year, quest.date.month, quest.date.day);
        out += ')';
    } else {
        out += Words::kBy;
        out.AppendDate(quest.date.year, quest.date.month, quest.date.day);
    }
}

// The widest date a deadline can show: one out of the game's range, each
// of its three numbers a 16-bit word's widest, "-32768/-32767/-32768".
constexpr std::size_t kWidestDate = 20;

// The most the words and spaces of any line of `Words` add to the names of
// its quest, with the widest deadline.
template <typename Words>
constexpr std::size_t LongestWords()
{
    const std::size_t deadline = std::max(Length(Words::kNoLimitFrom) + kWidestDate + 1, Length(Words::kBy) + kWidestDate);
    const std::size_t get = Length(Words::kGet) + Length(Words::kGetFrom) + 2 + deadline;
    const std::size_t deliver = Length(Words::kDeliverTo) + Length(Words::kDeliverAt);
    const std::size_t back =
        Length(Words::kReturn) + Length(Words::kReturnTo) + Length(Words::kReturnAt) + 1 + deadline;
    const std::size_t raubritter = Length(Words::kRaubritter) +
                                   std::max(Length(Words::kGoTo) + 2, Length(Words::kReturnToTown) + 1) + deadline;
    return std::max({get, deliver, back, raubritter});
}

// What every line adds at most to the names of its quest, in any language,
// with room to spare.
constexpr std::size_t kLongestWords = 96;
static_assert(LongestWords<EnglishWords>() <= kLongestWords && LongestWords<GermanWords>() <= kLongestWords);

// Whether the names of `quest` and the words around them fit a line
// whatever its kind. The names are bounded by their fields, so the lines of
// every quest a save can hold fit: this one check stands for a check on
// each piece.
bool FitsUnchecked(const QuestRecord& quest)
{
    const std::size_t names = quest.itemName.size() + quest.destinationName.size() + quest.giverName.size() +
                              quest.deliveryName.size() + (quest.nearTown ? quest.nearTown->text.size() : 0);
    return names + kLongestWords <= LineText::kCapacity;
}

// The first line's pieces; returns how many lines the quest has.
template <typename Words, bool kChecked>
[[gnu::always_inline]] inline int FirstLinePieces(const QuestRecord& quest, LineText& firstLine)
{
    Pieces<kChecked> first(firstLine);
    switch (quest.kind) {
    case QuestKind::DeliverItem:
        // "Get %s from %s %s %s", then the second line (SecondLinePieces)
        first += Words::kGet;
        first.template Name<kItemNameMost>(quest.itemName);
        first += Words::kGetFrom;
        first.template Name<kPlaceNameMost>(quest.destinationName);
        first += ' ';
        if (quest.nearTown)
            first += quest.nearTown->text;
        first += ' ';
        AppendDeadline<Words>(first, quest);
        return 2;
    case QuestKind::ReturnItem:
        // "Return %s to %s at %s %s"
        first += Words::kReturn;
        first.template Name<kItemNameMost>(quest.itemName);
        first += Words::kReturnTo;
        first.template Name<kGiverNameMost>(quest.giverName);
        first += Words::kReturnAt;
        first.template Name<kPlaceNameMost>(quest.destinationName);
        first += ' ';
        AppendDeadline<Words>(first, quest);
        return 1;
    case QuestKind::Raubritter:
        first += Words::kRaubritter;
        first.template Name<kGiverNameMost>(quest.giverName);
        if (!quest.destinationIsTown) {
            // "Raubritter Quest (%s) - go to - %s %s %s"
            first += Words::kGoTo;
            first.template Name<kPlaceNameMost>(quest.destinationName);
            first += ' ';
            if (quest.nearTown)
                first += quest.nearTown->text;
        } else {
            // "Raubritter Quest (%s) - return to - %s %s"
            first += Words::kReturnToTown;
            first.template Name<kPlaceNameMost>(quest.destinationName);
        }
        first += ' ';
        AppendDeadline<Words>(first, quest);
        return 1;
    }
    return 0;
}

// The second line of a deliver quest: "Deliver to %s at %s".
template <typename Words, bool kChecked>
[[gnu::always_inline]] inline void SecondLinePieces(const QuestRecord& quest, LineText& secondLine)
{
    Pieces<kChecked> second(secondLine);
    second += Words::kDeliverTo;
    second.template Name<kGiverNameMost>(quest.giverName);
    second += Words::kDeliverAt;
    second.template Name<kPlaceNameMost>(quest.deliveryName);
}

// Forms the first line of a quest into `first`; returns how many lines it
// has. The second, of a deliver quest, is formed apart (FormSecondLine)
// once the first is whole, so that it can be formed right after it in
// place. Inlined for the same reason as QuestReader::Read.
template <typename Words>
[[gnu::always_inline]] inline int FormFirstLine(const QuestRecord& quest, LineText& first, bool fits)
{
    first.clear();
    if (fits) [[likely]]
        return FirstLinePieces<Words, false>(quest, first);
    return FirstLinePieces<Words, true>(quest, first);
}
template <typename Words>
[[gnu::always_inline]] inline void FormSecondLine(const QuestRecord& quest, LineText& second, bool fits)
{
    second.clear();
    if (fits) [[likely]]
        SecondLinePieces<Words, false>(quest, second);
    else
        SecondLinePieces<Words, true>(quest, second);
}

// The lines written out as they are formed, in the scroll-mode layout: each
// quest and one separator. Both lines are formed in place in the output's
// buffer, the second right after the first and its line feed: a copy of a
// line formed apart would read back the bytes just stored, piece by piece,
// and wait for each store.
class StreamedLines {
public:
    explicit StreamedLines(ReportTextOutput& out) : out_(out) {}
    static constexpr bool formsLines() { return true; }
    LineText& FirstLine()
    {
        at_ = out_.Reserve(kQuestRoom);
        first_.Place(at_);
        return first_;
    }
    // Once the first line is whole.
    LineText& SecondLine()
    {
        second_.Place(at_ + first_.size() + 1);
        return second_;
    }
    void Add(const QuestRecord&, int k)
    {
        std::size_t size = first_.size();
        at_[size++] = '\n';
        if (k == 2) {
            size += second_.size();
            at_[size++] = '\n';
        }
        std::memcpy(at_ + size, "  \n", 3);
        out_.Commit(size + 3);
    }

private:
    // Two lines, their line feeds and a separator, and the second line's
    // slack.
    static constexpr std::size_t kQuestRoom = 2 * LineText::kCapacity + 5 + LineText::kSlack;
    ReportTextOutput& out_;
    char* at_ = nullptr;
    LineText first_;
    LineText second_;
};

// The quests handed on one at a time, each with its lines.
class RecordLines {
public:
    explicit RecordLines(const std::function<void(const QuestRecord&)>& each) : each_(each) {}
    static constexpr bool formsLines() { return true; }
    LineText& FirstLine() { return first_; }
    LineText& SecondLine() { return second_; }
    void Add(const QuestRecord& quest, int) { each_(quest); }

private:
    const std::function<void(const QuestRecord&)>& each_;
    LineText first_;
    LineText second_;
};

// The game's date, for the days left to each of tens of thousands of
// deadlines: the date's own day number worked out once, and each
// deadline's from tables by leap year and month, with no branch that its
// month or year would make hard to guess.
class Today {
public:
    explicit Today(const QuestDate& date) : date_(date), number_(CalendarDayNumber(date)) {}
    [[gnu::always_inline]] std::optional<int> DaysLeft(const QuestRecord& quest) const
    {
        if (quest.noLimit || !number_)
            return std::nullopt;
        const QuestDate& date = quest.date;
        if (!IsDate(date))
            return std::nullopt;
        // CalendarDayNumber: the days of the years before, their leap days
        // (a shift is a division rounding down), those of the months before
        // and the day's own. A stored year is a 16-bit number.
        const int number = 365 * date.year + ((date.year + 3) >> 2) +
                           kDaysBefore[LeapYear(date.year)][static_cast<unsigned>(date.month - 1)] + date.day - 1;
        return static_cast<int>(number - *number_);
    }
    // IsCalendarDate, from the table of the months' lengths by leap year.
    [[gnu::always_inline]] static bool IsDate(const QuestDate& date)
    {
        const auto month = static_cast<unsigned>(date.month - 1);
        return month < 12 && date.day >= 1 && date.day <= kMonthDays[LeapYear(date.year)][month];
    }
    // Whether the quest's deadline has passed, as a negative DaysLeft says:
    // for two dates of the calendar, the earlier one is the one with fewer
    // days, so the dates themselves are compared.
    [[gnu::always_inline]] bool Late(const QuestRecord& quest) const
    {
        return !quest.noLimit && number_ && quest.date < date_ && IsDate(quest.date);
    }
    // Whether the game's date is one of the calendar's: else no quest has
    // days left.
    bool known() const { return number_.has_value(); }

private:
    // Every year divisible by 4 is a leap year: 1 for one, else 0.
    [[gnu::always_inline]] static int LeapYear(int year) { return year % 4 == 0 ? 1 : 0; }
    static constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                              {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
    static constexpr int kDaysBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                               {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    QuestDate date_;
    std::optional<std::int64_t> number_;
};

// Whether `format` holds one "%d" and no other conversion.
constexpr bool OneNumber(std::string_view format)
{
    const std::size_t at = format.find('%');
    return at != std::string_view::npos && format.substr(at, 2) == "%d" && format.find('%', at + 1) == std::string_view::npos;
}

// The words of a count of days around its number, split where "%d" stands.
struct AroundNumber {
    std::string_view before;
    std::string_view after;
};
constexpr AroundNumber SplitAtNumber(std::string_view format)
{
    const std::size_t at = format.find('%');
    return {format.substr(0, at), format.substr(at + 2)};
}

// The most the days left take of a line: the longest words around the
// number, and the number of days between two stored dates (fewer than
// 65536 years of 366 days: eight digits), with room to spare.
constexpr std::size_t kMostDaysLeft = 40;
template <typename Words>
constexpr bool DaysLeftFit()
{
    constexpr std::size_t digits = 8;
    const AroundNumber left = SplitAtNumber(Words::kDaysLeft);
    const AroundNumber late = SplitAtNumber(Words::kDaysLate);
    return std::max({Words::kDueToday.size(), Words::kOneDayLeft.size(), Words::kOneDayLate.size(),
                     left.before.size() + digits + left.after.size(),
                     late.before.size() + digits + late.after.size()}) <= kMostDaysLeft;
}
static_assert(DaysLeftFit<EnglishWords>() && DaysLeftFit<GermanWords>());

// Appends what DaysLeftText gives for `days`, without formatted printing:
// tens of thousands of quests may each show their days left. The words
// around the number are split once, when compiled.
template <typename Words, bool kChecked>
[[gnu::always_inline]] inline void AppendDaysLeftPieces(LineText& line, int days)
{
    static_assert(OneNumber(Words::kDaysLeft) && OneNumber(Words::kDaysLate));
    static constexpr AroundNumber kLeft = SplitAtNumber(Words::kDaysLeft);
    static constexpr AroundNumber kLate = SplitAtNumber(Words::kDaysLate);
    Pieces<kChecked> out(line);
    if (days == 0) {
        out += Words::kDueToday;
    } else if (days == 1) {
        out += Words::kOneDayLeft;
    } else if (days == -1) {
        out += Words::kOneDayLate;
    } else {
        const AroundNumber& words = days > 0 ? kLeft : kLate;
        out += words.before;
        out.AppendCount(static_cast<std::uint32_t>(days > 0 ? days : -static_cast<std::int64_t>(days)));
        out += words.after;
    }
}

template <typename Words>
[[gnu::always_inline]] inline void AppendDaysLeft(LineText& line, int days)
{
    if (line.size() + kMostDaysLeft <= LineText::kCapacity) [[likely]]
        AppendDaysLeftPieces<Words, false>(line, days);
    else
        AppendDaysLeftPieces<Words, true>(line, days);
}

// Hands the quests of the events `next` gives to `lines`, in that order,
// each with its lines unless `lines` forms none, and with the days left
// from `today` after the first line when `today` is given: in the words of
// `Words`. `next(event)` sets the next event and returns true, or returns
// false, then and on every later call, once there are no more; the events
// it gives that are no open quests are passed over.
template <typename Words, typename Lines, typename Next>
[[gnu::always_inline]] inline void HandOnQuests(const GameFiles& files, QuestReader<Words>& reader, Lines& lines,
                                                Next&& next, const Today* today)
{
    QuestRecord quest;
    // Events are taken a few ahead of the one in hand, and the names they
    // refer to are asked for then: enough to cover a memory round trip.
    constexpr int kAhead = 16;
    EventRecord ahead[kAhead];
    // Without lines the names are not read either.
    const bool forms = lines.formsLines();
    int waiting = 0;
    for (; waiting < kAhead && next(ahead[waiting]); ++waiting) {
        if (forms)
            files.PrefetchNames(ahead[waiting]);
    }
    for (int at = 0; waiting > 0; at = (at + 1) % kAhead) {
        EventRecord& slot = ahead[at];
        const bool open = forms ? reader.Read(slot, quest) : reader.ReadBare(slot, quest);
        // The slot is free once read: the next event takes it, and comes
        // after every other one waiting.
        if (!next(slot))
            --waiting;
        else if (forms)
            files.PrefetchNames(slot);
        if (!open)
            continue;
        int k = 0;
        if (forms) {
            LineText& first = lines.FirstLine();
            const bool fits = FitsUnchecked(quest);
            k = FormFirstLine<Words>(quest, first, fits);
            // The days left follow the deadline, which ends the first line.
            if (today) [[unlikely]] {
                if (const std::optional<int> days = today->DaysLeft(quest))
                    AppendDaysLeft<Words>(first, *days);
            }
            quest.lines[0] = first.view();
            quest.lines[1] = std::string_view();
            if (k == 2) {
                LineText& second = lines.SecondLine();
                FormSecondLine<Words>(quest, second, fits);
                quest.lines[1] = second.view();
            }
        }
        quest.lineCount = k;
        lines.Add(quest, k);
    }
}

// The order of the keys `keys`, those alike kept in the order they are in,
// as indices into them in `order` or `spare`, whichever the span returned
// is: a radix sort of the keys less the least, in as few passes as their
// spread needs (of at most 11 bits each), rather than tens of thousands of
// comparisons. The keys are days or ranks of distance, so one or two passes
// do. kUnknownKey sorts after every other key. `least` and `most` are the
// least and greatest of the other keys (least above most when there are
// none). The keys are left less the least, the unknown ones just above the
// greatest: they are changed, and every pass counted, in one reading. The
// three spans are of one size.
constexpr std::uint32_t kUnknownKey = UINT32_MAX;

std::span<const std::uint32_t> OrderOfKeys(std::span<std::uint32_t> keys, std::uint32_t least, std::uint32_t most,
                                           std::span<std::uint32_t> order, std::span<std::uint32_t> spare)
{
    const std::size_t n = keys.size();
    if (least > most) {
        least = 0;
        most = 0;
    }
    // Unknown keys just above the greatest known one.
    const std::uint32_t unknown = most - least + 1;
    const int width = std::bit_width(unknown);
    constexpr int kMostBits = 11;
    constexpr int kMostPasses = 3;
    const int passes = std::max(1, (width + kMostBits - 1) / kMostBits);
    const int bits = (width + passes - 1) / passes;
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    const std::size_t buckets = std::size_t{1} << bits;
    std::array<std::array<std::uint32_t, std::size_t{1} << kMostBits>, kMostPasses> counts;
    for (int pass = 0; pass < passes; ++pass)
        std::fill_n(counts[static_cast<std::size_t>(pass)].begin(), buckets, 0);
    if (passes == 1) {
        for (std::uint32_t& key : keys) {
            key = key == kUnknownKey ? unknown : key - least;
            ++counts[0][key];
        }
    } else {
        for (std::uint32_t& key : keys) {
            key = key == kUnknownKey ? unknown : key - least;
            for (int pass = 0; pass < passes; ++pass)
                ++counts[static_cast<std::size_t>(pass)][(key >> (pass * bits)) & mask];
        }
    }
    std::span<std::uint32_t> to = order;
    std::span<std::uint32_t> from = spare;
    for (int pass = 0; pass < passes; ++pass) {
        // Where each bucket starts.
        std::array<std::uint32_t, std::size_t{1} << kMostBits>& at = counts[static_cast<std::size_t>(pass)];
        std::uint32_t start = 0;
        for (std::size_t bucket = 0; bucket < buckets; ++bucket)
            start += std::exchange(at[bucket], start);
        const int shift = pass * bits;
        if (pass == 0) {
            for (std::uint32_t i = 0; i < n; ++i)
                to[at[keys[i] & mask]++] = i;
        } else {
            std::swap(to, from);
            for (const std::uint32_t i : from)
                to[at[(keys[i] >> shift) & mask]++] = i;
        }
    }
    return to;
}

// Room for the quests a sort keeps, in the save's order, and for sorting
// them: each shown quest's event and key, and two orders of them. It is
// one block, which for the largest saves lies on one huge page where the
// system has them, as a large read does: the tens of thousands of small
// pages it would take otherwise cost more than the sort itself.
class KeptQuests {
public:
    explicit KeptQuests(int most)
    {
        const auto n = static_cast<std::size_t>(std::max(most, 0));
        if (!block_.allocate(n * kBytesEach))
            throw std::bad_alloc();
        // The block's storage takes arrays of these trivial types as they
        // are written: keys, the two orders, then the events.
        std::uint8_t* at = block_.data();
        keys_ = reinterpret_cast<std::uint32_t*>(at);
        order_ = keys_ + n;
        spare_ = order_ + n;
        events_ = reinterpret_cast<EventRecord*>(spare_ + n);
        static_assert(alignof(EventRecord) <= alignof(std::uint32_t));
    }

    [[gnu::always_inline]] void Keep(const EventRecord& event, std::uint32_t key)
    {
        events_[size_] = event;
        keys_[size_] = key;
        ++size_;
        if (key != kUnknownKey) {
            least_ = std::min(least_, key);
            most_ = std::max(most_, key);
        }
    }
    std::size_t size() const { return size_; }
    const EventRecord& event(std::size_t i) const { return events_[i]; }
    // The order the keys give, ties in the save's order: indices of kept
    // quests. Changes the keys.
    std::span<const std::uint32_t> Sorted()
    {
        return OrderOfKeys({keys_, size_}, least_, most_, {order_, size_}, {spare_, size_});
    }

private:
    static constexpr std::size_t kBytesEach = 3 * sizeof(std::uint32_t) + sizeof(EventRecord);
    FileBuffer block_;
    std::uint32_t* keys_ = nullptr;
    std::uint32_t* order_ = nullptr;
    std::uint32_t* spare_ = nullptr;
    EventRecord* events_ = nullptr;
    std::size_t size_ = 0;
    // Of the keys other than kUnknownKey.
    std::uint32_t least_ = kUnknownKey;
    std::uint32_t most_ = 0;
};

// Asks the processor to start loading a kept event, read soon in an order
// of its own.
constexpr std::size_t kEventsAhead = 16;
[[gnu::always_inline]] inline void PrefetchEvent(const EventRecord& event)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(&event);
#else
    (void)event;
#endif
}

// The sort key of a deadline, in the order of the days left to it: its
// date as one number, year, month and day in bits of their own (the days
// left follow the date), without working out the days, read from the
// quest's event. Unknown for a quest without days left.
[[gnu::always_inline]] inline std::uint32_t DeadlineKey(const Today& today, const EventRecord& event)
{
    // A quest with a limit has its deadline in date group 3.
    const QuestDate by{event.byYear, event.byMonth + 1, event.byDay};
    if (event.byYear > 1498 || !today.known() || !Today::IsDate(by))
        return kUnknownKey;
    // A stored year is a 16-bit number.
    const auto year = static_cast<std::uint32_t>(by.year + 32768);
    return year << 9 | static_cast<std::uint32_t>(by.month) << 5 | static_cast<std::uint32_t>(by.day);
}

// Each place's rank in distance from the party, the nearest first and those
// as far alike: a save's table holds a few hundred places, and any number
// of quests lead to them. The last rank, for places of unknown distance
// and beyond the table, is unknown().
class DistanceRanks {
public:
    DistanceRanks(const GameFiles& files, const std::optional<PlacePoint>& party)
    {
        const int count = files.loadedPlaces();
        std::vector<std::pair<long long, int>> byDistance;
        byDistance.reserve(static_cast<std::size_t>(count));
        for (int place = 0; place < count; ++place) {
            const std::optional<long long> distance = DistanceSquared(party, files.LoadPlacePoint(place));
            byDistance.emplace_back(distance.value_or(LLONG_MAX), place);
        }
        std::sort(byDistance.begin(), byDistance.end());
        rank_.resize(byDistance.size());
        std::uint32_t rank = 0;
        for (std::size_t i = 0; i < byDistance.size(); ++i) {
            if (i > 0 && byDistance[i].first != byDistance[i - 1].first)
                ++rank;
            if (byDistance[i].first == LLONG_MAX)
                rank_[static_cast<std::size_t>(byDistance[i].second)] = kUnknownKey;
            else
                rank_[static_cast<std::size_t>(byDistance[i].second)] = rank;
        }
    }
    std::uint32_t operator()(int place) const
    {
        if (place < 0 || static_cast<std::size_t>(place) >= rank_.size())
            return kUnknownKey;
        return rank_[static_cast<std::size_t>(place)];
    }

private:
    std::vector<std::uint32_t> rank_;
};

// Opens the files of `source`, calls `beforeLines` with them, the title and
// the save's header, then hands every quest `show` shows to `lines`, in the
// order it shows them, with its lines unless `lines` forms none: in the
// words of `Words`. Only the shown quests' lines are formed: a filter is
// applied to each event as it is read, and a sort first orders the shown
// quests' events by their keys, read without their names.
template <typename Words, typename Lines, typename BeforeLines>
std::optional<FileError> BuildLinesIn(const GameFolder& folder, const ReportSource& source,
                                      BeforeLines&& beforeLines, Lines& lines, const ShowOptions& show)
{
    GameFiles files;
    if (auto error = files.OpenGameFiles(folder, source.savePath))
        return error;

    const SaveHeader header = files.ReadSaveHeader();
    beforeLines(files, ReportTitle(source.saveSuffix, header, Words::kLanguage), header);

    QuestReader<Words> reader(files);
    const int count = files.eventCount();
    const Today today(QuestDate{header.year, header.month + 1, header.day});
    // Whether a quest read with ReadOrder is shown: its kind, and for the
    // late ones only its deadline.
    const auto shown = [&show, &today](const QuestRecord& quest) {
        return QuestShown(show, quest.kind, show.lateOnly && today.Late(quest));
    };
    const Today* daysFrom = show.daysLeft ? &today : nullptr;
    int next = 0;
    if (show.allKinds() && !show.lateOnly && show.sortBy == SortBy::SaveOrder) {
        // Every event in turn: the reader passes over what is no quest.
        HandOnQuests<Words>(
            files, reader, lines,
            [&](EventRecord& event) {
                if (next >= count)
                    return false;
                event = files.ReadEvent(next++);
                return true;
            },
            daysFrom);
    } else if (show.sortBy == SortBy::SaveOrder) {
        // Only the shown quests' events go on, chosen by their kind and
        // deadline alone: the names of the others are neither asked for nor
        // read.
        QuestRecord quest;
        HandOnQuests<Words>(
            files, reader, lines,
            [&](EventRecord& event) {
                while (next < count) {
                    event = files.ReadEvent(next++);
                    if (reader.ReadOrder(event, quest) && shown(quest))
                        return true;
                }
                return false;
            },
            daysFrom);
    } else {
        // The shown quests' events are kept as read, in the save's order, so
        // that the events are read once and in order; their keys beside.
        KeptQuests kept(count);
        QuestRecord quest;
        // The keys come from the event itself: without a filter nothing
        // else of it is worked out.
        const auto keep = [&](const auto& keyOf) {
            if (show.allKinds() && !show.lateOnly) {
                for (int i = 0; i < count; ++i) {
                    const EventRecord event = files.ReadEvent(i);
                    if (IsOpenQuest(event))
                        kept.Keep(event, keyOf(event));
                }
                return;
            }
            for (int i = 0; i < count; ++i) {
                const EventRecord event = files.ReadEvent(i);
                if (reader.ReadOrder(event, quest) && shown(quest))
                    kept.Keep(event, keyOf(event));
            }
        };
        if (show.sortBy == SortBy::Deadline) {
            keep([&today](const EventRecord& event) { return DeadlineKey(today, event); });
        } else {
            const DistanceRanks rank(files, PartyOnMap(header));
            keep([&rank](const EventRecord& event) { return rank(event.destination); });
        }
        // Ties on the key keep the save's order.
        const std::span<const std::uint32_t> order = kept.Sorted();
        std::size_t at = 0;
        HandOnQuests<Words>(
            files, reader, lines,
            [&](EventRecord& event) {
                if (at >= order.size())
                    return false;
                // The events lie in the save's order, taken here in another:
                // the ones a few further on are asked for now.
                if (at + kEventsAhead < order.size())
                    PrefetchEvent(kept.event(order[at + kEventsAhead]));
                event = kept.event(order[at++]);
                return true;
            },
            daysFrom);
    }
    // A save the game wrote meanwhile may have given lines of two saves.
    const bool unchanged = files.SaveUnchanged();
    files.CloseGameFiles();
    if (!unchanged)
        return FileError{folder.pathFor(source.savePath), Words::kChangedWhileRead, EAGAIN};
    return std::nullopt;
}

// BuildLinesIn in the language of `source`, chosen once for the build.
template <typename Lines, typename BeforeLines>
std::optional<FileError> BuildLines(const GameFolder& folder, const ReportSource& source, BeforeLines&& beforeLines,
                                    Lines& lines, const ShowOptions& show = {})
{
    return WithWords(source.language, [&]<typename Words>(Words) {
        return BuildLinesIn<Words>(folder, source, beforeLines, lines, show);
    });
}

} // namespace

// Makes a Report of the quests as they are read: every text kept in the
// report's own storage, each name once however many quests name it.
namespace {

// The town the party stands on (a place of the town range that the place
// table holds), else the town nearest to its position on the map.
Report::PartyPlace PartyPlaceOf(const GameFiles& files, const SaveHeader& header)
{
    Report::PartyPlace place;
    const int at = header.partyPlace;
    if (at >= 0 && at < SaveLayout::kTownCount && files.hasPlace(at)) {
        place.town = at;
        place.atTown = true;
        place.townName = files.ReadPlaceName(at);
        return place;
    }
    const std::optional<PlacePoint> party = PartyOnMap(header);
    if (!party)
        return place;
    const NearestTownResult nearest = NearestTown(files, party->x, party->y);
    if (nearest.town < 0)
        return place;
    place.town = nearest.town;
    place.townName = files.ReadPlaceName(nearest.town);
    place.direction = nearest.direction;
    return place;
}

} // namespace

class ReportMaker {
public:
    ReportMaker(Report& report, const QuestObserver* observer, bool withLines)
        : report_(report), observer_(observer), withLines_(withLines)
    {
    }

    bool formsLines() const { return withLines_; }

    void Opened(const GameFiles& files, std::string title, const SaveHeader& header)
    {
        files_ = &files;
        report_.title_ = std::move(title);
        report_.header_ = header;
        report_.saveExtent_ = files.saveExtent();
        report_.partyPlace_ = PartyPlaceOf(files, header);
        near_.assign(static_cast<std::size_t>(files.loadedPlaces()), nullptr);
        // Names by index within the tables; the few beyond them, which
        // carry the index in the name, by index too.
        items_.Open(files.itemCount());
        places_.Open(files.placeCount());
        // At most one quest an event, and its lines and separator.
        report_.quests_.reserve(static_cast<std::size_t>(files.eventCount()));
        if (withLines_)
            report_.lines_.reserve(3 * static_cast<std::size_t>(files.eventCount()));
        if (observer_ && observer_->opened)
            observer_->opened(files);
    }

    LineText& FirstLine() { return first_; }
    LineText& SecondLine() { return second_; }

    void Add(const QuestRecord& quest, int k)
    {
        Report::Quest& kept = report_.quests_.emplace_back(Report::Quest{quest, report_.lineCount(), std::nullopt});
        if (files_->hasPlace(quest.destination))
            kept.site = files_->LoadPlacePoint(quest.destination);
        QuestRecord& record = kept.record;
        record.itemName = items_.Name(report_.texts_, quest.item, quest.itemName);
        record.destinationName = places_.Name(report_.texts_, quest.destination, quest.destinationName);
        record.deliveryName = places_.Name(report_.texts_, quest.delivery, quest.deliveryName);
        // The tables of givers are the program's own, and last.
        if (quest.giver < 0 || quest.giver >= static_cast<int>(EnglishWords::kGivers.size()))
            record.giverName = report_.texts_.Keep(quest.giverName);
        record.nearTown = Near(quest);
        if (k > 0) {
            record.lines[0] = report_.texts_.Keep(first_.view());
            record.lines[1] = k == 2 ? report_.texts_.Keep(second_.view()) : std::string_view();
            for (int i = 0; i < k; ++i)
                report_.lines_.push_back(record.lines[i]);
            report_.lines_.push_back(kBlankLine);
        }
        if (observer_ && observer_->quest)
            observer_->quest(record, kept.firstLine);
    }

private:
    // The names of one table, kept once each: by index for the indices of
    // the table, in a map for the few beyond it.
    class Names {
    public:
        void Open(int count) { inTable_.assign(static_cast<std::size_t>(std::clamp(count, 0, kMostIndices)), {}); }
        std::string_view Name(TextStore& texts, int index, std::string_view name)
        {
            if (name.empty())
                return {};
            std::string_view* slot = nullptr;
            if (index >= 0 && static_cast<std::size_t>(index) < inTable_.size())
                slot = &inTable_[static_cast<std::size_t>(index)];
            else
                slot = &beyond_[index];
            if (slot->empty())
                *slot = texts.Keep(name);
            return *slot;
        }

    private:
        // Indices are the save's 16-bit numbers.
        static constexpr int kMostIndices = 32768;
        std::vector<std::string_view> inTable_;
        std::unordered_map<int, std::string_view> beyond_;
    };

    const NearTown* Near(const QuestRecord& quest)
    {
        if (!quest.nearTown)
            return nullptr;
        const auto at = static_cast<std::size_t>(quest.destination);
        if (at >= near_.size())
            return nullptr;
        if (!near_[at]) {
            report_.near_.push_back(std::make_unique<NearTown>(*quest.nearTown));
            near_[at] = report_.near_.back().get();
        }
        return near_[at];
    }

    Report& report_;
    const QuestObserver* observer_;
    bool withLines_;
    const GameFiles* files_ = nullptr;  // while the files are open
    LineText first_;
    LineText second_;
    Names items_;
    Names places_;
    std::vector<const NearTown*> near_;  // by destination
};

std::string ReportTitle(const std::string& saveSuffix, const SaveHeader& header, ReportLanguage language)
{
    const char* format = WithWords(language, []<typename Words>(Words) { return Words::kTitle; });
    return FormatText(format, saveSuffix.c_str(), header.firstText.c_str(), header.secondText.c_str(), header.year,
                      header.month + 1, header.day, header.hour);
}

NameSpan TitleNameSpan(const std::string& saveSuffix, ReportLanguage language)
{
    const std::size_t at = WithWords(language, []<typename Words>(Words) { return Words::kTitleStart.size(); });
    return NameSpan{at, saveSuffix.size()};
}

std::optional<FileError> LoadReport(const GameFolder& folder, const ReportSource& source, Report& report)
{
    Report made;
    made.saveSuffix_ = source.saveSuffix;
    made.savePath_ = source.savePath;
    made.language_ = source.language;
    std::optional<QuestObserver> map;
    if (source.withMap)
        map = MapObserver(*made.map_);
    ReportMaker maker(made, map ? &*map : nullptr, source.withLines);
    const auto opened = [&maker](const GameFiles& files, std::string title, const SaveHeader& header) {
        maker.Opened(files, std::move(title), header);
    };
    if (auto error = BuildLines(folder, source, opened, maker))
        return error;
    // The land is read with the map, once per load: nothing that shows the
    // map reads a game file of its own.
    if (source.withMap)
        made.land_ = std::make_shared<const LandMapRead>(ReadLandMap(folder));
    report = std::move(made);
    return std::nullopt;
}

std::optional<FileError> StreamReport(const GameFolder& folder, const ReportSource& source, ReportTextOutput& out,
                                      SaveExtent* extent, const ShowOptions& show)
{
    const NameSpan name = TitleNameSpan(source.saveSuffix, source.language);
    const auto title = [&](const GameFiles& files, const std::string& title, const SaveHeader&) {
        if (extent)
            *extent = files.saveExtent();
        out.Line(title, name);
        out.Line({});
    };
    StreamedLines lines(out);
    return BuildLines(folder, source, title, lines, show);
}

std::optional<FileError> ReadQuests(const GameFolder& folder, const ReportSource& source,
                                    const std::function<void(const std::string& title, const SaveHeader&)>& header,
                                    const std::function<void(const QuestRecord&)>& each, SaveExtent* extent,
                                    const ShowOptions& show)
{
    RecordLines lines(each);
    const auto before = [&](const GameFiles& files, const std::string& title, const SaveHeader& read) {
        if (extent)
            *extent = files.saveExtent();
        header(title, read);
    };
    return BuildLines(folder, source, before, lines, show);
}
