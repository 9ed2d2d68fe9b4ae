/*
 * Shows a report's quests as marks on a map that can be panned, zoomed and walked through with the
 * keyboard. The document's report and show options give shown_, which together with the visible
 * part of the world, world_, goes into a painter that is replaced when one of them changes.
 * Painting fills marks_, and hit tests, tooltips, the focus mark and the accessible children read
 * it, so they know only what was last drawn. Changes that arrive while the widget is hidden just
 * set stale_; freshen() does the work later, when the map is shown or a reader such as questAt()
 * needs it.
 */
#include "ui/QuestMapView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QAccessible>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "core/Calendar.h"
#include "core/Report.h"
#include "core/ReportText.h"
#include "layout/GameText.h"
#include "ui/ReportDocument.h"

namespace {

// The most quests a cluster's tooltip lists.
constexpr int kToolTipQuests = 40;

// The map of no report, made when first asked for: a map is not small.
const QuestMap& NoMap()
{
    static const QuestMap none;
    return none;
}

} // namespace

QuestMapView::QuestMapView(const ReportDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("questMap"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 160);
    connect(&document_, &ReportDocument::reportChanged, this, &QuestMapView::reportChanged);
    connect(&document_, &ReportDocument::showOptionsChanged, this, &QuestMapView::showOptionsChanged);
    connect(&document_, &ReportDocument::questsChanged, this,
            [this](const ReportChanges& changes) { setNewQuests(changes.added); });
    // Each step needs the one before: the shown quests come from the report, the fit from the
    // shown quests, and the painter from all of them.
    report_ = document_.report();
    shown_ = makeShown();
    world_ = MapPainter::fitAll(currentMap(), *shown_);
    updatePainter();
}

std::shared_ptr<const MapShown> QuestMapView::makeShown() const
{
    MapShown shown = report_ ? MapShown::of(*report_, document_.showOptions()) : MapShown{};
    for (MapShown::Quest& quest : shown.quests)
        quest.isNew = std::find(new_.begin(), new_.end(), quest.index) != new_.end();
    // A new object each time: the painter shares the old one by pointer, so it is replaced rather
    // than altered.
    return std::make_shared<const MapShown>(std::move(shown));
}

void QuestMapView::setNewQuests(const std::vector<int>& quests)
{
    // reportChanged() empties new_, so the quests of a reload stay marked only if this runs after
    // it.
    new_ = quests;
    // A map out of date takes them when it is brought up to date.
    if (stale_)
        return;
    shown_ = makeShown();
    updatePainter();
    // Empty until the next paint, so that nothing is hit or focused by a mark of the old set.
    marks_.clear();
    update();
}

const QuestMap& QuestMapView::map() const
{
    freshen();
    return report_ ? report_->map() : NoMap();
}

const MapPainter& QuestMapView::painter() const
{
    freshen();
    return *painter_;
}

const MapShown& QuestMapView::shown() const
{
    freshen();
    return *shown_;
}

void QuestMapView::freshen() const
{
    // Lets const readers set off the delayed work; the cast is needed because refresh() replaces
    // the report, the shown quests and the painter.
    if (stale_)
        const_cast<QuestMapView*>(this)->refresh();
}

void QuestMapView::refresh()
{
    // Cleared first, so that a freshen() reached from the steps below would not start a second
    // refresh.
    stale_ = false;
    report_ = document_.report();
    shown_ = makeShown();
    refit();
}

void QuestMapView::updatePainter()
{
    // The painter is given the map, the shown quests, the world rectangle and the widget's size
    // when it is made, so a change to one of them calls for a new painter. The style, selection
    // included, has to be set again each time.
    painter_ = std::make_unique<MapPainter>(currentMap(), shown_, world_, QRectF(rect()));
    MapStyle style = MapStyle::of(report_.get(), MapColours::forPalette(palette()), landShown_);
    style.selected = selected_;
    painter_->setStyle(std::move(style));
}

void QuestMapView::setLandShown(bool shown)
{
    if (shown == landShown_)
        return;
    landShown_ = shown;
    updatePainter();
    update();
}

bool QuestMapView::hasLand() const
{
    freshen();
    return report_ && report_->land() && report_->land()->status == LandMapRead::Status::Read;
}

void QuestMapView::selectQuest(int quest)
{
    if (quest == selected_)
        return;
    selected_ = quest;
    updatePainter();
    update();
}

void QuestMapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The land and the marks in the colours of the window's palette.
    if (event->type() == QEvent::PaletteChange) {
        updatePainter();
        update();
    }
}

const QuestMap& QuestMapView::currentMap() const
{
    // As map(), but without freshen(), so that the refresh itself and the constructor can use it.
    return report_ ? report_->map() : NoMap();
}

void QuestMapView::reportChanged()
{
    // The quests of another report are others.
    new_.clear();
    selected_ = -1;
    showOptionsChanged();
}

void QuestMapView::showOptionsChanged()
{
    focusQuest_ = -1;
    // A map not shown is brought up to date when it is shown, or asked
    // about: the shown quests of a large report take a while to find. Till
    // then it holds nothing of the report before.
    if (!isVisible()) {
        stale_ = true;
        // Reset before updatePainter(), so that the painter is made with the empty map and not
        // with the old report's.
        report_.reset();
        shown_ = std::make_shared<const MapShown>();
        marks_.clear();
        updatePainter();
    } else {
        refresh();
    }
    // Sent for a hidden map too: the accessible interface drops its children on it, and a listener
    // that asks for shown() brings the map up to date then.
    emit shownChanged();
}

void QuestMapView::refit()
{
    // Once the user has panned or zoomed, the part in view is kept even through a new report,
    // until fitAll() clears moved_.
    if (!moved_)
        world_ = MapPainter::fitAll(currentMap(), *shown_);
    updatePainter();
    marks_.clear();
    update();
}

void QuestMapView::fitAll()
{
    freshen();
    moved_ = false;
    refit();
}

void QuestMapView::zoomBy(double factor, QPointF around)
{
    freshen();
    // How much of the map is shown, in y units as drawn.
    const double size = std::max(world_.width() * MapPainter::kXUnit, world_.height()) / factor;
    // A step that would pass either limit is refused whole, not cut to the limit.
    if (size < 20 || size > 160000)
        return;
    const QPointF at = painter_->toWorld(around);
    // Keeps the point under the cursor in place. With the left edge at 0, a width of 100, the
    // point at 40 and a factor of 2, the new edge is 40 - 40 / 2 = 20 and the width 50; the point
    // is still 40% of the way across.
    world_ = QRectF(at - (at - world_.topLeft()) / factor, world_.size() / factor);
    moved_ = true;
    updatePainter();
    update();
}

int QuestMapView::questAt(const QPointF& point) const
{
    freshen();
    // The last drawn lies on top.
    for (auto mark = marks_.rbegin(); mark != marks_.rend(); ++mark)
        if (mark->rect.adjusted(-1, -1, 1, 1).contains(point))
            return mark->quest;
    return -1;
}

std::vector<int> QuestMapView::clusterAt(const QPointF& point) const
{
    freshen();
    // The topmost mark under the point picks the cluster; the quests returned are all those of
    // that cluster, in drawing order, whether or not their own marks lie under the point.
    const auto top = std::find_if(marks_.rbegin(), marks_.rend(),
                                  [&point](const MapMark& mark) { return mark.rect.adjusted(-1, -1, 1, 1).contains(point); });
    std::vector<int> quests;
    if (top == marks_.rend())
        return quests;
    for (const MapMark& mark : marks_)
        if (mark.cluster == top->cluster)
            quests.push_back(mark.quest);
    return quests;
}

QString QuestMapView::questLines(int quest) const
{
    freshen();
    // Also catches -1 and an index beyond the present report, which give empty text.
    if (!report_ || quest < 0 || quest >= static_cast<int>(report_->quests().size()))
        return {};
    const Report::Quest& shown = report_->quests()[static_cast<std::size_t>(quest)];
    const QuestRecord& record = shown.record;
    QStringList lines;
    for (int i = 0; i < record.lineCount; ++i)
        lines << FromGame(record.lines[i]);
    // The days left follow the deadline, which ends the first line, as in the report.
    if (document_.showOptions().daysLeft && !lines.isEmpty()) {
        if (const std::optional<int> days = report_->daysLeft(shown))
            lines.front() += FromGame(DaysLeftText(*days, report_->language()));
    }
    return lines.join(QLatin1Char('\n'));
}

QString QuestMapView::toolTipAt(const QPointF& point) const
{
    const std::vector<int> quests = clusterAt(point);
    QStringList parts;
    for (std::size_t i = 0; i < quests.size() && i < static_cast<std::size_t>(kToolTipQuests); ++i)
        parts << questLines(quests[i]);
    // For 43 quests the tip lists 40 and ends with "and 3 more quests here"; for 41 it takes the
    // singular.
    if (quests.size() > static_cast<std::size_t>(kToolTipQuests)) {
        const int more = static_cast<int>(quests.size()) - kToolTipQuests;
        parts << (more == 1 ? tr("and 1 more quest here") : tr("and %1 more quests here").arg(more));
    }
    return parts.join(QStringLiteral("\n\n"));
}

void QuestMapView::drawOn(QPainter& painter, const QRectF& target) const
{
    freshen();
    // On paper: the light colours, and the legend beside the map.
    MapPainter drawing(currentMap(), shown_, world_, target);
    MapStyle style = MapStyle::of(report_.get(), MapColours::light(), landShown_);
    style.selected = selected_;
    style.legend = MapStyle::Legend::Beside;
    style.clusters = MapStyle::Clusters::Left;
    drawing.setStyle(std::move(style));
    // The marks that draw() returns are dropped on purpose: marks_ must go on describing the
    // widget, not the page.
    drawing.draw(painter, font());
}

bool QuestMapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void QuestMapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    freshen();
}

void QuestMapView::paintEvent(QPaintEvent*)
{
    freshen();
    QPainter painter(this);
    // The one place where marks_ is filled; the focus ring below needs the new list, so it is
    // drawn after.
    marks_ = painter_->draw(painter, font());
    // The mark with the keyboard's focus, in a ring of the highlight colour.
    const int focus = hasFocus() ? markOf(focusQuest_) : -1;
    if (focus >= 0) {
        // Half a mark's size, turned from points to pixels: at 96 dpi a point is 96 / 72, or about
        // 1.33, pixels.
        const double reach = MapPainter::kMarkPoints * logicalDpiY() / 72.0 / 2;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(marks_[static_cast<std::size_t>(focus)].rect.adjusted(-reach, -reach, reach, reach));
    }
}

int QuestMapView::markOf(int quest) const
{
    if (quest < 0)
        return -1;
    // The place found holds only until marks_ is next cleared or painted, which is why the focus
    // is stored as a quest and looked up again.
    const auto found =
        std::find_if(marks_.begin(), marks_.end(), [quest](const MapMark& mark) { return mark.quest == quest; });
    return found == marks_.end() ? -1 : static_cast<int>(found - marks_.begin());
}

void QuestMapView::chooseQuest(int quest)
{
    // A quest without a mark is ignored, and so is the -1 that a click on empty map gives. The
    // selection is not set here; listeners to questClicked are told, and selectQuest() changes it.
    const int mark = markOf(quest);
    if (mark < 0)
        return;
    setFocusMark(mark);
    emit questClicked(quest);
}

void QuestMapView::setFocusMark(int mark)
{
    // Callers rely on this check: they pass 0 or -1 for a map without marks, and -1 when no mark
    // lies in the direction of an arrow key.
    if (mark < 0 || mark >= static_cast<int>(marks_.size()))
        return;
    focusQuest_ = marks_[static_cast<std::size_t>(mark)].quest;
    update();
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number is the place in marks_, the same numbering that
        // QuestMapAccessible::child() uses.
        event.setChild(mark);
        QAccessible::updateAccessibility(&event);
    }
}

void QuestMapView::moveFocusToward(QPointF direction)
{
    const int from = markOf(focusQuest_);
    if (from < 0) {
        setFocusMark(0);
        return;
    }
    // Of the marks that way, the nearest, those within 45 degrees of it
    // first; a step aside counts twice a step along.
    const QPointF at = marks_[static_cast<std::size_t>(from)].rect.center();
    int best = -1;
    bool bestInCone = false;
    double bestScore = 0;
    for (int i = 0; i < static_cast<int>(marks_.size()); ++i) {
        const QPointF d = marks_[static_cast<std::size_t>(i)].rect.center() - at;
        // The dot product gives the distance along the direction, the cross product the distance
        // to its side. Marks level with or behind the present one are skipped, and so are those
        // with the same centre, which Tab can still reach.
        const double along = d.x() * direction.x() + d.y() * direction.y();
        const double aside = std::abs(d.x() * direction.y() - d.y() * direction.x());
        if (i == from || along <= 0)
            continue;
        const bool inCone = aside <= along;
        const double score = along + 2 * aside;
        // A mark within 45 degrees beats one outside whatever their scores. Going right, a mark at
        // (10, 4) scores 10 + 2 * 4 = 18 and one at (3, 5) scores 13, but the first wins, as 5
        // aside is more than 3 along.
        if (best < 0 || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = i;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    setFocusMark(best);
}

void QuestMapView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Tab comes to the first mark, Shift+Tab to the last; otherwise the
    // focus mark stays, or is the first.
    const int marks = static_cast<int>(marks_.size());
    if (event->reason() == Qt::BacktabFocusReason)
        setFocusMark(marks - 1);
    else if (event->reason() == Qt::TabFocusReason || markOf(focusQuest_) < 0)
        setFocusMark(0);
    else
        setFocusMark(markOf(focusQuest_));
    update();
}

void QuestMapView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool QuestMapView::focusNextPrevChild(bool next)
{
    // Tab goes on from mark to mark, and out of the map after the last.
    const int marks = static_cast<int>(marks_.size());
    const int from = markOf(focusQuest_);
    // With three marks and the focus on the last, Tab gives 3, which is out of range, so the base
    // class moves the focus out of the map. Shift+Tab on the first gives -1 and leaves likewise.
    const int to = from < 0 ? (next ? 0 : marks - 1) : from + (next ? 1 : -1);
    if (hasFocus() && to >= 0 && to < marks) {
        setFocusMark(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void QuestMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Out of date, the map is fitted when it is brought up to date.
    if (stale_)
        return;
    if (!moved_)
        world_ = MapPainter::fitAll(currentMap(), *shown_);
    updatePainter();
}

void QuestMapView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch of 120 zooms by 1.0015^120, about 1.2, and a notch back by its inverse,
    // so the two cancel out.
    zoomBy(std::pow(1.0015, event->angleDelta().y()), event->position());
    event->accept();
}

void QuestMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->pos();
    // The drag is worked out from this starting rectangle, not from the last move, so rounding
    // does not add up.
    pressedWorld_ = world_;
    dragging_ = false;
}

void QuestMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = event->pos() - pressedAt_;
    // A shake of less than 4 pixels in all is still a click: (2, 1) is 3 and does nothing, (2, 2)
    // is 4 and starts the drag. Once started, it stays a drag even if the pointer returns.
    if (!dragging_ && moved.manhattanLength() < 4)
        return;
    dragging_ = true;
    // The world moves against the pointer so that the map follows it: 50 pixels right at 2 pixels
    // a unit shifts the rectangle 25 units left.
    world_ = pressedWorld_.translated(-moved.x() / painter_->xScale(), -moved.y() / painter_->yScale());
    moved_ = true;
    updatePainter();
    update();
}

void QuestMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The end of a drag must not choose the quest that happens to lie under the pointer.
    if (!dragging_)
        chooseQuest(questAt(event->position()));
    dragging_ = false;
}

void QuestMapView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Home && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        fitAll();
        return;
    }
    if (!(event->modifiers() & Qt::AltModifier)) {
        const QPointF centre = QRectF(rect()).center();
        switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards plus is Shift with the equals key, so the bare key zooms in too.
        case Qt::Key_Equal:
            zoomBy(1.25, centre);
            return;
        case Qt::Key_Minus:
            // The inverse of 1.25, so plus and then minus restores the size.
            zoomBy(0.8, centre);
            return;
        case Qt::Key_Right:
            moveFocusToward(QPointF(1, 0));
            return;
        case Qt::Key_Left:
            moveFocusToward(QPointF(-1, 0));
            return;
        case Qt::Key_Up:
            moveFocusToward(QPointF(0, -1));
            return;
        case Qt::Key_Down:
            moveFocusToward(QPointF(0, 1));
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Without a focus mark the key goes on to the base class, so that a parent can take
            // it.
            if (markOf(focusQuest_) >= 0) {
                chooseQuest(focusQuest_);
                return;
            }
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}
