#pragma once

#include <unordered_map>
#include <vector>

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QString>

#include "core/ReportPages.h"

class ReportView;

// What a screen reader is given of the report view: the report as shown
// (the page shown in page mode) as read-only text, each line ending in a
// line feed, or the notice in place of a report; the caret at the selected
// quest's first line when it is on the page shown, else at the top line in
// sight; the selected quest as the text's selection; each quest shown as a
// child named by its lines; the heading (and the line of a save that ends
// early) as the description. Scrolling, another page, another selection and
// another layout (a reload, the mode, the paper, what is shown) are told to
// the bridge as they happen. A new layout is told by the part of it in
// sight, what was there before and what is there now, and the quests in
// sight as children made anew: a report of tens of thousands of lines is
// read on demand, so a listener gets a screenful a change, not the report.
class ReportAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportAccessible(ReportView* view);

    // For QAccessible::installFactory: this interface for a ReportView, null
    // for anything else.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text text) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    // Scrolls the line at `position` to the top of the view.
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // The quests shown, in their order: the children.
    const std::vector<int>& quests() const;
    // Where line `line` of the layout starts in the text; -1 for a line not shown.
    int offsetOfLine(int line) const;
    // The quest's lines as shown, parted by line feeds; empty for one not shown.
    QString questText(int quest) const;
    // Where quest `quest`'s lines are on the screen; empty for one not shown.
    QRect questRect(int quest) const;
    bool isSelected(int quest) const;

protected:
    ~ReportAccessible() override;

private:
    ReportView* view() const;
    // The lines of the layout as it is now, found when first asked for after
    // a change. Each byte of a line is one character of the text, so the
    // lines' starts need no text; the whole text is made only when one asks
    // for all of it.
    struct Shown {
        QString text;             // the whole text, once asked for (the notice at once)
        bool whole = false;       // whether `text` is made
        int length = 0;           // of the text
        int firstLine = 0;        // of the layout
        std::vector<int> starts;  // of each line in the text
        std::vector<int> quests;  // shown on the page, in their order
        // Where the first and last lines' bytes were: another layout, not
        // yet told, has others.
        const char* firstBytes = nullptr;
        const char* lastBytes = nullptr;
    };
    const Shown& current() const;
    // The text of lines [first, end) of the layout shown, each with its feed.
    QString linesText(int first, int end) const;
    // The lines of the layout in sight, [first, end), within the page shown.
    LineRange inSight() const;
    // Whether the lines found are still the view's: the view moves its
    // scroll bar and selection to a new layout before it tells of it.
    bool linesAreCurrent() const;
    // Their text; the notice when there is no report.
    QString inSightText() const;
    // The line of the layout at `offset` of the text; -1 for none.
    int lineAt(int offset) const;
    // The top of line `line` of the layout in the viewport, and a line's height.
    int lineTop(int line) const;
    // Tells the bridge what changed.
    void layoutChanged();
    void selectionChanged();
    void scrolled();
    void dropChildren();

    mutable Shown shown_;
    mutable bool stale_ = true;
    mutable std::unordered_map<int, QAccessible::Id> children_;  // by quest
    int caretTold_ = -1;
    // What was in sight when last told, to tell what a new layout put there.
    QString inSightTold_;
    std::vector<QMetaObject::Connection> connections_;
};
