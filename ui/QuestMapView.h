#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "core/QuestMap.h"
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
};

// Draws a quest map: the towns as small dots with their names, each quest
// as a mark of its kind at its destination (several at one place side by
// side), a line from a deliver quest's site to its delivery town, the
// deadline beside each mark, a legend, and a note of the places left out.
// Labels never overlap: those that would are dropped, the least important
// first (towns without quests, then towns with quests, then deadlines, and
// last the names of quest sites).
class MapPainter {
public:
    // Shows the part `world` of the map (save coordinates) in `target`
    // (the painter's pixels), scaled alike in x and y and centred.
    MapPainter(const QuestMap& map, const QRectF& world, const QRectF& target);

    // The part of the map that shows every quest's destination and delivery
    // town, with room around; every town when there is no quest.
    static QRectF FitAll(const QuestMap& map);

    QPointF ToView(double x, double y) const;
    QPointF ToWorld(const QPointF& view) const;
    double scale() const { return scale_; }

    // A label drawn: its text and where.
    struct Label {
        QString text;
        QRectF rect;
    };
    // Draws in `font`; returns every quest mark drawn, and with `labels`
    // gives the labels drawn.
    std::vector<MapMark> Draw(QPainter& painter, const QFont& font, std::vector<Label>* labels = nullptr) const;

private:
    const QuestMap& map_;
    QRectF world_;
    QRectF target_;
    double scale_ = 1;
    QPointF offset_;
};

// The whole map as a file, without a window: SVG for a name ending in
// ".svg", PNG for ".png" (in any case); an empty result for any other name.
QByteArray MapFileBytes(const QuestMap& map, const QString& fileName, const QString& title);
bool IsMapFileName(const QString& fileName);

// The map in the window: zoomed by the wheel and Ctrl+plus/minus, panned by
// dragging, its first view fitting every quest. A mark shows its quest's
// report lines as a tooltip; a click on it asks for that quest in the report.
class QuestMapView : public QWidget {
    Q_OBJECT

public:
    // Shows the map of `document`'s report, and follows it.
    explicit QuestMapView(const ReportDocument& document, QWidget* parent = nullptr);

    const QuestMap& map() const;
    const MapPainter& painter() const { return *painter_; }
    // The marks as last drawn.
    const std::vector<MapMark>& marks() const { return marks_; }
    // The quest whose mark lies under `point`; -1 for none.
    int questAt(const QPointF& point) const;
    // The tooltip of a quest: its report lines.
    QString questLines(int quest) const;

    // Prints the map as it is shown, fitted to the page, after the print
    // dialog on `printer`. A job `deliver` can take (CanDeliver) is drawn
    // into a PDF and handed to it, as the report's jobs are: a file is then
    // written by the program's file rule. Returns why the job did not reach
    // its destination; nothing when printed or cancelled.
    using Deliver = std::function<std::optional<PrintFailure>(const QByteArray& pdf, const QPrinter& printer)>;
    std::optional<PrintFailure> print(QPrinter& printer, const Deliver& deliver);
    // Runs the print dialog modally; replaced by the tests.
    std::function<int(QPrintDialog&)> runPrintDialog;

public slots:
    // Shows every quest again.
    void fitAll();
    void zoomBy(double factor, QPointF around);

signals:
    // A mark was clicked: the quest's index in the report.
    void questClicked(int quest);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The document has another report: redraws it, fitting all quests again
    // unless the user has zoomed or panned since the last fit.
    void reportChanged();
    void Refit();
    void UpdatePainter();

    const ReportDocument& document_;
    std::shared_ptr<const Report> report_;
    QRectF world_;        // the part of the map shown
    bool moved_ = false;  // zoomed or panned since the last fit
    std::unique_ptr<MapPainter> painter_;
    mutable std::vector<MapMark> marks_;
    QPoint pressedAt_;
    QRectF pressedWorld_;
    bool dragging_ = false;
};
