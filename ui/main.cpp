// tallo: the quest report of a Darklands save in a window.

#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include "core/FileWrite.h"
#include "core/FindGame.h"
#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportLanguage.h"
#include "core/ReportProblem.h"
#include "core/ShowOptions.h"
#include "layout/ReportFont.h"
#include "layout/CoreText.h"
#include "ui/CurrentPrinter.h"
#include "ui/Language.h"
#include "ui/MainWindow.h"
#include "ui/PdfTarget.h"
#include "ui/PrintJob.h"
#include "ui/PrintService.h"
#include "ui/QuestMapView.h"
#include "ui/ReportDocument.h"
#include "ui/ReportView.h"
#include "ui/Settings.h"
#include "ui/StartupFiles.h"

namespace {

constexpr const char* kUsage =
    "usage: tallo [--follow] [GAME_FOLDER]\n"
    "       tallo --print [SHOW] [GAME_FOLDER]\n"
    "       tallo --pdf FILE [--paper Letter|A4] [SHOW] [GAME_FOLDER]\n"
    "       tallo --map FILE [--save SUFFIX] [SHOW] [GAME_FOLDER]\n"
    "\n"
    "Shows the open quests of the newest Darklands save. GAME_FOLDER holds\n"
    "darkland.lst and the save folder SAVES; it may also be that SAVES folder, or a\n"
    "save in it, which is then the save shown. Without it: the working directory when\n"
    "it holds the game, or the game whose save folder it is; else the folder last\n"
    "chosen with File, Game Folder...; else\n"
    "the one game found where DOSBox's configuration mounts it or a store edition\n"
    "installs it under the home folder; else the working directory.\n"
    "\n"
    "  --follow       reload the report whenever the game writes a save (View,\n"
    "                 Follow Saves), for this run\n"
    "  --print        print the report to the current printer and exit\n"
    "  --pdf FILE     write the printed pages to the PDF file FILE and exit\n"
    "  --paper PAPER  the paper of --pdf: Letter or A4; without it the paper of the\n"
    "                 default printer, or with none the locale's\n"
    "  --map FILE     write the quest map to FILE, SVG or PNG by its name's ending\n"
    "                 (.svg, .png), and exit\n"
    "  --save SUFFIX  the map of SAVES/DKSAVE<SUFFIX>.SAV instead of the newest save\n"
    "  --language LANG  the language of the window and the report: en or de;\n"
    "                 without it the setting Settings/Language, else the system's\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "SHOW chooses the quests shown and how (View, Sort By and Show in the window):\n"
    "  --sort ORDER   save (the save's order, the default), deadline (soonest\n"
    "                 first) or nearest (nearest to the party first; the map\n"
    "                 numbers the marks in that order)\n"
    "  --kind KINDS   only these kinds, parted by commas: deliver, return, raubritter\n"
    "  --late         only the quests whose deadline has passed\n"
    "  --days-left    the days left to each deadline, after the date\n"
    "\n"
    "An option's value may also follow it after \"=\", as in --pdf=quests.pdf.\n"
    "Qt's own options (-style, -platform, ...) are taken as well.\n";

void Fail(const QString& message)
{
    // Messages meant for a message box may end in a line feed of their own,
    // or have lines of their own: on standard error they make one line.
    QStringList lines = message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::fprintf(stderr, "tallo: %s\n", lines.join(QLatin1Char(' ')).toLocal8Bit().constData());
}

struct Options {
    bool follow = false;
    bool print = false;
    bool pdf = false;
    QString pdfFile;
    // The paper of --pdf; without --paper, the current printer's.
    std::optional<QPageSize::PageSizeId> paper;
    bool map = false;
    QString mapFile;
    std::optional<QString> save;
    ShowOptions show;
    std::optional<QString> folder;
    // A save named that cannot be read: not there, or a folder.
    std::optional<FileError> saveError;
    // The language asked for with --language; empty for none.
    QString language;
    // The language the report is worded in, as chosen from that, the
    // setting and the system's.
    ReportLanguage reportLanguage = ReportLanguage::English;
};

// What reading the command line comes to: the options to run with, or the
// exit status to stop with at once (help, version, a usage error).
struct Parsed {
    Options options;
    std::optional<int> exitStatus;
};

// The mistake, and where to read how it is done, as GNU tools say it.
Parsed UsageError(const QString& message)
{
    std::fprintf(stderr, "tallo: %s\nTry 'tallo --help' for more information.\n", message.toLocal8Bit().constData());
    return Parsed{{}, 2};
}

// The argument as given for an option the parser did not know, so that the
// message names it as the user wrote it ("--bogus", "-x").
QString AsGiven(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments) {
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (argument.startsWith(QLatin1Char('-')) && bare == name)
            return argument.section(QLatin1Char('='), 0, 0);
    }
    return QStringLiteral("--") + name;
}

// The options that choose which quests are shown, and how.
struct ShowFlags {
    QCommandLineOption sort{QStringLiteral("sort"), QString(), QStringLiteral("ORDER")};
    QCommandLineOption kind{QStringLiteral("kind"), QString(), QStringLiteral("KINDS")};
    QCommandLineOption late{QStringLiteral("late")};
    QCommandLineOption daysLeft{QStringLiteral("days-left")};

    QList<QCommandLineOption> all() const { return {sort, kind, late, daysLeft}; }
    bool anySet(const QCommandLineParser& parser) const
    {
        return parser.isSet(sort) || parser.isSet(kind) || parser.isSet(late) || parser.isSet(daysLeft);
    }
    // What the parser says of a missing value, as the usage error says it.
    std::optional<QString> missingValue(const QString& errorText) const
    {
        if (errorText.contains(QLatin1String("'--sort'")) || errorText.contains(QLatin1String("'sort'")))
            return kSortNeeds;
        if (errorText.contains(QLatin1String("'--kind'")) || errorText.contains(QLatin1String("'kind'")))
            return kKindNeeds;
        return std::nullopt;
    }

    static inline const QString kSortNeeds = QStringLiteral("--sort needs save, deadline or nearest");
    static inline const QString kKindNeeds =
        QStringLiteral("--kind needs a list of deliver, return and raubritter, parted by commas");
};

// Reads the choice of what is shown into `show`; the usage error for a
// value it does not know.
std::optional<QString> ShowOptionsFrom(const QCommandLineParser& parser, const ShowFlags& flags, ShowOptions& show)
{
    if (parser.isSet(flags.sort)) {
        const std::optional<SortBy> sort = SortByFromName(parser.values(flags.sort).constLast().toStdString());
        if (!sort)
            return ShowFlags::kSortNeeds;
        show.sortBy = *sort;
    }
    if (parser.isSet(flags.kind) && !SetKindsFromNames(parser.values(flags.kind).constLast().toStdString(), show))
        return ShowFlags::kKindNeeds;
    if (parser.isSet(flags.late))
        show.lateOnly = true;
    if (parser.isSet(flags.daysLeft))
        show.daysLeft = true;
    return std::nullopt;
}

// Reads the arguments that Qt has left once it took its own.
Parsed ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption follow(QStringLiteral("follow"));
    const QCommandLineOption print(QStringLiteral("print"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("PAPER"));
    const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption save(QStringLiteral("save"), QString(), QStringLiteral("SUFFIX"));
    const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("LANG"));
    const ShowFlags shows;
    parser.addOptions({help, version, follow, print, pdf, paper, map, save, language});
    parser.addOptions(shows.all());
    parser.addPositionalArgument(QStringLiteral("GAME_FOLDER"), QString());

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return UsageError(QStringLiteral("unknown option ") + AsGiven(arguments, unknown.front()));
        // "Missing value after '--pdf'.", as Qt words it (older Qt: 'pdf').
        const auto missing = [&parser](const char* name) {
            const QString option = QLatin1String(name);
            return parser.errorText().contains(QStringLiteral("'--") + option + QLatin1Char('\'')) ||
                   parser.errorText().contains(QLatin1Char('\'') + option + QLatin1Char('\''));
        };
        if (missing("pdf"))
            return UsageError(QStringLiteral("--pdf needs a FILE"));
        if (missing("paper"))
            return UsageError(QStringLiteral("--paper needs Letter or A4"));
        if (missing("map"))
            return UsageError(QStringLiteral("--map needs a FILE"));
        if (missing("save"))
            return UsageError(QStringLiteral("--save needs a SUFFIX"));
        if (missing("language"))
            return UsageError(QStringLiteral("--language needs en or de"));
        if (const std::optional<QString> needs = shows.missingValue(parser.errorText()))
            return UsageError(*needs);
        return UsageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(kUsage, stdout);
        return Parsed{{}, 0};
    }
    if (parser.isSet(version)) {
        std::printf("tallo %s\n", TALLO_VERSION);
        return Parsed{{}, 0};
    }

    Options options;
    options.follow = parser.isSet(follow);
    options.print = parser.isSet(print);
    options.pdf = parser.isSet(pdf);
    if (options.pdf)
        options.pdfFile = parser.values(pdf).constLast();
    if (parser.isSet(paper)) {
        const QString name = parser.values(paper).constLast();
        if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            options.paper = QPageSize::Letter;
        else if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            options.paper = QPageSize::A4;
        else
            return UsageError(QStringLiteral("unknown paper ") + name + QStringLiteral(" (Letter or A4)"));
        if (!options.pdf)
            return UsageError(QStringLiteral("--paper goes with --pdf"));
    }
    options.map = parser.isSet(map);
    if (options.map) {
        options.mapFile = parser.values(map).constLast();
        if (!IsMapFileName(options.mapFile))
            return UsageError(QStringLiteral("--map needs a FILE ending in .svg or .png"));
    }
    if (parser.isSet(save)) {
        options.save = parser.values(save).constLast();
        if (!options.map)
            return UsageError(QStringLiteral("--save goes with --map"));
    }
    if (parser.isSet(language)) {
        options.language = parser.values(language).constLast();
        if (!IsWindowLanguage(options.language))
            return UsageError(QStringLiteral("unknown language ") + options.language + QStringLiteral(" (en or de)"));
    }
    if (const std::optional<QString> error = ShowOptionsFrom(parser, shows, options.show))
        return UsageError(*error);
    if (shows.anySet(parser) && !options.map && !options.pdf && !options.print)
        return UsageError(QStringLiteral("--sort, --kind, --late and --days-left go with --print, --pdf or --map"));
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return UsageError(QStringLiteral("more than one GAME_FOLDER given"));
    if (!folders.isEmpty()) {
        // A file manager hands on the game folder, its save folder or a save.
        const GameArgument argument = ReadGameArgument(CorePath(folders.front()));
        options.folder = FromCore(argument.folder);
        options.saveError = argument.saveError;
        if (argument.saveSuffix) {
            const QString named = FromCore(*argument.saveSuffix);
            if (options.save && *options.save != named)
                return UsageError(QStringLiteral("--save %1 and the save %2 name two saves").arg(*options.save, folders.front()));
            options.save = named;
        }
    }
    if (options.print && options.pdf)
        return UsageError(QStringLiteral("--print and --pdf exclude each other"));
    if (options.map && (options.print || options.pdf))
        return UsageError(QStringLiteral("--map excludes --print and --pdf"));
    if (options.follow && (options.print || options.pdf || options.map))
        return UsageError(QStringLiteral("--follow goes with the window, not with --print, --pdf or --map"));
    return Parsed{options, std::nullopt};
}

// The folder to read the game from when the command line names none, or
// the one it names.
std::string StartupGameFolder(const Options& options, std::vector<std::string>* several = nullptr)
{
    StartupPlaces places;
    if (options.folder)
        places.commandLine = CorePath(*options.folder);
    if (const QString remembered = Settings().gameFolder(); !remembered.isEmpty())
        places.remembered = CorePath(remembered);
    places.home = CorePath(QDir::homePath());
    places.configHome = CorePath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    places.trace = StartupTrace();
    return StartupFolder(places, several);
}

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

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason;
}

// Why there is no report, in one line; where finding the game met several
// games and took none, their folders.
QString NoReportText(const ReportProblem& problem, const ReportDocument& document,
                     const std::vector<std::string>& several)
{
    if (problem.kind != ReportProblem::Kind::NoGame || several.size() < 2)
        return FromCore(problem.Text(document.folder(), document.language()));
    QStringList games;
    for (const std::string& game : several)
        games << FromCore(game);
    return QStringLiteral("more than one Darklands game found (%1); name the one to report on as GAME_FOLDER")
        .arg(games.join(QStringLiteral(", ")));
}

// What a message box of the document would say goes to standard error:
// there is no window to show it in.
void SayOnStandardError(ReportDocument& document)
{
    document.setPrintsBuildFailures(false);
    QObject::connect(&document, &ReportDocument::stopMessage, [](const QString& text) { Fail(text); });
}

// A save that ends before its own counts say still gives its report; the
// commands say so once, on standard error.
void SayIfEndsEarly(const ReportDocument& document)
{
    const std::shared_ptr<const Report>& report = document.report();
    if (!report)
        return;
    if (const std::string early = EndsEarlyText(report->savePath(), report->saveExtent(), report->language());
        !early.empty())
        Fail(FromCore(early));
}

// Loads the save the command line names, or the newest.
void Load(ReportDocument& document, const Options& options)
{
    if (options.save)
        document.openNamedSave(CorePath(*options.save));
    else
        document.reloadNewest();
}

// Prints the report without a window, to the current printer or, with
// --pdf, to the PDF file. Returns the exit status.
int PrintWithoutWindow(const Options& options, const GameFolder& folder, const std::vector<std::string>& several)
{
    // Before any printer is made: a print service that does not answer
    // would hold every printer query, a PDF writer's too.
    StartPrintService();
    const ReportFont font;
    CurrentPrinter printer(font);
    if (options.pdf) {
        // A target that may not or cannot be written is refused before any
        // work is done; the write itself checks again.
        if (auto error = CheckWriteTarget(CorePath(options.pdfFile), folder)) {
            Fail(CannotWrite(options.pdfFile, FromCore(error->message)));
            return 1;
        }
        printer.setPrinter(MakePdfPrinter(options.pdfFile, options.paper ? *options.paper : DefaultPaper()));
    } else {
        printer.useSystemPrinter();
    }
    ReportDocument document(folder);
    SayOnStandardError(document);
    document.setLanguage(options.reportLanguage);
    document.setShowOptions(options.show);
    Load(document, options);
    // Why there is no report is said once, and nothing is printed.
    if (const auto& problem = document.problem()) {
        Fail(NoReportText(*problem, document, several));
        return 1;
    }
    SayIfEndsEarly(document);
    if (options.print && printer.serviceSilent()) {
        Fail(SilentPrintServiceText());
        return 1;
    }
    if (!printer.printer() || printer.noSystemPrinter()) {
        Fail(StartPrintService() == PrintServiceState::Unreachable ? MissingPrintServiceText()
                                                                   : QStringLiteral("no printer to print on"));
        return 1;
    }
    PrintJob job(document.report(), printer, font, document.showOptions());
    job.steps.deliver = [&document](const QByteArray& pdf, QPrinter& target) {
        return DeliverJob(pdf, target, document.folder());
    };
    const PrintResult result = job.print();
    if (result.outcome != PrintOutcome::Printed) {
        if (result.failure && !result.failure->target.isEmpty())
            Fail(CannotWrite(result.failure->target, result.failure->reason));
        else if (result.failure)
            Fail(QStringLiteral("could not print: ") + result.failure->reason);
        else
            Fail(QStringLiteral("printing failed"));
        return 1;
    }
    return 0;
}

// The game read on a thread of its own while the program makes ready what
// shows it; or, where no thread can be had, when it is asked for.
class GameReading {
public:
    explicit GameReading(std::function<GameRead()> read) : read_(std::move(read))
    {
        try {
            reading_ = std::async(std::launch::async, read_);
        } catch (const std::system_error&) {
            // No thread: read when asked for.
        }
    }
    GameRead get() { return reading_.valid() ? reading_.get() : read_(); }

private:
    std::function<GameRead()> read_;
    std::future<GameRead> reading_;
};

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

// Writes the quest map to the file without a window. Returns the exit
// status.
int WriteMapWithoutWindow(const Options& options, const GameFolder& folder, const std::vector<std::string>& several)
{
    const QString& file = options.mapFile;
    if (auto error = CheckWriteTarget(CorePath(file), folder)) {
        Fail(CannotWrite(file, FromCore(error->message)));
        return 1;
    }
    // The map draws the quests, not the report's lines; with --save only
    // that save is read. The game is read while the fonts the map is drawn
    // in are made ready.
    const std::optional<std::string> save = options.save ? std::optional(CorePath(*options.save)) : std::nullopt;
    const ReportLanguage language = options.reportLanguage;
    GameReading reading([&folder, save, language] {
        return save ? ReportDocument::ReadNamed(folder, *save, false, false, language)
                    : ReportDocument::ReadNewest(folder, false, false, language);
    });
    PrepareMapFonts();
    ReportDocument document(folder);
    SayOnStandardError(document);
    document.setLanguage(language);
    document.take(reading.get());
    if (const auto& problem = document.problem()) {
        Fail(NoReportText(*problem, document, several));
        return 1;
    }
    SayIfEndsEarly(document);
    document.setShowOptions(options.show);
    const QByteArray bytes = MapFileBytes(*document.report(), document.showOptions(), file);
    if (auto error = WriteFileSafely(CorePath(file), folder, std::string_view(bytes.constData(), bytes.size()))) {
        Fail(CannotWrite(file, FromCore(error->message)));
        return 1;
    }
    return 0;
}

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

    // Qt takes its own options (-style, -platform ...) out of the arguments.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallo"));
    QApplication::setOrganizationName(QStringLiteral("Tallo"));
    QApplication::setApplicationVersion(QStringLiteral(TALLO_VERSION));
    // The desktop entry's name: on Wayland the window finds its icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tallo.Tallo"));
    // Before any setting is read: the settings file is the user's to put anything at.
    GuardSettingsFile();

    const Parsed parsed = ParseOptions(QApplication::arguments());
    if (parsed.exitStatus)
        return *parsed.exitStatus;
    Options options = parsed.options;
    const FontLookup fonts;
    // The window's texts, Qt's and the report's own in one language.
    const QString language = ChooseLanguage(options.language, Settings().language(), QLocale::system().uiLanguages());
    InstallTranslations(language);
    options.reportLanguage = ReportLanguageFromName(language.toStdString()).value_or(ReportLanguage::English);

    // Without a window, a save named that is not there is said to be missing
    // as it was named; the window says so in place of the report.
    if (options.saveError && (options.print || options.pdf || options.map)) {
        Fail(FromCore(options.saveError->Diagnostic()));
        return 1;
    }
    std::vector<std::string> several;
    const GameFolder folder(StartupGameFolder(options, &several));
    if (options.print || options.pdf)
        return PrintWithoutWindow(options, folder, several);
    if (options.map)
        return WriteMapWithoutWindow(options, folder, several);

    if (!display) {
        Fail(QStringLiteral("no display to show the window on; --pdf FILE writes the report to a PDF file"));
        return 1;
    }
    // The save is read while the window is made; the save folder is
    // scanned for Open, whichever save is reported.
    const std::optional<std::string> save = options.save ? std::optional(CorePath(*options.save)) : std::nullopt;
    const ReportLanguage reportLanguage = options.reportLanguage;
    GameReading reading([&folder, save, reportLanguage] {
        return save ? ReportDocument::ReadNamed(folder, *save, true, true, reportLanguage)
                    : ReportDocument::ReadNewest(folder, false, true, reportLanguage);
    });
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
    PrinterAfterFirstPaint askPrinter(printer);
    window.view()->viewport()->installEventFilter(&askPrinter);
    // For the benchmark of the start: quit once the report is painted.
    QuitAfterFirstPaint quit;
    if (qEnvironmentVariableIsSet("TALLO_QUIT_AFTER_FIRST_PAINT"))
        window.view()->viewport()->installEventFilter(&quit);
    window.show();
    return application.exec();
}
