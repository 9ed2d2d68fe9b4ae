/*
 * Reads the program's arguments into options for the run, or into a text and an exit code when the
 * run ends there, and gathers the places where the game folder may be. `ParseCommandLine` lets Qt
 * split the arguments, answers help and version, then checks each value and last the combinations;
 * the first mistake found ends it through `UsageError`. It prints nothing itself.
 * `StartupGameFolder` takes the parsed options afterwards, adds the remembered folder and the
 * standard locations, and leaves the choice to `StartupFolder`.
 */
#include "ui/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include "core/FindGame.h"
#include "layout/CoreText.h"
#include "ui/Language.h"
#include "ui/Output.h"
#include "ui/Settings.h"
#include "ui/StartupFiles.h"

namespace {

// Written by hand and not built from the parser's options, so a new option, value or limit has to
// be entered here as well.
constexpr const char* kUsage =
    "usage: tallo [--follow] [--view log|report] [GAME_FOLDER]\n"
    "       tallo --print [--print-wait SECONDS] [SHOW] [GAME_FOLDER]\n"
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
    "  --view VIEW    open on the quest log (log) or the report (report), for this\n"
    "                 run; without it the view last shown\n"
    "  --print        print the report to the current printer, follow the job until\n"
    "                 it is printed or fails, and exit\n"
    "  --print-wait SECONDS  how long --print follows its job: 0 to 3600, by\n"
    "                 default 60; a job that still waits then is left to print\n"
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

// The longest --print-wait, an hour: a job that waits longer waits for
// someone to see to the printer.
constexpr int kPrintWaitLimit = 3600;
// Spells out the limit as text; it has to change together with `kPrintWaitLimit`.
constexpr const char* kPrintWaitNeeds = "--print-wait needs a number of seconds from 0 to 3600";

// The mistake, and where to read how it is done, as GNU tools say it.
ParsedCommandLine UsageError(const QString& message)
{
    // Exit code 2 marks a usage error, while help and version end with 0. The options stay at
    // their defaults, whatever was read before the mistake.
    return ParsedCommandLine{
        {}, 2, QStringLiteral("tallo: ") + message + QStringLiteral("\nTry 'tallo --help' for more information.\n")};
}

// The argument as given for an option the parser did not know, so that the
// message names it as the user wrote it ("--bogus", "-x").
QString AsGiven(const QStringList& arguments, const QString& name)
{
    // For the name "bogus" and the argument "--bogus=3", the part before "=" is "--bogus", which
    // without its dashes equals the name, so "--bogus" is returned.
    for (const QString& argument : arguments) {
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // The dash is asked for because a folder called "bogus" would equal the name too.
        if (argument.startsWith(QLatin1Char('-')) && bare == name)
            return argument.section(QLatin1Char('='), 0, 0);
    }
    // Reached when no argument matches whole: Qt reads "-xy" as the two short options x and y, so
    // the name "x" is reported as "--x".
    return QStringLiteral("--") + name;
}

// The options that choose which quests are shown, and how.
struct ShowFlags {
    // The descriptions are left empty since the help text is `kUsage`. An option with a value
    // name, such as ORDER, takes a value; one without is a plain switch.
    QCommandLineOption sort{QStringLiteral("sort"), QString(), QStringLiteral("ORDER")};
    QCommandLineOption kind{QStringLiteral("kind"), QString(), QStringLiteral("KINDS")};
    QCommandLineOption late{QStringLiteral("late")};
    QCommandLineOption daysLeft{QStringLiteral("days-left")};

    // An option added to this struct belongs both here, or the parser rejects it as unknown, and
    // in `anySet`, or it is accepted silently with the window.
    QList<QCommandLineOption> all() const { return {sort, kind, late, daysLeft}; }
    bool anySet(const QCommandLineParser& parser) const
    {
        return parser.isSet(sort) || parser.isSet(kind) || parser.isSet(late) || parser.isSet(daysLeft);
    }
    // What the parser says of a missing value, as the usage error says it.
    std::optional<QString> missingValue(const QString& errorText) const
    {
        // Looks for the option's name in quotes, with and without dashes, because the wording
        // differs between Qt versions.
        if (errorText.contains(QLatin1String("'--sort'")) || errorText.contains(QLatin1String("'sort'")))
            return kSortNeeds;
        if (errorText.contains(QLatin1String("'--kind'")) || errorText.contains(QLatin1String("'kind'")))
            return kKindNeeds;
        return std::nullopt;
    }

    // Shared by a missing value and an unknown one, so both mistakes are answered with the same
    // words.
    static inline const QString kSortNeeds = QStringLiteral("--sort needs save, deadline or nearest");
    static inline const QString kKindNeeds =
        QStringLiteral("--kind needs a list of deliver, return and raubritter, parted by commas");
};

// Reads the choice of what is shown into `show`; the usage error for a
// value it does not know.
std::optional<QString> ShowOptionsFrom(const QCommandLineParser& parser, const ShowFlags& flags, ShowOptions& show)
{
    // An option given more than once counts with its last value: "--sort save --sort nearest"
    // sorts by nearest, and the earlier value is not checked.
    if (parser.isSet(flags.sort)) {
        const std::optional<SortBy> sort = SortByFromName(parser.values(flags.sort).constLast().toStdString());
        if (!sort)
            return ShowFlags::kSortNeeds;
        show.sortBy = *sort;
    }
    // The kinds are written into `show` by the call itself, which runs only when --kind was given;
    // false means the list could not be read.
    if (parser.isSet(flags.kind) && !SetKindsFromNames(parser.values(flags.kind).constLast().toStdString(), show))
        return ShowFlags::kKindNeeds;
    // The switches only ever turn something on; without them `show` keeps the values it came with.
    if (parser.isSet(flags.late))
        show.lateOnly = true;
    if (parser.isSet(flags.daysLeft))
        show.daysLeft = true;
    return std::nullopt;
}

} // namespace

// `arguments` starts with the program's name, as `QCoreApplication::arguments()` gives it: Qt's
// parser skips the first entry. The order of the checks decides which of several mistakes is
// reported.
ParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Help and version are ordinary options here, and `parse` is used rather than `process`, which
    // would print and end the program by itself.
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption follow(QStringLiteral("follow"));
    const QCommandLineOption view(QStringLiteral("view"), QString(), QStringLiteral("VIEW"));
    const QCommandLineOption print(QStringLiteral("print"));
    const QCommandLineOption printWait(QStringLiteral("print-wait"), QString(), QStringLiteral("SECONDS"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption paper(QStringLiteral("paper"), QString(), QStringLiteral("PAPER"));
    const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption save(QStringLiteral("save"), QString(), QStringLiteral("SUFFIX"));
    const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("LANG"));
    // The same option objects are registered with the parser and later used to ask for their
    // values.
    const ShowFlags shows;
    parser.addOptions({help, version, follow, view, print, printWait, pdf, paper, map, save, language});
    parser.addOptions(shows.all());
    parser.addPositionalArgument(QStringLiteral("GAME_FOLDER"), QString());

    // Comes before help is looked at, so "--bogus --help" reports the unknown option and does not
    // show the help.
    if (!parser.parse(arguments)) {
        // Of several unknown options only the first is named.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return UsageError(QStringLiteral("unknown option ") + AsGiven(arguments, unknown.front()));
        // "Missing value after '--pdf'.", as Qt words it (older Qt: 'pdf').
        const auto missing = [&parser](const char* name) {
            const QString option = QLatin1String(name);
            // The closing quote is part of the match, so that a name which begins another, as
            // "print" begins "print-wait", is not taken for it.
            return parser.errorText().contains(QStringLiteral("'--") + option + QLatin1Char('\'')) ||
                   parser.errorText().contains(QLatin1Char('\'') + option + QLatin1Char('\''));
        };
        if (missing("print-wait"))
            return UsageError(QString::fromLatin1(kPrintWaitNeeds));
        if (missing("pdf"))
            return UsageError(QStringLiteral("--pdf needs a FILE"));
        if (missing("paper"))
            return UsageError(QStringLiteral("--paper needs Letter or A4"));
        if (missing("map"))
            return UsageError(QStringLiteral("--map needs a FILE"));
        if (missing("save"))
            return UsageError(QStringLiteral("--save needs a SUFFIX"));
        if (missing("view"))
            return UsageError(QStringLiteral("--view needs log or report"));
        if (missing("language"))
            return UsageError(QStringLiteral("--language needs en or de"));
        if (const std::optional<QString> needs = shows.missingValue(parser.errorText()))
            return UsageError(*needs);
        // What is left is told in Qt's own words, such as a value given to a switch, as in
        // "--follow=1".
        return UsageError(parser.errorText());
    }
    // Answered before any value is checked: "--help --paper B5" shows the help and ends with 0.
    // With both help and version given, help wins.
    if (parser.isSet(help))
        return ParsedCommandLine{{}, 0, QLatin1String(kUsage)};
    if (parser.isSet(version))
        return ParsedCommandLine{{}, 0, QStringLiteral("tallo " TALLO_VERSION "\n")};

    CommandLine options;
    options.follow = parser.isSet(follow);
    if (parser.isSet(view)) {
        // An unknown name leaves the view unset, which is told apart from a missing --view only by
        // standing inside this branch.
        options.view = WindowViewFromName(parser.values(view).constLast());
        if (!options.view)
            return UsageError(QStringLiteral("--view needs log or report"));
    }
    options.print = parser.isSet(print);
    if (parser.isSet(printWait)) {
        // `toInt` clears `number` for text that is no whole number, such as "1.5" or "abc", and
        // for one too large for an int. The limits themselves are allowed: 0 and 3600 pass, -1 and
        // 3601 do not.
        bool number = false;
        const QString given = parser.values(printWait).constLast();
        const int seconds = given.toInt(&number);
        if (!number || seconds < 0 || seconds > kPrintWaitLimit)
            return UsageError(QString::fromLatin1(kPrintWaitNeeds) + QStringLiteral(", not ") + given);
        options.printWaitSeconds = seconds;
        // The value is checked before the pairing, so "--print-wait abc" without --print is told
        // about the number first.
        if (!options.print)
            return UsageError(QStringLiteral("--print-wait goes with --print"));
    }
    options.pdf = parser.isSet(pdf);
    if (options.pdf)
        options.pdfFile = parser.values(pdf).constLast();
    if (parser.isSet(paper)) {
        const QString name = parser.values(paper).constLast();
        // Upper and lower case count the same here, so "a4" and "LETTER" are taken.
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
        // The ending is checked now because it chooses between SVG and PNG; a name with another
        // ending leaves the format open.
        if (!IsMapFileName(options.mapFile))
            return UsageError(QStringLiteral("--map needs a FILE ending in .svg or .png"));
    }
    if (parser.isSet(save)) {
        options.save = parser.values(save).constLast();
        // This concerns the option only. A save named as GAME_FOLDER sets `options.save` further
        // down and needs no --map.
        if (!options.map)
            return UsageError(QStringLiteral("--save goes with --map"));
    }
    if (parser.isSet(language)) {
        options.language = parser.values(language).constLast();
        // Checked against the languages the window knows; without the option `options.language`
        // keeps its default.
        if (!IsWindowLanguage(options.language))
            return UsageError(QStringLiteral("unknown language ") + options.language + QStringLiteral(" (en or de)"));
    }
    if (const std::optional<QString> error = ShowOptionsFrom(parser, shows, options.show))
        return UsageError(*error);
    // Has to follow the reading of print, pdf and map above, whose flags it tests.
    if (shows.anySet(parser) && !options.map && !options.pdf && !options.print)
        return UsageError(QStringLiteral("--sort, --kind, --late and --days-left go with --print, --pdf or --map"));
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return UsageError(QStringLiteral("more than one GAME_FOLDER given"));
    if (!folders.isEmpty()) {
        // A file manager hands on the game folder, its save folder or a save.
        const GameArgument argument = ReadGameArgument(CorePath(folders.front()));
        options.folder = FromCore(argument.folder);
        // Carried along in the options and not turned into a usage error here.
        options.saveError = argument.saveError;
        if (argument.saveSuffix) {
            const QString named = FromCore(*argument.saveSuffix);
            // Naming the same save twice is allowed: with "--save 3" and a path whose suffix is
            // read as "3" the run goes on, while "--save 4" with that path is refused. The
            // suffixes are compared exactly, letter case included.
            if (options.save && *options.save != named)
                return UsageError(
                    QStringLiteral("--save %1 and the save %2 name two saves").arg(*options.save, folders.front()));
            // From here on it makes no difference whether the save came from --save or from the
            // path.
            options.save = named;
        }
    }
    // After this check and the next, at most one of print, pdf and map is set. With none set the
    // run is for the window, the only case in which --view and --follow are accepted.
    if (options.print && options.pdf)
        return UsageError(QStringLiteral("--print and --pdf exclude each other"));
    if (options.map && (options.print || options.pdf))
        return UsageError(QStringLiteral("--map excludes --print and --pdf"));
    if (options.view && (options.print || options.pdf || options.map))
        return UsageError(QStringLiteral("--view goes with the window, not with --print, --pdf or --map"));
    if (options.follow && (options.print || options.pdf || options.map))
        return UsageError(QStringLiteral("--follow goes with the window, not with --print, --pdf or --map"));
    // No exit code means that the run goes on with these options.
    return ParsedCommandLine{options, std::nullopt, {}};
}

// `several` is passed on untouched to `StartupFolder`. The settings are read at each call, so the
// result can change once another folder is remembered.
std::string StartupGameFolder(const CommandLine& options, std::vector<std::string>* several)
{
    StartupPlaces places;
    // Set only when a folder was given, so that no folder is not mistaken for an empty path; the
    // remembered folder below is treated the same way.
    if (options.folder)
        places.commandLine = CorePath(*options.folder);
    if (const QString remembered = Settings().gameFolder(); !remembered.isEmpty())
        places.remembered = CorePath(remembered);
    places.home = CorePath(QDir::homePath());
    // The generic location is the one programs share, without this program's name in it, since the
    // configuration looked for there belongs to another program.
    places.configHome = CorePath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    places.trace = StartupTrace();
    return StartupFolder(places, several);
}

std::optional<std::string> CommandLine::saveSuffix() const
{
    // No save chosen gives no value, while an empty suffix, as from "--save=", still counts as one
    // given.
    return save ? std::optional(CorePath(*save)) : std::nullopt;
}
