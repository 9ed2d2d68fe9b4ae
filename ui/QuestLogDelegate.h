#pragma once

#include <functional>
#include <vector>

#include <QStyledItemDelegate>

#include "ui/QuestLogFilter.h"

// Draws a cell of the quest log as the style does, with the find's
// matches in it marked in the highlight colour: the current match fully,
// the others at about a third, as the report marks them.
class QuestLogDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `matches` gives a cell's matches (a proxy index), and `current` the
    // current one of them, -1 for none.
    struct Marks {
        std::vector<QuestLogFilter::CellMatch> matches;
        int current = -1;
    };
    using MarksOf = std::function<Marks(const QModelIndex& index)>;
    explicit QuestLogDelegate(MarksOf marks, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MarksOf marks_;
};
