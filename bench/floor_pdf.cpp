// The floor of tallo --pdf: a bare program that writes given text pages to
// a PDF with QPdfWriter, in a 10-point fixed-pitch font at 1200 dpi on
// Letter paper, half-inch margins, one line of text after another.
//
//   tallo-floor-pdf PAGES.txt OUT.pdf   (pages parted by form feeds)

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> pages = in.readAll().split('\f');

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(168);
    QPainter painter(&writer);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    bool first = true;
    for (const QByteArray& page : pages) {
        if (!first)
            writer.newPage();
        first = false;
        int y = 600 + metrics.ascent();
        for (const QByteArray& line : page.split('\n')) {
            painter.drawText(QPoint(600, y), QString::fromLatin1(line));
            y += metrics.height();
        }
    }
    return painter.end() ? 0 : 1;
}
