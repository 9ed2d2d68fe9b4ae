#include "cli/JsonReport.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Calendar.h"
#include "core/Cp437.h"
#include "core/QuestRecord.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "saves/SaveScan.h"

namespace {

using Json = nlohmann::ordered_json;

// The game's own text.
Json Text(std::string_view text)
{
    return Utf8FromCp437(text);
}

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

// A file name as the file system gives it, in UTF-8 (on Windows the
// platform layer has made it so already): valid UTF-8 as it is, each byte
// that is not a part of it U+FFFD. Never decoded as the game's text.
std::string NameText(std::string_view name, bool* valid = nullptr)
{
    std::string text;
    text.reserve(name.size());
    bool whole = true;
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = Utf8SequenceAt(name, at)) {
            text.append(name.substr(at, length));
            at += length;
        } else {
            text += "\xEF\xBF\xBD";
            whole = false;
            ++at;
        }
    }
    if (valid)
        *valid = whole;
    return text;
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

// "file" and, for a name that is not UTF-8, its bytes in "fileBytes", so
// that nothing of the name is lost.
void AddFileName(Json& object, std::string_view name)
{
    bool valid = true;
    object["file"] = NameText(name, &valid);
    if (!valid)
        object["fileBytes"] = Base64(name);
}

Json Date(const QuestDate& date)
{
    return Json{{"year", date.year}, {"month", date.month}, {"day", date.day}};
}

// The game's date and hour of a save's header, the month from 1.
Json GameDate(const SaveHeader& header)
{
    return Json{{"year", header.year}, {"month", header.month + 1}, {"day", header.day}, {"hour", header.hour}};
}

Json Texts(const SaveHeader& header)
{
    return Json::array({Text(header.firstText), Text(header.secondText)});
}

const char* KindName(QuestKind kind)
{
    switch (kind) {
    case QuestKind::DeliverItem:
        return "deliver";
    case QuestKind::ReturnItem:
        return "return";
    case QuestKind::Raubritter:
        return "raubritter";
    }
    return "";
}

// "2020-01-01T00:00:10.000Z".
std::string Iso8601(const FileTime& time)
{
    const UtcTime utc = UtcTimeOf(time.seconds);
    std::string text;
    AppendNumber(text, static_cast<long long>(utc.year), 4, true);
    text += '-';
    AppendNumber(text, utc.month, 2, true);
    text += '-';
    AppendNumber(text, utc.day, 2, true);
    text += 'T';
    AppendNumber(text, utc.hour, 2, true);
    text += ':';
    AppendNumber(text, utc.minute, 2, true);
    text += ':';
    AppendNumber(text, utc.second, 2, true);
    text += '.';
    AppendNumber(text, time.nanoseconds / 1000000, 3, true);
    text += 'Z';
    return text;
}

// The report's title: the save's name in it is a file name, the rest the
// game's text.
// The title's save name is a file name, the rest the game's text.
Json Title(const std::string& saveSuffix, const std::string& title)
{
    const std::string name = "Quests for DKSAVE" + saveSuffix;
    if (!title.starts_with(name))
        return Text(title);
    return NameText(name) + Utf8FromCp437(std::string_view(title).substr(name.size()));
}

std::string Dump(const Json& document)
{
    return document.dump(2) + "\n";
}

} // namespace

struct QuestsJson::State {
    std::string title;
    SaveHeader header;
    Json quests = Json::array();
};

QuestsJson::QuestsJson() : state_(std::make_unique<State>()) {}
QuestsJson::~QuestsJson() = default;

void QuestsJson::Header(const std::string& title, const SaveHeader& header)
{
    state_->title = title;
    state_->header = header;
}

void QuestsJson::Add(const QuestRecord& quest, std::string_view firstLine)
{
    Json destination{{"index", quest.destination},
                     {"name", Text(quest.destinationName)},
                     {"town", quest.destinationIsTown},
                     {"direction", nullptr},
                     {"nearestTown", nullptr}};
    if (quest.nearTown) {
        destination["direction"] = Text(quest.nearTown->direction);
        destination["nearestTown"] = Text(quest.nearTown->town);
    }
    Json lines = Json::array();
    for (int i = 0; i < quest.lineCount; ++i)
        lines.push_back(Text(i == 0 && !firstLine.empty() ? firstLine : quest.lines[i]));
    const SaveHeader& header = state_->header;
    const std::optional<int> days =
        quest.noLimit ? std::nullopt
                      : DaysBetween(QuestDate{header.year, header.month + 1, header.day}, quest.date);

    Json record;
    record["kind"] = KindName(quest.kind);
    record["item"] = quest.kind == QuestKind::Raubritter
                         ? Json(nullptr)
                         : Json{{"index", quest.item}, {"name", Text(quest.itemName)}};
    record["giver"] = Json{{"index", quest.giver}, {"name", Text(quest.giverName)}};
    record["destination"] = std::move(destination);
    record["delivery"] = quest.kind == QuestKind::DeliverItem
                             ? Json{{"index", quest.delivery}, {"name", Text(quest.deliveryName)}}
                             : Json(nullptr);
    record["deadline"] = quest.noLimit ? Json(nullptr) : Date(quest.date);
    record["noLimitFrom"] = quest.noLimit ? Date(quest.date) : Json(nullptr);
    record["daysLeft"] = days ? Json(*days) : Json(nullptr);
    record["late"] = days && *days < 0;
    record["lines"] = std::move(lines);
    state_->quests.push_back(std::move(record));
}

std::string QuestsJson::Document(const ReportSource& source)
{
    const std::size_t slash = source.savePath.rfind('/');
    Json save = Json::object();
    AddFileName(save, slash == std::string::npos ? source.savePath : source.savePath.substr(slash + 1));
    save["suffix"] = NameText(source.saveSuffix);
    save["texts"] = Texts(state_->header);
    save["date"] = GameDate(state_->header);
    const SaveHeader& header = state_->header;
    Json party(nullptr);
    if (const std::optional<PlacePoint> at = PartyOnMap(header))
        party = Json{{"x", at->x}, {"y", at->y}, {"place", header.partyPlace >= 0 ? Json(header.partyPlace) : Json(nullptr)}};
    const Json document{{"save", std::move(save)},
                        {"title", Title(source.saveSuffix, state_->title)},
                        {"gameDate", GameDate(header)},
                        {"party", std::move(party)},
                        {"quests", std::move(state_->quests)}};
    return Dump(document);
}

std::string SaveListJson(const std::vector<FoundSave>& saves, const std::string& newestSuffix)
{
    Json list = Json::array();
    for (const FoundSave& save : saves) {
        Json entry = Json::object();
        AddFileName(entry, save.fileName);
        entry["suffix"] = NameText(save.suffix);
        entry["texts"] = Texts(save.header);
        entry["date"] = GameDate(save.header);
        entry["modified"] = Iso8601(save.modified);
        list.push_back(std::move(entry));
    }
    const Json document{{"saves", std::move(list)},
                        {"newest", saves.empty() ? Json(nullptr) : Json(NameText(newestSuffix))}};
    return Dump(document);
}
