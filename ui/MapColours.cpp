/*
 * Holds the light and dark colour sets of the quest map, turns a land grid into a picture with
 * them, and words the land's names and the reasons why there is none. Each set is built on first
 * use and lives until the program ends, and its address also serves as part of the key under which
 * LandPictureOf keeps finished pictures. A picture request passes through that small locked store
 * and reaches DrawLand only on a miss. Where there is no picture, LandNote gives the text to show
 * instead, calling LandDamageText for a damaged file. The texts are translated at each call, so
 * they are not tied to the language of an earlier one.
 */
#include "ui/MapColours.h"

#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QPalette>

#include "layout/CoreText.h"

namespace {

// QColor::fromRgb ignores the top byte of the number, so a six-digit value such as 0x404040, whose
// alpha byte is 0, still gives an opaque colour.
QColor Rgb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// The entries of `kinds` and `land` are found by position: of(QuestKind) takes the enum's value
// less 1, of(LandKind) the value itself. A new or moved kind must change here and in MakeDark
// alike. A list that is too short still compiles and leaves invalid colours at its end.
MapColours MakeLight()
{
    MapColours c;
    c.paper = Rgb(0xf6f0e0);
    c.town = Rgb(0x404040);
    c.label = Qt::black;
    c.line = Rgb(0x1f5fbf);
    c.late = Rgb(0xe00060);
    c.party = Rgb(0xf2c21b);
    c.fresh = Rgb(0x0070b0);
    c.selection = Rgb(0x0050c0);
    c.legendGround = Qt::white;
    c.legendText = Qt::black;
    c.kinds = {{
        {Rgb(0x1f5fbf), Rgb(0x143f80), Rgb(0x184a94)},
        {Rgb(0x2a8038), Rgb(0x14481f), Rgb(0x185a26)},
        {Rgb(0xb8321f), Rgb(0x7a2114), Rgb(0x962818)},
    }};
    // Pale, so that the marks and labels, all dark, stand out.
    c.land = {
        Rgb(0xeef0d8),  // plains
        Rgb(0xb9dcf5),  // water
        Rgb(0xcfe6de),  // marsh
        Rgb(0xede4c4),  // heath
        Rgb(0xf5ecc0),  // farmland
        Rgb(0xdcecc4),  // wood edge
        Rgb(0xd2ebc0),  // light wood
        Rgb(0xc4e4b4),  // forest
        Rgb(0xe4dccf),  // hills
        Rgb(0xececec),  // mountains
        Rgb(0xf2d9b8),  // road
        Rgb(0xc8e0f0),  // ford or bridge
        Rgb(0xf0d4e4),  // castle or landmark
        Rgb(0xf4cfc4),  // city
    };
    return c;
}

MapColours MakeDark()
{
    MapColours c;
    c.paper = Rgb(0x262626);
    c.town = Rgb(0xc8c8c8);
    c.label = Rgb(0xf0f0f0);
    c.line = Rgb(0x8ab4ff);
    c.late = Rgb(0xff6ca8);
    c.party = Rgb(0xf2c21b);
    c.fresh = Rgb(0x60c8ff);
    c.selection = Rgb(0x7fc0ff);
    c.legendGround = Rgb(0x202020);
    c.legendText = Rgb(0xf0f0f0);
    c.kinds = {{
        {Rgb(0x8ab4ff), Rgb(0xc4d8ff), Rgb(0xa8c8ff)},
        {Rgb(0x7fd68a), Rgb(0xc0ecc6), Rgb(0x9ee0a6)},
        {Rgb(0xff9080), Rgb(0xffc8c0), Rgb(0xffa898)},
    }};
    // Deep, so that the marks and labels, all light, stand out.
    c.land = {
        Rgb(0x2c2e24),  // plains
        Rgb(0x1a3149),  // water
        Rgb(0x1f3530),  // marsh
        Rgb(0x35301f),  // heath
        Rgb(0x383320),  // farmland
        Rgb(0x26341f),  // wood edge
        Rgb(0x213520),  // light wood
        Rgb(0x1a3019),  // forest
        Rgb(0x36302a),  // hills
        Rgb(0x3a3a3e),  // mountains
        Rgb(0x40301f),  // road
        Rgb(0x1f3a4a),  // ford or bridge
        Rgb(0x402a38),  // castle or landmark
        Rgb(0x48261f),  // city
    };
    return c;
}


} // namespace

// The set is made once, at the first call, and C++ makes that safe between threads. Callers get
// the same object each time, which LandPictureOf relies on when it compares addresses.
const MapColours& MapColours::light()
{
    static const MapColours colours = MakeLight();
    return colours;
}

const MapColours& MapColours::dark()
{
    static const MapColours colours = MakeDark();
    return colours;
}

const MapColours& MapColours::forPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so the cut is at the middle: a window of 127 gets the dark
    // set, one of 128 the light.
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

// Lists 15 colours: six single ones, then fill, edge and label for each of the three quest kinds.
// The party's fill, the paper and the legend's colours are not among them.
std::vector<std::pair<QString, QColor>> MapColours::overLand() const
{
    std::vector<std::pair<QString, QColor>> seen = {
        {QStringLiteral("town"), town},           {QStringLiteral("label"), label},
        {QStringLiteral("line"), line},           {QStringLiteral("late"), late},
        {QStringLiteral("new"), fresh},           {QStringLiteral("selection"), selection},
    };
    // By position in `kinds`, so there must be a name for each of its entries: the loop runs to
    // kinds.size() and reads this array unchecked.
    const char* names[] = {"deliver", "return", "raubritter"};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const QString name = QLatin1String(names[i]);
        seen.emplace_back(name + QStringLiteral(" fill"), kinds[i].fill);
        seen.emplace_back(name + QStringLiteral(" edge"), kinds[i].edge);
        seen.emplace_back(name + QStringLiteral(" label"), kinds[i].label);
    }
    return seen;
}

QImage DrawLand(const LandMap& land, const MapColours& colours)
{
    if (land.empty())
        return {};
    // A new QImage's pixels are uninitialised, so the loops below have to write every one of them.
    QImage image(LandPicture::kWidth, LandPicture::kHeight, QImage::Format_RGB32);
    // The colours are looked up once per terrain code, not once per cell; a cell's byte then
    // indexes this table directly, so it has to be below kTerrainCodes.
    QRgb byCode[LandLayout::kTerrainCodes];
    for (int code = 0; code < LandLayout::kTerrainCodes; ++code)
        byCode[code] = colours.of(LandKindOf(static_cast<std::uint8_t>(code))).rgb();
    for (int y = 0; y < LandLayout::kHeight; ++y) {
        // Format_RGB32 stores a pixel in 32 bits, the size of a QRgb, which is what allows a row
        // to be written as an array of them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::span<const std::uint8_t> row = land.row(y);
        // An odd row lies a pixel to the right: its first cell reaches back
        // to the picture's edge, and an even row's last cell on to it.
        const int shift = y % 2;
        // Cell 1 fills pixels 2 and 3 in an even row, 3 and 4 in an odd one. With W cells a row is
        // 2W + 1 pixels wide, so the last cell of an odd row ends exactly on the last pixel, 2W.
        for (int x = 0; x < LandLayout::kWidth; ++x)
            line[2 * x + shift] = line[2 * x + shift + 1] = byCode[row[static_cast<std::size_t>(x)]];
        // One pixel is still unwritten: the first of an odd row, or the last of an even one. It
        // takes its neighbour's colour.
        if (shift)
            line[0] = line[1];
        else
            line[LandPicture::kWidth - 1] = line[LandPicture::kWidth - 2];
    }
    return image;
}

QString LandKindName(LandKind kind)
{
    switch (kind) {
    case LandKind::Plains:
        return QCoreApplication::translate("QuestMap", "Plains");
    case LandKind::Water:
        return QCoreApplication::translate("QuestMap", "Water");
    case LandKind::Marsh:
        return QCoreApplication::translate("QuestMap", "Marsh");
    case LandKind::Heath:
        return QCoreApplication::translate("QuestMap", "Heath");
    case LandKind::Farmland:
        return QCoreApplication::translate("QuestMap", "Farmland");
    case LandKind::WoodEdge:
        return QCoreApplication::translate("QuestMap", "Wood's edge");
    case LandKind::LightWood:
        return QCoreApplication::translate("QuestMap", "Light wood");
    case LandKind::Forest:
        return QCoreApplication::translate("QuestMap", "Forest");
    case LandKind::Hills:
        return QCoreApplication::translate("QuestMap", "Hills");
    case LandKind::Mountains:
        return QCoreApplication::translate("QuestMap", "Mountains");
    case LandKind::Road:
        return QCoreApplication::translate("QuestMap", "Road");
    case LandKind::FordOrBridge:
        return QCoreApplication::translate("QuestMap", "Ford, bridge");
    case LandKind::Landmark:
        return QCoreApplication::translate("QuestMap", "Castle, landmark");
    case LandKind::City:
        return QCoreApplication::translate("QuestMap", "City");
    }
    // Reached only by a value that is none of the enumerators; the legend would then show an empty
    // name.
    return {};
}

// Sizes and counts of 1 have sentences of their own, so that the singular reads right. The values
// are put in one by one with chained arg() calls, each filling the lowest-numbered marker left;
// their order must therefore follow the numbers %1, %2 and on, wherever a translation places them.
QString LandDamageText(const LandMapDamage& d)
{
    // As the core words it in English (LandMapDamage::Text), for the window's language.
    using Kind = LandMapDamage::Kind;
    switch (d.kind) {
    case Kind::NoSize:
        if (d.size == 0)
            return QCoreApplication::translate("QuestMap", "the file is empty");
        if (d.size == 1)
            return QCoreApplication::translate("QuestMap", "the file ends after 1 byte, before the map's width and height");
        return QCoreApplication::translate("QuestMap", "the file ends after %1 bytes, before the map's width and height")
            .arg(d.size);
    case Kind::OtherSize:
        return QCoreApplication::translate("QuestMap", "the map is %1 by %2 cells, not %3 by %4")
            .arg(d.width)
            .arg(d.height)
            .arg(LandLayout::kWidth)
            .arg(LandLayout::kHeight);
    case Kind::CutInRowTable:
        // The range is inclusive, hence kFirstRow - 1: the table's last byte is the one before the
        // first row.
        return QCoreApplication::translate("QuestMap",
                                           "the file ends after %1 bytes, within the table of row offsets (bytes %2 to %3)")
            .arg(d.size)
            .arg(LandLayout::kRowTable)
            .arg(LandLayout::kFirstRow - 1);
    case Kind::FirstRowMisplaced:
        return QCoreApplication::translate(
                   "QuestMap", "the first row starts at byte %1, not right after the table of row offsets at byte %2")
            .arg(d.at)
            .arg(LandLayout::kFirstRow);
    case Kind::RowPastTheEnd:
        return QCoreApplication::translate("QuestMap", "row %1 starts at byte %2, past the end of the file (%3 bytes)")
            .arg(d.row)
            .arg(d.at)
            .arg(d.size);
    case Kind::RowBeforePrevious:
        return QCoreApplication::translate("QuestMap", "row %1 starts at byte %2, before row %3 (byte %4)")
            .arg(d.row)
            .arg(d.at)
            .arg(d.row - 1)
            .arg(d.previous);
    case Kind::RunOfNone:
        return QCoreApplication::translate("QuestMap", "row %1 has a run of 0 cells at byte %2").arg(d.row).arg(d.at);
    case Kind::RowLength:
        if (d.cells == 1)
            return QCoreApplication::translate("QuestMap", "row %1 holds 1 cell, not %2").arg(d.row).arg(LandLayout::kWidth);
        return QCoreApplication::translate("QuestMap", "row %1 holds %2 cells, not %3")
            .arg(d.row)
            .arg(d.cells)
            .arg(LandLayout::kWidth);
    case Kind::CutInLastRow:
        return QCoreApplication::translate("QuestMap", "the file ends after %1 bytes, within row %2 after %3 of its %4 cells")
            .arg(d.size)
            .arg(d.row)
            .arg(d.cells)
            .arg(LandLayout::kWidth);
    }
    return {};
}

// Callers share ownership of the picture, so one dropped from the store stays valid for whoever
// still holds it. `colours` is matched by address, not by value: an equal copy of a set would miss
// and be drawn again.
std::shared_ptr<const QImage> LandPictureOf(const std::shared_ptr<const LandMapRead>& read, const MapColours& colours)
{
    if (!read || read->land.empty())
        return nullptr;
    // The weak pointer keeps no load alive. Comparing by owner_before in both directions tests for
    // the same control block, so a later load that happens to get a freed one's address is not
    // mistaken for it.
    struct Kept {
        std::weak_ptr<const LandMapRead> read;
        const MapColours* colours;
        std::shared_ptr<const QImage> picture;
    };
    // A load's land in the window's colours and on paper's; a few loads back
    // for a document that follows the saves while a print is made.
    static std::mutex guard;
    static std::deque<Kept> kept;
    // Held while drawing too: a second thread that asks for the same picture waits, then finds it
    // kept instead of drawing it again.
    const std::lock_guard lock(guard);
    for (const Kept& k : kept)
        if (k.colours == &colours && !k.read.owner_before(read) && !read.owner_before(k.read) && !k.read.expired())
            return k.picture;
    auto picture = std::make_shared<const QImage>(DrawLand(read->land, colours));
    kept.push_back(Kept{read, &colours, picture});
    // The oldest made goes first, as a hit does not move an entry back. Four entries hold two
    // loads in both colour sets; the fifth picture pushes out the first.
    if (kept.size() > 4)
        kept.pop_front();
    return picture;
}

QString LandNote(const LandMapRead& read)
{
    switch (read.status) {
    case LandMapRead::Status::Read:
        return {};
    case LandMapRead::Status::NoFile:
        return QCoreApplication::translate("QuestMap", "no map file in %1").arg(FromCore(read.folder));
    case LandMapRead::Status::Unreadable:
        // Both texts go into one arg() call, which fills the markers in a single pass. With
        // chained calls, a path that itself contains "%2" would have the message put into it.
        return QCoreApplication::translate("QuestMap", "the map file %1 cannot be read: %2")
            .arg(FromCore(read.path), read.error ? FromCore(read.error->message) : QString());
    case LandMapRead::Status::Damaged:
        return QCoreApplication::translate("QuestMap", "the map file %1 is damaged: %2")
            .arg(FromCore(read.path), read.damage ? LandDamageText(*read.damage) : QString());
    }
    return {};
}
