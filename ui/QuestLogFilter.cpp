#include "ui/QuestLogFilter.h"

#include <utility>

#include <QPalette>

#include "core/GameTextFinder.h"
#include "core/QuestLog.h"
#include "ui/QuestLogModel.h"

QuestLogFilter::QuestLogFilter(QuestLogModel& model, QObject* parent) : QSortFilterProxyModel(parent), model_(model)
{
    // The model's own reset is seen before the rows are filtered again.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        shown_.clear();
        matches_.clear();
        pinned_.clear();
        hidden_.clear();
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, &QuestLogFilter::modelReset);
    // Sorting and filtering as the log is told to, not on every change of a cell.
    setDynamicSortFilter(false);
    setSourceModel(&model_);
}

void QuestLogFilter::modelReset()
{
    if (shownAfterReset_)
        shown_ = shownRows(shownAfterReset_());
    if (!findText_.isEmpty()) {
        findMatches();
        refilter();
    }
}

void QuestLogFilter::refilter()
{
    invalidateFilter();
    // Rows that come back are put where the sort has them: the filter
    // alone does not, with the sort not kept up on every change.
    if (sortColumn() >= 0)
        sort(saveOrder_ ? -1 : sortColumn(), sortOrder());
}

std::vector<bool> QuestLogFilter::shownRows(const std::vector<int>& quests) const
{
    std::vector<bool> shown(static_cast<std::size_t>(model_.rowCount()), false);
    for (const int quest : quests)
        if (quest >= 0 && quest < model_.rowCount())
            shown[static_cast<std::size_t>(quest)] = true;
    return shown;
}

void QuestLogFilter::setShownQuests(const std::vector<int>& quests)
{
    std::vector<bool> shown = shownRows(quests);
    // The same rows: filtered and sorted as they stand.
    if (shown == shown_)
        return;
    shown_ = std::move(shown);
    refilter();
}

void QuestLogFilter::setShownAfterReset(std::function<std::vector<int>()> shown)
{
    shownAfterReset_ = std::move(shown);
}

void QuestLogFilter::setFind(const QString& text, const std::vector<bool>& searched)
{
    if (text == findText_ && searched == searched_)
        return;
    findText_ = text;
    searched_ = searched;
    findMatches();
    refilter();
}

void QuestLogFilter::findMatches()
{
    matches_.clear();
    if (findText_.isEmpty())
        return;
    const GameTextFinder finder(findText_.toStdU16String());
    const int rows = model_.rowCount();
    const int columns = model_.columnCount();
    matches_.resize(static_cast<std::size_t>(rows));
    std::vector<GameTextFinder::Match> found;
    std::array<std::string, kQuestColumnCount> cells;
    for (int row = 0; row < rows; ++row) {
        model_.findTexts(row, cells);
        for (int column = 0; column < columns; ++column) {
            if (!searched_.empty() &&
                (column >= static_cast<int>(searched_.size()) || !searched_[static_cast<std::size_t>(column)]))
                continue;
            found.clear();
            finder.FindIn(cells[static_cast<std::size_t>(column)], found);
            for (const GameTextFinder::Match& match : found)
                matches_[static_cast<std::size_t>(row)].push_back(
                    CellMatch{column, static_cast<int>(match.start), static_cast<int>(match.length)});
        }
    }
}

const std::vector<QuestLogFilter::CellMatch>& QuestLogFilter::matchesOf(int sourceRow) const
{
    static const std::vector<CellMatch> none;
    if (sourceRow < 0 || sourceRow >= static_cast<int>(matches_.size()))
        return none;
    return matches_[static_cast<std::size_t>(sourceRow)];
}

bool QuestLogFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto row = static_cast<std::size_t>(sourceRow);
    if (!shown_.empty() && (row >= shown_.size() || !shown_[row]))
        return false;
    if (!hiddenShown_ && isHidden(sourceRow))
        return false;
    if (!findText_.isEmpty())
        return row < matches_.size() && !matches_[row].empty();
    return true;
}

bool QuestLogFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftPinned = isPinned(left.row());
    if (leftPinned != isPinned(right.row())) {
        // First in either order: a descending sort turns the answer round.
        return sortOrder() == Qt::AscendingOrder ? leftPinned : !leftPinned;
    }
    if (saveOrder_)
        return left.row() < right.row();
    const int order = model_.compare(left.row(), right.row(), left.column());
    // Alike: in the save's order, whatever order the rows stood in before.
    return order != 0 ? order < 0 : left.row() < right.row();
}

void QuestLogFilter::sort(int column, Qt::SortOrder order)
{
    saveOrder_ = column < 0;
    // The save's order is a sort too, once pins may come first.
    QSortFilterProxyModel::sort(saveOrder_ ? 0 : column, saveOrder_ ? Qt::AscendingOrder : order);
}

QVariant QuestLogFilter::data(const QModelIndex& index, int role) const
{
    const int row = index.isValid() ? mapToSource(index).row() : -1;
    const bool pinned = isPinned(row);
    const bool hidden = isHidden(row);
    if (pinned || hidden) {
        if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) &&
            index.column() == static_cast<int>(QuestColumn::Status)) {
            QString text = QSortFilterProxyModel::data(index, role).toString();
            // A cell read as shown has no accessible text of its own.
            if (text.isEmpty())
                text = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
            if (pinned)
                text += tr(", pinned");
            if (hidden)
                text += tr(", hidden");
            return text;
        }
        if (role == Qt::ForegroundRole && hidden)
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
    }
    return QSortFilterProxyModel::data(index, role);
}

void QuestLogFilter::setMarks(std::vector<bool> pinned, std::vector<bool> hidden)
{
    pinned_ = std::move(pinned);
    hidden_ = std::move(hidden);
    // Filtered and sorted anew: the rows stay as the sort asks.
    invalidate();
}

void QuestLogFilter::setHiddenShown(bool shown)
{
    if (shown == hiddenShown_)
        return;
    hiddenShown_ = shown;
    refilter();
}
