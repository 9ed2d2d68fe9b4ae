/*
 * Checks how names in a game folder are found when their case differs from the one wanted, how
 * paths are joined to the root, and how a folder is listed. The choice among names is tested first
 * on plain lists through PickName, then on real temporary folders through GameFolder, where the
 * same rule has to hold for the save folder and the item list. Tests that need names differing
 * only in case ask FileNamesFoldCase first and skip where such names cannot exist side by side.
 */
#include "core/GameFolder.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/Platform.h"

namespace {

struct PickCase : Row {
    // The order matters: without an exact match the earliest name that matches wins, so {"Saves",
    // "saves"} gives "Saves" for "SAVES".
    std::vector<std::string> names;  // sorted byte-wise, as list() gives them
    std::string wanted;
    // Empty when no name matches.
    std::string expected;
};

class PickNameOf : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickNameOf, ExactSpellingElseFirstInByteOrder)
{
    EXPECT_EQ(PickName(GetParam().names, GetParam().wanted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickNameOf,
    ::testing::Values(PickCase{{"Exact"}, {"SAVES"}, "SAVES", "SAVES"},
                      PickCase{{"SmallLetters"}, {"saves"}, "SAVES", "saves"},
                      PickCase{{"ExactWinsOverEarlier"}, {"SAVEs", "SAVES", "saves"}, "SAVES", "SAVES"},
                      PickCase{{"FirstOfSeveralVariants"}, {"Saves", "saves"}, "SAVES", "Saves"},
                      PickCase{{"NoneMatches"}, {"SAVE", "SAVESX"}, "SAVES", ""},
                      PickCase{{"OnlyAsciiFolds"}, {"darkland.lst\xC4"}, "DARKLAND.LST\xE4", ""}),
    RowName);

// Folders and files are kept apart because only a folder may be taken as the save folder; the last
// two strings are the names expected back.
struct FolderCase : Row {
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::string saveFolder;
    std::string itemList;
};

class FolderNames : public ::testing::TestWithParam<FolderCase> {};

// Whether some of `names` differ only in case.
bool HasCaseTwins(const std::vector<std::string>& names)
{
    // Holds the names in folded form; an insert that adds nothing means an earlier name had the
    // same folded form.
    std::set<std::string> folded;
    for (const auto& name : names)
        if (!folded.insert(FoldCase(name)).second)
            return true;
    return false;
}

TEST_P(FolderNames, FindsSaveFolderAndItemListInAnyCase)
{
    const FolderCase& c = GetParam();
    // Folders and files share one directory, so they are checked together: a folder "saves" and a
    // file "SAVES" collide too.
    std::vector<std::string> all = c.folders;
    all.insert(all.end(), c.files.begin(), c.files.end());
    if (HasCaseTwins(all) && FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    TempGameFolder game;
    for (const auto& f : c.folders)
        game.mkdir(f);
    for (const auto& f : c.files)
        game.writeBytes(f, {0});
    const GameFolder folder(game.root());
    EXPECT_EQ(folder.saveFolderName(), c.saveFolder);
    EXPECT_EQ(folder.itemListName(), c.itemList);
}

// With nothing on disk the usual names come back rather than empty ones. In FirstInByteOrder
// "Saves" wins because 'S' (0x53) sorts before 's' (0x73), although "saves" is made first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderNames,
    ::testing::Values(FolderCase{{"AsTheGameWritesThem"}, {"SAVES"}, {"darkland.lst"}, "SAVES", "darkland.lst"},
                      FolderCase{{"Nothing"}, {}, {}, "SAVES", "darkland.lst"},
                      FolderCase{{"OtherCase"}, {"saves"}, {"DARKLAND.LST"}, "saves", "DARKLAND.LST"},
                      FolderCase{{"ExactSpellingWins"}, {"Saves", "SAVES"}, {"DARKLAND.LST", "darkland.lst"}, "SAVES",
                                 "darkland.lst"},
                      FolderCase{{"FirstInByteOrder"}, {"saves", "Saves"}, {"Darkland.lst", "DARKLAND.LST"}, "Saves",
                                 "DARKLAND.LST"},
                      // A file named like the save folder is no save folder.
                      FolderCase{{"FileIsNoSaveFolder"}, {"saves"}, {"SAVES", "Darkland.lst"}, "saves", "Darkland.lst"}),
    RowName);

struct PathCase : Row {
    std::string root;
    std::string relative;
    std::string expected;
};

class PathFor : public ::testing::TestWithParam<PathCase> {};

// An empty root must add no separator: "/SAVES/DKSAVE3.SAV" would start at the file system's root
// instead of the working directory.
TEST_P(PathFor, JoinsWithOneSeparator)
{
    EXPECT_EQ(GameFolder(GetParam().root).pathFor(GetParam().relative), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFor,
                         ::testing::Values(PathCase{{"WorkingDirectory"}, "", "SAVES/DKSAVE3.SAV", "SAVES/DKSAVE3.SAV"},
                                           PathCase{{"Root"}, "/games/dark", "darkland.lst", "/games/dark/darkland.lst"},
                                           PathCase{{"RootWithSlash"}, "/games/dark/", "darkland.lst",
                                                    "/games/dark/darkland.lst"}),
                         RowName);

#if TALLO_WINDOWS
// A Windows folder may end with a backslash, as a drive's root always does.
INSTANTIATE_TEST_SUITE_P(WindowsCases, PathFor,
                         ::testing::Values(PathCase{{"RootWithBackslash"}, "C:\\games\\dark\\", "darkland.lst",
                                                    "C:\\games\\dark\\darkland.lst"},
                                           PathCase{{"DriveRoot"}, "C:\\", "SAVES", "C:\\SAVES"}),
                         RowName);
#endif

TEST(GameFolder, ListSortsByteWiseAndKeepsKindsApart)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    TempGameFolder game;
    for (const char* name : {"b", "B", "a", "_"})
        game.writeBytes(std::string("SAVES/") + name, {0});
    game.mkdir("SAVES/sub");
    const GameFolder folder(game.root());
    // Byte order is B (0x42), _ (0x5F), a (0x61), b (0x62), so the underscore stands between
    // capitals and small letters.
    EXPECT_EQ(folder.list("SAVES", FolderEntries::All), (std::vector<std::string>{"B", "_", "a", "b", "sub"}));
    EXPECT_EQ(folder.list("SAVES", FolderEntries::FoldersOnly), (std::vector<std::string>{"sub"}));
    // A folder that does not exist lists as empty.
    EXPECT_TRUE(folder.list("missing", FolderEntries::All).empty());
}

// The same without names that differ only in case, so that it holds on
// every file system. A name beyond ASCII (\xC3\x84, an A with umlaut in
// UTF-8) comes back as it was written and sorts by its bytes.
TEST(GameFolder, ListSortsByteWiseWhateverTheFileSystem)
{
    TempGameFolder game;
    for (const char* name : {"b", "C", "\xC3\x84", "a", "_"})
        game.writeBytes(std::string("SAVES/") + name, {0});
    game.mkdir("SAVES/sub");
    const GameFolder folder(game.root());
    // The umlaut comes last only if bytes compare as unsigned: 0xC3 is above 's' (0x73), but as a
    // signed char it would be negative and come first.
    EXPECT_EQ(folder.list("SAVES", FolderEntries::All), (std::vector<std::string>{"C", "_", "a", "b", "sub", "\xC3\x84"}));
    EXPECT_EQ(folder.list("SAVES", FolderEntries::FoldersOnly), (std::vector<std::string>{"sub"}));
}

TEST(GameFolder, FoldCaseTouchesAsciiLettersOnly)
{
    EXPECT_EQ(FoldCase("DKSave3.SAV"), "dksave3.sav");
    // '@' and '[' stand just outside 'A' to 'Z', so they catch a range that is one too wide.
    EXPECT_EQ(FoldCase("\xC4\xD6[@"), "\xC4\xD6[@");
    EXPECT_TRUE(EqualsIgnoringCase("DKSAVE", "dksave"));
    EXPECT_FALSE(EqualsIgnoringCase("DKSAVE", "dksav"));
    // These differ by 0x20 (0x5B and 0x7B), just as a capital and its small letter do, so folding
    // by that bit alone would wrongly make them equal.
    EXPECT_FALSE(EqualsIgnoringCase("[", "{"));
}

} // namespace
