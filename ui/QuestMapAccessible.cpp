/*
 * Gives assistive technology a tree for the map widget: the widget's interface makes a button
 * child for a drawn mark when one is asked for, and keeps its registered id by quest index. A
 * child looks up its place and state in the map's current marks at each call, so panning and
 * zooming need no update here. When the map signals shownChanged, the children are dropped and a
 * reorder event is sent, since an index may then stand for another quest.
 */
#include "ui/QuestMapAccessible.h"

#include <QCoreApplication>
#include <QPointer>

#include "ui/QuestMapView.h"

namespace {

// A quest's mark on the map, named by the quest's lines; pressing it shows
// the quest in the report, as a click does. It holds only the quest's index
// and asks the map for the rest.
class MarkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MarkAccessible(QuestMapView* map, int quest) : map_(map), quest_(quest) {}

    bool isValid() const override { return map_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* map = parent();
        return map ? map->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return map_ ? QAccessible::queryAccessibleInterface(map_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text text) const override
    {
        return map_ && text == QAccessible::Name ? map_->questLines(quest_) : QString();
    }

    QRect rect() const override
    {
        const int mark = map_ ? map_->markOf(quest_) : -1;
        if (mark < 0)
            return {};
        // Grown outward to whole pixels: a mark from 10.4 to 20.2 becomes one from 10 to 21.
        const QRect at = map_->marks()[static_cast<std::size_t>(mark)].rect.toAlignedRect();
        return QRect(map_->mapToGlobal(at.topLeft()), at.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!map_)
            return state;
        state.focusable = true;
        state.focused = map_->hasFocus() && map_->focusQuest() == quest_;
        // A quest without a mark counts as invisible, as does every mark while the map is hidden.
        state.invisible = map_->markOf(quest_) < 0 || !map_->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the action base must come before the conversion to void*: with two base
        // classes, that base's address need not be the object's own.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (map_ && action == pressAction())
            map_->chooseQuest(quest_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Turns null when the map is destroyed, so a child that a client still holds reports itself
    // invalid instead of reaching a dead widget.
    QPointer<QuestMapView> map_;
    int quest_;
};

} // namespace

QuestMapAccessible::QuestMapAccessible(QuestMapView* map) : QAccessibleWidget(map, QAccessible::Canvas)
{
    // The marks of other quests are others.
    shownChanged_ = QObject::connect(map, &QuestMapView::shownChanged, map, [this] {
        // Dropped before the event goes out, so that a client asking again on hearing it gets
        // children made anew.
        dropChildren();
        QAccessibleEvent reordered(widget(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    });
}

QuestMapAccessible::~QuestMapAccessible()
{
    // The connection's context is the map, not this object, so it would outlive this interface and
    // the lambda would run with a dangling this.
    QObject::disconnect(shownChanged_);
    dropChildren();
}

QAccessibleInterface* QuestMapAccessible::create(const QString& className, QObject* object)
{
    // Null tells Qt to go on looking for another factory.
    if (className == QLatin1String("QuestMapView"))
        if (auto* map = qobject_cast<QuestMapView*>(object))
            return new QuestMapAccessible(map);
    return nullptr;
}

QuestMapView* QuestMapAccessible::map() const
{
    // The cast holds because the constructor takes nothing but a QuestMapView.
    return static_cast<QuestMapView*>(widget());
}

QString QuestMapAccessible::text(QAccessible::Text text) const
{
    if (text == QAccessible::Name)
        return QCoreApplication::translate("QuestMap", "Quest map");
    return QAccessibleWidget::text(text);
}

int QuestMapAccessible::childCount() const
{
    return static_cast<int>(map()->marks().size());
}

QAccessibleInterface* QuestMapAccessible::child(int index) const
{
    const std::vector<MapMark>& marks = map()->marks();
    if (index < 0 || index >= static_cast<int>(marks.size()))
        return nullptr;
    // Kept by quest, not by place: a quest whose mark goes from place 5 to place 2 keeps its
    // interface and id.
    const int quest = marks[static_cast<std::size_t>(index)].quest;
    if (const auto found = children_.find(quest); found != children_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new MarkAccessible(map(), quest);
    // Registering hands the object to Qt's registry; dropChildren() ends its life through the id.
    children_.emplace(quest, QAccessible::registerAccessibleInterface(made));
    return made;
}

int QuestMapAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Finds only children that child() has made; one whose quest has lost its mark gives -1
    // through markOf().
    for (const auto& [quest, id] : children_)
        if (QAccessible::accessibleInterface(id) == child)
            return map()->markOf(quest);
    return -1;
}

QAccessibleInterface* QuestMapAccessible::childAt(int x, int y) const
{
    const int quest = map()->questAt(map()->mapFromGlobal(QPoint(x, y)));
    const int mark = map()->markOf(quest);
    return mark >= 0 ? child(mark) : nullptr;
}

QAccessibleInterface* QuestMapAccessible::focusChild() const
{
    // With no focus mark, markOf() gives -1, which child() turns into null.
    return map()->hasFocus() ? child(map()->markOf(map()->focusQuest())) : nullptr;
}

void QuestMapAccessible::dropChildren()
{
    // Deleting by id both unregisters the interface and frees it.
    for (const auto& [quest, id] : children_)
        QAccessible::deleteAccessibleInterface(id);
    children_.clear();
}
