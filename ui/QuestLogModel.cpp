/*
 * Serves the quests of the document's report to a table view as texts, marks and sort keys.
 * reset() takes over the report and empties what was made for the one before; after that, row()
 * makes a row's texts on demand in a pool of bounded size, while statuses and most sort keys are
 * worked out at their first use and kept until the next reset. Rows stay in the report's order:
 * compare() only ranks two of them for whoever sorts. The const methods fill these mutable caches
 * without a lock, so one model must not be read from two threads at once.
 */
#include "ui/QuestLogModel.h"

#include <algorithm>
#include <limits>

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "core/GameCharset.h"
#include "core/Report.h"
#include "core/ShowOptions.h"
#include "ui/Contrast.h"
#include "ui/ReportDocument.h"

namespace {

// The greatest key, so that a quest without the value sorted by comes last in ascending order.
constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();

constexpr int Column(QuestColumn column)
{
    return static_cast<int>(column);
}

// The game's byte of each character the game's text can show; 0 (which
// nothing typed finds) for the others. The inverse of GameChar, so that
// the cells of the core's words and of the game's names are found as the
// report's lines are.
void GameBytesOf(const QString& text, std::string& out)
{
    // Built once, at the first call. The table has an entry for each 16-bit unit, so no character
    // of a text can index past its end, and entries that stay 0 mean no byte.
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> table(0x10000, 0);
        // From the top down, so that ASCII wins where two bytes show alike.
        for (int byte = 255; byte > 0; --byte)
            table[GameChar(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
        return table;
    }();
    // One byte for each unit of the text, so that a match's position in the bytes is its position
    // in the text as well. The caller's string is written over, which lets its storage serve row
    // after row.
    out.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>(bytes[text[i].unicode()]);
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::int64_t DateKey(const QuestDate& date)
{
    // A month below 13 and a day below 32 keep the keys in the dates' order: year 1, month 2, day
    // 31 gives (13 + 2) * 32 + 31 = 511, and day 1 of month 3 gives 16 * 32 + 1 = 513.
    return (static_cast<std::int64_t>(date.year) * 13 + date.month) * 32 + date.day;
}

}  // namespace

struct QuestLogModel::Row {
    std::array<QString, kQuestColumnCount> texts;
};

QuestLogModel::QuestLogModel(const ReportDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document)
{
    connect(&document_, &ReportDocument::reportChanged, this, &QuestLogModel::reset);
    // The marks need the rows that reset() has sized, and reset() clears them, so this signal has
    // to come after reportChanged.
    connect(&document_, &ReportDocument::questsChanged, this,
            [this](const ReportChanges& changes) { setNewQuests(changes.added); });
    // The document may hold a report already, for which no signal will come.
    reset();
}

// Defined here, where Row is complete: the pool cannot destroy its rows where Row is only
// declared.
QuestLogModel::~QuestLogModel() = default;

void QuestLogModel::reset()
{
    beginResetModel();
    // The model holds a share of the report, so it stays alive for the rows until the next reset,
    // whatever the document does meanwhile.
    report_ = document_.report();
    language_ = report_ ? report_->language() : document_.language();
    for (int column = 0; column < kQuestColumnCount; ++column)
        heads_[static_cast<std::size_t>(column)] =
            FromUtf8(std::string(ColumnHead(static_cast<QuestColumn>(column), language_)));
    // Pool, owners and slots refer to each other by index and must be emptied together, or a slot
    // would show a quest of the report before.
    pool_.clear();
    ownerOf_.clear();
    slotOf_.clear();
    nextSlot_ = 0;
    statuses_.clear();
    compasses_.clear();
    // An empty vector of keys means "not made yet" to the methods that make them, so clearing is
    // all it takes to have them worked out anew.
    for (std::vector<std::int64_t>& ranks : ranks_)
        ranks.clear();
    deadlineKeys_.clear();
    daysKeys_.clear();
    distanceKeys_.clear();
    new_.clear();
    if (report_) {
        // From here on the size of slotOf_ is the number of rows, whether their texts are made or
        // not; without a report it stays 0.
        const std::size_t count = report_->quests().size();
        slotOf_.assign(count, -1);
        // Only the deadline's keys now, which the first sort asks for; the
        // others when first asked for.
        statuses_.assign(count, kNoStatus);
        deadlineKeys_.reserve(count);
        for (const Report::Quest& quest : report_->quests())
            deadlineKeys_.push_back(quest.record.noLimit ? kLast : DateKey(quest.record.date));
    }
    endResetModel();
}

int QuestLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(slotOf_.size());
}

int QuestLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kQuestColumnCount;
}

QModelIndex QuestLogModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= static_cast<int>(slotOf_.size()) ||
        column >= kQuestColumnCount)
        return {};
    return createIndex(row, column);
}

void QuestLogModel::fill(Row& row, int quest) const
{
    const QuestCells cells = CellsOf(*report_, quest, language_);
    // The position in this array is the column's number, so its order must follow QuestColumn. The
    // note is no cell of the core and is looked up apart.
    const std::string* texts[] = {&cells.statusText,   &cells.daysLeftText, &cells.deadline, &cells.kind,
                                  &cells.what,         &cells.from,         &cells.to,       &cells.giver,
                                  &cells.distanceText, &cells.directionText};
    for (std::size_t column = 0; column < std::size(texts); ++column)
        row.texts[column] = FromUtf8(*texts[column]);
    row.texts[Column(QuestColumn::Notes)] = notes_ ? notes_(quest) : QString();
}

// The reference holds only until the next call that makes a row: the pool may move as it grows, or
// the slot may be given to another quest.
const QuestLogModel::Row& QuestLogModel::row(int index) const
{
    const int cached = slotOf_[static_cast<std::size_t>(index)];
    if (cached >= 0)
        return pool_[static_cast<std::size_t>(cached)];
    // A slot of its own while there are free ones, else the one filled
    // longest ago: the rows in sight stay, and a save of thousands of
    // quests keeps no more than kCachedRows of them made.
    int slot = 0;
    if (pool_.size() < kCachedRows) {
        slot = static_cast<int>(pool_.size());
        pool_.emplace_back();
        ownerOf_.push_back(index);
    } else {
        // Slots are reused in the order they were filled, and a row being read again does not
        // postpone its turn. With 1024 slots taken, the next new row gets slot 0 and nextSlot_
        // becomes 1; after slot 1023 it wraps to 0.
        slot = nextSlot_;
        nextSlot_ = (nextSlot_ + 1) % static_cast<int>(kCachedRows);
        // The quest that loses the slot must forget it, or it would show the texts of the new
        // owner.
        slotOf_[static_cast<std::size_t>(ownerOf_[static_cast<std::size_t>(slot)])] = -1;
        ownerOf_[static_cast<std::size_t>(slot)] = index;
    }
    slotOf_[static_cast<std::size_t>(index)] = slot;
    Row& made = pool_[static_cast<std::size_t>(slot)];
    fill(made, index);
    return made;
}

const QString& QuestLogModel::text(int row, int column) const
{
    return this->row(row).texts[static_cast<std::size_t>(column)];
}

void QuestLogModel::findTexts(int row, std::array<std::string, kQuestColumnCount>& out) const
{
    // A row not made is made apart, and not kept: a find goes through
    // every row.
    const int cached = slotOf_[static_cast<std::size_t>(row)];
    const Row* texts = cached >= 0 ? &pool_[static_cast<std::size_t>(cached)] : nullptr;
    // Going through row() instead would push the rows in sight out of the pool and end the
    // references text() has handed out.
    Row apart;
    if (!texts) {
        fill(apart, row);
        texts = &apart;
    }
    for (std::size_t column = 0; column < out.size(); ++column)
        GameBytesOf(texts->texts[column], out[column]);
}

QVariant QuestLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kQuestColumnCount)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), column);
    case Qt::EditRole:
        // Only the note has an edit text, as setData() takes no other column.
        if (column == Column(QuestColumn::Notes))
            return text(index.row(), column);
        return {};
    case Qt::DecorationRole:
        if (column == Column(QuestColumn::Status))
            return statusMark(statusOf(index.row()));
        return {};
    case Qt::FontRole:
        // What is new since the save before stands out, as the band says.
        if (isNew(index.row())) {
            // Only the weight is set, so that family and size can still come from the view's font
            // when the two are resolved.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == Column(QuestColumn::DaysLeft) || column == Column(QuestColumn::Distance))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case QuestRole:
        return index.row();
    case StatusRole:
        return static_cast<int>(statusOf(index.row()));
    case NewRole:
        return isNew(index.row());
    default:
        return {};
    }
}

QVariant QuestLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kQuestColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return heads_[static_cast<std::size_t>(section)];
    return {};
}

QPixmap QuestLogModel::statusMark(QuestStatus status) const
{
    // Looked up by colour and not by status, so a change between a light and a dark palette draws
    // new marks instead of showing old ones. Five statuses in two shades make at most ten entries,
    // and reset() leaves them, as they depend on no report.
    const QColor colour = statusColour(status, QPalette());
    for (const auto& [drawn, mark] : marks_)
        if (drawn == colour)
            return mark;
    // A round mark of the status' colour; the words say the same.
    const int size = 10;
    QPixmap mark(size, size);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Half a pixel in from each side, from 0.5 to 9.5 of 10, so that the smoothed edge is not cut
    // off.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    // Painting has to end before the pixmap is copied into the cache and returned.
    painter.end();
    marks_.emplace_back(colour, mark);
    return mark;
}

int QuestLogModel::compare(int left, int right, int column) const
{
    // The keys are compared, not subtracted: kLast less a negative count of days would overflow.
    const auto keys = [left, right](const std::vector<std::int64_t>& keys) {
        const std::int64_t a = keys[static_cast<std::size_t>(left)];
        const std::int64_t b = keys[static_cast<std::size_t>(right)];
        return a < b ? -1 : a > b ? 1 : 0;
    };
    switch (static_cast<QuestColumn>(column)) {
    case QuestColumn::Status: {
        const int a = static_cast<int>(statusOf(left));
        const int b = static_cast<int>(statusOf(right));
        // Quests of the same status go by their days left, so of two late ones that with -5 days
        // comes before that with -2.
        return a != b ? (a < b ? -1 : 1) : keys(daysKeys());
    }
    case QuestColumn::DaysLeft:
        return keys(daysKeys());
    case QuestColumn::Deadline:
        return keys(deadlineKeys_);
    case QuestColumn::Distance:
        return keys(distanceKeys());
    case QuestColumn::Direction:
        return keys(compasses());
    default:
        return keys(ranks(column));
    }
}

QuestStatus QuestLogModel::statusOf(int quest) const
{
    // Written through this reference, so each status is worked out once a report. No QuestStatus
    // may have the value of kNoStatus.
    std::int8_t& status = statuses_[static_cast<std::size_t>(quest)];
    if (status == kNoStatus) {
        const Report::Quest& made = report_->quests()[static_cast<std::size_t>(quest)];
        status = static_cast<std::int8_t>(StatusOf(report_->daysLeft(made), made.record.noLimit));
    }
    return static_cast<QuestStatus>(status);
}

const std::vector<std::int64_t>& QuestLogModel::daysKeys() const
{
    // Empty stands for not made. A report must be set, which holds as long as compare() is given
    // rows that exist.
    if (daysKeys_.empty()) {
        daysKeys_.reserve(slotOf_.size());
        for (const Report::Quest& quest : report_->quests()) {
            const std::optional<int> days = report_->daysLeft(quest);
            // A deadline of no calendar's date counts after every count of days.
            daysKeys_.push_back(quest.record.noLimit ? kLast : days ? *days : kLast - 1);
        }
    }
    return daysKeys_;
}

const std::vector<std::int64_t>& QuestLogModel::distanceKeys() const
{
    if (distanceKeys_.empty()) {
        distanceKeys_.reserve(slotOf_.size());
        for (int i = 0; i < rowCount(); ++i) {
            // The squares order as the distances do, 9 before 16 as 3 before 4, so no root is
            // needed.
            const std::optional<long long> distance = DistanceSquared(*report_, i);
            distanceKeys_.push_back(distance ? *distance : kLast);
        }
    }
    return distanceKeys_;
}

const std::vector<std::int64_t>& QuestLogModel::compasses() const
{
    if (compasses_.empty()) {
        // Clockwise from north; the party's own spot and unknown ones last.
        compasses_.reserve(slotOf_.size());
        for (int i = 0; i < rowCount(); ++i) {
            const std::optional<FromParty> way = FromPartyTo(*report_, i);
            // 99 has to stay above every compass value for these quests to come last.
            compasses_.push_back(way && way->compass >= 0 ? way->compass : 99);
        }
    }
    return compasses_;
}

const std::vector<std::int64_t>& QuestLogModel::ranks(int column) const
{
    std::vector<std::int64_t>& ranks = ranks_[static_cast<std::size_t>(column)];
    // A report without quests, or no report, leaves the ranks empty and must return before fill()
    // needs a report.
    if (!ranks.empty() || slotOf_.empty())
        return ranks;
    // Each text's place among the column's texts in any case, worked out
    // once a report: a sort then compares numbers. Empty cells last.
    const int count = rowCount();
    std::vector<QString> folded(static_cast<std::size_t>(count));
    std::vector<int> order(static_cast<std::size_t>(count));
    Row apart;
    for (int i = 0; i < count; ++i) {
        // Rows not made are made apart, and not kept.
        const int cached = slotOf_[static_cast<std::size_t>(i)];
        if (cached < 0)
            fill(apart, i);
        const Row& texts = cached >= 0 ? pool_[static_cast<std::size_t>(cached)] : apart;
        folded[static_cast<std::size_t>(i)] = texts.texts[static_cast<std::size_t>(column)].toCaseFolded();
        order[static_cast<std::size_t>(i)] = i;
    }
    // An empty text goes after any other, and two empty ones are alike, which keeps this a valid
    // order for std::sort.
    const auto before = [&folded](int a, int b) {
        const QString& x = folded[static_cast<std::size_t>(a)];
        const QString& y = folded[static_cast<std::size_t>(b)];
        if (x.isEmpty() != y.isEmpty())
            return y.isEmpty();
        return x < y;
    };
    // The sort need not be stable, since alike texts get the same rank whichever comes first.
    std::sort(order.begin(), order.end(), before);
    ranks.assign(static_cast<std::size_t>(count), 0);
    std::int64_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The rank rises only where the text differs from the one before. "Bread", "", "ale",
        // "bread" sort as ale, bread, bread, empty and get the ranks 1, 2, 0, 1.
        if (i > 0 && before(order[i - 1], order[i]))
            ++rank;
        ranks[static_cast<std::size_t>(order[i])] = rank;
    }
    return ranks;
}

void QuestLogModel::setNotes(NoteLookup notes)
{
    notes_ = std::move(notes);
    notesChanged();
}

void QuestLogModel::notesChanged()
{
    const auto column = static_cast<std::size_t>(Column(QuestColumn::Notes));
    // Only the rows already made hold an old note; the others ask for theirs when they are filled.
    for (std::size_t slot = 0; slot < pool_.size(); ++slot)
        pool_[slot].texts[column] = notes_ ? notes_(ownerOf_[slot]) : QString();
    // Dropped, so that the next comparison by notes ranks the new texts.
    ranks_[column].clear();
    // The whole column is announced, as the call does not tell which quests changed. An empty
    // table has no index to give.
    if (rowCount() > 0)
        emit dataChanged(index(0, Column(QuestColumn::Notes)), index(rowCount() - 1, Column(QuestColumn::Notes)));
}

void QuestLogModel::setNoteWriter(NoteWriter writer)
{
    noteWriter_ = std::move(writer);
}

Qt::ItemFlags QuestLogModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The same test of the writer guards setData(), so without one the column can be neither
    // opened nor changed.
    if (noteWriter_ && index.isValid() && index.column() == Column(QuestColumn::Notes))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool QuestLogModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !noteWriter_ || !index.isValid() || index.row() >= rowCount() ||
        index.column() != Column(QuestColumn::Notes))
        return false;
    // The writer's store tells the model of the change (notesChanged).
    noteWriter_(index.row(), value.toString());
    // True says that the note was handed on; the cell keeps its old text until notesChanged() is
    // called.
    return true;
}

void QuestLogModel::setNewQuests(const std::vector<int>& quests)
{
    // The marks are replaced, not added to, and indices outside the report are passed over.
    new_.assign(slotOf_.size(), false);
    for (const int quest : quests)
        if (quest >= 0 && quest < static_cast<int>(new_.size()))
            new_[static_cast<std::size_t>(quest)] = true;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kQuestColumnCount - 1), {NewRole, Qt::FontRole});
}

bool QuestLogModel::isNew(int quest) const
{
    // After a reset new_ is empty until setNewQuests() is called, and the range check then answers
    // false for every quest.
    return quest >= 0 && quest < static_cast<int>(new_.size()) && new_[static_cast<std::size_t>(quest)];
}

QColor QuestLogModel::statusColour(QuestStatus status, const QPalette& palette)
{
    // The lightness of the base picks the dark shades for a light background and the bright ones
    // for a dark one.
    const bool light = palette.color(QPalette::Base).lightnessF() > 0.5;
    switch (status) {
    case QuestStatus::Late:
        return light ? QColor(0xb0, 0x00, 0x20) : QColor(0xff, 0x8a, 0x80);
    case QuestStatus::DueToday:
        return light ? QColor(0xc0, 0x40, 0x00) : QColor(0xff, 0xab, 0x40);
    case QuestStatus::DueSoon:
        return light ? QColor(0x8a, 0x6d, 0x00) : QColor(0xff, 0xe0, 0x66);
    case QuestStatus::Open:
        return light ? QColor(0x1b, 0x7a, 0x2e) : QColor(0x7c, 0xd9, 0x8a);
    case QuestStatus::NoLimit:
        // No limit takes the grey below, as would a value outside the enumeration.
        break;
    }
    return light ? QColor(0x6b, 0x6b, 0x6b) : QColor(0xa8, 0xa8, 0xa8);
}
