#include "ui/OpenSaveDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "layout/DialogUnits.h"
#include "layout/GameText.h"
#include "core/SaveScan.h"

OpenSaveDialog::OpenSaveDialog(const std::vector<std::string>& entries, std::vector<std::string> suffixes,
                               const std::string& shown, QWidget* parent)
    : QDialog(parent), suffixes_(std::move(suffixes))
{
    setWindowTitle(tr("Open save game"));
    setFont(DialogUnits::dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.size(317, 196));

    // Controls in template order, which is also the tab order.
    ok_ = new QPushButton(tr("OK"), this);
    ok_->setGeometry(units.rect(260, 5, 50, 14));
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setGeometry(units.rect(260, 22, 50, 14));
    saveList_ = new QListWidget(this);
    saveList_->setGeometry(units.rect(15, 15, 230, 160));
    saveList_->setSelectionMode(QAbstractItemView::SingleSelection);
    saveList_->setSortingEnabled(false);
    // The vertical scroll bar appears only once the entries overflow the list.
    saveList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    connect(ok_, &QPushButton::clicked, this, &OpenSaveDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveList_, &QListWidget::itemDoubleClicked, this, &OpenSaveDialog::accept);

    int selected = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Of several entries with the current suffix, the last is chosen.
        if (i < suffixes_.size() && suffixes_[i] == shown)
            selected = static_cast<int>(i);
        // The game's texts, but for the suffix, which is the file's name.
        const std::string_view suffix = i < suffixes_.size() ? std::string_view(suffixes_[i]) : std::string_view();
        saveList_->addItem(FromGame(entries[i], SaveEntryName(suffix)));
    }
    if (selected >= 0) {
        saveList_->setCurrentRow(selected);
        saveList_->scrollToItem(saveList_->item(selected));
    }
    // The focus starts on OK, so Enter confirms the preselected save at once.
    ok_->setFocus();
    // The buttons would take the arrows to move the focus between them.
    ok_->installEventFilter(this);
    cancel_->installEventFilter(this);
}

bool OpenSaveDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == ok_ || watched == cancel_)) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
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
    const QList<QListWidgetItem*> chosen = saveList_->selectedItems();
    const int row = chosen.isEmpty() ? -1 : saveList_->row(chosen.front());
    if (row < 0 || row >= static_cast<int>(suffixes_.size())) {
        reject();
        return;
    }
    chosen_ = suffixes_[static_cast<std::size_t>(row)];
    QDialog::accept();
}
