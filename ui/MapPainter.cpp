#include "ui/MapPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <utility>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include "core/Calendar.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "layout/GameText.h"

namespace {

const QColor kPaper(0xf6, 0xf0, 0xe0);
const QColor kLand(0x40, 0x40, 0x40);
const QColor kDeliver(0x1f, 0x5f, 0xbf);
const QColor kReturn(0x2e, 0x8b, 0x3a);
const QColor kRaubritter(0xc0, 0x39, 0x2b);
const QColor kLate(0xe0, 0x00, 0x60);
const QColor kParty(0xf2, 0xc2, 0x1b);
const QColor kNew(0x00, 0x8a, 0xd8);

// Sizes in points: 9, 2.5 and 1 pixels of a screen of 96 dots per inch.
constexpr double kMark = MapPainter::kMarkPoints;  // a quest mark's size
constexpr double kTownDot = 1.875;                // a town dot's radius
constexpr double kLine = 0.75;                    // the width of lines and outlines
constexpr double kGap = 1.5;                      // between marks, and between a label and what it names
constexpr double kLateRing = 1.5;                 // how far a late mark's ring reaches past it
constexpr double kPartyStar = 1.5 * kMark;        // the party's star, across

// Where a label is tried around what it names, the first first: the
// direction from it, with the larger of x and y 1.
constexpr std::pair<double, double> kLabelPlaces[] = {
    {1, 0}, {-1, 0}, {0, -1}, {0, 1},            // right, left, above, below
    {1, -1}, {-1, -1}, {1, 1}, {-1, 1},          // the corners
    {1, -0.5}, {1, 0.5}, {-1, -0.5}, {-1, 0.5},  // beside, higher and lower
    {0.5, -1}, {-0.5, -1}, {0.5, 1}, {-0.5, 1},  // above and below, to one side
};

QColor ColourOf(QuestKind kind)
{
    switch (kind) {
    case QuestKind::DeliverItem:
        return kDeliver;
    case QuestKind::ReturnItem:
        return kReturn;
    case QuestKind::Raubritter:
        return kRaubritter;
    }
    return kLand;
}

// Sets the pen and the brush, each only when it differs from the painter's:
// a change is a group of its own in an SVG file, even to a brush of the
// same colour, and a map draws hundreds of marks and dots.
void UseStyle(QPainter& painter, const QPen& pen, const QBrush& brush)
{
    if (painter.pen() != pen)
        painter.setPen(pen);
    if (painter.brush() != brush)
        painter.setBrush(brush);
}

// The device's pixels in a point.
double PixelsPerPoint(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const int dpi = device ? device->logicalDpiY() : 96;
    return (dpi > 0 ? dpi : 96) / 72.0;
}

// The mark of a kind in `rect`: a square where an item is to be fetched
// for delivery, a triangle where one is to be returned, a diamond where a
// Raubritter waits. `line` is the outline's width in pixels.
void DrawMark(QPainter& painter, QuestKind kind, const QRectF& rect, double line)
{
    UseStyle(painter, QPen(ColourOf(kind).darker(150), line), ColourOf(kind));
    const QPointF c = rect.center();
    switch (kind) {
    case QuestKind::DeliverItem:
        painter.drawRect(rect.adjusted(line, line, -line, -line));
        break;
    case QuestKind::ReturnItem: {
        const QPointF corners[] = {{c.x(), rect.top()}, rect.bottomRight(), rect.bottomLeft()};
        painter.drawPolygon(corners, 3);
        break;
    }
    case QuestKind::Raubritter: {
        const QPointF corners[] = {{c.x(), rect.top()}, {rect.right(), c.y()}, {c.x(), rect.bottom()}, {rect.left(), c.y()}};
        painter.drawPolygon(corners, 4);
        break;
    }
    }
}

// The ring of the error colour around a late quest's mark.
void DrawLateRing(QPainter& painter, const QRectF& ring, double line)
{
    UseStyle(painter, QPen(kLate, 2 * line), Qt::NoBrush);
    painter.drawEllipse(ring.adjusted(line, line, -line, -line));
}

// The dot on a mark of a quest new since the report before: at its top
// right corner, a third of the mark across.
void DrawNewBadge(QPainter& painter, const QRectF& mark, double line)
{
    const double across = mark.width() / 3;
    UseStyle(painter, QPen(Qt::white, line), kNew);
    painter.drawEllipse(QRectF(mark.right() - across * 0.6, mark.top() - across * 0.4, across, across));
}

// The party: a five-pointed star of `across` pixels.
void DrawParty(QPainter& painter, const QPointF& centre, double across, double line)
{
    QPointF corners[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = (i % 2 == 0 ? 0.5 : 0.21) * across;
        corners[i] = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    UseStyle(painter, QPen(kLand, line), kParty);
    painter.drawPolygon(corners, 10);
}

QString DeadlineText(const MapQuest& quest)
{
    if (quest.noLimit)
        return QCoreApplication::translate("QuestMap", "no limit");
    std::string date;
    AppendDate(date, quest.date.year, quest.date.month, quest.date.day);
    return QCoreApplication::translate("QuestMap", "by %1").arg(QString::fromStdString(date));
}

// What a mark's label says: its number, its deadline, and the days left or
// that it is late. "3. by 1405/02/14 (12 days left)".
QString MarkText(const MapQuest& quest, const MapShown::Quest& shown, ReportLanguage language)
{
    QString text = DeadlineText(quest);
    if (shown.daysLeft)
        text += FromGame(DaysLeftText(*shown.daysLeft, language));
    else if (shown.late)
        text += QCoreApplication::translate("QuestMap", ", late");
    if (shown.number > 0)
        text = QCoreApplication::translate("QuestMap", "%1. %2").arg(shown.number).arg(text);
    return text;
}

// Where labels may still go: the rectangles taken so far, kept in a grid
// over the area drawn so that tens of thousands of labels are placed
// quickly. A rectangle reaching past the area is kept in the cells at its
// edge. Some may be given up when nothing else is free: those taken `soft`.
class Placer {
public:
    Placer(const QRectF& area, double cell) : area_(area), cell_(cell)
    {
        columns_ = std::clamp(static_cast<int>(std::ceil(area.width() / cell)), 1, kMostCells);
        rows_ = std::clamp(static_cast<int>(std::ceil(area.height() / cell)), 1, kMostCells);
        cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    }
    // Whether `rect` covers nothing taken, or with `overSoft` nothing but
    // what was taken soft.
    bool isFree(const QRectF& rect, bool overSoft = false) const
    {
        const Span span = spanOf(rect);
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                for (const Taken& taken : cells_[cell(x, y)])
                    if (!(overSoft && taken.soft) && taken.rect.intersects(rect))
                        return false;
        return true;
    }
    void take(const QRectF& rect, bool soft = false)
    {
        const Span span = spanOf(rect);
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                cells_[cell(x, y)].push_back(Taken{rect, soft});
    }

private:
    static constexpr int kMostCells = 1024;  // in a row or a column
    struct Taken {
        QRectF rect;
        bool soft;
    };
    struct Span {
        int left, right, top, bottom;
    };
    Span spanOf(const QRectF& rect) const
    {
        const auto at = [this](double v, double from, int count) {
            const double cell = std::floor((v - from) / cell_);
            return static_cast<int>(std::clamp(cell, 0.0, count - 1.0));
        };
        return Span{at(rect.left(), area_.left(), columns_), at(rect.right(), area_.left(), columns_),
                    at(rect.top(), area_.top(), rows_), at(rect.bottom(), area_.top(), rows_)};
    }
    std::size_t cell(int x, int y) const { return static_cast<std::size_t>(y) * columns_ + x; }

    QRectF area_;
    double cell_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::vector<Taken>> cells_;
};

// Joins the marks whose centres lie closer than `size` to one another,
// directly or through others, into clusters: each mark's cluster becomes
// the index of its cluster's first mark.
void Cluster(std::vector<MapMark>& marks, double size)
{
    std::vector<int> parent(marks.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    const auto find = [&parent](int i) {
        while (parent[static_cast<std::size_t>(i)] != i)
            i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        return i;
    };
    const auto join = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    // Cells small enough that any two marks in one are close; a close mark
    // lies at most two cells away.
    const double cell = size * 0.7;
    const auto key = [](long long x, long long y) { return x * 4000037LL + y; };
    std::unordered_map<long long, std::vector<int>> cells;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QPointF c = marks[i].rect.center();
        cells[key(static_cast<long long>(std::floor(c.x() / cell)), static_cast<long long>(std::floor(c.y() / cell)))]
            .push_back(static_cast<int>(i));
    }
    for (const auto& [at, members] : cells)
        for (const int m : members)
            join(members.front(), m);
    const double most = size * size;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QPointF c = marks[i].rect.center();
        const long long x = static_cast<long long>(std::floor(c.x() / cell));
        const long long y = static_cast<long long>(std::floor(c.y() / cell));
        const std::vector<int>& own = cells[key(x, y)];
        // Each pair of cells once, from the cell's first mark.
        if (own.front() != static_cast<int>(i))
            continue;
        for (long long dx = -2; dx <= 2; ++dx) {
            for (long long dy = -2; dy <= 2; ++dy) {
                if (dx < 0 || (dx == 0 && dy <= 0))
                    continue;
                const auto other = cells.find(key(x + dx, y + dy));
                if (other == cells.end() || find(own.front()) == find(other->second.front()))
                    continue;
                [&] {
                    for (const int a : own) {
                        for (const int b : other->second) {
                            const QPointF d = marks[static_cast<std::size_t>(a)].rect.center() -
                                              marks[static_cast<std::size_t>(b)].rect.center();
                            if (QPointF::dotProduct(d, d) < most) {
                                join(a, b);
                                return;
                            }
                        }
                    }
                }();
            }
        }
    }
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i].cluster = find(static_cast<int>(i));
}

} // namespace

MapShown MapShown::every(const QuestMap& map)
{
    MapShown shown;
    shown.quests.resize(map.quests.size());
    for (std::size_t i = 0; i < shown.quests.size(); ++i)
        shown.quests[i].index = static_cast<int>(i);
    return shown;
}

MapShown MapShown::of(const Report& report, const ShowOptions& options)
{
    MapShown shown;
    shown.party = report.party();
    shown.language = report.language();
    const std::vector<int> indices = ShownQuests(report, options);
    shown.quests.reserve(indices.size());
    // A report loaded without its map has no quests on it.
    const std::size_t onMap = report.map().quests.size();
    int number = 0;
    for (const int index : indices) {
        ++number;
        if (static_cast<std::size_t>(index) >= onMap)
            continue;
        const Report::Quest& quest = report.quests()[static_cast<std::size_t>(index)];
        MapShown::Quest q;
        q.index = index;
        q.late = report.late(quest);
        if (options.daysLeft)
            q.daysLeft = report.daysLeft(quest);
        if (options.sortBy == SortBy::Nearest)
            q.number = number;
        shown.quests.push_back(q);
    }
    return shown;
}

MapPainter::MapPainter(const QuestMap& map, const QRectF& world, const QRectF& target)
    : MapPainter(map, std::make_shared<const MapShown>(MapShown::every(map)), world, target)
{
}

MapPainter::MapPainter(const QuestMap& map, std::shared_ptr<const MapShown> shown, const QRectF& world,
                       const QRectF& target)
    : map_(map), shown_(std::move(shown)), world_(world), target_(target)
{
    const double w = std::max(world.width() * kXUnit, 1e-6);
    const double h = std::max(world.height(), 1e-6);
    yScale_ = std::min(target.width() / w, target.height() / h);
    const QPointF centre = world.center();
    offset_ = target.center() - QPointF(centre.x() * xScale(), centre.y() * yScale_);
}

QColor MapPainter::lateColour()
{
    return kLate;
}

QRectF MapPainter::fitAll(const QuestMap& map)
{
    return fitAll(map, MapShown::every(map));
}

QRectF MapPainter::fitAll(const QuestMap& map, const MapShown& shown)
{
    // The box of the points, kept by hand: Qt's united() passes over boxes
    // of no size, which single points are.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    const auto include = [&](const MapPlace& place) {
        const MapSpot at = DrawnSpot(place.x, place.y);
        left = any ? std::min(left, at.x) : at.x;
        right = any ? std::max(right, at.x) : at.x;
        top = any ? std::min(top, at.y) : at.y;
        bottom = any ? std::max(bottom, at.y) : at.y;
        any = true;
    };
    for (const MapShown::Quest& q : shown.quests) {
        const MapQuest& quest = map.quests[static_cast<std::size_t>(q.index)];
        for (const int index : {quest.destination, quest.delivery}) {
            if (const MapPlace* place = index >= 0 ? map.Place(index) : nullptr)
                include(*place);
        }
    }
    if (!any) {
        for (const MapPlace& place : map.places)
            include(place);
    }
    if (!any)
        return QRectF(0, 0, kMapLastColumn + 1, kMapLastRow + 1);
    // Room around, for the marks and labels at the edge: alike in x and y
    // as drawn.
    const double pad = std::max((right - left) * kXUnit, bottom - top) * 0.08 + 10;
    return QRectF(QPointF(left - pad / kXUnit, top - pad), QPointF(right + pad / kXUnit, bottom + pad));
}

QPointF MapPainter::toView(double x, double y) const
{
    return QPointF(x * xScale(), y * yScale_) + offset_;
}

QPointF MapPainter::toView(const MapPlace& place) const
{
    const MapSpot at = DrawnSpot(place.x, place.y);
    return toView(at.x, at.y);
}

QPointF MapPainter::toWorld(const QPointF& view) const
{
    const QPointF at = view - offset_;
    return QPointF(at.x() / xScale(), at.y() / yScale_);
}

std::optional<QPointF> MapPainter::partyAt() const
{
    if (!shown_->party)
        return std::nullopt;
    const MapSpot at = DrawnSpot(shown_->party->x, shown_->party->y);
    return toView(at.x, at.y);
}

std::vector<MapMark> MapPainter::draw(QPainter& painter, const QFont& font, std::vector<Label>* labels) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(target_);
    painter.fillRect(target_, kPaper);
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    QFont bold = small;
    bold.setBold(true);
    painter.setFont(small);
    const QFontMetricsF metrics(small, painter.device());
    const QFontMetricsF boldMetrics(bold, painter.device());
    // Asked for once: each label needs its font's height.
    const double smallHeight = metrics.height();
    const double boldHeight = boldMetrics.height();

    // Every size in points, as the device has them.
    const double pt = PixelsPerPoint(painter);
    const double mark = kMark * pt;
    const double dot = kTownDot * pt;
    const double line = kLine * pt;
    const double gap = kGap * pt;
    const double ringReach = kLateRing * pt;
    Placer placer(target_, 36 * pt);

    // What is kept of each place of the map, by its place in map_.places:
    // a map may show tens of thousands of quests at a few hundred places.
    const auto slotOf = [this](const MapPlace& place) { return static_cast<std::size_t>(&place - map_.places.data()); };

    // One mark per quest, side by side where several share a place.
    std::vector<MapMark> marks;
    std::vector<const MapShown::Quest*> markShown;
    std::vector<int> atPlace(map_.places.size(), 0);
    for (const MapShown::Quest& q : shown_->quests) {
        const MapQuest& quest = map_.quests[static_cast<std::size_t>(q.index)];
        const MapPlace* place = map_.Place(quest.destination);
        if (!place)
            continue;
        const int n = atPlace[slotOf(*place)]++;
        const QPointF centre = toView(*place) +
                               QPointF((n % 4) * (mark + gap) + mark / 2 + gap, (n / 4) * (mark + gap) - mark / 2);
        const QRectF rect(centre.x() - mark / 2, centre.y() - mark / 2, mark, mark);
        if (!rect.intersects(target_))
            continue;
        marks.push_back(MapMark{q.index, quest.kind, rect, 0});
        markShown.push_back(&q);
    }
    bool anyLate = false;
    for (const MapShown::Quest* q : markShown)
        anyLate = anyLate || q->late;
    // The party, when its mark is in view.
    const double across = kPartyStar * pt;
    std::optional<QPointF> party = partyAt();
    if (party && !QRectF(party->x() - across / 2, party->y() - across / 2, across, across).intersects(target_))
        party.reset();

    // The legend's place first, so that no label covers it.
    QStringList legendTexts = {QCoreApplication::translate("QuestMap", "Deliver"), QCoreApplication::translate("QuestMap", "Return"),
                               QCoreApplication::translate("QuestMap", "Raubritter"), QCoreApplication::translate("QuestMap", "Town")};
    const int partyRow = party ? static_cast<int>(legendTexts.size()) : -1;
    if (party)
        legendTexts << QCoreApplication::translate("QuestMap", "Party");
    const int lateRow = anyLate ? static_cast<int>(legendTexts.size()) : -1;
    if (anyLate)
        legendTexts << QCoreApplication::translate("QuestMap", "Late");
    double legendWidth = 0;
    for (const QString& text : legendTexts)
        legendWidth = std::max(legendWidth, metrics.horizontalAdvance(text));
    const double row = std::max(smallHeight, kPartyStar * pt + 2 * line);
    const double sampleWidth = kPartyStar * pt;
    const QRectF legend(target_.left() + 4.5 * pt, target_.top() + 4.5 * pt, legendWidth + sampleWidth + 13.5 * pt,
                        row * legendTexts.size() + 6 * pt);
    placer.take(legend);
    // The note of the places left out, in the bottom corner.
    const QString note = map_.leftOut == 1
                             ? QCoreApplication::translate("QuestMap", "1 place left out: its coordinates lie off the map")
                             : QCoreApplication::translate("QuestMap", "%1 places left out: their coordinates lie off the map").arg(map_.leftOut);
    const QRectF noteAt(target_.left() + 4.5 * pt, target_.bottom() - smallHeight - 4.5 * pt,
                        metrics.horizontalAdvance(note) + 6 * pt, smallHeight + 1.5 * pt);
    if (map_.leftOut > 0)
        placer.take(noteAt);

    // Which places the quests shown lead to.
    std::vector<bool> questPlace(map_.places.size(), false);
    for (const MapShown::Quest& q : shown_->quests) {
        const MapQuest& quest = map_.quests[static_cast<std::size_t>(q.index)];
        for (const int index : {quest.destination, quest.delivery}) {
            if (const MapPlace* place = index >= 0 ? map_.Place(index) : nullptr)
                questPlace[slotOf(*place)] = true;
        }
    }
    const auto leadTo = [&](const MapPlace& place) { return static_cast<bool>(questPlace[slotOf(place)]); };

    // The lines from deliver quests' sites to their delivery towns.
    QPen dashed(QColor(kDeliver.red(), kDeliver.green(), kDeliver.blue(), 140), line, Qt::DashLine);
    painter.setPen(dashed);
    for (const MapShown::Quest& q : shown_->quests) {
        const MapQuest& quest = map_.quests[static_cast<std::size_t>(q.index)];
        const MapPlace* from = map_.Place(quest.destination);
        const MapPlace* to = quest.delivery >= 0 ? map_.Place(quest.delivery) : nullptr;
        if (from && to)
            painter.drawLine(toView(*from), toView(*to));
    }

    // The towns as dots, and the other places quests lead to as rings; no
    // label covers them.
    const auto dotOf = [&](const MapPlace& place) {
        const QPointF c = toView(place);
        return QRectF(c.x() - dot, c.y() - dot, 2 * dot, 2 * dot);
    };
    for (const MapPlace& place : map_.places) {
        if (!place.town && !leadTo(place))
            continue;
        const QRectF at = dotOf(place);
        const bool quiet = place.town && !leadTo(place);
        if (place.town)
            UseStyle(painter, Qt::NoPen, kLand);
        else
            UseStyle(painter, QPen(kLand, line), Qt::NoBrush);
        painter.drawEllipse(at);
        // The name of a quest site may cover the dot of a town without
        // quests when it finds no room elsewhere.
        placer.take(at, quiet);
    }

    // The marks, over the lines and dots.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QRectF& rect = marks[i].rect;
        DrawMark(painter, marks[i].kind, rect, line);
        if (markShown[i]->isNew)
            DrawNewBadge(painter, rect, line);
        if (markShown[i]->late) {
            const QRectF ring = rect.adjusted(-ringReach, -ringReach, ringReach, ringReach);
            DrawLateRing(painter, ring, line);
            placer.take(ring);
        } else {
            placer.take(rect);
        }
    }
    Cluster(marks, mark);

    // The party, over the marks.
    if (party) {
        DrawParty(painter, *party, across, line);
        placer.take(QRectF(party->x() - across / 2, party->y() - across / 2, across, across));
    }

    // The labels, the most important first; one that would cover another
    // is left out. Each is tried beside what it names: on its right, its
    // left, above, below, at its four corners and between those, and then
    // further out by half a line at a time, up to a line. The name of a
    // quest site is tried up to two lines out, and then once more over the
    // dots of towns without quests.
    bool boldNow = false;
    const auto label = [&](const QString& text, const QRectF& anchor, const QColor& colour, bool strong, bool site = false) {
        const QFontMetricsF& measure = strong ? boldMetrics : metrics;
        const QSizeF size(measure.horizontalAdvance(text) + 2, strong ? boldHeight : smallHeight);
        const QPointF centre = anchor.center();
        const int rings = site ? 5 : 3;
        for (int pass = 0, passes = site ? 2 : 1; pass < passes; ++pass) {
            for (int ring = 0; ring < rings; ++ring) {
                const double out = gap + ring * size.height() / 2;
                const double dx = anchor.width() / 2 + out + size.width() / 2;
                const double dy = anchor.height() / 2 + out + size.height() / 2;
                for (const auto& [sx, sy] : kLabelPlaces) {
                    const QRectF rect(centre.x() + sx * dx - size.width() / 2, centre.y() + sy * dy - size.height() / 2,
                                      size.width(), size.height());
                    if (!target_.contains(rect) || !placer.isFree(rect, pass == 1))
                        continue;
                    placer.take(rect);
                    // A change of font or colour only when there is one:
                    // each is a group of its own in an SVG file.
                    if (strong != boldNow) {
                        painter.setFont(strong ? bold : small);
                        boldNow = strong;
                    }
                    painter.setPen(colour);
                    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
                    if (labels)
                        labels->push_back(Label{text, rect, colour});
                    return true;
                }
            }
        }
        return false;
    };
    // The marks of a place with its dot, as one rectangle: its name goes
    // beside them all.
    std::vector<std::optional<QRectF>> marksAt(map_.places.size());
    for (const MapMark& mark : marks) {
        std::optional<QRectF>& at = marksAt[slotOf(*map_.Place(map_.quests[static_cast<std::size_t>(mark.quest)].destination))];
        at = at ? *at | mark.rect : mark.rect;
    }
    for (const MapPlace& place : map_.places) {
        if (std::optional<QRectF>& at = marksAt[slotOf(place)])
            *at |= dotOf(place);
    }
    for (const MapPlace& place : map_.places) {
        if (!place.town && marksAt[slotOf(place)])
            label(FromGame(place.name), *marksAt[slotOf(place)], Qt::black, false, true);
    }
    for (const MapPlace& place : map_.places) {
        if (place.town && leadTo(place))
            label(FromGame(place.name), marksAt[slotOf(place)].value_or(dotOf(place)), Qt::black, false);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const MapShown::Quest& q = *markShown[i];
        const QString text = MarkText(map_.quests[static_cast<std::size_t>(q.index)], q, shown_->language);
        const QColor colour = q.late ? kLate : ColourOf(marks[i].kind).darker(130);
        // Where the whole label finds no room, the number alone may.
        if (!label(text, marks[i].rect, colour, q.late) && q.number > 0)
            label(QString::number(q.number), marks[i].rect, colour, q.late);
    }
    for (const MapPlace& place : map_.places) {
        if (place.town && !leadTo(place))
            label(FromGame(place.name), dotOf(place), kLand, false);
    }
    painter.setFont(small);

    // The legend.
    painter.setPen(QPen(kLand, line));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(legend);
    const QuestKind kinds[] = {QuestKind::DeliverItem, QuestKind::ReturnItem, QuestKind::Raubritter};
    for (int i = 0; i < static_cast<int>(legendTexts.size()); ++i) {
        const double y = legend.top() + 3 * pt + i * row;
        const QRectF cell(legend.left() + 3.75 * pt, y, sampleWidth, row);
        const QRectF sample(cell.center().x() - mark / 2, cell.center().y() - mark / 2, mark, mark);
        if (i < 3) {
            DrawMark(painter, kinds[i], sample, line);
        } else if (i == partyRow) {
            DrawParty(painter, cell.center(), kPartyStar * pt, line);
        } else if (i == lateRow) {
            DrawLateRing(painter, sample.adjusted(-ringReach, -ringReach, ringReach, ringReach), line);
        } else {
            UseStyle(painter, Qt::NoPen, kLand);
            painter.drawEllipse(sample.center(), dot, dot);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(cell.right() + 4.5 * pt, y, legendWidth + 3 * pt, row), Qt::AlignLeft | Qt::AlignVCenter,
                         legendTexts[i]);
    }

    // What the map leaves out.
    if (map_.leftOut > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRect(noteAt);
        painter.setPen(Qt::black);
        painter.drawText(noteAt, Qt::AlignCenter, note);
    }
    painter.restore();
    return marks;
}
