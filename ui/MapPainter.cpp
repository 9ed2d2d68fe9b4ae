#include "ui/MapPainter.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include "core/Calendar.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "layout/GameText.h"

namespace {

// Sizes in points: 9, 2.5 and 1 pixels of a screen of 96 dots per inch.
constexpr double kMark = MapPainter::kMarkPoints;  // a quest mark's size
constexpr double kTownDot = 1.875;                // a town dot's radius
constexpr double kLine = 0.75;                    // the width of lines and outlines
constexpr double kGap = 1.5;                      // between marks, and between a label and what it names
constexpr double kLateRing = 1.5;                 // how far a late mark's ring reaches past it
constexpr double kPartyStar = 1.5 * kMark;        // the party's star, across
constexpr double kSelectedRing = 3;               // how far the selected quest's ring reaches past its mark

// How many towns around what a first view shows it shows too.
constexpr int kNeighbourTowns = 5;

// Where a label is tried around what it names, the first first: the
// direction from it, with the larger of x and y 1.
constexpr std::pair<double, double> kLabelPlaces[] = {
    {1, 0}, {-1, 0}, {0, -1}, {0, 1},            // right, left, above, below
    {1, -1}, {-1, -1}, {1, 1}, {-1, 1},          // the corners
    {1, -0.5}, {1, 0.5}, {-1, -0.5}, {-1, 0.5},  // beside, higher and lower
    {0.5, -1}, {-0.5, -1}, {0.5, 1}, {-0.5, 1},  // above and below, to one side
};
constexpr int kLabelPlaceCount = static_cast<int>(std::size(kLabelPlaces));
// Marks enough for their labels' search to be sped up place by place.
constexpr std::size_t kManyMarks = 1024;
// What a label is wider than its text: a pixel of room on either side.
constexpr double kLabelPad = 2;

// An urgency key's last bits: the quest's place among those shown.
constexpr int kUrgencyIndexBits = 26;
constexpr std::uint64_t kUrgencyIndexMask = (std::uint64_t(1) << kUrgencyIndexBits) - 1;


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
void DrawShape(QPainter& painter, QuestKind kind, const QRectF& rect, double line)
{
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

void DrawMark(QPainter& painter, const MapColours& colours, QuestKind kind, const QRectF& rect, double line)
{
    UseStyle(painter, QPen(colours.of(kind).edge, line), colours.of(kind).fill);
    DrawShape(painter, kind, rect, line);
}

// A ring around a mark: the error colour's for a late quest, the
// selection's for the quest selected.
void DrawRing(QPainter& painter, const QPen& pen, const QRectF& ring, double line)
{
    UseStyle(painter, pen, Qt::NoBrush);
    painter.drawEllipse(ring.adjusted(line, line, -line, -line));
}
QPen RingPen(const QColor& colour, double line)
{
    return QPen(colour, 2 * line);
}
void DrawRing(QPainter& painter, const QColor& colour, const QRectF& ring, double line)
{
    DrawRing(painter, RingPen(colour, line), ring, line);
}

// The dot on a mark of a quest new since the report before: at its top
// right corner, a third of the mark across.
void DrawNewBadge(QPainter& painter, const MapColours& colours, const QRectF& mark, double line)
{
    const double across = mark.width() / 3;
    UseStyle(painter, QPen(colours.paper, line), colours.fresh);
    painter.drawEllipse(QRectF(mark.right() - across * 0.6, mark.top() - across * 0.4, across, across));
}

// The party: a five-pointed star of `across` pixels.
void DrawParty(QPainter& painter, const MapColours& colours, const QPointF& centre, double across, double line)
{
    QPointF corners[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = (i % 2 == 0 ? 0.5 : 0.21) * across;
        corners[i] = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    UseStyle(painter, QPen(colours.town, line), colours.party);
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
        first_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), -1);
        // A power of two, so that multiplying by its inverse is dividing.
        square_ = 2;
        while (square_ < std::max(area.width(), area.height()) / kMostSquares)
            square_ *= 2;
        perSquare_ = 1 / square_;
        squaresAcross_ = std::max(1, static_cast<int>(std::ceil(area.width() / square_)));
        squaresDown_ = std::max(1, static_cast<int>(std::ceil(area.height() / square_)));
        words_ = (squaresAcross_ + 63) / 64;
        covered_.assign(static_cast<std::size_t>(words_) * static_cast<std::size_t>(squaresDown_), 0);
        wordsDown_ = (squaresDown_ + 63) / 64;
        coveredDown_.assign(static_cast<std::size_t>(wordsDown_) * static_cast<std::size_t>(squaresAcross_), 0);
    }
    // Whether `rect` overlaps what was taken for good (not soft) by more
    // than an edge, as far as the squares tell: where it does it is not
    // free; where it does not it may still overlap what was taken.
    bool isCovered(const QRectF& rect) const { return overlapsCovered(rect); }
    // A rectangle of pixels placed relative to a point, in squares.
    struct Relative {
        double left, top, right, bottom;
    };
    Relative relative(const QRectF& rect) const
    {
        return Relative{rect.left() * perSquare_, rect.top() * perSquare_, rect.right() * perSquare_,
                        rect.bottom() * perSquare_};
    }
    // A point in squares from the area's top left corner.
    QPointF inSquares(const QPointF& at) const
    {
        return QPointF((at.x() - area_.left()) * perSquare_, (at.y() - area_.top()) * perSquare_);
    }
    // Whether rectangles placed around one point surely overlap what was
    // taken for good before the squares were counted: each is asked with a
    // hair less of it all round, so that the rounding of adding offsets
    // never makes it more than it is (true only where isCovered() is too).
    // Many thousands of the labels' places are asked so on a busy map:
    // made once a label, it is asked without a call.
    class Around {
    public:
        Around(const Placer& placer, const QPointF& at) : at_(placer.inSquares(at))
        {
            if (!placer.counted_)
                placer.count();
            if (placer.counts_.empty())
                return;
            counts_ = placer.counts_.data();
            across_ = static_cast<std::size_t>(placer.squaresAcross_) + 1;
            squaresAcross_ = placer.squaresAcross_;
            squaresDown_ = placer.squaresDown_;
        }
        // `rect` in pixels from the point.
        bool surelyCovered(double left, double top, double right, double bottom, double perSquare) const
        {
            return surelyCovered(Relative{left * perSquare, top * perSquare, right * perSquare, bottom * perSquare});
        }
        bool surelyCovered(const Relative& rect) const
        {
            if (!counts_)
                return false;
            constexpr double kHair = 1e-6;
            const double l = at_.x() + rect.left + kHair, r = at_.x() + rect.right - kHair;
            const double t = at_.y() + rect.top + kHair, b = at_.y() + rect.bottom - kHair;
            int left = 0, right = 0, top = 0, bottom = 0;
            if (l >= 0 && r <= squaresAcross_ && t >= 0 && b <= squaresDown_) {
                // Inside the area, as nearly all are: no holding to it.
                left = static_cast<int>(l);
                top = static_cast<int>(t);
                right = static_cast<int>(r);
                right += right < r ? 1 : 0;
                bottom = static_cast<int>(b);
                bottom += bottom < b ? 1 : 0;
            } else {
                left = Down(l, squaresAcross_);
                right = Up(r, squaresAcross_);
                top = Down(t, squaresDown_);
                bottom = Up(b, squaresDown_);
            }
            if (left >= right || top >= bottom)
                return false;
            const std::size_t from = static_cast<std::size_t>(top) * across_;
            const std::size_t to = static_cast<std::size_t>(bottom) * across_;
            return static_cast<std::uint16_t>(counts_[to + right] - counts_[from + right] - counts_[to + left] +
                                              counts_[from + left]) != 0;
        }

    private:
        QPointF at_;
        const std::uint16_t* counts_ = nullptr;
        std::size_t across_ = 0;
        int squaresAcross_ = 0;
        int squaresDown_ = 0;
    };
    double perSquare() const { return perSquare_; }
    // What `rect` would cover of what was taken.
    enum class Room : std::uint8_t {
        Free,      // nothing
        OverSoft,  // only what was taken soft
        Taken,     // something taken for good
    };
    Room roomAt(const QRectF& rect) const
    {
        // Most places tried on a busy map are not free: the squares wholly
        // under what was taken tell so at once.
        if (overlapsCovered(rect))
            return Room::Taken;
        const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
        Room room = Room::Free;
        const Span span = spanOf(rect);
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x)
                for (int i = first_[cell(x, y)]; i >= 0; i = takens_[static_cast<std::size_t>(i)].next) {
                    const Taken& taken = takens_[static_cast<std::size_t>(i)];
                    if (taken.left < right && left < taken.right && taken.top < bottom && top < taken.bottom) {
                        if (!taken.soft)
                            return Room::Taken;
                        room = Room::OverSoft;
                    }
                }
        return room;
    }
    // Whether `rect` covers nothing taken, or with `overSoft` nothing but
    // what was taken soft.
    bool isFree(const QRectF& rect, bool overSoft = false) const
    {
        const Room room = roomAt(rect);
        return room == Room::Free || (overSoft && room == Room::OverSoft);
    }
    // Room for about `count` more rectangles taken.
    void reserve(std::size_t count) { takens_.reserve(takens_.size() + 2 * count); }
    void take(const QRectF& rect, bool soft = false)
    {
        // Of no size, it overlaps nothing (as QRectF::intersects has it).
        if (rect.isEmpty())
            return;
        const Span span = spanOf(rect);
        for (int y = span.top; y <= span.bottom; ++y)
            for (int x = span.left; x <= span.right; ++x) {
                int& first = first_[cell(x, y)];
                takens_.push_back(Taken{rect.left(), rect.top(), rect.right(), rect.bottom(), first, soft});
                first = static_cast<int>(takens_.size()) - 1;
            }
        if (!soft)
            cover(rect);
    }

private:
    static constexpr int kMostCells = 1024;  // in a row or a column
    static constexpr double kMostSquares = 2048;

    // A coordinate in squares rounded down and up, held to 0 to `count`
    // (a square's index, or the one past the last): a cast truncates, which
    // rounds down what is not below 0, and is quicker than std::floor.
    static int Down(double v, int count) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(count))); }
    static int Up(double v, int count)
    {
        const double held = std::clamp(v, 0.0, static_cast<double>(count));
        const int down = static_cast<int>(held);
        return down < held ? down + 1 : down;
    }

    // The squares of `square_` pixels wholly inside `rect` are marked
    // covered: a rectangle overlapping one of them overlaps `rect`.
    void cover(const QRectF& rect)
    {
        const int left = Up((rect.left() - area_.left()) * perSquare_, squaresAcross_);
        const int right = Down((rect.right() - area_.left()) * perSquare_, squaresAcross_);
        const int top = Up((rect.top() - area_.top()) * perSquare_, squaresDown_);
        const int bottom = Down((rect.bottom() - area_.top()) * perSquare_, squaresDown_);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                covered_[static_cast<std::size_t>(y) * words_ + x / 64] |= std::uint64_t(1) << (x % 64);
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                coveredDown_[static_cast<std::size_t>(x) * wordsDown_ + y / 64] |= std::uint64_t(1) << (y % 64);
        if (counted_ && left < right && top < bottom)
            coveredSince_ = true;
    }
    // The squares covered so far, counted for every box from the top left
    // corner: a place tried is then asked about in four look-ups, however
    // large. Only on an area of at most kMostCounted squares.
    void count() const
    {
        counted_ = true;
        const std::size_t across = static_cast<std::size_t>(squaresAcross_) + 1;
        const std::size_t down = static_cast<std::size_t>(squaresDown_) + 1;
        if (across * down > kMostCounted)
            return;
        counts_.assign(across * down, 0);
        for (std::size_t y = 1; y < down; ++y) {
            const std::uint64_t* row = &covered_[(y - 1) * static_cast<std::size_t>(words_)];
            std::uint16_t inRow = 0;
            for (std::size_t x = 1; x < across; ++x) {
                inRow = static_cast<std::uint16_t>(inRow + ((row[(x - 1) / 64] >> ((x - 1) % 64)) & 1));
                counts_[y * across + x] = static_cast<std::uint16_t>(counts_[(y - 1) * across + x] + inRow);
            }
        }
    }
    // Whether any of the bits from `from` up to `to` of the words at `bits` is set.
    static bool AnyOf(const std::uint64_t* bits, int from, int to)
    {
        for (int word = from / 64; word <= (to - 1) / 64; ++word) {
            std::uint64_t set = bits[word];
            if (word == from / 64)
                set &= ~std::uint64_t(0) << (from % 64);
            if (word == (to - 1) / 64 && (to % 64) != 0)
                set &= ~(~std::uint64_t(0) << (to % 64));
            if (set)
                return true;
        }
        return false;
    }
    // Whether `rect` overlaps a covered square by more than its edge.
    bool overlapsCovered(const QRectF& rect) const
    {
        const int left = Down((rect.left() - area_.left()) * perSquare_, squaresAcross_);
        const int right = Up((rect.right() - area_.left()) * perSquare_, squaresAcross_);
        const int top = Down((rect.top() - area_.top()) * perSquare_, squaresDown_);
        const int bottom = Up((rect.bottom() - area_.top()) * perSquare_, squaresDown_);
        if (left >= right || top >= bottom)
            return false;
        // What was covered before the first question, counted at once;
        // what was covered since only by the bits.
        if (!counted_)
            count();
        if (!counts_.empty()) {
            const std::size_t across = static_cast<std::size_t>(squaresAcross_) + 1;
            const std::size_t t = static_cast<std::size_t>(top) * across, b = static_cast<std::size_t>(bottom) * across;
            if (static_cast<std::uint16_t>(counts_[b + right] - counts_[t + right] - counts_[b + left] +
                                           counts_[t + left]) != 0)
                return true;
            // None counted in a box of fewer than 2^16 squares is none.
            const long long squares = static_cast<long long>(right - left) * (bottom - top);
            if (!coveredSince_ && squares < (1LL << 16))
                return false;
        }
        // Row by row, or for what is taller than wide column by column:
        // the narrowest places tried for a label are a few squares wide
        // and many high.
        if (right - left < bottom - top) {
            for (int x = left; x < right; ++x)
                if (AnyOf(&coveredDown_[static_cast<std::size_t>(x) * wordsDown_], top, bottom))
                    return true;
            return false;
        }
        for (int y = top; y < bottom; ++y)
            if (AnyOf(&covered_[static_cast<std::size_t>(y) * words_], left, right))
                return true;
        return false;
    }
    // What was taken, once in each cell it reaches: the cell's latest
    // first, each naming the one before it (-1 for none).
    struct Taken {
        double left, top, right, bottom;
        int next;
        bool soft;
    };
    struct Span {
        int left, right, top, bottom;
    };
    Span spanOf(const QRectF& rect) const
    {
        const auto at = [this](double v, double from, int count) {
            return static_cast<int>(std::clamp((v - from) / cell_, 0.0, count - 1.0));
        };
        return Span{at(rect.left(), area_.left(), columns_), at(rect.right(), area_.left(), columns_),
                    at(rect.top(), area_.top(), rows_), at(rect.bottom(), area_.top(), rows_)};
    }
    std::size_t cell(int x, int y) const { return static_cast<std::size_t>(y) * columns_ + x; }

    QRectF area_;
    double cell_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<int> first_;  // by cell: its latest in takens_, -1 for none
    std::vector<Taken> takens_;
    double square_ = 2;
    double perSquare_ = 0.5;
    int squaresAcross_ = 1;
    int squaresDown_ = 1;
    int words_ = 1;
    std::vector<std::uint64_t> covered_;  // a bit per square, row after row
    int wordsDown_ = 1;
    std::vector<std::uint64_t> coveredDown_;  // the same bits, column after column
    static constexpr std::size_t kMostCounted = std::size_t(1) << 20;
    mutable bool counted_ = false;
    // (squaresAcross_ + 1) by (squaresDown_ + 1), modulo 2^16: a box's
    // count is then known but for multiples of 2^16, which say "not
    // surely" and are asked again square by square.
    mutable std::vector<std::uint16_t> counts_;
    bool coveredSince_ = false;  // a square covered after they were counted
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
    // lies at most two cells away. The marks by cell, row after row, so
    // that a cell's marks lie side by side and the cells of the next two
    // rows are passed by one step each.
    const double cell = size * 0.7;
    struct At {
        long long y, x;
        int mark;
        bool operator<(const At& other) const
        {
            return std::tie(y, x, mark) < std::tie(other.y, other.x, other.mark);
        }
    };
    std::vector<At> at;
    at.reserve(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QPointF c = marks[i].rect.center();
        at.push_back(At{static_cast<long long>(std::floor(c.y() / cell)), static_cast<long long>(std::floor(c.x() / cell)),
                        static_cast<int>(i)});
    }
    // Sorted as one number each where the cells allow it: several times
    // as fast as by their parts, and a map may show tens of thousands of marks.
    constexpr int kCellBits = 21, kMarkBits = 22;
    constexpr long long kHalf = 1LL << (kCellBits - 1);
    const bool packs =
        marks.size() < (std::size_t(1) << kMarkBits) && std::all_of(at.begin(), at.end(), [](const At& a) {
            return a.y >= -kHalf && a.y < kHalf && a.x >= -kHalf && a.x < kHalf;
        });
    if (packs) {
        std::vector<std::uint64_t> keys;
        keys.reserve(at.size());
        for (const At& a : at)
            keys.push_back(static_cast<std::uint64_t>(a.y + kHalf) << (kCellBits + kMarkBits) |
                           static_cast<std::uint64_t>(a.x + kHalf) << kMarkBits | static_cast<std::uint64_t>(a.mark));
        std::sort(keys.begin(), keys.end());
        constexpr std::uint64_t kCellMask = (std::uint64_t(1) << kCellBits) - 1;
        for (std::size_t i = 0; i < keys.size(); ++i)
            at[i] = At{static_cast<long long>(keys[i] >> (kCellBits + kMarkBits)) - kHalf,
                       static_cast<long long>((keys[i] >> kMarkBits) & kCellMask) - kHalf,
                       static_cast<int>(keys[i] & ((std::uint64_t(1) << kMarkBits) - 1))};
    } else {
        std::sort(at.begin(), at.end());
    }
    const double most = size * size;
    // Joins two cells' marks where any two of them are close.
    const auto joinClose = [&](std::size_t from, std::size_t to, std::size_t otherFrom, std::size_t otherTo) {
        if (find(at[from].mark) == find(at[otherFrom].mark))
            return;
        for (std::size_t a = from; a < to; ++a) {
            for (std::size_t b = otherFrom; b < otherTo; ++b) {
                const QPointF d = marks[static_cast<std::size_t>(at[a].mark)].rect.center() -
                                  marks[static_cast<std::size_t>(at[b].mark)].rect.center();
                if (QPointF::dotProduct(d, d) < most) {
                    join(at[a].mark, at[b].mark);
                    return;
                }
            }
        }
    };
    // Where each of the next two rows' cells from two to the left begin.
    std::size_t below[3] = {0, 0, 0};
    for (std::size_t from = 0; from < at.size();) {
        const long long y = at[from].y, x = at[from].x;
        std::size_t to = from + 1;
        while (to < at.size() && at[to].y == y && at[to].x == x)
            ++to;
        for (std::size_t i = from + 1; i < to; ++i)
            join(at[from].mark, at[i].mark);
        // The next two cells of its row, then five cells of each of the
        // next two rows.
        for (long long dy = 0; dy <= 2; ++dy) {
            const long long left = dy == 0 ? x + 1 : x - 2;
            std::size_t& other = below[dy];
            other = std::max(other, to);
            while (other < at.size() && (at[other].y < y + dy || (at[other].y == y + dy && at[other].x < left)))
                ++other;
            for (std::size_t o = other; o < at.size() && at[o].y == y + dy && at[o].x <= x + 2;) {
                std::size_t end = o + 1;
                while (end < at.size() && at[end].y == at[o].y && at[end].x == at[o].x)
                    ++end;
                joinClose(from, to, o, end);
                o = end;
            }
        }
        from = to;
    }
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i].cluster = find(static_cast<int>(i));
}


// The legend's rows: a sample and its text each.
struct LegendRow {
    enum class Sample : std::uint8_t { Mark, Town, Party, Late, Land };
    Sample sample;
    QuestKind kind = QuestKind::DeliverItem;
    LandKind land = LandKind::Plains;
    QString text;
};

} // namespace

namespace {

// Late first, then by deadline, the soonest first; without a limit last;
// alike in the order shown: one number a quest, which sorts several times
// as fast as a key of parts, where the dates are those a save holds; none
// where a date lies beyond what a key holds.
std::optional<std::vector<std::uint64_t>> UrgencyKeys(const QuestMap& map, const MapShown& shown)
{
    constexpr int kYearBits = 20, kPartBits = 8;
    const auto questOf = [&](const MapShown::Quest& q) -> const MapQuest& {
        return map.quests[static_cast<std::size_t>(q.index)];
    };
    if (shown.quests.size() >= (std::size_t(1) << kUrgencyIndexBits))
        return std::nullopt;
    std::vector<std::uint64_t> keys;
    keys.reserve(shown.quests.size());
    for (std::size_t i = 0; i < shown.quests.size(); ++i) {
        const MapShown::Quest& q = shown.quests[i];
        const MapQuest& quest = questOf(q);
        const QuestDate& d = quest.date;
        if (d.year < -(1 << (kYearBits - 1)) || d.year >= (1 << (kYearBits - 1)) || d.month < 0 ||
            d.month >= (1 << kPartBits) || d.day < 0 || d.day >= (1 << kPartBits))
            return std::nullopt;
        std::uint64_t key = q.late ? 0 : 1;
        key = key << 1 | (quest.noLimit ? 1 : 0);
        key = key << kYearBits | static_cast<std::uint64_t>(d.year + (1 << (kYearBits - 1)));
        key = key << kPartBits | static_cast<std::uint64_t>(d.month);
        key = key << kPartBits | static_cast<std::uint64_t>(d.day);
        key = key << kUrgencyIndexBits | i;
        keys.push_back(key);
    }
    return keys;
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

const MapShown::Gathered& MapShown::gathered(const QuestMap& map) const
{
    if (gathered_ && gatheredFor_ == &map && gathered_->slot.size() == quests.size())
        return *gathered_;
    auto made = std::make_shared<Gathered>();
    const auto slotOf = [&map](int index) {
        const MapPlace* place = index >= 0 ? map.Place(index) : nullptr;
        return place ? static_cast<int>(place - map.places.data()) : -1;
    };
    made->slot.reserve(quests.size());
    made->nth.reserve(quests.size());
    made->leadTo.assign(map.places.size(), false);
    std::vector<int> atPlace(map.places.size(), 0);
    std::vector<std::pair<int, int>> lines;
    for (const Quest& q : quests) {
        const MapQuest& quest = map.quests[static_cast<std::size_t>(q.index)];
        const int to = slotOf(quest.destination);
        made->slot.push_back(to);
        made->nth.push_back(to >= 0 ? atPlace[static_cast<std::size_t>(to)]++ : 0);
        const int delivery = slotOf(quest.delivery);
        for (const int at : {to, delivery})
            if (at >= 0)
                made->leadTo[static_cast<std::size_t>(at)] = true;
        if (to >= 0 && delivery >= 0)
            lines.emplace_back(to, delivery);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    made->lines = std::move(lines);
    made->names.resize(map.places.size());
    made->texts.resize(quests.size());
    if (std::optional<std::vector<std::uint64_t>> keys = UrgencyKeys(map, *this)) {
        made->urgency = std::move(*keys);
    } else {
        // Dates no key holds: each quest's place in the order is its key.
        made->urgency.resize(quests.size());
        std::uint64_t place = 0;
        for (const Quest* q : MapPainter::urgentFirst(map, *this))
            made->urgency[static_cast<std::size_t>(q - quests.data())] = place++;
    }
    // Each place's quests in the order shown, which is the order of their
    // marks there (nth).
    made->placeFirst.assign(map.places.size() + 1, 0);
    for (std::size_t p = 0; p < map.places.size(); ++p) {
        made->placeFirst[p + 1] = made->placeFirst[p] + atPlace[p];
        made->mostAtPlace = std::max(made->mostAtPlace, atPlace[p]);
    }
    made->atPlace.resize(static_cast<std::size_t>(made->placeFirst.back()));
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const int to = made->slot[i];
        if (to >= 0)
            made->atPlace[static_cast<std::size_t>(made->placeFirst[static_cast<std::size_t>(to)] + made->nth[i])] =
                static_cast<int>(i);
    }
    std::vector<bool> drawn(map.places.size());
    for (std::size_t p = 0; p < map.places.size(); ++p)
        drawn[p] = map.places[p].town || made->leadTo[p];
    made->grid = PlaceGrid(map.places, drawn);
    gathered_ = std::move(made);
    gatheredFor_ = &map;
    return *gathered_;
}

MapStyle MapStyle::of(const Report* report, const MapColours& colours, bool land)
{
    MapStyle style;
    style.colours = &colours;
    if (!land || !report || !report->land())
        return style;
    style.land = LandPictureOf(report->land(), colours);
    if (!style.land)
        style.landNote = LandNote(*report->land());
    return style;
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
    return MapColours::light().late;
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
    const auto include = [&](const MapSpot& at) {
        left = any ? std::min(left, at.x) : at.x;
        right = any ? std::max(right, at.x) : at.x;
        top = any ? std::min(top, at.y) : at.y;
        bottom = any ? std::max(bottom, at.y) : at.y;
        any = true;
    };
    // The places the quests lead to, each once.
    std::vector<bool> seen(map.places.size(), false);
    std::vector<MapSpot> points;
    for (const MapShown::Quest& q : shown.quests) {
        const MapQuest& quest = map.quests[static_cast<std::size_t>(q.index)];
        for (const int index : {quest.destination, quest.delivery}) {
            const MapPlace* place = index >= 0 ? map.Place(index) : nullptr;
            if (!place || seen[static_cast<std::size_t>(place - map.places.data())])
                continue;
            seen[static_cast<std::size_t>(place - map.places.data())] = true;
            points.push_back(DrawnSpot(place->x, place->y));
        }
    }
    if (shown.party)
        points.push_back(DrawnSpot(shown.party->x, shown.party->y));
    for (const MapSpot& at : points)
        include(at);
    if (!seen.empty() && std::find(seen.begin(), seen.end(), true) != seen.end()) {
        // Among its neighbours: the towns nearest to any of the points, as
        // far as the eye sees it (an x unit as wide as kXUnit y units).
        std::vector<std::pair<double, std::size_t>> near;
        for (std::size_t i = 0; i < map.places.size(); ++i) {
            const MapPlace& town = map.places[i];
            if (!town.town || seen[i])
                continue;
            const MapSpot at = DrawnSpot(town.x, town.y);
            double nearest = -1;
            for (const MapSpot& p : points) {
                const double dx = (at.x - p.x) * kXUnit, dy = at.y - p.y;
                const double d = dx * dx + dy * dy;
                nearest = nearest < 0 ? d : std::min(nearest, d);
            }
            near.emplace_back(nearest, i);
        }
        const std::size_t count = std::min<std::size_t>(kNeighbourTowns, near.size());
        std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(count), near.end());
        for (std::size_t i = 0; i < count; ++i) {
            const MapPlace& town = map.places[near[i].second];
            include(DrawnSpot(town.x, town.y));
        }
    } else {
        for (const MapPlace& place : map.places)
            include(DrawnSpot(place.x, place.y));
    }
    if (!any)
        return QRectF(0, 0, kMapLastColumn + 1, kMapLastRow + 1);
    // Room around, for the marks and labels at the edge: alike in x and y
    // as drawn.
    const double pad = std::max((right - left) * kXUnit, bottom - top) * 0.08 + 10;
    return QRectF(QPointF(left - pad / kXUnit, top - pad), QPointF(right + pad / kXUnit, bottom + pad));
}

std::vector<const MapShown::Quest*> MapPainter::urgentFirst(const QuestMap& map, const MapShown& shown)
{
    // The keys made once, not at each comparison: a map may show tens of
    // thousands of quests.
    std::vector<const MapShown::Quest*> order;
    order.reserve(shown.quests.size());
    if (std::optional<std::vector<std::uint64_t>> keys = UrgencyKeys(map, shown)) {
        std::sort(keys->begin(), keys->end());
        for (const std::uint64_t key : *keys)
            order.push_back(&shown.quests[static_cast<std::size_t>(key & kUrgencyIndexMask)]);
        return order;
    }
    using Key = std::tuple<bool, bool, int, int, int, std::size_t>;
    std::vector<Key> keys;
    keys.reserve(shown.quests.size());
    for (std::size_t i = 0; i < shown.quests.size(); ++i) {
        const MapShown::Quest& q = shown.quests[i];
        const MapQuest& quest = map.quests[static_cast<std::size_t>(q.index)];
        keys.emplace_back(!q.late, quest.noLimit, quest.date.year, quest.date.month, quest.date.day, i);
    }
    std::sort(keys.begin(), keys.end());
    for (const Key& key : keys)
        order.push_back(&shown.quests[std::get<5>(key)]);
    return order;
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


namespace {

// The legend: what it shows, and how large it is drawn.
struct Legend {
    std::vector<LegendRow> rows;
    QString note;     // why there is no land, elided to fit
    bool stacked = false;  // one column (beside the map), else the marks beside two columns of land
    int markRows = 0;
    int landRows = 0;  // in each of the land's columns, or all of them stacked
    double row = 0;
    double sample = 0;
    double markText = 0;
    double landText = 0;
    QSizeF size;
};

// `widthOf` gives the width of a text in the legend's font.
Legend LayOutLegend(const QFontMetricsF& metrics, const std::function<double(const QString&)>& widthOf, double pt,
                    bool late, bool party, bool land, const QString& note, bool stacked, double widest)
{
    Legend legend;
    legend.stacked = stacked;
    using Sample = LegendRow::Sample;
    legend.rows = {{Sample::Mark, QuestKind::DeliverItem, {}, QCoreApplication::translate("QuestMap", "Deliver")},
                   {Sample::Mark, QuestKind::ReturnItem, {}, QCoreApplication::translate("QuestMap", "Return")},
                   {Sample::Mark, QuestKind::Raubritter, {}, QCoreApplication::translate("QuestMap", "Raubritter")},
                   {Sample::Town, {}, {}, QCoreApplication::translate("QuestMap", "Town")}};
    if (party)
        legend.rows.push_back({Sample::Party, {}, {}, QCoreApplication::translate("QuestMap", "Party")});
    if (late)
        legend.rows.push_back({Sample::Late, {}, {}, QCoreApplication::translate("QuestMap", "Late")});
    legend.markRows = static_cast<int>(legend.rows.size());
    if (land) {
        for (int kind = 0; kind < kLandKindCount; ++kind)
            legend.rows.push_back({Sample::Land, {}, static_cast<LandKind>(kind), LandKindName(static_cast<LandKind>(kind))});
    }
    for (std::size_t i = 0; i < legend.rows.size(); ++i) {
        double& widestText = static_cast<int>(i) < legend.markRows ? legend.markText : legend.landText;
        widestText = std::max(widestText, widthOf(legend.rows[i].text));
    }
    legend.row = std::max(metrics.height(), kPartyStar * pt + 2 * kLine * pt);
    legend.sample = kPartyStar * pt;
    const double pad = 3.75 * pt;
    const double column = legend.sample + 4.5 * pt;
    const int landKinds = land ? kLandKindCount : 0;
    double width = 0;
    int rows = 0;
    if (stacked) {
        width = column + std::max(legend.markText, legend.landText);
        legend.landRows = landKinds;
        rows = legend.markRows + landKinds;
    } else {
        legend.landRows = (landKinds + 1) / 2;
        width = column + legend.markText + (land ? 2 * (6 * pt + column + legend.landText) : 0);
        rows = std::max(legend.markRows, legend.landRows);
    }
    width += 2 * pad;
    double height = rows * legend.row + 6 * pt;
    if (!note.isEmpty()) {
        const double most = std::max(width, widest);
        legend.note = metrics.elidedText(note, Qt::ElideMiddle, most - 2 * pad);
        width = std::max(width, metrics.horizontalAdvance(legend.note) + 2 * pad + 2);
        height += legend.row;
    }
    legend.size = QSizeF(width, height);
    return legend;
}

// `text` draws a row's text at the left of its rectangle, centred in its height.
void DrawLegend(QPainter& painter, const MapColours& colours, const Legend& legend, const QRectF& at, double pt,
                const std::function<void(const QRectF&, const QString&)>& text)
{
    const double line = kLine * pt;
    const double mark = kMark * pt;
    const double ringReach = kLateRing * pt;
    const double pad = 3.75 * pt;
    const double column = legend.sample + 4.5 * pt;
    QColor ground = colours.legendGround;
    ground.setAlpha(220);
    UseStyle(painter, QPen(colours.town, line), ground);
    painter.drawRect(at);
    for (int i = 0; i < static_cast<int>(legend.rows.size()); ++i) {
        const LegendRow& entry = legend.rows[static_cast<std::size_t>(i)];
        // Where the row stands: the marks' column, then the land's.
        double x = at.left() + pad;
        int rowAt = i;
        double textWidth = legend.markText;
        if (i >= legend.markRows) {
            const int land = i - legend.markRows;
            textWidth = legend.landText;
            if (legend.stacked) {
                textWidth = std::max(legend.markText, legend.landText);
            } else {
                x += column + legend.markText + 6 * pt + (land / legend.landRows) * (6 * pt + column + legend.landText);
                rowAt = land % legend.landRows;
            }
        } else if (legend.stacked) {
            textWidth = std::max(legend.markText, legend.landText);
        }
        const double y = at.top() + 3 * pt + rowAt * legend.row;
        const QRectF cell(x, y, legend.sample, legend.row);
        const QRectF sample(cell.center().x() - mark / 2, cell.center().y() - mark / 2, mark, mark);
        switch (entry.sample) {
        case LegendRow::Sample::Mark:
            DrawMark(painter, colours, entry.kind, sample, line);
            break;
        case LegendRow::Sample::Party:
            DrawParty(painter, colours, cell.center(), kPartyStar * pt, line);
            break;
        case LegendRow::Sample::Late:
            DrawRing(painter, colours.late, sample.adjusted(-ringReach, -ringReach, ringReach, ringReach), line);
            break;
        case LegendRow::Sample::Town:
            UseStyle(painter, Qt::NoPen, colours.town);
            painter.drawEllipse(sample.center(), kTownDot * pt, kTownDot * pt);
            break;
        case LegendRow::Sample::Land:
            UseStyle(painter, QPen(colours.town, line / 2), colours.of(entry.land));
            painter.drawRect(QRectF(cell.left(), cell.center().y() - mark / 2, legend.sample, mark));
            break;
        }
        painter.setPen(colours.legendText);
        text(QRectF(cell.right() + 4.5 * pt, y, textWidth + 3 * pt, legend.row), entry.text);
    }
    if (!legend.note.isEmpty()) {
        painter.setPen(colours.legendText);
        painter.drawText(QRectF(at.left() + pad, at.bottom() - 3 * pt - legend.row, at.width() - 2 * pad, legend.row),
                         Qt::AlignLeft | Qt::AlignVCenter, legend.note);
    }
}

} // namespace

std::vector<MapMark> MapPainter::draw(QPainter& painter, const QFont& font, std::vector<Label>* labels) const
{
    if (style_.legend != MapStyle::Legend::Beside)
        return drawMap(painter, font, labels);
    // On paper the legend goes beside the map, and the map is narrowed for
    // it: the legend then says what the whole map may show.
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    const QFontMetricsF metrics(small, painter.device());
    const double pt = PixelsPerPoint(painter);
    const bool late = std::any_of(shown_->quests.begin(), shown_->quests.end(), [](const auto& q) { return q.late; });
    const Legend legend = LayOutLegend(
        metrics, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, pt, late,
        shown_->party.has_value(), static_cast<bool>(style_.land), style_.landNote, true, target_.width() / 3);
    const double room = legend.size.width() + 9 * pt;
    MapPainter narrowed(map_, shown_, world_, target_.adjusted(0, 0, -std::min(room, target_.width() / 2), 0));
    narrowed.style_ = style_;
    narrowed.style_.legend = MapStyle::Legend::Corner;
    narrowed.legendBeside_ = QRectF(QPointF(target_.right() - room + 4.5 * pt, target_.top() + 4.5 * pt), legend.size);
    // The paper reaches the whole target, the legend's strip too.
    painter.fillRect(target_, style_.colours->paper);
    std::vector<MapMark> marks = narrowed.drawMap(painter, font, labels);
    legend_ = narrowed.legend_;
    return marks;
}

std::vector<MapMark> MapPainter::drawMap(QPainter& painter, const QFont& font, std::vector<Label>* labels) const
{
    const MapColours& colours = *style_.colours;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(target_);
    painter.fillRect(target_, colours.paper);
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
    Placer placer(target_, 12 * pt);

    // The land, drawn once per load into its picture and here only scaled:
    // of the picture, only the whole pixels in view.
    if (style_.land && !style_.land->isNull()) {
        const QRectF whole(toView(LandPicture::kLeft, LandPicture::kTop),
                           toView(LandPicture::kRight, LandPicture::kBottom));
        const QRectF inView = whole & target_;
        if (!inView.isEmpty()) {
            const double sx = LandPicture::kWidth / whole.width();
            const double sy = LandPicture::kHeight / whole.height();
            const QRect pixels = QRectF((inView.left() - whole.left()) * sx, (inView.top() - whole.top()) * sy,
                                        inView.width() * sx, inView.height() * sy)
                                     .toAlignedRect() &
                                 style_.land->rect();
            const QRectF onto(whole.left() + pixels.left() / sx, whole.top() + pixels.top() / sy, pixels.width() / sx,
                              pixels.height() / sy);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // An SVG file takes the whole picture whatever part is asked
            // for: it is given only the part.
            if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::SVG)
                painter.drawImage(onto, style_.land->copy(pixels));
            else
                painter.drawImage(onto, *style_.land, QRectF(pixels));
        }
    }

    // What is kept of each place of the map, by its place in map_.places:
    // a map may show tens of thousands of quests at a few hundred places.
    const auto slotOf = [this](const MapPlace& place) { return static_cast<std::size_t>(&place - map_.places.data()); };

    // The places near enough to the view for their dots or names to show in
    // it: a name reaches at most a long label's width and a few lines away.
    const QRectF nearView = target_.adjusted(-200 * pt, -4 * boldHeight, 200 * pt, 4 * boldHeight);
    // A place's marks lie in rows of four to its right, from a mark above
    // it down: the places that may have a mark or a name in view, found by
    // where they lie (a pixel more all round for the rounding of the
    // conversion), each then tried as it is drawn.
    const MapShown::Gathered& gathered = shown_->gathered(map_);
    const double step = mark + gap;
    const double marksDown = ((gathered.mostAtPlace + 3) / 4) * step;
    const QRectF reach =
        nearView.united(target_.adjusted(-(gap + 3 * step + mark), -marksDown, 0, mark)).adjusted(-1, -1, 1, 1);
    const QPointF reachFrom = toWorld(reach.topLeft());
    const QPointF reachTo = toWorld(reach.bottomRight());
    std::vector<int> nearby;
    gathered.grid.Within(reachFrom.x(), reachFrom.y(), reachTo.x(), reachTo.y(), nearby);

    // One mark per quest, side by side where several share a place, in the
    // order shown; at each place only the rows that may reach the view.
    std::vector<std::pair<int, QRectF>> inSight;  // by quest shown
    for (const int slot : nearby) {
        const int from = gathered.placeFirst[static_cast<std::size_t>(slot)];
        const int count = gathered.placeFirst[static_cast<std::size_t>(slot) + 1] - from;
        if (count == 0)
            continue;
        const QPointF spot = toView(map_.places[static_cast<std::size_t>(slot)]);
        // Held to the rows there are before they are made whole numbers.
        const double rows = (count + 3) / 4;
        const int firstRow = static_cast<int>(std::clamp(std::floor((target_.top() - spot.y()) / step) - 1, 0.0, rows));
        const int lastRow =
            static_cast<int>(std::clamp(std::ceil((target_.bottom() + mark - spot.y()) / step) + 1, -1.0, rows));
        const int end = std::min(count, (lastRow + 1) * 4);
        for (int n = firstRow * 4; n < end; ++n) {
            const QPointF centre =
                spot + QPointF((n % 4) * (mark + gap) + mark / 2 + gap, (n / 4) * (mark + gap) - mark / 2);
            const QRectF rect(centre.x() - mark / 2, centre.y() - mark / 2, mark, mark);
            if (rect.intersects(target_))
                inSight.emplace_back(gathered.atPlace[static_cast<std::size_t>(from + n)], rect);
        }
    }
    // Back in the order shown: sorted when few, else by their places in it.
    if (inSight.size() * 8 < shown_->quests.size()) {
        std::sort(inSight.begin(), inSight.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        std::vector<int> byQuest(shown_->quests.size(), -1);
        for (std::size_t at = 0; at < inSight.size(); ++at)
            byQuest[static_cast<std::size_t>(inSight[at].first)] = static_cast<int>(at);
        std::vector<std::pair<int, QRectF>> inOrder;
        inOrder.reserve(inSight.size());
        for (const int at : byQuest)
            if (at >= 0)
                inOrder.push_back(inSight[static_cast<std::size_t>(at)]);
        inSight = std::move(inOrder);
    }
    // What labels may not cover: every mark, and the dots and labels around.
    placer.reserve(inSight.size() + 2 * nearby.size() + 16);
    std::vector<MapMark> marks;
    std::vector<const MapShown::Quest*> markShown;
    marks.reserve(inSight.size());
    markShown.reserve(inSight.size());
    for (const auto& [i, rect] : inSight) {
        const MapShown::Quest& q = shown_->quests[static_cast<std::size_t>(i)];
        marks.push_back(MapMark{q.index, map_.quests[static_cast<std::size_t>(q.index)].kind, rect, 0});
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

    // Text widths are measured once for the font and the device, and kept
    // from one drawing of these quests to the next.
    const QString measuredIn = small.key() + QLatin1Char('/') + QString::number(painter.device()->logicalDpiX()) +
                               QLatin1Char('/') + QString::number(painter.device()->logicalDpiY());
    if (gathered.measuredIn != measuredIn) {
        gathered.measuredIn = measuredIn;
        gathered.widths.clear();
        gathered.laidOut.clear();
    }
    // On a screen or into an image a label's text is drawn as laid out
    // once; on paper and in a file as a text, as before.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
                        painter.transform().isIdentity();
    const auto laidOutText = [&](const QString& text, bool strong) -> const QStaticText& {
        const QString key = strong ? QLatin1Char('\x1') + text : text;
        auto found = gathered.laidOut.find(key);
        if (found == gathered.laidOut.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), strong ? bold : small);
            found = gathered.laidOut.emplace(key, std::move(laid)).first;
        }
        return found->second;
    };
    const auto widthOf = [&](const QString& text, bool strong) {
        // Bold widths under a key of their own: a text no label has.
        const QString key = strong ? QLatin1Char('\x1') + text : text;
        const auto found = gathered.widths.find(key);
        if (found != gathered.widths.end())
            return found->second;
        const double width = (strong ? boldMetrics : metrics).horizontalAdvance(text);
        gathered.widths.emplace(key, width);
        return width;
    };
    // The legend's place first, so that no label covers it: in the corner
    // where it covers the fewest marks (the first of those, from the top
    // left), or beside the map.
    const bool beside = legendBeside_.has_value();
    const Legend legend = LayOutLegend(
        metrics, [&widthOf](const QString& text) { return widthOf(text, false); }, pt,
        beside ? std::any_of(shown_->quests.begin(), shown_->quests.end(), [](const auto& q) { return q.late; })
               : anyLate,
        beside ? shown_->party.has_value() : party.has_value(), static_cast<bool>(style_.land), style_.landNote, beside,
        target_.width() - 9 * pt);
    const QRectF inner = target_.adjusted(4.5 * pt, 4.5 * pt, -4.5 * pt, -4.5 * pt);
    QRectF legendAt;
    int legendCorner = 0;
    if (beside) {
        legendAt = *legendBeside_;
    } else {
        int fewest = -1;
        for (int corner = 0; corner < 4; ++corner) {
            const QPointF at(corner % 2 ? inner.right() - legend.size.width() : inner.left(),
                             corner / 2 ? inner.bottom() - legend.size.height() : inner.top());
            const QRectF rect(at, legend.size);
            // As QRectF::intersects, for rectangles of some size, without a call a mark.
            const double left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
            int covered = 0;
            if (!rect.isEmpty())
                for (const MapMark& m : marks)
                    covered += m.rect.left() < right && left < m.rect.right() && m.rect.top() < bottom &&
                                       top < m.rect.bottom() && !m.rect.isEmpty()
                                   ? 1
                                   : 0;
            if (party && rect.contains(*party))
                ++covered;
            if (fewest < 0 || covered < fewest) {
                fewest = covered;
                legendAt = rect;
                legendCorner = corner;
            }
        }
        placer.take(legendAt);
    }
    legend_ = legendAt;
    // The note of the places left out, in a bottom corner the legend leaves.
    const QString note = map_.leftOut == 1
                             ? QCoreApplication::translate("QuestMap", "1 place left out: its coordinates lie off the map")
                             : QCoreApplication::translate("QuestMap", "%1 places left out: their coordinates lie off the map").arg(map_.leftOut);
    const double noteWidth = map_.leftOut > 0 ? widthOf(note, false) + 6 * pt : 0;
    const bool noteRight = !beside && legendCorner == 2;
    const QRectF noteAt(noteRight ? target_.right() - 4.5 * pt - noteWidth : target_.left() + 4.5 * pt,
                        target_.bottom() - smallHeight - 4.5 * pt, noteWidth, smallHeight + 1.5 * pt);
    if (map_.leftOut > 0)
        placer.take(noteAt);

    // Which places the quests shown lead to.
    const auto leadTo = [&](const MapPlace& place) { return static_cast<bool>(gathered.leadTo[slotOf(place)]); };

    // The lines from deliver quests' sites to their delivery towns, each
    // once, those that cross the view.
    painter.setPen(QPen(colours.line, line, Qt::DashLine));
    for (const auto& [from, to] : gathered.lines) {
        const QPointF a = toView(map_.places[static_cast<std::size_t>(from)]);
        const QPointF b = toView(map_.places[static_cast<std::size_t>(to)]);
        if (QRectF(a, b).normalized().adjusted(-line, -line, line, line).intersects(target_))
            painter.drawLine(a, b);
    }

    // The towns and the places quests lead to, near the view, in their order.
    std::vector<const MapPlace*> inView;
    for (const int slot : nearby) {
        const MapPlace& place = map_.places[static_cast<std::size_t>(slot)];
        if (nearView.contains(toView(place)))
            inView.push_back(&place);
    }

    // The towns as dots, and the other places quests lead to as rings; no
    // label covers them.
    const auto dotOf = [&](const MapPlace& place) {
        const QPointF c = toView(place);
        return QRectF(c.x() - dot, c.y() - dot, 2 * dot, 2 * dot);
    };
    for (const MapPlace* near : inView) {
        const MapPlace& place = *near;
        const QRectF at = dotOf(place);
        const bool quiet = place.town && !leadTo(place);
        if (place.town)
            UseStyle(painter, Qt::NoPen, colours.town);
        else
            UseStyle(painter, QPen(colours.town, line), Qt::NoBrush);
        painter.drawEllipse(at);
        // The name of a quest site may cover the dot of a town without
        // quests when it finds no room elsewhere.
        placer.take(at, quiet);
    }

    // The marks, over the lines and dots, one kind after the other: marks
    // never overlap one another, and each change of colours is a group of
    // its own in an SVG file. Then the rings and badges over them.
    for (const QuestKind kind : {QuestKind::DeliverItem, QuestKind::ReturnItem, QuestKind::Raubritter}) {
        // Its pen and brush made once, and set before its first mark.
        const QPen pen(colours.of(kind).edge, line);
        const QBrush brush(colours.of(kind).fill);
        bool styled = false;
        for (const MapMark& m : marks) {
            if (m.kind != kind)
                continue;
            if (!styled) {
                UseStyle(painter, pen, brush);
                styled = true;
            }
            DrawShape(painter, kind, m.rect, line);
        }
    }
    int selectedMark = -1;
    const QPen latePen = RingPen(colours.late, line);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QRectF& rect = marks[i].rect;
        if (markShown[i]->isNew)
            DrawNewBadge(painter, colours, rect, line);
        if (markShown[i]->late) {
            const QRectF ring = rect.adjusted(-ringReach, -ringReach, ringReach, ringReach);
            DrawRing(painter, latePen, ring, line);
            placer.take(ring);
        } else {
            placer.take(rect);
        }
        if (marks[i].quest == style_.selected)
            selectedMark = static_cast<int>(i);
    }
    // The quest selected in the report, ringed over the rest.
    if (selectedMark >= 0) {
        const double reach = kSelectedRing * pt;
        const QRectF ring =
            marks[static_cast<std::size_t>(selectedMark)].rect.adjusted(-reach, -reach, reach, reach);
        DrawRing(painter, colours.selection, ring, line);
        placer.take(ring);
    }
    if (style_.clusters == MapStyle::Clusters::Found) {
        Cluster(marks, mark);
    } else {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i].cluster = static_cast<int>(i);
    }

    // The party, over the marks.
    if (party) {
        DrawParty(painter, colours, *party, across, line);
        placer.take(QRectF(party->x() - across / 2, party->y() - across / 2, across, across));
    }

    // The labels, the most urgent first; one that would cover another is
    // left out. Each is tried beside what it names: on its right, its
    // left, above, below, at its four corners and between those, and then
    // further out by half a line at a time, up to a line. The name of a
    // quest site is tried up to two lines out, and then once more over the
    // dots of towns without quests.
    const auto nameOf = [&](const MapPlace& place) -> const QString& {
        std::optional<QString>& name = gathered.names[slotOf(place)];
        if (!name)
            name = FromGame(place.name);
        return *name;
    };
    bool boldNow = false;
    // The n-th place a label of `width` and `height` is tried at around
    // `anchor`: the directions of kLabelPlaces at each ring, ring by ring.
    const auto tryAt = [gap](const QRectF& anchor, double width, double height, int n) {
        const double out = gap + (n / kLabelPlaceCount) * height / 2;
        const double dx = anchor.width() / 2 + out + width / 2;
        const double dy = anchor.height() / 2 + out + height / 2;
        const auto& [sx, sy] = kLabelPlaces[n % kLabelPlaceCount];
        const QPointF centre = anchor.center();
        return QRectF(centre.x() + sx * dx - width / 2, centre.y() + sy * dy - height / 2, width, height);
    };
    const double areaLeft = target_.left(), areaRight = target_.right();
    const double areaTop = target_.top(), areaBottom = target_.bottom();
    constexpr double kHairPixels = 1e-6;
    const auto inArea = [&](const QRectF& rect) {
        return rect.left() >= areaLeft && rect.right() <= areaRight && rect.top() >= areaTop &&
               rect.bottom() <= areaBottom;
    };
    // Places a label where it finds room; `textOf` gives its text, asked
    // for only when there may be room. A label is at least kLabelPad wide,
    // and every place tried for a wider one holds the place tried for the
    // narrowest (it grows away from what it names): where the narrowest
    // reaches out of the map or over what is taken for good, so does every
    // label. On a busy map most labels are told so without their text being
    // made or measured, and the places they are tried at from the first
    // one with room.
    // Whether a label was placed; where none of its narrowest places has
    // room, no label of any text finds room around that anchor.
    enum class Placed : std::uint8_t { Yes, NoRoomForText, NoRoomAtAll };
    const auto label = [&](const auto& textOf, const QRectF& anchor, const QColor& colour, bool strong,
                           bool site = false, const std::vector<Placer::Relative>* narrow = nullptr) -> Placed {
        const double height = strong ? boldHeight : smallHeight;
        const int tries = (site ? 5 : 3) * kLabelPlaceCount;
        const QPointF centre = anchor.center();
        const Placer::Around around(placer, centre);
        const double perSquare = placer.perSquare();
        int first = 0;
        while (first < tries) {
            if (narrow && around.surelyCovered((*narrow)[static_cast<std::size_t>(first)])) {
                ++first;
                continue;
            }
            const QRectF narrowest = tryAt(anchor, kLabelPad, height, first);
            if (inArea(narrowest) && !placer.isCovered(narrowest))
                break;
            ++first;
        }
        if (first == tries)
            return Placed::NoRoomAtAll;
        const QString& text = textOf();
        const double width = widthOf(text, strong) + kLabelPad;
        const auto put = [&](const QRectF& rect) {
            placer.take(rect);
            // A change of font or colour only when there is one: each is a
            // group of its own in an SVG file.
            if (strong != boldNow) {
                painter.setFont(strong ? bold : small);
                boldNow = strong;
            }
            painter.setPen(colour);
            if (raster) {
                // A label is as high as its font's line: its text's top
                // left corner is the label's.
                painter.drawStaticText(rect.topLeft(), laidOutText(text, strong));
            } else {
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
            }
            if (labels)
                labels->push_back(Label{text, rect, colour});
            return Placed::Yes;
        };
        // The first place free of all but what was taken soft, for the
        // name of a site that finds no place free of everything.
        std::optional<QRectF> overSoft;
        for (int n = first; n < tries; ++n) {
            const double out = gap + (n / kLabelPlaceCount) * height / 2;
            const double dx = anchor.width() / 2 + out + width / 2;
            const double dy = anchor.height() / 2 + out + height / 2;
            const auto& [sx, sy] = kLabelPlaces[n % kLabelPlaceCount];
            const double left = sx * dx - width / 2, top = sy * dy - height / 2;
            // Surely out of the area (by more than a hair, for the
            // rounding), or surely covered: told so before the place is made.
            const double atLeft = centre.x() + left, atTop = centre.y() + top;
            if (atLeft < areaLeft - kHairPixels || atLeft + width > areaRight + kHairPixels ||
                atTop < areaTop - kHairPixels || atTop + height > areaBottom + kHairPixels)
                continue;
            if (around.surelyCovered(left, top, left + width, top + height, perSquare))
                continue;
            const QRectF rect = tryAt(anchor, width, height, n);
            if (!inArea(rect))
                continue;
            const Placer::Room room = placer.roomAt(rect);
            if (room == Placer::Room::Free)
                return put(rect);
            if (site && room == Placer::Room::OverSoft && !overSoft)
                overSoft = rect;
        }
        return overSoft ? put(*overSoft) : Placed::NoRoomForText;
    };
    // The marks of a place with its dot, as one rectangle: its name goes
    // beside them all.
    // Kept by the place's place in inView, which is in the places' order.
    std::vector<std::optional<QRectF>> marksNear(inView.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const MapPlace* place = &map_.places[static_cast<std::size_t>(
            gathered.slot[static_cast<std::size_t>(markShown[i] - shown_->quests.data())])];
        const auto found = std::lower_bound(inView.begin(), inView.end(), place);
        if (found == inView.end() || *found != place)
            continue;
        std::optional<QRectF>& at = marksNear[static_cast<std::size_t>(found - inView.begin())];
        at = at ? *at | marks[i].rect : marks[i].rect;
    }
    for (std::size_t i = 0; i < inView.size(); ++i) {
        if (std::optional<QRectF>& at = marksNear[i])
            *at |= dotOf(*inView[i]);
    }
    const auto marksAt = [&](const MapPlace& place) -> const std::optional<QRectF>& {
        return marksNear[static_cast<std::size_t>(std::lower_bound(inView.begin(), inView.end(), &place) -
                                                  inView.begin())];
    };
    // The names of quest sites first: a site is known by nothing else.
    for (const MapPlace* near : inView) {
        const MapPlace& place = *near;
        if (!place.town && marksAt(place))
            label([&]() -> const QString& { return nameOf(place); }, *marksAt(place), colours.label, false, true);
    }
    // Then the quests' labels, the most urgent first. Every mark is as
    // large, so the narrowest places tried around one are the same from its
    // centre: worked out once.
    {
        const auto narrowAround = [&](double height) {
            std::vector<Placer::Relative> narrow;
            const QRectF anchor(-mark / 2, -mark / 2, mark, mark);
            for (int n = 0; n < 3 * kLabelPlaceCount; ++n)
                narrow.push_back(placer.relative(tryAt(anchor, kLabelPad, height, n).translated(-anchor.center())));
            return narrow;
        };
        const std::vector<Placer::Relative> narrowSmall = narrowAround(smallHeight);
        const std::vector<Placer::Relative> narrowBold = narrowAround(boldHeight);
        // The marks whose narrowest places are all surely covered find no
        // room for a label of any text. What was covered when the squares
        // were counted stays covered, so that is asked once a mark before
        // the labels, the marks of each place one after another (their
        // squares lie together in memory), and not in the order of urgency,
        // which leaps across the map. On a busy map most marks are so; on
        // a map of few marks the labels' own first tries tell as soon.
        std::vector<char> boxedIn(marks.size(), 0);
        if (marks.size() >= kManyMarks) {
            const std::size_t places = map_.places.size();
            std::vector<int> firstAt(places + 1, 0);
            std::vector<int> slotOfMark(marks.size());
            for (std::size_t i = 0; i < marks.size(); ++i) {
                slotOfMark[i] = gathered.slot[static_cast<std::size_t>(markShown[i] - shown_->quests.data())];
                ++firstAt[static_cast<std::size_t>(slotOfMark[i]) + 1];
            }
            for (std::size_t at = 0; at < places; ++at)
                firstAt[at + 1] += firstAt[at];
            std::vector<int> byPlace(marks.size());
            for (std::size_t i = 0; i < marks.size(); ++i)
                byPlace[static_cast<std::size_t>(firstAt[static_cast<std::size_t>(slotOfMark[i])]++)] =
                    static_cast<int>(i);
            for (const int i : byPlace) {
                const std::size_t at = static_cast<std::size_t>(i);
                const Placer::Around around(placer, marks[at].rect.center());
                const std::vector<Placer::Relative>& narrow = markShown[at]->late ? narrowBold : narrowSmall;
                boxedIn[at] = std::all_of(narrow.begin(), narrow.end(),
                                          [&around](const Placer::Relative& r) { return around.surelyCovered(r); });
            }
        }
        // The marks by their quests' urgency.
        std::vector<std::pair<std::uint64_t, int>> ranked;
        ranked.reserve(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i)
            ranked.emplace_back(gathered.urgency[static_cast<std::size_t>(markShown[i] - shown_->quests.data())],
                                static_cast<int>(i));
        std::sort(ranked.begin(), ranked.end());
        std::vector<int> byUrgency;
        byUrgency.reserve(ranked.size());
        for (const auto& [key, i] : ranked)
            byUrgency.push_back(i);
        for (const int i : byUrgency) {
            if (boxedIn[static_cast<std::size_t>(i)])
                continue;
            const MapShown::Quest* q = markShown[static_cast<std::size_t>(i)];
            const int at = static_cast<int>(q - shown_->quests.data());
            const MapMark& m = marks[static_cast<std::size_t>(i)];
            const auto text = [&]() -> const QString& {
                std::optional<QString>& made = gathered.texts[static_cast<std::size_t>(at)];
                if (!made)
                    made = MarkText(map_.quests[static_cast<std::size_t>(q->index)], *q, shown_->language);
                return *made;
            };
            const QColor colour = q->late ? colours.late : colours.of(m.kind).label;
            // Where the whole label finds no room, the number alone may;
            // not where even the narrowest label finds none (most marks of
            // a busy map), as nothing was taken since.
            if (label(text, m.rect, colour, q->late, false, q->late ? &narrowBold : &narrowSmall) ==
                    Placed::NoRoomForText &&
                q->number > 0) {
                const QString number = QString::number(q->number);
                label([&]() -> const QString& { return number; }, m.rect, colour, q->late);
            }
        }
    }
    // Then the names of the towns with quests, then those of the other towns.
    for (const MapPlace* place : inView) {
        if (place->town && leadTo(*place))
            label([&]() -> const QString& { return nameOf(*place); }, marksAt(*place).value_or(dotOf(*place)),
                  colours.label, false);
    }
    for (const MapPlace* place : inView) {
        if (place->town && !leadTo(*place))
            label([&]() -> const QString& { return nameOf(*place); }, dotOf(*place), colours.town, false);
    }
    painter.setFont(small);

    // The legend, beside the map outside its clip.
    if (beside)
        painter.setClipping(false);
    DrawLegend(painter, colours, legend, legendAt, pt, [&](const QRectF& rect, const QString& text) {
        if (!raster) {
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
            return;
        }
        painter.drawStaticText(QPointF(rect.left(), rect.top() + (rect.height() - smallHeight) / 2),
                               laidOutText(text, false));
    });
    if (beside)
        painter.setClipRect(target_);

    // What the map leaves out.
    if (map_.leftOut > 0) {
        QColor ground = colours.legendGround;
        ground.setAlpha(220);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRect(noteAt);
        painter.setPen(colours.legendText);
        painter.drawText(noteAt, Qt::AlignCenter, note);
    }
    painter.restore();
    return marks;
}
