/*
 * Builds the form once in the constructor and leaves the translated texts to setTexts(), which
 * runs at its end and again whenever the language changes. What the user picks goes out as
 * signals; the dialog itself stores nothing. The controls get their starting values before they
 * are connected, so opening the dialog reports no change.
 */
#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(const QString& language, bool daysLeft, int settleMilliseconds, QWidget* parent)
    : QDialog(parent)
{
    language_ = new QComboBox(this);
    // Each language named in its own words, as language choosers do.
    language_->addItem(QString(), QStringLiteral("system"));
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    language_->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    // findData gives -1 for a code not in the list, and max turns that into 0, the system's
    // language.
    language_->setCurrentIndex(std::max(0, language_->findData(language)));
    daysLeft_ = new QCheckBox(this);
    daysLeft_->setChecked(daysLeft);
    settle_ = new QSpinBox(this);
    settle_->setRange(kShortestSettle, kLongestSettle);
    settle_->setSingleStep(100);
    // A setting of 50 is shown as 100, one of 90000 as 60000.
    settle_->setValue(std::clamp(settleMilliseconds, kShortestSettle, kLongestSettle));

    form_ = new QFormLayout;
    // The dash is a placeholder: addRow makes a label only for text that is not empty, and
    // setTexts() needs that label to find and fill.
    form_->addRow(QStringLiteral("-"), language_);
    form_->addRow(QString(), daysLeft_);
    form_->addRow(QStringLiteral("-"), settle_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close_ = buttons->button(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
    setTexts();

    // Sends the code kept with the item, not its text. Retranslating an item's text leaves the
    // index alone, so it sends nothing.
    connect(language_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit languageChosen(language_->itemData(index).toString()); });
    connect(daysLeft_, &QCheckBox::toggled, this, &SettingsDialog::daysLeftChosen);
    connect(settle_, &QSpinBox::valueChanged, this, &SettingsDialog::settleTimeChosen);
}

void SettingsDialog::setTexts()
{
    setWindowTitle(tr("Settings"));
    // Index 0 must stay the system entry, the only language item whose name is translated.
    language_->setItemText(0, tr("The system's"));
    daysLeft_->setText(tr("Show the &days left to each deadline"));
    settle_->setSuffix(tr(" ms"));
    settle_->setToolTip(tr("How long a save must stay unchanged before Follow Saves reads it"));
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(language_)))
        label->setText(tr("&Language:"));
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(settle_)))
        label->setText(tr("Follow Saves &waits:"));
    close_->setText(tr("Close"));
}

void SettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setTexts();
    QDialog::changeEvent(event);
}
