#pragma once

#include <QDialog>

// The About box: the program's name, version and purpose, and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    // "Tallo Version <version> for <system>": the project's version and the
    // system the program was built for.
    static QString versionText();
};
