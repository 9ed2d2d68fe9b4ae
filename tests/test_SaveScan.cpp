/*
 * Checks how a save folder is read: which file names count as saves, which suffixes may name one,
 * how last-write times become keys and are ordered, and what a scan of the folder returns. The
 * first part feeds tables of cases to the plain functions. The rest builds a temporary game
 * folder, writes files with chosen times into it and then calls the fixture's Scan, which looks at
 * the same folder in three ways and compares the results. Scan fills the shared scan_, measured_
 * and failures_, so files must be in place before the call and results are read after it.
 */
#include "core/SaveScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Platform.h"

#if !TALLO_WINDOWS
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "FileOpens.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/GameFiles.h"
#include "core/SaveLayout.h"

namespace {

// Times given to WriteSave and setModified as one number are nanoseconds since 1970, so a
// millisecond is 1000000 of them.
constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;
// 2001-09-09 01:46:40 UTC, on a whole second.
constexpr std::int64_t kT = 1000000000 * kSecond;
// 2400-01-01 00:00:00 UTC in seconds; in nanoseconds it would not fit in 64 bits.
constexpr std::int64_t kSeconds2400 = 13569465600;

// The suffix is compared only where isSave is true; the other rows leave it empty.
struct NameCase : Row {
    std::string file;
    bool isSave;
    std::string suffix;
};

class SaveNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveNames, RecognisesSavesAndTakesTheSuffix)
{
    const NameCase& c = GetParam();
    // A wrong verdict ends the test here, so SaveSuffixOf is asked only about names that were
    // taken for saves.
    ASSERT_EQ(IsSaveFileName(c.file), c.isSave);
    if (c.isSave) {
        EXPECT_EQ(SaveSuffixOf(c.file), c.suffix);
        // A suffix read out of a save's name must also be accepted when it is given back to name
        // that save.
        EXPECT_TRUE(IsSaveSuffix(c.suffix));
    }
}

// DKSAVE and .SAV make 10 characters, and what stands between them is the suffix: none in
// DKSAVE.SAV, "12" in the 12 characters of DKSAVE12.SAV. DKSAVESAV has 9 and lacks the dot. Letter
// case plays no part.
INSTANTIATE_TEST_SUITE_P(Cases, SaveNames,
                         ::testing::Values(NameCase{{"OneDigit"}, "DKSAVE3.SAV", true, "3"},
                                           NameCase{{"TwoDigits"}, "DKSAVE12.SAV", true, "12"},
                                           NameCase{{"ThreeDigits"}, "DKSAVE123.SAV", true, "123"},
                                           NameCase{{"NoSuffix"}, "DKSAVE.SAV", true, ""},
                                           NameCase{{"SmallLetters"}, "dksave3.sav", true, "3"},
                                           NameCase{{"MixedCase"}, "DkSave7.Sav", true, "7"},
                                           NameCase{{"OtherExtension"}, "DKSAVE3.BAK", false, ""},
                                           NameCase{{"LeadingLetter"}, "XDKSAVE3.SAV", false, ""},
                                           NameCase{{"TrailingLetter"}, "DKSAVE3.SAVX", false, ""},
                                           NameCase{{"TooShort"}, "DKSAVESAV", false, ""}),
                         RowName);

// What --save takes: what can stand in a save's file name within the save
// folder, and never a path into another folder.
struct SuffixCase : Row {
    // The verdicts differ where a byte is ordinary in a POSIX file name but barred or special on
    // Windows: backslash, colon, wildcard and control characters. A slash separates folders on
    // both.
    std::string suffix;
    bool onPosix;
    bool onWindows;
};

class SaveSuffixes : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SaveSuffixes, AreWhatASavesNameCanHold)
{
    const SuffixCase& c = GetParam();
    EXPECT_EQ(IsSaveSuffix(c.suffix), TALLO_WINDOWS ? c.onWindows : c.onPosix);
}

// Two dots alone pass because the suffix is only the middle of a name: ".." gives DKSAVE...SAV,
// one plain file name, while "../x" would give DKSAVE../x.SAV, which holds a separator. Bytes
// above ASCII pass even where they are not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSuffixes,
    ::testing::Values(SuffixCase{{"Digits"}, "10", true, true},
                      SuffixCase{{"None"}, "", true, true},
                      SuffixCase{{"LettersAndDots"}, "3.old", true, true},
                      SuffixCase{{"LetterBeyondAscii"}, "\xC3\xA4", true, true},
                      SuffixCase{{"ByteNotUtf8"}, "\xFF", true, true},
                      SuffixCase{{"DotsAlone"}, "..", true, true},
                      SuffixCase{{"FolderAbove"}, "../x", false, false},
                      SuffixCase{{"Slash"}, "a/b", false, false},
                      SuffixCase{{"Backslash"}, "..\\x", true, false},
                      SuffixCase{{"Colon"}, "1:x", true, false},
                      SuffixCase{{"Wildcard"}, "*", true, false},
                      SuffixCase{{"ControlCharacter"}, "1\t2", true, false}),
    RowName);

struct KeyCase : Row {
    // Whole seconds since 1970, then the nanoseconds within that second.
    FileTime modified;
    std::string key;
};

class NewestKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NewestKeys, YearToMillisecondInUtc)
{
    EXPECT_EQ(NewestKey(GetParam().modified), GetParam().key);
}

// A key has 18 digits: year 4, month, day, hour, minute and second 2 each, milliseconds 4. The
// rest below a millisecond is cut, not rounded: 999999999 ns gives 0999 and leaves the second
// alone. Nanoseconds count forward even before 1970, so {-1, 999999999} is 23:59:59.999 on the
// last day of 1969.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewestKeys,
    ::testing::Values(KeyCase{{"Epoch"}, {0, 0}, "197001010000000000"},
                      KeyCase{{"BelowOneMillisecond"}, {0, 999999}, "197001010000000000"},
                      KeyCase{{"MillisecondsInFourDigits"}, {1234567890, 123456789}, "200902132331300123"},
                      KeyCase{{"LastMillisecondOfASecond"}, {1000000000, 999999999}, "200109090146400999"},
                      KeyCase{{"BeforeTheEpoch"}, {-1, 999999999}, "196912312359590999"},
                      // Beyond 2262-04-11, where nanoseconds since 1970 leave 64 bits.
                      KeyCase{{"Year2400"}, {kSeconds2400, 5000000}, "240001010000000005"}),
    RowName);

// The scan's order of last-write times: the keys' order where their text
// sorts, and time order beyond it, where a five-digit year or a minus sign
// would put a later save first.
struct LaterCase : Row {
    FileTime a, b;
    bool later;  // a later than b
};

class LaterSave : public ::testing::TestWithParam<LaterCase> {};

// The order is strict: two times within one millisecond are not later than each other, which
// leaves a tie for the caller to settle.
TEST_P(LaterSave, ToTheMillisecondInTimeOrder)
{
    EXPECT_EQ(IsLaterSave(GetParam().a, GetParam().b), GetParam().later);
}

// 9999-12-31 23:59:59 and 10000-01-01 00:00:00 UTC, and one second before
// the year 0.
constexpr std::int64_t kLastOf9999 = 253402300799;
constexpr std::int64_t kBeforeYear0 = -62167219201;

// Milliseconds are compared after cutting, not the distance between the times: 2000000 and 1999999
// ns differ by one nanosecond but fall in milliseconds 2 and 1, so the first is later. 1900000 and
// 1000000 ns both fall in millisecond 1, so neither is.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterSave,
    ::testing::Values(LaterCase{{"OneMillisecondLater"}, {10, 2000000}, {10, 1999999}, true},
                      LaterCase{{"SameMillisecond"}, {10, 1900000}, {10, 1000000}, false},
                      LaterCase{{"ALaterSecond"}, {11, 0}, {10, 999999999}, true},
                      LaterCase{{"Earlier"}, {9, 999999999}, {10, 0}, false},
                      LaterCase{{"TheYear10000"}, {kLastOf9999 + 1, 0}, {kLastOf9999, 0}, true},
                      LaterCase{{"BeforeTheYear0"}, {kBeforeYear0, 0}, {kBeforeYear0 - 86400, 0}, true},
                      LaterCase{{"BeforeTheEpoch"}, {-1, 500000000}, {-1, 400000000}, true}),
    RowName);

// GoogleTest builds a new object for each test, so each starts with its own folder and empty
// results. Within one test, a further Scan replaces scan_ and measured_ but adds to failures_.
class SaveScanTest : public ::testing::Test {
protected:
    // Returns the error of the first scan, the one that fills scan_. The checks in here are EXPECT
    // and not ASSERT because GoogleTest allows ASSERT only in functions that return void; so they
    // go on after a mismatch, and the code below must stay within bounds by itself.
    std::optional<FileError> Scan()
    {
        // A test may scan more than once while failures_ keeps growing, so the count before this
        // call separates its failures from earlier ones.
        const std::size_t failedBefore = failures_.size();
        auto error = ScanSaveFolder(GameFolder(game_.root()), scan_,
                                    [this](const FileError& e) { failures_.push_back(e); });
        // Each save's entry stands at the save's index.
        EXPECT_EQ(scan_.entries.size(), scan_.saves.size());

        // Told to leave the entries and measure the saves, the scan finds the
        // same, and no entry.
        SaveScan bare;
        std::size_t bareFailures = 0;
        // The options here are the reverse of the first call's defaults, which make entries and
        // measure nothing. Names, header texts, failures and the newest save must not depend on
        // them.
        const auto bareError =
            ScanSaveFolder(GameFolder(game_.root()), bare, [&bareFailures](const FileError&) { ++bareFailures; },
                           ScanEntries::Left, ScanExtents::Measured);
        EXPECT_TRUE(bare.entries.empty());
        EXPECT_EQ(bareError.has_value(), error.has_value());
        EXPECT_EQ(bareFailures, failures_.size() - failedBefore);
        EXPECT_EQ(bare.newestSuffix, scan_.newestSuffix);
        EXPECT_EQ(bare.newestPath, scan_.newestPath);
        EXPECT_EQ(bare.saves.size(), scan_.saves.size());
        // The size check above does not stop on a mismatch, so the shorter list bounds the loop.
        for (std::size_t i = 0; i < std::min(bare.saves.size(), scan_.saves.size()); ++i) {
            EXPECT_EQ(bare.saves[i].fileName, scan_.saves[i].fileName);
            EXPECT_EQ(bare.saves[i].header.firstText, scan_.saves[i].header.firstText);
            // Not asked to, the scan measures nothing.
            EXPECT_EQ(scan_.saves[i].extent, SaveExtent{});
        }
        // Moved only after the comparisons, as they still read bare. The tests of extents take
        // their values from here.
        measured_ = std::move(bare);

        // Found from the listing's times alone, the newest is the scan's,
        // and every save it could not open is one the scan could not.
        LatestSave newest;
        std::vector<FileError> newestFailures;
        const auto newestError = FindNewestSave(GameFolder(game_.root()), newest,
                                                [&newestFailures](const FileError& e) { newestFailures.push_back(e); });
        EXPECT_EQ(newestError.has_value(), error.has_value());
        EXPECT_EQ(newest.suffix, scan_.newestSuffix);
        EXPECT_EQ(newest.path, scan_.newestPath);
        // An empty suffix is also that of DKSAVE.SAV, so found is what tells a folder without
        // saves from one whose newest save has no suffix.
        EXPECT_EQ(newest.found, !scan_.saves.empty());
        // The search for the newest may stop before it meets all the broken saves, so its failures
        // need only appear among the scan's, in the same order. The index moves forward and never
        // back: with scan failures 5, 7, 9, the list 5, 9 passes, while 9, 5 runs off the end
        // looking for 5.
        std::size_t at = failedBefore;
        for (const FileError& failure : newestFailures) {
            while (at < failures_.size() && failures_[at].path != failure.path)
                ++at;
            EXPECT_LT(at, failures_.size()) << failure.path << " is no failure of the scan, or out of its order";
            // EXPECT_LT does not end the function, and without this break the next line would read
            // past the end of failures_.
            if (at == failures_.size())
                break;
            EXPECT_EQ(failure.message, failures_[at].message);
        }
        return error;
    }
    // The suffix of each save found, in the scan's order.
    std::vector<std::string> Suffixes() const
    {
        std::vector<std::string> suffixes;
        for (const FoundSave& save : scan_.saves)
            suffixes.push_back(save.suffix);
        return suffixes;
    }
    // The path is relative to the game folder and the time is in nanoseconds since 1970. The time
    // is set last because writing the file would itself change it.
    void WriteSave(const std::string& relative, std::int64_t modified, const SaveBuilder& save = SaveBuilder())
    {
        game_.writeSave(relative, save);
        game_.setModified(relative, modified);
    }

    TempGameFolder game_;
    // Some tests put stale values in here first, to show that a scan clears what an earlier one
    // left.
    SaveScan scan_;
    SaveScan measured_;  // the same folder scanned with the extents measured
    // Failures of the first scan in Scan, in the order reported; those of the two other passes are
    // kept apart and compared with these.
    std::vector<FileError> failures_;
};

struct EntryCase : Row {
    std::vector<std::uint8_t> save;
    std::string entry;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SaveEntries : public SaveScanTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SaveEntries, DescribeTheHeader)
{
    game_.writeBytes("SAVES/DKSAVE2.SAV", GetParam().save);
    Scan();
    // Stops here if there is no entry, as the next line reads the first one.
    ASSERT_EQ(scan_.entries.size(), 1u);
    EXPECT_EQ(scan_.entries[0], GetParam().entry);
    EXPECT_TRUE(failures_.empty());
}

// Overwrites bytes in a copy and never lengthens it, so at plus the length of bytes must not
// exceed the size of the save.
std::vector<std::uint8_t> WithBytes(std::vector<std::uint8_t> save, std::size_t at, const std::string& bytes)
{
    std::copy(bytes.begin(), bytes.end(), save.begin() + static_cast<std::ptrdiff_t>(at));
    return save;
}

// The header counts months from 0 and the entry from 1, so month 2 shows as 3 and -3 as -2.
// Whatever is cut off reads as 0: at 108 bytes the year and month are left, but day and hour
// become 0. An empty file has two empty texts, hence the three spaces, and month 0 shown as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveEntries,
    ::testing::Values(
        EntryCase{{"Example"}, SaveBuilder().texts("A", "B").date(1415, 2, 9, 14).bytes(),
                  "DKSAVE2.SAV A B 1415/3/9  14"},
        EntryCase{{"DecemberIsTwelve"}, SaveBuilder().texts("A", "B").date(1400, 11, 31, 0).bytes(),
                  "DKSAVE2.SAV A B 1400/12/31  0"},
        EntryCase{{"NegativeValuesKeepTheirSign"}, SaveBuilder().texts("A", "B").date(-5, -3, -1, -7).bytes(),
                  "DKSAVE2.SAV A B -5/-2/-1  -7"},
        // The first text runs into the second without a NUL; bytes 101 to
        // 103 are no part of the second text.
        EntryCase{{"FullTextsWithoutNul"},
                  WithBytes(SaveBuilder().texts(std::string(21, 'a'), std::string(80, 'b')).date(1, 0, 1, 1).bytes(),
                            101, "ZZZ"),
                  "DKSAVE2.SAV " + std::string(21, 'a') + " " + std::string(80, 'b') + " 1/1/1  1"},
        EntryCase{{"HighBytesPassThrough"}, SaveBuilder().texts("J\xF6rg", "\xC4rger").date(1400, 0, 1, 2).bytes(),
                  "DKSAVE2.SAV J\xF6rg \xC4rger 1400/1/1  2"},
        EntryCase{{"SaveCutInTheDate"}, SaveBuilder().texts("A", "B").date(1415, 2, 9, 14).truncateTo(108).bytes(),
                  "DKSAVE2.SAV A B 1415/3/0  0"},
        EntryCase{{"EmptyFile"}, {}, "DKSAVE2.SAV   0/1/0  0"}),
    RowName);

struct NewestCase : Row {
    std::int64_t modified1, modified2, modified3;  // of DKSAVE1..3.SAV
    std::string newest;
};

class NewestSave : public SaveScanTest, public ::testing::WithParamInterface<NewestCase> {};

// The times choose the newest save but do not order the list: the suffixes come out as 1, 2, 3 in
// each case.
TEST_P(NewestSave, LatestLastWriteTimeToTheMillisecond)
{
    const NewestCase& c = GetParam();
    WriteSave("SAVES/DKSAVE1.SAV", c.modified1);
    WriteSave("SAVES/DKSAVE2.SAV", c.modified2);
    WriteSave("SAVES/DKSAVE3.SAV", c.modified3);
    Scan();
    EXPECT_EQ(scan_.newestSuffix, c.newest);
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE" + c.newest + ".SAV");
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1", "2", "3"}));
}

// kT is 01:46:40, so kT + 999 ms ends in 400999 as a key and kT + 1000 ms in 410000; the carry
// into the next second must still sort as later. On a tie the save listed first wins, which is
// DKSAVE1 when all are equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewestSave,
    ::testing::Values(NewestCase{{"LatestWins"}, kT, kT + 5 * kMs, kT + 1 * kMs, "2"},
                      NewestCase{{"FirstNameIsNewest"}, kT + 2 * kMs, kT, kT + 1 * kMs, "1"},
                      NewestCase{{"OneMillisecondApart"}, kT + 999 * kMs, kT + 1000 * kMs, kT, "2"},
                      NewestCase{{"YearsApart"}, kT, kT - 400 * 24 * 3600 * kSecond, kT - kMs, "1"},
                      // DKSAVE3 is later by 0.8 ms, but within the same millisecond.
                      NewestCase{{"SameMillisecondFirstInByteOrder"}, kT, kT + 7 * kMs + 100000, kT + 7 * kMs + 900000,
                                 "2"},
                      NewestCase{{"AllEqual"}, kT, kT, kT, "1"}),
    RowName);

// A last-write time in the far future, as ext4 and others keep one (up to
// 2446 and beyond), still counts as the latest.
TEST_F(SaveScanTest, SaveWrittenAfter2262IsTheNewest)
{
    WriteSave("SAVES/DKSAVE1.SAV", kT);
    // Written without WriteSave, whose single count of nanoseconds cannot hold the year 2400; the
    // time is set below in whole seconds.
    game_.writeSave("SAVES/DKSAVE2.SAV", SaveBuilder());
    const std::string later = game_.path("SAVES/DKSAVE2.SAV");
#if TALLO_WINDOWS
    // A FILETIME reaches the year 30828; every Windows file system holds 2400.
    ASSERT_TRUE(SetModifiedTime(later, kSeconds2400, 0));
#else
    timespec times[2] = {{static_cast<time_t>(kSeconds2400), 0}, {static_cast<time_t>(kSeconds2400), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, later.c_str(), times, 0), 0) << std::strerror(errno);
    // A file system may store another time than the one asked for without reporting an error, so
    // the time is read back, and the test runs on only if it was kept.
    struct stat info {};
    ASSERT_EQ(::stat(later.c_str(), &info), 0);
    if (info.TALLO_STAT_MTIME.tv_sec != kSeconds2400)
        GTEST_SKIP() << "the file system cannot hold a last-write time in 2400";
#endif

    Scan();
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(scan_.newestSuffix, "2");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE2.SAV");
}

TEST_F(SaveScanTest, EmptySaveFolder)
{
    game_.mkdir("SAVES");
    // Leftovers of an earlier scan, all of which must be gone afterwards.
    scan_.entries = {"stale"};
    scan_.saves = {FoundSave{"DKSAVE9.SAV", "9", {}, {}, {}}};
    scan_.newestSuffix = "9";
    Scan();
    EXPECT_TRUE(scan_.entries.empty());
    EXPECT_TRUE(Suffixes().empty());
    EXPECT_EQ(scan_.newestSuffix, "");
    // With no save found, the path is the one an empty suffix gives, so it may name a file that
    // does not exist.
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE.SAV");
    EXPECT_TRUE(failures_.empty());
}

// A missing folder gives the same result as an empty one and is no error, unlike a folder that is
// there but cannot be listed.
TEST_F(SaveScanTest, MissingSaveFolder)
{
    scan_.entries = {"stale"};
    EXPECT_FALSE(Scan());
    EXPECT_TRUE(scan_.entries.empty());
    EXPECT_EQ(scan_.newestSuffix, "");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE.SAV");
    EXPECT_TRUE(failures_.empty());
}

TEST_F(SaveScanTest, OtherFilesAreNotSaves)
{
    WriteSave("SAVES/DKSAVE1.SAV", kT);
    // These files are a second later than the real save, so one wrongly taken for a save would
    // also show up as the newest.
    for (const char* other : {"DKSAVE1.BAK", "notes.txt", "XDKSAVE2.SAV", "DKSAVE2.SAV.old"})
        WriteSave(std::string("SAVES/") + other, kT + kSecond);
    Scan();
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE1.SAV");
}

TEST_F(SaveScanTest, NewerSavesThatCannotBeOpenedAreReportedAndSkipped)
{
    WriteSave("SAVES/DKSAVE3.SAV", kT, SaveBuilder().texts("A", "B").date(1415, 2, 9, 14));
    // A folder with a save's name, ten seconds later than the real save: by time alone it would be
    // the newest.
    game_.mkdir("SAVES/DKSAVE5.SAV");
    game_.setModified("SAVES/DKSAVE5.SAV", kT + 10 * kSecond);
    // Always on POSIX; on Windows only where this user may make links.
    const bool linked = game_.symlink(game_.path("SAVES/gone"), "SAVES/DKSAVE7.SAV");
    Scan();

    // Where the link could not be made, the folder is the one failure left to expect.
    ASSERT_EQ(failures_.size(), linked ? 2u : 1u);
    EXPECT_EQ(failures_[0].path, game_.root() + "/SAVES/DKSAVE5.SAV");
    EXPECT_EQ(failures_[0].message, std::strerror(EISDIR));
    if (linked) {
        EXPECT_EQ(failures_[1].path, game_.root() + "/SAVES/DKSAVE7.SAV");
        EXPECT_EQ(failures_[1].message, std::strerror(ENOENT));
    }
    EXPECT_EQ(scan_.entries, (std::vector<std::string>{"DKSAVE3.SAV A B 1415/3/9  14"}));
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"3"}));
    EXPECT_EQ(scan_.newestSuffix, "3");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE3.SAV");
}

// The newest is found without opening the others; one that cannot be
// opened gives way to the next newest.
TEST_F(SaveScanTest, NewestIsFoundOpeningOnlyIt)
{
    // Saves 1 to 6 are written at kT plus their number in seconds, except 4, which gets kT + 9 s
    // and so is the latest that can be opened, without being first or last by name.
    for (int i = 1; i <= 6; ++i)
        WriteSave("SAVES/DKSAVE" + std::to_string(i) + ".SAV", kT + (i == 4 ? 9 : i) * kSecond);
    game_.mkdir("SAVES/DKSAVE9.SAV");
    game_.setModified("SAVES/DKSAVE9.SAV", kT + 20 * kSecond);
    LatestSave newest;
    std::vector<FileError> failures;
    {
        FileOpens opens;
        // Called directly and not through the fixture's Scan, which also reads the headers of the
        // other saves and would add their opens to the counts. DKSAVE9 at kT + 20 s is tried first
        // and fails, then DKSAVE4 opens and the search ends.
        EXPECT_FALSE(FindNewestSave(GameFolder(game_.root()), newest,
                                    [&failures](const FileError& e) { failures.push_back(e); }));
        EXPECT_EQ(opens.counts(), (std::map<std::string, int>{{game_.path("SAVES/DKSAVE4.SAV"), 1},
                                                               {game_.path("SAVES/DKSAVE9.SAV"), 1}}));
    }
    EXPECT_TRUE(newest.found);
    EXPECT_EQ(newest.suffix, "4");
    EXPECT_EQ(newest.path, "SAVES/DKSAVE4.SAV");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, game_.path("SAVES/DKSAVE9.SAV"));
    EXPECT_EQ(failures[0].message, std::strerror(EISDIR));
}

// Ends with the same empty result as a folder without saves; the reported failure is what tells
// them apart.
TEST_F(SaveScanTest, OnlyUnopenableSaves)
{
    game_.mkdir("SAVES/DKSAVE5.SAV");
    Scan();
    EXPECT_EQ(failures_.size(), 1u);
    EXPECT_TRUE(scan_.entries.empty());
    EXPECT_EQ(scan_.newestSuffix, "");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE.SAV");
}

TEST_F(SaveScanTest, SuffixesOfAnyLength)
{
    WriteSave("SAVES/DKSAVE3.SAV", kT);
    WriteSave("SAVES/DKSAVE12.SAV", kT + kMs);
    WriteSave("SAVES/DKSAVE123.SAV", kT + 3 * kMs);
    WriteSave("SAVES/DKSAVE.SAV", kT + 2 * kMs);
    Scan();

    // Byte order: '.' < '3', so DKSAVE12.SAV comes before DKSAVE123.SAV.
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"", "12", "123", "3"}));
    ASSERT_EQ(scan_.entries.size(), 4u);
    EXPECT_TRUE(scan_.entries[0].starts_with("DKSAVE.SAV "));
    EXPECT_TRUE(scan_.entries[2].starts_with("DKSAVE123.SAV "));
    EXPECT_EQ(scan_.newestSuffix, "123");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE123.SAV");

    // The save without a suffix is now 9 ms after kT and passes DKSAVE123 at 3 ms. Here the empty
    // suffix stands for a real file, though suffix and path look as they do when nothing was
    // found.
    game_.setModified("SAVES/DKSAVE.SAV", kT + 9 * kMs);
    Scan();
    EXPECT_EQ(scan_.newestSuffix, "");
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE.SAV");
}

TEST_F(SaveScanTest, SavesInSmallLetters)
{
    WriteSave("saves/dksave3.sav", kT, SaveBuilder().texts("A", "B").date(1415, 2, 9, 14));
    WriteSave("saves/dksave2.sav", kT - kSecond);
    Scan();
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"2", "3"}));
    // The entry shows the name in capitals, while fileName and newestPath keep the spelling on
    // disk, which is needed to open the file where case matters.
    EXPECT_EQ(scan_.entries[1], "DKSAVE3.SAV A B 1415/3/9  14");
    EXPECT_EQ(scan_.saves[1].fileName, "dksave3.sav");
    EXPECT_EQ(scan_.newestSuffix, "3");
    EXPECT_EQ(scan_.newestPath, "saves/dksave3.sav");
}

TEST_F(SaveScanTest, CaseVariantsOfOneSaveCountOnce)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    // The game's own spelling wins even over a newer variant.
    WriteSave("SAVES/DKSAVE3.SAV", kT, SaveBuilder().texts("Upper", "B"));
    WriteSave("SAVES/dksave3.sav", kT + kSecond, SaveBuilder().texts("Lower", "B"));
    WriteSave("SAVES/dksave2.sav", kT - kSecond);
    Scan();
    // The list follows the bytes of the names on disk, and 'D' sorts before 'd', so DKSAVE3.SAV
    // comes before dksave2.sav.
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"3", "2"}));
    EXPECT_TRUE(scan_.entries[0].starts_with("DKSAVE3.SAV Upper B "));
    EXPECT_EQ(scan_.newestPath, "SAVES/DKSAVE3.SAV");
}

// Of the names of one save, the first that can be read is the save: a
// broken name does not hide a good one.
struct TwinCase : Row {
    const char* unreadable;  // what stands at SAVES/DKSAVE2.SAV
};

class ReadableTwin : public SaveScanTest, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(ReadableTwin, IsListedAndCanBeTheNewest)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    if (std::string_view(GetParam().unreadable) == "folder") {
        game_.mkdir("SAVES/DKSAVE2.SAV");
    } else {
        // A link can be made only in a folder that exists, so the save folder comes first.
        game_.mkdir("SAVES");
        if (!game_.symlink(game_.path("SAVES/gone"), "SAVES/DKSAVE2.SAV"))
            GTEST_SKIP() << "this user may make no links";
    }
    WriteSave("SAVES/dksave2.sav", kT + kSecond, SaveBuilder().texts("Lower", "B"));
    WriteSave("SAVES/DKSAVE1.SAV", kT);

    EXPECT_FALSE(Scan());
    // The unreadable name is not reported, since another name of the same save could be read.
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Suffixes(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(scan_.entries[1].starts_with("DKSAVE2.SAV Lower B ")) << scan_.entries[1];
    EXPECT_EQ(scan_.newestPath, "SAVES/dksave2.sav");
    // Looking the save up by its suffix must lead to the same file that the scan listed.
    EXPECT_EQ(SavePathFor(GameFolder(game_.root()), "2"), "SAVES/dksave2.sav");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadableTwin,
                         ::testing::Values(TwinCase{{"BehindADanglingLink"}, "link"},
                                           TwinCase{{"BehindAFolder"}, "folder"}),
                         RowName);

// Both names are folders, so neither can be read. They count as one save, hence one failure and
// not two.
TEST_F(SaveScanTest, TwinsNoneReadableAreOneFailureOfTheGamesSpelling)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    game_.mkdir("SAVES/DKSAVE2.SAV");
    game_.mkdir("SAVES/dksave2.sav");
    EXPECT_FALSE(Scan());
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].path, game_.root() + "/SAVES/DKSAVE2.SAV");
    EXPECT_TRUE(scan_.entries.empty());
}

// A save folder that stands there but cannot be listed is an error of its
// own; the scan then lists nothing and names no save.
TEST_F(SaveScanTest, UnlistableSaveFolderIsAnError)
{
    WriteSave("saves/DKSAVE1.SAV", kT);
    // The folder moves away with its save and a plain file takes its name, so listing fails with
    // ENOTDIR. The save is kept for the second half, where a link makes it reachable again.
    std::filesystem::rename(game_.path("saves"), game_.path("elsewhere"));
    game_.writeBytes("saves", {0});
    scan_.entries = {"stale"};
    std::optional<FileError> error = Scan();
    ASSERT_TRUE(error);
    // Named as it stands on disk.
    EXPECT_EQ(error->Diagnostic(), std::string("saves: ") + std::strerror(ENOTDIR));
    EXPECT_TRUE(scan_.entries.empty());
    EXPECT_EQ(scan_.newestSuffix, "");
    // The check of the folder alone must give the same reason as the scan.
    EXPECT_EQ(CheckSaveFolder(GameFolder(game_.root()))->message, std::strerror(ENOTDIR));

    // A link to the folder's contents lists again, whatever the case.
    std::filesystem::remove(game_.path("saves"));
    if (!game_.symlink("elsewhere", "saves", true))
        GTEST_SKIP() << "this user may make no links";
    EXPECT_FALSE(Scan());
    EXPECT_EQ(scan_.newestPath, "saves/DKSAVE1.SAV");
    EXPECT_FALSE(CheckSaveFolder(GameFolder(game_.root())));
}

TEST_F(SaveScanTest, CaseVariantsWithoutTheGamesSpellingTakeTheFirst)
{
    if (FileNamesFoldCase())
        GTEST_SKIP() << "this file system takes names that differ only in case for one";
    WriteSave("SAVES/dksave3.sav", kT + kSecond, SaveBuilder().texts("Lower", "B"));
    WriteSave("SAVES/DkSave3.Sav", kT, SaveBuilder().texts("Mixed", "B"));
    Scan();
    ASSERT_EQ(scan_.entries.size(), 1u);
    // Without a name in full capitals, byte order decides: 'D' sorts before 'd', so DkSave3.Sav is
    // taken although the other is a second newer.
    EXPECT_TRUE(scan_.entries[0].starts_with("DKSAVE3.SAV Mixed B "));
    EXPECT_EQ(scan_.newestPath, "SAVES/DkSave3.Sav");
}

} // namespace

TEST(SavePathFor, SpellsTheFileAsOnDisk)
{
    TempGameFolder game;
    game.writeBytes("saves/dksave3.sav", {0});
    game.writeBytes("saves/DKSAVE4.SAV", {0});
    // Where names differing only in case are one file, this writes DKSAVE4.SAV again, and the
    // expected path for 4 holds there too.
    game.writeBytes("saves/dksave4.sav", {0});
    const GameFolder folder(game.root());
    EXPECT_EQ(SavePathFor(folder, "3"), "saves/dksave3.sav");
    EXPECT_EQ(SavePathFor(folder, "4"), "saves/DKSAVE4.SAV");
    // With no such save, the file name falls back to capitals, but the folder keeps its spelling
    // on disk.
    EXPECT_EQ(SavePathFor(folder, "9"), "saves/DKSAVE9.SAV");
    EXPECT_EQ(SavePathFor(folder, ""), "saves/DKSAVE.SAV");
}

TEST(SavePathFor, WithoutSaveFolder)
{
    TempGameFolder game;
    EXPECT_EQ(SavePathFor(GameFolder(game.root()), ""), "SAVES/DKSAVE.SAV");
}

namespace {

// A save's extent as the scan measures it, where its counts lie in the
// first read or past it, whole or cut short: the same as the report finds.
struct ExtentCase : Row {
    int blocks;
    int events;
    int places;
    // Where the save is cut (its size), or how many bytes follow its end;
    // neither for a whole save.
    std::optional<std::size_t> cutTo;
    std::size_t extraBytes;
    std::int64_t needed;  // what its counts say, or those left of them
};

class SaveExtents : public SaveScanTest, public ::testing::WithParamInterface<ExtentCase> {};

using namespace SaveLayout;

// Places are the last part of a save and are numbered from 0, so the offset of place number
// places, one past the last, is the length of the whole save. With 3 places, numbered 0 to 2, it
// is the offset of place 3.
constexpr std::int64_t Needed(int blocks, int events, int places)
{
    return PlaceOffset(blocks, events, places);
}

TEST_P(SaveExtents, AreWhatTheCountsSay)
{
    const ExtentCase& c = GetParam();
    SaveBuilder save;
    save.blocks(c.blocks);
    for (int i = 0; i < c.events; ++i)
        save.event(DeliverQuest(0, 1, 1, 2));
    for (int i = 0; i < c.places; ++i)
        save.place({"Place", 10, 10});
    std::vector<std::uint8_t> bytes = save.bytes();
    // The cut comes before the extra bytes are added; the second resize fills just the new bytes
    // and does nothing when there are none.
    if (c.cutTo)
        bytes.resize(*c.cutTo);
    bytes.resize(bytes.size() + c.extraBytes, 0x55);
    game_.writeBytes("SAVES/DKSAVE1.SAV", bytes);
    game_.writeItems(NumberedItems(3));

    ASSERT_FALSE(Scan());
    ASSERT_EQ(measured_.saves.size(), 1u);
    // Taken from measured_, because the scan behind scan_ leaves the extents at their defaults.
    const SaveExtent extent = measured_.saves[0].extent;
    EXPECT_EQ(extent.size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(extent.needed, c.needed);
    // Ending early means having fewer bytes than the counts ask for; surplus bytes at the end do
    // not count as such.
    EXPECT_EQ(extent.endsEarly(), c.cutTo.has_value());

    // The report's own measure of the same save.
    GameFiles files;
    // Opens the same file the way the report does, so that the scan's shorter way of measuring
    // cannot drift from it.
    ASSERT_FALSE(files.OpenGameFiles(GameFolder(game_.root()), "SAVES/DKSAVE1.SAV"));
    EXPECT_EQ(files.saveExtent(), extent);
}

// A count that is cut off reads as 0, and one that is still there is believed even if its data is
// gone. Cut at 2000 bytes, the save keeps its 30 events in the sum but no places; cut after 50 of
// 100 places, it still needs all 100. In the row Empty, cutTo is 0 and not unset: the file has no
// bytes, yet a save whose counts are all 0 needs some, so it ends early.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveExtents,
    ::testing::Values(
        ExtentCase{{"Whole"}, 2, 30, 400, {}, 0, Needed(2, 30, 400)},
        ExtentCase{{"LongerThanItsCounts"}, 2, 30, 40, {}, 100, Needed(2, 30, 40)},
        ExtentCase{{"Empty"}, 0, 0, 0, 0, 0, Needed(0, 0, 0)},
        // All of it lies in the first read; the counts cut off read as 0.
        ExtentCase{{"CutInTheHeader"}, 2, 30, 400, 60, 0, Needed(0, 0, 0)},
        ExtentCase{{"CutInTheEvents"}, 2, 30, 400, 2000, 0, Needed(2, 30, 0)},
        ExtentCase{{"CutInTheLastPlace"}, 2, 30, 400, Needed(2, 30, 400) - 1, 0, Needed(2, 30, 400)},
        // The place count lies past the first 8 KiB: the whole save is read.
        ExtentCase{{"ManyEventsWhole"}, 0, 300, 100, {}, 0, Needed(0, 300, 100)},
        ExtentCase{{"ManyEventsCutBeforeThePlaceCount"}, 0, 300, 100, 12000, 0, Needed(0, 300, 0)},
        ExtentCase{{"ManyEventsCutInThePlaces"}, 0, 300, 100, Needed(0, 300, 50), 0, Needed(0, 300, 100)},
        // So does the event count, past 20 blocks.
        ExtentCase{{"ManyBlocksWhole"}, 20, 5, 10, {}, 0, Needed(20, 5, 10)},
        ExtentCase{{"ManyBlocksCutInTheBlocks"}, 20, 5, 10, 9000, 0, Needed(20, 0, 0)}),
    RowName);

} // namespace
