// tallo-report: the quest report of a Darklands save on standard output.

#include <cerrno>
#include <charconv>
#include <optional>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/JsonReport.h"
#include "cli/QuestLogOutput.h"
#include "core/FindGame.h"
#include "core/GameFiles.h"
#include "core/GameFolder.h"
#include "core/Platform.h"
#include "core/Report.h"
#include "core/ReportBuilder.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "core/ReportProblem.h"
#include "core/ReportWords.h"
#include "core/ShowOptions.h"
#include "core/SaveScan.h"

namespace {

constexpr const char* kUsage =
    "usage: tallo-report [--list] [--save SUFFIX] [--page-mode --lines-per-page L] [--utf8]\n"
    "                    [--sort save|deadline|nearest] [--kind KINDS] [--late] [--days-left]\n"
    "                    [--language en|de] [--since SUFFIX] [GAME_FOLDER]\n"
    "       tallo-report --json [--list | --save SUFFIX] [--sort ORDER] [--kind KINDS] [--late]\n"
    "                    [--days-left] [--language en|de] [--since SUFFIX] [GAME_FOLDER]\n"
    "       tallo-report --summary | --csv [--save SUFFIX] [--sort ORDER] [--kind KINDS] [--late]\n"
    "                    [--language en|de] [GAME_FOLDER]\n"
    "\n"
    "Prints the open quests of a Darklands save. GAME_FOLDER holds darkland.lst and\n"
    "the save folder SAVES; it may also be that save folder, or a save in it\n"
    "(SAVES/DKSAVE<SUFFIX>.SAV), which is then the save reported on, as with --save.\n"
    "Without it: the working directory's game, or that of the save folder it is;\n"
    "else the one game found where DOSBox's configuration mounts it or a store\n"
    "edition installs it, named on standard error.\n"
    "\n"
    "The English report is the game's text byte for byte, with the bytes the game\n"
    "spells its German letters with as they are (K{ln, N|rnberg); the German\n"
    "report, --utf8 and --json are in UTF-8.\n"
    "\n"
    "  --list                 list the saves found, one per line, and stop\n"
    "  --save SUFFIX          report on SAVES/DKSAVE<SUFFIX>.SAV instead of the newest save\n"
    "  --page-mode            lay the report out in pages, as printed\n"
    "  --lines-per-page L     report lines per page in page mode (L >= 1)\n"
    "  --sort ORDER           the quests in the save's order (save, the default), soonest\n"
    "                         deadline first (deadline), or nearest to the party first\n"
    "                         (nearest)\n"
    "  --kind KINDS           only the quests of these kinds, a list of deliver, return\n"
    "                         and raubritter parted by commas\n"
    "  --late                 only the quests whose deadline has passed\n"
    "  --days-left            the days left to each deadline, after its date\n"
    "  --language LANG        the report's own words in English (en, the default) or\n"
    "                         German (de, in UTF-8); the game's names stay as the\n"
    "                         game has them\n"
    "  --utf8                 write the game's texts in UTF-8, as the window shows\n"
    "                         them, rather than as the game stores them\n"
    "  --json                 write the report, or with --list the saves, as one JSON\n"
    "                         document in UTF-8; its schema is\n"
    "                         " TALLO_SCHEMA_PLACE "\n"
    "  --summary              write one line in UTF-8: how many quests are open, late\n"
    "                         and due within 30 days, the next deadline, and where\n"
    "                         the party is\n"
    "  --csv                  write the quests as CSV (RFC 4180: commas, UTF-8, a\n"
    "                         header row) with the quest log's columns\n"
    "  --since SUFFIX         after the report, the quests new and gone since\n"
    "                         SAVES/DKSAVE<SUFFIX>.SAV (in JSON: \"new\" and \"gone\")\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "\n"
    "An option's value may also follow it after \"=\", as in --save=3.\n";

// The help in German, for a German system or --language de.
constexpr const char* kUsageGerman =
    "Aufruf: tallo-report [--list] [--save ENDUNG] [--page-mode --lines-per-page L] [--utf8]\n"
    "                     [--sort save|deadline|nearest] [--kind ARTEN] [--late] [--days-left]\n"
    "                     [--language en|de] [--since ENDUNG] [SPIELORDNER]\n"
    "        tallo-report --json [--list | --save ENDUNG] [--sort ORDNUNG] [--kind ARTEN] [--late]\n"
    "                     [--days-left] [--language en|de] [--since ENDUNG] [SPIELORDNER]\n"
    "        tallo-report --summary | --csv [--save ENDUNG] [--sort ORDNUNG] [--kind ARTEN] [--late]\n"
    "                     [--language en|de] [SPIELORDNER]\n"
    "\n"
    "Gibt die offenen Auftr\xC3\xA4ge eines Darklands-Spielstands aus. SPIELORDNER enth\xC3\xA4lt\n"
    "darkland.lst und den Spielstandordner SAVES; er kann auch dieser Ordner sein\n"
    "oder ein Spielstand darin (SAVES/DKSAVE<ENDUNG>.SAV), \xC3\xBC" "ber den dann berichtet\n"
    "wird, wie mit --save. Ohne ihn: das Spiel des Arbeitsverzeichnisses oder das\n"
    "des Spielstandordners, der es ist; sonst das eine Spiel, das die Konfiguration\n"
    "von DOSBox einbindet oder eine Store-Ausgabe installiert, genannt auf der\n"
    "Standardfehlerausgabe.\n"
    "\n"
    "Der englische Bericht ist der Text des Spiels Byte f\xC3\xBCr Byte, mit den Bytes, mit\n"
    "denen das Spiel seine deutschen Buchstaben schreibt, wie sie sind (K{ln,\n"
    "N|rnberg); der deutsche Bericht, --utf8 und --json sind in UTF-8.\n"
    "\n"
    "  --list                 die gefundenen Spielst\xC3\xA4nde auflisten, einen je Zeile,\n"
    "                         und enden\n"
    "  --save ENDUNG          \xC3\xBC" "ber SAVES/DKSAVE<ENDUNG>.SAV berichten statt \xC3\xBC" "ber den\n"
    "                         neuesten Spielstand\n"
    "  --page-mode            den Bericht in Seiten legen, wie gedruckt\n"
    "  --lines-per-page L     Zeilen des Berichts je Seite im Seitenmodus (L >= 1)\n"
    "  --sort ORDNUNG         die Auftr\xC3\xA4ge in der Ordnung des Spielstands (save,\n"
    "                         vorgegeben), die fr\xC3\xBCheste Frist zuerst (deadline) oder\n"
    "                         die der Gruppe n\xC3\xA4" "chsten zuerst (nearest)\n"
    "  --kind ARTEN           nur die Auftr\xC3\xA4ge dieser Arten, eine Liste aus deliver,\n"
    "                         return und raubritter, durch Kommas getrennt\n"
    "  --late                 nur die Auftr\xC3\xA4ge, deren Frist abgelaufen ist\n"
    "  --days-left            die Tage bis zu jeder Frist, nach ihrem Datum\n"
    "  --language SPRACHE     die eigenen Worte des Berichts auf Englisch (en, vorgegeben)\n"
    "                         oder Deutsch (de, in UTF-8); die Namen des Spiels bleiben,\n"
    "                         wie das Spiel sie hat\n"
    "  --utf8                 die Texte des Spiels in UTF-8 schreiben, wie das Fenster sie\n"
    "                         zeigt, statt wie das Spiel sie speichert\n"
    "  --json                 den Bericht, oder mit --list die Spielst\xC3\xA4nde, als ein\n"
    "                         JSON-Dokument in UTF-8 schreiben; sein Schema ist\n"
    "                         " TALLO_SCHEMA_PLACE "\n"
    "  --summary              eine Zeile in UTF-8 schreiben: wie viele Auftr\xC3\xA4ge offen,\n"
    "                         versp\xC3\xA4tet und in 30 Tagen f\xC3\xA4llig sind, die n\xC3\xA4" "chste\n"
    "                         Frist und wo die Gruppe ist\n"
    "  --csv                  die Auftr\xC3\xA4ge als CSV schreiben (RFC 4180: Kommas, UTF-8,\n"
    "                         eine Kopfzeile), mit den Spalten der Auftragsliste\n"
    "  --since ENDUNG         nach dem Bericht die Auftr\xC3\xA4ge, die seit\n"
    "                         SAVES/DKSAVE<ENDUNG>.SAV neu und fort sind (in JSON: \"new\"\n"
    "                         und \"gone\")\n"
    "  --help                 diese Hilfe zeigen\n"
    "  --version              die Version zeigen\n"
    "\n"
    "Der Wert einer Option kann ihr auch nach \"=\" folgen, wie in --save=3.\n";

struct Options {
    bool list = false;
    bool json = false;
    bool pageMode = false;
    bool utf8 = false;
    ShowOptions show;
    ReportLanguage language = ReportLanguage::English;
    // Whether --language was given: help speaks the system's language
    // otherwise.
    bool haveLanguage = false;
    bool haveSave = false;
    std::string save;
    int linesPerPage = 0;
    bool haveFolder = false;
    std::string folder;
    // A save named that cannot be read: not there, or a folder.
    std::optional<FileError> saveError;
    QuestLogOptions questLog;
};

// What reading the command line comes to: the options to run with, or the
// exit status to stop with at once (help, version, a usage error).
struct Parsed {
    Options options;
    std::optional<int> exitStatus;
};

// The mistake, and where to read how it is done, as GNU tools say it.
Parsed UsageError(const std::string& message)
{
    std::fprintf(stderr, "tallo-report: %s\nTry 'tallo-report --help' for more information.\n", message.c_str());
    return Parsed{{}, 2};
}

// Succeeds only when the whole text is a number that fits an int: "40" gives 40, while "", "4x",
// "+4" and "99999999999" fail and leave `value` as it was. "-3" succeeds, so a caller that needs a
// lower bound tests it afterwards.
bool ParseCount(std::string_view text, int& value)
{
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = n;
    return true;
}

// The language help is in: the one --language names, else the first of
// the system's languages that the report speaks, else English.
ReportLanguage HelpLanguage(const Options& options)
{
    if (options.haveLanguage)
        return options.language;
    for (const std::string& name : SystemLanguages()) {
        // "de_DE.UTF-8", "de-AT" and "de" are all German.
        std::string base = name.substr(0, name.find_first_of("_-.@"));
        for (char& c : base)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (const std::optional<ReportLanguage> language = ReportLanguageFromName(base))
            return *language;
    }
    return ReportLanguage::English;
}

// `args` holds the program's name first, as argv does.
Parsed ParseOptions(const std::vector<std::string>& args)
{
    const int count = static_cast<int>(args.size());
    Options options;
    bool haveLines = false;
    bool onlyFolders = false;
    // Help and the version once every argument is read: a mistake among
    // them is a usage error all the same.
    bool help = false;
    bool version = false;
    for (int i = 1; i < count; ++i) {
        std::string_view arg = args[i];
        // "--option=value" stands for "--option value".
        std::optional<std::string_view> attached;
        if (!onlyFolders && arg.starts_with("--")) {
            if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
                attached = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
            }
        }
        const auto value = [&]() -> std::optional<std::string_view> {
            if (attached)
                return attached;
            if (i + 1 < count)
                return std::string_view(args[++i]);
            return std::nullopt;
        };
        const bool takesValue = arg == "--save" || arg == "--lines-per-page" || arg == "--sort" || arg == "--kind" ||
                                arg == "--language" || arg == "--since";
        if (attached && !takesValue)
            return UsageError(std::string(arg) + " takes no value");

        if (!onlyFolders && arg == "--") {
            onlyFolders = true;
        } else if (!onlyFolders && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (!onlyFolders && arg == "--version") {
            version = true;
        } else if (!onlyFolders && arg == "--list") {
            options.list = true;
        } else if (!onlyFolders && arg == "--json") {
            options.json = true;
        } else if (!onlyFolders && arg == "--utf8") {
            options.utf8 = true;
        } else if (!onlyFolders && arg == "--summary") {
            options.questLog.summary = true;
        } else if (!onlyFolders && arg == "--csv") {
            options.questLog.csv = true;
        } else if (!onlyFolders && arg == "--since") {
            const auto suffix = value();
            if (!suffix)
                return UsageError("--since needs a SUFFIX");
            if (!IsSaveSuffix(*suffix))
                return UsageError("--since " + std::string(*suffix) +
                                  ": a SUFFIX is what stands between DKSAVE and .SAV in a save's name, "
                                  "with no folder in it");
            options.questLog.since = std::string(*suffix);
        } else if (!onlyFolders && arg == "--sort") {
            const auto name = value();
            const std::optional<SortBy> sort = name ? SortByFromName(*name) : std::nullopt;
            if (!sort)
                return UsageError("--sort needs save, deadline or nearest");
            options.show.sortBy = *sort;
        } else if (!onlyFolders && arg == "--kind") {
            const auto names = value();
            if (!names || !SetKindsFromNames(*names, options.show))
                return UsageError("--kind needs a list of deliver, return and raubritter, parted by commas");
        } else if (!onlyFolders && arg == "--language") {
            const auto name = value();
            const std::optional<ReportLanguage> language = name ? ReportLanguageFromName(*name) : std::nullopt;
            if (!language)
                return UsageError("--language needs en or de");
            options.language = *language;
            options.haveLanguage = true;
        } else if (!onlyFolders && arg == "--late") {
            options.show.lateOnly = true;
        } else if (!onlyFolders && arg == "--days-left") {
            options.show.daysLeft = true;
        } else if (!onlyFolders && arg == "--page-mode") {
            options.pageMode = true;
        } else if (!onlyFolders && arg == "--save") {
            const auto suffix = value();
            if (!suffix)
                return UsageError("--save needs a SUFFIX");
            if (!IsSaveSuffix(*suffix))
                return UsageError("--save " + std::string(*suffix) +
                                  ": a SUFFIX is what stands between DKSAVE and .SAV in a save's name, "
                                  "with no folder in it");
            options.haveSave = true;
            options.save = std::string(*suffix);
        } else if (!onlyFolders && arg == "--lines-per-page") {
            const auto lines = value();
            if (!lines)
                return UsageError("--lines-per-page needs a number");
            if (!ParseCount(*lines, options.linesPerPage) || options.linesPerPage < 1)
                return UsageError("--lines-per-page needs a whole number of at least 1");
            haveLines = true;
        } else if (!onlyFolders && arg.starts_with("-") && arg != "-") {
            return UsageError("unknown option " + args[i]);
        } else {
            if (options.haveFolder)
                return UsageError("more than one GAME_FOLDER given");
            options.haveFolder = true;
            options.folder = std::string(arg);
        }
    }
    if (help) {
        std::fputs(HelpLanguage(options) == ReportLanguage::German ? kUsageGerman : kUsage, stdout);
        return Parsed{{}, 0};
    }
    if (version) {
        std::printf("tallo-report %s\n", TALLO_VERSION);
        return Parsed{{}, 0};
    }
    if (options.haveFolder) {
        // A file manager hands on the game folder, its save folder or a save.
        const std::string given = options.folder;
        const GameArgument argument = ReadGameArgument(given);
        options.folder = argument.folder;
        options.saveError = argument.saveError;
        if (argument.saveSuffix) {
            if (options.list)
                return UsageError("--list lists a game's saves; " + given + " is one save");
            if (options.haveSave && options.save != *argument.saveSuffix)
                return UsageError("--save " + options.save + " and the save " + given + " name two saves");
            options.haveSave = true;
            options.save = *argument.saveSuffix;
        }
    }
    if (options.pageMode != haveLines)
        return UsageError("--page-mode and --lines-per-page go together");
    if (options.list && options.haveSave)
        return UsageError("--list and --save exclude each other");
    if (options.json && options.pageMode)
        return UsageError("--json and --page-mode exclude each other");
    if (options.json && options.utf8)
        return UsageError("--json is always UTF-8; --utf8 goes with the text report");
    if (const auto conflict =
            QuestLogConflict(options.questLog, options.list, options.json, options.pageMode, options.utf8))
        return UsageError(*conflict);
    return Parsed{options, std::nullopt};
}

// Every line on standard error names the program first, as the window's
// command line does.
void Say(const std::string& line)
{
    std::fprintf(stderr, "tallo-report: %s\n", line.c_str());
}

void PrintError(const FileError& error)
{
    // This function is also handed to ScanSaveFolder as its callback, so its signature has to suit
    // both uses.
    Say(error.Diagnostic());
}

// Why there is no report, as the window says it: a folder without a game
// or without saves is said as such, not as the first of its files that is
// missing.
int NoReport(const GameFolder& folder, const FileError& error, bool savesFound, ReportLanguage language)
{
    // The status comes back from here so that Run can end with this call wherever reading a save
    // fails.
    Say(BuildProblem(folder, error, savesFound).Text(folder, language));
    return 1;
}

// Why `folder` holds no game to read, before any of its files is opened: a
// folder that is not there or holds neither the item list nor a save
// folder is no game; one that cannot be listed gives the system's reason.
std::optional<std::string> NoGame(const GameFolder& folder, ReportLanguage language)
{
    const GameFolder::Listing listing = folder.listFolder({}, FolderEntries::All);
    if (listing.error && listing.error->number != ENOENT)
        return listing.error->Diagnostic();
    if (listing.error || (PickName(listing.names, kItemList).empty() && PickName(listing.names, kSaveFolder).empty()))
        return ReportProblem{ReportProblem::Kind::NoGame, {}}.Text(folder, language);
    return std::nullopt;
}

// The place looked at, with the home folder as ~.
std::string Shortened(const std::string& place, const std::string& home)
{
    if (!TALLO_WINDOWS && !home.empty() && place.size() > home.size() && place.starts_with(home) &&
        place[home.size()] == '/')
        return "~" + place.substr(home.size());
    return place;
}

// Without a folder named, the working directory or the game whose save
// folder it is; else the one game installed where DOSBox or a store edition
// puts it, which is named. False, with what was looked at said, when there
// is no one game to report on.
bool FindTheGame(Options& options)
{
    const InstallRoots roots = SystemInstallRoots();
    const FoundGame found = FindGameFrom({}, roots);
    options.folder = found.folder;
    return WithWords(options.language, [&]<typename Words>(Words) {
        if (found.installed) {
            Say(std::string(Words::kReportingOn) + NativeSeparators(found.folder));
            return true;
        }
        if (!found.several.empty()) {
            Say(std::string(Words::kSeveralGames));
            for (const std::string& game : found.several)
                Say("  " + NativeSeparators(game));
            return false;
        }
        if (!NoGame(GameFolder(found.folder), options.language))
            return true;
        Say(*NoGame(GameFolder(found.folder), options.language));
        Say(std::string(Words::kLookedIn));
        for (const std::string& place : found.looked)
            Say("  " + NativeSeparators(Shortened(place, roots.home)));
        Say(std::string(Words::kNameTheFolder));
        return false;
    });
}

// A save that ends before its own counts say still gives its report, which
// is said once.
void SayIfEndsEarly(const ReportSource& source, const SaveExtent& extent)
{
    // An empty text means there is nothing to tell. The note goes to standard error, so it never
    // mixes with the report, and the exit status stays as it is.
    if (const std::string early = EndsEarlyText(source.savePath, extent, source.language); !early.empty())
        Say(early);
}

int CannotWrite()
{
    // The reason is read from errno, so this has to be called straight after the failed write,
    // before another call can change it.
    Say(std::string("cannot write the report: ") + std::strerror(errno));
    return 1;
}

// Reports, or lists, as the options say. Returns the exit status.
int Run(Options options)
{
    // A save named is said to be missing as such.
    if (options.saveError) {
        PrintError(*options.saveError);
        return 1;
    }
    if (!options.haveFolder && !FindTheGame(options))
        return 1;
    const GameFolder folder(options.folder);
    if (const std::optional<std::string> noGame = NoGame(folder, options.language)) {
        Say(*noGame);
        return 1;
    }

    ReportSource source;
    source.language = options.language;
    SaveScan scan;
    bool newestFound = false;
    if (options.haveSave) {
        if (auto error = CheckSaveFolder(folder)) {
            PrintError(*error);
            return 1;
        }
        // A suffix as the saves' JSON gives it back.
        options.save = SuffixAsWritten(folder, options.save);
        source.saveSuffix = options.save;
        source.savePath = SavePathFor(folder, options.save);
    } else if (!options.list) {
        // The newest save by the folder's listing: only it is read.
        LatestSave newest;
        if (auto error = FindNewestSave(folder, newest, PrintError)) {
            PrintError(*error);
            return 1;
        }
        source.saveSuffix = newest.suffix;
        source.savePath = newest.path;
        newestFound = newest.found;
    } else if (auto error = options.json
                                ? ScanSaveFolder(folder, scan, PrintError, ScanEntries::Left, ScanExtents::Measured)
                                : ScanSaveFolder(folder, scan, PrintError)) {
        PrintError(*error);
        return 1;
    }

    // A save named is reported on, or said to be missing, whatever else the
    // save folder holds.
    const bool savesFound = options.haveSave || newestFound;

    // JSON is made whole before any of it goes out: on an error, nothing.
    if (options.json && options.list)
        return WriteSaveListJson(stdout, scan.saves, scan.newestSuffix) ? 0 : CannotWrite();
    if (options.questLog.replacesReport()) {
        Report report;
        if (auto error = LoadReport(folder, source, report))
            return NoReport(folder, *error, savesFound, options.language);
        SayIfEndsEarly(source, report.saveExtent());
        return WriteQuestLog(stdout, report, options.show, options.questLog, options.language) ? 0 : CannotWrite();
    }
    // The save compared with, read before anything goes out; without a save
    // to report on, that is said first.
    Report before;
    if (options.questLog.since && savesFound) {
        const std::string suffix = SuffixAsWritten(folder, *options.questLog.since);
        const ReportSource since{SavePathFor(folder, suffix), suffix, false, true, options.language};
        if (auto error = LoadReport(folder, since, before)) {
            PrintError(*error);
            return 1;
        }
    }
    const bool compared = options.questLog.since.has_value();
    if (options.json && compared) {
        // Compared, both reports are had whole first.
        Report report;
        if (auto error = LoadReport(folder, source, report))
            return NoReport(folder, *error, savesFound, options.language);
        QuestsJson json(source);
        json.Header(report.title(), report.header(), report.saveExtent());
        const ReportPages pages = ReportPages::Scroll(report, options.show);
        if (const std::string notice = OtherPartyNotice(before, report, options.language); !notice.empty())
            Say(notice);
        AddSinceJson(json, before, report, pages, options.show, ChangesSince(before, report, options.language));
        SayIfEndsEarly(source, report.saveExtent());
        return json.WriteTo(stdout) ? 0 : CannotWrite();
    }
    if (options.json) {
        QuestsJson json(source);
        SaveExtent extent;
        if (auto error = ReadQuests(
                folder, source,
                // The extent is known by the time the header is.
                [&json, &extent](const std::string& title, const SaveHeader& header) {
                    json.Header(title, header, extent);
                },
                // Sorted or chosen as they are read: the record's first line
                // is the one shown, with the days left when asked for.
                [&json](const QuestRecord& quest) { json.Add(quest); }, &extent, options.show))
            return NoReport(folder, *error, savesFound, options.language);
        SayIfEndsEarly(source, extent);
        return json.WriteTo(stdout) ? 0 : CannotWrite();
    }

    // The English report goes out as the game's bytes; the German one's words
    // are the program's, and it goes out in UTF-8, as --utf8 asks for.
    const bool utf8 = options.utf8 || options.language == ReportLanguage::German;
    ReportTextOutput out(stdout, utf8 ? ReportTextOutput::Text::Utf8 : ReportTextOutput::Text::AsStored);
    if (options.list) {
        // A save's name may hold any bytes: a terminal is shown its control
        // bytes escaped, a pipe or a file gets them as they are.
        const bool terminal = StandardOutputIsTerminal();
        for (std::size_t i = 0; i < scan.entries.size(); ++i) {
            NameSpan name = SaveEntryName(scan.saves[i].suffix);
            if (terminal)
                out.Line(EscapeNameForTerminal(scan.entries[i], name), name);
            else
                out.Line(scan.entries[i], name);
        }
    } else if (options.pageMode || compared) {
        // Every page heading needs the page count, and a comparison both reports:
        // the report is made whole.
        Report report;
        if (auto error = LoadReport(folder, source, report))
            return NoReport(folder, *error, savesFound, options.language);
        SayIfEndsEarly(source, report.saveExtent());
        const ReportPages pages =
            options.pageMode ? ReportPages::Paged(report, options.linesPerPage, options.show)
                             : ReportPages::Scroll(report, options.show);
        WriteReport(out, report.title(), pages, report.titleName());
        if (compared) {
            if (const std::string notice = OtherPartyNotice(before, report, options.language); !notice.empty())
                Say(notice);
            WriteSinceLines(out, before, report, pages, options.show, ChangesSince(before, report, options.language));
        }
    } else {
        // Scroll mode goes out line by line as the report is built, so that
        // the largest saves need not be held in memory: the quests shown
        // are chosen as they are read, and a sort keeps only their keys.
        SaveExtent extent;
        if (auto error = StreamReport(folder, source, out, &extent, options.show))
            return NoReport(folder, *error, savesFound, options.language);
        SayIfEndsEarly(source, extent);
    }
    if (!out.Finish())
        return CannotWrite();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The report goes out byte for byte, "\n" line ends on Windows too.
    UseBinaryStandardStreams();
    // Parsing can print, as --help and --version do, so it has to follow the switch to binary
    // streams.
    const Parsed parsed = ParseOptions(ProgramArguments(argc, argv));
    if (parsed.exitStatus)
        return *parsed.exitStatus;
    try {
        return Run(parsed.options);
    } catch (const std::bad_alloc&) {
        // Caught apart from the other exceptions to give the message in plain words. JsonText, for
        // one, throws it when a block cannot be had.
        Say("out of memory");
    } catch (const std::exception& e) {
        Say(e.what());
    }
    // Both handlers end here, with the same status as a failure that Run reports itself; 2 is kept
    // for usage errors.
    return 1;
}
