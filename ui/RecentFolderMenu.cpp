/*
 * Makes a fixed set of actions once and then only relabels, shows or hides them, so pointers to
 * them stay good while the list changes. The constructor ties update() to the list's changed
 * signal; addTo() puts the same actions into a menu and updates again with that menu's font. A
 * triggered action sends its place in the list, not a path.
 */
#include "ui/RecentFolderMenu.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>

#include "ui/RecentFolders.h"

RecentFolderMenu::RecentFolderMenu(const RecentFolders& folders, QObject* parent) : QObject(parent), folders_(folders)
{
    for (int i = 0; i < RecentFolders::kKept; ++i) {
        // Beside the window's other actions, which are found by their names.
        auto* action = new QAction(parent);
        action->setObjectName(QStringLiteral("fileRecent%1").arg(i + 1));
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, [this, i] { emit chosen(i); });
        actions_.push_back(action);
    }
    connect(&folders_, &RecentFolders::changed, this, &RecentFolderMenu::update);
    update();
}

void RecentFolderMenu::addTo(QMenu* menu)
{
    menu_ = menu;
    for (QAction* action : actions_)
        menu->addAction(action);
    separator_ = menu->addSeparator();
    update();
}

void RecentFolderMenu::update()
{
    const QStringList& folders = folders_.folders();
    const QFontMetrics metrics(menu_ ? menu_->font() : QFont());
    for (int i = 0; i < static_cast<int>(actions_.size()); ++i) {
        QAction* item = actions_[static_cast<std::size_t>(i)];
        item->setVisible(i < folders.size());
        if (i >= folders.size())
            continue;
        // Long paths lose their middle; an & in a name is no mnemonic.
        QString shown =
            metrics.elidedText(QDir::toNativeSeparators(folders[i]), Qt::ElideMiddle, metrics.averageCharWidth() * 48);
        // Done after the cutting, so that a doubled & is neither counted in the width nor split:
        // "R&D" becomes "R&&D".
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setStatusTip(QDir::toNativeSeparators(folders[i]));
    }
    if (separator_)
        separator_->setVisible(!folders.isEmpty());
}
