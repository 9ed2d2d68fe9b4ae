/*
 * Joins the player's notes, pins and hidden quests, kept under a key for each quest, to the log's
 * rows, which know a quest by its index in the report. Changes made here go to the notes object,
 * whose signal leads to marksOfNotesChanged(), and that passes them on to the model and the
 * filter. A new report first drops the cached keys, then opens its party's notes. Problems the
 * notes return are sent out by tell().
 */
#include "ui/QuestLogMarks.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTableView>

#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/QuestLogFilter.h"
#include "ui/QuestLogModel.h"
#include "ui/QuestLogView.h"
#include "ui/QuestNotes.h"
#include "ui/ReportDocument.h"

QuestLogMarks::QuestLogMarks(ReportDocument& document, QuestLogView& log, QuestNotes& notes, QObject* parent)
    : QObject(parent), document_(document), log_(log), notes_(notes)
{
    // The model reads and writes notes through these two callbacks. Both hold this object's
    // pointer, so it must live as long as the model uses them.
    log_.model().setNotes([this](int quest) { return noteOf(quest); });
    log_.model().setNoteWriter([this](int quest, const QString& note) { setNote(quest, note); });
    // Connected after the model and the log, which take the report first.
    connect(&document_, &ReportDocument::reportChanged, this, &QuestLogMarks::reportChanged);
    connect(&notes_, &QuestNotes::marksChanged, this, &QuestLogMarks::marksOfNotesChanged);
}

std::string QuestLogMarks::keyOf(int quest) const
{
    // Made when first asked for: a party without notes needs none.
    const std::shared_ptr<const Report>& report = document_.report();
    // The flag, not an empty list, says whether the keys are made, so a report without quests is
    // not gone through at each call. An index out of range, or no report, gives an empty key.
    if (!keysMade_ && report) {
        for (const QuestIdentity& identity : IdentitiesOf(*report))
            keys_.push_back(IdentityKey(identity));
        keysMade_ = true;
    }
    return quest >= 0 && quest < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(quest)]
                                                                : std::string();
}

QuestMark QuestLogMarks::markOf(int quest) const
{
    // Leaves before keyOf(), so that the keys are not made for nothing.
    if (notes_.marks().empty())
        return {};
    const std::string key = keyOf(quest);
    return key.empty() ? QuestMark{} : notes_.mark(key);
}

QString QuestLogMarks::noteOf(int quest) const
{
    return markOf(quest).note;
}

bool QuestLogMarks::isPinned(int quest) const
{
    return markOf(quest).pinned;
}

bool QuestLogMarks::isHidden(int quest) const
{
    return markOf(quest).hidden;
}

void QuestLogMarks::reportChanged()
{
    // The keys go by the old report's indices, so they must go before any mark is asked for. The
    // filter drops its pins and hidden rows when the model is reset, and marked_ follows it.
    keys_.clear();
    keysMade_ = false;
    marked_ = false;
    const std::shared_ptr<const Report>& report = document_.report();
    if (!report) {
        emit marksChanged();
        return;
    }
    // Another party's notes tell marksChanged(), which shows them.
    tell(notes_.openParty(report->header(), document_.folder()));
    // Needed even when the party is the same, as the new rows have no marks yet.
    marksOfNotesChanged();
}

void QuestLogMarks::marksOfNotesChanged()
{
    log_.model().notesChanged();
    const std::size_t quests = document_.report() ? document_.report()->quests().size() : 0;
    std::vector<bool> pinned;
    std::vector<bool> hidden;
    bool any = false;
    if (!notes_.marks().empty()) {
        pinned.assign(quests, false);
        hidden.assign(quests, false);
        // Called only to fill keys_. The loop relies on one key for each quest, since the lists
        // are sized by the quests and indexed by the keys.
        keyOf(0);
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const QuestMark mark = notes_.mark(keys_[i]);
            pinned[i] = mark.pinned;
            hidden[i] = mark.hidden;
            any = any || mark.pinned || mark.hidden;
        }
    }
    // A log without any pin or hidden quest is not sorted once more.
    if (any || marked_)
        log_.filter().setMarks(std::move(pinned), std::move(hidden));
    marked_ = any;
    if (any) {
        // The status' words grow by the marks' ("open, pinned"): its column
        // widens to show them, and never narrows what the player set.
        QTableView* table = log_.table();
        const int status = static_cast<int>(QuestColumn::Status);
        // QTableView makes this method protected while its base class has it public; the call is
        // virtual, so the table's own version still runs.
        const int wanted = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(status);
        if (table->columnWidth(status) < wanted)
            table->setColumnWidth(status, wanted);
    }
    emit marksChanged();
}

int QuestLogMarks::currentQuest() const
{
    const QModelIndex current = log_.table()->currentIndex();
    // The current cell is a row of the filter and has to be mapped back to the quest's index.
    // Callers take a negative result as no quest.
    if (current.isValid())
        return log_.filter().mapToSource(current).row();
    return log_.selectedQuest();
}

void QuestLogMarks::editNote()
{
    const int quest = currentQuest();
    if (quest < 0)
        return;
    QTableView* table = log_.table();
    const QModelIndex cell =
        log_.filter().mapFromSource(log_.model().index(quest, static_cast<int>(QuestColumn::Notes)));
    // A quest that the filter leaves out has no cell to edit.
    if (!cell.isValid())
        return;
    table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(cell);
    table->setFocus();
    table->edit(cell);
}

void QuestLogMarks::setNote(int quest, const QString& note)
{
    // Without a key there is nothing to store the note under. A note of spaces alone is passed on
    // as an empty one.
    const std::string key = keyOf(quest);
    if (!key.empty())
        tell(notes_.setNote(key, note.trimmed()));
}

void QuestLogMarks::togglePinned()
{
    // Taken before the pin changes: the sort may then move the row, but the index in the report
    // stays the same.
    const int quest = currentQuest();
    if (quest >= 0)
        tell(notes_.setPinned(keyOf(quest), !isPinned(quest)));
    // The row keeps the keyboard's place wherever it moved to.
    log_.selectQuest(quest);
    if (quest >= 0)
        log_.table()->scrollTo(log_.table()->currentIndex());
}

void QuestLogMarks::toggleHidden()
{
    // Unlike a pinned row, the row may now be gone from the log, so it is not selected again.
    const int quest = currentQuest();
    if (quest >= 0)
        tell(notes_.setHidden(keyOf(quest), !isHidden(quest)));
}

void QuestLogMarks::setHiddenShown(bool shown)
{
    log_.filter().setHiddenShown(shown);
    emit marksChanged();
}

bool QuestLogMarks::hiddenShown() const
{
    return log_.filter().hiddenShown();
}

void QuestLogMarks::tell(const std::optional<NotesProblem>& found)
{
    if (found)
        emit problem(*found);
}

QString QuestLogMarks::copyText() const
{
    const QHeaderView* header = log_.table()->horizontalHeader();
    std::vector<int> columns;
    // Goes by the order on screen: with column 2 dragged to the front and column 1 hidden, columns
    // 0 to 2 are copied as 2, 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(column);
    }
    const QuestLogModel& model = log_.model();
    // Takes a function from column to text, so that the header and the quests share the same
    // columns and tabs.
    const auto line = [&columns](const auto& cell) {
        QStringList cells;
        for (const int column : columns)
            cells << cell(column);
        return cells.join(QLatin1Char('\t'));
    };
    QStringList lines;
    lines << line([&model](int column) { return model.headerData(column, Qt::Horizontal).toString(); });
    const int selected = log_.selectedQuest();
    // A selected quest is copied alone; with none selected, all the shown ones are.
    const std::vector<int> quests = selected >= 0 ? std::vector<int>{selected} : log_.shownQuests();
    for (const int quest : quests)
        lines << line([&model, quest](int column) { return model.text(quest, column); });
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
