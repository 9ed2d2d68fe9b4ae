#include "ui/ReportView.h"

#include <algorithm>
#include <limits>

#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "core/Report.h"
#include "core/ReportTextOutput.h"
#include "core/ReportProblem.h"
#include "ui/Contrast.h"
#include "layout/GameText.h"
#include "ui/CurrentPrinter.h"
#include "ui/ProblemNotice.h"
#include "ui/ReportDocument.h"

namespace {

// What of the show options chooses the lines shown, not their order.
ShowOptions LinesChosen(ShowOptions options)
{
    options.sortBy = SortBy::SaveOrder;
    return options;
}

// How many lines a new find text or a new layout looks through at once:
// a small report all of it, so that its count is there with the key; a long
// one as many as keep a key well under the time between two keys, the rest
// when idle.
constexpr int kLinesAtOnce = 4096;
// How long one slice of the finding while idle may take, so that the keys
// and paints waiting behind it are not held up.
constexpr qint64 kIdleSliceNs = 4'000'000;
// How many lines are looked through between two looks at the clock.
constexpr int kLinesBetweenClocks = 256;

} // namespace

ReportView::ReportView(const ReportDocument& document, CurrentPrinter& printer, const ReportFont& font,
                       QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), printer_(printer), renderer_(font),
      endsEarly_(new QLabel(this)), findLater_(new QTimer(this))
{
    findLater_->setInterval(0);
    connect(findLater_, &QTimer::timeout, this, &ReportView::findWhileIdle);
    setObjectName(QStringLiteral("reportView"));
    endsEarly_->setAutoFillBackground(true);
    endsEarly_->setBackgroundRole(QPalette::ToolTipBase);
    endsEarly_->setForegroundRole(QPalette::ToolTipText);
    endsEarly_->setMargin(endsEarly_->fontMetrics().height() / 3);
    endsEarly_->hide();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(&document_, &ReportDocument::reportChanged, this, [this] {
        report_ = document_.report();
        widest_ = -1;
        page_ = 1;
        // The quests of another report are others.
        const bool selected = selected_ >= 0 || allSelected_;
        selected_ = -1;
        allSelected_ = false;
        new_.clear();
        forgetMatches(false);
        updateEndsEarlyLine();
        layOut();
        // Another report starts at its top, its title in sight (Follow
        // Saves puts the place back itself); the top is within any layout's
        // scroll ranges, so one still due stays due.
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        if (selected)
            emit selectionChanged();
    });
    // What is new since the report before is marked until the next one.
    connect(&document_, &ReportDocument::questsChanged, this,
            [this](const ReportChanges& changes) { setNewQuests(changes.added); });
    connect(&document_, &ReportDocument::showOptionsChanged, this, [this] {
        // A sort only orders the same lines: their widest stays.
        if (!(LinesChosen(document_.showOptions()) == widestOf_))
            widest_ = -1;
        page_ = 1;
        layOut();
    });
    connect(&printer_, &CurrentPrinter::metricsChanged, this, &ReportView::layOut);
    report_ = document_.report();
    widest_ = -1;
    updateEndsEarlyLine();
    layOut();
}

ReportView::~ReportView() = default;

const std::string& ReportView::reportTitle() const
{
    static const std::string none;
    return report_ ? report_->title() : none;
}

NameSpan ReportView::reportTitleName() const
{
    return report_ ? report_->titleName() : NameSpan{};
}

QString ReportView::heading() const
{
    laidOut();
    return FromGame(pages_.heading(reportTitle(), page_), reportTitleName());
}

QString ReportView::endsEarlyLine() const
{
    if (!report_)
        return {};
    return FromCore(EndsEarlyText(report_->savePath(), report_->saveExtent(), report_->language()));
}

void ReportView::updateEndsEarlyLine()
{
    const QString line = endsEarlyLine();
    endsEarly_->setText(line);
    endsEarly_->setVisible(!line.isEmpty());
    setViewportMargins(0, line.isEmpty() ? 0 : endsEarly_->sizeHint().height(), 0, 0);
    placeEndsEarlyLine();
}

void ReportView::placeEndsEarlyLine()
{
    const QRect below = viewport()->geometry();
    endsEarly_->setGeometry(below.left(), below.top() - viewportMargins().top(), below.width(),
                            viewportMargins().top());
}

QString ReportView::notice() const
{
    if (report_ || !document_.problem())
        return {};
    return NoticeText(*document_.problem(), document_.folder(), following_, games_);
}

void ReportView::setGamesFound(const QStringList& games)
{
    games_ = games;
    viewport()->update();
}

void ReportView::setFollowing(bool on)
{
    following_ = on;
    viewport()->update();
}

void ReportView::layOut()
{
    if (report_ && isHidden()) {
        // The pages before go now, and with them what was found in them.
        pages_ = ReportPages();
        layoutDue_ = true;
        findLater_->stop();
        candidates_.clear();
        nextCandidate_ = 0;
        nextLine_ = 0;
        matches_.clear();
        return;
    }
    layOutNow();
}

const ReportView& ReportView::laidOut() const
{
    if (layoutDue_)
        const_cast<ReportView*>(this)->layOutNow();
    return *this;
}

void ReportView::layOutNow()
{
    layoutDue_ = false;
    const ShowOptions& options = document_.showOptions();
    // The pages before go first: two layouts of the largest report at once
    // are megabytes held for nothing.
    pages_ = ReportPages();
    if (report_)
        pages_ = pageMode_ ? ReportPages::Paged(*report_, printer_.metrics().linesPerPage, options)
                           : ReportPages::Scroll(*report_, options);
    page_ = std::clamp(page_, 1, std::max(1, pages_.pageCount()));
    // Before anything can ask for the matches of the lines before.
    findMatches();
    // A quest no longer shown is no longer selected.
    if (selected_ >= 0 && pages_.questLine(selected_) < 0) {
        selected_ = -1;
        emit selectionChanged();
    }
    updateScrollSizes();
    viewport()->update();
    emit pagesChanged();
}

void ReportView::updateScrollSizes()
{
    // Only the screen's metrics: scroll mode lays out without the printer,
    // and page mode's pages are laid out already.
    const PageMetrics& metrics = printer_.screenMetrics();
    // The heading too must be reachable, page text and all: it may be wider
    // than every line of the report.
    int widest = 0;
    if (report_) {
        const auto screen = printer_.screenDevice();
        // Measured once the view is shown: a report behind the quest log
        // needs no scroll width yet.
        if (widest_ < 0 && !isHidden()) {
            widest_ = WidestLine(pages_.lines(), *screen);
            widestOf_ = LinesChosen(document_.showOptions());
        }
        widest = std::max(widest_, screen->textWidth(pages_.heading(report_->title(), pages_.pageCount())));
    }
    const int totalX = metrics.pageMargins.left + widest + metrics.pageMargins.right;
    const int totalY = metrics.screenCharSize.cy * pages_.linesPerPage() + metrics.pageMargins.top +
                       metrics.pageMargins.bottom;
    const int dpiX = viewport()->logicalDpiX();
    const int dpiY = viewport()->logicalDpiY();
    total_ = QSize(ReportRenderer::toDevice(totalX, dpiX), ReportRenderer::toDevice(totalY, dpiY));
    lineStep_ = QSize(ReportRenderer::toDevice(metrics.screenCharSize.cx, dpiX),
                      ReportRenderer::toDevice(metrics.screenCharSize.cy, dpiY));
    updateScrollRanges();
}

void ReportView::updateScrollRanges()
{
    const QSize visible = viewport()->size();
    // A page step is what the view shows less one line (one character
    // across), so that a line of the page before stays in sight; at least
    // a line.
    pageStep_ = QSize(std::max(lineStep_.width(), visible.width() - lineStep_.width()),
                      std::max(lineStep_.height(), visible.height() - lineStep_.height()));
    // The last page in page mode ends with its last line: below it is no
    // more of the report, only the rest of its sheet.
    int height = total_.height();
    if (pageMode_ && page_ == pages_.pageCount()) {
        const LineRange lines = pages_.pageLines(page_);
        const PageMetrics& metrics = printer_.screenMetrics();
        height = std::min(height, lineTop(lines.end) + ReportRenderer::toDevice(metrics.pageMargins.bottom,
                                                                                viewport()->logicalDpiY()));
    }
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - visible.height()));
    horizontalScrollBar()->setPageStep(std::max(1, pageStep_.width()));
    verticalScrollBar()->setPageStep(std::max(1, pageStep_.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, lineStep_.width()));
    verticalScrollBar()->setSingleStep(std::max(1, lineStep_.height()));
}

bool ReportView::event(QEvent* event)
{
    // Shown, even in a window not shown yet: the scroll width the layout
    // left unmeasured.
    if (event->type() == QEvent::ShowToParent && layoutDue_)
        layOutNow();
    else if (event->type() == QEvent::ShowToParent && report_ && widest_ < 0)
        updateScrollSizes();
    return QAbstractScrollArea::event(event);
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeEndsEarlyLine();
    updateScrollRanges();
}

PageFrame ReportView::screenFrame() const
{
    return PageFrame::screen(printer_.screenMetrics());
}

int ReportView::topLine() const
{
    laidOut();
    const LineRange lines = pages_.pageLines(page_);
    if (lines.end <= lines.first)
        return -1;
    const int inPage = ReportRenderer::lineAt(verticalScrollBar()->value(), viewport()->logicalDpiY(), screenFrame());
    return std::clamp(lines.first + inPage, lines.first, lines.end - 1);
}

QPoint ReportView::scrollPosition() const
{
    laidOut();
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ReportView::setScrollPosition(QPoint position)
{
    laidOut();
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void ReportView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ReportView::paintEvent(QPaintEvent* event)
{
    laidOut();
    QPainter painter(viewport());
    if (report_ && pages_.lineCount() > 0) {
        const QPoint scrolled = scrollPosition();
        painter.translate(-scrolled);
        const QRect exposed = event->rect().translated(scrolled);
        renderer_.drawPage(painter, heading(), pages_, page_, PageFrame::screen(printer_.screenMetrics()), &exposed,
                           [this](int line) { return styleOf(line); });
    }
    if (const QString text = notice(); !text.isEmpty()) {
        painter.resetTransform();
        drawNotice(painter, text);
    }
}

void ReportView::drawNotice(QPainter& painter, const QString& notice)
{
    // In the window's own font and colours, a readable line's width at most.
    const QFontMetrics metrics(font());
    const int margin = metrics.height();
    const int width = std::min(viewport()->width() - 2 * margin, metrics.averageCharWidth() * 90);
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(margin, margin, std::max(width, metrics.averageCharWidth() * 20), viewport()->height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notice);
    painter.restore();
}

void ReportView::setPageMode(bool on)
{
    if (on == pageMode_)
        return;
    pageMode_ = on;
    page_ = 1;
    layOut();
}

void ReportView::setCurrentPage(int page)
{
    laidOut();
    if (pages_.pageCount() == 0)
        return;
    const int clamped = std::clamp(page, 1, pages_.pageCount());
    if (clamped == page_)
        return;
    page_ = clamped;
    updateScrollRanges();
    viewport()->update();
    emit pagesChanged();
}

bool ReportView::showPage(int page, bool atBottom)
{
    const int before = page_;
    setCurrentPage(page);
    if (page_ == before)
        return false;
    QScrollBar* v = verticalScrollBar();
    v->setValue(atBottom ? v->maximum() : v->minimum());
    return true;
}

// A page changed to is shown from its top, its heading in sight.
void ReportView::firstPage()
{
    showPage(1);
}

void ReportView::nextPage()
{
    showPage(page_ + 1);
}

void ReportView::previousPage()
{
    showPage(page_ - 1);
}

void ReportView::lastPage()
{
    showPage(pages_.pageCount());
}

void ReportView::showQuest(int quest)
{
    laidOut();
    const int line = pages_.questLine(quest);
    if (line < 0)
        return;
    // Its lines, without the blank one that parts it from the next.
    int end = line + 1;
    while (end < pages_.lineCount() && pages_.questAt(end) == quest &&
           pages_.line(end).find_first_not_of(' ') != std::string_view::npos)
        ++end;
    if (!linesInView(line, end))
        showLine(line);
}

int ReportView::lineTop(int line) const
{
    const int first = pageMode_ ? pages_.pageLines(page_).first : 0;
    const PageMetrics& metrics = printer_.screenMetrics();
    return ReportRenderer::toDevice(
        metrics.pageMargins.top + (2 + line - first) * metrics.screenCharSize.cy, viewport()->logicalDpiY());
}

bool ReportView::linesInView(int first, int end) const
{
    if (pageMode_ && pages_.pageOf(first) != page_)
        return false;
    const int top = verticalScrollBar()->value();
    return lineTop(first) >= top && lineTop(end) <= top + viewport()->height();
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    laidOut();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // In page mode Page Up at the page's top goes on to the end of the
        // page before, and Page Down at its end to the top of the next.
        if (!(pageMode_ && v->value() <= v->minimum() && showPage(page_ - 1, true)))
            v->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        if (!(pageMode_ && v->value() >= v->maximum() && showPage(page_ + 1)))
            v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_End:
        // Ctrl+End: the end of the last page.
        if (control)
            lastPage();
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        if (control)
            firstPage();
        h->setValue(h->minimum());
        v->setValue(v->minimum());
        break;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Up:
        // Ctrl+Up and Ctrl+Down move the selection from quest to quest.
        if (control)
            selectPreviousQuest();
        else
            v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Down:
        if (control)
            selectNextQuest();
        else
            v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Escape:
        clearSelection();
        break;
    default:
        break;
    }
    // Every key goes on to the default handling: the widget's, not the scroll
    // area's, which would scroll a second time.
    QWidget::keyPressEvent(event);
}

QColor ReportView::lateColour() const
{
    // The palette has no colour for errors of its own: a red, dark on a
    // light base and light on a dark one, either way well apart from it.
    return palette().color(QPalette::Base).lightnessF() > 0.5 ? QColor(0xb0, 0x00, 0x20) : QColor(0xff, 0x8a, 0x80);
}

LineStyle ReportView::styleOf(int line) const
{
    LineStyle style;
    const int quest = pages_.questAt(line);
    const std::string_view text = pages_.line(line);
    const bool questLine = quest >= 0 && text != "  ";
    // With the days left shown, a quest that is late stands out by more than
    // its words.
    if (questLine && document_.showOptions().daysLeft &&
        report_->late(report_->quests()[static_cast<std::size_t>(quest)])) {
        style.text = lateColour();
        style.bold = true;
    }
    if (quest >= 0 && (allSelected_ || quest == selected_)) {
        // In the palette's selection colours, unless its highlighted text
        // is hard to read on its highlight (Qt's own light palette has white
        // on a middle blue, 3.7 to 1): then in the text colour, where that
        // reads better.
        const QColor band = palette().color(QPalette::Highlight);
        const QColor selected = palette().color(QPalette::HighlightedText);
        const QColor text = palette().color(QPalette::Text);
        const double reads = Contrast(selected, band);
        style.band = band;
        style.text = reads >= kTextContrast || reads >= Contrast(text, band) ? selected : text;
    }
    if (questLine && line == pages_.questLine(quest) && quest < static_cast<int>(new_.size()) &&
        new_[static_cast<std::size_t>(quest)])
        style.marker = palette().color(QPalette::Link);
    // The matches of the find on this line. The current one is filled as a
    // selection is, in the highlight colour, which stands out from the page
    // at 3 to 1 or more (else in the text colour), its text in whichever
    // colour reads best on it; the other matches lightly, in the highlight
    // colour laid over the line as strongly as its text still reads on it,
    // at about a third of that. They are found here, as the lines in view
    // may not have been looked through yet; the same finder finds the same.
    std::vector<GameTextFinder::Match> found;
    if (finder_)
        finder_->FindIn(text, found);
    const FindMatch* current =
        current_ < static_cast<int>(matches_.size()) ? &matches_[static_cast<std::size_t>(current_)] : nullptr;
    for (const GameTextFinder::Match& match : found) {
        const QColor ground = style.band.isValid() ? style.band : palette().color(QPalette::Base);
        const QColor text = style.text.isValid() ? style.text : palette().color(QPalette::Text);
        const QColor highlight = palette().color(QPalette::Highlight);
        const int start = static_cast<int>(match.start);
        const int length = static_cast<int>(match.length);
        if (current && current->line == line && current->start == start) {
            style.currentMark = static_cast<int>(style.marks.size());
            style.marks.emplace_back(start, length);
            const QColor fill = Contrast(highlight, ground) >= kMarkContrast ? highlight : text;
            style.currentMarked = fill;
            QColor best;
            for (const QColor& candidate : {palette().color(QPalette::HighlightedText), text,
                                            palette().color(QPalette::Base), QColor(Qt::black), QColor(Qt::white)}) {
                if (!best.isValid() || Contrast(candidate, fill) > Contrast(best, fill) + 0.01)
                    best = candidate;
                if (Contrast(best, fill) >= kTextContrast)
                    break;
            }
            style.currentMarkedText = best;
            continue;
        }
        style.marks.emplace_back(start, length);
        int tenths = 10;
        while (tenths > 4 && Contrast(text, Blend(highlight, ground, tenths / 10.0)) < kTextContrast)
            --tenths;
        QColor marked = highlight;
        marked.setAlphaF(static_cast<float>(tenths / 10.0 * 0.35));
        style.marked = marked;
    }
    return style;
}

QString ReportView::copyText() const
{
    laidOut();
    if (!report_)
        return {};
    if (selected_ >= 0 && !allSelected_) {
        const int first = pages_.questLine(selected_);
        QString text;
        const int lines = report_->quests()[static_cast<std::size_t>(selected_)].record.lineCount;
        for (int i = first; i >= 0 && i < first + lines && i < pages_.lineCount(); ++i)
            text += FromGame(pages_.line(i)) + QLatin1Char('\n');
        return text;
    }
    const std::string text = FormatReportUtf8(report_->title(), report_->titleName(), pages_);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ReportView::selectQuest(int quest)
{
    laidOut();
    if (quest >= 0 && pages_.questLine(quest) < 0)
        return;
    if (quest == selected_ && !allSelected_)
        return;
    selected_ = quest;
    allSelected_ = false;
    if (quest >= 0)
        showQuest(quest);
    viewport()->update();
    emit selectionChanged();
}

void ReportView::selectNextQuest()
{
    selectBy(1);
}

void ReportView::selectPreviousQuest()
{
    selectBy(-1);
}

void ReportView::selectBy(int step)
{
    laidOut();
    const std::vector<int>& shown = pages_.shownQuests();
    if (shown.empty())
        return;
    int at = 0;
    if (selected_ >= 0 && !allSelected_) {
        const auto found = std::find(shown.begin(), shown.end(), selected_);
        at = static_cast<int>(found - shown.begin()) + step;
    } else {
        // None selected yet: the first quest that starts at the top of the
        // view or below it.
        const int top = topLine();
        while (at + 1 < static_cast<int>(shown.size()) && pages_.questLine(shown[static_cast<std::size_t>(at)]) < top)
            ++at;
    }
    const int quest = shown[static_cast<std::size_t>(std::clamp(at, 0, static_cast<int>(shown.size()) - 1))];
    selectQuest(quest);
    // Brought back into sight even when the selection stays.
    showQuest(quest);
}

void ReportView::clearSelection()
{
    if (selected_ < 0 && !allSelected_)
        return;
    selected_ = -1;
    allSelected_ = false;
    viewport()->update();
    emit selectionChanged();
}

void ReportView::selectAll()
{
    if (!report_ || allSelected_)
        return;
    allSelected_ = true;
    selected_ = -1;
    viewport()->update();
    emit selectionChanged();
}

void ReportView::setNewQuests(const std::vector<int>& quests)
{
    new_.assign(report_ ? report_->quests().size() : 0, false);
    for (const int quest : quests)
        if (quest >= 0 && quest < static_cast<int>(new_.size()))
            new_[static_cast<std::size_t>(quest)] = true;
    viewport()->update();
}

void ReportView::setFindText(const QString& text)
{
    laidOut();
    if (text == findText_)
        return;
    // A text grown by a letter is found only where the text before was: a
    // match of the longer text starts with one of the shorter. But for an
    // "s" at the end, which with the next "s" may find a ß that it alone
    // does not.
    const bool narrowed = !findText_.isEmpty() && text.startsWith(findText_) &&
                          CaseFolded(findText_.back().unicode()) != u's';
    findText_ = text;
    // On the game's bytes, whose positions are those of the characters shown.
    finder_ = text.isEmpty() ? nullptr : std::make_unique<const GameTextFinder>(text.toStdU16String());
    forgetMatches(narrowed);
    current_ = 0;
    findMatches(narrowed);
    showMatch();
}

void ReportView::forgetMatches(bool narrowed)
{
    const std::size_t lines = report_ ? 2 * report_->quests().size() : 0;
    if (!narrowed || found_.size() != lines) {
        found_.assign(lines, Found{});
    } else {
        // Those with no match stay known, at no match kept.
        for (Found& found : found_)
            found = found.count > 0 || found.at < 0 ? Found{} : Found{0, 0};
    }
    foundMatches_.clear();
}

bool ReportView::allMatchesFound() const
{
    laidOut();
    return !finder_ || (nextCandidate_ >= candidates_.size() && nextLine_ >= pages_.lineCount());
}

int ReportView::matchCount() const
{
    laidOut();
    findUntil(std::numeric_limits<std::size_t>::max());
    return static_cast<int>(matches_.size());
}

const std::vector<ReportView::FindMatch>& ReportView::matches() const
{
    laidOut();
    findUntil(std::numeric_limits<std::size_t>::max());
    return matches_;
}

int ReportView::currentMatch() const
{
    laidOut();
    // After a layout with fewer matches the current one may lie past the
    // last until every match is known, when it is kept at the last.
    findUntil(static_cast<std::size_t>(current_) + 1);
    return std::min(current_ + 1, static_cast<int>(matches_.size()));
}

bool ReportView::findInNextLine() const
{
    int line = 0;
    if (nextCandidate_ < candidates_.size())
        line = candidates_[nextCandidate_++];
    else if (nextLine_ < pages_.lineCount())
        line = nextLine_++;
    else
        return false;
    const std::string_view text = pages_.line(line);
    // A quest's line as the report has it (not one with the days left) is
    // looked at once a text.
    const int quest = pages_.questAt(line);
    const int k = quest >= 0 ? line - pages_.questLine(quest) : -1;
    if (k >= 0 && k < 2) {
        const QuestRecord& record = report_->quests()[static_cast<std::size_t>(quest)].record;
        if (k < record.lineCount && text.data() == record.lines[k].data() && text.size() == record.lines[k].size()) {
            Found& kept = found_[2 * static_cast<std::size_t>(quest) + static_cast<std::size_t>(k)];
            if (kept.at < 0) {
                lineMatches_.clear();
                finder_->FindIn(text, lineMatches_);
                kept = Found{static_cast<int>(foundMatches_.size()), static_cast<int>(lineMatches_.size())};
                for (const GameTextFinder::Match& match : lineMatches_)
                    foundMatches_.push_back(
                        Span{static_cast<std::uint16_t>(match.start), static_cast<std::uint16_t>(match.length)});
            }
            for (int i = 0; i < kept.count; ++i) {
                const Span& match = foundMatches_[static_cast<std::size_t>(kept.at + i)];
                matches_.push_back(FindMatch{line, match.start, match.length});
            }
            return true;
        }
    }
    lineMatches_.clear();
    finder_->FindIn(text, lineMatches_);
    for (const GameTextFinder::Match& match : lineMatches_)
        matches_.push_back(
            FindMatch{line, static_cast<std::uint16_t>(match.start), static_cast<std::uint16_t>(match.length)});
    return true;
}

void ReportView::findUntil(std::size_t count) const
{
    while (matches_.size() < count && findInNextLine()) {
    }
}

void ReportView::keepCurrentWithin()
{
    if (allMatchesFound())
        current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(matches_.size()) - 1));
}

void ReportView::findMatches(bool narrowed)
{
    if (!finder_ || !report_) {
        candidates_.clear();
        nextLine_ = pages_.lineCount();
    } else if (narrowed) {
        // The lines that matched before, each once, in order; then those not
        // looked through yet.
        std::vector<int> lines;
        for (const FindMatch& match : matches_)
            if (lines.empty() || lines.back() != match.line)
                lines.push_back(match.line);
        lines.insert(lines.end(), candidates_.begin() + static_cast<std::ptrdiff_t>(nextCandidate_), candidates_.end());
        candidates_.swap(lines);
    } else {
        candidates_.clear();
        nextLine_ = 0;
    }
    nextCandidate_ = 0;
    matches_.clear();
    for (int looked = 0; looked < kLinesAtOnce && findInNextLine(); ++looked) {
    }
    keepCurrentWithin();
    if (allMatchesFound())
        findLater_->stop();
    else
        findLater_->start();
    viewport()->update();
    emit findChanged();
}

void ReportView::findWhileIdle()
{
    QElapsedTimer clock;
    clock.start();
    const bool hadCurrent = current_ < static_cast<int>(matches_.size());
    bool more = true;
    while (more && clock.nsecsElapsed() < kIdleSliceNs)
        for (int i = 0; more && i < kLinesBetweenClocks; ++i)
            more = findInNextLine();
    const bool done = allMatchesFound();
    const bool currentFound = !hadCurrent && current_ < static_cast<int>(matches_.size());
    if (done)
        findLater_->stop();
    if (!done && !currentFound)
        return;
    keepCurrentWithin();
    if (showWhenFound_ && current_ < static_cast<int>(matches_.size())) {
        showWhenFound_ = false;
        showLine(matches_[static_cast<std::size_t>(current_)].line);
    }
    if (done)
        showWhenFound_ = false;
    viewport()->update();
    emit findChanged();
}

void ReportView::findNext()
{
    laidOut();
    if (!finder_)
        return;
    findUntil(static_cast<std::size_t>(current_) + 2);
    keepCurrentWithin();
    if (matches_.empty())
        return;
    // Fewer than that are all there are: from the last to the first.
    current_ = current_ + 1 < static_cast<int>(matches_.size()) ? current_ + 1 : 0;
    showMatch();
}

void ReportView::findPrevious()
{
    laidOut();
    if (!finder_)
        return;
    findUntil(static_cast<std::size_t>(current_) + 1);
    keepCurrentWithin();
    if (matches_.empty())
        return;
    if (current_ == 0) {
        // From the first to the last, which needs every match.
        findUntil(std::numeric_limits<std::size_t>::max());
        current_ = static_cast<int>(matches_.size()) - 1;
    } else {
        --current_;
    }
    showMatch();
}

void ReportView::showMatch()
{
    showWhenFound_ = false;
    if (current_ < static_cast<int>(matches_.size()))
        showLine(matches_[static_cast<std::size_t>(current_)].line);
    else
        showWhenFound_ = !allMatchesFound();
    viewport()->update();
    emit findChanged();
}

void ReportView::showLine(int line)
{
    int first = 0;
    if (pageMode_) {
        setCurrentPage(pages_.pageOf(line));
        first = pages_.pageLines(page_).first;
    }
    // The line's top below the margin and the heading, one line of the
    // report above it still in sight.
    const PageMetrics& metrics = printer_.screenMetrics();
    const int logical = metrics.pageMargins.top + 2 * metrics.screenCharSize.cy +
                        (line - first - 1) * metrics.screenCharSize.cy;
    verticalScrollBar()->setValue(ReportRenderer::toDevice(std::max(0, logical), viewport()->logicalDpiY()));
    viewport()->update();
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    laidOut();
    if (event->button() != Qt::LeftButton || !report_) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The line under the pointer, on the page shown.
    const int y = static_cast<int>(event->position().y()) + verticalScrollBar()->value();
    const int inPage = ReportRenderer::lineAt(y, viewport()->logicalDpiY(), PageFrame::screen(printer_.screenMetrics()));
    const LineRange lines = pages_.pageLines(page_);
    const int line = lines.first + inPage;
    const int quest = inPage >= 0 && line < lines.end ? pages_.questAt(line) : -1;
    if (quest >= 0) {
        selected_ = quest;
        allSelected_ = false;
        viewport()->update();
        emit selectionChanged();
    } else {
        clearSelection();
    }
}
