#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/QuestLog.h"

class QuestNotes;

// Show Finished's table: the quests of the party's earlier saves that the
// current save no longer holds, one row each in the order found (the
// latest saves first), with whether each is finished or expired, the save
// it was last seen in, its deadline, kind, item, places, giver and the
// player's note of it. The game cannot tell a quest done from one given
// up, so the words are "finished" (not past its deadline at the current
// save's date) and "expired" (past it).
class FinishedQuestsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Status, LastSeen, Deadline, Kind, What, From, To, Giver, Notes, ColumnCount };
    enum Role {
        // Whether the quest expired, as a bool.
        ExpiredRole = Qt::UserRole + 1,
    };

    explicit FinishedQuestsModel(QObject* parent = nullptr);

    // The quests shown, their texts in `language`; notes from `notes`
    // (none when null), which must outlive the model.
    void setQuests(std::vector<GoneQuest> quests, ReportLanguage language);
    void setNotes(const QuestNotes* notes);
    const std::vector<GoneQuest>& quests() const { return quests_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A row as one line of text, its cells parted by tabs, for Copy.
    QString rowText(int row) const;

private:
    QString text(int row, int column) const;
    void notesChanged();

    std::vector<GoneQuest> quests_;
    std::vector<std::string> keys_;  // each quest's identity key
    ReportLanguage language_ = ReportLanguage::English;
    const QuestNotes* notes_ = nullptr;
};
