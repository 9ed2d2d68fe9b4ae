#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "core/LandMap.h"
#include "core/QuestKind.h"

class QPalette;

// The colours of the quest map, in a light and a dark set: the land's flat
// colours of our own, one per kind of land, and what is drawn over it. Every
// mark, line and label stands out from every land colour (and the paper) by
// at least 3 to 1, so that nothing drawn gets lost over forest or water.
struct MapColours {
    QColor paper;        // where there is no land
    QColor town;         // town dots, quest sites' rings, the party's outline, names of towns without quests
    QColor label;        // names of places with quests
    QColor line;         // from a deliver quest's site to its delivery town
    QColor late;         // the ring and label of a late quest
    QColor party;        // the party's star (inside its outline)
    QColor fresh;        // the badge of a quest new since the report before
    QColor selection;    // the ring of the quest selected in the report
    QColor legendGround; // the legend's ground (laid over the map at 220 of 255)
    QColor legendText;
    struct Kind {
        QColor fill;
        QColor edge;
        QColor label;
    };
    std::array<Kind, 3> kinds;  // by QuestKind, from DeliverItem
    std::array<QColor, kLandKindCount> land;  // by LandKind

    const Kind& of(QuestKind kind) const { return kinds[static_cast<std::size_t>(kind) - 1]; }
    QColor of(LandKind kind) const { return land[static_cast<std::size_t>(kind)]; }

    static const MapColours& light();
    static const MapColours& dark();
    // The set for a window of `palette`: dark where its windows are.
    static const MapColours& forPalette(const QPalette& palette);

    // Everything drawn over the land that must be seen on it, by name.
    std::vector<std::pair<QString, QColor>> overLand() const;
};

// The land as a picture: two pixels across per x unit and one per row,
// every odd row a pixel (half a unit) to the right, so that the cell of a
// place is centred on where its mark stands (DrawnSpot). Pixel column 0
// starts half a unit west of x 0.
namespace LandPicture {
constexpr int kWidth = 2 * LandLayout::kWidth + 1;
constexpr int kHeight = LandLayout::kHeight;
// Where the picture lies in the map's units.
constexpr double kLeft = -0.5;
constexpr double kTop = -0.5;
constexpr double kRight = kLeft + kWidth / 2.0;
constexpr double kBottom = kTop + kHeight;
} // namespace LandPicture

// Draws `land` once in `colours`; a null image for no land.
QImage DrawLand(const LandMap& land, const MapColours& colours);

// The kinds of land by name, for the legend, in LandKind's order.
QString LandKindName(LandKind kind);
// The picture of a read's land in `colours`, drawn once and kept while the
// read lives (the last few asked for); null where there is no land.
std::shared_ptr<const QImage> LandPictureOf(const std::shared_ptr<const LandMapRead>& read, const MapColours& colours);

// What the legend says of the map file when there is no land: "no map file
// in <folder>", or why it cannot be read or what is wrong with it; empty
// when the land was read.
QString LandNote(const LandMapRead& read);
// A damaged file's fault in a sentence: "row 17 holds 329 cells, not 327".
QString LandDamageText(const LandMapDamage& damage);
