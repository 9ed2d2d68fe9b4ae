/*
 * Presents the gone quests as a flat, read-only table of text. setQuests() replaces the rows and
 * works out an identity key for each; quests_ and keys_ therefore run in parallel, and a row's
 * note is looked up by its key whenever the cell is drawn. Both data() and rowText() take their
 * words from text(), so what is copied matches what is shown.
 */
#include "ui/FinishedQuestsModel.h"

#include <QStringList>

#include "ui/QuestNotes.h"

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The log's own column of each of this table's, for its head.
constexpr QuestColumn kLogColumn[] = {QuestColumn::Status, QuestColumn::Status, QuestColumn::Deadline,
                                      QuestColumn::Kind,   QuestColumn::What,   QuestColumn::From,
                                      QuestColumn::To,     QuestColumn::Giver,  QuestColumn::Notes};

}  // namespace

FinishedQuestsModel::FinishedQuestsModel(QObject* parent) : QAbstractTableModel(parent) {}

void FinishedQuestsModel::setQuests(std::vector<GoneQuest> quests, ReportLanguage language)
{
    beginResetModel();
    quests_ = std::move(quests);
    language_ = language;
    keys_.clear();
    keys_.reserve(quests_.size());
    for (const GoneQuest& quest : quests_)
        keys_.push_back(IdentityKey(quest.id));
    endResetModel();
    // The column heads are worded in the language too, which may have changed with the quests.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// The old notes are disconnected first, so their changes no longer reach this table. Null leaves
// the Notes column blank.
void FinishedQuestsModel::setNotes(const QuestNotes* notes)
{
    if (notes_)
        disconnect(notes_, nullptr, this, nullptr);
    notes_ = notes;
    if (notes_)
        connect(notes_, &QuestNotes::marksChanged, this, &FinishedQuestsModel::notesChanged);
    notesChanged();
}

// Refreshes the whole Notes column: with 5 quests, rows 0 to 4 of column 8. An empty table has no
// valid index to name, hence the test.
void FinishedQuestsModel::notesChanged()
{
    if (!quests_.empty())
        emit dataChanged(index(0, Notes), index(rowCount() - 1, Notes), {Qt::DisplayRole});
}

int FinishedQuestsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(quests_.size());
}

int FinishedQuestsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Does not check the row: callers must pass one from 0 to rowCount() - 1. A quest last seen under
// suffix 07 gives DKSAVE07.SAV.
QString FinishedQuestsModel::text(int row, int column) const
{
    const GoneQuest& quest = quests_[static_cast<std::size_t>(row)];
    switch (static_cast<Column>(column)) {
    case Status:
        return FromUtf8(GoneWords(quest.expired, language_));
    case LastSeen:
        return QStringLiteral("DKSAVE%1.SAV").arg(FromUtf8(quest.lastSeen));
    case Deadline:
        return FromUtf8(quest.cells.deadline);
    case Kind:
        return FromUtf8(quest.cells.kind);
    case What:
        return FromUtf8(quest.cells.what);
    case From:
        return FromUtf8(quest.cells.from);
    case To:
        return FromUtf8(quest.cells.to);
    case Giver:
        return FromUtf8(quest.cells.giver);
    case Notes:
        return notes_ ? notes_->mark(keys_[static_cast<std::size_t>(row)]).note : QString();
    case ColumnCount:
        break;
    }
    return {};
}

QVariant FinishedQuestsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case ExpiredRole:
        return quests_[static_cast<std::size_t>(index.row())].expired;
    default:
        return {};
    }
}

// kLogColumn is indexed by this table's column, so its order must follow the Column enum. Its
// entry for LastSeen only fills the place, as that head is returned before the lookup.
QVariant FinishedQuestsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == LastSeen)
        return tr("Last Seen");
    return FromUtf8(ColumnHead(kLogColumn[section], language_));
}

// Takes the model's own row, not a sorted view's. Empty cells keep their place, so nine cells are
// joined by eight tabs.
QString FinishedQuestsModel::rowText(int row) const
{
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column)
        cells << text(row, column);
    return cells.join(QLatin1Char('\t'));
}
