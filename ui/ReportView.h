#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QAbstractScrollArea>
#include <QSize>
#include <QStringList>

#include "core/GameCharset.h"
#include "core/GameTextFinder.h"
#include "core/ReportPages.h"
#include "ui/ReportRenderer.h"

class CurrentPrinter;
class QLabel;
class QTimer;
class Report;
class ReportDocument;
class ReportFont;

// The report in the window: one long page (scroll mode) or one printed page
// at a time (page mode), laid out for the current printer's paper, under its
// heading line. It lays the document's report out again whenever the report,
// the mode or the paper changes (while hidden, once shown or asked), and
// never reads a game file itself. Where there is no report it shows why (the
// notice), which is the screen's alone.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT

public:
    ReportView(const ReportDocument& document, CurrentPrinter& printer, const ReportFont& font,
               QWidget* parent = nullptr);
    ~ReportView() override;

    bool pageMode() const { return pageMode_; }
    // The page shown, from 1; and how many there are (0 for no report, 1 in
    // scroll mode).
    //
    // A view hidden behind the quest log lays a new report or choice of
    // lines out only once it is shown or something asks for its pages (these
    // accessors and every other that reads them finish the layout first).
    int currentPage() const { return laidOut().page_; }
    int pageCount() const { return laidOut().pages_.pageCount(); }
    // The report as laid out now, and the heading of the page shown.
    const ReportPages& pages() const { return laidOut().pages_; }
    // Whether the layout waits for the view to be shown.
    bool layoutDue() const { return layoutDue_; }
    QString heading() const;
    // The report title the layout is of; empty for none. The save's suffix
    // in it is a file name's bytes, at reportTitleName().
    const std::string& reportTitle() const;
    NameSpan reportTitleName() const;

    // What the window shows in place of a report that could not be built;
    // empty while there is a report. While the saves are followed it says
    // that the report follows rather than to choose File, New.
    QString notice() const;
    void setFollowing(bool on);
    // The games finding the game met, when it met several and took none.
    void setGamesFound(const QStringList& games);
    // The line shown above a report whose save ends before its own counts
    // say; empty for a whole save or no report.
    QString endsEarlyLine() const;

    // The quest selected (its index in the report), -1 for none; and whether
    // every quest is (Select All).
    int selectedQuest() const { return laidOut().selected_; }
    bool allSelected() const { return allSelected_; }
    // What Copy takes: the selected quest's lines as shown, or the whole
    // report as shown when none is selected (or all are), as plain text,
    // each line ending in a line feed.
    QString copyText() const;

    // Find: every match of `text` in the report's lines as shown, found as
    // a player types it (without regard to case, "Koeln" or "Koln" for the
    // game's Köln: GameTextFinder), is marked; one of them is the current one.
    //
    // A key finds at once only what it must show: the marks of the lines in
    // view and the current match, the first from the top. The rest of the
    // report is looked through while the window is idle (or when asked for,
    // by the accessors below), a little at a time, so that typing in a long
    // report keeps pace; findChanged() says when every match is known.
    void setFindText(const QString& text);
    const QString& findText() const { return findText_; }
    // Whether every match of the find text is known, and so its count; true
    // without a find text.
    bool allMatchesFound() const;
    // How many matches there are; finishes the finding first when it is not
    // done yet.
    int matchCount() const;
    // Each match marked: its line among the pages' lines, and where it
    // starts in the line and how long it is, in characters as shown.
    // Kept small, as a common letter matches a few hundred thousand times
    // in the largest report: a line of the report is far shorter than
    // 65,536 characters.
    struct FindMatch {
        std::int32_t line;
        std::uint16_t start;
        std::uint16_t length;
        bool operator==(const FindMatch&) const = default;
    };
    // Every match, in the order of the lines; finishes the finding first.
    const std::vector<FindMatch>& matches() const;
    // The current match, from 1; 0 for none (which needs every match known).
    int currentMatch() const;

    // The quests new since the report before (as following the saves finds
    // them), marked until the next report.
    void setNewQuests(const std::vector<int>& quests);
    const std::vector<bool>& newQuests() const { return new_; }

    // The colour of the lines of a quest whose deadline has passed: a red
    // that reads on the palette's base, light or dark.
    QColor lateColour() const;

    // Where the view is scrolled to, in pixels; setting it is bounded by the
    // scroll ranges.
    QPoint scrollPosition() const;
    void setScrollPosition(QPoint position);
    // The scroll amounts in screen pixels: the report's size and a line as
    // the last layout set them, a page (what the view shows less a line)
    // as the view's size does.
    QSize totalSize() const { return laidOut().total_; }
    QSize pageStep() const { return pageStep_; }
    QSize lineStep() const { return lineStep_; }

    // Where the page's lines stand on the screen (before scrolling).
    PageFrame screenFrame() const;
    // The line of the layout at the top of the view, on the page shown: its
    // first line while the heading is in sight; -1 when there is none.
    int topLine() const;

public slots:
    void setPageMode(bool on);
    // Shows `page`, kept within the pages there are.
    void setCurrentPage(int page);
    void firstPage();
    void nextPage();
    void previousPage();
    void lastPage();
    // Brings quest `quest` (its index in the report) into sight: in page
    // mode its page, with its first line near the top of the view. A quest
    // whose lines are all in sight already stays where it is.
    void showQuest(int quest);
    // Selects quest `quest` and brings it into sight; -1 clears.
    void selectQuest(int quest);
    // Selects the quest after or before the selected one, in the order
    // shown, and brings it into sight; with none selected, the quest at the
    // top of the view. The first and the last stay where they are.
    void selectNextQuest();
    void selectPreviousQuest();
    void clearSelection();
    void selectAll();
    // The next and previous match of the find, brought into sight.
    void findNext();
    void findPrevious();

signals:
    // The mode, the page shown or the number of pages changed.
    void pagesChanged();
    void selectionChanged();
    // The matches of the find, or the current one, changed.
    void findChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Lays the report out for the mode and the paper; keeps the page where
    // it can. While the view is hidden, only marks the layout due (and lets
    // the pages before go).
    void layOut();
    void layOutNow();
    // The view, its due layout done first.
    const ReportView& laidOut() const;
    void updateScrollSizes();
    void updateScrollRanges();
    void drawNotice(QPainter& painter, const QString& notice);
    void updateEndsEarlyLine();
    // Starts finding the matches of the find text in the lines as laid out
    // now, from the top: what a key must show at once, the rest when idle.
    // `narrowed`: only in the lines that may have matched the text before,
    // which the text now grew from.
    void findMatches(bool narrowed = false);
    void showMatch();
    // Brings line `line` of the layout into sight, near the top.
    void showLine(int line);
    // Whether lines `first` to `end` (past the last) of the layout are all
    // in sight, on the page shown.
    bool linesInView(int first, int end) const;
    // The top of line `line` of the page shown, in the view's pixels from
    // the page's top (below the margin and the heading).
    int lineTop(int line) const;
    void selectBy(int step);
    // Shows `page`, scrolled to its top (or its bottom); false when it is
    // the page shown already or there is none.
    bool showPage(int page, bool atBottom = false);
    LineStyle styleOf(int line) const;
    void placeEndsEarlyLine();

    const ReportDocument& document_;
    CurrentPrinter& printer_;
    ReportRenderer renderer_;
    std::shared_ptr<const Report> report_;  // what pages_ views
    ReportPages pages_;
    bool layoutDue_ = false;
    bool pageMode_ = false;
    int page_ = 1;
    // The widest of the report's lines on the screen, in logical units,
    // measured once a report and choice of its lines (-1 until then): the
    // quests and days left shown, `widestOf_`, its sort kept at the save's
    // order, as a sort changes no line.
    int widest_ = 0;
    ShowOptions widestOf_;
    QSize total_;
    QSize pageStep_;
    QSize lineStep_;
    // In the margin above the viewport, where it scrolls with nothing.
    QLabel* endsEarly_;
    bool following_ = false;
    QStringList games_;
    int selected_ = -1;
    bool allSelected_ = false;
    std::vector<bool> new_;  // by quest of the report
    QString findText_;
    std::unique_ptr<const GameTextFinder> finder_;  // for findText_; none without one
    // The matches found so far, in the order of the lines, and which of them
    // is the current one (it may not be found yet).
    mutable std::vector<FindMatch> matches_;
    int current_ = 0;
    // What is left to look through: the lines of candidates_ from
    // nextCandidate_ on (lines before nextLine_ that matched the shorter text
    // before, in order), then every line from nextLine_ on.
    mutable std::vector<int> candidates_;
    mutable std::size_t nextCandidate_ = 0;
    mutable int nextLine_ = 0;
    // Whether the view is still to be brought to the current match once it
    // is found (the text changed, and the match was not found at once).
    bool showWhenFound_ = false;
    // Finds on while the window is idle.
    QTimer* findLater_;
    // The matches of findText_ in each quest's lines as the report has them
    // (quest q's line k at 2q + k), kept across layouts, which only order
    // and choose those lines: where they stand in foundMatches_, and how
    // many; at -1 for a line not looked at yet.
    struct Found {
        int at = -1;
        int count = 0;
    };
    struct Span {
        std::uint16_t start;
        std::uint16_t length;
    };
    mutable std::vector<Found> found_;
    mutable std::vector<Span> foundMatches_;
    mutable std::vector<GameTextFinder::Match> lineMatches_;  // one line's, while looking through
    // Forgets the matches kept; `narrowed`: but that a line without a match
    // of the text before has none of the text now either.
    void forgetMatches(bool narrowed);
    // Looks through the next line left, adding its matches; false when
    // every line has been looked through.
    bool findInNextLine() const;
    // Looks through the lines left until `count` matches are found or every
    // line has been looked through.
    void findUntil(std::size_t count) const;
    // A slice of the finding while the window is idle.
    void findWhileIdle();
    // Keeps the current match within the matches once all are known.
    void keepCurrentWithin();
};
