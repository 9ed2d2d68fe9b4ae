#include "saves/FileList.h"

#include <QListWidget>
#include <QPushButton>

#include "core/ReportState.h"
#include "layout/DialogUnits.h"

CFileListDlg::CFileListDlg(ReportState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setWindowTitle(QStringLiteral("Open save game"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.size(317, 196));

    // Controls in template order, which is also the tab order.
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(units.rect(260, 5, 50, 14));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(units.rect(260, 22, 50, 14));
    m_saveListBox = new QListWidget(this);
    m_saveListBox->setGeometry(units.rect(15, 15, 230, 160));
    m_saveListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_saveListBox->setSortingEnabled(false);
    // The vertical scroll bar appears only once the entries overflow the list.
    m_saveListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    connect(ok_, &QPushButton::clicked, this, &CFileListDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveListBox, &QListWidget::itemDoubleClicked, this, &CFileListDlg::accept);

    OnInitDialog();
}

void CFileListDlg::OnInitDialog()
{
    int selected = -1;
    for (std::size_t i = 0; i < state_.SaveList.size(); ++i) {
        // Of several entries with the current suffix, the last is chosen.
        if (i < state_.SaveSuffixes.size() && state_.SaveSuffixes[i] == state_.saveSuffix)
            selected = static_cast<int>(i);
        const std::string& entry = state_.SaveList[i];
        m_saveListBox->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    }
    if (selected >= 0) {
        m_saveListBox->setCurrentRow(selected);
        m_saveListBox->scrollToItem(m_saveListBox->item(selected));
    }
    // The focus starts on OK, so Enter confirms the preselected save at once.
    ok_->setFocus();
}

void CFileListDlg::accept()
{
    const QList<QListWidgetItem*> chosen = m_saveListBox->selectedItems();
    const int row = chosen.isEmpty() ? -1 : m_saveListBox->row(chosen.front());
    if (row < 0 || row >= static_cast<int>(state_.SaveSuffixes.size())) {
        reject();
        return;
    }
    state_.saveSuffix = state_.SaveSuffixes[static_cast<std::size_t>(row)];
    QDialog::accept();
}
