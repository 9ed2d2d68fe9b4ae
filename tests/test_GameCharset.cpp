// The game's character set: ASCII with seven German letters, code page 437
// from 0x80 on, each byte one character; and its text in UTF-8, with a file
// name's span inside it kept as it is.

#include "core/GameCharset.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "GameLetters.h"
#include "TestRows.h"

namespace {

struct CharCase : Row {
    unsigned char byte;
    char16_t character;
};

class GameChars : public ::testing::TestWithParam<CharCase> {};

TEST_P(GameChars, ShowEachByteAsTheGameDoes)
{
    EXPECT_EQ(GameChar(GetParam().byte), GetParam().character);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, GameChars,
    ::testing::Values(
        // The seven letters.
        CharCase{{"AUmlautIs1F"}, 0x1F, u'\u00E4'}, CharCase{{"OUmlautIsBrace"}, '{', u'\u00F6'},
        CharCase{{"UUmlautIsBar"}, '|', u'\u00FC'}, CharCase{{"CapitalAUmlautIsBracket"}, '[', u'\u00C4'},
        CharCase{{"CapitalOUmlautIsBackslash"}, '\\', u'\u00D6'},
        CharCase{{"CapitalUUmlautIsClosingBracket"}, ']', u'\u00DC'},
        CharCase{{"SharpSIsUnderscore"}, '_', u'\u00DF'},
        // Their neighbours stay ASCII.
        CharCase{{"ClosingBraceStays"}, '}', u'}'}, CharCase{{"CaretStays"}, '^', u'^'},
        CharCase{{"TildeStays"}, '~', u'~'}, CharCase{{"DeleteStays"}, 0x7F, u'\x7F'},
        CharCase{{"UnitSeparatorsNeighbourStays"}, 0x1E, u'\x1E'}, CharCase{{"BlankStays"}, ' ', u' '},
        CharCase{{"LettersStay"}, 'K', u'K'}, CharCase{{"ControlBytesStay"}, 0x01, u'\x01'},
        // From 0x80 on, code page 437.
        CharCase{{"HighUUmlaut"}, 0x81, u'\u00FC'}, CharCase{{"HighSharpS"}, 0xE1, u'\u00DF'},
        CharCase{{"HighShade"}, 0xB0, u'\u2591'}, CharCase{{"HighFirst"}, 0x80, u'\u00C7'},
        CharCase{{"HighLast"}, 0xFF, u'\u00A0'}),
    RowName);

// Of all 256 bytes, just the seven are letters, and every other byte below
// 0x80 is itself.
TEST(GameCharset, SevenBytesAreLettersAndTheRestOfAsciiIsItself)
{
    std::string letters;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (IsGameLetter(b)) {
            letters += static_cast<char>(b);
        } else if (byte < 0x80) {
            EXPECT_EQ(GameChar(b), char16_t(byte)) << byte;
        }
        if (byte >= 0x80) {
            EXPECT_FALSE(IsGameLetter(b)) << byte;
        }
    }
    EXPECT_EQ(letters, std::string("\x1F[\\]_{|"));
}

class GameLetterNames : public ::testing::TestWithParam<GameLetter> {};

TEST_P(GameLetterNames, ReadInUtf8)
{
    const GameLetter& letter = GetParam();
    EXPECT_EQ(Utf8FromGame(std::string_view(&letter.byte, 1)), letter.utf8);
    EXPECT_EQ(Utf8FromGame(letter.stored), letter.shown);
    std::string appended = "at ";
    AppendUtf8FromGame(appended, letter.stored);
    EXPECT_EQ(appended, std::string("at ") + letter.shown);
}

INSTANTIATE_TEST_SUITE_P(Letters, GameLetterNames, ::testing::ValuesIn(GameLetters()),
                         [](const ::testing::TestParamInfo<GameLetter>& info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.row))
                                 if (c != ' ')
                                     name += c;
                             return name;
                         });

TEST(GameCharset, Utf8OfMixedText)
{
    // Control bytes stay control bytes, high bytes are code page 437's.
    EXPECT_EQ(Utf8FromGame(std::string_view("a\x01\x1F\x81\xB0z", 6)), "a\x01\xC3\xA4\xC3\xBC\xE2\x96\x91z");
    EXPECT_EQ(Utf8FromGame(""), "");
    EXPECT_EQ(Utf8FromGame(std::string_view("\0_", 2)), std::string("\0\xC3\x9F", 3));
}

struct SpanCase : Row {
    std::string text;
    NameSpan span;
    std::string utf8;
};

class NameSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(NameSpans, KeepTheFileNamesBytes)
{
    EXPECT_EQ(Utf8FromGame(GetParam().text, GetParam().span), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameSpans,
    ::testing::Values(
        // "DKSAVE_1.SAV": the underscore of a file name stays one.
        SpanCase{{"SuffixWithAnUnderscore"}, "DKSAVE_1.SAV J{rg", {6, 2}, "DKSAVE_1.SAV J\xC3\xB6rg"},
        // A suffix already in UTF-8 passes as it is, not as code page 437.
        SpanCase{{"SuffixInUtf8"}, "DKSAVE\xC3\xA9.SAV K{ln", {6, 2}, "DKSAVE\xC3\xA9.SAV K\xC3\xB6ln"},
        SpanCase{{"NoSpan"}, "DKSAVE_1", {0, 0}, "DKSAVE\xC3\x9F" "1"},
        SpanCase{{"SpanAtTheEnd"}, "|_", {1, 1}, "\xC3\xBC_"},
        SpanCase{{"SpanPastTheEnd"}, "|_", {1, 9}, "\xC3\xBC_"},
        SpanCase{{"SpanBeyondTheText"}, "|_", {5, 2}, "\xC3\xBC\xC3\x9F"}),
    RowName);

} // namespace
