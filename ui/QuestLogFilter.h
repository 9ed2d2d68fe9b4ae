#pragma once

#include <vector>

#include <QSortFilterProxyModel>
#include <QString>

class QuestLogModel;

// The quest log's rows as shown: the quests the report's options show
// (Sort By's kinds and Late Only), narrowed by a find to the rows where it
// matches, and sorted by a column as the model compares its cells (ties in
// the save's order). Without a sort column the rows stand in the save's order.
class QuestLogFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit QuestLogFilter(QuestLogModel& model, QObject* parent = nullptr);

    // The quests shown, as indices in the report; all of them until set.
    void setShownQuests(const std::vector<int>& quests);

    // Where the find matches in one cell: its column, and the start and
    // length of the match in the cell's text.
    struct CellMatch {
        int column = 0;
        int start = 0;
        int length = 0;
    };
    // Finds `text` as a player types it (GameTextFinder: any case, ä as ä,
    // ae or a) in the cells of the columns `searched` says (by model
    // column; an empty list searches all), and narrows the rows to those
    // where it matches; an empty text shows every row shown.
    void setFind(const QString& text, const std::vector<bool>& searched = {});
    const QString& findText() const { return findText_; }
    // The matches in a row of the model, left to right by column; empty
    // for a row without any, or with no find.
    const std::vector<CellMatch>& matchesOf(int sourceRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void modelReset();
    void findMatches();

    QuestLogModel& model_;
    std::vector<bool> shown_;  // by row of the model; empty: all
    QString findText_;
    std::vector<bool> searched_;
    std::vector<std::vector<CellMatch>> matches_;  // by row of the model
};
