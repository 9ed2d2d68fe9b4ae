#include "core/ReportBuilder.h"

#include <string>
#include <vector>

#include "core/GameFiles.h"
#include "core/NearestTown.h"
#include "core/ReportText.h"
#include "core/SaveLayout.h"

namespace {

constexpr int kNoLimitYear = 1499;  // a deliver quest's by-year
constexpr const char* kBlankLine = "  ";

std::string GiverName(int giver)
{
    if (giver >= 0 && giver < static_cast<int>(GiverNames.size()))
        return GiverNames[static_cast<std::size_t>(giver)];
    return "#" + std::to_string(giver);
}

bool IsTown(int place)
{
    return place < SaveLayout::kTownCount;
}

// "(<direction> of <town>)" for a place that is not a town and has
// coordinates; empty otherwise.
std::string NearText(const GameFiles& files, int destination)
{
    if (IsTown(destination) || !files.hasPlace(destination))
        return {};
    const Place site = files.LoadPlace(destination);
    const NearestTownResult nearest = NearestTown(files, site.x, site.y);
    if (nearest.town < 0)
        return {};
    const Place town = files.LoadPlace(nearest.town);
    return FormatText("(%s of %s)", CompassNames[static_cast<std::size_t>(nearest.direction)], town.shortName.c_str());
}

std::string DeadlineText(const EventRecord& event)
{
    if (event.byYear > 1498)
        return FormatText("(no limit from %4d/%02d/%02d)", event.fromYear, event.fromMonth + 1, event.fromDay);
    return FormatText("by %4d/%02d/%02d", event.byYear, event.byMonth + 1, event.byDay);
}

QuestKind KindOf(const EventRecord& event)
{
    if (event.item == 0)
        return QuestKind::Raubritter;
    return event.byYear == kNoLimitYear ? QuestKind::DeliverItem : QuestKind::ReturnItem;
}

// The lines of one event: none for an event that is not an open quest.
std::vector<std::string> QuestLines(const GameFiles& files, const EventRecord& event)
{
    if (event.giver < 0 || event.fromYear == event.byYear)
        return {};
    const QuestKind kind = KindOf(event);
    const std::string giver = GiverName(event.giver);
    const std::string destination = files.ReadPlaceName(event.destination);
    const std::string near = NearText(files, event.destination);
    const std::string deadline = DeadlineText(event);

    switch (kind) {
    case QuestKind::DeliverItem: {
        const std::string item = files.ReadItemName(event.item);
        const std::string delivery = files.ReadPlaceName(event.delivery);
        return {FormatText("Get %s from %s %s %s", item.c_str(), destination.c_str(), near.c_str(), deadline.c_str()),
                FormatText("Deliver to %s at %s", giver.c_str(), delivery.c_str())};
    }
    case QuestKind::ReturnItem: {
        const std::string item = files.ReadItemName(event.item);
        return {FormatText("Return %s to %s at %s %s", item.c_str(), giver.c_str(), destination.c_str(),
                           deadline.c_str())};
    }
    case QuestKind::Raubritter:
        if (!IsTown(event.destination))
            return {FormatText("Raubritter Quest (%s) - go to - %s %s %s", giver.c_str(), destination.c_str(),
                               near.c_str(), deadline.c_str())};
        return {FormatText("Raubritter Quest (%s) - return to - %s %s", giver.c_str(), destination.c_str(),
                           deadline.c_str())};
    }
    return {};
}

// Appends a quest's lines so that, in page mode, they never straddle a page
// of `linesPerPage` lines; each quest is followed by one separator unless it
// exactly fills its page.
class PageKeeper {
public:
    PageKeeper(std::vector<std::string>& lines, int linesPerPage, int scrollMode)
        : lines_(lines), linesPerPage_(linesPerPage), scrollMode_(scrollMode) {}

    void Append(std::vector<std::string>&& quest)
    {
        const int k = static_cast<int>(quest.size());
        if (pageLines_ + k > linesPerPage_ && scrollMode_ == 0) {
            while (pageLines_ < linesPerPage_) {
                lines_.emplace_back(kBlankLine);
                ++pageLines_;
            }
            pageLines_ = 0;
        }
        for (auto& line : quest)
            lines_.push_back(std::move(line));
        pageLines_ += k;
        if (pageLines_ < linesPerPage_ || scrollMode_ == 1) {
            lines_.emplace_back(kBlankLine);
            ++pageLines_;
        }
    }

private:
    std::vector<std::string>& lines_;
    int linesPerPage_;
    int scrollMode_;
    int pageLines_ = 0;
};

} // namespace

std::optional<FileError> BuildReport(ReportState& state, const GameFolder& folder,
                                     const std::function<void()>& recomputeMetrics)
{
    GameFiles files;
    auto error = files.OpenGameFiles(folder, state.savePath);
    ClearReport(state);
    if (error)
        return error;

    const SaveHeader header = files.ReadSaveHeader();
    state.reportTitle = FormatText("Quests for DKSAVE%s.SAV %s %s %d/%d/%d  hour %d", state.saveSuffix.c_str(),
                                   header.firstText.c_str(), header.secondText.c_str(), header.year,
                                   header.month + 1, header.day, header.hour);

    // Room for every event as a two-line quest and its separator, so that the
    // lines are not copied again and again as a long queue grows them; pages
    // of the reservation that stay unused are never touched.
    state.ReportLines.reserve(static_cast<std::size_t>(files.eventCount()) * 3);
    PageKeeper keeper(state.ReportLines, state.linesPerPage, state.scrollMode);
    for (int i = 0; i < files.eventCount(); ++i) {
        auto lines = QuestLines(files, files.ReadEvent(i));
        if (!lines.empty())
            keeper.Append(std::move(lines));
    }
    files.CloseGameFiles();

    state.lineCount = static_cast<int>(state.ReportLines.size());
    if (recomputeMetrics)
        recomputeMetrics();
    return std::nullopt;
}
