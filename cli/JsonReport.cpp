#include "cli/JsonReport.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Cp437.h"
#include "core/QuestRecord.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "saves/SaveScan.h"

namespace {

using Json = nlohmann::ordered_json;

Json Text(std::string_view text)
{
    return Utf8FromCp437(text);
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

void QuestsJson::Add(const QuestRecord& quest)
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
        lines.push_back(Text(quest.lines[i]));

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
    record["lines"] = std::move(lines);
    state_->quests.push_back(std::move(record));
}

std::string QuestsJson::Document(const ReportSource& source)
{
    const std::size_t slash = source.savePath.rfind('/');
    Json save{{"file", Text(slash == std::string::npos ? source.savePath : source.savePath.substr(slash + 1))},
              {"suffix", Text(source.saveSuffix)},
              {"texts", Texts(state_->header)},
              {"date", GameDate(state_->header)}};
    const Json document{{"save", std::move(save)}, {"title", Text(state_->title)}, {"quests", std::move(state_->quests)}};
    return Dump(document);
}

std::string SaveListJson(const std::vector<FoundSave>& saves, const std::string& newestSuffix)
{
    Json list = Json::array();
    for (const FoundSave& save : saves) {
        list.push_back(Json{{"file", Text(save.fileName)},
                            {"suffix", Text(save.suffix)},
                            {"texts", Texts(save.header)},
                            {"date", GameDate(save.header)},
                            {"modified", Iso8601(save.modified)}});
    }
    const Json document{{"saves", std::move(list)},
                        {"newest", saves.empty() ? Json(nullptr) : Text(newestSuffix)}};
    return Dump(document);
}
