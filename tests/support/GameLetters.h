#pragma once

#include <string>
#include <vector>

#include "TempGameFolder.h"
#include "tools/SaveBuilder.h"

// The seven bytes that the game's character set shows as German letters,
// each with a place the game spells with it, for tables that take every one
// of them through an output of the program.
struct GameLetter {
    const char* row;     // the table row's name
    char byte;           // as the game stores it
    const char* utf8;    // the letter it shows
    const char* stored;  // a place name with it, as the game stores it
    const char* shown;   // the same name as it reads, in UTF-8
};

inline const std::vector<GameLetter>& GameLetters()
{
    static const std::vector<GameLetter> letters = {
        {"a umlaut", '\x1F', "\xC3\xA4", "J\x1Fgerndorf", "J\xC3\xA4gerndorf"},
        {"o umlaut", '{', "\xC3\xB6", "K{ln", "K\xC3\xB6ln"},
        {"u umlaut", '|', "\xC3\xBC", "N|rnberg", "N\xC3\xBCrnberg"},
        {"capital A umlaut", '[', "\xC3\x84", "[schach", "\xC3\x84schach"},
        {"capital O umlaut", '\\', "\xC3\x96", "\\denburg", "\xC3\x96" "denburg"},
        {"capital U umlaut", ']', "\xC3\x9C", "]berlingen", "\xC3\x9C" "berlingen"},
        {"sharp s", '_', "\xC3\x9F", "Stra_burg", "Stra\xC3\x9F" "burg"},
    };
    return letters;
}

// A save whose towns 0 to 6 are the seven letters' places, side by side on
// the map (town i at x 20 + 40 i, y 100), the rest far off, and one return
// quest (one line) to each of the seven in their order. The party's texts
// hold the letters too: "J{rg" (Jörg) and "Die Tr\x1Fumer" (Die Träumer).
inline SaveBuilder GameLetterSave()
{
    SaveBuilder save;
    save.texts("J{rg", "Die Tr\x1F" "umer").date(1404, 2, 9, 14);
    const std::vector<GameLetter>& letters = GameLetters();
    for (int i = 0; i < 92; ++i) {
        if (i < static_cast<int>(letters.size()))
            save.place({letters[static_cast<std::size_t>(i)].stored, static_cast<std::int16_t>(20 + 40 * i), 100});
        else
            save.place({"Town" + std::to_string(i), -30000, -30000});
    }
    for (int i = 0; i < static_cast<int>(letters.size()); ++i)
        save.event(ReturnQuest(10, 1, i, 1420, 0, 2));
    return save;
}
