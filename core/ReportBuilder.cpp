#include "core/ReportBuilder.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
// deadlines: DaysLeft with the date's own day number worked out once.
class Today {
public:
    explicit Today(const QuestDate& date) : number_(CalendarDayNumber(date)) {}
    [[gnu::always_inline]] std::optional<int> DaysLeft(const QuestRecord& quest) const
    {
        if (quest.noLimit || !number_)
            return std::nullopt;
        const std::optional<std::int64_t> deadline = CalendarDayNumber(quest.date);
        if (!deadline)
            return std::nullopt;
        return static_cast<int>(*deadline - *number_);
    }
    // Whether the game's date is one of the calendar's: else no quest has
    // days left.
    bool known() const { return number_.has_value(); }

private:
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

// Appends what DaysLeftText gives for `days`, without formatted printing:
// tens of thousands of quests may each show their days left. The words
// around the number are split once, when compiled.
template <typename Words>
[[gnu::always_inline]] inline void AppendDaysLeft(LineText& line, int days)
{
    static_assert(OneNumber(Words::kDaysLeft) && OneNumber(Words::kDaysLate));
    static constexpr AroundNumber kLeft = SplitAtNumber(Words::kDaysLeft);
    static constexpr AroundNumber kLate = SplitAtNumber(Words::kDaysLate);
    if (days == 0) {
        line += Words::kDueToday;
    } else if (days == 1) {
        line += Words::kOneDayLeft;
    } else if (days == -1) {
        line += Words::kOneDayLate;
    } else {
        const AroundNumber& words = days > 0 ? kLeft : kLate;
        char digits[24];
        const long long count = days > 0 ? days : -static_cast<long long>(days);
        const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        line += words.before;
        line += std::string_view(digits, static_cast<std::size_t>(end - digits));
        line += words.after;
    }
}

// Hands the quests of the events `eventAt(0)` to `eventAt(n - 1)` that
// `keep` keeps to `lines`, in that order, each with its lines unless
// `lines` forms none, and with the days left from `today` after the first
// line when `today` is given: in the words of `Words`. `eventAt` gives the
// event itself.
template <typename Words, typename Lines, typename EventAt, typename Keep>
[[gnu::always_inline]] inline void HandOnQuests(const GameFiles& files, QuestReader<Words>& reader, Lines& lines, int n,
                                                EventAt&& eventAt, Keep&& keep, const Today* today)
{
    QuestRecord quest;
    // Events are read a few ahead of the one in hand, and the names they
    // refer to are asked for then: enough to cover a memory round trip.
    constexpr int kAhead = 16;
    EventRecord ahead[kAhead];
    // Without lines the names are not read either.
    const bool forms = lines.formsLines();
    for (int i = 0; i < std::min(kAhead, n); ++i) {
        ahead[i] = eventAt(i);
        if (forms)
            files.PrefetchNames(ahead[i]);
    }
    for (int i = 0; i < n; ++i) {
        EventRecord& slot = ahead[i % kAhead];
        const bool open = forms ? reader.Read(slot, quest) : reader.ReadBare(slot, quest);
        // The slot is free once read: the event kAhead on takes it.
        if (i + kAhead < n) {
            slot = eventAt(i + kAhead);
            if (forms)
                files.PrefetchNames(slot);
        }
        if (!open || !keep(quest))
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
// as indices into them: a radix sort of the keys less the least, in as few
// passes as their spread needs (of at most 11 bits each), rather than tens
// of thousands of comparisons. The keys are days or ranks of distance, so
// one or two passes do. kUnknownKey sorts after every other key. The keys
// are left less the least, the unknown ones just above the greatest.
constexpr std::uint32_t kUnknownKey = UINT32_MAX;

std::vector<std::uint32_t> OrderOfKeys(std::vector<std::uint32_t>& keys)
{
    const std::size_t n = keys.size();
    std::vector<std::uint32_t> order(n);
    std::uint32_t least = kUnknownKey;
    std::uint32_t most = 0;
    for (const std::uint32_t key : keys) {
        if (key == kUnknownKey)
            continue;
        least = std::min(least, key);
        most = std::max(most, key);
    }
    if (least == kUnknownKey) {
        least = 0;
        most = 0;
    }
    // Unknown keys just above the greatest known one.
    const std::uint32_t unknown = most - least + 1;
    for (std::uint32_t& key : keys)
        key = key == kUnknownKey ? unknown : key - least;
    const int width = std::bit_width(unknown);
    constexpr int kMostBits = 11;
    const int passes = std::max(1, (width + kMostBits - 1) / kMostBits);
    const int bits = (width + passes - 1) / passes;
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    std::vector<std::uint32_t> counts((std::size_t{1} << bits) + 1);
    std::vector<std::uint32_t> from(passes > 1 ? n : 0);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * bits;
        std::fill(counts.begin(), counts.end(), 0);
        for (const std::uint32_t key : keys)
            ++counts[((key >> shift) & mask) + 1];
        for (std::size_t bucket = 1; bucket < counts.size(); ++bucket)
            counts[bucket] += counts[bucket - 1];
        if (pass == 0) {
            for (std::uint32_t i = 0; i < n; ++i)
                order[counts[keys[i] & mask]++] = i;
        } else {
            from.swap(order);
            for (const std::uint32_t i : from)
                order[counts[(keys[i] >> shift) & mask]++] = i;
        }
    }
    return order;
}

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
// left follow the date), without working out the days. Unknown for a quest
// without days left.
[[gnu::always_inline]] inline std::uint32_t DeadlineKey(const Today& today, const QuestRecord& quest)
{
    if (quest.noLimit || !today.known() || !IsCalendarDate(quest.date))
        return kUnknownKey;
    // A stored year is a 16-bit number.
    const auto year = static_cast<std::uint32_t>(quest.date.year + 32768);
    return year << 9 | static_cast<std::uint32_t>(quest.date.month) << 5 | static_cast<std::uint32_t>(quest.date.day);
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
    const auto shown = [&show, &today](const QuestRecord& quest) {
        if (!show.lateOnly)
            return QuestShown(show, quest.kind, false);
        const std::optional<int> days = today.DaysLeft(quest);
        return QuestShown(show, quest.kind, days && *days < 0);
    };
    const Today* daysFrom = show.daysLeft ? &today : nullptr;
    const auto readEvent = [&files](int i) { return files.ReadEvent(i); };
    if (show == ShowOptions{}) {
        HandOnQuests<Words>(
            files, reader, lines, count, readEvent, [](const QuestRecord&) { return true; }, daysFrom);
    } else if (show.sortBy == SortBy::SaveOrder) {
        HandOnQuests<Words>(files, reader, lines, count, readEvent, shown, daysFrom);
    } else {
        // The shown quests' events are kept as read, in the save's order, so
        // that the events are read once and in order; their keys beside.
        std::vector<EventRecord> events;
        std::vector<std::uint32_t> keys;
        events.reserve(static_cast<std::size_t>(count));
        keys.reserve(static_cast<std::size_t>(count));
        QuestRecord quest;
        const auto keep = [&](const auto& keyOf) {
            for (int i = 0; i < count; ++i) {
                const EventRecord event = files.ReadEvent(i);
                if (!reader.ReadOrder(event, quest) || !shown(quest))
                    continue;
                events.push_back(event);
                keys.push_back(keyOf(quest));
            }
        };
        if (show.sortBy == SortBy::Deadline) {
            keep([&today](const QuestRecord& read) { return DeadlineKey(today, read); });
        } else {
            const DistanceRanks rank(files, PartyOnMap(header));
            keep([&rank](const QuestRecord& read) { return rank(read.destination); });
        }
        // Ties on the key keep the save's order.
        const std::vector<std::uint32_t> order = OrderOfKeys(keys);
        HandOnQuests<Words>(
            files, reader, lines, static_cast<int>(order.size()),
            [&](int i) {
                // The events lie in the save's order, read here in another:
                // the ones a few further on are asked for now.
                const auto at = static_cast<std::size_t>(i);
                if (at + kEventsAhead < order.size())
                    PrefetchEvent(events[order[at + kEventsAhead]]);
                return events[order[at]];
            },
            [](const QuestRecord&) { return true; }, daysFrom);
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
