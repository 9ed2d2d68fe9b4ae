// Times the window's steps in the real tallo, each the median of several
// runs, in milliseconds, one "name milliseconds" line a step on standard
// output: a repaint, a line step and a page step of scroll mode, Page Mode
// on and off, the print preview opened (until its first page is drawn)
// and closed, and on the quest map a zoom step (the + and - keys) and a pan
// step (a drag), each with its repaint. What the map drew, as many dots,
// texts, paths and rectangles, goes to map-view.txt in the working folder,
// "WIDTHxHEIGHT DOTS,TEXTS,PATHS,RECTS", for the floor of those steps. Then
// it quits the program.
//
// It is a library loaded into tallo ahead of everything else:
//
//   LD_PRELOAD=libtallo-bench-steps.so tallo GAME_FOLDER
//
// and drives the window as a user would, by its actions' names, knowing
// nothing of the window's own classes.

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace {

double Milliseconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s %.3f\n", name, times[times.size() / 2]);
    std::fflush(stdout);
}

QMainWindow* ShownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed())
            return window;
    }
    return nullptr;
}

void Trigger(QMainWindow& window, const char* action)
{
    QAction* found = window.findChild<QAction*>(QString::fromLatin1(action));
    if (found && found->isEnabled()) {
        found->trigger();
        return;
    }
    // A step that did nothing would time nothing.
    std::fprintf(stderr, "tallo-bench-steps: %s %s\n", found ? "disabled:" : "no action", action);
    std::exit(1);
}

void RunSteps(QMainWindow& window)
{
    window.resize(800, 600);
    QApplication::processEvents();
    auto* view = window.findChild<QAbstractScrollArea*>(QStringLiteral("reportView"));
    if (!view) {
        std::fprintf(stderr, "tallo-bench-steps: the window has no report view\n");
        QApplication::exit(1);
        return;
    }
    QWidget& viewport = *view->viewport();
    QScrollBar& bar = *view->verticalScrollBar();
    const auto paint = [&] { viewport.repaint(); };

    constexpr int kPaints = 21;
    constexpr int kModes = 7;
    std::vector<double> repaint, line, page;
    for (int i = 0; i < kPaints; ++i) {
        repaint.push_back(Milliseconds(paint));
        line.push_back(Milliseconds([&] {
            bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
            paint();
        }));
        page.push_back(Milliseconds([&] {
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
            paint();
        }));
    }
    Report("repaint", repaint);
    Report("line-step", line);
    Report("page-step", page);

    std::vector<double> on, off, open, close;
    for (int i = 0; i < kModes; ++i) {
        on.push_back(Milliseconds([&] {
            Trigger(window, "viewPageMode");
            paint();
        }));
        off.push_back(Milliseconds([&] {
            Trigger(window, "viewPageMode");
            paint();
        }));
        QWidget* preview = nullptr;
        open.push_back(Milliseconds([&] {
            Trigger(window, "filePrintPreview");
            preview = window.findChild<QWidget*>(QStringLiteral("printPreview"));
            if (preview && preview->focusProxy())
                preview->focusProxy()->repaint();
        }));
        close.push_back(Milliseconds([&] {
            // The preview's own Close.
            if (preview)
                Trigger(window, "previewClose");
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            paint();
        }));
        // A step that did nothing would time nothing.
        if (window.findChild<QWidget*>(QStringLiteral("printPreview"))) {
            std::fprintf(stderr, "tallo-bench-steps: the preview did not close\n");
            QApplication::exit(1);
            return;
        }
    }
    Report("page-mode-on", on);
    Report("page-mode-off", off);
    Report("preview-open", open);
    Report("preview-close", close);

    // The quest map, beside the report.
    QWidget* map = window.findChild<QWidget*>(QStringLiteral("questMap"));
    if (!map) {
        std::fprintf(stderr, "tallo-bench-steps: the window has no quest map\n");
        QApplication::exit(1);
        return;
    }
    if (!map->isVisible())
        Trigger(window, "viewQuestMap");
    QApplication::processEvents();
    map->repaint();
    // What it draws, counted in an SVG drawing of it.
    {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&bytes);
        svg.setSize(map->size());
        svg.setResolution(map->logicalDpiY());
        QPainter painter(&svg);
        map->render(&painter);
        painter.end();
        const QString text = QString::fromUtf8(bytes.data());
        QStringList counts;
        for (const char* element : {"circle", "text", "path", "rect"})
            counts << QString::number(text.count(QRegularExpression(QStringLiteral("<%1[ >]").arg(QLatin1String(element)))));
        FILE* out = std::fopen("map-view.txt", "w");
        if (out) {
            std::fprintf(out, "%dx%d %s\n", map->width(), map->height(), qPrintable(counts.join(QLatin1Char(','))));
            std::fclose(out);
        }
    }
    const auto key = [map](Qt::Key which) {
        QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier);
        QApplication::sendEvent(map, &press);
        map->repaint();
    };
    const QPointF centre(map->width() / 2.0, map->height() / 2.0);
    const auto mouse = [map](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, map->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(map, &event);
    };
    std::vector<double> zoom, pan;
    for (int i = 0; i < kPaints; ++i) {
        // In and out again, so that the view stays as it was.
        zoom.push_back(Milliseconds([&] { key(i % 2 ? Qt::Key_Minus : Qt::Key_Plus); }));
        mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton);
        const QPointF to = centre + QPointF(i % 2 ? -40 : 40, i % 2 ? -20 : 20);
        pan.push_back(Milliseconds([&] {
            mouse(QEvent::MouseMove, to, Qt::LeftButton);
            map->repaint();
        }));
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    Report("map-zoom-step", zoom);
    Report("map-pan-step", pan);
    QApplication::quit();
}

// Looks for the shown window every few milliseconds once the program's
// event loop runs, and times the steps on it.
void WaitForTheWindow()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (QMainWindow* window = ShownWindow()) {
            poll->stop();
            poll->deleteLater();
            RunSteps(*window);
        }
    });
    poll->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WaitForTheWindow)
