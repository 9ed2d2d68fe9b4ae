// Times the report's changes of view in the real tallo, for bench/listening,
// which runs it once with a listening screen reader and once without the
// accessibility bus: each sort, filter, Days Left and Page Mode, turned on
// and off again, each with its repaint and the events it brings, then Follow
// Saves' latency, from a newer save written to the report of it painted, and
// last the quest log sorted and filtered. Between steps it lets the program
// idle, so that what a step sends is read before the next one.
//
// Each step is a line of the file TALLO_LISTENING_OUT names:
//
//   KIND MILLISECONDS START END
//
// START and END the step's wall-clock seconds (the listener's events are
// counted by them). It is a library loaded into tallo ahead of everything
// else:
//
//   LD_PRELOAD=libtallo-bench-listening.so TALLO_LISTENING_OUT=steps.txt tallo GAME_FOLDER
//
// and drives the window by its actions' names and the view's signals,
// knowing nothing of the window's own classes.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kRounds = 3;
constexpr int kFollows = 3;

FILE* out = nullptr;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Raised by a signal of the view, which this library knows by its name.
class Flag : public QObject {
    Q_OBJECT
public:
    bool raised = false;
public slots:
    void raise() { raised = true; }
};

void Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "tallo-bench-listening: %s %s\n", what, name);
    std::exit(1);
}

void Trigger(QMainWindow& window, const char* action)
{
    QAction* found = window.findChild<QAction*>(QString::fromLatin1(action));
    if (!found || !found->isEnabled())
        Fail(found ? "disabled:" : "no action", action);
    found->trigger();
}

// Times `step` with the events it posts, then idles.
void Time(const char* kind, const std::function<void()>& step)
{
    const double start = WallSeconds();
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::fprintf(out, "%s %.3f %.6f %.6f\n", kind, ms, start, WallSeconds());
    std::fflush(out);
    Idle(250);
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

QAbstractScrollArea* Report(QMainWindow& window)
{
    for (auto* area : window.findChildren<QAbstractScrollArea*>())
        if (QLatin1String(area->metaObject()->className()) == QLatin1String("ReportView"))
            return area;
    Fail("no report view", "");
    return nullptr;
}

// The newest save of the folder the program was started on.
QString NewestSave()
{
    const QStringList args = QApplication::arguments();
    const QDir saves(args.value(args.size() - 1) + QStringLiteral("/SAVES"));
    const QFileInfoList found = saves.entryInfoList({QStringLiteral("DKSAVE*.SAV")}, QDir::Files, QDir::Time);
    if (found.isEmpty())
        Fail("no save in", qPrintable(saves.path()));
    return found.first().filePath();
}

void RunSteps(QMainWindow& window)
{
    QAbstractScrollArea* report = Report(window);
    const auto change = [&](const char* kind, const char* action) {
        Time(kind, [&] {
            Trigger(window, action);
            report->viewport()->repaint();
        });
    };
    Idle(1000);
    for (int round = 0; round < kRounds; ++round) {
        change("sort", "viewSortDeadline");
        change("sort", "viewSortSaveOrder");
        change("filter", "viewShowLate");
        change("filter", "viewShowLate");
        change("days-left", "viewDaysLeft");
        change("days-left", "viewDaysLeft");
        change("page-mode", "viewPageMode");
        change("page-mode", "viewPageMode");
    }

    // Follow Saves: a newer copy of the newest save, written in one go, until
    // the report of it is painted.
    QAction* follow = window.findChild<QAction*>(QStringLiteral("viewFollowSaves"));
    if (!follow)
        Fail("no action", "viewFollowSaves");
    if (!follow->isChecked())
        follow->trigger();
    Idle(500);
    QFile newest(NewestSave());
    if (!newest.open(QIODevice::ReadOnly))
        Fail("cannot read", qPrintable(newest.fileName()));
    const QByteArray bytes = newest.readAll();
    const QDir folder = QFileInfo(newest).dir();
    // Two names in turn, each write the newest save of the folder.
    const QString names[] = {folder.filePath(QStringLiteral("DKSAVE8.SAV")),
                             folder.filePath(QStringLiteral("DKSAVE9.SAV"))};
    for (int i = 0; i < kFollows; ++i) {
        const QString& written = names[i % 2];
        Flag read;
        const QMetaObject::Connection seen = QObject::connect(report, SIGNAL(pagesChanged()), &read, SLOT(raise()));
        QElapsedTimer timer;
        const double start = WallSeconds();
        {
            QFile save(written);
            if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size())
                Fail("cannot write", qPrintable(written));
        }
        timer.start();
        while (!read.raised && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QObject::disconnect(seen);
        if (!read.raised)
            Fail("Follow Saves did not read", qPrintable(written));
        report->viewport()->repaint();
        QApplication::processEvents();
        std::fprintf(out, "follow %.3f %.6f %.6f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6, start,
                     WallSeconds());
        std::fflush(out);
        Idle(1500);
    }
    follow->trigger();
    for (const QString& name : names)
        QFile::remove(name);
    Idle(1000);

    // The quest log, sorted and filtered: a model reset each.
    auto* table = window.findChild<QTableView*>(QStringLiteral("questTable"));
    auto* find = window.findChild<QLineEdit*>(QStringLiteral("findText"));
    if (!table || !find)
        Fail("no quest log or find bar", "");
    Trigger(window, "viewQuestLog");
    Idle(500);
    const QString giver = table->model()->index(0, 7).data().toString();
    for (int round = 0; round < kRounds; ++round) {
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder})
            Time("log-sort", [&] {
                table->sortByColumn(7, order);
                table->viewport()->repaint();
            });
        Trigger(window, "editFind");
        Time("log-filter", [&] {
            find->setText(giver);
            table->viewport()->repaint();
        });
        Time("log-filter", [&] {
            find->setText(QString());
            table->viewport()->repaint();
        });
    }
    std::fclose(out);
    QApplication::quit();
}

void WaitForTheWindow()
{
    out = std::fopen(qgetenv("TALLO_LISTENING_OUT").constData(), "w");
    if (!out)
        Fail("cannot write TALLO_LISTENING_OUT:", qgetenv("TALLO_LISTENING_OUT").constData());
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

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WaitForTheWindow)

#include "listening.moc"
