#pragma once

#include <functional>
#include <vector>

#include <QSortFilterProxyModel>
#include <QString>

class QuestLogModel;

// The quest log's rows as shown: the quests the report's options show
// (Sort By's kinds and Late Only), narrowed by a find to the rows where it
// matches, and sorted by a column as the model compares its cells (alike
// ones in the save's order, or its reverse when sorted the other way). Without a sort column the rows stand in the
// save's order.
class QuestLogFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit QuestLogFilter(QuestLogModel& model, QObject* parent = nullptr);

    // The quests shown, as indices in the report; all of them until set.
    void setShownQuests(const std::vector<int>& quests);
    // The quests shown after each reset of the model, asked for before the
    // rows are filtered again: a new report's rows are then filtered and
    // sorted once, not once whole and again as shown.
    void setShownAfterReset(std::function<std::vector<int>()> shown);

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

    // The player's pins and hidden quests, by index in the report (none
    // until set): pinned rows stand first whatever the sort, in its order
    // among themselves; hidden rows are left out unless shown.
    void setMarks(std::vector<bool> pinned, std::vector<bool> hidden);
    void setHiddenShown(bool shown);
    bool hiddenShown() const { return hiddenShown_; }
    bool isPinned(int sourceRow) const { return marked(pinned_, sourceRow); }
    bool isHidden(int sourceRow) const { return marked(hidden_, sourceRow); }

    // Column -1 is the save's order, with the pinned rows first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The model's, but for the marks: a pinned or hidden quest's status
    // says so in words too ("late, pinned"), and a hidden one shown is
    // drawn in the palette's disabled text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    static bool marked(const std::vector<bool>& marks, int row)
    {
        return row >= 0 && row < static_cast<int>(marks.size()) && marks[static_cast<std::size_t>(row)];
    }
    void modelReset();
    std::vector<bool> shownRows(const std::vector<int>& quests) const;
    void refilter();
    void findMatches();

    QuestLogModel& model_;
    std::vector<bool> shown_;  // by row of the model; empty: all
    std::function<std::vector<int>()> shownAfterReset_;
    QString findText_;
    std::vector<bool> searched_;
    std::vector<std::vector<CellMatch>> matches_;  // by row of the model
    std::vector<bool> pinned_;
    std::vector<bool> hidden_;
    bool hiddenShown_ = false;
    // Sorted in the save's order: by the pins alone, then the rows.
    bool saveOrder_ = true;
};
