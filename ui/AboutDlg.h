#pragma once

#include <QDialog>

// The About box: the program's name, version and purpose, and OK.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
