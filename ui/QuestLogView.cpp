/*
 * Shows the quest log as a table that can be sorted and searched, with a summary and a band of
 * changes above it, or a notice in its place when there is no report. The table stays dormant,
 * without a model, until the log is shown or its rows are asked for; wake() then has fillTable()
 * apply the header, sort and selection held back so far. Changes of the document reach the model
 * first and then this view, which hands the filter the quests to show. Find steps through a cached
 * list of matches in screen order, which matchesMoved() drops when rows or columns move.
 */
#include "ui/QuestLogView.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/QuestLogDelegate.h"
#include "ui/QuestLogFilter.h"
#include "ui/QuestLogModel.h"
#include "ui/ReportDocument.h"
#include "ui/Settings.h"

namespace {

constexpr int Column(QuestColumn column)
{
    return static_cast<int>(column);
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The filter is built on the model, so model_ has to be initialised before filter_.
QuestLogView::QuestLogView(ReportDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), model_(new QuestLogModel(document, this)),
      filter_(new QuestLogFilter(*model_, this))
{
    setObjectName(QStringLiteral("questLog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_);

    tablePage_ = new QWidget(stack_);
    auto* page = new QVBoxLayout(tablePage_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // What changed with the last reload, until dismissed.
    band_ = new QWidget(tablePage_);
    band_->setObjectName(QStringLiteral("changesBand"));
    // Without its own background filled, the band would show its parent's and the role set next
    // would have no effect.
    band_->setAutoFillBackground(true);
    band_->setBackgroundRole(QPalette::ToolTipBase);
    band_->setForegroundRole(QPalette::ToolTipText);
    auto* bandRow = new QHBoxLayout(band_);
    bandRow->setContentsMargins(6, 3, 6, 3);
    bandText_ = new QLabel(band_);
    bandText_->setObjectName(QStringLiteral("changesText"));
    bandText_->setWordWrap(true);
    // Plain text, so that a quest's words are never read as markup.
    bandText_->setTextFormat(Qt::PlainText);
    bandText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* dismiss = new QToolButton(band_);
    dismiss->setObjectName(QStringLiteral("dismissChanges"));
    dismiss->setText(tr("Dismiss"));
    dismiss->setToolTip(tr("Hide what changed since the save before"));
    bandRow->addWidget(bandText_, 1);
    bandRow->addWidget(dismiss, 0, Qt::AlignTop);
    connect(dismiss, &QToolButton::clicked, this, &QuestLogView::dismissChanges);
    band_->hide();
    page->addWidget(band_);

    summary_ = new QLabel(tablePage_);
    summary_->setObjectName(QStringLiteral("questSummary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setMargin(summary_->fontMetrics().height() / 4);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->addWidget(summary_);

    table_ = new QTableView(tablePage_);
    table_->setObjectName(QStringLiteral("questTable"));
    table_->setAccessibleName(tr("Quest Log"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // No click or key opens an editor by itself, even where the model lets the Notes column be
    // edited; editing has to be started by a call.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    // Tab moves on to the next widget instead of from cell to cell.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    // Rows of one height, so that a save of thousands of quests is not
    // measured row by row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* header = table_->horizontalHeader();
    // Once moved, a column's place on screen differs from its number, which is why the matches are
    // put in order by visualIndex().
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // Asked for each cell the delegate draws. The index is the filter's, while matches are kept by
    // the model's row, so the row is mapped first.
    table_->setItemDelegate(new QuestLogDelegate(
        [this](const QModelIndex& index) {
            QuestLogDelegate::Marks marks;
            if (filter_->findText().isEmpty())
                return marks;
            const int row = filter_->mapToSource(index).row();
            // Cached between changes, so drawing many cells does not put the matches in order
            // again each time.
            const std::vector<ShownMatch>& shown = shownMatches();
            const ShownMatch* current = current_ >= 0 && current_ < static_cast<int>(shown.size())
                                            ? &shown[static_cast<std::size_t>(current_)]
                                            : nullptr;
            int inCell = 0;
            for (const QuestLogFilter::CellMatch& match : filter_->matchesOf(row)) {
                if (match.column != index.column())
                    continue;
                // The current match is known by row, column and its number within the cell. inCell
                // counts this column's matches only, just as shownMatches() does; the two counts
                // must agree or the wrong match is marked.
                if (current && current->sourceRow == row && current->column == match.column &&
                    current->inCell == inCell)
                    marks.current = static_cast<int>(marks.matches.size());
                marks.matches.push_back(match);
                ++inCell;
            }
            return marks;
        },
        table_));
    page->addWidget(table_, 1);
    stack_->addWidget(tablePage_);
    // Focus given to the log goes to the table, so that the keys work there at once.
    setFocusProxy(table_);

    notice_ = new QLabel(stack_);
    notice_->setObjectName(QStringLiteral("questLogNotice"));
    notice_->setWordWrap(true);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setMargin(notice_->fontMetrics().height());
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notice_->setAutoFillBackground(true);
    notice_->setBackgroundRole(QPalette::Base);
    stack_->addWidget(notice_);

    // The columns' order, widths and sort as last left, given to the table
    // with its rows.
    savedHeader_ = Settings().questLogHeader();
    // Widths from the first rows alone: a save of thousands of quests is
    // not measured row by row (0, "the rows in sight", measures every row
    // of a table not yet laid out).
    header->setResizeContentsPrecision(50);
    // Kept to tell a change of Sort By from a change of any other option, which must not undo a
    // sort chosen on the header.
    sortBy_ = document_.showOptions().sortBy;
    // A function and not a list, so that the report and the options are read as they are when the
    // filter calls it.
    filter_->setShownAfterReset([this] {
        const Report* report = model_->report();
        return report ? ShownQuests(*report, document_.showOptions()) : std::vector<int>{};
    });

    // The model connected itself to this signal in its constructor, and slots run in the order
    // they were connected, so it already holds the new report when this view's slot runs.
    connect(&document_, &ReportDocument::reportChanged, this, &QuestLogView::reportChanged);
    connect(&document_, &ReportDocument::showOptionsChanged, this, &QuestLogView::showOptionsChanged);
    connect(&document_, &ReportDocument::questsChanged, this, &QuestLogView::questsChanged);
    // What moves the rows or columns moves the order of the matches.
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &QuestLogView::matchesMoved);
    connect(filter_, &QAbstractItemModel::modelReset, this, &QuestLogView::matchesMoved);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &QuestLogView::matchesMoved);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &QuestLogView::matchesMoved);
    connect(header, &QHeaderView::sectionMoved, this, &QuestLogView::matchesMoved);
    // Sets the page and the summary for what the document holds now, as no signal tells of a
    // report it had before.
    reportChanged();
}

QuestLogView::~QuestLogView() = default;

QTableView* QuestLogView::table() const
{
    // Callers get a table with its model and selection model set; before the first fill there
    // would be neither.
    wake();
    return table_;
}

bool QuestLogView::event(QEvent* event)
{
    // Filled before the event is passed on, so that the rows are there for the first painting.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::Show)
        wake();
    return QWidget::event(event);
}

void QuestLogView::wake() const
{
    // Asking for the rows is no change of the log as the caller sees it.
    if (dormant_)
        const_cast<QuestLogView*>(this)->fillTable();
}

void QuestLogView::fillTable()
{
    // Cleared first: selectQuest() and sortLike() would otherwise put their work off again, and
    // selectedQuest() would call back in here through wake().
    dormant_ = false;
    table_->setModel(filter_);
    // setModel() creates the selection model, so there is nothing to connect to any earlier.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit questSelected(selectedQuest()); });
    // The deadline, late first, at a first start.
    QHeaderView* header = table_->horizontalHeader();
    table_->setSortingEnabled(true);
    // A stored state that the header cannot read is treated like a first start.
    if (savedHeader_.isEmpty() || !header->restoreState(savedHeader_)) {
        table_->sortByColumn(Column(QuestColumn::Deadline), Qt::AscendingOrder);
    } else {
        // The rows follow the restored sort indicator, and the restored widths count as set, so
        // that they are not measured over.
        table_->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
        widthsSet_ = true;
    }
    savedHeader_.clear();
    // What Sort By chose since, as it would have sorted the log then.
    if (pendingSort_)
        sortLike(*pendingSort_);
    // Applied after the stored sort, so that the later choice wins.
    pendingSort_.reset();
    if (model_->report()) {
        filter_->setShownQuests(ShownQuests(*model_->report(), document_.showOptions()));
        updateColumns();
        if (!widthsSet_) {
            table_->resizeColumnsToContents();
            widthsSet_ = true;
        }
    }
    // The selection comes last, as a quest can only be found among the rows once the filter knows
    // which are shown.
    matchesMoved();
    if (pendingQuest_ >= 0)
        selectQuest(std::exchange(pendingQuest_, -1));
}

void QuestLogView::reportChanged()
{
    // The band told of the report before. questsChanged() fills it again, so that signal has to
    // come after this one.
    band_->hide();
    bandText_->clear();
    // An index into the report before would select an unrelated quest in this one.
    pendingQuest_ = -1;
    const Report* report = model_->report();
    stack_->setCurrentWidget(report ? tablePage_ : static_cast<QWidget*>(notice_));
    updateSummary();
    // Sorted again as they are filtered: another report's rows come in the
    // save's order. (Without the table nothing asks for the rows yet.)
    if (report)
        filter_->setShownQuests(ShownQuests(*report, document_.showOptions()));
    if (dormant_)
        return;
    updateColumns();
    // Measured once only, with the first report that comes; later reports keep the widths the user
    // has set.
    if (report && !widthsSet_) {
        // At a first start the columns fit the first quests' texts.
        table_->resizeColumnsToContents();
        widthsSet_ = true;
    }
    matchesMoved();
}

void QuestLogView::showOptionsChanged()
{
    const ShowOptions& options = document_.showOptions();
    // Sort By sorts the log too; a click on a header sorts it alone.
    const bool sorted = options.sortBy != sortBy_;
    // Stored before the dormant return below, or the same choice would count as a change again the
    // next time.
    sortBy_ = options.sortBy;
    updateSummary();
    if (const Report* report = model_->report())
        filter_->setShownQuests(ShownQuests(*report, options));
    if (dormant_) {
        if (sorted)
            pendingSort_ = options.sortBy;
        return;
    }
    if (sorted)
        sortLike(options.sortBy);
    updateColumns();
    matchesMoved();
}

void QuestLogView::sortLike(SortBy sort)
{
    // Without a model there is nothing to sort; only the latest choice is kept, for fillTable().
    if (dormant_) {
        pendingSort_ = sort;
        return;
    }
    switch (sort) {
    case SortBy::SaveOrder:
        // Column -1 takes the sort indicator away and asks for the unsorted order, which is that
        // of the save.
        table_->sortByColumn(-1, Qt::AscendingOrder);
        break;
    case SortBy::Deadline:
        table_->sortByColumn(Column(QuestColumn::Deadline), Qt::AscendingOrder);
        break;
    case SortBy::Nearest:
        table_->sortByColumn(Column(QuestColumn::Distance), Qt::AscendingOrder);
        break;
    }
}

void QuestLogView::updateColumns()
{
    // Days Left shows or hides the days' column, as it does the days in
    // the report's lines.
    table_->setColumnHidden(Column(QuestColumn::DaysLeft), !document_.showOptions().daysLeft);
    // A find under way is set again, so that a hidden Days Left column is not searched and a shown
    // one is. The callers run matchesMoved() afterwards, which renews the list of matches.
    if (!filter_->findText().isEmpty()) {
        std::vector<bool> searched(static_cast<std::size_t>(kQuestColumnCount), true);
        searched[static_cast<std::size_t>(Column(QuestColumn::DaysLeft))] = document_.showOptions().daysLeft;
        filter_->setFind(filter_->findText(), searched);
    }
}

void QuestLogView::updateSummary()
{
    const Report* report = model_->report();
    const QString text =
        report ? FromUtf8(SummaryLine(*report, document_.showOptions(), report->language())) : QString();
    summary_->setText(text);
    // Without a report the text is empty, and the label then takes up no room.
    summary_->setVisible(!text.isEmpty());
    table_->setAccessibleDescription(text);
}

QWidget* QuestLogView::paintedWidget() const
{
    // The table paints its rows on its viewport, not on itself.
    return stack_->currentWidget() == tablePage_ ? table_->viewport() : static_cast<QWidget*>(notice_);
}

void QuestLogView::setNotice(const QString& notice)
{
    notice_->setText(notice);
}

void QuestLogView::questsChanged(const ReportChanges& changes)
{
    const Report* after = model_->report();
    // Nothing to tell without an earlier report to compare with, or when no quest came or went.
    if (!after || !changes.before || (changes.added.empty() && changes.gone == 0))
        return;
    QStringList parts;
    // A suffix of "3" gives DKSAVE3.SAV.
    const QString since = QStringLiteral("DKSAVE%1.SAV").arg(QString::fromUtf8(changes.beforeSuffix.c_str()));
    if (!changes.added.empty())
        parts << tr("%1 new since %2, in bold").arg(changes.added.size()).arg(since);
    const SinceChanges found = ChangesSince(*changes.before, *after, after->language());
    if (!found.gone.empty()) {
        QStringList names;
        // gone.index counts in the report before, so the line has to be made from that one; in the
        // new report it would name another quest.
        for (const GoneQuest& gone : found.gone)
            names << FromUtf8(QuestLineText(*changes.before, gone.index));
        // Both values are put in by one call: with two, a percent sign and digit in the first
        // would be taken for a place to fill.
        parts << tr("Done since %1: %2").arg(since, names.join(QStringLiteral("; ")));
    }
    if (parts.isEmpty())
        return;
    bandText_->setText(parts.join(QLatin1Char('\n')));
    band_->show();
}

void QuestLogView::dismissChanges()
{
    band_->hide();
    bandText_->clear();
}

std::vector<int> QuestLogView::shownQuests() const
{
    wake();
    std::vector<int> quests;
    quests.reserve(static_cast<std::size_t>(filter_->rowCount()));
    // The rows come as filtered and sorted on screen, but the numbers are the quests' indices in
    // the report.
    for (int row = 0; row < filter_->rowCount(); ++row)
        quests.push_back(filter_->mapToSource(filter_->index(row, 0)).row());
    return quests;
}

int QuestLogView::selectedQuest() const
{
    // The selection model is null until the table has been filled.
    wake();
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : filter_->mapToSource(rows.front()).row();
}

void QuestLogView::selectQuest(int quest)
{
    // Selected with the rows, which a selection in the report alone does
    // not need yet.
    if (dormant_) {
        // Only the last request is kept, so a -1 also cancels an earlier one.
        pendingQuest_ = quest;
        return;
    }
    // A quest selected already is left alone: no scrolling, and no second round of signals when a
    // listener of questSelected calls back.
    if (quest == selectedQuest())
        return;
    // A number out of range gives an invalid index, as mapping does for a quest the filter leaves
    // out; either way the selection is cleared.
    const QModelIndex source = quest >= 0 && quest < model_->rowCount() ? model_->index(quest, 0) : QModelIndex();
    const QModelIndex shown = filter_->mapFromSource(source);
    QItemSelectionModel* selection = table_->selectionModel();
    if (!shown.isValid()) {
        selection->clearSelection();
        return;
    }
    // The keyboard stays in its column. With no current cell the column is -1, which becomes 0.
    const int column = std::max(0, selection->currentIndex().column());
    selection->setCurrentIndex(shown.siblingAtColumn(column),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(shown);
}

void QuestLogView::setFindText(const QString& text)
{
    // No find, as before: nothing to find in.
    if (dormant_ && text.isEmpty() && filter_->findText().isEmpty())
        return;
    // The order of the matches depends on the table's rows and columns, so a real find needs them
    // filled.
    wake();
    std::vector<bool> searched(static_cast<std::size_t>(kQuestColumnCount), true);
    searched[static_cast<std::size_t>(Column(QuestColumn::DaysLeft))] = document_.showOptions().daysLeft;
    // The same text again keeps the match the user has stepped to.
    if (text == filter_->findText())
        return;
    filter_->setFind(text, searched);
    // A new find starts at its first match on screen; set before matchesMoved(), which redraws and
    // tells listeners.
    current_ = 0;
    matchesMoved();
    showMatch();
}

const QString& QuestLogView::findText() const
{
    return filter_->findText();
}

int QuestLogView::matchCount() const
{
    return static_cast<int>(shownMatches().size());
}

const std::vector<QuestLogView::ShownMatch>& QuestLogView::shownMatches() const
{
    if (matchesValid_)
        return shownMatches_;
    shownMatches_.clear();
    // Set before the return for an empty find, so that this answer is kept too.
    matchesValid_ = true;
    if (filter_->findText().isEmpty())
        return shownMatches_;
    const QHeaderView* header = table_->horizontalHeader();
    struct Found {
        int visual;
        int column;
        int inCell;
    };
    std::vector<Found> inRow;
    for (int row = 0; row < filter_->rowCount(); ++row) {
        const int source = filter_->mapToSource(filter_->index(row, 0)).row();
        inRow.clear();
        std::vector<int> perColumn(static_cast<std::size_t>(kQuestColumnCount), 0);
        for (const QuestLogFilter::CellMatch& match : filter_->matchesOf(source)) {
            // A match in a hidden column could not be seen, so it is neither counted nor stepped
            // to.
            if (header->isSectionHidden(match.column))
                continue;
            inRow.push_back(Found{header->visualIndex(match.column), match.column,
                                  perColumn[static_cast<std::size_t>(match.column)]++});
        }
        // Stable, so that matches in one cell keep their order. With column 5 moved in front of
        // column 4, two matches in 4 and one in 5 come out as 5, 4, 4, with inCell 0, 0, 1.
        std::stable_sort(inRow.begin(), inRow.end(),
                         [](const Found& a, const Found& b) { return a.visual < b.visual; });
        for (const Found& found : inRow)
            shownMatches_.push_back(ShownMatch{source, found.column, found.inCell});
    }
    return shownMatches_;
}

void QuestLogView::matchesMoved()
{
    // Must come first, as matchCount() below would otherwise count the old list.
    matchesValid_ = false;
    // The position is kept, not the match itself: at 7 with three matches left it becomes 2, and
    // with none it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, matchCount() - 1));
    table_->viewport()->update();
    emit findChanged();
}

void QuestLogView::findNext()
{
    wake();
    if (matchCount() == 0)
        return;
    // Wraps from the last match to the first: of five, 4 goes to (4 + 1) % 5 = 0.
    current_ = (current_ + 1) % matchCount();
    showMatch();
}

void QuestLogView::findPrevious()
{
    wake();
    if (matchCount() == 0)
        return;
    // The count is added before the remainder so that the number never turns negative: of five, 0
    // goes to (0 + 5 - 1) % 5 = 4.
    current_ = (current_ + matchCount() - 1) % matchCount();
    showMatch();
}

void QuestLogView::showMatch()
{
    const std::vector<ShownMatch>& shown = shownMatches();
    if (!shown.empty()) {
        // In range because matchesMoved() clamps current_ whenever the list is dropped, and the
        // steps wrap within the count.
        const ShownMatch& match = shown[static_cast<std::size_t>(current_)];
        const QModelIndex at = filter_->mapFromSource(model_->index(match.sourceRow, match.column));
        // The cell comes into sight and takes the keyboard's place, which a
        // screen reader follows; the row selected stays.
        table_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        table_->scrollTo(at);
    }
    // Redrawn whole, since the cell that held the current mark until now has to lose it.
    table_->viewport()->update();
    emit findChanged();
}

void QuestLogView::addPane(QWidget* pane)
{
    // The pane becomes a child of the table's page, shares the height with the table, and goes out
    // of sight with it when the notice is shown.
    static_cast<QVBoxLayout*>(tablePage_->layout())->addWidget(pane, 1);
}

void QuestLogView::saveHeader() const
{
    // A log never filled keeps the header as it was, unless Sort By sorted it.
    if (dormant_ && !pendingSort_)
        return;
    // Fills a dormant table first, so that the pending sort is laid over the stored order and
    // widths, and all of them are saved together.
    wake();
    Settings().setQuestLogHeader(table_->horizontalHeader()->saveState());
}
