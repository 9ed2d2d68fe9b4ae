#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;
class QWidget;
struct ReportChanges;

// The one way the window tells a screen reader of something that happened
// without the user's asking at that moment: a save reloaded while the saves
// are followed, a find's result, another page in page mode, a notice.
//
// Qt 6.4 has no announcement of its own, and a screen reader reads neither
// a status bar's new message nor a changed label by itself. What Orca does
// read, every time and also while the window is not active, is an object
// with the notification role that is shown. So each notice is an accessible
// object of its own, drawn nowhere, under the status bar's accessible object
// (read then without the role's name), shown by hand; it is kept a while,
// for a screen reader that asks after it, and then deleted. One object per
// notice: two texts in quick succession on one object are read as the last.
// A burst of notices (a find typed, pages turned) keeps only its latest few:
// a screen reader reads the newest, and thousands kept would be memory held
// for nothing.
class Announcer : public QObject {
    Q_OBJECT

public:
    // Notices stand under `anchor`'s accessible object (the status bar); a
    // hidden anchor gives them to its window instead.
    explicit Announcer(QWidget* anchor, QObject* parent = nullptr);
    ~Announcer() override;

    // Tells `text`; nothing for an empty one. (A notice made while no
    // screen reader listens costs next to nothing, and is kept the same.)
    // Before the window is first shown there is no one to tell: the last
    // text said then is told once the window is first active, after what a
    // screen reader says of the window itself.
    void say(const QString& text);
    // What was said last, empty before the first; and the notices still
    // kept for a screen reader to read, oldest first, by their accessible ids.
    const QString& lastSaid() const { return last_; }
    const std::vector<QAccessible::Id>& notices() const { return kept_; }
    // How long a notice is kept after it is told.
    void setKeepMilliseconds(int milliseconds) { keepMilliseconds_ = milliseconds; }
    // The most notices kept at once; a newer one lets the oldest go.
    static constexpr std::size_t kMostKept = 32;

    // The words of what the window tells.
    // A reload of DKSAVE<suffix>.SAV for Follow Saves, with what changed
    // since the report before: "DKSAVE3.SAV: 1 new, 1 done: <the quest
    // done>", the quests done named (the first three, then how many more);
    // without `changes` (no report before to compare with) only the save.
    static QString reloadText(const std::string& suffix, const ReportChanges* changes);
    // The page shown in page mode: "Page 2 of 5".
    static QString pageText(int page, int pages);

    // How long after the window is first active a text said before is told.
    void setFirstActiveDelay(int milliseconds) { firstActiveDelay_ = milliseconds; }

signals:
    void said(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell(const QString& text);
    void forget(std::size_t index);
    void forgetExpired();

    QPointer<QWidget> anchor_;
    QString last_;
    std::vector<QAccessible::Id> kept_;
    std::vector<std::chrono::steady_clock::time_point> keptUntil_;  // by kept_
    QTimer* expiry_ = nullptr;                                      // at the soonest of keptUntil_
    int keepMilliseconds_ = 10000;
    QString pending_;  // said before the window was shown
    int firstActiveDelay_ = 300;
};
