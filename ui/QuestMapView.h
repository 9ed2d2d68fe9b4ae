#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "core/GameFiles.h"
#include "core/QuestMap.h"
#include "core/ReportLanguage.h"
#include "core/ShowOptions.h"
#include "ui/PrintService.h"

class QPainter;
class QPrintDialog;
class QPrinter;
class Report;
class ReportDocument;

// Where a quest's mark was drawn: for the tooltips, the clicks and the tests.
struct MapMark {
    int quest = 0;  // its index in QuestMap::quests
    QuestKind kind = QuestKind::DeliverItem;
    QRectF rect;
    // Marks closer to one another than a mark's size form a cluster: the
    // index, among the marks drawn, of its cluster's first mark.
    int cluster = 0;
};

// Which quests a map shows, in the order shown, with what their labels say,
// and where the party is.
struct MapShown {
    struct Quest {
        int index = 0;               // in QuestMap::quests, the same as in the report
        bool late = false;           // its deadline has passed
        std::optional<int> daysLeft;  // said after its deadline; none when not asked for or not known
        int number = 0;              // its place in the order shown, from 1; 0 for none
        bool isNew = false;          // new since the report before, as following the saves found it
    };
    std::vector<Quest> quests;
    std::optional<PlacePoint> party;
    // The report's language, that the days left are said in.
    ReportLanguage language = ReportLanguage::English;

    // Every quest of the map, in its order, with nothing but its deadline.
    static MapShown Every(const QuestMap& map);
    // The quests of `report` that `options` show, in the order shown; with
    // Sort by Nearest they are numbered.
    static MapShown Of(const Report& report, const ShowOptions& options);
};

// Draws a quest map as the game's own map is drawn, one x unit as wide as
// four y units: the towns as small dots with their names, each quest shown
// as a mark of its kind at its destination (several at one place side by
// side, late ones on a ring of the error colour), a line from a deliver
// quest's site to its delivery town, the deadline beside each mark, the
// party's position, a legend, and a note of the places left out. Marks,
// dots and lines are sized in points, so that they are as large on paper
// as on the screen. Labels never overlap: one is tried in several places
// around what it names, and one that finds no room is left out, the least
// important first (towns without quests, then deadlines, then towns with
// quests, and last the names of quest sites).
class MapPainter {
public:
    // Shows the part `world` of the map (save coordinates) in `target`
    // (the painter's pixels), centred; every quest of the map, or those of
    // `shown`.
    MapPainter(const QuestMap& map, const QRectF& world, const QRectF& target);
    MapPainter(const QuestMap& map, std::shared_ptr<const MapShown> shown, const QRectF& world, const QRectF& target);

    // How many y units an x unit is wide on the game's map: its tiles are
    // 16 pixels wide and its rows lie 4 pixels apart.
    static constexpr double kXUnit = 4;
    // A quest mark's size in points.
    static constexpr double kMarkPoints = 6.75;
    // The colour that marks what is late.
    static QColor LateColour();

    // The part of the map that shows every quest's destination and delivery
    // town (of those shown), with room around; every town when there is no
    // quest.
    static QRectF FitAll(const QuestMap& map);
    static QRectF FitAll(const QuestMap& map, const MapShown& shown);

    QPointF ToView(double x, double y) const;
    // Where a place is drawn, as the game draws it (DrawnSpot).
    QPointF ToView(const MapPlace& place) const;
    QPointF ToWorld(const QPointF& view) const;
    // The painter's pixels per unit of the map in x and in y.
    double xScale() const { return yScale_ * kXUnit; }
    double yScale() const { return yScale_; }
    // Where the party's mark is drawn (as a place at its position is);
    // none when the party's position is not known.
    std::optional<QPointF> partyAt() const;

    // A label drawn: its text, where, and in which colour.
    struct Label {
        QString text;
        QRectF rect;
        QColor colour;
    };
    // Draws in `font`; returns every quest mark drawn, and with `labels`
    // gives the labels drawn.
    std::vector<MapMark> Draw(QPainter& painter, const QFont& font, std::vector<Label>* labels = nullptr) const;

private:
    const QuestMap& map_;
    std::shared_ptr<const MapShown> shown_;
    QRectF world_;
    QRectF target_;
    double yScale_ = 1;
    QPointF offset_;
};

// The map of what `options` show of `report` as a file, without a window:
// SVG for a name ending in ".svg", PNG for ".png" (in any case); an empty
// result for any other name. The file is titled with the report's title.
QByteArray MapFileBytes(const Report& report, const ShowOptions& options, const QString& fileName);
bool IsMapFileName(const QString& fileName);
// Makes ready the fonts MapFileBytes draws in: the first font a program
// uses reads the system's font configuration, which takes a while, and can
// be done while the game is read.
void PrepareMapFonts();

// The map in the window, of the quests the document's options show: zoomed
// by the wheel and plus/minus (with Ctrl or without), panned by dragging,
// its first view (and Home) fitting every quest shown. A mark shows the
// report lines of its cluster's quests as a tooltip; a click on it asks for
// its quest in the report. From the keyboard, Tab and Shift+Tab go from mark
// to mark in the order shown (and on out of the map past the last), the
// arrows to the nearest mark that way, and Enter asks for the quest of the
// mark with the focus, which is drawn ringed.
class QuestMapView : public QWidget {
    Q_OBJECT

public:
    // Shows the map of `document`'s report, and follows it.
    explicit QuestMapView(const ReportDocument& document, QWidget* parent = nullptr);

    // A map not shown follows the document when it is shown, or asked
    // about by any of these.
    const QuestMap& map() const;
    const MapPainter& painter() const;
    // The marks as last drawn.
    const std::vector<MapMark>& marks() const { return marks_; }
    // What the map shows of the report.
    const MapShown& shown() const;
    // The quest whose mark lies under `point` (the one on top); -1 for none.
    int questAt(const QPointF& point) const;
    // The quests of the cluster of that mark, in the order shown; none
    // where there is no mark.
    std::vector<int> clusterAt(const QPointF& point) const;
    // A quest's report lines, with the days left when they are shown.
    QString questLines(int quest) const;
    // The tooltip at `point`: the lines of the quests of the cluster there,
    // parted by blank lines; empty where there is no mark.
    QString toolTipAt(const QPointF& point) const;

    // Prints the map as it is shown, fitted to the page, after the print
    // dialog on `printer`. A job `deliver` can take (CanDeliver) is drawn
    // into a PDF and handed to it, as the report's jobs are: a file is then
    // written by the program's file rule. Returns why the job did not reach
    // its destination; nothing when printed or cancelled.
    using Deliver = std::function<std::optional<PrintFailure>(const QByteArray& pdf, const QPrinter& printer)>;
    std::optional<PrintFailure> print(QPrinter& printer, const Deliver& deliver);
    // Runs the print dialog modally; replaced by the tests.
    std::function<int(QPrintDialog&)> runPrintDialog;

    // The quests new since the report before, marked until the next report.
    void setNewQuests(const std::vector<int>& quests);

    // The quest whose mark has the keyboard's focus; -1 for none.
    int focusQuest() const { return focusQuest_; }
    // The index among marks() of a quest's mark; -1 where none is drawn.
    int markOf(int quest) const;

public slots:
    // Shows every quest shown again, as the first view did (Home).
    void fitAll();
    // Asks for the quest in the report (questClicked), as a click on its
    // mark does, and gives its mark the focus; nothing for a quest without a
    // mark drawn.
    void chooseQuest(int quest);
    void zoomBy(double factor, QPointF around);

signals:
    // A mark was clicked: the quest's index in the report.
    void questClicked(int quest);
    // The quests shown are others (another report, other options).
    void shownChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The document has another report: redraws it, fitting all quests again
    // unless the user has zoomed or panned since the last fit.
    void reportChanged();
    // Other quests are shown: redraws as for another report.
    void showOptionsChanged();
    void Refit();
    std::shared_ptr<const MapShown> MakeShown() const;
    void UpdatePainter();
    // Gives the keyboard's focus to the mark of `quest` (its index among the
    // marks drawn `mark`), and says so to assistive technology.
    void SetFocusMark(int mark);
    // The mark nearest the focus mark in `direction` (x right, y down).
    void MoveFocusToward(QPointF direction);
    // The map of the report held, whether or not up to date.
    const QuestMap& Map() const;
    // Brings a map that is out of date up to date: the report, the quests
    // shown and the fit. Const for the accessors, which bring it up to date
    // before they answer.
    void Freshen() const;
    void Refresh();

    const ReportDocument& document_;
    // Out of date: the document changed while the map was not shown.
    bool stale_ = false;
    std::shared_ptr<const Report> report_;
    std::shared_ptr<const MapShown> shown_;
    std::vector<int> new_;
    QRectF world_;        // the part of the map shown
    bool moved_ = false;  // zoomed or panned since the last fit
    std::unique_ptr<MapPainter> painter_;
    mutable std::vector<MapMark> marks_;
    QPoint pressedAt_;
    QRectF pressedWorld_;
    bool dragging_ = false;
    int focusQuest_ = -1;
};
