/*
 * Fills a QuestMap while a report is built, and sorts chosen places into cells so that a box of
 * the map can be searched quickly. MapObserver gives two callbacks over one filler: the first
 * empties the map and adds the towns, the second stores each quest and adds the places it leads
 * to. A table by place index keeps a place named by several quests from being added twice. A
 * PlaceGrid copies the drawn spots it is given, so it does not follow later changes to the list.
 */
#include "core/QuestMap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameFiles.h"
#include "core/SaveLayout.h"

namespace {

constexpr int kMapWidth = kMapLastColumn + 1;
constexpr int kMapHeight = kMapLastRow + 1;

} // namespace

MapSpot DrawnSpot(int x, int y)
{
    // Cut to the last row before the odd-row test: y 931 is drawn on row 930, which is even, so it
    // gets no half unit. A negative odd row has remainder -1, which the test against 0 still
    // catches.
    const int row = std::min(y, kMapLastRow);
    return MapSpot{x + (row % 2 != 0 ? 0.5 : 0.0), static_cast<double>(row)};
}

PlaceGrid::PlaceGrid(const std::vector<MapPlace>& places, const std::vector<bool>& keep)
{
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < places.size() && i < keep.size(); ++i)
        if (keep[i])
            kept.push_back(Kept{static_cast<int>(i), DrawnSpot(places[i].x, places[i].y)});
    if (kept.empty())
        return;
    double left = kept.front().at.x, right = left, top = kept.front().at.y, bottom = top;
    for (const Kept& k : kept) {
        left = std::min(left, k.at.x);
        right = std::max(right, k.at.x);
        top = std::min(top, k.at.y);
        bottom = std::max(bottom, k.at.y);
    }
    // Square cells as drawn, where an x unit is four y units wide, of
    // about two places each; the map's own size bounds them.
    const double width = std::max(right - left, 1.0) * 4;
    const double height = std::max(bottom - top, 1.0);
    // For example, 100 places spread over 100 x units and 400 y units give width 400, height 400
    // and side sqrt(160000 / 50), about 56.6: 8 columns by 8 rows.
    const double side = std::sqrt(width * height / std::max(1.0, kept.size() / 2.0));
    columns_ = std::clamp(static_cast<int>(std::ceil(width / side)), 1, 512);
    rows_ = std::clamp(static_cast<int>(std::ceil(height / side)), 1, 512);
    left_ = left;
    top_ = top;
    // The factor 1.0001 keeps the easternmost spot just under columns_; the floor of 1.0 avoids
    // dividing by zero when the spots share one x.
    perColumn_ = columns_ / (std::max(right - left, 1.0) * 1.0001);
    perRow_ = rows_ / (std::max(bottom - top, 1.0) * 1.0001);
    const auto cellOf = [this](const MapSpot& at) {
        const int column = std::clamp(static_cast<int>((at.x - left_) * perColumn_), 0, columns_ - 1);
        const int row = std::clamp(static_cast<int>((at.y - top_) * perRow_), 0, rows_ - 1);
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    };
    // Counted, then placed: the places of a cell follow one another, in
    // their order in `places`.
    first_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
    for (const Kept& k : kept)
        ++first_[cellOf(k.at) + 1];
    for (std::size_t c = 1; c < first_.size(); ++c)
        first_[c] += first_[c - 1];
    kept_.resize(kept.size());
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (const Kept& k : kept)
        kept_[static_cast<std::size_t>(next[cellOf(k.at)]++)] = k;
}

void PlaceGrid::Within(double left, double top, double right, double bottom, std::vector<int>& found) const
{
    found.clear();
    if (kept_.empty() || !(left <= right) || !(top <= bottom))
        return;
    // The cells the box reaches; a spot on a cell's edge lies in one of them.
    const auto column = [this](double x) {
        // Clamped while still a double, since a far-off box edge may not fit an int.
        return static_cast<int>(std::clamp((x - left_) * perColumn_, 0.0, columns_ - 1.0));
    };
    const auto row = [this](double y) { return static_cast<int>(std::clamp((y - top_) * perRow_, 0.0, rows_ - 1.0)); };
    const int fromColumn = column(left), toColumn = column(right);
    const int fromRow = row(top), toRow = row(bottom);
    for (int r = fromRow; r <= toRow; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
        // Cells of one row lie side by side in kept_, so a single run covers fromColumn to
        // toColumn.
        for (int k = first_[at + static_cast<std::size_t>(fromColumn)];
             k < first_[at + static_cast<std::size_t>(toColumn) + 1]; ++k) {
            const MapSpot& spot = kept_[static_cast<std::size_t>(k)].at;
            if (spot.x >= left && spot.x <= right && spot.y >= top && spot.y <= bottom)
                found.push_back(kept_[static_cast<std::size_t>(k)].slot);
        }
    }
    std::sort(found.begin(), found.end());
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

// The pointer goes into `places`, so adding places or clearing the map can invalidate it.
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
        // Clear also sizes the slot table that Add indexes, so it must come first.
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
        // Marked left out before the checks, so an early return below keeps the mark and a later
        // quest to the same place is not counted again.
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
    // Shared by both callbacks, so that the files set by the first are there for the second;
    // quests must arrive while those files still exist.
    auto filler = std::make_shared<QuestMapFiller>(map);
    return QuestObserver{[filler](const GameFiles& files) { filler->Opened(files); },
                         [filler](const QuestRecord& quest, int) { filler->Quest(quest); }};
}
