#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidget;
class QWidget;

// One key of the window and what it does, both in the window's language.
struct ShortcutRow {
    QString keys;
    QString does;
};

// Every key of `window`: the shortcuts of its commands (the menus' and
// those without a menu item), then the report's own keys, which move
// through it and its quests.
QList<ShortcutRow> WindowShortcuts(const QWidget& window);

// Help, Keyboard Shortcuts (F1): the window's keys in a table.
class ShortcutsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShortcutsDialog(const QList<ShortcutRow>& rows, QWidget* parent = nullptr);

    QTreeWidget* table() const { return table_; }

private:
    QTreeWidget* table_;
};
