#include "cli/JsonReport.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/JsonCursor.h"
#include "cli/JsonText.h"
#include "core/Calendar.h"
#include "core/GameFiles.h"
#include "core/GameFolder.h"
#include "core/QuestRecord.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "core/ReportWords.h"
#include "core/SaveScan.h"

namespace {

// The length of the UTF-8 sequence that starts text[at]; 0 when none does
// (a stray continuation byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF, a sequence cut short).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= n ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return text;
}

// A file name as the file system gives it, in UTF-8 (on Windows the
// platform layer has made it so already), inside a string: valid UTF-8 as
// it is, each byte that is not a part of it U+FFFD. Never decoded as the
// game's text. `valid` is told whether all of it was UTF-8.
void NameChars(JsonCursor& out, std::string_view name, bool* valid = nullptr)
{
    bool whole = true;
    for (std::size_t at = 0; at < name.size();) {
        // A run of ASCII at once, then the sequence after it.
        std::size_t end = at;
        while (end < name.size() && static_cast<unsigned char>(name[end]) < 0x80)
            ++end;
        out.Chars(name.substr(at, end - at), kJsonUtf8Bytes);
        if (end == name.size())
            break;
        if (const std::size_t length = Utf8SequenceAt(name, end)) {
            out.Chars(name.substr(end, length), kJsonUtf8Bytes);
            at = end + length;
        } else {
            out << "\xEF\xBF\xBD";
            whole = false;
            at = end + 1;
        }
    }
    if (valid)
        *valid = whole;
}

// A file name as a consumer of the documents reads it: UTF-8 as it is,
// each byte that is not a part of it U+FFFD.
std::string NameText(std::string_view name)
{
    std::string text;
    text.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = Utf8SequenceAt(name, at)) {
            text.append(name.substr(at, length));
            at += length;
        } else {
            text.append("\xEF\xBF\xBD");
            ++at;
        }
    }
    return text;
}

// `value` as printf's "%0<kWidth>d" gives it.
template <int kWidth>
void Padded(JsonCursor& out, long long value)
{
    static_assert(kWidth >= 2 && kWidth <= 4);
    if (value < 0 || value >= (kWidth == 2 ? 100 : kWidth == 3 ? 1000 : 10000)) [[unlikely]] {
        std::string text;  // beyond the widths a file time has in the years 0 to 9999
        AppendNumber(text, value, kWidth, Padding::Zeros);
        out << std::string_view(text);
        return;
    }
    char digits[kWidth + 1];
    for (int i = kWidth - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    digits[kWidth] = 0;
    out << digits;
}

// "2020-01-01T00:00:10.000Z".
void Iso8601(JsonCursor& out, const FileTime& time)
{
    const UtcTime utc = UtcTimeOf(time.seconds);
    Padded<4>(out, utc.year);
    out << "-";
    Padded<2>(out, utc.month);
    out << "-";
    Padded<2>(out, utc.day);
    out << "T";
    Padded<2>(out, utc.hour);
    out << ":";
    Padded<2>(out, utc.minute);
    out << ":";
    Padded<2>(out, utc.second);
    out << ".";
    Padded<3>(out, time.nanoseconds / 1000000);
    out << "Z";
}

// The most the fields of a save take beside its texts and names.
constexpr std::size_t kSaveRoom = 640;
// "{\n  \"version\": <n>,\n" at the head of each document.
constexpr std::size_t kVersionRoom = 16 + JsonCursor::kNumberRoom;

std::size_t SaveRoom(std::string_view fileName, std::string_view suffix, const SaveHeader& header)
{
    // A name that is not UTF-8 comes twice: as text, and in base64.
    return kSaveRoom + JsonCursor::Room(fileName.size()) + 2 * fileName.size() + JsonCursor::Room(suffix.size()) +
           JsonCursor::Room(header.firstText.size()) + JsonCursor::Room(header.secondText.size());
}

// The game's date and hour of a save's header, the month from 1: an
// object whose braces stand at `indent`.
template <std::size_t N>
void GameDate(JsonCursor& out, const char (&indent)[N], const SaveHeader& header)
{
    out << "{\n" << indent << "  \"year\": ";
    out.Number(header.year) << ",\n" << indent << "  \"month\": ";
    out.Number(header.month + 1) << ",\n" << indent << "  \"day\": ";
    out.Number(header.day) << ",\n" << indent << "  \"hour\": ";
    out.Number(header.hour) << "\n" << indent << "}";
}

// What the report and the list give of a save, "file" to "endsEarly", each
// at `indent` and on a line of its own, the last without its line feed.
// "fileBytes", for a name that is not UTF-8, keeps all of the name; a save
// that ends early has its size and the size its counts say beside.
template <std::size_t N>
void SaveFields(JsonCursor& out, const char (&indent)[N], std::string_view fileName, std::string_view suffix,
                const SaveHeader& header, const SaveExtent& extent)
{
    bool valid = true;
    out << indent << "\"file\": \"";
    NameChars(out, fileName, &valid);
    out << "\",\n";
    if (!valid)
        out << indent << "\"fileBytes\": \"" << std::string_view(Base64(fileName)) << "\",\n";
    out << indent << "\"suffix\": \"";
    NameChars(out, suffix);
    out << "\",\n" << indent << "\"texts\": [\n" << indent << "  ";
    out.GameText(header.firstText) << ",\n" << indent << "  ";
    out.GameText(header.secondText) << "\n" << indent << "],\n" << indent << "\"date\": ";
    GameDate(out, indent, header);
    if (extent.endsEarly()) {
        out << ",\n" << indent << "\"endsEarly\": true,\n" << indent << "\"bytesRead\": ";
        out.Number(extent.size) << ",\n" << indent << "\"bytesExpected\": ";
        out.Number(extent.needed);
    } else {
        out << ",\n" << indent << "\"endsEarly\": false";
    }
}

// The structure of a quest (its keys, numbers, indents and kind) takes
// some 600 bytes, a little more with the widest numbers; its texts take
// the room of each beside.
constexpr std::size_t kQuestRoom = 1536;

// The game's text of a quest as a string: copied as it is when the quest's
// texts are all Plain, else byte by byte in UTF-8 and escaped.
template <bool kPlain>
[[gnu::always_inline]] inline JsonCursor& QuestText(JsonCursor& out, std::string_view text)
{
    if constexpr (kPlain)
        return out.PlainText(text);
    else
        return out.GameText(text);
}

// {"index", "name"} inside a quest.
template <bool kPlain>
[[gnu::always_inline]] inline void IndexAndName(JsonCursor& out, int index, std::string_view name)
{
    out << "{\n        \"index\": ";
    out.Number(index) << ",\n        \"name\": ";
    QuestText<kPlain>(out, name) << "\n      }";
}

// A date inside a quest.
[[gnu::always_inline]] inline void DateObject(JsonCursor& out, const QuestDate& date)
{
    out << "{\n        \"year\": ";
    out.Number(date.year) << ",\n        \"month\": ";
    out.Number(date.month) << ",\n        \"day\": ";
    out.Number(date.day) << "\n      }";
}

} // namespace

struct QuestsJson::State {
    JsonText text;
    std::string fileName;
    std::string suffix;
    SaveHeader header;
    int quests = 0;
    // Quests gone since the save compared with; -1 before their list starts.
    int gone = -1;
    // The words of the report's language, and whether they are all ASCII:
    // then a quest's lines need no look of their own (PlainQuest).
    std::string_view titleStart;
    bool asciiWords = true;
};

QuestsJson::QuestsJson(const ReportSource& source) : state_(std::make_unique<State>())
{
    const std::size_t slash = source.savePath.rfind('/');
    state_->fileName = slash == std::string::npos ? source.savePath : source.savePath.substr(slash + 1);
    state_->suffix = source.saveSuffix;
    WithWords(source.language, [this]<typename Words>(Words) {
        state_->titleStart = Words::kTitleStart;
        state_->asciiWords = WordsAreAscii<Words>();
    });
}

QuestsJson::~QuestsJson() = default;

void QuestsJson::Header(const std::string& title, const SaveHeader& header, const SaveExtent& extent)
{
    State& state = *state_;
    state.header = header;
    JsonCursor out(state.text.Reserve(kVersionRoom + SaveRoom(state.fileName, state.suffix, header) +
                                      JsonCursor::Room(title.size())));
    out << "{\n  \"version\": ";
    out.Number(kJsonVersion) << ",\n  \"save\": {\n";
    SaveFields(out, "    ", state.fileName, state.suffix, header, extent);
    // The title's save name is a file name, the words and the rest the
    // game's character set.
    out << "\n  },\n  \"title\": ";
    const std::string name = std::string(state.titleStart) + state.suffix;
    if (title.starts_with(name)) {
        out.Quote();
        out.Chars(state.titleStart, kJsonGameBytes);
        NameChars(out, state.suffix);
        out.Chars(std::string_view(title).substr(name.size()), kJsonGameBytes).Quote();
    } else {
        out.GameText(title);
    }
    out << ",\n  \"gameDate\": ";
    GameDate(out, "  ", header);
    out << ",\n  \"party\": ";
    if (const std::optional<PlacePoint> at = PartyOnMap(header)) {
        out << "{\n    \"x\": ";
        out.Number(at->x) << ",\n    \"y\": ";
        out.Number(at->y) << ",\n    \"place\": ";
        if (header.partyPlace >= 0)
            out.Number(header.partyPlace);
        else
            out << "null";
        out << "\n  }";
    } else {
        out << "null";
    }
    out << ",\n  \"quests\": [";
    state.text.Commit(out.end());
}

namespace {

// A quest's lines are made of its names, the report's words and numbers:
// when the words are ASCII and none of its names needs escaping, neither
// does any of its lines, and all of its texts are copied as they are. Words
// with the game's letters (the German umlauts) need their lines looked at too.
bool PlainQuest(const QuestRecord& quest)
{
    return JsonCursor::Plain(quest.itemName) && JsonCursor::Plain(quest.giverName) &&
           JsonCursor::Plain(quest.destinationName) && JsonCursor::Plain(quest.deliveryName) &&
           (!quest.nearTown ||
            (JsonCursor::Plain(quest.nearTown->direction) && JsonCursor::Plain(quest.nearTown->town)));
}

// The lines of a quest whose names are Plain, in words beyond ASCII.
[[gnu::noinline]] bool PlainLines(const std::string_view (&lines)[2])
{
    return JsonCursor::Plain(lines[0]) && JsonCursor::Plain(lines[1]);
}

// A quest's object, after the comma or line feed before it.
template <bool kPlain>
void QuestObject(JsonCursor& out, const QuestRecord& quest, const std::string_view (&lines)[2],
                 const SaveHeader& header, std::string_view more = {})
{
    switch (quest.kind) {
    case QuestKind::DeliverItem:
        out << "    {\n      \"kind\": \"deliver\",\n      \"item\": ";
        IndexAndName<kPlain>(out, quest.item, quest.itemName);
        break;
    case QuestKind::ReturnItem:
        out << "    {\n      \"kind\": \"return\",\n      \"item\": ";
        IndexAndName<kPlain>(out, quest.item, quest.itemName);
        break;
    case QuestKind::Raubritter:
        out << "    {\n      \"kind\": \"raubritter\",\n      \"item\": null";
        break;
    }
    out << ",\n      \"giver\": ";
    IndexAndName<kPlain>(out, quest.giver, quest.giverName);
    out << ",\n      \"destination\": {\n        \"index\": ";
    out.Number(quest.destination) << ",\n        \"name\": ";
    QuestText<kPlain>(out, quest.destinationName)
        .Either(quest.destinationIsTown, ",\n        \"town\": true,\n        \"direction\": ",
                ",\n        \"town\": false,\n        \"direction\": ");
    if (quest.nearTown) {
        QuestText<kPlain>(out, quest.nearTown->direction) << ",\n        \"nearestTown\": ";
        QuestText<kPlain>(out, quest.nearTown->town) << "\n      },\n      \"delivery\": ";
    } else {
        out << "null,\n        \"nearestTown\": null\n      },\n      \"delivery\": ";
    }
    if (quest.kind == QuestKind::DeliverItem)
        IndexAndName<kPlain>(out, quest.delivery, quest.deliveryName);
    else
        out << "null";
    if (quest.noLimit) {
        out << ",\n      \"deadline\": null,\n      \"noLimitFrom\": ";
        DateObject(out, quest.date);
        out << ",\n      \"daysLeft\": null,\n      \"late\": false";
    } else {
        out << ",\n      \"deadline\": ";
        DateObject(out, quest.date);
        out << ",\n      \"noLimitFrom\": null,\n      \"daysLeft\": ";
        const std::optional<int> days = DaysBetween(QuestDate{header.year, header.month + 1, header.day}, quest.date);
        if (days)
            out.Number(*days);
        else
            out << "null";
        out.Either(days && *days < 0, ",\n      \"late\": true", ",\n      \"late\": false");
    }
    out << ",\n      \"lines\": [";
    for (int i = 0; i < quest.lineCount; ++i) {
        out.Either(i > 0, ",\n        ", "\n        ");
        QuestText<kPlain>(out, lines[i]);
    }
    out.Either(quest.lineCount > 0, "\n      ]", "]");
    // Members of the object that only a comparison with another save has.
    if (!more.empty()) [[unlikely]]
        out << more;
    out << "\n    }";
}

} // namespace

void QuestsJson::Add(const QuestRecord& quest, std::string_view firstLine, QuestMark mark)
{
    State& state = *state_;
    const std::string_view more = mark == QuestMark::New   ? ",\n      \"new\": true"
                                  : mark == QuestMark::Old ? ",\n      \"new\": false"
                                                           : "";
    const std::string_view lines[2] = {firstLine.empty() ? quest.lines[0] : firstLine, quest.lines[1]};
    const std::size_t texts = quest.itemName.size() + quest.giverName.size() + quest.destinationName.size() +
                              (quest.nearTown ? quest.nearTown->direction.size() + quest.nearTown->town.size() : 0) +
                              quest.deliveryName.size() + lines[0].size() + lines[1].size();
    // Eight texts at most, each with its quotes and its few bytes beyond.
    JsonCursor out(state.text.Reserve(kQuestRoom + JsonCursor::Room(texts) + 8 * JsonCursor::Room(0)));
    out.Either(state.quests++ > 0, ",\n", "\n");
    if (PlainQuest(quest) && (state.asciiWords || PlainLines(lines))) [[likely]]
        QuestObject<true>(out, quest, lines, state.header, more);
    else
        QuestObject<false>(out, quest, lines, state.header, more);
    state.text.Commit(out.end());
}

void QuestsJson::StartGone()
{
    State& state = *state_;
    if (state.gone >= 0)
        return;
    JsonCursor out(state.text.Reserve(32));
    out.Either(state.quests > 0, "\n  ],\n  \"gone\": [", "],\n  \"gone\": [");
    state.text.Commit(out.end());
    state.gone = 0;
}

void QuestsJson::AddGone(const QuestRecord& quest, std::string_view lastSeen, bool expired)
{
    StartGone();
    State& state = *state_;
    const std::string_view lines[2] = {quest.lines[0], quest.lines[1]};
    const std::size_t texts = quest.itemName.size() + quest.giverName.size() + quest.destinationName.size() +
                              (quest.nearTown ? quest.nearTown->direction.size() + quest.nearTown->town.size() : 0) +
                              quest.deliveryName.size() + lines[0].size() + lines[1].size();
    // The members after the lines, formed first to know their size.
    std::string room(64 + JsonCursor::Room(lastSeen.size()), '\0');
    JsonCursor more(room.data());
    more << ",\n      \"lastSeen\": ";
    more.Quote();
    NameChars(more, lastSeen);
    more.Quote();
    more.Either(expired, ",\n      \"expired\": true", ",\n      \"expired\": false");
    const std::string_view members(room.data(), static_cast<std::size_t>(more.end() - room.data()));
    JsonCursor out(state.text.Reserve(kQuestRoom + JsonCursor::Room(texts) + 8 * JsonCursor::Room(0) +
                                      members.size()));
    out.Either(state.gone++ > 0, ",\n", "\n");
    QuestObject<false>(out, quest, lines, state.header, members);
    state.text.Commit(out.end());
}

bool QuestsJson::WriteTo(std::FILE* file)
{
    State& state = *state_;
    JsonCursor out(state.text.Reserve(16));
    if (state.gone >= 0)
        out.Either(state.gone > 0, "\n  ]\n}\n", "]\n}\n");
    else
        out.Either(state.quests > 0, "\n  ]\n}\n", "]\n}\n");
    state.text.Commit(out.end());
    return state.text.WriteTo(file);
}

bool WriteSaveListJson(std::FILE* file, const std::vector<FoundSave>& saves, const std::string& newestSuffix)
{
    JsonText text;
    JsonCursor head(text.Reserve(kVersionRoom + 16));
    head << "{\n  \"version\": ";
    head.Number(kJsonVersion) << ",\n  \"saves\": [";
    text.Commit(head.end());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const FoundSave& save = saves[i];
        JsonCursor out(text.Reserve(SaveRoom(save.fileName, save.suffix, save.header) + 64));
        out.Either(i > 0, ",\n    {\n", "\n    {\n");
        SaveFields(out, "      ", save.fileName, save.suffix, save.header, save.extent);
        out << ",\n      \"modified\": \"";
        Iso8601(out, save.modified);
        out << "\"\n    }";
        text.Commit(out.end());
    }
    // The suffix comes twice where it is not UTF-8: as text, and in base64.
    JsonCursor out(text.Reserve(96 + JsonCursor::Room(newestSuffix.size()) + 2 * newestSuffix.size()));
    out.Either(saves.empty(), "],\n  \"newest\": ", "\n  ],\n  \"newest\": ");
    if (saves.empty()) {
        out << "null";
    } else {
        bool valid = true;
        out.Quote();
        NameChars(out, newestSuffix, &valid);
        out.Quote();
        if (!valid)
            out << ",\n  \"newestBytes\": \"" << std::string_view(Base64(newestSuffix)) << "\"";
    }
    out << "\n}\n";
    text.Commit(out.end());
    return text.WriteTo(file);
}

std::string SuffixAsWritten(const GameFolder& folder, const std::string& given)
{
    // Only a text with U+FFFD in it can stand for a name that is not UTF-8.
    if (given.find("\xEF\xBF\xBD") == std::string::npos)
        return given;
    const std::vector<std::string> names = folder.list(folder.saveFolderName(), FolderEntries::All);
    if (!PickName(names, "DKSAVE" + given + ".SAV").empty())
        return given;
    std::optional<std::string> found;
    for (const std::string& name : names) {
        if (!IsSaveFileName(name))
            continue;
        const std::string suffix = SaveSuffixOf(name);
        const std::string written = NameText(suffix);
        if (written == suffix || !EqualsIgnoringCase(written, given))
            continue;
        // Names that differ only in case are one save.
        if (found && !EqualsIgnoringCase(*found, suffix))
            return given;
        if (!found)
            found = suffix;
    }
    return found.value_or(given);
}
