#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>

#include "core/QuestLog.h"

class QPalette;
class Report;
class ReportDocument;

// The quests of the document's report as a table, one row a quest in the
// save's order (the row is the quest's index in report.quests()), one
// column a QuestColumn. The texts are the core's cells of the quest in the
// report's language, the game's letters decoded; a row's cells are made
// when the row is asked for, and only the last kCachedRows made are kept,
// so that a save of thousands of quests opens as fast as the rows in sight
// are made and holds no second copy of its texts.
//
// The status is its words in the display text, with a mark of its colour
// beside them (Qt::DecorationRole): never the colour alone.
class QuestLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        // The quest's index in the report.
        QuestRole = Qt::UserRole + 1,
        // The status, as an int of QuestStatus.
        StatusRole,
        // Whether the quest is new since the report before (Follow Saves).
        NewRole,
    };

    explicit QuestLogModel(const ReportDocument& document, QObject* parent = nullptr);
    ~QuestLogModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // As the table model's, without asking the counts through virtual
    // calls: a sort of thousands of rows asks for two indices a comparison.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The report the rows are of; null for none.
    const Report* report() const { return report_.get(); }

    // A cell's text as shown, valid until another row is asked for; and a
    // row's texts as the game's bytes into `out`, one byte a character of
    // the text (what GameTextFinder finds in, its matches the text's
    // positions), 0 for a character the game's text cannot hold. Rows and
    // columns must be in range.
    const QString& text(int row, int column) const;
    void findTexts(int row, std::array<std::string, kQuestColumnCount>& out) const;

    // How many rows' texts are kept made.
    static constexpr std::size_t kCachedRows = 1024;

    // How row `left` and row `right` compare when sorted by `column`
    // ascending, below 0 when `left` goes first, 0 for alike ones: by the
    // days, the dates and the distances as numbers (a quest without a limit
    // or a known place last), the status from late to no limit, the texts
    // as words in any case (empty ones last).
    int compare(int left, int right, int column) const;

    // The notes of the quests, by index in the report, for the Notes column;
    // empty until a note store is set. notesChanged() shows them anew.
    using NoteLookup = std::function<QString(int quest)>;
    void setNotes(NoteLookup notes);
    void notesChanged();
    // Where an edited note goes; with one set, the Notes column is
    // editable (its edit text the note) and a note edited is handed on.
    using NoteWriter = std::function<void(int quest, const QString& note)>;
    void setNoteWriter(NoteWriter writer);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The quests new since the report before, marked until the next report.
    void setNewQuests(const std::vector<int>& quests);
    bool isNew(int quest) const;

    // The colour of a status' mark: readable as a mark (3 to 1) on the
    // palette's base, light or dark.
    static QColor statusColour(QuestStatus status, const QPalette& palette);

private:
    struct Row;
    const Row& row(int index) const;
    void fill(Row& row, int quest) const;
    // A quest's status, worked out when first asked for.
    QuestStatus statusOf(int quest) const;
    // Each quest's days left, distance and direction from the party for the
    // sort, made when first asked for.
    const std::vector<std::int64_t>& daysKeys() const;
    const std::vector<std::int64_t>& distanceKeys() const;
    const std::vector<std::int64_t>& compasses() const;
    // The places of a text column's texts in their order, for the sort.
    const std::vector<std::int64_t>& ranks(int column) const;
    // The status' mark, drawn once for each colour.
    QPixmap statusMark(QuestStatus status) const;
    void reset();

    const ReportDocument& document_;
    std::shared_ptr<const Report> report_;
    ReportLanguage language_ = ReportLanguage::English;
    // The rows made: each quest's slot in the pool (-1 for none), each
    // slot's quest, and the slot to fill next once the pool is full.
    mutable std::vector<int> slotOf_;
    mutable std::vector<Row> pool_;
    mutable std::vector<int> ownerOf_;
    mutable int nextSlot_ = 0;
    static constexpr std::int8_t kNoStatus = -1;  // not yet worked out
    mutable std::vector<std::int8_t> statuses_;
    mutable std::vector<std::int64_t> compasses_;
    // The sort's numeric keys, made once a report for every quest.
    std::vector<std::int64_t> deadlineKeys_;
    mutable std::vector<std::int64_t> daysKeys_;
    mutable std::vector<std::int64_t> distanceKeys_;
    mutable std::array<std::vector<std::int64_t>, kQuestColumnCount> ranks_;
    std::vector<bool> new_;
    NoteLookup notes_;
    NoteWriter noteWriter_;
    mutable std::vector<std::pair<QColor, QPixmap>> marks_;
    std::array<QString, kQuestColumnCount> heads_;
};
