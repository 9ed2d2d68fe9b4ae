#include "core/ReportBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/GameFiles.h"
#include "core/NearestTown.h"
#include "core/ReportPrinter.h"
#include "core/ReportText.h"
#include "core/SaveLayout.h"

// The lines are formed by appending their pieces to fixed buffers rather
// than by formatted printing: the largest saves hold tens of thousands of
// quests, and the output is byte for byte what the printf formats give.

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kBlankLine = "  ";
constexpr const char* kChangedWhileRead = "it changed while it was read (the game was writing it)";

// Copies the n bytes at `from` to `to`, inline: the pieces of a line are
// names and words of a few dozen bytes, for which a call to memcpy costs more
// than the copy. Fixed-size copies that overlap cover every length.
[[gnu::always_inline]] inline void CopyPiece(char* to, const char* from, std::size_t n)
{
    if (n >= 16) {
        for (std::size_t at = 0; at + 16 < n; at += 16)
            std::memcpy(to + at, from + at, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A report line being formed, in a fixed buffer. The longest line the
// report can form has 134 characters (a return line with a 46-character
// item, the longest giver and place names and the widest date), so nothing
// is allocated; a piece that would not fit is cut, never written past the end.
class LineText {
public:
    static constexpr std::size_t kCapacity = 256;

    LineText() = default;
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;

    // Forms the line in `kCapacity` bytes at `data` instead, in place where
    // it is to go.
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
    char own_[kCapacity];
    char* data_ = own_;
    std::size_t size_ = 0;
};

// The pieces of a line appended to a LineText: with kChecked each is cut to
// the room left. Without it they are known to fit (FitsUnchecked) and go in
// without a check each, at a cursor of its own that the line takes as its
// end when the pieces are done: kept in a register, it need not be read
// back from the line after every byte stored.
template <bool kChecked>
class Pieces {
public:
    explicit Pieces(LineText& line) : line_(line), at_(line.end()) {}
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    ~Pieces()
    {
        if constexpr (!kChecked)
            line_.setEnd(at_);
    }

    Pieces& operator+=(std::string_view text)
    {
        if constexpr (kChecked) {
            line_ += text;
        } else {
            CopyPiece(at_, text.data(), text.size());
            at_ += text.size();
        }
        return *this;
    }
    template <std::size_t N>
    Pieces& operator+=(const char (&literal)[N])
    {
        if constexpr (kChecked) {
            line_ += literal;
        } else {
            std::memcpy(at_, literal, N - 1);
            at_ += N - 1;
        }
        return *this;
    }
    Pieces& operator+=(char c)
    {
        if constexpr (kChecked)
            line_ += c;
        else
            *at_++ = c;
        return *this;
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

bool IsTown(int place)
{
    return place < SaveLayout::kTownCount;
}

// The "(<direction> of <town>)" of each site that is not a town, worked out
// once per build: a save has at most a few hundred such sites with
// coordinates, but any number of quests leading to them.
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
        near.direction = CompassNames[static_cast<std::size_t>(nearest.direction)];
        near.town = files_.LoadPlace(nearest.town).shortName;
        near.text.append("(").append(near.direction).append(" of ").append(near.town).append(")");
        return near;
    }

    const GameFiles& files_;
    std::vector<std::optional<Near>> near_;  // empty until first asked for
};

// Reads the events of a save into quest records. The names are viewed in
// place; only an index outside the tables takes the readers' own
// "place #<n>", "item #<n>" and the givers' "#<n>", kept here.
class QuestReader {
public:
    explicit QuestReader(const GameFiles& files) : files_(files), near_(files) {}

    // Fills `quest` from `event`; false for an event that is no open quest,
    // leaving `quest` as it was. Inlined: it runs once an event, and the
    // record then stays in registers on its way to the lines.
    [[gnu::always_inline]] bool Read(const EventRecord& event, QuestRecord& quest)
    {
        if (event.giver < 0 || event.fromYear == event.byYear)
            return false;
        quest.kind = KindOf(event);
        quest.giver = event.giver;
        quest.giverName = GiverName(event.giver);
        quest.destination = event.destination;
        quest.destinationName = PlaceName(event.destination, destinationFallback_);
        quest.destinationIsTown = IsTown(event.destination);
        quest.near = near_.For(event.destination);
        quest.item = event.item;
        quest.itemName = quest.kind == QuestKind::Raubritter ? std::string_view() : ItemName(event.item);
        quest.delivery = event.delivery;
        quest.deliveryName =
            quest.kind == QuestKind::DeliverItem ? PlaceName(event.delivery, deliveryFallback_) : std::string_view();
        // No limit when the by-year lies beyond 1498: then from date group 2,
        // otherwise by date group 3.
        quest.noLimit = event.byYear > 1498;
        quest.date = quest.noLimit ? QuestDate{event.fromYear, event.fromMonth + 1, event.fromDay}
                                   : QuestDate{event.byYear, event.byMonth + 1, event.byDay};
        return true;
    }

private:
    std::string_view PlaceName(int place, std::string& fallback) const
    {
        if (files_.hasPlaceName(place))
            return files_.PlaceNameView(place);
        fallback = files_.ReadPlaceName(place);
        return fallback;
    }
    std::string_view ItemName(int item)
    {
        if (files_.hasItem(item))
            return files_.ItemNameView(item);
        itemFallback_ = files_.ReadItemName(item);
        return itemFallback_;
    }
    // A giver beyond the table shows as the table's own entries for unknown
    // givers do: "#<n>".
    std::string_view GiverName(int giver)
    {
        if (giver >= 0 && giver < static_cast<int>(GiverNames.size()))
            return GiverNames[static_cast<std::size_t>(giver)];
        giverFallback_.assign(1, '#');
        AppendNumber(giverFallback_, giver);
        return giverFallback_;
    }

    const GameFiles& files_;
    NearTexts near_;
    std::string destinationFallback_;
    std::string deliveryFallback_;
    std::string itemFallback_;
    std::string giverFallback_;
};

// "(no limit from %4d/%02d/%02d)" or "by %4d/%02d/%02d".
template <typename Line>
[[gnu::always_inline]] inline void AppendDeadline(Line& out, const QuestRecord& quest)
{
    if (quest.noLimit) {
        out += "(no limit from ";
        out.AppendDate(quest.date.year, quest.date.month, quest.date.day);
        out += ')';
    } else {
        out += "by ";
        out.AppendDate(quest.date.year, quest.date.month, quest.date.day);
    }
}

// The most any line adds to the names of its quest: the words and spaces of
// a Raubritter line that leads to a site (32 bytes) and the widest deadline,
// "(no limit from " and a stored date out of the game's range (36), with
// room to spare.
constexpr std::size_t kLongestWords = 80;

// Whether the names of `quest` and the words around them fit a line
// whatever its kind. The names are bounded by their fields, so the lines of
// every quest a save can hold fit: this one check stands for a check on
// each piece.
bool FitsUnchecked(const QuestRecord& quest)
{
    const std::size_t names = quest.itemName.size() + quest.destinationName.size() + quest.giverName.size() +
                              quest.deliveryName.size() + (quest.near ? quest.near->text.size() : 0);
    return names + kLongestWords <= LineText::kCapacity;
}

template <bool kChecked>
[[gnu::always_inline]] inline int FormQuestPieces(const QuestRecord& quest, LineText& firstLine, LineText& secondLine)
{
    Pieces<kChecked> first(firstLine);
    Pieces<kChecked> second(secondLine);
    switch (quest.kind) {
    case QuestKind::DeliverItem:
        // "Get %s from %s %s %s", "Deliver to %s at %s"
        first += "Get ";
        first += quest.itemName;
        first += " from ";
        first += quest.destinationName;
        first += ' ';
        if (quest.near)
            first += quest.near->text;
        first += ' ';
        AppendDeadline(first, quest);
        second += "Deliver to ";
        second += quest.giverName;
        second += " at ";
        second += quest.deliveryName;
        return 2;
    case QuestKind::ReturnItem:
        // "Return %s to %s at %s %s"
        first += "Return ";
        first += quest.itemName;
        first += " to ";
        first += quest.giverName;
        first += " at ";
        first += quest.destinationName;
        first += ' ';
        AppendDeadline(first, quest);
        return 1;
    case QuestKind::Raubritter:
        first += "Raubritter Quest (";
        first += quest.giverName;
        if (!quest.destinationIsTown) {
            // "Raubritter Quest (%s) - go to - %s %s %s"
            first += ") - go to - ";
            first += quest.destinationName;
            first += ' ';
            if (quest.near)
                first += quest.near->text;
        } else {
            // "Raubritter Quest (%s) - return to - %s %s"
            first += ") - return to - ";
            first += quest.destinationName;
        }
        first += ' ';
        AppendDeadline(first, quest);
        return 1;
    }
    return 0;
}

// Forms the lines of a quest into `first` and `second`; returns how many
// lines it has. Inlined for the same reason as QuestReader::Read.
[[gnu::always_inline]] inline int FormQuest(const QuestRecord& quest, LineText& first, LineText& second)
{
    first.clear();
    second.clear();
    if (FitsUnchecked(quest)) [[likely]]
        return FormQuestPieces<false>(quest, first, second);
    return FormQuestPieces<true>(quest, first, second);
}

// Hands a quest's lines on so that, in page mode, they never straddle a page
// of `linesPerPage` lines; each quest is followed by one separator unless it
// exactly fills its page.
template <typename Emit>
class PageKeeper {
public:
    PageKeeper(Emit& emit, int linesPerPage, int scrollMode)
        : emit_(emit), linesPerPage_(linesPerPage), scrollMode_(scrollMode) {}

    // Returns how many fillers went ahead of the quest's lines.
    int Append(const LineText& first, const LineText& second, int k)
    {
        int fillers = 0;
        if (pageLines_ + k > linesPerPage_ && scrollMode_ == 0) {
            while (pageLines_ < linesPerPage_) {
                emit_(kBlankLine);
                ++pageLines_;
                ++fillers;
            }
            pageLines_ = 0;
        }
        emit_(first.view());
        if (k == 2)
            emit_(second.view());
        pageLines_ += k;
        if (pageLines_ < linesPerPage_ || scrollMode_ == 1) {
            emit_(kBlankLine);
            ++pageLines_;
        }
        return fillers;
    }

private:
    Emit& emit_;
    int linesPerPage_;
    int scrollMode_;
    int pageLines_ = 0;
};

// The report's lines kept, in the layout of `scrollMode`.
class KeptLines {
public:
    KeptLines(ReportState& state, int scrollMode, const QuestObserver* observer)
        : emit_{state}, keeper_(emit_, state.linesPerPage, scrollMode), observer_(observer)
    {
    }
    LineText& FirstLine() { return first_; }
    void Add(const QuestRecord& quest, const LineText& second, int k)
    {
        const std::size_t before = emit_.state.ReportLines.size();
        const int fillers = keeper_.Append(first_, second, k);
        if (observer_ && observer_->quest)
            observer_->quest(quest, static_cast<int>(before) + fillers);
    }

private:
    struct Keep {
        ReportState& state;
        void operator()(std::string_view line) { state.ReportLines.emplace_back(line); }
    };
    Keep emit_;
    PageKeeper<Keep> keeper_;
    const QuestObserver* observer_;
    LineText first_;
};

// The lines written out as they are formed, in the scroll-mode layout: each
// quest and one separator. The first line is formed in place in the
// output's buffer.
class StreamedLines {
public:
    explicit StreamedLines(ReportOutput& out) : out_(out) {}
    LineText& FirstLine()
    {
        at_ = out_.Reserve(kQuestRoom);
        first_.Place(at_);
        return first_;
    }
    void Add(const QuestRecord&, const LineText& second, int k)
    {
        std::size_t size = first_.size();
        at_[size++] = '\n';
        if (k == 2) {
            CopyPiece(at_ + size, second.view().data(), second.size());
            size += second.size();
            at_[size++] = '\n';
        }
        std::memcpy(at_ + size, "  \n", 3);
        out_.Commit(size + 3);
    }

private:
    // Two lines, their line feeds and a separator.
    static constexpr std::size_t kQuestRoom = 2 * LineText::kCapacity + 5;
    ReportOutput& out_;
    char* at_ = nullptr;
    LineText first_;
};

// The quests handed on one at a time, each with its lines.
class RecordLines {
public:
    explicit RecordLines(const std::function<void(const QuestRecord&)>& each) : each_(each) {}
    LineText& FirstLine() { return first_; }
    void Add(const QuestRecord& quest, const LineText&, int) { each_(quest); }

private:
    const std::function<void(const QuestRecord&)>& each_;
    LineText first_;
};

// Calls `beforeLines` with the save's header once the files are open and the
// title is set, then hands every quest's lines to `lines`.
template <typename Lines, typename BeforeLines>
std::optional<FileError> BuildLines(ReportState& state, const GameFolder& folder, BeforeLines&& beforeLines,
                                    Lines& lines, const QuestObserver* observer = nullptr)
{
    GameFiles files;
    auto error = files.OpenGameFiles(folder, state.savePath);
    ClearReport(state);
    state.saveExtent = {};
    if (error)
        return error;
    state.saveExtent = files.saveExtent();

    const SaveHeader header = files.ReadSaveHeader();
    state.reportTitle = FormatText("Quests for DKSAVE%s.SAV %s %s %d/%d/%d  hour %d", state.saveSuffix.c_str(),
                                   header.firstText.c_str(), header.secondText.c_str(), header.year,
                                   header.month + 1, header.day, header.hour);

    beforeLines(header);
    if (observer && observer->opened)
        observer->opened(files);

    QuestReader reader(files);
    QuestRecord quest;
    LineText second;
    // Events are read a few ahead of the one in hand, and the names they
    // refer to are asked for then: enough to cover a memory round trip.
    constexpr int kAhead = 16;
    EventRecord ahead[kAhead];
    const int count = files.eventCount();
    for (int i = 0; i < std::min(kAhead, count); ++i) {
        ahead[i] = files.ReadEvent(i);
        files.PrefetchNames(ahead[i]);
    }
    for (int i = 0; i < count; ++i) {
        EventRecord& slot = ahead[i % kAhead];
        const bool open = reader.Read(slot, quest);
        // The slot is free once read: the event kAhead on takes it.
        if (i + kAhead < count) {
            slot = files.ReadEvent(i + kAhead);
            files.PrefetchNames(slot);
        }
        if (!open)
            continue;
        LineText& first = lines.FirstLine();
        const int k = FormQuest(quest, first, second);
        quest.lines[0] = first.view();
        quest.lines[1] = k == 2 ? second.view() : std::string_view();
        quest.lineCount = k;
        lines.Add(quest, second, k);
    }
    // A save the game wrote meanwhile may have given lines of two saves.
    const bool unchanged = files.SaveUnchanged();
    files.CloseGameFiles();
    if (!unchanged) {
        ClearReport(state);
        state.saveExtent = {};
        return FileError{folder.pathFor(state.savePath), kChangedWhileRead, EAGAIN};
    }
    return std::nullopt;
}

} // namespace

std::optional<FileError> BuildReport(ReportState& state, const GameFolder& folder,
                                     const std::function<void()>& recomputeMetrics, const QuestObserver* observer)
{
    KeptLines lines(state, state.scrollMode, observer);
    if (auto error = BuildLines(state, folder, [](const SaveHeader&) {}, lines, observer))
        return error;
    state.lineCount = static_cast<int>(state.ReportLines.size());
    if (recomputeMetrics)
        recomputeMetrics();
    return std::nullopt;
}

std::optional<FileError> StreamReport(ReportState& state, const GameFolder& folder, ReportOutput& out)
{
    const auto title = [&](const SaveHeader&) {
        out.Line(state.reportTitle);
        out.Line({});
    };
    StreamedLines lines(out);
    return BuildLines(state, folder, title, lines);
}

std::optional<FileError> ReadQuests(ReportState& state, const GameFolder& folder,
                                    const std::function<void(const SaveHeader&)>& header,
                                    const std::function<void(const QuestRecord&)>& each)
{
    RecordLines lines(each);
    return BuildLines(state, folder, header, lines);
}
