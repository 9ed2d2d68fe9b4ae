#pragma once

#include <unordered_map>

#include <QAccessibleWidget>
#include <QMetaObject>

class QuestMapView;

// What a screen reader is given of the quest map: each mark drawn as a
// child, in the order shown, named by its quest's lines, with the focus
// mark focused and a press that shows the quest in the report.
class QuestMapAccessible : public QAccessibleWidget {
public:
    explicit QuestMapAccessible(QuestMapView* map);

    // For QAccessible::installFactory: this interface for a QuestMapView,
    // null for anything else.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text text) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

protected:
    ~QuestMapAccessible() override;

private:
    QuestMapView* map() const;
    void dropChildren();

    mutable std::unordered_map<int, QAccessible::Id> children_;  // by quest
    QMetaObject::Connection shownChanged_;
};
