#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QListWidget;
class QPushButton;

// The "Open save game" dialog: the entries of the last folder scan, in scan
// order, with the save the report shows preselected. On OK the chosen
// entry's suffix is the choice; OK with nothing chosen ends as Cancel. It
// reads no files. The focus starts on OK; the keys that move through a list
// (the arrows up and down, Page Up and Down, Home and End) move the list's
// selection from there too, so that Down and Enter open the save below.
class OpenSaveDialog : public QDialog {
    Q_OBJECT

public:
    // `entries` and `suffixes` are the scan's, at the same indices; `shown`
    // the suffix of the save the report is of.
    OpenSaveDialog(const std::vector<std::string>& entries, std::vector<std::string> suffixes,
                   const std::string& shown, QWidget* parent = nullptr);

    QListWidget* saveList() const { return saveList_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The suffix of the save chosen with OK; empty before.
    const std::string& chosenSuffix() const { return chosen_; }

    // OK, Enter and a double-click in the list.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::string> suffixes_;
    std::string chosen_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QListWidget* saveList_;
};
