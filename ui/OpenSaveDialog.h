#pragma once

#include <string>
#include <vector>

#include <QDialog>

struct FoundSave;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Open save game" dialog: the saves of the last folder scan, one row
// each with its columns (the save, the party, the game's date and hour,
// the time it was saved), in scan order first, sorted by a click on a
// column's header (again for the other way round), with the save the
// report shows preselected. On OK the chosen row's suffix is the choice;
// OK with nothing chosen ends as Cancel. It reads no files. The focus
// starts on OK; the keys that move through a list (the arrows up and down,
// Page Up and Down, Home and End) move the list's selection from there
// too, so that Down and Enter open the save below.
class OpenSaveDialog : public QDialog {
    Q_OBJECT

public:
    // The columns, in their order.
    enum Column { SaveColumn, PartyColumn, GameDateColumn, SavedColumn, ColumnCount };

    // `saves` as the scan found them; `shown` the suffix of the save the
    // report is of.
    OpenSaveDialog(const std::vector<FoundSave>& saves, const std::string& shown, QWidget* parent = nullptr);

    QTreeWidget* saveList() const { return saveList_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The rows as they stand now (sorted or not).
    int rowCount() const;
    QTreeWidgetItem* row(int row) const;
    // The row selected, -1 for none; selects row `row` (-1: none).
    int selectedRow() const;
    void selectRow(int row);
    // The suffix of the save in row `row`.
    std::string suffixAt(int row) const;
    // The suffix of the save chosen with OK; empty before.
    const std::string& chosenSuffix() const { return chosen_; }

    // OK, Enter and a double-click in the list.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sortBy(int column);

    std::vector<std::string> suffixes_;
    std::string chosen_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QTreeWidget* saveList_;
    int sortedBy_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};
