#pragma once

#include <array>
#include <string_view>

#include "core/GameCharset.h"
#include "core/ReportLanguage.h"

// The report's own words in each of its languages, in the game's own
// character set, as the game's names are: a line of the report is then one
// text of one set, which the window, the JSON and the UTF-8 text decode as
// a whole (core/GameCharset.h). In German ä is 0x1F, ü '|', ß '_' (the
// words need no others); no word holds any of the seven bytes of the game's
// letters for what it is in ASCII.
//
// The pieces a quest's lines are formed of are character arrays, so that
// the line builder copies each with its size known at compile time; the
// builder is made once for each language's words, and a report picks one
// of them (WithWords).

struct EnglishWords {
    static constexpr ReportLanguage kLanguage = ReportLanguage::English;

    // "Get %s from %s %s %s", then "Deliver to %s at %s".
    static constexpr char kGet[] = "Get ";
    static constexpr char kGetFrom[] = " from ";
    static constexpr char kDeliverTo[] = "Deliver to ";
    static constexpr char kDeliverAt[] = " at ";
    // "Return %s to %s at %s %s".
    static constexpr char kReturn[] = "Return ";
    static constexpr char kReturnTo[] = " to ";
    static constexpr char kReturnAt[] = " at ";
    // "Raubritter Quest (%s) - go to - %s %s %s" for a site, and
    // "Raubritter Quest (%s) - return to - %s %s" for a town.
    static constexpr char kRaubritter[] = "Raubritter Quest (";
    static constexpr char kGoTo[] = ") - go to - ";
    static constexpr char kReturnToTown[] = ") - return to - ";
    // "(no limit from <date>)" and "by <date>".
    static constexpr char kNoLimitFrom[] = "(no limit from ";
    static constexpr char kBy[] = "by ";
    // "(NE of <town>)".
    static constexpr char kNearOf[] = " of ";
    // Indexed by direction number: north, then clockwise.
    static constexpr std::array<std::string_view, 8> kCompass = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Indexed by an event's giver (0 to 11).
    static constexpr std::array<std::string_view, 12> kGivers = {
        "Merchant", "#1", "#2", "#3", "Foreign Trader", "Pharmacist",
        "Meddici", "Hanseatic League", "Fuggar", "#9", "Mayor", "#11"};
    // A place or item whose number lies beyond its table: "place #<n>".
    static constexpr std::string_view kPlaceNumber = "place #";
    static constexpr std::string_view kItemNumber = "item #";

    // The title, up to the save's suffix, and all of it as a format.
    static constexpr std::string_view kTitleStart = "Quests for DKSAVE";
    static constexpr const char* kTitle = "Quests for DKSAVE%s.SAV %s %s %d/%d/%d  hour %d";
    // After the title of each page in page mode.
    static constexpr const char* kPage = "    Page %d of %d";

    // After a deadline: the days left to it.
    static constexpr std::string_view kDueToday = " (due today)";
    static constexpr std::string_view kOneDayLeft = " (1 day left)";
    static constexpr std::string_view kOneDayLate = " (1 day late)";
    static constexpr const char* kDaysLeft = " (%d days left)";
    static constexpr const char* kDaysLate = " (%d days late)";

    // Why there is no report, after the folder's path. These and the
    // notices below go out as the program's messages, as paths do, not as
    // the game's text: they keep to ASCII in every language.
    static constexpr std::string_view kNoGame = ": no Darklands game here (no darkland.lst and no SAVES folder)";
    static constexpr std::string_view kNoSave = ": no saved game (DKSAVE*.SAV)";
    // "DKSAVE2.SAV ends early: 474 of 1453 bytes; the report shows what there is".
    static constexpr std::string_view kEndsEarly = " ends early: ";
    static constexpr std::string_view kEndsEarlyOf = " of ";
    static constexpr std::string_view kEndsEarlyBytes = " bytes; the report shows what there is";
    // The reason given for a save the game wrote while it was read.
    static constexpr const char* kChangedWhileRead = "it changed while it was read (the game was writing it)";

    // Where the game was found, or looked for, when no folder was named.
    static constexpr std::string_view kReportingOn = "no Darklands game in the working directory; reporting on the one in ";
    static constexpr std::string_view kLookedIn = "nor where DOSBox mounts it or a store edition installs it; looked in:";
    static constexpr std::string_view kSeveralGames =
        "more than one Darklands game found; name the one to report on as GAME_FOLDER:";
    static constexpr std::string_view kNameTheFolder = "name the game's folder as GAME_FOLDER: tallo-report GAME_FOLDER";
};

struct GermanWords {
    static constexpr ReportLanguage kLanguage = ReportLanguage::German;

    // "Hole %s aus %s %s %s", then "Liefere an %s in %s".
    static constexpr char kGet[] = "Hole ";
    static constexpr char kGetFrom[] = " aus ";
    static constexpr char kDeliverTo[] = "Liefere an ";
    static constexpr char kDeliverAt[] = " in ";
    // "Bringe %s zurück zu %s in %s %s".
    static constexpr char kReturn[] = "Bringe ";
    static constexpr char kReturnTo[] = " zur|ck zu ";
    static constexpr char kReturnAt[] = " in ";
    // "Raubritter-Auftrag (%s) - gehe nach - %s %s %s" and
    // "Raubritter-Auftrag (%s) - kehre zurück nach - %s %s".
    static constexpr char kRaubritter[] = "Raubritter-Auftrag (";
    static constexpr char kGoTo[] = ") - gehe nach - ";
    static constexpr char kReturnToTown[] = ") - kehre zur|ck nach - ";
    // "(ohne Frist ab <date>)" and "bis <date>".
    static constexpr char kNoLimitFrom[] = "(ohne Frist ab ";
    static constexpr char kBy[] = "bis ";
    // "(NO von <town>)".
    static constexpr char kNearOf[] = " von ";
    static constexpr std::array<std::string_view, 8> kCompass = {"N", "NO", "O", "SO", "S", "SW", "W", "NW"};
    static constexpr std::array<std::string_view, 12> kGivers = {
        "Kaufmann", "#1", "#2", "#3", "Fremder H\x1F" "ndler", "Apotheker",
        "Meddici", "Hanse", "Fuggar", "#9", "B|rgermeister", "#11"};
    static constexpr std::string_view kPlaceNumber = "Ort #";
    static constexpr std::string_view kItemNumber = "Gegenstand #";

    static constexpr std::string_view kTitleStart = "Auftr\x1F" "ge f|r DKSAVE";
    static constexpr const char* kTitle = "Auftr\x1F" "ge f|r DKSAVE%s.SAV %s %s %d/%d/%d  Stunde %d";
    static constexpr const char* kPage = "    Seite %d von %d";

    static constexpr std::string_view kDueToday = " (heute f\x1F" "llig)";
    static constexpr std::string_view kOneDayLeft = " (noch 1 Tag)";
    static constexpr std::string_view kOneDayLate = " (1 Tag |berf\x1F" "llig)";
    static constexpr const char* kDaysLeft = " (noch %d Tage)";
    static constexpr const char* kDaysLate = " (%d Tage |berf\x1F" "llig)";

    static constexpr std::string_view kNoGame = ": kein Darklands-Spiel hier (weder darkland.lst noch ein Ordner SAVES)";
    static constexpr std::string_view kNoSave = ": kein gespeichertes Spiel (DKSAVE*.SAV)";
    static constexpr std::string_view kEndsEarly = " endet vorzeitig: ";
    static constexpr std::string_view kEndsEarlyOf = " von ";
    static constexpr std::string_view kEndsEarlyBytes = " Bytes; der Bericht zeigt, was davon da ist";
    static constexpr const char* kChangedWhileRead = "sie wurde beim Lesen neu geschrieben (das Spiel speicherte gerade)";

    static constexpr std::string_view kReportingOn = "kein Darklands-Spiel im Arbeitsverzeichnis; berichtet wird von dem in ";
    static constexpr std::string_view kLookedIn =
        "auch nicht, wo DOSBox es einbindet oder eine Ausgabe eines Ladens es installiert; gesucht in:";
    static constexpr std::string_view kSeveralGames =
        "mehr als ein Darklands-Spiel gefunden; das gemeinte als GAME_FOLDER angeben:";
    static constexpr std::string_view kNameTheFolder =
        "den Ordner des Spiels als GAME_FOLDER angeben: tallo-report GAME_FOLDER";
};

// Calls `f` with the words of `language` (an EnglishWords or a GermanWords)
// and gives what it gives.
template <typename F>
decltype(auto) WithWords(ReportLanguage language, F&& f)
{
    if (language == ReportLanguage::German)
        return f(GermanWords{});
    return f(EnglishWords{});
}

// Whether every byte of the words a report's lines and title are formed of
// is ASCII that the game's character set keeps as it is (none of its seven
// letters): then a line made of them and of names that are so is so too.
template <typename Words>
constexpr bool WordsAreAscii()
{
    const auto ascii = [](std::string_view text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80 || IsGameLetter(static_cast<unsigned char>(c)))
                return false;
        }
        return true;
    };
    bool all = true;
    for (const std::string_view piece :
         {std::string_view(Words::kGet), std::string_view(Words::kGetFrom), std::string_view(Words::kDeliverTo),
          std::string_view(Words::kDeliverAt), std::string_view(Words::kReturn), std::string_view(Words::kReturnTo),
          std::string_view(Words::kReturnAt), std::string_view(Words::kRaubritter), std::string_view(Words::kGoTo),
          std::string_view(Words::kReturnToTown), std::string_view(Words::kNoLimitFrom),
          std::string_view(Words::kBy), std::string_view(Words::kNearOf), Words::kPlaceNumber, Words::kItemNumber,
          Words::kTitleStart, std::string_view(Words::kTitle), std::string_view(Words::kPage), Words::kDueToday,
          Words::kOneDayLeft, Words::kOneDayLate, std::string_view(Words::kDaysLeft),
          std::string_view(Words::kDaysLate)})
        all = all && ascii(piece);
    for (const std::string_view name : Words::kCompass)
        all = all && ascii(name);
    for (const std::string_view name : Words::kGivers)
        all = all && ascii(name);
    return all;
}

static_assert(WordsAreAscii<EnglishWords>(), "the English words are ASCII the game's character set keeps");
