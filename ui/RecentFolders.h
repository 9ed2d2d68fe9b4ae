#pragma once

#include <QObject>
#include <QStringList>

// The game folders last used, the last first, as the settings keep them:
// a small model that the File menu's items show (RecentFolderMenu).
class RecentFolders : public QObject {
    Q_OBJECT

public:
    // The most folders kept.
    static constexpr int kKept = 4;

    // The list the settings keep.
    explicit RecentFolders(QObject* parent = nullptr);

    const QStringList& folders() const { return folders_; }
    // Puts `folder` first, once, keeping the kKept last used; the settings
    // keep the list.
    void use(const QString& folder);
    // Takes `folder` off the list, as the settings do.
    void forget(const QString& folder);

signals:
    void changed();

private:
    void keep();

    QStringList folders_;
};
