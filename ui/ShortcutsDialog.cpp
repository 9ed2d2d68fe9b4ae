/*
 * Collects the window's keys into rows and shows them in a table. WindowShortcuts() first reads
 * the shortcuts of the window's own actions and sorts them by description, then appends fixed rows
 * for keys that belong to the report, the quest map and the print preview. Those fixed rows are
 * written by hand and not taken from the code that handles the keys, so a key changed there must
 * be changed here too. The dialog keeps the order it is given.
 */
#include "ui/ShortcutsDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A command's name as its menu item says it, without the mnemonic, the
// shortcut text and the dots; else its tooltip.
QString CommandName(const QAction& action)
{
    // Without an icon text of its own, an action derives one from its menu text, so "&Open..."
    // gives "Open". A name equal to the object name is an identifier and no wording for the user,
    // hence the tooltip instead.
    QString name = action.iconText();
    if (name.isEmpty() || name == action.objectName())
        name = action.toolTip();
    return name;
}

} // namespace

QList<ShortcutRow> WindowShortcuts(const QWidget& window)
{
    QList<ShortcutRow> rows;
    // The window's own commands: a field's editing keys are the field's.
    for (const QAction* action : window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // An action may have several keys; they share one row, so Ctrl+F and F3 become "Ctrl+F,
        // F3".
        const QList<QKeySequence> keys = action->shortcuts();
        // Keys kept from other uses that nothing here carries out are
        // no command's.
        if (keys.isEmpty() || action->objectName().isEmpty() || CommandName(*action).isEmpty())
            continue;
        QStringList names;
        for (const QKeySequence& key : keys)
            names << key.toString(QKeySequence::NativeText);
        rows.append({names.join(QStringLiteral(", ")), CommandName(*action)});
    }
    // Sorted before the fixed rows are added, so that those stay together at the end in the order
    // written. The comparison follows the user's locale because the descriptions are translated;
    // equal ones keep the order in which their actions were found.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ShortcutRow& a, const ShortcutRow& b) { return a.does.localeAwareCompare(b.does) < 0; });
    // The report's own keys, named as the system names keys.
    const auto key = [](QKeyCombination combination) {
        return QKeySequence(combination).toString(QKeySequence::NativeText);
    };
    // This function belongs to no class, so it borrows the dialog's tr(): the texts are looked up
    // under the ShortcutsDialog context, and moving them to another would lose their translations.
    rows.append({key(QKeyCombination(Qt::Key_Up)) + QStringLiteral(", ") + key(QKeyCombination(Qt::Key_Down)),
                 ShortcutsDialog::tr("Scroll the report a line")});
    rows.append({key(QKeyCombination(Qt::Key_Left)) + QStringLiteral(", ") + key(QKeyCombination(Qt::Key_Right)),
                 ShortcutsDialog::tr("Scroll the report sideways")});
    rows.append({key(QKeyCombination(Qt::Key_PageUp)) + QStringLiteral(", ") + key(QKeyCombination(Qt::Key_PageDown)),
                 ShortcutsDialog::tr("Scroll the report a view's height; in page mode on to the page before or after")});
    rows.append({key(QKeyCombination(Qt::Key_Home)) + QStringLiteral(", ") + key(QKeyCombination(Qt::Key_End)),
                 ShortcutsDialog::tr("The top or the end of the page shown")});
    rows.append({key(Qt::CTRL | Qt::Key_Home) + QStringLiteral(", ") + key(Qt::CTRL | Qt::Key_End),
                 ShortcutsDialog::tr("The first page's top or the last page's end")});
    rows.append({key(Qt::CTRL | Qt::Key_Up) + QStringLiteral(", ") + key(Qt::CTRL | Qt::Key_Down),
                 ShortcutsDialog::tr("Select the quest before or after")});
    // A key can stand in several rows, as Escape does here and under the print preview. The rows
    // for the map and the preview therefore open by saying where they apply.
    rows.append({key(QKeyCombination(Qt::Key_Escape)), ShortcutsDialog::tr("Clear the selection; close the find bar")});
    rows.append({key(QKeyCombination(Qt::Key_Tab)), ShortcutsDialog::tr("Move between the report, the map and the find bar")});
    // The quest map's and the print preview's.
    const QString comma = QStringLiteral(", ");
    // Tab alone was listed above for moving between the parts of the window; within the map it
    // goes through the marks.
    rows.append({key(QKeyCombination(Qt::Key_Tab)) + comma + key(Qt::SHIFT | Qt::Key_Tab),
                 ShortcutsDialog::tr("On the quest map: from mark to mark in the order shown")});
    rows.append({key(QKeyCombination(Qt::Key_Left)) + comma + key(QKeyCombination(Qt::Key_Right)) + comma +
                     key(QKeyCombination(Qt::Key_Up)) + comma + key(QKeyCombination(Qt::Key_Down)),
                 ShortcutsDialog::tr("On the quest map: the nearest mark that way")});
    rows.append({key(QKeyCombination(Qt::Key_Return)),
                 ShortcutsDialog::tr("On the quest map: show the mark's quest in the report")});
    rows.append({key(QKeyCombination(Qt::Key_Plus)) + comma + key(QKeyCombination(Qt::Key_Minus)) + comma +
                     key(QKeyCombination(Qt::Key_Home)),
                 ShortcutsDialog::tr("On the quest map: zoom in, out, and back to every quest")});
    rows.append({key(QKeyCombination(Qt::Key_PageDown)) + comma + key(QKeyCombination(Qt::Key_PageUp)) + comma +
                     key(QKeyCombination(Qt::Key_Space)),
                 ShortcutsDialog::tr("In the print preview: the next or the previous page")});
    rows.append({key(Qt::CTRL | Qt::Key_Plus) + comma + key(Qt::CTRL | Qt::Key_Minus) + comma +
                     key(Qt::CTRL | Qt::Key_0),
                 ShortcutsDialog::tr("In the print preview: zoom in, out, and back to fit the window")});
    rows.append({key(Qt::CTRL | Qt::Key_P) + comma + key(QKeyCombination(Qt::Key_Escape)),
                 ShortcutsDialog::tr("In the print preview: print, close")});
    // The fixed rows are always there, so the list is never empty, even for a window without
    // actions.
    return rows;
}

// The texts are copied into the table's items, so `rows` is not needed once the constructor
// returns.
ShortcutsDialog::ShortcutsDialog(const QList<ShortcutRow>& rows, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Keyboard Shortcuts"));
    table_ = new QTreeWidget(this);
    // The rows have no children, so the space and controls for expanding them are turned off.
    table_->setRootIsDecorated(false);
    table_->setItemsExpandable(false);
    table_->setAllColumnsShowFocus(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHeaderLabels({tr("Keys"), tr("What they do")});
    table_->setAccessibleName(tr("Keyboard Shortcuts"));
    // Making an item with the table as its parent appends it and hands it over to the table, which
    // deletes it.
    for (const ShortcutRow& row : rows)
        new QTreeWidgetItem(table_, QStringList{row.keys, row.does});
    // Done once the rows are in, so that the width fits the longest keys and not just the heading.
    table_->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    // The Close button has the reject role, so pressing it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(640, 480);
    // With the focus on the table and a current row, the arrow keys work as soon as the dialog
    // opens. A caller may pass no rows, hence the check.
    table_->setFocus();
    if (table_->topLevelItemCount() > 0)
        table_->setCurrentItem(table_->topLevelItem(0));
}
