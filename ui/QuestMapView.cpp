#include "ui/QuestMapView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include <QBuffer>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>

#include "core/Report.h"
#include "core/ReportText.h"
#include "ui/CoreText.h"
#include "ui/ReportDocument.h"

namespace {

const QColor kPaper(0xf6, 0xf0, 0xe0);
const QColor kLand(0x40, 0x40, 0x40);
const QColor kDeliver(0x1f, 0x5f, 0xbf);
const QColor kReturn(0x2e, 0x8b, 0x3a);
const QColor kRaubritter(0xc0, 0x39, 0x2b);
constexpr double kMark = 9;       // a mark's size in pixels
constexpr double kTownDot = 2.5;  // a town's dot's radius


const QuestMap kNoMap;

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

// The mark of a kind in `rect`: a square where an item is to be fetched
// for delivery, a triangle where one is to be returned, a diamond where a
// Raubritter waits.
void DrawMark(QPainter& painter, QuestKind kind, const QRectF& rect)
{
    painter.setPen(QPen(ColourOf(kind).darker(150), 1));
    painter.setBrush(ColourOf(kind));
    const QPointF c = rect.center();
    switch (kind) {
    case QuestKind::DeliverItem:
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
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

QString DeadlineText(const MapQuest& quest)
{
    if (quest.noLimit)
        return QCoreApplication::translate("QuestMap", "no limit");
    std::string date;
    AppendDate(date, quest.date.year, quest.date.month, quest.date.day);
    return QCoreApplication::translate("QuestMap", "by %1").arg(QString::fromStdString(date));
}

// Where labels may still go: the rectangles taken so far, kept in a grid
// so that tens of thousands of labels are placed quickly.
class Placer {
public:
    bool Free(const QRectF& rect) const
    {
        bool free = true;
        ForCells(rect, [&](long long cell) {
            const auto found = cells_.find(cell);
            if (found == cells_.end())
                return;
            for (const QRectF& taken : found->second)
                if (taken.intersects(rect))
                    free = false;
        });
        return free;
    }
    void Take(const QRectF& rect)
    {
        ForCells(rect, [&](long long cell) { cells_[cell].push_back(rect); });
    }

private:
    static constexpr double kCell = 48;
    template <typename F>
    void ForCells(const QRectF& rect, F&& f) const
    {
        const auto at = [](double v) { return static_cast<long long>(std::floor(v / kCell)); };
        for (long long x = at(rect.left()); x <= at(rect.right()); ++x)
            for (long long y = at(rect.top()); y <= at(rect.bottom()); ++y)
                f(x * 1000003LL + y);
    }
    std::unordered_map<long long, std::vector<QRectF>> cells_;
};

} // namespace

MapPainter::MapPainter(const QuestMap& map, const QRectF& world, const QRectF& target)
    : map_(map), world_(world), target_(target)
{
    const double w = std::max(world.width(), 1e-6);
    const double h = std::max(world.height(), 1e-6);
    scale_ = std::min(target.width() / w, target.height() / h);
    offset_ = target.center() - world.center() * scale_;
}

QRectF MapPainter::FitAll(const QuestMap& map)
{
    // The box of the points, kept by hand: Qt's united() passes over boxes
    // of no size, which single points are.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    const auto include = [&](const MapPlace& place) {
        left = any ? std::min<double>(left, place.x) : place.x;
        right = any ? std::max<double>(right, place.x) : place.x;
        top = any ? std::min<double>(top, place.y) : place.y;
        bottom = any ? std::max<double>(bottom, place.y) : place.y;
        any = true;
    };
    for (const MapQuest& quest : map.quests) {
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
        return QRectF(0, 0, 327, 931);
    // Room around, for the marks and labels at the edge.
    const double pad = std::max(right - left, bottom - top) * 0.08 + 10;
    return QRectF(QPointF(left - pad, top - pad), QPointF(right + pad, bottom + pad));
}

QPointF MapPainter::ToView(double x, double y) const
{
    return QPointF(x, y) * scale_ + offset_;
}

QPointF MapPainter::ToWorld(const QPointF& view) const
{
    return (view - offset_) / scale_;
}

std::vector<MapMark> MapPainter::Draw(QPainter& painter, const QFont& font, std::vector<Label>* labels) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(target_);
    painter.fillRect(target_, kPaper);
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    painter.setFont(small);
    const QFontMetricsF metrics(small, painter.device());
    Placer placer;

    // The legend first, so that no label covers it.
    const QString legendTexts[] = {QCoreApplication::translate("QuestMap", "Deliver"), QCoreApplication::translate("QuestMap", "Return"), QCoreApplication::translate("QuestMap", "Raubritter"), QCoreApplication::translate("QuestMap", "Town")};
    double legendWidth = 0;
    for (const QString& text : legendTexts)
        legendWidth = std::max(legendWidth, metrics.horizontalAdvance(text));
    const double row = std::max(metrics.height(), kMark + 3);
    const QRectF legend(target_.left() + 6, target_.top() + 6, legendWidth + kMark + 18, row * 4 + 8);
    placer.Take(legend);

    // The lines from deliver quests' sites to their delivery towns.
    QPen line(kDeliver, 1, Qt::DashLine);
    line.setColor(QColor(kDeliver.red(), kDeliver.green(), kDeliver.blue(), 140));
    painter.setPen(line);
    for (const MapQuest& quest : map_.quests) {
        const MapPlace* from = map_.Place(quest.destination);
        const MapPlace* to = quest.delivery >= 0 ? map_.Place(quest.delivery) : nullptr;
        if (from && to)
            painter.drawLine(ToView(from->x, from->y), ToView(to->x, to->y));
    }

    // The towns as dots, the other places as rings; no label covers them.
    for (const MapPlace& place : map_.places) {
        const QPointF at = ToView(place.x, place.y);
        if (place.town) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLand);
        } else {
            painter.setPen(QPen(kLand, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(at, kTownDot, kTownDot);
        placer.Take(QRectF(at.x() - kTownDot, at.y() - kTownDot, 2 * kTownDot, 2 * kTownDot));
    }

    // One mark per quest, side by side where several share a place.
    std::vector<MapMark> marks;
    std::unordered_map<int, int> atPlace;
    std::unordered_map<int, bool> questTown;
    for (std::size_t i = 0; i < map_.quests.size(); ++i) {
        const MapQuest& quest = map_.quests[i];
        if (quest.delivery >= 0)
            questTown[quest.delivery] = true;
        const MapPlace* place = map_.Place(quest.destination);
        if (!place)
            continue;
        questTown[quest.destination] = true;
        const int n = atPlace[quest.destination]++;
        const QPointF centre = ToView(place->x, place->y) +
                               QPointF((n % 4) * (kMark + 2) + kMark / 2 + 2, (n / 4) * (kMark + 2) - kMark / 2);
        const QRectF rect(centre.x() - kMark / 2, centre.y() - kMark / 2, kMark, kMark);
        if (!rect.intersects(target_))
            continue;
        DrawMark(painter, quest.kind, rect);
        placer.Take(rect);
        marks.push_back(MapMark{static_cast<int>(i), quest.kind, rect});
    }

    // The labels, the most important first; one that would cover another
    // is left out.
    painter.setPen(Qt::black);
    const auto label = [&](const QString& text, const QRectF& anchor, const QColor& colour) {
        const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
        const QRectF candidates[] = {
            {QPointF(anchor.right() + 2, anchor.center().y() - size.height() / 2), size},
            {QPointF(anchor.left() - 2 - size.width(), anchor.center().y() - size.height() / 2), size},
            {QPointF(anchor.center().x() - size.width() / 2, anchor.top() - 1 - size.height()), size},
            {QPointF(anchor.center().x() - size.width() / 2, anchor.bottom() + 1), size},
        };
        for (const QRectF& rect : candidates) {
            if (!target_.contains(rect) || !placer.Free(rect))
                continue;
            placer.Take(rect);
            painter.setPen(colour);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
            if (labels)
                labels->push_back(Label{text, rect});
            return;
        }
    };
    const auto dotOf = [&](const MapPlace& place) {
        const QPointF c = ToView(place.x, place.y);
        return QRectF(c.x() - kTownDot, c.y() - kTownDot, 2 * kTownDot, 2 * kTownDot);
    };
    // The marks of a place with its dot, as one rectangle: its name goes
    // beside them all.
    std::unordered_map<int, QRectF> marksAt;
    for (const MapMark& mark : marks)
        marksAt[map_.quests[static_cast<std::size_t>(mark.quest)].destination] |= mark.rect;
    for (const MapPlace& place : map_.places) {
        if (marksAt.count(place.index))
            marksAt[place.index] |= dotOf(place);
    }
    for (const MapPlace& place : map_.places) {
        if (!place.town && marksAt.count(place.index))
            label(FromGame(place.name), marksAt[place.index], Qt::black);
    }
    for (const MapPlace& place : map_.places) {
        if (place.town && questTown.count(place.index))
            label(FromGame(place.name), marksAt.count(place.index) ? marksAt[place.index] : dotOf(place), Qt::black);
    }
    for (const MapMark& mark : marks)
        label(DeadlineText(map_.quests[static_cast<std::size_t>(mark.quest)]), mark.rect, ColourOf(mark.kind).darker(130));
    for (const MapPlace& place : map_.places) {
        if (place.town && !questTown.count(place.index))
            label(FromGame(place.name), dotOf(place), kLand);
    }

    // The legend.
    painter.setPen(QPen(kLand, 1));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(legend);
    const QuestKind kinds[] = {QuestKind::DeliverItem, QuestKind::ReturnItem, QuestKind::Raubritter};
    for (int i = 0; i < 4; ++i) {
        const double y = legend.top() + 4 + i * row;
        const QRectF sample(legend.left() + 5, y + (row - kMark) / 2, kMark, kMark);
        if (i < 3) {
            DrawMark(painter, kinds[i], sample);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kLand);
            painter.drawEllipse(sample.center(), kTownDot, kTownDot);
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(sample.right() + 6, y, legendWidth + 4, row), Qt::AlignLeft | Qt::AlignVCenter,
                         legendTexts[i]);
    }

    // What the map leaves out.
    if (map_.leftOut > 0) {
        const QString note = map_.leftOut == 1
                                 ? QCoreApplication::translate("QuestMap", "1 place left out: its coordinates lie off the map")
                                 : QCoreApplication::translate("QuestMap", "%1 places left out: their coordinates lie off the map").arg(map_.leftOut);
        const QRectF at(target_.left() + 6, target_.bottom() - metrics.height() - 6,
                        metrics.horizontalAdvance(note) + 8, metrics.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRect(at);
        painter.setPen(Qt::black);
        painter.drawText(at, Qt::AlignCenter, note);
    }
    painter.restore();
    return marks;
}

bool IsMapFileName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

QByteArray MapFileBytes(const QuestMap& map, const QString& fileName, const QString& title)
{
    const QRectF world = MapPainter::FitAll(map);
    constexpr int kWidth = 1200;
    const int height = std::clamp(static_cast<int>(std::lround(kWidth * world.height() / world.width())), 600, 2400);
    const QRectF target(0, 0, kWidth, height);
    const MapPainter drawing(map, world, target);
    QFont font;
    font.setPointSizeF(10);

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(QSize(kWidth, height));
        svg.setViewBox(target);
        svg.setTitle(title);
        svg.setResolution(96);
        QPainter painter(&svg);
        drawing.Draw(painter, font);
        painter.end();
        return bytes.data();
    }
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImage image(kWidth, height, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);  // 96 dots per inch
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawing.Draw(painter, font);
        painter.end();
        image.save(&bytes, "PNG");
        return bytes.data();
    }
    return {};
}

QuestMapView::QuestMapView(const ReportDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("questMap"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 160);
    connect(&document_, &ReportDocument::reportChanged, this, &QuestMapView::reportChanged);
    report_ = document_.report();
    world_ = MapPainter::FitAll(map());
    UpdatePainter();
}

const QuestMap& QuestMapView::map() const
{
    return report_ ? report_->map() : kNoMap;
}

void QuestMapView::UpdatePainter()
{
    painter_ = std::make_unique<MapPainter>(map(), world_, QRectF(rect()));
}

void QuestMapView::reportChanged()
{
    report_ = document_.report();
    Refit();
}

void QuestMapView::Refit()
{
    if (!moved_)
        world_ = MapPainter::FitAll(map());
    UpdatePainter();
    marks_.clear();
    update();
}

void QuestMapView::fitAll()
{
    moved_ = false;
    Refit();
}

void QuestMapView::zoomBy(double factor, QPointF around)
{
    const double width = world_.width() / factor;
    if (width < 5 || width > 40000)
        return;
    const QPointF at = painter_->ToWorld(around);
    world_ = QRectF(at - (at - world_.topLeft()) / factor, world_.size() / factor);
    moved_ = true;
    UpdatePainter();
    update();
}

int QuestMapView::questAt(const QPointF& point) const
{
    // The last drawn lies on top.
    for (auto mark = marks_.rbegin(); mark != marks_.rend(); ++mark)
        if (mark->rect.adjusted(-1, -1, 1, 1).contains(point))
            return mark->quest;
    return -1;
}

QString QuestMapView::questLines(int quest) const
{
    if (!report_ || quest < 0 || quest >= static_cast<int>(report_->quests().size()))
        return {};
    const QuestRecord& record = report_->quests()[static_cast<std::size_t>(quest)].record;
    QStringList lines;
    for (int i = 0; i < record.lineCount; ++i)
        lines << FromGame(record.lines[i]);
    return lines.join(QLatin1Char('\n'));
}

std::optional<PrintFailure> QuestMapView::print(QPrinter& printer, const Deliver& deliver)
{
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print"));
    const int result = runPrintDialog ? runPrintDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return std::nullopt;
    QBuffer document;
    std::unique_ptr<QPdfWriter> writer;
    QPagedPaintDevice* device = &printer;
    if (deliver && CanDeliver(printer)) {
        document.open(QIODevice::WriteOnly);
        writer = DeliveryWriter(printer, document);
        device = writer.get();
    }
    QPainter painter;
    if (!painter.begin(device))
        return PrintFailure{};
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    MapPainter(map(), world_, page).Draw(painter, font());
    if (!painter.end())
        return PrintFailure{};
    if (!writer)
        return std::nullopt;
    writer.reset();
    return deliver(document.data(), printer);
}

bool QuestMapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int quest = questAt(help->pos());
        if (quest >= 0)
            QToolTip::showText(help->globalPos(), questLines(quest), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void QuestMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    marks_ = painter_->Draw(painter, font());
}

void QuestMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!moved_)
        world_ = MapPainter::FitAll(map());
    UpdatePainter();
}

void QuestMapView::wheelEvent(QWheelEvent* event)
{
    zoomBy(std::pow(1.0015, event->angleDelta().y()), event->position());
    event->accept();
}

void QuestMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->pos();
    pressedWorld_ = world_;
    dragging_ = false;
}

void QuestMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->pos() - pressedAt_;
    if (!dragging_ && moved.manhattanLength() < 4)
        return;
    dragging_ = true;
    world_ = pressedWorld_.translated(-moved.x() / painter_->scale(), -moved.y() / painter_->scale());
    moved_ = true;
    UpdatePainter();
    update();
}

void QuestMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (!dragging_) {
        const int quest = questAt(event->position());
        if (quest >= 0)
            emit questClicked(quest);
    }
    dragging_ = false;
}

void QuestMapView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF centre = QRectF(rect()).center();
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            zoomBy(1.25, centre);
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            zoomBy(0.8, centre);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
