#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "ui/QuestNotes.h"

class QuestLogView;
class ReportDocument;

// The player's notes, pins and hidden quests in the quest log: with each
// report it opens the notes of its party and finds each quest's identity
// key; the log's Notes column shows the notes and edits them (F2), its
// filter puts the pinned quests first and leaves the hidden ones out unless
// Show Hidden is on. What cannot be read or written is handed to the
// window to say (problem()).
class QuestLogMarks : public QObject {
    Q_OBJECT

public:
    // All three must outlive this object. The document's reports are
    // taken as they come; one it holds already, when reportChanged() is
    // called, once what problem() tells is connected.
    QuestLogMarks(ReportDocument& document, QuestLogView& log, QuestNotes& notes, QObject* parent = nullptr);

    // Opens the notes of the document's report's party, and shows them.
    void reportChanged();

    QuestNotes& notes() const { return notes_; }

    // The quest's identity key in the document's report; empty for none.
    std::string keyOf(int quest) const;
    QString noteOf(int quest) const;
    bool isPinned(int quest) const;
    bool isHidden(int quest) const;

    // The quest the log's commands act on: the log's current row; -1 for none.
    int currentQuest() const;

    // The commands of the log, on its current quest.
    void editNote();
    void setNote(int quest, const QString& note);
    void togglePinned();
    void toggleHidden();
    void setHiddenShown(bool shown);
    bool hiddenShown() const;

    // Copy in the log: the heads and the selected quest's cells, or every
    // quest's shown, one line each, the cells parted by tabs in the
    // columns' order as shown, notes included.
    QString copyText() const;

signals:
    // A problem of the notes file, for the window to say.
    void problem(const NotesProblem& problem);
    // A mark changed: what the commands show of the current quest.
    void marksChanged();

private:
    void marksOfNotesChanged();
    void tell(const std::optional<NotesProblem>& found);

    ReportDocument& document_;
    QuestLogView& log_;
    QuestNotes& notes_;
    QuestMark markOf(int quest) const;

    // Each quest's identity key, by its index in the report, once asked for.
    mutable std::vector<std::string> keys_;
    mutable bool keysMade_ = false;
    // Whether the filter holds pins or hidden quests of this report.
    bool marked_ = false;
};
