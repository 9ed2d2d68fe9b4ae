// The report document on game folders of the tests' own: it reads the game
// only when asked (New, Open, another folder), says each load once, tells
// why there is no report for each kind of failure, keeps a save the game is
// still writing from a reload that follows the saves, and gives the caption
// its title.

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "FileOpens.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/FileRead.h"
#include "core/Report.h"
#include "layout/CoreText.h"
#include "layout/GameText.h"
#include "ui/CommandLine.h"
#include "ui/GameReading.h"
#include "ui/ProblemNotice.h"
#include "ui/ReportDocument.h"

namespace {

// Writes SAVES/DKSAVE<suffix>.SAV, written `second` seconds into 2020.
void WriteSave(const TempGameFolder& folder, const std::string& suffix, const SaveBuilder& save, int second)
{
    const std::string path = "SAVES/DKSAVE" + suffix + ".SAV";
    folder.writeSave(path, save);
    folder.setModified(path, (1577836800LL + second) * 1000000000LL);
}

// A game with the item list, an older save "1" of one quest and a newer
// save "2" of two.
void WriteGame(const TempGameFolder& folder)
{
    folder.writeItems(NumberedItems(8));
    WriteSave(folder, "1", DeliverQuests(1, "Older"), 10);
    WriteSave(folder, "2", DeliverQuests(2, "Newer"), 20);
}

// One way of asking the document to load, and what it then shows.
struct AskRow : Row {
    std::function<void(ReportDocument&, const TempGameFolder& other)> ask;
    std::string suffix;  // of the save reported on
    int lines;
    bool otherFolder;
};

// One folder fault and the problem it comes to.
struct ProblemRow : Row {
    std::function<void(const TempGameFolder&)> make;
    std::function<void(ReportDocument&)> load;
    ReportProblem::Kind kind;
    std::string path;  // of the error, relative to the game folder
    bool asStands;     // the error names the path as it stands, not from the game folder
    int number;        // the error's errno; 0 for a reason of the program's own
    int stopMessages;  // told at once in a message box
};

void ReloadNewest(ReportDocument& document)
{
    document.reloadNewest();
}


} // namespace

Q_DECLARE_METATYPE(AskRow)
Q_DECLARE_METATYPE(ProblemRow)
Q_DECLARE_METATYPE(Reload)

class TestReportDocument : public QObject {
    Q_OBJECT

private slots:
    void readsNothingUntilAsked();
    void loadsWhenAsked_data();
    void loadsWhenAsked();
    void problemOfEachFault_data();
    void problemOfEachFault();
    void aGameFolderThatIsNoFolder_data();
    void aGameFolderThatIsNoFolder();
    void diagnosticsGoToTheirLoggingCategory();
    void aSaveNamedOutsideAnyGame();
    void aLoadReplacesTheReportOrTheProblem();
    void aSaveThatEndsEarly_data();
    void aSaveThatEndsEarly();
    void aNamedSaveIsReadAlone_data();
    void aNamedSaveIsReadAlone();
    void aReportWithoutLinesHasItsQuests();
    void title_data();
    void title();
    void followingTheSavesTellsWhatChanged_data();
    void followingTheSavesTellsWhatChanged();
};

// Made on a folder, the document holds nothing; the report it loads stays
// as it was loaded while the game writes its saves.
void TestReportDocument::readsNothingUntilAsked()
{
    TempGameFolder folder;
    WriteGame(folder);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    QSignalSpy changed(&document, &ReportDocument::reportChanged);

    QVERIFY(!document.report());
    QVERIFY(!document.problem());
    QVERIFY(document.saves().saves.empty());
    QCOMPARE(document.title(), QStringLiteral("Untitled"));
    QCOMPARE(changed.count(), 0);

    document.reloadNewest();
    QCOMPARE(changed.count(), 1);
    const std::shared_ptr<const Report> loaded = document.report();
    QVERIFY(loaded);
    QCOMPARE(loaded->saveSuffix(), std::string("2"));
    QCOMPARE(loaded->lineCount(), 6);
    // The saves are listed when first asked for, then kept until a load.
    QCOMPARE(document.saves().saves.size(), std::size_t{2});

    // The game writes a newer save and rewrites the one shown.
    WriteSave(folder, "2", DeliverQuests(4, "Newer"), 20);
    WriteSave(folder, "3", DeliverQuests(3, "Newest"), 30);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(document.report(), loaded);
    QCOMPARE(loaded->lineCount(), 6);
    QCOMPARE(document.saves().saves.size(), std::size_t{2});
}

void TestReportDocument::loadsWhenAsked_data()
{
    QTest::addColumn<AskRow>("row");
    const AskRow rows[] = {
        {{"New finds the save written since"},
         [](ReportDocument& document, const TempGameFolder&) { document.reloadNewest(); }, "3", 9, false},
        {{"Open loads the save chosen"},
         [](ReportDocument& document, const TempGameFolder&) { document.openSave("1"); }, "1", 3, false},
        {{"Open of the shown save reads it again"},
         [](ReportDocument& document, const TempGameFolder&) { document.openSave("2"); }, "2", 12, false},
        {{"another folder gives its newest save"},
         [](ReportDocument& document, const TempGameFolder& other) {
             document.setFolder(GameFolder(other.root()));
         },
         "5", 15, true},
    };
    for (const AskRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestReportDocument::loadsWhenAsked()
{
    QFETCH(AskRow, row);
    TempGameFolder folder;
    WriteGame(folder);
    TempGameFolder other;
    other.writeItems(NumberedItems(8));
    WriteSave(other, "5", DeliverQuests(5, "Elsewhere"), 10);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    document.reloadNewest();
    // Meanwhile the game rewrites the shown save and writes a newer one.
    WriteSave(folder, "2", DeliverQuests(4, "Newer"), 20);
    WriteSave(folder, "3", DeliverQuests(3, "Newest"), 30);
    QSignalSpy changed(&document, &ReportDocument::reportChanged);
    QSignalSpy folderChanged(&document, &ReportDocument::folderChanged);

    row.ask(document, other);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(folderChanged.count(), row.otherFolder ? 1 : 0);
    QCOMPARE(document.folder().root(), row.otherFolder ? other.root() : folder.root());
    QVERIFY(!document.problem());
    QVERIFY(document.report());
    QCOMPARE(document.saveSuffix(), row.suffix);
    QCOMPARE(document.report()->saveSuffix(), row.suffix);
    QCOMPARE(document.report()->savePath(), "SAVES/DKSAVE" + row.suffix + ".SAV");
    QCOMPARE(document.report()->lineCount(), row.lines);
}

void TestReportDocument::problemOfEachFault_data()
{
    using Kind = ReportProblem::Kind;
    const auto items = [](const TempGameFolder& folder) { folder.writeItems(NumberedItems(8)); };
    const auto save = [](const TempGameFolder& folder) { WriteSave(folder, "1", DeliverQuests(2), 10); };
    QTest::addColumn<ProblemRow>("row");
    const ProblemRow rows[] = {
        {{"an empty folder holds no game"}, [](const TempGameFolder&) {}, ReloadNewest, Kind::NoGame,
         "SAVES/DKSAVE.SAV", false, ENOENT, 0},
        {{"an empty save folder holds no save"},
         [items](const TempGameFolder& folder) {
             items(folder);
             folder.mkdir("SAVES");
         },
         ReloadNewest, Kind::NoSave, "SAVES/DKSAVE.SAV", false, ENOENT, 0},
        {{"the item list is missing"}, save, ReloadNewest, Kind::NoItemList, "darkland.lst", false, ENOENT, 0},
        {{"the item list is a folder"},
         [save](const TempGameFolder& folder) {
             save(folder);
             folder.mkdir("darkland.lst");
         },
         ReloadNewest, Kind::Unreadable, "darkland.lst", false, EISDIR, 0},
        {{"the save folder is a file"},
         [items](const TempGameFolder& folder) {
             items(folder);
             folder.writeBytes("SAVES", {0});
         },
         ReloadNewest, Kind::SaveFolderUnreadable, "SAVES", true, ENOTDIR, 1},
        {{"the save opened is gone"},
         [items, save](const TempGameFolder& folder) {
             items(folder);
             save(folder);
         },
         [](ReportDocument& document) {
             document.reloadNewest();
             document.openSave("9");
         },
         Kind::Unreadable, "SAVES/DKSAVE9.SAV", false, ENOENT, 0},
        {{"a save named that is not there, among others"},
         [items, save](const TempGameFolder& folder) {
             items(folder);
             save(folder);
         },
         [](ReportDocument& document) { document.openNamedSave("9"); }, Kind::Unreadable, "SAVES/DKSAVE9.SAV",
         false, ENOENT, 0},
        // The save asked for is said, not that the folder has none.
        {{"a save named, in a save folder without saves"},
         [items](const TempGameFolder& folder) {
             items(folder);
             folder.mkdir("SAVES");
         },
         [](ReportDocument& document) { document.openNamedSave("9"); }, Kind::Unreadable, "SAVES/DKSAVE9.SAV",
         false, ENOENT, 0},
        {{"a save named, the save folder a file"},
         [items](const TempGameFolder& folder) {
             items(folder);
             folder.writeBytes("SAVES", {0});
         },
         [](ReportDocument& document) { document.openNamedSave("1"); }, Kind::SaveFolderUnreadable, "SAVES", true,
         ENOTDIR, 1},
        {{"following the saves, a save cut short"},
         [items](const TempGameFolder& folder) {
             items(folder);
             SaveBuilder cut = DeliverQuests(2);
             WriteSave(folder, "1", cut.truncateTo(cut.bytes().size() - 1), 10);
         },
         [](ReportDocument& document) { document.reloadNewest(Reload::FollowingSaves); }, Kind::Unreadable, "SAVES/DKSAVE1.SAV", false,
         0, 0},
    };
    for (const ProblemRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestReportDocument::problemOfEachFault()
{
    QFETCH(ProblemRow, row);
    TempGameFolder folder;
    row.make(folder);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    QStringList told;
    connect(&document, &ReportDocument::stopMessage, this, [&told](const QString& text) { told << text; });

    row.load(document);

    QVERIFY(!document.report());
    QVERIFY(document.problem());
    const ReportProblem& problem = *document.problem();
    QCOMPARE(int(problem.kind), int(row.kind));
    QCOMPARE(problem.error.path, row.asStands ? row.path : folder.path(row.path));
    QCOMPARE(problem.error.number, row.number);
    if (row.number != 0)
        QCOMPARE(problem.error.message, std::string(std::strerror(row.number)));
    else
        QCOMPARE(problem.error.message, std::string("it ends early (the game may still be writing it)"));
    QCOMPARE(told.size(), row.stopMessages);
    if (!told.isEmpty())
        QCOMPARE(told.front(), QStringLiteral("SAVES: ") + QString::fromLocal8Bit(std::strerror(row.number))
                                   + QLatin1Char('\n'));
    // No report has no title.
    QCOMPARE(document.title(), QString());
}

// A game folder that is there and still cannot be listed (a file, a link
// to a save, a loop of links) is said once, naming the folder as it was
// given, not its save folder.
void TestReportDocument::aGameFolderThatIsNoFolder_data()
{
    QTest::addColumn<QString>("game");  // in the test's folder
    QTest::addColumn<bool>("named");    // a save named, else the newest
    QTest::addColumn<int>("error");
    for (const bool named : {false, true}) {
        const char* load = named ? "a save named" : "the newest";
        QTest::addRow("a file, %s", load) << QStringLiteral("file") << named << ENOTDIR;
        QTest::addRow("a link to a save, %s", load) << QStringLiteral("toSave") << named << ENOTDIR;
        QTest::addRow("a loop of links, %s", load) << QStringLiteral("loop") << named << ELOOP;
    }
}

void TestReportDocument::aGameFolderThatIsNoFolder()
{
    QFETCH(QString, game);
    QFETCH(bool, named);
    QFETCH(int, error);
    TempGameFolder folder;
    WriteGame(folder);
    folder.writeBytes("file", {0});
    folder.symlink("SAVES/DKSAVE1.SAV", "toSave");
    folder.symlink("loop", "round", true);
    folder.symlink("round", "loop", true);
    const std::string given = folder.path(game.toStdString());
    ReportDocument document{GameFolder(given)};
    document.setPrintsBuildFailures(false);
    QStringList told;
    connect(&document, &ReportDocument::stopMessage, this, [&told](const QString& text) { told << text; });

    if (named)
        document.openNamedSave("1");
    else
        document.reloadNewest();

    QVERIFY(document.problem());
    QCOMPARE(int(document.problem()->kind), int(ReportProblem::Kind::GameFolderUnreadable));
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    QCOMPARE(told, QStringList{QString::fromStdString(given) + QStringLiteral(": ") + reason + QLatin1Char('\n')});
    QCOMPARE(QString::fromStdString(document.problem()->Text(document.folder())),
             QString::fromStdString(given) + QStringLiteral(": ") + reason);
    QVERIFY2(NoticeText(*document.problem(), document.folder(), false, {})
                 .startsWith(QStringLiteral("Tallo could not read the game folder ") + QString::fromStdString(given) +
                             QStringLiteral(": ") + reason + QStringLiteral(".\n\n")),
             qPrintable(NoticeText(*document.problem(), document.folder(), false, {})));
}

namespace {

struct Logged {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<Logged>* g_logged = nullptr;

void KeepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_logged)
        g_logged->push_back({type, QString::fromLatin1(context.category), text});
}

} // namespace

// A game file that cannot be opened is said as a warning of the category
// tallo.document, which goes to standard error: standard output is left to
// the command line.
void TestReportDocument::diagnosticsGoToTheirLoggingCategory()
{
    TempGameFolder folder;
    WriteSave(folder, "1", DeliverQuests(2), 10);  // and no item list
    ReportDocument document{GameFolder(folder.root())};
    std::vector<Logged> logged;
    g_logged = &logged;
    const QtMessageHandler before = qInstallMessageHandler(KeepMessage);
    document.reloadNewest();
    qInstallMessageHandler(before);
    g_logged = nullptr;

    QVERIFY(document.problem());
    QCOMPARE(logged.size(), std::size_t(1));
    QCOMPARE(logged[0].type, QtWarningMsg);
    QCOMPARE(logged[0].category, QStringLiteral("tallo.document"));
    QCOMPARE(logged[0].text, QString::fromStdString(folder.path("darkland.lst")) + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// The window given a save that is not there, outside any game, says so of
// the save as it was named, not that there is no game.
void TestReportDocument::aSaveNamedOutsideAnyGame()
{
    TempGameFolder folder;
    folder.mkdir("loose");
    const std::string save = folder.path("loose/DKSAVE99.SAV");
    const ParsedCommandLine parsed =
        ParseCommandLine({QStringLiteral("tallo"), QString::fromStdString(save)});
    QVERIFY(!parsed.exitStatus);
    const GameFolder game(CorePath(*parsed.options.folder));
    GameReading reading(game, parsed.options, ReportDocument::ReadOptions{.scanFolder = true});
    ReportDocument document{game};
    document.setPrintsBuildFailures(false);
    document.take(reading.get());

    QVERIFY(!document.report());
    QVERIFY(document.problem());
    QCOMPARE(int(document.problem()->kind), int(ReportProblem::Kind::Unreadable));
    QCOMPARE(QString::fromStdString(document.problem()->Text(document.folder())),
             QString::fromStdString(save) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOENT)));
    QVERIFY(NoticeText(*document.problem(), document.folder(), false, {})
                .startsWith(QStringLiteral("Tallo could not read ") + QString::fromStdString(save)));
}

// A load that fails drops the report it replaces; one that succeeds drops
// the problem. Each is said once.
void TestReportDocument::aLoadReplacesTheReportOrTheProblem()
{
    TempGameFolder folder;
    WriteGame(folder);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    QSignalSpy changed(&document, &ReportDocument::reportChanged);
    document.reloadNewest();
    QVERIFY(document.report());

    document.openSave("7");
    QCOMPARE(changed.count(), 2);
    QVERIFY(!document.report());
    QVERIFY(document.problem());
    QCOMPARE(document.saveSuffix(), std::string("7"));

    document.openSave("1");
    QCOMPARE(changed.count(), 3);
    QVERIFY(!document.problem());
    QVERIFY(document.report());
    QCOMPARE(document.report()->saveSuffix(), std::string("1"));
}

// A save the game is still writing ends before its counts say: a plain
// load reports what is there, a load that follows the saves gives none.
void TestReportDocument::aSaveThatEndsEarly_data()
{
    QTest::addColumn<int>("cut");  // bytes cut off the end
    QTest::addColumn<bool>("wholeSaveOnly");
    QTest::addColumn<bool>("reported");
    QTest::newRow("a whole save, loaded plainly") << 0 << false << true;
    QTest::newRow("a whole save, following the saves") << 0 << true << true;
    QTest::newRow("a save cut short, loaded plainly") << 1 << false << true;
    QTest::newRow("a save cut short, following the saves") << 1 << true << false;
}

void TestReportDocument::aSaveThatEndsEarly()
{
    QFETCH(int, cut);
    QFETCH(bool, wholeSaveOnly);
    QFETCH(bool, reported);

    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    SaveBuilder save = DeliverQuests(3);
    if (cut > 0)
        save.truncateTo(save.bytes().size() - static_cast<std::size_t>(cut));
    WriteSave(folder, "1", save, 10);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    QSignalSpy changed(&document, &ReportDocument::reportChanged);

    document.reloadNewest(wholeSaveOnly ? Reload::FollowingSaves : Reload::New);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(bool(document.report()), reported);
    QCOMPARE(bool(document.problem()), !reported);
    if (reported) {
        QCOMPARE(document.report()->endsEarly(), cut > 0);
        QCOMPARE(document.report()->quests().size(), std::size_t{3});
    } else {
        QCOMPARE(document.problem()->error.path, folder.path("SAVES/DKSAVE1.SAV"));
    }
}

// A save named as a command line names it is read alone: the save folder is
// not scanned, no other save is opened, and the newest never stands in.
void TestReportDocument::aNamedSaveIsReadAlone_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("lines");
    QTest::newRow("the older save") << QStringLiteral("1") << 3;
    QTest::newRow("the newest save") << QStringLiteral("2") << 6;
}

void TestReportDocument::aNamedSaveIsReadAlone()
{
    QFETCH(QString, suffix);
    QFETCH(int, lines);
    TempGameFolder folder;
    WriteGame(folder);
    // A newer save the scan could not read, and would say so.
    folder.mkdir("SAVES/DKSAVE3.SAV");
    folder.setModified("SAVES/DKSAVE3.SAV", (1577836800LL + 30) * 1000000000LL);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    QSignalSpy changed(&document, &ReportDocument::reportChanged);
    QSignalSpy told(&document, &ReportDocument::stopMessage);
    const std::string save = "SAVES/DKSAVE" + suffix.toStdString() + ".SAV";

    std::map<std::string, int> opened;
    {
        const FileOpens opens;
        document.openNamedSave(suffix.toStdString());
        opened = opens.counts();
    }

    QCOMPARE(changed.count(), 1);
    QCOMPARE(told.count(), 0);
    QVERIFY(!document.problem());
    QVERIFY(document.report());
    QCOMPARE(document.saveSuffix(), suffix.toStdString());
    QCOMPARE(document.report()->savePath(), save);
    QCOMPARE(document.report()->lineCount(), lines);
    QVERIFY(document.saves().saves.empty());
    for (const auto& [path, count] : opened)
        QVERIFY2(path == folder.path(save) || path == folder.path("darkland.lst"), path.c_str());
    QVERIFY(opened[folder.path(save)] > 0);

    // The newest: the newest save that can be read, trying the newer one
    // that cannot first, and said; the older one is not opened.
    std::map<std::string, int> newest;
    {
        const FileOpens opens;
        document.reloadNewest();
        newest = opens.counts();
    }
    QVERIFY(newest[folder.path("SAVES/DKSAVE3.SAV")] > 0);
    QVERIFY(newest[folder.path("SAVES/DKSAVE2.SAV")] > 0);
    QCOMPARE(newest.count(folder.path("SAVES/DKSAVE1.SAV")), std::size_t{0});
    QCOMPARE(document.saveSuffix(), std::string("2"));
    QCOMPARE(told.count(), 1);

    // What Open lists then: every save, scanned when asked for, and nothing
    // said again.
    std::map<std::string, int> scanned;
    {
        const FileOpens opens;
        QCOMPARE(document.saves().saves.size(), std::size_t{2});
        scanned = opens.counts();
    }
    QVERIFY(scanned[folder.path("SAVES/DKSAVE1.SAV")] > 0);
    QVERIFY(scanned[folder.path("SAVES/DKSAVE2.SAV")] > 0);
    QCOMPARE(told.count(), 1);
}

// Loaded without its lines, the report has its quests and their map all the
// same: the title, each quest's kind, places and dates, and the map's places.
void TestReportDocument::aReportWithoutLinesHasItsQuests()
{
    TempGameFolder folder;
    WriteGame(folder);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    document.reloadNewest();
    const std::shared_ptr<const Report> whole = document.report();
    QVERIFY(whole);
    QCOMPARE(whole->lineCount(), 6);

    document.setLoadsLines(false);
    document.reloadNewest();
    const std::shared_ptr<const Report> bare = document.report();
    QVERIFY(bare);
    QCOMPARE(bare->lineCount(), 0);
    QCOMPARE(bare->title(), whole->title());
    QCOMPARE(bare->quests().size(), whole->quests().size());
    for (std::size_t i = 0; i < bare->quests().size(); ++i) {
        const QuestRecord& record = bare->quests()[i].record;
        QCOMPARE(record.lineCount, 0);
        QCOMPARE(int(record.kind), int(whole->quests()[i].record.kind));
        QCOMPARE(record.destination, whole->quests()[i].record.destination);
        QCOMPARE(record.delivery, whole->quests()[i].record.delivery);
        QVERIFY(record.date == whole->quests()[i].record.date);
    }
    QCOMPARE(bare->map().quests.size(), whole->map().quests.size());
    QCOMPARE(bare->map().places.size(), whole->map().places.size());

    document.setLoadsLines(true);
    document.reloadNewest();
    QCOMPARE(document.report()->lineCount(), 6);
}

void TestReportDocument::title_data()
{
    QTest::addColumn<QByteArray>("firstText");  // of the save; empty: the game has no save
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("title");
    QTest::newRow("before the first load") << QByteArray("Hans") << false << QStringLiteral("Untitled");
    QTest::newRow("the report's title without its \"Quests for\"")
        << QByteArray("Hans") << true << QStringLiteral("DKSAVE1.SAV Hans A party of four 1404/3/9  hour 14");
    // The game's own character set: '|' is u with diaeresis, '{' o with it.
    QTest::newRow("the game's letters")
        << QByteArray("Gr|tchen K{hler") << true
        << QStringLiteral("DKSAVE1.SAV Gr%1tchen K%2hler A party of four 1404/3/9  hour 14")
               .arg(QChar(0x00FC))
               .arg(QChar(0x00F6));
    QTest::newRow("no report has none") << QByteArray() << true << QString();
}

void TestReportDocument::title()
{
    QFETCH(QByteArray, firstText);
    QFETCH(bool, load);
    QFETCH(QString, title);

    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    if (!firstText.isEmpty())
        WriteSave(folder, "1", DeliverQuests(1, firstText.toStdString()), 10);
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    if (load)
        document.reloadNewest();
    QCOMPARE(document.title(), title);
}

void TestReportDocument::followingTheSavesTellsWhatChanged_data()
{
    QTest::addColumn<int>("before");  // quests of the report before (DKSAVE1); -1: no report before
    QTest::addColumn<int>("after");   // quests of the newer save (DKSAVE2)
    QTest::addColumn<Reload>("purpose");
    QTest::addColumn<bool>("told");
    QTest::addColumn<std::vector<int>>("added");
    QTest::addColumn<int>("gone");
    // DeliverQuests' quests are the same quests by their place in the save.
    QTest::newRow("TwoNew") << 2 << 4 << Reload::FollowingSaves << true << std::vector<int>{2, 3} << 0;
    QTest::newRow("ThreeGone") << 4 << 1 << Reload::FollowingSaves << true << std::vector<int>{} << 3;
    QTest::newRow("NothingChanged") << 3 << 3 << Reload::FollowingSaves << true << std::vector<int>{} << 0;
    QTest::newRow("NewComparesNothing") << 2 << 4 << Reload::New << false << std::vector<int>{} << 0;
    QTest::newRow("NoReportBefore") << -1 << 4 << Reload::FollowingSaves << false << std::vector<int>{} << 0;
}

// A reload for Follow Saves from one report to the next works out what is
// new in it and gone from it, keeps it until the next load and says so;
// other loads look at nothing.
void TestReportDocument::followingTheSavesTellsWhatChanged()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(Reload, purpose);
    QFETCH(bool, told);
    QFETCH(std::vector<int>, added);
    QFETCH(int, gone);
    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    ReportDocument document{GameFolder(folder.root())};
    document.setPrintsBuildFailures(false);
    if (before >= 0)
        WriteSave(folder, "1", DeliverQuests(before), 10);
    document.reloadNewest();
    QCOMPARE(bool(document.report()), before >= 0);
    QVERIFY(!document.changes());
    std::vector<ReportChanges> said;
    connect(&document, &ReportDocument::questsChanged, this,
            [&said](const ReportChanges& changes) { said.push_back(changes); });

    const std::shared_ptr<const Report> earlier = document.report();
    WriteSave(folder, "2", DeliverQuests(after), 20);
    document.reloadNewest(purpose);

    QCOMPARE(document.saveSuffix(), std::string("2"));
    QCOMPARE(said.size(), std::size_t(told ? 1 : 0));
    QCOMPARE(bool(document.changes()), told);
    if (told) {
        QCOMPARE(said.front().added, added);
        QCOMPARE(said.front().gone, gone);
        // Those gone are the last of the report before (its quests repeat
        // after four), each named by its two lines.
        QCOMPARE(said.front().goneNames.size(), gone);
        for (int i = 0; i < gone; ++i) {
            const int line = earlier->quests()[static_cast<std::size_t>(before - gone + i)].firstLine;
            QCOMPARE(said.front().goneNames[i],
                     (FromGame(earlier->line(line)) + QLatin1Char(' ') + FromGame(earlier->line(line + 1))).simplified());
        }
        QCOMPARE(said.front().beforeSuffix, std::string("1"));
        QCOMPARE(document.changes()->added, added);
    }
    // The next load is of another report: nothing is new in it.
    document.reloadNewest();
    QVERIFY(!document.changes());
}

QTEST_GUILESS_MAIN(TestReportDocument)
#include "test_ReportDocument.moc"
