// Times the window's steps on a game folder, each the median of several
// runs, in milliseconds, one "name milliseconds" line a step: a repaint, a
// line step and a page step of scroll mode, Page Mode on and off, and the
// print preview opened (until its first page is drawn) and closed.
//
//   tallo-bench-window GAME_FOLDER

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWindow>

#include "ui/CommandIds.h"
#include "ui/MainFrm.h"
#include "ui/OrvApp.h"
#include "ui/OrvView.h"
#include "ui/PdfTarget.h"
#include "ui/PreviewView.h"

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
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallo-bench-window GAME_FOLDER\n");
        return 2;
    }
    COrvApp app{GameFolder(argv[1])};
    // A PDF printer, so that nothing waits on a print service.
    app.setPrinter(MakePdfPrinter(QStringLiteral("unused.pdf"), QPageSize::Letter));
    if (!app.InitInstance())
        return 1;
    CMainFrame& frame = *app.mainFrame();
    frame.resize(800, 600);
    frame.show();
    for (int i = 0; i < 50 && !(frame.windowHandle() && frame.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    COrvView& view = *frame.view();
    QWidget& viewport = *view.viewport();
    QScrollBar& bar = *view.verticalScrollBar();
    const auto paint = [&] { viewport.repaint(); };

    constexpr int kPaints = 21;
    constexpr int kRebuilds = 7;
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
    for (int i = 0; i < kRebuilds; ++i) {
        on.push_back(Milliseconds([&] {
            frame.OnCommand(ID_VIEW_PAGEMODE);
            paint();
        }));
        off.push_back(Milliseconds([&] {
            frame.OnCommand(ID_VIEW_PAGEMODE);
            paint();
        }));
        open.push_back(Milliseconds([&] {
            frame.OnCommand(ID_FILE_PRINT_PREVIEW);
            if (CPreviewView* preview = frame.preview())
                preview->pageArea()->repaint();
        }));
        close.push_back(Milliseconds([&] {
            frame.ClosePreview();
            paint();
        }));
    }
    Report("page-mode-on", on);
    Report("page-mode-off", off);
    Report("preview-open", open);
    Report("preview-close", close);
    return app.ExitInstance();
}
