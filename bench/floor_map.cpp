// The floor of tallo --map: a bare program that reads the newest save of a
// game folder and its item list, as tallo does, and draws as many dots,
// texts, paths and rectangles as tallo's map has into an SVG file with
// QSvgGenerator, or into a PNG image, by the output's name. It writes the
// file as any careful Qt program does, with QSaveFile: to a new file, flushed
// to the disk and renamed over the old one, as tallo's own writes go.
//
//   tallo-floor-map GAME_FOLDER OUT.svg|OUT.png WIDTHxHEIGHT DOTS,TEXTS,PATHS,RECTS

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSaveFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The newest save of the folder, and the item list.
qsizetype ReadGame(const QString& folder)
{
    const QDir saves(folder + QStringLiteral("/SAVES"));
    const QFileInfoList found = saves.entryInfoList({QStringLiteral("DKSAVE*.SAV")}, QDir::Files, QDir::Time);
    if (found.isEmpty())
        return -1;
    return ReadAll(found.front().filePath()).size() + ReadAll(folder + QStringLiteral("/darkland.lst")).size();
}

void Draw(QPainter& painter, const QSize& size, const QList<int>& counts)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), QColor(0xf6, 0xf0, 0xe0));
    QFont font;
    font.setPointSizeF(8.5);
    painter.setFont(font);
    // Spread over the picture, as a map's places are.
    const auto at = [&size](int i, int salt) {
        const unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
        return QPointF(20 + h % static_cast<unsigned>(size.width() - 40),
                       20 + (h / 7919u) % static_cast<unsigned>(size.height() - 40));
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    for (int i = 0; i < counts[0]; ++i)
        painter.drawEllipse(at(i, 1), 2.5, 2.5);
    painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1));
    painter.setBrush(QColor(0x2e, 0x8b, 0x3a));
    for (int i = 0; i < counts[2]; ++i) {
        const QPointF c = at(i, 2);
        const QPointF corners[] = {c + QPointF(0, -4.5), c + QPointF(4.5, 4.5), c + QPointF(-4.5, 4.5)};
        painter.drawPolygon(corners, 3);
    }
    // The paper's fill is one of the rectangles.
    for (int i = 1; i < counts[3]; ++i)
        painter.drawRect(QRectF(at(i, 3), QSizeF(7, 7)));
    painter.setPen(Qt::black);
    for (int i = 0; i < counts[1]; ++i)
        painter.drawText(QRectF(at(i, 4), QSizeF(120, 16)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Kloster %1").arg(i));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 5)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QStringList sides = QString::fromLatin1(argv[3]).split(QLatin1Char('x'));
    QList<int> counts;
    for (const QString& count : QString::fromLatin1(argv[4]).split(QLatin1Char(',')))
        counts << count.toInt();
    if (sides.size() != 2 || counts.size() != 4 || ReadGame(folder) < 0)
        return 2;
    const QSize size(sides[0].toInt(), sides[1].toInt());

    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    if (out.endsWith(QLatin1String(".svg"))) {
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        QPainter painter(&svg);
        Draw(painter, size, counts);
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QPainter painter(&image);
        Draw(painter, size, counts);
        painter.end();
        image.save(&bytes, "PNG");
    }
    QSaveFile file(out);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data()) == bytes.size() && file.commit() ? 0 : 1;
}
