#include "core/QuestMap.h"

#include <memory>

#include "core/GameFiles.h"
#include "core/SaveLayout.h"

namespace {

constexpr int kMapWidth = 327;
constexpr int kMapHeight = 931;

} // namespace

bool QuestMap::InRange(int x, int y)
{
    return x >= -kMapWidth / 2 && x <= kMapWidth + kMapWidth / 2 && y >= -kMapHeight / 2 &&
           y <= kMapHeight + kMapHeight / 2;
}

void QuestMap::Clear()
{
    places.clear();
    quests.clear();
    leftOut = 0;
    at_.clear();
    seen_.clear();
}

const MapPlace* QuestMap::Place(int index) const
{
    const auto found = at_.find(index);
    return found == at_.end() ? nullptr : &places[found->second];
}

// Adds the places to the map as the build names them.
class QuestMapFiller {
public:
    explicit QuestMapFiller(QuestMap& map) : map_(map) {}

    void Opened(const GameFiles& files)
    {
        map_.Clear();
        files_ = &files;
        for (int town = 0; town < SaveLayout::kTownCount && town < files.placeCount(); ++town)
            Add(town);
    }

    void Quest(const QuestRecord& quest, int firstLine)
    {
        MapQuest mapped;
        mapped.kind = quest.kind;
        mapped.destination = quest.destination;
        mapped.delivery = quest.kind == QuestKind::DeliverItem ? quest.delivery : -1;
        mapped.noLimit = quest.noLimit;
        mapped.date = quest.date;
        mapped.firstLine = firstLine;
        mapped.lineCount = quest.lineCount;
        map_.quests.push_back(mapped);
        if (files_) {
            Add(quest.destination);
            if (mapped.delivery >= 0)
                Add(mapped.delivery);
        }
    }

private:
    // Puts place `index` on the map once, or counts it as left out.
    void Add(int index)
    {
        if (!map_.seen_.emplace(index, true).second)
            return;
        if (!files_->hasPlace(index)) {
            ++map_.leftOut;
            return;
        }
        const PlacePoint point = files_->LoadPlacePoint(index);
        if (!QuestMap::InRange(point.x, point.y)) {
            ++map_.leftOut;
            return;
        }
        map_.at_[index] = map_.places.size();
        map_.places.push_back(MapPlace{index, files_->ReadPlaceName(index), point.x, point.y,
                                       index < SaveLayout::kTownCount});
    }

    QuestMap& map_;
    const GameFiles* files_ = nullptr;
};

QuestObserver MapObserver(QuestMap& map)
{
    auto filler = std::make_shared<QuestMapFiller>(map);
    return QuestObserver{[filler](const GameFiles& files) { filler->Opened(files); },
                         [filler](const QuestRecord& quest, int firstLine) { filler->Quest(quest, firstLine); }};
}
