// The player's notes, pins and hidden quests, kept per party in a data
// folder of the test's own: they come back as they were left, each party
// has its own, they follow a game folder that is moved, identical quests
// keep their own, a damaged file is kept aside and said, and a folder that
// cannot be written gives a problem rather than a crash.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TempGameFolder.h"
#include "TestRows.h"
#include "WriteTargets.h"
#include "core/GameFiles.h"
#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/QuestNotes.h"

namespace {

SaveHeader Party(const std::string& first, const std::string& second)
{
    SaveHeader header;
    header.firstText = first;
    header.secondText = second;
    return header;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString Path(const std::string& path)
{
    return QString::fromStdString(path);
}

// The files of a folder, by name.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A game of `save` in a fresh folder, and its report.
struct Game {
    TempGameFolder folder;
    Report report;

    explicit Game(const SaveBuilder& save)
    {
        folder.writeItems(NumberedItems(8));
        folder.writeSave("SAVES/DKSAVE1.SAV", save);
        load();
    }
    void load()
    {
        report = Report();
        const auto error = LoadReport(GameFolder(folder.root()), {"SAVES/DKSAVE1.SAV", "1"}, report);
        if (error)
            qFatal("cannot load the test's save: %s", error->Diagnostic().c_str());
    }
    GameFolder game() const { return GameFolder(folder.root()); }
};

// The identity keys of a report's quests, in its order.
std::vector<std::string> KeysOf(const Report& report)
{
    std::vector<std::string> keys;
    for (const QuestIdentity& identity : IdentitiesOf(report))
        keys.push_back(IdentityKey(identity));
    return keys;
}

// A notes file that is not as the program writes it.
struct DamagedRow : Row {
    QByteArray bytes;
};

// A data folder that cannot take the notes file, and the words the
// problem gives for it.
struct UnwritableRow : Row {
    // Makes the folder below `scene`; empty, or why it cannot be here.
    std::function<std::string(writetargets::Scene& scene, QString& folder)> make;
    QString reason;
};

}  // namespace

Q_DECLARE_METATYPE(SaveHeader)
Q_DECLARE_METATYPE(DamagedRow)
Q_DECLARE_METATYPE(UnwritableRow)

class TestQuestNotes : public QObject {
    Q_OBJECT

private slots:
    void marksComeBackAsLeft();
    void eachPartyHasItsOwnFile_data();
    void eachPartyHasItsOwnFile();
    void notesFollowAMovedGameFolder();
    void identicalQuestsKeepTheirOwnNotes();
    void aDamagedFileIsKeptAside_data();
    void aDamagedFileIsKeptAside();
    void anUnreadableFileIsNeverWrittenOver();
    void aFolderThatCannotBeWrittenGivesAProblem_data();
    void aFolderThatCannotBeWrittenGivesAProblem();
};

// Notes, pins and hidden quests are written as they change and read back
// by another run; a mark emptied again leaves the file.
void TestQuestNotes::marksComeBackAsLeft()
{
    QTemporaryDir data;
    TempGameFolder game;
    const QString folder = data.filePath(QStringLiteral("notes"));
    const SaveHeader party = Party("Hans", "A party of four");
    {
        QuestNotes notes(folder);
        QVERIFY(!notes.isOpen());
        // Nothing to keep before a party is opened.
        QVERIFY(!notes.setNote("a", QStringLiteral("lost")));
        QVERIFY(notes.mark("a").isEmpty());

        QSignalSpy changed(&notes, &QuestNotes::marksChanged);
        QVERIFY(!notes.openParty(party, GameFolder(game.root())));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toString(), QString());
        // Read only when asked: opening makes no file.
        QVERIFY(!QFileInfo::exists(notes.path()));

        QVERIFY(!notes.setNote("DeliverItem:3:1:0:1:1400-1-1:0", QStringLiteral("Ask the smith in Köln \"first\"")));
        QVERIFY(!notes.setPinned("DeliverItem:3:1:0:1:1400-1-1:0", true));
        QVERIFY(!notes.setHidden("Raubritter:0:2:5:0:1401-2-3:1", true));
        QVERIFY(!notes.setNote("ReturnItem:4:1:0:0:1400-1-1:0", QStringLiteral("gone again")));
        QVERIFY(!notes.setNote("ReturnItem:4:1:0:0:1400-1-1:0", QString()));
        QCOMPARE(changed.count(), 5);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("DeliverItem:3:1:0:1:1400-1-1:0"));
        // The same mark again is no change.
        QVERIFY(!notes.setPinned("DeliverItem:3:1:0:1:1400-1-1:0", true));
        QCOMPARE(changed.count(), 5);
        QCOMPARE(QFileInfo(notes.path()).fileName(), QuestNotes::fileNameOf(party));
        QVERIFY(QuestNotes::fileNameOf(party).startsWith(QStringLiteral("party-")));
    }
    QuestNotes again(folder);
    QVERIFY(!again.openParty(party, GameFolder(game.root())));
    const std::map<std::string, QuestMark> expected{
        {"DeliverItem:3:1:0:1:1400-1-1:0", {QStringLiteral("Ask the smith in Köln \"first\""), true, false}},
        {"Raubritter:0:2:5:0:1401-2-3:1", {QString(), false, true}},
    };
    QCOMPARE(again.marks().size(), expected.size());
    for (const auto& [key, mark] : expected) {
        QCOMPARE(again.mark(key).note, mark.note);
        QCOMPARE(again.mark(key).pinned, mark.pinned);
        QCOMPARE(again.mark(key).hidden, mark.hidden);
    }
    // Only the notes file, no temporary left; the game's folder untouched.
    QCOMPARE(FilesIn(folder), QStringList{QuestNotes::fileNameOf(party)});
    QVERIFY(std::filesystem::is_empty(game.root()));
}

void TestQuestNotes::eachPartyHasItsOwnFile_data()
{
    QTest::addColumn<SaveHeader>("first");
    QTest::addColumn<SaveHeader>("second");
    QTest::newRow("AnotherLeader") << Party("Hans", "A party of four") << Party("Grete", "A party of four");
    QTest::newRow("AnotherPartyName") << Party("Hans", "A party of four") << Party("Hans", "A party of three");
    // The texts' border counts: not one text of both run together.
    QTest::newRow("TheTextsSplitElsewhere") << Party("Hans", "A party") << Party("HansA", " party");
}

// Two parties' notes live apart: the same quest's key has a note in each.
void TestQuestNotes::eachPartyHasItsOwnFile()
{
    QFETCH(SaveHeader, first);
    QFETCH(SaveHeader, second);
    QTemporaryDir data;
    TempGameFolder game;
    QVERIFY(QuestNotes::fileNameOf(first) != QuestNotes::fileNameOf(second));

    QuestNotes notes(data.path());
    QVERIFY(!notes.openParty(first, GameFolder(game.root())));
    QVERIFY(!notes.setNote("k", QStringLiteral("first party")));
    QVERIFY(!notes.openParty(second, GameFolder(game.root())));
    QVERIFY(notes.mark("k").isEmpty());
    QVERIFY(!notes.setNote("k", QStringLiteral("second party")));
    QVERIFY(!notes.setPinned("k", true));

    QuestNotes later(data.path());
    QVERIFY(!later.openParty(first, GameFolder(game.root())));
    QCOMPARE(later.mark("k"), (QuestMark{QStringLiteral("first party"), false, false}));
    QVERIFY(!later.openParty(second, GameFolder(game.root())));
    QCOMPARE(later.mark("k"), (QuestMark{QStringLiteral("second party"), true, false}));
    QCOMPARE(FilesIn(data.path()).size(), 2);
}

// The notes belong to the party, not to where its game lies: a copy of
// the game folder elsewhere shows them, and neither folder is written.
void TestQuestNotes::notesFollowAMovedGameFolder()
{
    QTemporaryDir data;
    SaveBuilder save = DeliverQuests(3, "Wanderer");
    Game original(save);
    const auto before = writetargets::Snapshot(original.folder.root());
    const std::vector<std::string> keys = KeysOf(original.report);
    QCOMPARE(keys.size(), std::size_t(3));
    {
        QuestNotes notes(data.path());
        QVERIFY(!notes.openParty(original.report.header(), original.game()));
        QVERIFY(!notes.setNote(keys[1], QStringLiteral("the second one")));
    }
    TempGameFolder moved;
    std::filesystem::copy(original.folder.root(), moved.root(), std::filesystem::copy_options::recursive);
    Report there;
    QVERIFY(!LoadReport(GameFolder(moved.root()), {"SAVES/DKSAVE1.SAV", "1"}, there));

    QCOMPARE(KeysOf(there), keys);

    QuestNotes notes(data.path());
    QVERIFY(!notes.openParty(there.header(), GameFolder(moved.root())));
    QCOMPARE(notes.mark(keys[1]).note, QStringLiteral("the second one"));
    QVERIFY(notes.mark(keys[0]).isEmpty());
    QVERIFY(!notes.setPinned(keys[0], true));
    QVERIFY(writetargets::Snapshot(original.folder.root()) == before);
    QVERIFY(writetargets::Snapshot(moved.root()) == before);
}

// Three quests alike in everything the save tells: each keeps its own
// note from one save to the next, also when a new quest comes before them.
void TestQuestNotes::identicalQuestsKeepTheirOwnNotes()
{
    QTemporaryDir data;
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 2, 9, 14);
    save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    for (int i = 0; i < 3; ++i)
        save.event(DeliverQuest(2, 3, 0, 1));
    Game game(save);
    const std::vector<std::string> keys = KeysOf(game.report);
    QCOMPARE(keys.size(), std::size_t(3));
    QCOMPARE(std::set<std::string>(keys.begin(), keys.end()).size(), std::size_t(3));
    {
        QuestNotes notes(data.path());
        QVERIFY(!notes.openParty(game.report.header(), game.game()));
        for (std::size_t i = 0; i < 3; ++i)
            QVERIFY(!notes.setNote(keys[i], QStringLiteral("copy %1").arg(i)));
    }

    // The next save: another quest of another item first, the three after it.
    SaveBuilder next;
    next.texts("Hans", "A party of four").date(1404, 3, 1, 9);
    next.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    next.event(DeliverQuest(2, 4, 0, 1));
    for (int i = 0; i < 3; ++i)
        next.event(DeliverQuest(2, 3, 0, 1));
    game.folder.writeSave("SAVES/DKSAVE1.SAV", next);
    game.load();
    const std::vector<std::string> later = KeysOf(game.report);
    QCOMPARE(later.size(), std::size_t(4));
    QuestNotes notes(data.path());
    QVERIFY(!notes.openParty(game.report.header(), game.game()));
    QVERIFY(notes.mark(later[0]).isEmpty());
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(notes.mark(later[i + 1]).note, QStringLiteral("copy %1").arg(i));
}

void TestQuestNotes::aDamagedFileIsKeptAside_data()
{
    QTest::addColumn<DamagedRow>("row");
    const DamagedRow rows[] = {
        {{"NotJson"}, "this is no JSON"},
        {{"CutShort"}, R"({"format": "tallo-quest-notes", "version": 1, "quests": {"k": {"note": "hal)"},
        {{"AnArray"}, R"([1, 2, 3])"},
        {{"AnotherProgramsJson"}, R"({"name": "something else"})"},
        {{"ANewerVersion"}, R"({"format": "tallo-quest-notes", "version": 2, "quests": {}})"},
        {{"ANoteOfTheWrongType"}, R"({"format": "tallo-quest-notes", "version": 1, "quests": {"k": {"note": 7}}})"},
        {{"AnUnknownField"},
         R"({"format": "tallo-quest-notes", "version": 1, "quests": {"k": {"note": "x", "colour": "red"}}})"},
        {{"QuestsNotAnObject"}, R"({"format": "tallo-quest-notes", "version": 1, "quests": []})"},
        {{"Empty"}, ""},
    };
    for (const DamagedRow& row : rows)
        QTest::newRow(row.name) << row;
}

// A file the program cannot take is moved aside, byte for byte, with a
// problem that names both files; the party starts afresh and its next note
// is written to a new file.
void TestQuestNotes::aDamagedFileIsKeptAside()
{
    QFETCH(DamagedRow, row);
    QTemporaryDir data;
    TempGameFolder game;
    const SaveHeader party = Party("Hans", "A party of four");
    const QString path = data.filePath(QuestNotes::fileNameOf(party));
    WriteFile(path, row.bytes);

    QuestNotes notes(data.path());
    const std::optional<NotesProblem> problem = notes.openParty(party, GameFolder(game.root()));
    QVERIFY(problem);
    QCOMPARE(problem->kind, NotesProblem::Kind::SetAside);
    QCOMPARE(problem->path, path);
    const QString stem = QFileInfo(path).completeBaseName();
    QVERIFY2(QFileInfo(problem->aside).fileName().startsWith(stem + QStringLiteral(".damaged-")),
             qPrintable(problem->aside));
    QVERIFY(problem->aside.endsWith(QStringLiteral(".json")));
    QCOMPARE(ReadFile(problem->aside), row.bytes);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(problem->text().contains(problem->aside));
    QVERIFY(problem->text().contains(path));
    QVERIFY(notes.marks().empty());

    QVERIFY(!notes.setNote("k", QStringLiteral("fresh")));
    QuestNotes later(data.path());
    QVERIFY(!later.openParty(party, GameFolder(game.root())));
    QCOMPARE(later.mark("k").note, QStringLiteral("fresh"));
    // Damaged once more: a second file aside, the first kept.
    WriteFile(path, row.bytes + "!");
    QuestNotes third(data.path());
    const std::optional<NotesProblem> again = third.openParty(party, GameFolder(game.root()));
    QVERIFY(again && again->kind == NotesProblem::Kind::SetAside);
    QVERIFY(again->aside != problem->aside);
    QCOMPARE(ReadFile(problem->aside), row.bytes);
    QCOMPARE(ReadFile(again->aside), row.bytes + "!");
}

// A notes file that is there but cannot be read is said, and no change is
// written over it: it may hold the player's notes still.
void TestQuestNotes::anUnreadableFileIsNeverWrittenOver()
{
    QTemporaryDir data;
    TempGameFolder game;
    const SaveHeader party = Party("Hans", "A party of four");
    // A folder in the file's place cannot be read as a file, by root either.
    const QString path = data.filePath(QuestNotes::fileNameOf(party));
    QVERIFY(QDir().mkpath(path));
    QVERIFY(QDir(path).exists());

    QuestNotes notes(data.path());
    const std::optional<NotesProblem> problem = notes.openParty(party, GameFolder(game.root()));
    QVERIFY(problem);
    QCOMPARE(problem->kind, NotesProblem::Kind::NotRead);
    QVERIFY(!problem->reason.isEmpty());
    QVERIFY(problem->text().contains(path));

    const std::optional<NotesProblem> written = notes.setNote("k", QStringLiteral("kept for now"));
    QVERIFY(written);
    QCOMPARE(written->kind, NotesProblem::Kind::NotWritten);
    QCOMPARE(notes.mark("k").note, QStringLiteral("kept for now"));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(FilesIn(data.path()), QStringList());
}

void TestQuestNotes::aFolderThatCannotBeWrittenGivesAProblem_data()
{
    QTest::addColumn<UnwritableRow>("row");
    const UnwritableRow rows[] = {
        {{"AReadOnlyFolder"},
         [](writetargets::Scene& scene, QString& folder) -> std::string {
             folder = Path(scene.scratch.path("ro"));
             if (::geteuid() == 0)
                 return scene.MountTmpfs("ro", 64, true) ? std::string() : "cannot mount a read-only file system";
             scene.scratch.mkdir("ro");
             ::chmod(scene.scratch.path("ro").c_str(), 0555);
             return {};
         },
         QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EROFS : EACCES))},
        {{"AFolderUnderAFile"},
         [](writetargets::Scene& scene, QString& folder) -> std::string {
             scene.scratch.writeBytes("file", {'x'});
             folder = Path(scene.scratch.path("file/notes"));
             return {};
         },
         QStringLiteral("could not be made")},
        // A data folder set inside the game's: the write rule refuses it.
        {{"TheGamesFolder"},
         [](writetargets::Scene& scene, QString& folder) -> std::string {
             folder = Path(scene.game.path("SAVES"));
             return {};
         },
         QString::fromLatin1(kGameFolderRefusal.data(), static_cast<qsizetype>(kGameFolderRefusal.size()))},
    };
    for (const UnwritableRow& row : rows)
        QTest::newRow(row.name) << row;
}

// The change is kept for the run and the problem says why it is not saved.
void TestQuestNotes::aFolderThatCannotBeWrittenGivesAProblem()
{
    QFETCH(UnwritableRow, row);
    writetargets::Scene scene;
    QString folder;
    if (const std::string skip = row.make(scene, folder); !skip.empty())
        QSKIP(skip.c_str());
    const auto before = writetargets::Snapshot(scene.game.root());

    QuestNotes notes(folder);
    QVERIFY(!notes.openParty(Party("Hans", "A party of four"), GameFolder(scene.game.root())));
    const std::optional<NotesProblem> problem = notes.setNote("k", QStringLiteral("a note"));
    QVERIFY(problem);
    QCOMPARE(problem->kind, NotesProblem::Kind::NotWritten);
    QVERIFY2(problem->reason.contains(row.reason), qPrintable(problem->reason));
    QVERIFY(problem->text().contains(problem->reason));
    QCOMPARE(notes.mark("k").note, QStringLiteral("a note"));
    // Each change says so again; the game is as it was.
    QVERIFY(notes.setPinned("k", true));
    QVERIFY(notes.mark("k").pinned);
    QVERIFY(writetargets::Snapshot(scene.game.root()) == before);
}

QTEST_GUILESS_MAIN(TestQuestNotes)
#include "test_QuestNotes.moc"
