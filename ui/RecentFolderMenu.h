#pragma once

#include <vector>

#include <QObject>

class QAction;
class QMenu;
class RecentFolders;

// The recent folders' items of a menu, "&1 /path/to/game" and on, with a
// separator below them; those of folders not on the list, and the
// separator with none, are hidden. Each action is named "fileRecent1" and
// on; its status tip is the folder's whole path.
class RecentFolderMenu : public QObject {
    Q_OBJECT

public:
    RecentFolderMenu(const RecentFolders& folders, QObject* parent);

    // Puts the items and their separator at the end of `menu`, whose font
    // their long paths are cut short for.
    void addTo(QMenu* menu);
    // One item a folder that can be kept, in the list's order.
    const std::vector<QAction*>& actions() const { return actions_; }

signals:
    // The item of the folder at `index` in the list was chosen.
    void chosen(int index);

private:
    void update();

    const RecentFolders& folders_;
    std::vector<QAction*> actions_;
    QAction* separator_ = nullptr;
    QMenu* menu_ = nullptr;
};
