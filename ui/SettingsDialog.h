#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QSpinBox;

// Settings...: the window's language, Days Left and how long Follow Saves
// waits for a save to settle. Each change is told at once (the window
// takes it then); Close only closes.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // What the dialog starts on: the language setting ("system", "en",
    // "de"), Days Left, and the settle time in milliseconds.
    SettingsDialog(const QString& language, bool daysLeft, int settleMilliseconds, QWidget* parent = nullptr);

    QComboBox* languageBox() const { return language_; }
    QCheckBox* daysLeftBox() const { return daysLeft_; }
    QSpinBox* settleBox() const { return settle_; }

    // The settle times the dialog takes, in milliseconds.
    static constexpr int kShortestSettle = 100;
    static constexpr int kLongestSettle = 60000;

protected:
    // A language chosen here speaks in the dialog at once too.
    void changeEvent(QEvent* event) override;

signals:
    void languageChosen(const QString& language);
    void daysLeftChosen(bool on);
    void settleTimeChosen(int milliseconds);

private:
    void setTexts();

    class QFormLayout* form_;
    class QPushButton* close_;
    QComboBox* language_;
    QCheckBox* daysLeft_;
    QSpinBox* settle_;
};
