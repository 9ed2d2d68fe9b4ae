/*
 * Lists the found saves and turns the row picked into a save suffix. Each row carries its index
 * into suffixes_, so sorting can reorder the rows while suffixAt still finds the right save. The
 * constructor fills the list in scan order; after that a header click leads to sortBy, which
 * orders the rows through SaveRow's operator<. Both OK and a double-click end in accept, which
 * stores the suffix before the dialog closes, so chosenSuffix is read afterwards.
 */
#include "ui/OpenSaveDialog.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include "core/SaveScan.h"
#include "layout/CoreText.h"
#include "layout/DialogUnits.h"
#include "layout/GameText.h"

namespace {

// What each row keeps beside its texts: its place in the scan, which is
// also the order among rows that sort alike, and a key of each column
// that sorts by number.
constexpr int kScanIndex = Qt::UserRole;
constexpr int kSortKey = Qt::UserRole + 1;

// Names in the order a file manager gives them: runs of digits by their
// value (DKSAVE2 before DKSAVE10), the rest by letter, case aside.
int NaturalCompare(const QString& a, const QString& b)
{
    // Each string has its own position, since equal numbers may differ in length, as 007 and 7 do.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros aside, the longer run is the larger number.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // The last digit stays even when it is zero, so 000 becomes 0 and not an empty run.
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            // For DKSAVE2 and DKSAVE10 the runs are 2 and 10, of lengths 1 and 2, so the result is
            // -1. Working on the text means that no run is too long for a number type.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order;
            // Runs of equal value are skipped whole, so 02 and 2 count as the same here.
            i = endA;
            j = endB;
            continue;
        }
        if (const int order = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive); order != 0)
            return order;
        ++i;
        ++j;
    }
    // The string that ends first sorts first: DKSAVE against DKSAVE1 gives 0 - 1 = -1, and two
    // that end together give 0.
    return (a.size() - i > 0) - (b.size() - j > 0);
}

// A row that compares itself with another by the tree's current sort column; the tree calls
// operator< while it sorts.
class SaveRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        int order = 0;
        if (column == OpenSaveDialog::SaveColumn) {
            order = NaturalCompare(text(column), other.text(column));
        } else if (column == OpenSaveDialog::PartyColumn) {
            // Party names follow the locale's alphabet, which a plain comparison of character
            // codes would not.
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            order = collator.compare(text(column), other.text(column));
        } else {
            // The dates compare by their numeric keys, as their texts would put month 10 before
            // month 2.
            const qlonglong mine = data(column, kSortKey).toLongLong();
            const qlonglong theirs = other.data(column, kSortKey).toLongLong();
            // Compared rather than subtracted, because the difference of two 64-bit keys need not
            // fit in an int.
            order = mine < theirs ? -1 : (mine > theirs ? 1 : 0);
        }
        if (order != 0)
            return order < 0;
        // Equal rows fall back on their scan index, which is unique to each row, so the order
        // never depends on how the rows stood before.
        return data(0, kScanIndex).toInt() < other.data(0, kScanIndex).toInt();
    }
};

} // namespace

OpenSaveDialog::OpenSaveDialog(const std::vector<FoundSave>& saves, const std::string& shown, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Open save game"));
    setFont(DialogUnits::dialogFont());
    // The units are measured from the dialog's font, so the font has to be set before this.
    const DialogUnits units(font());
    setFixedSize(units.size(417, 196));

    // Controls in template order, which is also the tab order.
    ok_ = new QPushButton(tr("OK"), this);
    ok_->setGeometry(units.rect(360, 5, 50, 14));
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setGeometry(units.rect(360, 22, 50, 14));
    saveList_ = new QTreeWidget(this);
    saveList_->setGeometry(units.rect(15, 15, 330, 160));
    saveList_->setRootIsDecorated(false);
    saveList_->setItemsExpandable(false);
    saveList_->setUniformRowHeights(true);
    saveList_->setAllColumnsShowFocus(true);
    saveList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Automatic sorting would move rows while they are being filled, and would answer header
    // clicks alongside sortBy.
    saveList_->setSortingEnabled(false);
    // The labels must keep the order of the Column enum, whose values index the columns.
    saveList_->setHeaderLabels({tr("Save"), tr("Party"), tr("Game date"), tr("Saved")});
    saveList_->header()->setSectionsClickable(true);
    saveList_->header()->setSortIndicatorShown(false);
    saveList_->header()->setStretchLastSection(false);
    // The vertical scroll bar appears only once the entries overflow the list.
    saveList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    connect(ok_, &QPushButton::clicked, this, &OpenSaveDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's item and column are dropped: the click has already selected the row, and accept
    // reads the selection.
    connect(saveList_, &QTreeWidget::itemDoubleClicked, this, &OpenSaveDialog::accept);
    connect(saveList_->header(), &QHeaderView::sectionClicked, this, &OpenSaveDialog::sortBy);

    int selected = -1;
    const QLocale locale;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const FoundSave& save = saves[i];
        // Grows in step with the rows, so that the index kept in a row is also the place of its
        // suffix.
        suffixes_.push_back(save.suffix);
        // Of several entries with the current suffix, the last is chosen.
        if (save.suffix == shown)
            selected = static_cast<int>(i);
        const SaveHeader& header = save.header;
        // Constructing the row with the list as its parent appends it and hands its ownership to
        // the list.
        auto* row = new SaveRow(saveList_);
        row->setData(0, kScanIndex, static_cast<int>(i));
        // The suffix is the file's name; the texts are the game's.
        row->setText(SaveColumn, QStringLiteral("DKSAVE") + FromCore(save.suffix) + QStringLiteral(".SAV"));
        row->setText(PartyColumn, FromGame(header.firstText) + QLatin1Char(' ') + FromGame(header.secondText));
        row->setText(GameDateColumn, tr("%1/%2/%3  hour %4")
                                         .arg(header.year)
                                         .arg(header.month + 1)
                                         .arg(header.day)
                                         .arg(header.hour));
        // Packs the date into one number, two decimal digits each for month, day and hour: year
        // 1361, stored month 0, day 12, hour 7 gives 1361001207. The month goes in as stored,
        // without the 1 added for display, which leaves the order the same. The 64-bit type
        // matters, as a year of 3000 would already overflow 32 bits.
        row->setData(GameDateColumn, kSortKey,
                     ((qlonglong(header.year) * 100 + header.month) * 100 + header.day) * 100 + header.hour);
        const QDateTime written = QDateTime::fromSecsSinceEpoch(save.modified.seconds).toLocalTime();
        row->setText(SavedColumn, locale.toString(written, QLocale::ShortFormat));
        // Nanoseconds are included so that saves whose shown times are alike still sort by when
        // they were written.
        row->setData(SavedColumn, kSortKey,
                     qlonglong(save.modified.seconds) * 1000000000LL + save.modified.nanoseconds);
    }
    for (int column = 0; column < ColumnCount; ++column)
        saveList_->resizeColumnToContents(column);
    // The rows are still in scan order here, so the scan index serves as the row number too.
    if (selected >= 0) {
        selectRow(selected);
        saveList_->scrollToItem(row(selected));
    }
    // The focus starts on OK, so Enter confirms the preselected save at once.
    ok_->setFocus();
    // The buttons would take the arrows to move the focus between them.
    ok_->installEventFilter(this);
    cancel_->installEventFilter(this);
}

int OpenSaveDialog::rowCount() const
{
    return saveList_->topLevelItemCount();
}

QTreeWidgetItem* OpenSaveDialog::row(int row) const
{
    return saveList_->topLevelItem(row);
}

int OpenSaveDialog::selectedRow() const
{
    const QList<QTreeWidgetItem*> chosen = saveList_->selectedItems();
    // This is the row's present position, which changes with sorting, and not its scan index.
    return chosen.isEmpty() ? -1 : saveList_->indexOfTopLevelItem(chosen.front());
}

void OpenSaveDialog::selectRow(int row)
{
    // The list gives null for a row out of range, -1 included, which leads to clearing the
    // selection.
    if (QTreeWidgetItem* item = this->row(row)) {
        saveList_->setCurrentItem(item);
        item->setSelected(true);
    } else {
        saveList_->clearSelection();
    }
}

std::string OpenSaveDialog::suffixAt(int row) const
{
    const QTreeWidgetItem* item = this->row(row);
    // After a sort, row 0 may hold scan index 3, and suffixes_[3] is then returned. A missing row
    // gives -1 and so an empty string.
    const int index = item ? item->data(0, kScanIndex).toInt() : -1;
    return index >= 0 && index < static_cast<int>(suffixes_.size()) ? suffixes_[static_cast<std::size_t>(index)]
                                                                     : std::string();
}

// Three clicks on one column sort up, down and up again; another column starts upwards, since
// sortedBy_ differs. Its initial -1 matches no column, so the first click sorts up too.
void OpenSaveDialog::sortBy(int column)
{
    // A first click sorts up, the next on the same column down.
    order_ = column == sortedBy_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortedBy_ = column;
    saveList_->header()->setSortIndicatorShown(true);
    saveList_->header()->setSortIndicator(column, order_);
    saveList_->sortItems(column, order_);
    // The current item stays current when the sort moves it, possibly out of sight.
    if (QTreeWidgetItem* current = saveList_->currentItem())
        saveList_->scrollToItem(current);
}

bool OpenSaveDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ok_ || watched == cancel_)) {
        // The cast is valid only because the event's type was checked first.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The list handles the key while the focus stays on the button, so Enter still works
            // there. Returning true keeps the button from acting on the same key.
            QCoreApplication::sendEvent(saveList_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenSaveDialog::accept()
{
    const int chosen = selectedRow();
    // With no row selected chosen_ is left untouched.
    if (chosen < 0) {
        reject();
        return;
    }
    chosen_ = suffixAt(chosen);
    // Called on the base class by name, as a plain accept() would call this method again.
    QDialog::accept();
}
