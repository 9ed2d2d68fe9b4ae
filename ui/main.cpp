// tallo: the quest report of a Darklands save in a window.

#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QLocale>
#include <QStringList>
#include <QTimer>

#include "core/GameFolder.h"
#include "core/ReportLanguage.h"
#include "layout/CoreText.h"
#include "layout/ReportFont.h"
#include "ui/CommandLine.h"
#include "ui/CurrentPrinter.h"
#include "ui/GameReading.h"
#include "ui/Language.h"
#include "ui/MainWindow.h"
#include "ui/ReportDocument.h"
#include "ui/ReportView.h"
#include "ui/Settings.h"
#include "ui/StartupFiles.h"
#include "ui/StartupNotice.h"
#include "ui/WithoutWindow.h"

namespace {

bool HaveDisplay()
{
    const auto set = [](const char* name) { return !qEnvironmentVariableIsEmpty(name); };
#if defined(__unix__) && !defined(__APPLE__)
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    (void)set;
    return true;
#endif
}

// The system's fonts looked up on a thread of their own, which takes a
// while, while the game is found and read; the first font asked for waits
// for them, and so does the end of the program.
class FontLookup {
public:
    FontLookup()
    {
        try {
            lookup_ = std::async(std::launch::async, [] { QFontDatabase::families(); });
        } catch (const std::system_error&) {
            // No thread: the first font asked for looks them up.
        }
    }
    ~FontLookup()
    {
        if (lookup_.valid())
            lookup_.wait();
    }
    FontLookup(const FontLookup&) = delete;
    FontLookup& operator=(const FontLookup&) = delete;

private:
    std::future<void> lookup_;
};

// Quits the program once the widget it watches has been painted: the event
// loop ends as soon as the paint is done, before anything that waits for
// the first paint runs.
class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QCoreApplication::exit(0);
        return QObject::eventFilter(watched, event);
    }
};

// Asks for the system's printer once the widget it watches has first been
// painted: the print service takes a while to answer, and the report shows
// without it (page mode and printing ask for it sooner, when they come first).
class PrinterAfterFirstPaint : public QObject {
public:
    explicit PrinterAfterFirstPaint(CurrentPrinter& printer) : printer_(printer) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !asked_) {
            asked_ = true;
            // After the paint and whatever else is waiting.
            QTimer::singleShot(0, &printer_, &CurrentPrinter::askNow);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CurrentPrinter& printer_;
    bool asked_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    // Without a display, help, the version, a usage error and printing
    // still work: they need no window, so they run on the offscreen platform.
    const bool display = HaveDisplay();
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Before Qt starts, which takes the launcher's startup notice away.
    const LaunchNotice launch = TakeLaunchNotice();
    // Qt takes its own options (-style, -platform ...) out of the arguments.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallo"));
    QApplication::setOrganizationName(QStringLiteral("Tallo"));
    QApplication::setApplicationVersion(QStringLiteral(TALLO_VERSION));
    // The desktop entry's name: on Wayland the window finds its icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tallo.Tallo"));
    // Before any setting is read: the settings file is the user's to put anything at.
    GuardSettingsFile();

    const ParsedCommandLine parsed = ParseCommandLine(QApplication::arguments());
    if (parsed.help) {
        InstallTranslations(
            ChooseLanguage(parsed.options.language, Settings().language(), QLocale::system().uiLanguages()));
        std::fputs(HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parsed.exitStatus) {
        std::fputs(parsed.message.toLocal8Bit().constData(), *parsed.exitStatus == 0 ? stdout : stderr);
        return *parsed.exitStatus;
    }
    CommandLine options = parsed.options;
    const FontLookup fonts;
    // The window's texts, Qt's and the report's own in one language.
    const QString language = ChooseLanguage(options.language, Settings().language(), QLocale::system().uiLanguages());
    InstallTranslations(language);
    options.reportLanguage = ReportLanguageFromName(language.toStdString()).value_or(ReportLanguage::English);

    // Without a window, a save named that is not there is said to be missing
    // as it was named; the window says so in place of the report.
    if (options.saveError && options.withoutWindow()) {
        SayFailure(FromCore(options.saveError->Diagnostic()));
        EndLaunchedRun(launch, 1, SaidFailures());
        return 1;
    }
    std::vector<std::string> several;
    const GameFolder folder(StartupGameFolder(options, &several));
    if (options.print || options.pdf || options.map) {
        const int status = options.map ? WriteMapWithoutWindow(options, folder, several)
                                       : PrintWithoutWindow(options, folder, several);
        // Started from the desktop entry's action: no terminal to read.
        EndLaunchedRun(launch, status, SaidFailures());
        return status;
    }

    if (!display) {
        SayFailure(QStringLiteral("no display to show the window on; --pdf FILE writes the report to a PDF file"));
        return 1;
    }
    // The save is read while the window is made. With a save named, the
    // save folder is scanned for Open as well; the newest is picked from
    // the folder's listing alone, and Open scans the folder when it asks.
    const ReportLanguage reportLanguage = options.reportLanguage;
    GameReading reading(folder, options, ReportDocument::ReadOptions{.scanFolder = true, .language = reportLanguage});
    const ReportFont font;
    CurrentPrinter printer(font);
    printer.useSystemPrinterWhenNeeded();
    ReportDocument document(folder);
    document.setLanguage(reportLanguage);
    MainWindow window(document, printer, font);
    QStringList games;
    for (const std::string& game : several)
        games << FromCore(game);
    window.view()->setGamesFound(games);
    document.take(reading.get());
    if (options.follow)
        window.setFollowSaves(true);
    if (options.view)
        window.showView(*options.view, MainWindow::ViewKept::ThisRunOnly);
    PrinterAfterFirstPaint askPrinter(printer);
    window.shownViewport()->installEventFilter(&askPrinter);
    // For the benchmark of the start: quit once the report is painted.
    QuitAfterFirstPaint quit;
    if (qEnvironmentVariableIsSet("TALLO_QUIT_AFTER_FIRST_PAINT"))
        window.shownViewport()->installEventFilter(&quit);
    window.show();
    return application.exec();
}
