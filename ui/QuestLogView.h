#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "core/ShowOptions.h"

class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class QuestLogFilter;
class QuestLogModel;
class ReportDocument;
struct ReportChanges;

// The quest log: the document's quests as a table (QuestLogModel through
// QuestLogFilter), under the summary line, which is the table's accessible
// description too, and, after a reload that changed the quests, a band
// that names what is new and what is done until it is dismissed. Sorted
// by the deadline, late first, until a header is clicked or View, Sort By
// says otherwise; View, Show narrows it as it narrows the report, and the
// find narrows it further to the rows it matches. Where there is no report
// it shows why, as the report view does.
class QuestLogView : public QWidget {
    Q_OBJECT

public:
    explicit QuestLogView(ReportDocument& document, QWidget* parent = nullptr);
    ~QuestLogView() override;

    // The table, given its rows first if it has none yet.
    QTableView* table() const;
    QuestLogModel& model() const { return *model_; }
    QuestLogFilter& filter() const { return *filter_; }
    QLabel* summary() const { return summary_; }
    // The band of what changed; hidden until a reload changed the quests.
    QWidget* changesBand() const { return band_; }
    QLabel* changesText() const { return bandText_; }

    // What paints the view now: the table's viewport, or the notice.
    QWidget* paintedWidget() const;

    // The quests in the order the table shows them, as indices in the report.
    std::vector<int> shownQuests() const;

    // The quest of the current row, -1 for none.
    int selectedQuest() const;

    // What the view shows in place of the table where there is no report.
    void setNotice(const QString& notice);

    // Find: narrows the rows to those where `text` matches (as the
    // report's find matches) and marks the matches; one is the current one.
    void setFindText(const QString& text);
    const QString& findText() const;
    int matchCount() const;
    // The current match, from 1; 0 for none.
    int currentMatch() const { return matchCount() == 0 ? 0 : current_ + 1; }

    // Puts `pane` below the table, sharing its height while shown.
    void addPane(QWidget* pane);

    // Keeps the columns' order and widths and the sort for the next start.
    void saveHeader() const;

    // Sorts the log as View, Sort By sorts the report: in the save's order,
    // by the deadline, or the nearest first.
    void sortLike(SortBy sort);

public slots:
    // Makes quest `quest` (its index in the report) the current row, in
    // sight; -1 or a quest not shown clears the selection.
    void selectQuest(int quest);
    void findNext();
    void findPrevious();
    void dismissChanges();

protected:
    // Shown, even in a window not shown yet: the table takes its rows.
    bool event(QEvent* event) override;

signals:
    // The current row changed to quest `quest` (-1 for none), by the user
    // or by selectQuest().
    void questSelected(int quest);
    // The matches of the find, or the current one, changed.
    void findChanged();

private:
    // Until the log is first shown or asked for its rows, the table has no
    // rows: sorting and filtering thousands of quests and measuring their
    // columns would hold up the window's start for a log not in sight.
    void wake() const;
    void fillTable();
    void reportChanged();
    void showOptionsChanged();
    void questsChanged(const ReportChanges& changes);
    void updateSummary();
    void updateColumns();
    // The find's matches in the order shown: row by row, and in a row by
    // the columns as they stand.
    struct ShownMatch {
        int sourceRow;
        int column;
        int inCell;  // among the cell's matches
    };
    const std::vector<ShownMatch>& shownMatches() const;
    void matchesMoved();
    void showMatch();

    ReportDocument& document_;
    QuestLogModel* model_ = nullptr;
    QuestLogFilter* filter_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* tablePage_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* band_ = nullptr;
    QLabel* bandText_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* table_ = nullptr;
    SortBy sortBy_ = SortBy::SaveOrder;
    bool widthsSet_ = false;  // by the settings, or to the first report's texts
    mutable std::vector<ShownMatch> shownMatches_;
    mutable bool matchesValid_ = false;
    int current_ = 0;
    bool dormant_ = true;
    QByteArray savedHeader_;            // the settings' header, until the table has its rows
    std::optional<SortBy> pendingSort_;  // Sort By chosen while dormant
    int pendingQuest_ = -1;             // selected while dormant
};
