#pragma once

#include <QDialog>

struct ReportState;
class QListWidget;
class QPushButton;

// The "Open save game" dialog: the entries of the last folder scan, in scan
// order, with the save the report shows preselected. On OK it sets
// saveSuffix to the chosen entry's suffix; OK with nothing chosen ends as
// Cancel. It reads no files and changes nothing else.
class CFileListDlg : public QDialog {
public:
    explicit CFileListDlg(ReportState& state, QWidget* parent = nullptr);

    QListWidget* saveList() const { return m_saveListBox; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // OK, Enter and a double-click in the list.
    void accept() override;

private:
    void OnInitDialog();

    ReportState& state_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QListWidget* m_saveListBox;
};
