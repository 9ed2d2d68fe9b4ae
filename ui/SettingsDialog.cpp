#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(const QString& language, bool daysLeft, int settleMilliseconds, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Settings"));
    language_ = new QComboBox(this);
    // Each language named in its own words, as language choosers do.
    language_->addItem(tr("The system's"), QStringLiteral("system"));
    language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    language_->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    language_->setCurrentIndex(std::max(0, language_->findData(language)));
    daysLeft_ = new QCheckBox(tr("Show the &days left to each deadline"), this);
    daysLeft_->setChecked(daysLeft);
    settle_ = new QSpinBox(this);
    settle_->setRange(kShortestSettle, kLongestSettle);
    settle_->setSingleStep(100);
    settle_->setSuffix(tr(" ms"));
    settle_->setValue(std::clamp(settleMilliseconds, kShortestSettle, kLongestSettle));

    auto* form = new QFormLayout;
    form->addRow(tr("&Language:"), language_);
    form->addRow(QString(), daysLeft_);
    form->addRow(tr("Follow Saves &waits:"), settle_);
    settle_->setToolTip(tr("How long a save must stay unchanged before Follow Saves reads it"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(language_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit languageChosen(language_->itemData(index).toString()); });
    connect(daysLeft_, &QCheckBox::toggled, this, &SettingsDialog::daysLeftChosen);
    connect(settle_, &QSpinBox::valueChanged, this, &SettingsDialog::settleTimeChosen);
}
