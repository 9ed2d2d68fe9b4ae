// The map's colours: every mark, line and label stands out from every kind
// of land and the paper by 3 to 1, in the light and the dark set; the land
// drawn once into its picture, each cell where its mark would stand, odd
// rows half a unit (a pixel) to the right; and what the legend says where
// there is no land: no map file, or what is wrong with it, worded from the
// damage found.

#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "ui/Contrast.h"
#include "TempGameFolder.h"
#include "core/LandMap.h"
#include "layout/CoreText.h"
#include "tools/LandBuilder.h"
#include "ui/MapColours.h"

Q_DECLARE_METATYPE(const MapColours*)

namespace {

constexpr std::uint8_t kOcean = 1;
constexpr std::uint8_t kForest = 14;

LandMap Decoded(const LandBuilder& land)
{
    LandMap map;
    const std::vector<std::uint8_t> bytes = land.bytes();
    if (DecodeLandMap(bytes, map))
        qFatal("a built map file is damaged");
    return map;
}

} // namespace

class TestMapColours : public QObject {
    Q_OBJECT

private slots:
    void everythingStandsOutFromEveryLand_data();
    void everythingStandsOutFromEveryLand();
    void theKindsOfLandDiffer_data();
    void theKindsOfLandDiffer();
    void theWindowsPaletteChoosesTheSet();
    void eachCellLiesWhereItsPlaceIsDrawn_data();
    void eachCellLiesWhereItsPlaceIsDrawn();
    void theFlagsAreDrawnAsPlains();
    void aMissingFileNamesTheFolder();
    void aDamagedFileSaysWhy_data();
    void aDamagedFileSaysWhy();
};

void TestMapColours::everythingStandsOutFromEveryLand_data()
{
    QTest::addColumn<QColor>("over");
    QTest::addColumn<QColor>("ground");
    for (const auto& [set, colours] : {std::pair{"light", &MapColours::light()}, std::pair{"dark", &MapColours::dark()}}) {
        std::vector<std::pair<QString, QColor>> grounds = {{QStringLiteral("paper"), colours->paper}};
        for (int kind = 0; kind < kLandKindCount; ++kind)
            grounds.emplace_back(LandKindName(static_cast<LandKind>(kind)), colours->of(static_cast<LandKind>(kind)));
        for (const auto& [name, over] : colours->overLand())
            for (const auto& [groundName, ground] : grounds)
                QTest::addRow("%s: %s on %s", set, qPrintable(name), qPrintable(groundName)) << over << ground;
    }
}

void TestMapColours::everythingStandsOutFromEveryLand()
{
    QFETCH(QColor, over);
    QFETCH(QColor, ground);
    const double contrast = Contrast(over, ground);
    QVERIFY2(contrast >= kMarkContrast, qPrintable(QStringLiteral("%1 on %2: %3 to 1")
                                                       .arg(over.name(), ground.name())
                                                       .arg(contrast, 0, 'f', 2)));
}

void TestMapColours::theKindsOfLandDiffer_data()
{
    QTest::addColumn<const MapColours*>("colours");
    QTest::newRow("light") << &MapColours::light();
    QTest::newRow("dark") << &MapColours::dark();
}

void TestMapColours::theKindsOfLandDiffer()
{
    // Each kind has a colour of its own, and none is the paper's: the legend
    // tells them apart.
    QFETCH(const MapColours*, colours);
    for (int a = 0; a < kLandKindCount; ++a) {
        QVERIFY(colours->land[static_cast<std::size_t>(a)] != colours->paper);
        for (int b = a + 1; b < kLandKindCount; ++b)
            QVERIFY2(colours->land[static_cast<std::size_t>(a)] != colours->land[static_cast<std::size_t>(b)],
                     qPrintable(LandKindName(static_cast<LandKind>(a)) + QLatin1Char('/') +
                                LandKindName(static_cast<LandKind>(b))));
    }
}

void TestMapColours::theWindowsPaletteChoosesTheSet()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    QCOMPARE(&MapColours::forPalette(dark), &MapColours::dark());
    QCOMPARE(&MapColours::forPalette(light), &MapColours::light());
}

void TestMapColours::eachCellLiesWhereItsPlaceIsDrawn_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("an even row") << 100 << 400;
    QTest::newRow("an odd row") << 100 << 401;
    QTest::newRow("the first cell of the first row") << 0 << 0;
    QTest::newRow("the first cell of an odd row") << 0 << 1;
    QTest::newRow("the last cell of an even row") << 326 << 930;
    QTest::newRow("the last cell of an odd row") << 326 << 929;
}

void TestMapColours::eachCellLiesWhereItsPlaceIsDrawn()
{
    QFETCH(int, x);
    QFETCH(int, y);
    LandBuilder land(kOcean);
    land.point(kForest, x, y);
    const MapColours& colours = MapColours::light();
    const QImage picture = DrawLand(Decoded(land), colours);
    QCOMPARE(picture.size(), QSize(LandPicture::kWidth, LandPicture::kHeight));
    QVERIFY(picture.width() >= 2 * LandLayout::kWidth);
    const QColor forest = colours.of(LandKind::Forest);
    const QColor ocean = colours.of(LandKind::Water);
    QVERIFY(forest != ocean);
    // The cell's two pixels, a pixel further right on an odd row; the
    // pixels beside them are the ocean's, but at the picture's edge, where
    // the first or last cell reaches on to it.
    const int shift = y % 2;
    const int first = 2 * x + shift;
    QCOMPARE(picture.pixelColor(first, y), forest);
    QCOMPARE(picture.pixelColor(first + 1, y), forest);
    if (shift && x == 0)
        QCOMPARE(picture.pixelColor(0, y), forest);
    else if (first > 0)
        QCOMPARE(picture.pixelColor(first - 1, y), ocean);
    if (first + 2 < picture.width())
        QCOMPARE(picture.pixelColor(first + 2, y), x == LandLayout::kWidth - 1 ? forest : ocean);
    // Where its place's mark stands, in the picture's units: the cell's centre.
    const double centre = x + (shift ? 0.5 : 0.0);
    const int pixel = static_cast<int>((centre - LandPicture::kLeft) * 2);
    QCOMPARE(picture.pixelColor(pixel, y), forest);
    QCOMPARE(picture.pixelColor(pixel - 1, y), forest);
    // The rows above and below are the ocean's there.
    for (const int other : {y - 1, y + 1})
        if (other >= 0 && other < LandLayout::kHeight)
            QCOMPARE(picture.pixelColor(pixel, other), ocean);
}

void TestMapColours::theFlagsAreDrawnAsPlains()
{
    LandBuilder land(kOcean);
    land.point(30, 10, 10).point(31, 20, 10).point(0, 30, 10);
    const MapColours& colours = MapColours::dark();
    const QImage picture = DrawLand(Decoded(land), colours);
    for (const int x : {10, 20, 30})
        QCOMPARE(picture.pixelColor(2 * x, 10), colours.of(LandKind::Plains));
    QVERIFY(DrawLand(LandMap(), colours).isNull());
}

void TestMapColours::aMissingFileNamesTheFolder()
{
    TempGameFolder folder;
    const LandMapRead read = ReadLandMap(GameFolder(folder.root()));
    QCOMPARE(read.status, LandMapRead::Status::NoFile);
    QCOMPARE(LandNote(read), QStringLiteral("no map file in ") + FromCore(folder.root()));
    // A file that is read has nothing to say.
    folder.writeBytes("darkland.map", LandBuilder().bytes());
    const LandMapRead found = ReadLandMap(GameFolder(folder.root()));
    QCOMPARE(found.status, LandMapRead::Status::Read);
    QVERIFY(LandNote(found).isEmpty());
}

void TestMapColours::aDamagedFileSaysWhy_data()
{
    // Each damage as the reader finds it in a file spoilt so, and what the
    // legend says of it: the path, then the fault in the damage's numbers.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    const auto spoilt = [](const std::function<void(LandFile&)>& spoil) {
        LandFile file = LandBuilder().file();
        spoil(file);
        const std::vector<std::uint8_t> bytes = file.bytes();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty");
    QTest::newRow("three bytes") << QByteArray("\x01\x47\x03", 3)
                                 << QStringLiteral("the file ends after 3 bytes, before the map's width and height");
    QTest::newRow("another width") << spoilt([](LandFile& f) { f.width = 328; })
                                   << QStringLiteral("the map is 328 by 931 cells, not 327 by 931");
    QTest::newRow("cut in the table") << QByteArray("\x01\x47\x03\xa3\x00\x00", 6)
                                      << QStringLiteral("the file ends after 6 bytes, within the table of row offsets "
                                                        "(bytes 4 to 3727)");
    QTest::newRow("a row too long") << spoilt([](LandFile& f) { f.rows[17].push_back(LandLayout::Run(2, 0)); })
                                    << QStringLiteral("row 17 holds 329 cells, not 327");
    QTest::newRow("a row of one cell") << spoilt([](LandFile& f) { f.rows[17] = {LandLayout::Run(1, 0)}; })
                                       << QStringLiteral("row 17 holds 1 cell, not 327");
    QTest::newRow("a run of none") << spoilt([](LandFile& f) { f.rows[5].front() = LandLayout::RunCode(f.rows[5].front()); })
                                   << QStringLiteral("row 5 has a run of 0 cells at byte %1")
                                          .arg(LandLayout::kFirstRow + 5 * 47);
}

void TestMapColours::aDamagedFileSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    TempGameFolder folder;
    folder.writeBytes("DARKLAND.MAP", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const LandMapRead read = ReadLandMap(GameFolder(folder.root()));
    QCOMPARE(read.status, LandMapRead::Status::Damaged);
    QVERIFY(read.damage);
    QCOMPARE(LandDamageText(*read.damage), says);
    // The same as the core's own wording, in English.
    QCOMPARE(says, FromCore(read.damage->Text()));
    QCOMPARE(LandNote(read), QStringLiteral("the map file %1 is damaged: %2").arg(FromCore(read.path), says));
}

QTEST_MAIN(TestMapColours)
#include "test_MapColours.moc"
