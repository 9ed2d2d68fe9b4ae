#pragma once

#include <QPointer>
#include <QWidget>

class FinishedQuestsModel;
class FinishedSearch;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QuestNotes;
class ReportDocument;
struct FinishedQuests;

// View, Show Finished: below the quest log, the quests of the party's
// earlier saves that the current save no longer holds. The earlier saves
// are read only when it is shown, again for each report while it stays
// shown, on a thread of their own; meanwhile the status bar's part of it
// (progressBar()) says how far the search is, with a Cancel button, and
// Escape in the window cancels too, which hides the pane again.
class FinishedPane : public QWidget {
    Q_OBJECT

public:
    // The document and the notes must outlive the pane.
    FinishedPane(ReportDocument& document, const QuestNotes& notes, QWidget* parent = nullptr);
    ~FinishedPane() override;

    // Shows the pane and reads the earlier saves where this report's are
    // not found yet; hides it and stops a search running.
    void setShown(bool shown);
    bool isShown() const { return shown_; }

    // What the window puts on its status bar: the search's progress and
    // Cancel, visible while the search runs.
    QWidget* progressBar() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* heading() const { return heading_; }
    QTableView* table() const { return table_; }
    FinishedQuestsModel& model() const { return *model_; }
    FinishedSearch& search() const { return *search_; }

    // Stops the search running, as Cancel does.
    void cancel();

signals:
    // For the status bar: how the search went.
    void status(const QString& text);
    // Shown or hidden, by setShown() or a cancel.
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportChanged();
    void startSearch();
    void searchProgress(int read, int total);
    void searchFound(const FinishedQuests& result);
    void searchEnded();

    ReportDocument& document_;
    FinishedSearch* search_ = nullptr;
    FinishedQuestsModel* model_ = nullptr;
    QLabel* heading_ = nullptr;
    QTableView* table_ = nullptr;
    // Owned by the status bar once placed there.
    QPointer<QWidget> progress_;
    QLabel* progressText_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool shown_ = false;
    // The earlier saves are read for this report; false until then.
    bool current_ = false;
};
