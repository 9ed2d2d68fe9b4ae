#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "core/QuestMap.h"
#include "ui/MapPainter.h"

class QPainter;
class Report;
class ReportDocument;

// The map in the window, of the quests the document's options show: zoomed
// by the wheel and plus/minus (with Ctrl or without), panned by dragging,
// its first view (and Home) fitting every quest shown. A mark shows the
// report lines of its cluster's quests as a tooltip; a click on it asks for
// its quest in the report. From the keyboard, Tab and Shift+Tab go from mark
// to mark in the order shown (and on out of the map past the last), the
// arrows to the nearest mark that way, and Enter asks for the quest of the
// mark with the focus, which is drawn ringed. The quest selected elsewhere
// (selectQuest()) is ringed too; a mark chosen is told by questClicked(),
// so that any list of the quests can follow the map and the map it. Under
// the marks lies the land of the game folder's map file, while the land
// is shown.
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

    // Draws the map as it is shown, fitted into `target` (the painter's
    // pixels): what the map's Print prints.
    void drawOn(QPainter& painter, const QRectF& target) const;

    // The quests new since the report before, marked until the next report.
    void setNewQuests(const std::vector<int>& quests);

    // Whether the land is drawn under the marks (on by default), and whether
    // the report has land to draw: its game folder's map file was read.
    bool landShown() const { return landShown_; }
    void setLandShown(bool shown);
    bool hasLand() const;

    // The quest selected in the report, ringed on the map; -1 for none.
    int selectedQuest() const { return selected_; }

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
    // Rings the quest of that index in the report, telling no one; -1 rings
    // none.
    void selectQuest(int quest);

signals:
    // A mark was chosen (clicked, double-clicked, or Enter on the mark with
    // the focus): the quest's index in the report.
    void questClicked(int quest);
    // The quests shown are others (another report, other options).
    void shownChanged();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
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
    void refit();
    std::shared_ptr<const MapShown> makeShown() const;
    void updatePainter();
    // Gives the keyboard's focus to the mark of `quest` (its index among the
    // marks drawn `mark`), and says so to assistive technology.
    void setFocusMark(int mark);
    // The mark nearest the focus mark in `direction` (x right, y down).
    void moveFocusToward(QPointF direction);
    // The map of the report held, whether or not up to date.
    const QuestMap& currentMap() const;
    // Brings a map that is out of date up to date: the report, the quests
    // shown and the fit. Const for the accessors, which bring it up to date
    // before they answer.
    void freshen() const;
    void refresh();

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
    int selected_ = -1;
    bool landShown_ = true;
};
