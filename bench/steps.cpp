// Times the window's steps in the real tallo, each the median of several
// runs, in milliseconds, one "name milliseconds" line a step on standard
// output: a repaint, a line step and a page step of scroll mode, Page Mode
// on and off, and the print preview opened (until its first page is drawn)
// and closed; Find, each key of a few words typed; a sort and a filter
// turned on and off, without a find text and with one. Then it quits the
// program.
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
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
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

    // Find's text typed a key at a time, as its box gets it.
    Trigger(window, "editFind");
    auto* findText = window.findChild<QLineEdit*>(QStringLiteral("findText"));
    if (!findText) {
        std::fprintf(stderr, "tallo-bench-steps: the window has no find text\n");
        QApplication::exit(1);
        return;
    }
    const auto type = [&](const QString& text) {
        findText->setText(text);
        paint();
    };
    std::vector<double> keys;
    for (const QString word : {QStringLiteral("Raubritter"), QStringLiteral("Nurnberg"), QStringLiteral("Get Item1")}) {
        for (int n = 1; n <= word.size(); ++n)
            keys.push_back(Milliseconds([&] { type(word.left(n)); }));
        type(QString());
    }
    Report("find-key", keys);

    // A sort and a filter, each on and off again.
    const auto changes = [&](std::vector<double>& times) {
        for (int i = 0; i < kModes; ++i) {
            for (const char* action : {"viewSortDeadline", "viewSortSaveOrder", "viewShowLate", "viewShowLate"})
                times.push_back(Milliseconds([&] {
                    Trigger(window, action);
                    paint();
                }));
        }
    };
    std::vector<double> plain, finding;
    changes(plain);
    type(QStringLiteral("Raubritter"));
    changes(finding);
    type(QString());
    Report("change-without-find", plain);
    Report("change-with-find", finding);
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
