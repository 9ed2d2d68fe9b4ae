// Times the window's steps in the real tallo, each the median of several
// runs, in milliseconds, one "name milliseconds" line a step on standard
// output: the quest log opened, sorted by a column and filtered by a find,
// each beside the same step of a bare QTableView over the same strings
// ("log-open" and "floor-log-open", ...) and the median of the runs' ratios
// ("ratio-log-open"); then, on the report, a repaint, a line step and a page
// step of scroll mode, Page Mode on and off, the print preview opened (until
// its first page is drawn) and closed, and on the quest map a zoom step (the
// + and - keys) and a pan step (a drag), each with its repaint. What the map
// drew, as many dots, texts, paths, rectangles and lines (an SVG file's
// polylines), goes to map-view.txt in the working folder,
// "WIDTHxHEIGHT DOTS,TEXTS,PATHS,RECTS,LINES", for the floor of those steps;
// Find, each key of a few words typed, and each to its count shown in the
// status bar ("find-counted"); a sort and a filter turned on and
// off, without a find text and with one. Then it quits the program.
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
#include <QAbstractTableModel>
#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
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

// The floor of the quest log: a table of strings, nothing more.
class StringTable : public QAbstractTableModel {
public:
    StringTable(std::vector<QStringList> rows, QStringList heads) : rows_(std::move(rows)), heads_(std::move(heads)) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(heads_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return rows_[static_cast<std::size_t>(index.row())][index.column()];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < heads_.size())
            return heads_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<QStringList> rows_;
    QStringList heads_;
};

// Times opening, sorting and filtering the quest log against the same on a
// bare QTableView over the same strings, of the same size.
void RunLogSteps(QMainWindow& window)
{
    // The peak memory's run times the log alone, without the floor's copy
    // of its strings.
    const bool floor = !qEnvironmentVariableIsSet("TALLO_BENCH_STEPS_WITHOUT_FLOOR");
    auto* table = window.findChild<QTableView*>(QStringLiteral("questTable"));
    auto* find = window.findChild<QLineEdit*>(QStringLiteral("findText"));
    if (!table || !find) {
        std::fprintf(stderr, "tallo-bench-steps: the window has no quest log or find bar\n");
        std::exit(1);
    }
    Trigger(window, "viewQuestLog");
    QApplication::processEvents();
    const QAbstractItemModel& shown = *table->model();
    std::vector<QStringList> rows(floor ? static_cast<std::size_t>(shown.rowCount()) : 0);
    QStringList heads;
    for (int column = 0; column < shown.columnCount(); ++column)
        heads << shown.headerData(column, Qt::Horizontal).toString();
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < shown.columnCount(); ++column)
            rows[row] << shown.index(static_cast<int>(row), column).data().toString();
    // A find that narrows the rows to some: the first row's giver.
    const int giver = 7;
    const QString found = shown.rowCount() == 0 ? QStringLiteral("a") : shown.index(0, giver).data().toString();

    StringTable strings(rows, heads);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&strings);
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // In a window of its own, in the place of another page, as the log
    // takes the report's place.
    QWidget frame;
    frame.setWindowTitle(QStringLiteral("floor"));
    auto* pages = new QStackedWidget(&frame);
    auto* blank = new QWidget(pages);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    QTableView& bare = *new QTableView(pages);
    pages->addWidget(blank);
    pages->addWidget(&bare);
    bare.setSortingEnabled(true);
    bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bare.verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    frame.resize(table->size());
    bare.setModel(&proxy);
    // The same columns in sight.
    for (int column = 0; column < shown.columnCount(); ++column)
        bare.horizontalHeader()->resizeSection(column, table->horizontalHeader()->sectionSize(column));

    constexpr int kRuns = 7;
    std::vector<double> open, floorOpen, sort, floorSort, filter, floorFilter;
    for (int i = 0; i < kRuns; ++i) {
        Trigger(window, "viewReport");
        QApplication::processEvents();
        open.push_back(Milliseconds([&] {
            Trigger(window, "viewQuestLog");
            table->viewport()->repaint();
        }));
        if (i == 0) {
            frame.show();
            while (!frame.windowHandle() || !frame.windowHandle()->isExposed())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        pages->setCurrentWidget(blank);
        QApplication::processEvents();
        floorOpen.push_back(Milliseconds([&] {
            pages->setCurrentWidget(&bare);
            bare.setFocus();
            bare.viewport()->repaint();
        }));
        const Qt::SortOrder order = i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        sort.push_back(Milliseconds([&] {
            table->sortByColumn(giver, order);
            table->viewport()->repaint();
        }));
        floorSort.push_back(Milliseconds([&] {
            bare.sortByColumn(giver, order);
            bare.viewport()->repaint();
        }));
        Trigger(window, "editFind");
        filter.push_back(Milliseconds([&] {
            find->setText(found);
            table->viewport()->repaint();
        }));
        find->setText(QString());
        floorFilter.push_back(Milliseconds([&] {
            proxy.setFilterFixedString(found);
            bare.viewport()->repaint();
        }));
        proxy.setFilterFixedString(QString());
        QApplication::processEvents();
    }
    // Each run's ratio, so that a drift of the machine's speed between runs
    // weighs on both sides alike.
    const auto ratios = [](const std::vector<double>& ours, const std::vector<double>& floor) {
        std::vector<double> each;
        for (std::size_t i = 0; i < ours.size(); ++i)
            each.push_back(ours[i] / floor[i]);
        return each;
    };
    Report("log-open", open);
    Report("floor-log-open", floorOpen);
    Report("ratio-log-open", ratios(open, floorOpen));
    Report("log-sort", sort);
    Report("floor-log-sort", floorSort);
    Report("ratio-log-sort", ratios(sort, floorSort));
    Report("log-filter", filter);
    Report("floor-log-filter", floorFilter);
    Report("ratio-log-filter", ratios(filter, floorFilter));
    frame.hide();
    // The report's steps follow, on the report.
    Trigger(window, "viewReport");
    QApplication::processEvents();
}

void RunSteps(QMainWindow& window)
{
    window.resize(800, 600);
    QApplication::processEvents();
    RunLogSteps(window);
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
        for (const char* element : {"circle", "text", "path", "rect", "polyline"})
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
    // And each key to its count in the status bar, the window idle after
    // the key: a long report is looked through in the idle time.
    auto* message = window.findChild<QLabel*>(QStringLiteral("message"));
    if (!message) {
        std::fprintf(stderr, "tallo-bench-steps: the window has no status message\n");
        QApplication::exit(1);
        return;
    }
    std::vector<double> counted;
    for (const QString& word : {QStringLiteral("Raubritter"), QStringLiteral("Nurnberg"), QStringLiteral("Get Item1")}) {
        for (int n = 1; n <= word.size(); ++n) {
            counted.push_back(Milliseconds([&] {
                type(word.left(n));
                QElapsedTimer waited;
                waited.start();
                while (message->text().isEmpty() && waited.elapsed() < 10000)
                    QApplication::processEvents();
            }));
        }
        type(QString());
    }
    Report("find-counted", counted);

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
