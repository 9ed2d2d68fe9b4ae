#include "core/QuestMap.h"

#include <algorithm>
#include <memory>

#include "core/GameFiles.h"
#include "core/SaveLayout.h"

namespace {

constexpr int kMapWidth = kMapLastColumn + 1;
constexpr int kMapHeight = kMapLastRow + 1;

} // namespace

MapSpot DrawnSpot(int x, int y)
{
    const int row = std::min(y, kMapLastRow);
    return MapSpot{x + (row % 2 != 0 ? 0.5 : 0.0), static_cast<double>(row)};
}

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
    slots_.assign(kIndices, kUnseen);
}

const MapPlace* QuestMap::Place(int index) const
{
    if (!IsIndex(index) || slots_.empty())
        return nullptr;
    const int slot = slots_[static_cast<std::size_t>(index - kFirstIndex)];
    return slot >= 0 ? &places[static_cast<std::size_t>(slot)] : nullptr;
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

    void Quest(const QuestRecord& quest)
    {
        MapQuest mapped;
        mapped.kind = quest.kind;
        mapped.destination = quest.destination;
        mapped.delivery = quest.kind == QuestKind::DeliverItem ? quest.delivery : -1;
        mapped.noLimit = quest.noLimit;
        mapped.date = quest.date;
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
        if (!QuestMap::IsIndex(index)) {
            ++map_.leftOut;
            return;
        }
        if (map_.Slot(index) != QuestMap::kUnseen)
            return;
        int& slot = map_.Slot(index);
        slot = QuestMap::kLeftOut;
        if (!files_->hasPlace(index)) {
            ++map_.leftOut;
            return;
        }
        const PlacePoint point = files_->LoadPlacePoint(index);
        if (!QuestMap::InRange(point.x, point.y)) {
            ++map_.leftOut;
            return;
        }
        slot = static_cast<int>(map_.places.size());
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
                         [filler](const QuestRecord& quest, int) { filler->Quest(quest); }};
}
