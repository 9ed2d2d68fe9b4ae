#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finds what a player types in the game's text (core/GameCharset.h), as a
// player writes it: without regard to case, and with the German letters
// typed either way. Where the text has ä, ö or ü, the letter itself, "ae",
// "oe" or "ue", or the bare "a", "o" or "u" find it; where it has ß, "ß" or
// "ss" does. So "Köln", "Koeln" and "Koln" all find the game's "K{ln".
// What is typed is taken as it is otherwise: a '|' typed finds no ü.
//
// The matches are spans of the text's bytes, which are the positions of its
// characters too (one byte is one character), and cover a match as the game
// spells it: "Koeln" marks the four characters of "Köln".
//
// Made once for what is typed, and used for any number of texts; not to be
// used from two threads at once.
class GameTextFinder {
public:
    // What the player typed, in UTF-16.
    explicit GameTextFinder(std::u16string_view typed);

    // Whether nothing was typed: then nothing is found.
    bool empty() const { return typed_.empty(); }

    struct Match {
        std::size_t start = 0;
        std::size_t length = 0;
        bool operator==(const Match&) const = default;
    };
    // Appends the matches in `text`, left to right and none overlapping: a
    // search goes on after the end of the match before. Of matches that
    // start at one place, the longest is taken.
    void FindIn(std::string_view text, std::vector<Match>& matches) const;

private:
    // The end of the longest match that starts at `from`; 0 for none.
    std::size_t LongestAt(std::string_view text, std::size_t from) const;
    // Adds to `next` where the typed text goes on from `at` past the text's
    // character `shown` (folded).
    void Step(std::size_t at, char16_t shown, std::vector<std::size_t>& next) const;

    // Whether each typed character takes one byte of the text: no "ae",
    // "oe", "ue" or "ss" is typed, which may take one byte or two. Then a
    // match is a byte per typed character, each among those `accepts_`
    // holds for its place, and is found without following the places.
    bool oneByteEach_ = false;
    std::vector<std::array<bool, 256>> accepts_;

    std::u16string typed_;                // folded
    std::array<char16_t, 256> shown_{};  // each byte's character, folded
    std::array<bool, 256> starts_{};     // the bytes a match may start with
    mutable std::vector<std::size_t> states_, next_;
};

// A character without its case, as the finder compares them: the capitals
// of ASCII, Latin-1, Greek (and the few others that the game's text can
// hold) give their small letters, the capital ẞ gives ß.
char16_t CaseFolded(char16_t c);
