/*
 * Turns short texts into accessible notification objects that a screen reader can read, and words
 * some of those texts. A text enters through `say`, which either holds it until the window is
 * first active or passes it to `tell`. `tell` registers one object per text, notes when it may go
 * and raises the show event. Ids and end times lie in two vectors that share their indexes, so
 * both change together. One timer drives `forgetExpired`, which deletes what is due and sets the
 * timer again for the rest.
 */
#include "ui/Announcer.h"

#include <algorithm>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "layout/CoreText.h"
#include "ui/ReportDocument.h"

namespace {

// How many of the quests done a reload names; the rest are counted.
constexpr int kNamedDone = 3;

// One notice: an accessible object with the notification role and the
// notice as its name, under the accessible object of a widget. It has no
// widget and no place on the screen of its own.
class NoticeAccessible : public QAccessibleInterface {
public:
    NoticeAccessible(QWidget* parent, QString text) : parent_(parent), text_(std::move(text)) {}

    bool isValid() const override { return parent_ != nullptr; }
    // With no QObject behind it, the notice is known to Qt by its registered id alone, and has to
    // be deleted by that id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_ ? parent_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return parent_ ? QAccessible::queryAccessibleInterface(parent_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // Where its parent is: a screen reader that shows where an object is
    // shows the status bar.
    QRect rect() const override
    {
        const QAccessibleInterface* up = parent();
        return up ? up->rect() : QRect();
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }

private:
    // Becomes null when the widget is destroyed; `isValid`, `window`, `parent` and `rect` then
    // answer without touching it.
    QPointer<QWidget> parent_;
    QString text_;
};

} // namespace

Announcer::Announcer(QWidget* anchor, QObject* parent) : QObject(parent), anchor_(anchor), expiry_(new QTimer(this))
{
    // Single shot, because `forgetExpired` works out the next wait itself and leaves the timer off
    // when nothing is kept.
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, &Announcer::forgetExpired);
    if (anchor_)
        anchor_->window()->installEventFilter(this);
}

Announcer::~Announcer()
{
    // The notices have no QObject whose end would remove them from Qt's registry, so they are
    // deleted here by id.
    for (const QAccessible::Id id : kept_)
        QAccessible::deleteAccessibleInterface(id);
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty())
        return;
    // `last_` and the signal `said` follow every text that is not empty, also one that is held
    // back or has no anchor to stand under.
    last_ = text;
    if (anchor_ && !anchor_->window()->isVisible())
        pending_ = text;
    else
        tell(text);
    emit said(text);
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && anchor_ && watched == anchor_->window()) {
        // Only the first activation counts; later ones no longer pass through here.
        watched->removeEventFilter(this);
        if (!pending_.isEmpty()) {
            // With `this` as context, the call is dropped if the announcer is destroyed during the
            // delay. The text is read when the timer fires, not when it starts.
            QTimer::singleShot(firstActiveDelay_, this, [this] {
                tell(pending_);
                pending_.clear();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void Announcer::tell(const QString& text)
{
    if (anchor_) {
        // A hidden status bar is no place a screen reader reads from.
        QWidget* under = anchor_->isVisible() || !anchor_->window() ? anchor_.data() : anchor_->window();
        auto* notice = new NoticeAccessible(under, text);
        // Registering hands the object over to Qt; from here on it is deleted through its id, not
        // with `delete`.
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(notice);
        // Makes room before adding: with 32 kept, the oldest at index 0 goes and the new one is
        // again the 32nd.
        if (kept_.size() >= kMostKept)
            forget(0);
        kept_.push_back(id);
        keptUntil_.push_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(keepMilliseconds_));
        QAccessibleEvent shown(notice, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
        // A timer that ends sooner serves an older notice and is left alone. With 10000 ms of
        // keeping and a second notice 4 s after the first, 6000 ms remain and nothing is
        // restarted.
        if (!expiry_->isActive() || expiry_->remainingTime() > keepMilliseconds_)
            expiry_->start(std::max(0, keepMilliseconds_));
    }
}

void Announcer::forget(std::size_t index)
{
    QAccessible::deleteAccessibleInterface(kept_[index]);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index));
    keptUntil_.erase(keptUntil_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Announcer::forgetExpired()
{
    const auto now = std::chrono::steady_clock::now();
    // Runs from the back, since `forget` erases at `i` and moves only the entries behind it, which
    // are already checked.
    for (std::size_t i = kept_.size(); i-- > 0;)
        if (keptUntil_[i] <= now)
            forget(i);
    if (keptUntil_.empty())
        return;
    // Then at the soonest of the rest (the keeping time may have changed between them).
    const auto soonest = *std::min_element(keptUntil_.begin(), keptUntil_.end());
    // Rounded up: a wait of 1.2 ms becomes 2 ms. Rounded down, the timer could fire before the
    // notice is due and find nothing to delete.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - now);
    expiry_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

QString Announcer::reloadText(const std::string& suffix, const ReportChanges* changes)
{
    const QString save = QStringLiteral("DKSAVE%1.SAV").arg(FromCore(suffix));
    // No report before (it came back after a notice): nothing to compare.
    if (!changes)
        return tr("%1 reloaded").arg(save);
    if (changes->added.empty() && changes->gone == 0)
        return tr("%1 reloaded, nothing new or done").arg(save);
    QString text = tr("%1: %2 new, %3 done").arg(save).arg(changes->added.size()).arg(changes->gone);
    const QStringList& named = changes->goneNames;
    if (named.isEmpty())
        return text;
    // Five names give the first three parted by "; " and then "and 2 more"; three or fewer are all
    // named.
    text += QStringLiteral(": ") + named.mid(0, kNamedDone).join(QStringLiteral("; "));
    if (named.size() > kNamedDone)
        text += QStringLiteral("; ") + tr("and %n more", nullptr, static_cast<int>(named.size() - kNamedDone));
    return text;
}

QString Announcer::pageText(int page, int pages)
{
    return tr("Page %1 of %2").arg(page).arg(pages);
}
