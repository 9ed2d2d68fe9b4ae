/*
 * Shows a table of quests gone from the current save and runs the search that fills it. Showing
 * the pane, or a new report while it is shown, leads to startSearch(); the search then reports
 * back through searchProgress() and searchFound(), or is stopped by cancel(). Two flags steer
 * this: shown_ says whether the pane is wanted, and current_ whether the table already answers for
 * the present report, so that hiding and showing again costs no second search. The
 * application-wide event filter and the progress widget are there only between startSearch() and
 * searchEnded().
 */
#include "ui/FinishedPane.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/FinishedQuestsModel.h"
#include "ui/FinishedSearch.h"
#include "ui/QuestNotes.h"
#include "ui/ReportDocument.h"

FinishedPane::FinishedPane(ReportDocument& document, const QuestNotes& notes, QWidget* parent)
    : QWidget(parent), document_(document), search_(new FinishedSearch(this)), model_(new FinishedQuestsModel(this))
{
    setObjectName(QStringLiteral("finishedPane"));
    model_->setNotes(&notes);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("finishedHeading"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);
    heading_->setMargin(heading_->fontMetrics().height() / 4);
    column->addWidget(heading_);

    // The view's rows are the proxy's, in sorted order; a row taken from the table has to be
    // mapped to the source before it is used with the model's quests() or rowText().
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("finishedTable"));
    table_->setAccessibleName(tr("Finished Quests"));
    table_->setModel(sorted);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    // Tab moves on to the next widget instead of stepping through the cells.
    table_->setTabKeyNavigation(false);
    // Turning sorting on sorts at once by the header's current column, so the reset to no column
    // has to come after it.
    table_->setSortingEnabled(true);
    // As found, the latest saves first, until a head is clicked.
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    heading_->setBuddy(table_);
    column->addWidget(table_, 1);
    hide();

    // The status bar's part: what is read, how far, and Cancel.
    progress_ = new QWidget;
    progress_->setObjectName(QStringLiteral("finishedProgress"));
    auto* row = new QHBoxLayout(progress_);
    row->setContentsMargins(0, 0, 0, 0);
    progressText_ = new QLabel(tr("Reading earlier saves"), progress_);
    bar_ = new QProgressBar(progress_);
    bar_->setAccessibleName(tr("Reading earlier saves"));
    bar_->setMaximumWidth(160);
    bar_->setTextVisible(true);
    cancel_ = new QPushButton(tr("Cancel"), progress_);
    cancel_->setObjectName(QStringLiteral("cancelFinished"));
    cancel_->setToolTip(tr("Stop reading the earlier saves (Esc)"));
    // The button vanishes when the search ends; as it never takes the focus, a click on it leaves
    // the keyboard where it was.
    cancel_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(progressText_);
    row->addWidget(bar_);
    row->addWidget(cancel_);
    progress_->hide();

    connect(cancel_, &QPushButton::clicked, this, &FinishedPane::cancel);
    connect(search_, &FinishedSearch::progress, this, &FinishedPane::searchProgress);
    connect(search_, &FinishedSearch::found, this, &FinishedPane::searchFound);
    connect(&document_, &ReportDocument::reportChanged, this, &FinishedPane::reportChanged);
}

// The pointer is null if the status bar has already deleted the widget. Without a parent nothing
// else would free it.
FinishedPane::~FinishedPane()
{
    // The status bar's part is the status bar's once placed there.
    if (progress_ && !progress_->parent())
        delete progress_;
}

// shown_ is set before cancel() is called, so cancel() finds the pane already off and leaves the
// one shownChanged() to this method.
void FinishedPane::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    setVisible(shown);
    if (shown && !current_)
        startSearch();
    else if (!shown && search_->running())
        cancel();
    emit shownChanged(shown);
}

// The old rows are cleared at once, even while hidden, so that they are never seen beside the new
// report.
void FinishedPane::reportChanged()
{
    current_ = false;
    // Another report: what was found is of the one before.
    model_->setQuests({}, document_.language());
    heading_->clear();
    if (shown_)
        startSearch();
    else if (search_->running())
        cancel();
}

// May be called while a search runs: start() stops the old one itself. The pane does not listen to
// the search's cancelled(), so being replaced by a new search does not hide it.
void FinishedPane::startSearch()
{
    const std::shared_ptr<const Report>& report = document_.report();
    if (!report) {
        search_->cancel();
        searchEnded();
        heading_->setText(tr("There is no report, and so no earlier saves to read."));
        // Counts as answered, so showing the pane again does not try anew until the report
        // changes.
        current_ = true;
        return;
    }
    heading_->setText(tr("Reading the earlier saves of this party..."));
    // An empty range makes the bar show only that it is busy, until the first progress gives the
    // total.
    bar_->setRange(0, 0);
    progress_->show();
    // The filter sits on the application to see keys sent to other widgets too; installing it
    // again during a search does not make it run twice.
    qApp->installEventFilter(this);
    search_->start(document_.folder(), document_.saves(), report, report->language());
}

// With 30 of 120 saves read the bar stands at a quarter and says "30 of 120".
void FinishedPane::searchProgress(int read, int total)
{
    bar_->setRange(0, total);
    bar_->setValue(read);
    bar_->setFormat(tr("%1 of %2").arg(read).arg(total));
}

// Names the save by the report that was searched, kept by the search. With suffix 12, three quests
// gone and two saves unreadable, the heading speaks of 3 quests no longer in DKSAVE12.SAV, and
// then of the 2 saves.
void FinishedPane::searchFound(const FinishedQuests& result)
{
    searchEnded();
    current_ = true;
    const std::shared_ptr<const Report>& report = search_->report();
    model_->setQuests(result.quests, report->language());
    const QString save = QStringLiteral("DKSAVE%1.SAV").arg(QString::fromUtf8(report->saveSuffix().c_str()));
    const int count = static_cast<int>(result.quests.size());
    QString text;
    if (count == 0)
        text = tr("No quest of the party's earlier saves is gone from %1.").arg(save);
    else if (count == 1)
        text = tr("1 quest of the party's earlier saves is no longer in %1:").arg(save);
    else
        text = tr("%1 quests of the party's earlier saves are no longer in %2:").arg(count).arg(save);
    if (result.savesFailed == 1)
        text += QLatin1Char(' ') + tr("(1 earlier save could not be read.)");
    else if (result.savesFailed > 1)
        text += QLatin1Char(' ') + tr("(%1 earlier saves could not be read.)").arg(result.savesFailed);
    heading_->setText(text);
    table_->setAccessibleDescription(text);
    emit status(count == 1
                    ? tr("Found 1 finished or expired quest in %1 earlier saves").arg(result.savesRead)
                    : tr("Found %1 finished or expired quests in %2 earlier saves").arg(count).arg(result.savesRead));
}

void FinishedPane::cancel()
{
    if (!search_->running())
        return;
    search_->cancel();
    searchEnded();
    heading_->clear();
    emit status(tr("Show Finished cancelled"));
    // Nothing to show: the command is off again.
    if (shown_) {
        // Cleared before the signal, so a listener that answers with setShown(false) finds nothing
        // left to do.
        shown_ = false;
        hide();
        emit shownChanged(false);
    }
}

void FinishedPane::searchEnded()
{
    qApp->removeEventFilter(this);
    progress_->hide();
}

bool FinishedPane::eventFilter(QObject* watched, QEvent* event)
{
    // Escape anywhere in this window cancels the search, before any of its
    // own uses of the key (the find bar's, the selection's) take it.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
        static_cast<QWidget*>(watched)->window() == window() && search_->running()) {
        // An accepted override makes Qt send the key as a plain key press instead of running a
        // shortcut. The cancel waits for that press; cancelling here would end the filter and let
        // the press through to the widget.
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken as a key press of the widget's, which comes here next.
            event->accept();
            return true;
        }
        cancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
