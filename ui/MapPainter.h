#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include "core/GameFiles.h"
#include "core/QuestMap.h"
#include "core/ReportLanguage.h"
#include "core/ShowOptions.h"
#include "ui/MapColours.h"

class QFont;
class QPainter;
class Report;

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
    static MapShown every(const QuestMap& map);
    // The quests of `report` that `options` show, in the order shown; with
    // Sort by Nearest they are numbered.
    static MapShown of(const Report& report, const ShowOptions& options);

    // What every drawing of these quests on `map` needs, worked out once
    // at the first (a map may show tens of thousands of quests at a few
    // hundred places, and is drawn again at every zoom and pan step).
    struct Gathered {
        std::vector<int> slot;  // by quest shown: its destination's place in map.places, -1 for none
        std::vector<int> nth;   // by quest shown: how many shown before it lead there too
        std::vector<bool> leadTo;                // by place: a quest shown leads there
        std::vector<std::pair<int, int>> lines;  // each line once: a deliver quest's site and town
        // By quest shown: a key of its own that sorts the most urgent first
        // (urgentFirst's order). Only the quests in view need sorting.
        std::vector<std::uint64_t> urgency;
        // The quests shown by place, in the order shown: those leading to
        // map.places[p] are atPlace[placeFirst[p]] up to atPlace[placeFirst[p + 1]].
        std::vector<int> placeFirst;
        std::vector<int> atPlace;
        int mostAtPlace = 0;  // the most quests shown at one place
        // The towns and the places quests lead to, by where they are drawn.
        PlaceGrid grid;
        // The widths of the labels as last measured, in the font and on
        // the device of `measuredIn`: the same at every step of a view.
        mutable QString measuredIn;
        mutable std::unordered_map<QString, double> widths;
        // The labels' texts laid out, by the same keys, for a screen or an
        // image, where a laid-out text is drawn without being laid out again.
        mutable std::unordered_map<QString, QStaticText> laidOut;
        // The places' names and the quests' labels, made when first drawn.
        mutable std::vector<std::optional<QString>> names;  // by place
        mutable std::vector<std::optional<QString>> texts;  // by quest shown
    };
    const Gathered& gathered(const QuestMap& map) const;

private:
    mutable std::shared_ptr<const Gathered> gathered_;
    mutable const QuestMap* gatheredFor_ = nullptr;
};

// How a map is drawn besides its quests: in which colours, over what land,
// with which quest ringed, and where its legend goes.
struct MapStyle {
    enum class Legend : std::uint8_t {
        Corner,  // in the corner of the map with the fewest marks (a window, a file)
        Beside,  // to the right of the map, which is narrowed for it (paper)
    };
    const MapColours* colours = &MapColours::light();
    // DrawLand's picture in `colours`; null for none.
    std::shared_ptr<const QImage> land;
    // Why there is no land, for the legend (LandNote); empty for nothing to say.
    QString landNote;
    Legend legend = Legend::Corner;
    // The quest selected in the report, ringed; -1 for none.
    int selected = -1;
    // Whether draw() finds which marks lie close together (the window's
    // tooltips and clicks ask for them); a file or paper needs none, and
    // then each mark is a cluster of its own.
    enum class Clusters : std::uint8_t { Found, Left };
    Clusters clusters = Clusters::Found;

    // The style of the land of `report` in `colours`, with `land` on or off.
    static MapStyle of(const Report* report, const MapColours& colours, bool land);
};

// Draws a quest map as the game's own map is drawn, one x unit as wide as
// four y units: the towns as small dots with their names, each quest shown
// as a mark of its kind at its destination (several at one place side by
// side, late ones on a ring of the error colour), a line from a deliver
// quest's site to its delivery town, the deadline beside each mark, the
// party's position, a legend, and a note of the places left out; over the
// land where there is some. Marks,
// dots and lines are sized in points, so that they are as large on paper
// as on the screen. Labels never overlap: one is tried in several places
// around what it names, and one that finds no room is left out: the most
// urgent are placed first: the names of quest sites (a site is known by
// nothing else), the quests' labels (late quests, then the rest by
// deadline, those without a limit last), the names of the towns with
// quests, and last those of the other towns.
class MapPainter {
public:
    // Shows the part `world` of the map (save coordinates) in `target`
    // (the painter's pixels), centred; every quest of the map, or those of
    // `shown`.
    MapPainter(const QuestMap& map, const QRectF& world, const QRectF& target);
    MapPainter(const QuestMap& map, std::shared_ptr<const MapShown> shown, const QRectF& world, const QRectF& target);

    void setStyle(MapStyle style) { style_ = std::move(style); }
    const MapStyle& style() const { return style_; }

    // How many y units an x unit is wide on the game's map: its tiles are
    // 16 pixels wide and its rows lie 4 pixels apart.
    static constexpr double kXUnit = 4;
    // A quest mark's size in points.
    static constexpr double kMarkPoints = 6.75;
    // The colour that marks what is late.
    static QColor lateColour();

    // The part of the map that shows every quest's destination and delivery
    // town (of those shown), the party, and the five towns nearest to
    // those, with room around; every town when there is no quest.
    static QRectF fitAll(const QuestMap& map);
    static QRectF fitAll(const QuestMap& map, const MapShown& shown);

    QPointF toView(double x, double y) const;
    // Where a place is drawn, as the game draws it (DrawnSpot).
    QPointF toView(const MapPlace& place) const;
    QPointF toWorld(const QPointF& view) const;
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
    std::vector<MapMark> draw(QPainter& painter, const QFont& font, std::vector<Label>* labels = nullptr) const;
    // The legend as last drawn, in the painter's pixels.
    QRectF legendRect() const { return legend_; }

    // The quests shown, most urgent first: the order their labels are placed in.
    static std::vector<const MapShown::Quest*> urgentFirst(const QuestMap& map, const MapShown& shown);

private:
    std::vector<MapMark> drawMap(QPainter& painter, const QFont& font, std::vector<Label>* labels) const;
    const QuestMap& map_;
    std::shared_ptr<const MapShown> shown_;
    QRectF world_;
    QRectF target_;
    double yScale_ = 1;
    QPointF offset_;
    MapStyle style_;
    // Where the legend goes when it is beside the map, outside `target_`.
    std::optional<QRectF> legendBeside_;
    mutable QRectF legend_;
};
