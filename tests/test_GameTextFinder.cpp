// Find as a player types: without regard to case, the game's umlauts found
// by themselves, by "ae", "oe", "ue" and by the bare vowel, its ß by itself
// and by "ss", each match a span of the game's bytes as it spells it.

#include "core/GameTextFinder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestRows.h"

namespace {

using Match = GameTextFinder::Match;

struct FindCase : Row {
    std::string text;       // as the game stores it
    std::u16string typed;
    std::vector<Match> matches;
};

class FindTyped : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTyped, FindsWhatThePlayerMeans)
{
    const FindCase& c = GetParam();
    const GameTextFinder finder(c.typed);
    std::vector<Match> found{{99, 1}};  // what was there before stays
    finder.FindIn(c.text, found);
    std::vector<Match> expected{{99, 1}};
    expected.insert(expected.end(), c.matches.begin(), c.matches.end());
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].start, expected[i].start) << i;
        EXPECT_EQ(found[i].length, expected[i].length) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTyped,
    ::testing::Values(
        // ö, as the game stores Köln.
        FindCase{{"OUmlautItself"}, "K{ln", u"K\u00F6ln", {{0, 4}}},
        FindCase{{"OUmlautAsOe"}, "K{ln", u"Koeln", {{0, 4}}},
        FindCase{{"OUmlautAsO"}, "K{ln", u"Koln", {{0, 4}}},
        FindCase{{"OUmlautInCapitals"}, "K{ln", u"K\u00D6LN", {{0, 4}}},
        FindCase{{"OeInCapitals"}, "K{ln", u"KOELN", {{0, 4}}},
        FindCase{{"OeInSmallLetters"}, "K{ln", u"koeln", {{0, 4}}},
        FindCase{{"OeAloneIsTheUmlaut"}, "K{ln", u"oe", {{1, 1}}},
        // ä, ü and the capitals.
        FindCase{{"AUmlautAsAe"}, "J\x1Fgerndorf", u"Jaeger", {{0, 5}}},
        FindCase{{"AUmlautAsA"}, "J\x1Fgerndorf", u"jager", {{0, 5}}},
        FindCase{{"UUmlautAsUe"}, "N|rnberg", u"Nuernberg", {{0, 8}}},
        FindCase{{"UUmlautAsU"}, "N|rnberg", u"nurnberg", {{0, 8}}},
        FindCase{{"CapitalAUmlautAsAe"}, "[schach", u"aeschach", {{0, 7}}},
        FindCase{{"CapitalAUmlautTypedSmall"}, "[schach", u"\u00E4schach", {{0, 7}}},
        FindCase{{"CapitalOUmlautAsOe"}, "\\denburg", u"Oedenburg", {{0, 8}}},
        FindCase{{"CapitalUUmlautAsUe"}, "]berlingen", u"UEBERLINGEN", {{0, 10}}},
        // ß.
        FindCase{{"SharpSItself"}, "Stra_burg", u"Stra\u00DFburg", {{0, 9}}},
        FindCase{{"SharpSAsSs"}, "Stra_burg", u"Strassburg", {{0, 9}}},
        FindCase{{"SharpSAsSsInCapitals"}, "Stra_burg", u"STRASSBURG", {{0, 9}}},
        FindCase{{"SharpSAsCapitalSharpS"}, "Stra_burg", u"STRA\u1E9EBURG", {{0, 9}}},
        FindCase{{"SsAloneIsTheSharpS"}, "Stra_burg", u"ss", {{4, 1}}},
        FindCase{{"OneSIsNoSharpS"}, "Stra_burg", u"Strasburg", {}},
        // Code page 437's umlauts, from saves of other programs, alike.
        FindCase{{"HighUUmlautAsUe"}, "M\x81nchen", u"Muenchen", {{0, 7}}},
        FindCase{{"HighCapitalAUmlaut"}, "\x8Erger", u"\u00E4rger", {{0, 5}}},
        FindCase{{"HighLetterWithoutCase"}, "caf\x82", u"CAF\u00C9", {{0, 4}}},
        // What is typed is taken as typed otherwise.
        FindCase{{"TypedBarIsNoUUmlaut"}, "N|rnberg", u"N|rnberg", {}},
        FindCase{{"TypedUmlautFindsNoDigraph"}, "Koeln", u"K\u00F6ln", {}},
        FindCase{{"AsciiWithoutCase"}, "Get Item1 from Aachen", u"aachen", {{15, 6}}},
        FindCase{{"NothingTyped"}, "K{ln", u"", {}},
        FindCase{{"NotThere"}, "K{ln", u"Wien", {}},
        // Every match, none overlapping; the longest of those at one place.
        FindCase{{"EveryMatch"}, "K{ln und K{ln", u"koeln", {{0, 4}, {9, 4}}},
        FindCase{{"NoneOverlapping"}, "aaaa a", u"aa", {{0, 2}, {2, 2}}},
        FindCase{{"TheLongestAtOnePlace"}, "K{e", u"koe", {{0, 3}}},
        FindCase{{"TheUmlautOrTheDigraphAsItFits"}, "K{ln K{eln", u"koel", {{0, 3}, {5, 4}}},
        FindCase{{"AtTheEnd"}, "bis K{", u"koe", {{4, 2}}},
        FindCase{{"CutShortAtTheEnd"}, "bis K", u"koe", {}},
        // Typed with a byte for each letter, as most words are.
        FindCase{{"OneByteEachCutShortAtTheEnd"}, "bis K{l", u"koln", {}},
        FindCase{{"OneByteEachUmlautLast"}, "bis K{ K", u"ko", {{4, 2}}},
        FindCase{{"OneByteEachEveryMatch"}, "Raubritter raubt", u"RAUB", {{0, 4}, {11, 4}}}),
    RowName);

struct FoldRow : Row {
    char16_t capital;
    char16_t small;
};

class CaseFolding : public ::testing::TestWithParam<FoldRow> {};

TEST_P(CaseFolding, GivesTheSmallLetter)
{
    EXPECT_EQ(CaseFolded(GetParam().capital), GetParam().small);
    EXPECT_EQ(CaseFolded(GetParam().small), GetParam().small);
}

INSTANTIATE_TEST_SUITE_P(Letters, CaseFolding,
                         ::testing::Values(FoldRow{{"Ascii"}, u'K', u'k'}, FoldRow{{"AUmlaut"}, u'\u00C4', u'\u00E4'},
                                           FoldRow{{"OUmlaut"}, u'\u00D6', u'\u00F6'},
                                           FoldRow{{"UUmlaut"}, u'\u00DC', u'\u00FC'},
                                           FoldRow{{"SharpS"}, u'\u1E9E', u'\u00DF'},
                                           FoldRow{{"Latin1"}, u'\u00C9', u'\u00E9'},
                                           FoldRow{{"YDiaeresis"}, u'\u0178', u'\u00FF'},
                                           FoldRow{{"Greek"}, u'\u03A3', u'\u03C3'},
                                           FoldRow{{"FinalSigma"}, u'\u03C2', u'\u03C3'}),
                         RowName);

TEST(CaseFolding, LeavesWhatHasNoCase)
{
    for (const char16_t c : {u'1', u'|', u'{', u'_', u'\u00D7', u'\u00F7', u'\u2591'})
        EXPECT_EQ(CaseFolded(c), c) << int(c);
}

// A finder is made once and finds in any number of texts, the same each time.
TEST(FindTyped, OneFinderForManyLines)
{
    const GameTextFinder finder(u"Koeln");
    EXPECT_FALSE(finder.empty());
    EXPECT_TRUE(GameTextFinder(u"").empty());
    for (int i = 0; i < 3; ++i) {
        std::vector<Match> found;
        finder.FindIn("Deliver to Merchant at K{ln", found);
        finder.FindIn("nichts", found);
        finder.FindIn("K{ln", found);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].start, 23u);
        EXPECT_EQ(found[1].start, 0u);
    }
}

} // namespace
