// The floor of tallo --map: a bare program that reads the newest save of a
// game folder and its item list, as tallo does, and draws as many dots,
// texts, paths, rectangles and lines as tallo's map has into an SVG file with
// QSvgGenerator, or into a PNG image, by the output's name. It writes the
// file as any careful Qt program does, with QSaveFile: to a new file, flushed
// to the disk and renamed over the old one, as tallo's own writes go.
//
//   tallo-floor-map GAME_FOLDER OUT.svg|OUT.png WIDTHxHEIGHT DOTS,TEXTS,PATHS,RECTS,LINES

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

#include "FloorMapDrawing.h"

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
    if (sides.size() != 2 || counts.size() != 5 || ReadGame(folder) < 0)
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
