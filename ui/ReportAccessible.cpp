/*
 * Presents the report view to assistive technology as one read-only text document with a child for
 * each quest that begins on the current page. Character offsets, lines, pixels and quests are
 * translated with the help of current(), a cache of where the page's lines start, which is rebuilt
 * once stale_ is set. The view's signals drive layoutChanged(), selectionChanged() and scrolled(),
 * which send events and remember what was last told. The view may scroll to a new layout before it
 * announces it, so the latter two first ask linesAreCurrent().
 */
#include "ui/ReportAccessible.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>

#include "core/Report.h"
#include "layout/GameText.h"
#include "ui/ReportRenderer.h"
#include "ui/ReportView.h"

namespace {

// One quest shown in the report: a child of the view's interface, named by
// its lines. It holds only the quest's index and asks the view's interface
// for the rest, which is gone with the view.
class QuestAccessible : public QAccessibleInterface {
public:
    QuestAccessible(ReportView* view, int quest) : view_(view), quest_(quest) {}

    // Once the view is gone the QPointer is null and so is the result here, which tells Qt not to
    // use the interface any more.
    bool isValid() const override { return reportInterface() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return reportInterface() ? reportInterface()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return reportInterface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Paragraph; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text text) const override
    {
        ReportAccessible* report = reportInterface();
        return report && text == QAccessible::Name ? report->questText(quest_) : QString();
    }

    QRect rect() const override
    {
        ReportAccessible* report = reportInterface();
        return report ? report->questRect(quest_) : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        ReportAccessible* report = reportInterface();
        // Past this check the view is known to exist, so view_ may be used below.
        if (!report)
            return state;
        state.readOnly = true;
        state.selectable = true;
        state.focusable = true;
        state.selected = report->isSelected(quest_);
        // With everything selected each quest counts as selected, but only the view's own selected
        // quest can have the focus.
        state.focused = state.selected && view_->hasFocus() && view_->selectedQuest() == quest_;
        const QRect shown = rect();
        const QRect inSight(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
        // A quest that is not on the page has an empty rectangle, which intersects nothing: it is
        // both offscreen and invisible.
        state.offscreen = !shown.intersects(inSight);
        state.invisible = shown.isEmpty();
        return state;
    }

private:
    ReportAccessible* reportInterface() const
    {
        // Asked anew each time rather than kept, so no pointer to a deleted interface is left
        // here; the cast gives null for an interface of another class.
        return view_ ? dynamic_cast<ReportAccessible*>(QAccessible::queryAccessibleInterface(view_)) : nullptr;
    }

    QPointer<ReportView> view_;
    int quest_;
};

}  // namespace

ReportAccessible::ReportAccessible(ReportView* view) : QAccessibleWidget(view, QAccessible::Document)
{
    // The view tells of its changes; the connections end with the view, or
    // with this interface should it go first.
    connections_.push_back(QObject::connect(view, &ReportView::pagesChanged, view, [this] { layoutChanged(); }));
    connections_.push_back(QObject::connect(view, &ReportView::selectionChanged, view, [this] { selectionChanged(); }));
    connections_.push_back(
        QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, [this] { scrolled(); }));
    // Qt makes the interface of every widget shown, whether or not any
    // assistive technology listens: the text, the whole report in scroll
    // mode, is made only once one asks for it.
    if (QAccessible::isActive()) {
        caretTold_ = cursorPosition();
        inSightTold_ = inSightText();
    }
}

ReportAccessible::~ReportAccessible()
{
    // The lambdas hold this, so they must not outlive the interface when the view lives on.
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
    dropChildren();
}

QAccessibleInterface* ReportAccessible::create(const QString& className, QObject* object)
{
    // Qt calls a factory with the class names up the inheritance chain; null for the others lets
    // it go on to its standard interfaces.
    if (className == QLatin1String("ReportView"))
        if (auto* view = qobject_cast<ReportView*>(object))
            return new ReportAccessible(view);
    return nullptr;
}

ReportView* ReportAccessible::view() const
{
    return static_cast<ReportView*>(widget());
}

void* ReportAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast comes before the turn into void*, as the text interface is a second base and its
    // address may differ from this.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role ReportAccessible::role() const
{
    return QAccessible::Document;
}

QAccessible::State ReportAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.multiSelectable = true;
    return state;
}

QString ReportAccessible::text(QAccessible::Text text) const
{
    switch (text) {
    case QAccessible::Name:
        return QCoreApplication::translate("ReportView", "Quest report");
    case QAccessible::Description: {
        // The heading, and what the line above the report says of a save
        // that ends early.
        QStringList said;
        if (!view()->reportTitle().empty())
            said << view()->heading();
        if (const QString early = view()->endsEarlyLine(); !early.isEmpty())
            said << early;
        return said.join(QLatin1Char('\n'));
    }
    default:
        return QAccessibleWidget::text(text);
    }
}

const ReportAccessible::Shown& ReportAccessible::current() const
{
    const ReportPages& pages = view()->pages();
    // The notice changes without a new layout (Follow Saves): it is read anew.
    if (!stale_ && pages.lineCount() > 0)
        return shown_;
    stale_ = false;
    shown_ = Shown();
    // A report without lines shows a notice instead; its lines start at 0 and after each line
    // feed, so "ab", a line feed and "cd" give 0 and 3.
    if (pages.lineCount() == 0) {
        shown_.text = view()->notice();
        shown_.whole = true;
        shown_.length = static_cast<int>(shown_.text.size());
        shown_.starts.push_back(0);
        const QChar feed(QLatin1Char('\n'));
        for (qsizetype at = shown_.text.indexOf(feed); at >= 0; at = shown_.text.indexOf(feed, at + 1))
            shown_.starts.push_back(static_cast<int>(at + 1));
        return shown_;
    }
    const LineRange lines = pages.pageLines(view()->currentPage());
    shown_.firstLine = lines.first;
    shown_.starts.reserve(static_cast<std::size_t>(std::max(0, lines.end - lines.first)));
    int at = 0;
    // Each line counts its bytes and one for the line feed: lines of 5, 0 and 3 bytes start at 0,
    // 6 and 7, and the length is 11.
    for (int line = lines.first; line < lines.end; ++line) {
        shown_.starts.push_back(at);
        at += static_cast<int>(pages.line(line).size()) + 1;
    }
    shown_.length = at;
    if (lines.end > lines.first) {
        // Only the addresses are kept, as a cheap mark of this layout for linesAreCurrent(); they
        // are not read through.
        shown_.firstBytes = pages.line(lines.first).data();
        shown_.lastBytes = pages.line(lines.end - 1).data();
    }
    // A quest counts for the page its first line is on.
    for (const int quest : pages.shownQuests()) {
        const int first = pages.questLine(quest);
        if (first >= lines.first && first < lines.end)
            shown_.quests.push_back(quest);
    }
    return shown_;
}

QString ReportAccessible::linesText(int first, int end) const
{
    const ReportPages& pages = view()->pages();
    QString text;
    // Within the layout, which may be newer than the lines last found (the
    // view scrolls to a new layout before it tells of it).
    first = std::max(first, 0);
    end = std::min(end, pages.lineCount());
    for (int line = first; line < end; ++line) {
        text += FromGame(pages.line(line));
        text += QLatin1Char('\n');
    }
    return text;
}

bool ReportAccessible::linesAreCurrent() const
{
    // Nothing old is left to mistake for the new: the next current() rebuilds the lines.
    if (stale_)
        return true;
    const ReportPages& pages = view()->pages();
    if (pages.lineCount() == 0)
        return true;
    // The page's range and the addresses of its first and last line must all match what current()
    // found; a new layout that differs in one is noticed.
    const LineRange lines = pages.pageLines(view()->currentPage());
    return lines.first == shown_.firstLine && lines.end - lines.first == static_cast<int>(shown_.starts.size()) &&
           lines.end > lines.first && pages.line(lines.first).data() == shown_.firstBytes &&
           pages.line(lines.end - 1).data() == shown_.lastBytes;
}

QString ReportAccessible::inSightText() const
{
    const LineRange sight = inSight();
    // With no lines in sight, as when only the notice is shown, all the text stands for it.
    return sight.end > sight.first ? linesText(sight.first, sight.end) : text(0, -1);
}

LineRange ReportAccessible::inSight() const
{
    const Shown& shown = current();
    const int top = view()->topLine();
    if (view()->pages().lineCount() == 0 || top < 0)
        return {};
    // At least 1, as it is divided by below; a height of 405 at a step of 20 gives 20 + 2 = 22
    // rows.
    const int step = std::max(1, view()->lineStep().height());
    // A line cut at the foot is in sight too.
    const int rows = view()->viewport()->height() / step + 2;
    const LineRange page = view()->pages().pageLines(view()->currentPage());
    const int end = std::min(page.end, shown.firstLine + static_cast<int>(shown.starts.size()));
    return {top, std::min(end, top + rows)};
}

const std::vector<int>& ReportAccessible::quests() const
{
    return current().quests;
}

int ReportAccessible::offsetOfLine(int line) const
{
    const Shown& shown = current();
    const int at = line - shown.firstLine;
    if (view()->pages().lineCount() == 0 || at < 0 || at >= static_cast<int>(shown.starts.size()))
        return -1;
    return shown.starts[static_cast<std::size_t>(at)];
}

int ReportAccessible::lineAt(int offset) const
{
    const Shown& shown = current();
    if (view()->pages().lineCount() == 0 || shown.starts.empty() || offset < 0)
        return -1;
    // The first start beyond the offset belongs to the next line, hence the - 1: with starts 0, 6
    // and 7, offset 6 finds index 2 and so gives the page's second line. An offset past the end
    // gives the last line.
    const auto after = std::upper_bound(shown.starts.begin(), shown.starts.end(), offset);
    return shown.firstLine + static_cast<int>(after - shown.starts.begin()) - 1;
}

int ReportAccessible::lineTop(int line) const
{
    // The lines begin two heading steps below the frame's top. The result is in the viewport's
    // pixels, and negative for a line scrolled off above it.
    const PageFrame frame = view()->screenFrame();
    const int inPage = line - view()->pages().pageLines(view()->currentPage()).first;
    return ReportRenderer::toDevice(frame.top + 2 * frame.headingStep + inPage * frame.lineStep,
                                    view()->viewport()->logicalDpiY()) -
           view()->scrollPosition().y();
}

QString ReportAccessible::questText(int quest) const
{
    const ReportPages& pages = view()->pages();
    const std::vector<int>& shown = quests();
    // A quest not on this page gives no text; questRect(), selectionCount() and cursorPosition()
    // take the empty text as the sign that it is not there.
    if (std::find(shown.begin(), shown.end(), quest) == shown.end())
        return {};
    // The quest's lines up to its separator or the end of the page.
    const int first = pages.questLine(quest);
    const int end = pages.pageLines(pages.pageOf(first)).end;
    QStringList lines;
    for (int line = first; line < end && pages.questAt(line) == quest && pages.line(line) != "  "; ++line)
        lines << FromGame(pages.line(line));
    return lines.join(QLatin1Char('\n'));
}

QRect ReportAccessible::questRect(int quest) const
{
    const QString lines = questText(quest);
    if (lines.isEmpty())
        return {};
    const int first = view()->pages().questLine(quest);
    const int count = static_cast<int>(lines.count(QLatin1Char('\n'))) + 1;
    const int top = lineTop(first);
    // The top of the line after the last one: with the height taken as a difference of tops, the
    // bands of adjoining lines meet whatever the rounding.
    const int bottom = lineTop(first + count);
    const QRect band(0, top, view()->viewport()->width(), bottom - top);
    return QRect(view()->viewport()->mapToGlobal(band.topLeft()), band.size());
}

bool ReportAccessible::isSelected(int quest) const
{
    // A negative index is not selected even when the view gives the same number.
    return quest >= 0 && (view()->allSelected() || view()->selectedQuest() == quest);
}

int ReportAccessible::childCount() const
{
    return static_cast<int>(quests().size());
}

QAccessibleInterface* ReportAccessible::child(int index) const
{
    const std::vector<int>& shown = quests();
    if (index < 0 || index >= static_cast<int>(shown.size()))
        return nullptr;
    const int quest = shown[static_cast<std::size_t>(index)];
    // The same quest gets the same interface until dropChildren(), so one handed out before can be
    // found again by indexOfChild().
    const auto found = children_.find(quest);
    if (found != children_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new QuestAccessible(view(), quest);
    // Registering hands the interface to Qt's cache, which owns it from here on; children_ keeps
    // only the id.
    children_.emplace(quest, QAccessible::registerAccessibleInterface(made));
    return made;
}

int ReportAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const std::vector<int>& shown = quests();
    // The pointer is compared with the interfaces already made; none is made for the search.
    for (const auto& [quest, id] : children_) {
        if (QAccessible::accessibleInterface(id) != child)
            continue;
        const auto at = std::find(shown.begin(), shown.end(), quest);
        return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
    }
    return -1;
}

QAccessibleInterface* ReportAccessible::childAt(int x, int y) const
{
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* quest = child(i);
        if (quest && quest->rect().contains(x, y))
            return quest;
    }
    return nullptr;
}

QAccessibleInterface* ReportAccessible::focusChild() const
{
    if (!view()->hasFocus() || view()->allSelected())
        return nullptr;
    const std::vector<int>& shown = quests();
    const auto at = std::find(shown.begin(), shown.end(), view()->selectedQuest());
    return at == shown.end() ? nullptr : child(static_cast<int>(at - shown.begin()));
}

void ReportAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The report has at most one selection, number 0; both offsets stay 0 for any other.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    const ReportPages& pages = view()->pages();
    if (view()->allSelected()) {
        *endOffset = characterCount();
        return;
    }
    const int quest = view()->selectedQuest();
    const int first = pages.questLine(quest);
    // A quest at the foot of the page has no line after it: offsetOfLine() then gives -1 below and
    // the selection ends with the text.
    const int lines = static_cast<int>(questText(quest).count(QLatin1Char('\n'))) + 1;
    *startOffset = offsetOfLine(first);
    // To the end of its last line, its line feed included.
    const int after = offsetOfLine(first + lines);
    *endOffset = after >= 0 ? after : characterCount();
}

int ReportAccessible::selectionCount() const
{
    if (view()->pages().lineCount() == 0)
        return 0;
    if (view()->allSelected())
        return 1;
    // A selected quest on another page is not a selection of the text shown now.
    return questText(view()->selectedQuest()).isEmpty() ? 0 : 1;
}

void ReportAccessible::addSelection(int startOffset, int)
{
    // The report is selected by whole quests: the one at the start.
    const int line = lineAt(startOffset);
    if (line >= 0)
        view()->selectQuest(view()->pages().questAt(line));
}

void ReportAccessible::removeSelection(int)
{
    view()->clearSelection();
}

void ReportAccessible::setSelection(int, int startOffset, int endOffset)
{
    // There is one selection at most, so its number is not looked at.
    addSelection(startOffset, endOffset);
}

// The caret is worked out, not stored by the view: it stands at the selected quest if that is on
// the page, else at the top line in sight.
int ReportAccessible::cursorPosition() const
{
    if (view()->pages().lineCount() == 0)
        return 0;
    const ReportPages& pages = view()->pages();
    const int quest = view()->allSelected() ? -1 : view()->selectedQuest();
    if (quest >= 0 && !questText(quest).isEmpty())
        return offsetOfLine(pages.questLine(quest));
    return std::max(0, offsetOfLine(view()->topLine()));
}

void ReportAccessible::setCursorPosition(int position)
{
    const int line = lineAt(position);
    if (line < 0)
        return;
    // Scrolls the line to the top. Unlike in lineTop(), the scroll position is not taken off, as
    // this y is the new position itself.
    const PageFrame frame = view()->screenFrame();
    const int inPage = line - view()->pages().pageLines(view()->currentPage()).first;
    const int y = ReportRenderer::toDevice(frame.top + 2 * frame.headingStep + inPage * frame.lineStep,
                                           view()->viewport()->logicalDpiY());
    view()->setScrollPosition(QPoint(view()->scrollPosition().x(), y));
}

QString ReportAccessible::text(int startOffset, int endOffset) const
{
    const Shown& shown = current();
    const int start = std::clamp(startOffset, 0, shown.length);
    // A negative end means the end of the text; the clamping to start turns a reversed range into
    // an empty one.
    const int end = endOffset < 0 ? shown.length : std::clamp(endOffset, start, shown.length);
    if (start == end)
        return {};
    if (shown.whole)
        return shown.text.mid(start, end - start);
    if (start == 0 && end == shown.length) {
        // Asked for all of it: kept for the next asking.
        shown_.text = linesText(shown.firstLine, shown.firstLine + static_cast<int>(shown.starts.size()));
        shown_.whole = true;
        return shown_.text;
    }
    // The lines that hold the range, cut to it.
    const int first = lineAt(start);
    // The end is exclusive: for 2 to 6 with starts 0 and 6, character 5 is the last, so the next
    // line is not fetched.
    const int last = lineAt(end - 1);
    const QString lines = linesText(first, last + 1);
    // The place within the lines fetched: offset 8 in a line that starts at 7 gives 1.
    const int from = start - shown.starts[static_cast<std::size_t>(first - shown.firstLine)];
    return lines.mid(from, end - start);
}

int ReportAccessible::characterCount() const
{
    return current().length;
}

QRect ReportAccessible::characterRect(int offset) const
{
    const int line = lineAt(offset);
    if (line < 0)
        return {};
    // The report's font is of one width: every character a step across.
    const int column = offset - offsetOfLine(line);
    const QSize step = view()->lineStep();
    const int left = ReportRenderer::toDevice(view()->screenFrame().left, view()->viewport()->logicalDpiX()) +
                     column * step.width() - view()->scrollPosition().x();
    const QRect at(left, lineTop(line), step.width(), lineTop(line + 1) - lineTop(line));
    return QRect(view()->viewport()->mapToGlobal(at.topLeft()), at.size());
}

int ReportAccessible::offsetAtPoint(const QPoint& point) const
{
    if (view()->pages().lineCount() == 0)
        return -1;
    const QPoint inView = view()->viewport()->mapFromGlobal(point);
    const int y = inView.y() + view()->scrollPosition().y();
    const int inPage = ReportRenderer::lineAt(y, view()->viewport()->logicalDpiY(), view()->screenFrame());
    const int line = view()->pages().pageLines(view()->currentPage()).first + inPage;
    // Found before line() is called below: -1 shows a line outside the page, which must not be
    // read.
    const int start = offsetOfLine(line);
    if (inPage < 0 || start < 0)
        return -1;
    const QSize step = view()->lineStep();
    const int x = inView.x() + view()->scrollPosition().x() -
                  ReportRenderer::toDevice(view()->screenFrame().left, view()->viewport()->logicalDpiX());
    const int length = static_cast<int>(view()->pages().line(line).size());
    // A negative x is tested for first, as integer division would turn -3 / 8 into column 0. At a
    // width of 8, x = 20 is column 2, which a line of two characters does not have.
    if (x < 0 || step.width() <= 0 || x / step.width() >= length)
        return -1;
    return start + x / step.width();
}

void ReportAccessible::scrollToSubstring(int startIndex, int)
{
    setCursorPosition(startIndex);
}

// No formatting is reported: the whole text is one run.
QString ReportAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void ReportAccessible::dropChildren()
{
    // Deletes the interfaces as well, so pointers given out by child() end here.
    for (const auto& [quest, id] : children_)
        QAccessible::deleteAccessibleInterface(id);
    children_.clear();
}

void ReportAccessible::layoutChanged()
{
    // Taken before anything is rebuilt: it is the text the event below says was replaced. clear()
    // then gives the moved string a known value.
    const QString before = std::move(inSightTold_);
    inSightTold_.clear();
    stale_ = true;
    dropChildren();
    // No caret position is -1, so scrolled() tells the caret after this even if it did not move.
    caretTold_ = -1;
    // With no one to tell, the text waits until it is asked for.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent described(view(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    // What is in sight now took the place of what was: a reader reads the
    // rest when it gets there, from the text as it is then.
    const LineRange sight = inSight();
    const QString now = inSightText();
    // Told even when the same: the view may have scrolled to the new layout
    // before it said the layout was new.
    const int at = sight.end > sight.first ? offsetOfLine(sight.first) : 0;
    QAccessibleTextUpdateEvent changed(view(), std::max(0, at), before, now);
    QAccessible::updateAccessibility(&changed);
    inSightTold_ = now;
    // The quests in sight are new children; those out of sight are made
    // when asked for.
    const std::vector<int>& shown = quests();
    const ReportPages& pages = view()->pages();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int line = pages.questLine(shown[i]);
        if (line < sight.first || line >= sight.end)
            continue;
        if (QAccessibleInterface* quest = child(static_cast<int>(i))) {
            QAccessibleEvent made(quest, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&made);
        }
    }
    scrolled();
}

void ReportAccessible::selectionChanged()
{
    if (!QAccessible::isActive() || !linesAreCurrent())
        return;
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    QAccessibleTextSelectionEvent selected(view(), start, end);
    QAccessible::updateAccessibility(&selected);
    // The quest selected takes the focus, so that a screen reader reads it.
    if (QAccessibleInterface* quest = focusChild()) {
        QAccessibleEvent focused(quest, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
    // Told again even at the same offset, as after a new layout.
    caretTold_ = -1;
    scrolled();
}

void ReportAccessible::scrolled()
{
    // In the middle of a new layout, told once the view says it is new.
    if (!QAccessible::isActive() || !linesAreCurrent())
        return;
    // Kept up to date even when the caret stays, since the next layoutChanged() reports this text
    // as replaced.
    inSightTold_ = inSightText();
    const int caret = cursorPosition();
    if (caret == caretTold_)
        return;
    caretTold_ = caret;
    QAccessibleTextCursorEvent moved(view(), caret);
    QAccessible::updateAccessibility(&moved);
}
