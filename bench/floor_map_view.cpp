// The floor of a step of the quest map in the window: a bare widget of the
// map's size that draws as many dots, texts, paths, rectangles and lines as the
// window's map drew, repainted as a zoom or pan step repaints it. Prints
// the median of its repaints in milliseconds, "floor-map-step MS".
//
//   tallo-floor-map-view WIDTHxHEIGHT DOTS,TEXTS,PATHS,RECTS,LINES

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QWidget>

#include "FloorMapDrawing.h"

namespace {

class Floor : public QWidget {
public:
    explicit Floor(QList<int> counts) : counts_(std::move(counts)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Draw(painter, size(), counts_);
    }

private:
    QList<int> counts_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QStringList sides = QString::fromLatin1(argv[1]).split(QLatin1Char('x'));
    QList<int> counts;
    for (const QString& count : QString::fromLatin1(argv[2]).split(QLatin1Char(',')))
        counts << count.toInt();
    if (sides.size() != 2 || counts.size() != 5)
        return 2;
    Floor floor(counts);
    floor.resize(sides[0].toInt(), sides[1].toInt());
    floor.show();
    QElapsedTimer waited;
    waited.start();
    while (!(floor.windowHandle() && floor.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return 1;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer timer;
        timer.start();
        floor.repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("floor-map-step %.3f\n", times[times.size() / 2]);
    return 0;
}
