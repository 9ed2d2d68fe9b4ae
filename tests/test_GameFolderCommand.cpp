// Finding the game from the window: Game Folder and the folders it keeps,
// the notice an empty report shows in their place, and the folder the
// program starts on. HOME and the configuration folder are the test's own,
// so that nothing of the user's settings is read or written.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "Process.h"
#include "OwnHome.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "core/ReportTextOutput.h"
#include "ui/OpenSaveDialog.h"
#include "ui/Settings.h"

namespace {

QString Clean(const std::string& path)
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

// A game of one save, DKSAVE1.SAV of `name`, in `relative` of `folder`.
void WriteGame(const TempGameFolder& folder, const std::string& relative, const std::string& name,
               const std::string& saves = "SAVES")
{
    const std::string base = relative.empty() ? "" : relative + "/";
    folder.writeItems(NumberedItems(8), base + "darkland.lst");
    folder.writeSave(base + saves + "/DKSAVE1.SAV", DeliverQuests(1, name));
}

// The title of the document's report; empty for none.
std::string Title(UiGame& game)
{
    return game.document->report() ? game.document->report()->title() : std::string();
}

int LineCount(UiGame& game)
{
    return game.document->report() ? game.document->report()->lineCount() : 0;
}

// The game folders the File menu lists, the last used first: the full
// path each item stands for.
QStringList ListedFolders(MainWindow& frame)
{
    QStringList folders;
    for (int i = 1; i <= Settings::kRecentKept; ++i) {
        const QAction* item = frame.action(QStringLiteral("fileRecent%1").arg(i));
        if (item->isVisible())
            folders << item->statusTip();
    }
    return folders;
}

// Whether the view's pixels show anything besides the background.
bool ShowsSomething(ReportView& view)
{
    const QImage image = view.viewport()->grab().toImage();
    const QRgb background = view.viewport()->palette().color(QPalette::Base).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

struct ChoiceRow : Row {
    const char* gameIn;    // where the game lies in the other folder; null: no game there
    const char* saves;     // the save folder's name
    const char* chosen;    // the folder the dialog gives, relative to the other folder
    const char* kept;      // the game folder taken, relative to it; null: the first stays
};

struct NoticeRow : Row {
    enum Fault { NoGame, NoSave, NoItemList, ItemListIsAFolder, SaveFolderIsAFile } fault;
    QString said;  // what the notice must say; %1 stands for the game folder
};

} // namespace

Q_DECLARE_METATYPE(ChoiceRow)
Q_DECLARE_METATYPE(NoticeRow)

class TestGameFolderCommand : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void init() { QSettings().clear(); }

    void gameFolderChoice_data();
    void gameFolderChoice();
    void recentFolders();
    void noticeInPlaceOfTheReport_data();
    void noticeInPlaceOfTheReport();
    void noticeNamesTheGamesFound();
    void openOfAnUnreadableSave();
    void startupFolder_data();
    void startupFolder();
    void argumentNamesTheGameItsSavesOrASave_data();
    void argumentNamesTheGameItsSavesOrASave();
    void aSaveNamedThatIsNotThere_data();
    void aSaveNamedThatIsNotThere();
    void argumentThatIsNoFolder_data();
    void argumentThatIsNoFolder();
    void windowSaysItsDiagnosticsOnStandardError_data();
    void windowSaysItsDiagnosticsOnStandardError();
    void hostileFileAtTheStart_data();
    void hostileFileAtTheStart();
};

void TestGameFolderCommand::gameFolderChoice_data()
{
    QTest::addColumn<ChoiceRow>("row");
    const ChoiceRow rows[] = {
        {{"TheGameFolder"}, "", "SAVES", "", ""},
        {{"ItsSaveFolder"}, "", "SAVES", "SAVES", ""},
        {{"ItsSaveFolderInSmallLetters"}, "", "saves", "saves", ""},
        {{"TheStoreInstall"}, "DARKLAND", "SAVES", "", "DARKLAND"},
        {{"AFolderWithoutTheGame"}, nullptr, "SAVES", "", nullptr},
        {{"Cancelled"}, "", "SAVES", nullptr, nullptr},
    };
    for (const ChoiceRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestGameFolderCommand::gameFolderChoice()
{
    QFETCH(ChoiceRow, row);
    UiGame game;
    game.writeSave("1", DeliverQuests(2, "First"), 10);
    game.start();
    const std::shared_ptr<const Report> before = game.document->report();
    QVERIFY(before);
    TempGameFolder other;
    if (row.gameIn)
        WriteGame(other, row.gameIn, "Other", row.saves);
    else
        other.writeBytes("notes.txt", {'x'});

    QString offered;
    game.frame().chooseFolder = [&](const QString& start) {
        offered = start;
        return row.chosen ? QString::fromStdString(other.path(row.chosen)) : QString();
    };
    game.frame().action(QStringLiteral("fileGameFolder"))->trigger();

    // The dialog starts in the folder in use.
    QCOMPARE(QDir::cleanPath(offered), Clean(game.folder.root()));
    if (!row.kept) {
        QCOMPARE(Clean(game.document->folder().root()), Clean(game.folder.root()));
        // Nothing was loaded: the report is the one shown before.
        QCOMPARE(game.document->report(), before);
        QVERIFY(!QSettings().contains(QStringLiteral("Settings/GameFolder")));
        QVERIFY(ListedFolders(game.frame()).isEmpty());
        if (!row.chosen) {
            QVERIFY(game.messages.isEmpty());
            return;
        }
        QCOMPARE(game.messages.size(), 1);
        QVERIFY2(game.messages[0].startsWith(QString::fromStdString(other.root()) +
                                             QStringLiteral(" holds no Darklands game.")),
                 qPrintable(game.messages[0]));
        QVERIFY(game.messages[0].contains(QStringLiteral("darkland.lst and the save folder SAVES")));
        return;
    }
    const QString kept = Clean(other.path(row.kept));
    QVERIFY2(game.messages.isEmpty(), qPrintable(game.messages.join(QLatin1Char('|'))));
    QCOMPARE(Clean(game.document->folder().root()), kept);
    // As New: the newest save of the new folder.
    QVERIFY2(Title(game).starts_with("Quests for DKSAVE1.SAV Other"), Title(game).c_str());
    QVERIFY(LineCount(game) > 0);
    QCOMPARE(game.view().reportTitle(), Title(game));
    QCOMPARE(QSettings().value(QStringLiteral("Settings/GameFolder")).toString(), kept);
    QCOMPARE(ListedFolders(game.frame()), QStringList{kept});
}

void TestGameFolderCommand::recentFolders()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "First"), 10);
    game.start();
    MainWindow& frame = game.frame();
    QMenu* file = frame.menu(0);
    const auto recentShown = [&] {
        QStringList texts;
        for (int i = 1; i <= Settings::kRecentKept; ++i) {
            QAction* item = frame.action(QStringLiteral("fileRecent%1").arg(i));
            // In the File menu, as the File menu shows it.
            if (item->isVisible() && file->actions().contains(item))
                texts << item->text();
        }
        return texts;
    };
    // The separator between the list and Exit goes with the list.
    const auto separatorShown = [&] {
        const QList<QAction*> items = file->actions();
        return items[items.indexOf(frame.action(QStringLiteral("appExit"))) - 1]->isVisible();
    };
    emit file->aboutToShow();
    QVERIFY(recentShown().isEmpty());
    QVERIFY(!separatorShown());

    auto second = std::make_unique<TempGameFolder>();
    auto third = std::make_unique<TempGameFolder>();
    WriteGame(*second, "", "Second");
    WriteGame(*third, "", "Third & Co");
    for (const auto* folder : {second.get(), third.get()}) {
        frame.chooseFolder = [folder](const QString&) { return QString::fromStdString(folder->root()); };
        frame.action(QStringLiteral("fileGameFolder"))->trigger();
    }
    emit file->aboutToShow();
    const QString secondPath = Clean(second->root());
    const QString thirdPath = Clean(third->root());
    QCOMPARE(recentShown(), (QStringList{QStringLiteral("&1 ") + thirdPath, QStringLiteral("&2 ") + secondPath}));
    QVERIFY(separatorShown());

    // The second entry is the folder before: taking it makes it the first.
    frame.action(QStringLiteral("fileRecent2"))->trigger();
    QCOMPARE(Clean(game.document->folder().root()), secondPath);
    QVERIFY(Title(game).starts_with("Quests for DKSAVE1.SAV Second"));
    QCOMPARE(ListedFolders(frame), (QStringList{secondPath, thirdPath}));

    // A folder since removed is said to hold no game and leaves the list;
    // the folder in use stays.
    third.reset();
    frame.action(QStringLiteral("fileRecent2"))->trigger();
    QCOMPARE(game.messages.size(), 1);
    QVERIFY(game.messages[0].startsWith(thirdPath + QStringLiteral(" holds no Darklands game.")));
    QCOMPARE(Clean(game.document->folder().root()), secondPath);
    QCOMPARE(ListedFolders(frame), QStringList{secondPath});
    QVERIFY(!frame.action(QStringLiteral("fileRecent2"))->isVisible());
    QCOMPARE(QSettings().value(QStringLiteral("Settings/RecentGameFolders")).toStringList(), QStringList{secondPath});
    QCOMPARE(QSettings().value(QStringLiteral("Settings/GameFolder")).toString(), secondPath);

    // The next start lists what this one kept.
    UiGame next;
    next.writeSave("1", DeliverQuests(1), 10);
    next.start();
    QCOMPARE(ListedFolders(next.frame()), QStringList{secondPath});
}

void TestGameFolderCommand::noticeInPlaceOfTheReport_data()
{
    QTest::addColumn<NoticeRow>("row");
    const NoticeRow rows[] = {
        {{"NoGame"}, NoticeRow::NoGame,
         QStringLiteral("No Darklands game in %1.\n\nTallo looks there for the game's item list, darkland.lst, and "
                        "its save folder, SAVES.\n\nChoose File, Game Folder... to pick the folder Darklands is "
                        "installed in.")},
        {{"NoSave"}, NoticeRow::NoSave, QStringLiteral("No saved game in %1/SAVES.\n\n")},
        {{"NoItemList"}, NoticeRow::NoItemList, QStringLiteral("The item list darkland.lst is missing from %1.\n\n")},
        {{"ItemListIsAFolder"}, NoticeRow::ItemListIsAFolder,
         QStringLiteral("Tallo could not read %1/darkland.lst: ") + QString::fromLocal8Bit(std::strerror(EISDIR))},
        {{"SaveFolderIsAFile"}, NoticeRow::SaveFolderIsAFile,
         QStringLiteral("Tallo could not read the save folder %1/SAVES: ") +
             QString::fromLocal8Bit(std::strerror(ENOTDIR))},
    };
    for (const NoticeRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestGameFolderCommand::noticeInPlaceOfTheReport()
{
    QFETCH(NoticeRow, row);
    UiGame game;
    bool withItems = true;
    switch (row.fault) {
    case NoticeRow::NoGame:
        withItems = false;
        break;
    case NoticeRow::NoSave:
        game.folder.mkdir("SAVES");
        break;
    case NoticeRow::NoItemList:
        withItems = false;
        game.writeSave("1", DeliverQuests(1), 10);
        break;
    case NoticeRow::ItemListIsAFolder:
        withItems = false;
        game.folder.mkdir("darkland.lst");
        game.writeSave("1", DeliverQuests(1), 10);
        break;
    case NoticeRow::SaveFolderIsAFile:
        game.folder.writeBytes("SAVES", {'x'});
        break;
    }
    game.start(withItems);
    MainWindow& frame = game.frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    const QString notice = frame.view()->notice();
    const QString said = row.said.arg(Clean(game.folder.root()));
    QVERIFY2(notice.startsWith(said), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("File, Game Folder...")), qPrintable(notice));
    QVERIFY(ShowsSomething(*frame.view()));
    // The window's alone: there is no report, its text holds nothing of
    // the notice, and the caption names no save.
    QVERIFY(!game.document->report());
    QVERIFY(game.document->problem());
    QCOMPARE(frame.view()->pages().lineCount(), 0);
    QVERIFY(!QString::fromLatin1(FormatReport(frame.view()->reportTitle(), frame.view()->pages()))
                 .contains(QStringLiteral("Game Folder")));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Tallo"));

    // Once the game is whole, New shows the report and no notice.
    if (row.fault == NoticeRow::ItemListIsAFolder)
        std::filesystem::remove(game.folder.path("darkland.lst"));
    if (row.fault == NoticeRow::SaveFolderIsAFile)
        std::filesystem::remove(game.folder.path("SAVES"));
    game.folder.writeItems(NumberedItems(8));
    game.writeSave("1", DeliverQuests(1), 10);
    frame.action(QStringLiteral("fileNew"))->trigger();
    QVERIFY(LineCount(game) > 0);
    QCOMPARE(frame.view()->pages().lineCount(), LineCount(game));
    QVERIFY(frame.view()->notice().isEmpty());
    QVERIFY(frame.windowTitle().startsWith(QStringLiteral("DKSAVE1.SAV Hans")));
}

// Where finding the game met two games and took neither, the window names
// them and says how to choose, in place of "No Darklands game".
void TestGameFolderCommand::noticeNamesTheGamesFound()
{
    UiGame game;
    game.start(false);
    QVERIFY(game.view().notice().startsWith(QStringLiteral("No Darklands game in ")));
    const QStringList games = {QStringLiteral("/games/steam/Darklands"), QStringLiteral("/games/heroic/Darklands")};
    game.view().setGamesFound(games);
    const QString notice = game.view().notice();
    QVERIFY2(notice.startsWith(QStringLiteral("Tallo found more than one Darklands game")), qPrintable(notice));
    for (const QString& folder : games)
        QVERIFY2(notice.contains(QDir::toNativeSeparators(folder)), qPrintable(notice));
    QVERIFY(notice.contains(QStringLiteral("File, Game Folder...")));
    QVERIFY(!notice.contains(QStringLiteral("No Darklands game")));
}

void TestGameFolderCommand::openOfAnUnreadableSave()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1, "Older"), 10);
    game.writeSave("2", DeliverQuests(1, "Newer"), 20);
    game.start();
    MainWindow& frame = game.frame();
    // The caption is the report's once it is loaded, before any paint.
    QVERIFY2(frame.windowTitle().startsWith(QStringLiteral("DKSAVE2.SAV Newer")), qPrintable(frame.windowTitle()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // The older save becomes something that cannot be read after the scan
    // listed it (the saves are listed when first asked for).
    QCOMPARE(game.document->saves().saves.size(), std::size_t{2});
    std::filesystem::remove(game.folder.path("SAVES/DKSAVE1.SAV"));
    game.folder.mkdir("SAVES/DKSAVE1.SAV");
    frame.runOpenDialog = [&game](OpenSaveDialog& dialog) {
        const auto& saves = game.document->saves().saves;
        const auto found =
            std::find_if(saves.begin(), saves.end(), [](const FoundSave& save) { return save.suffix == "1"; });
        dialog.selectRow(static_cast<int>(found - saves.begin()));
        dialog.show();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    };
    frame.action(QStringLiteral("fileOpen"))->trigger();

    QVERIFY(!game.document->report());
    QCOMPARE(frame.view()->pages().lineCount(), 0);
    const QString notice = frame.view()->notice();
    QVERIFY2(notice.startsWith(QStringLiteral("Tallo could not read ") + Clean(game.folder.path("SAVES/DKSAVE1.SAV"))),
             qPrintable(notice));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Tallo"));
}

struct StartupRow : Row {
    enum Place { StoreInstall, Remembered, Nothing, TwoGames, SaveFolder } place;
    const char* firstText;  // of the save the report must be of
};
Q_DECLARE_METATYPE(StartupRow)

void TestGameFolderCommand::startupFolder_data()
{
    QTest::addColumn<StartupRow>("row");
    for (const StartupRow& row : {StartupRow{{"StoreInstall"}, StartupRow::StoreInstall, "Steam"},
                                  StartupRow{{"Remembered"}, StartupRow::Remembered, "Kept"},
                                  StartupRow{{"Nothing"}, StartupRow::Nothing, nullptr},
                                  StartupRow{{"TwoGames"}, StartupRow::TwoGames, nullptr},
                                  StartupRow{{"InASaveFolder"}, StartupRow::SaveFolder, "Here"}})
        QTest::newRow(row.name) << row;
}

// The program itself, started from a folder without the game as a desktop
// menu starts it, finds the game by the settings and the home folder it is
// given, and says where it looked when there is none.
void TestGameFolderCommand::startupFolder()
{
    QFETCH(StartupRow, row);
    TempGameFolder root;
    root.mkdir("work");
    root.mkdir("config");
    const std::string steam = "home/.local/share/Steam/steamapps/common/Darklands/DARKLAND";
    if (row.place == StartupRow::StoreInstall || row.place == StartupRow::TwoGames ||
        row.place == StartupRow::SaveFolder)
        WriteGame(root, steam, "Steam");
    // Started in a game's save folder, it takes that game before any other.
    if (row.place == StartupRow::SaveFolder)
        WriteGame(root, "here", "Here");
    const std::string heroic = "home/Games/Heroic/Darklands";
    if (row.place == StartupRow::TwoGames)
        WriteGame(root, heroic, "Heroic");
    if (row.place == StartupRow::Remembered) {
        WriteGame(root, "kept", "Kept");
        QSettings settings(QString::fromStdString(root.path("config/Tallo/Tallo.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/GameFolder"), QString::fromStdString(root.path("kept")));
    }
    root.mkdir("home");

    ProcessOptions options;
    options.workingDirectory = root.path(row.place == StartupRow::SaveFolder ? "here/SAVES" : "work");
    options.environment = {{"HOME", root.path("home")},
                           {"XDG_CONFIG_HOME", root.path("config")},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult run = RunProcess(TALLO_BINARY, {"--pdf", root.path("quests.pdf")}, options);

    if (row.place == StartupRow::TwoGames) {
        // Neither is taken, and both are named.
        QCOMPARE(run.status, 1);
        const QString err = QString::fromStdString(run.err);
        QVERIFY2(err.contains(QStringLiteral("more than one Darklands game found (")), run.err.c_str());
        QVERIFY2(err.contains(QString::fromStdString(root.path(steam))) && err.contains(QString::fromStdString(root.path(heroic))),
                 run.err.c_str());
        QVERIFY(!std::filesystem::exists(root.path("quests.pdf")));
        return;
    }
    if (row.place == StartupRow::Nothing) {
        QCOMPARE(run.status, 1);
        QVERIFY2(QString::fromStdString(run.err).contains(QStringLiteral("no Darklands game here")),
                 run.err.c_str());
        QVERIFY(!std::filesystem::exists(root.path("quests.pdf")));
        return;
    }
    QVERIFY2(run.status == 0, run.err.c_str());
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const QStringList pages = PdfPageTexts(QString::fromStdString(root.path("quests.pdf")));
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages[0].contains(QStringLiteral("Quests for DKSAVE1.SAV ") + QLatin1String(row.firstText)),
             qPrintable(pages[0]));
}

struct ArgumentRow : Row {
    const char* argument;  // relative to the test's root, whose "game" holds DKSAVE1 (older) and DKSAVE2
    const char* save;      // --save, or null
    const char* reported;  // the first text of the save reported; null: a usage error
};
Q_DECLARE_METATYPE(ArgumentRow)

void TestGameFolderCommand::argumentNamesTheGameItsSavesOrASave_data()
{
    QTest::addColumn<ArgumentRow>("row");
    for (const ArgumentRow& row : {ArgumentRow{{"TheGameFolder"}, "game", nullptr, "Newer"},
                                   ArgumentRow{{"ItsSaveFolder"}, "game/SAVES", nullptr, "Newer"},
                                   ArgumentRow{{"ItsSaveFolderWithASlash"}, "game/SAVES/", nullptr, "Newer"},
                                   ArgumentRow{{"ItsSaveFolderAsDot"}, "game/SAVES/.", nullptr, "Newer"},
                                   ArgumentRow{{"TheOlderSave"}, "game/SAVES/DKSAVE1.SAV", nullptr, "Older"},
                                   ArgumentRow{{"TheSaveAndItsSuffix"}, "game/SAVES/DKSAVE1.SAV", "1", "Older"},
                                   ArgumentRow{{"TwoSaves"}, "game/SAVES/DKSAVE1.SAV", "2", nullptr}})
        QTest::newRow(row.name) << row;
}

// What a file manager hands on, as the desktop entry's %f: the game folder,
// its save folder, or a save, which is then the one reported.
void TestGameFolderCommand::argumentNamesTheGameItsSavesOrASave()
{
    QFETCH(ArgumentRow, row);
    TempGameFolder root;
    root.writeItems(NumberedItems(8), "game/darkland.lst");
    root.writeSave("game/SAVES/DKSAVE1.SAV", DeliverQuests(1, "Older"));
    root.setModified("game/SAVES/DKSAVE1.SAV", 1577836810LL * 1000000000LL);
    root.writeSave("game/SAVES/DKSAVE2.SAV", DeliverQuests(2, "Newer"));
    root.setModified("game/SAVES/DKSAVE2.SAV", 1577836820LL * 1000000000LL);
    root.mkdir("config");
    std::vector<std::string> arguments{"--pdf", root.path("quests.pdf")};
    if (row.save) {
        // --save goes with --map alone; the map names the save in its title.
        arguments = {"--map", root.path("quests.svg"), "--save", row.save};
    }
    arguments.push_back(root.path(row.argument));
    ProcessOptions options;
    options.environment = {{"XDG_CONFIG_HOME", root.path("config")},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult run = RunProcess(TALLO_BINARY, arguments, options);
    if (!row.reported) {
        QCOMPARE(run.status, 2);
        QVERIFY2(QString::fromStdString(run.err).contains(QStringLiteral("name two saves")), run.err.c_str());
        return;
    }
    QVERIFY2(run.status == 0, run.err.c_str());
    if (row.save) {
        QFile svg(QString::fromStdString(root.path("quests.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(svg.readAll()).contains(QStringLiteral(" ") + QLatin1String(row.reported) + QLatin1Char(' ')));
        return;
    }
    if (!HavePdfToText())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    const QStringList pages = PdfPageTexts(QString::fromStdString(root.path("quests.pdf")));
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages[0].contains(QStringLiteral("SAVE") + QLatin1String(row.reported[0] == 'O' ? "1" : "2") +
                               QStringLiteral(".SAV ") + QLatin1String(row.reported)),
             qPrintable(pages[0]));
}

struct HostileStartRow : Row {
    const char* file;  // relative to the test's root, whose "home" is HOME and "config" XDG_CONFIG_HOME
    enum Kind { Fifo, LinkToDevZero } kind;
    bool window;       // the window's start, rather than --pdf
};
Q_DECLARE_METATYPE(HostileStartRow)

// Runs `command` (--pdf or --map) on `argument`, relative to `root`: it
// fails naming the argument as given with the system's words for `error`,
// and writes nothing.
static void ExpectArgumentRefused(const TempGameFolder& root, const QString& command, const QString& argument, int error)
{
    root.mkdir("config");
    const std::string out = root.path(command == QLatin1String("--pdf") ? "quests.pdf" : "quests.svg");
    const std::string given = root.path(argument.toStdString());
    ProcessOptions options;
    options.environment = {{"XDG_CONFIG_HOME", root.path("config")},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult run = RunProcess(TALLO_BINARY, {command.toStdString(), out, given}, options);
    QCOMPARE(run.status, 1);
    QCOMPARE(QString::fromStdString(run.err),
             QString::fromStdString("tallo: " + given + ": " + std::strerror(error) + "\n"));
    QVERIFY(!std::filesystem::exists(out));
}

// A save named that is not there, or is a folder, is said to be so as it
// was named, and nothing is written.
void TestGameFolderCommand::aSaveNamedThatIsNotThere_data()
{
    QTest::addColumn<QString>("argument");  // relative to the test's root, whose "game" holds DKSAVE1
    QTest::addColumn<QString>("command");   // --pdf or --map
    QTest::addColumn<int>("error");
    QTest::newRow("a missing save, --pdf") << QStringLiteral("game/SAVES/DKSAVE9.SAV") << QStringLiteral("--pdf") << ENOENT;
    QTest::newRow("a missing save, --map") << QStringLiteral("game/SAVES/DKSAVE9.SAV") << QStringLiteral("--map") << ENOENT;
    QTest::newRow("a folder") << QStringLiteral("game/SAVES/DKSAVE7.SAV") << QStringLiteral("--pdf") << EISDIR;
    QTest::newRow("outside a game") << QStringLiteral("loose/DKSAVE1.SAV") << QStringLiteral("--map") << ENOENT;
}

void TestGameFolderCommand::aSaveNamedThatIsNotThere()
{
    QFETCH(QString, argument);
    QFETCH(QString, command);
    QFETCH(int, error);
    TempGameFolder root;
    WriteGame(root, "game", "Older");
    root.mkdir("game/SAVES/DKSAVE7.SAV");
    root.mkdir("loose");
    ExpectArgumentRefused(root, command, argument, error);
}

// A folder argument that names a file, through a link or not, or a loop of
// links, is said once to be no folder, naming the argument as given, and
// nothing is written.
void TestGameFolderCommand::argumentThatIsNoFolder_data()
{
    QTest::addColumn<QString>("argument");  // relative to the test's root, whose "game" holds DKSAVE1
    QTest::addColumn<QString>("command");   // --pdf or --map
    QTest::addColumn<int>("error");
    for (const char* command : {"--pdf", "--map"}) {
        const QString with = QString::fromLatin1(command);
        QTest::addRow("a link to a save, %s", command) << QStringLiteral("toSave") << with << ENOTDIR;
        QTest::addRow("the item list, %s", command) << QStringLiteral("game/darkland.lst") << with << ENOTDIR;
        QTest::addRow("a link to the item list, %s", command) << QStringLiteral("toItems") << with << ENOTDIR;
        QTest::addRow("a loop of links, %s", command) << QStringLiteral("loop") << with << ELOOP;
    }
}

void TestGameFolderCommand::argumentThatIsNoFolder()
{
    QFETCH(QString, argument);
    QFETCH(QString, command);
    QFETCH(int, error);
    TempGameFolder root;
    WriteGame(root, "game", "Older");
    root.symlink("game/SAVES/DKSAVE1.SAV", "toSave");
    root.symlink("game/darkland.lst", "toItems");
    root.symlink("loop", "round", true);
    root.symlink("round", "loop", true);
    ExpectArgumentRefused(root, command, argument, error);
}

// The window's start on what it can make no report of: what it says of the
// game's files goes to standard error, standard output stays empty, and a
// save named that is not there is named as it was given.
void TestGameFolderCommand::windowSaysItsDiagnosticsOnStandardError_data()
{
    QTest::addColumn<QString>("argument");  // relative to the test's root
    QTest::addColumn<QString>("said");      // the file named on standard error, relative to the root
    QTest::newRow("a save named outside any game") << QStringLiteral("loose/DKSAVE99.SAV")
                                                   << QStringLiteral("loose/DKSAVE99.SAV");
    QTest::newRow("a game without its item list") << QStringLiteral("game") << QStringLiteral("game/darkland.lst");
}

void TestGameFolderCommand::windowSaysItsDiagnosticsOnStandardError()
{
    QFETCH(QString, argument);
    QFETCH(QString, said);
    TempGameFolder root;
    root.writeSave("game/SAVES/DKSAVE1.SAV", DeliverQuests(1, "Older"));
    root.mkdir("loose");
    root.mkdir("config");
    ProcessOptions options;
    options.environment = {{"XDG_CONFIG_HOME", root.path("config")},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"},
                           {"TALLO_QUIT_AFTER_FIRST_PAINT", "1"}};
    options.timeoutMilliseconds = 30000;
    const ProcessResult run = RunProcess(TALLO_BINARY, {root.path(argument.toStdString())}, options);
    QVERIFY2(run.status == 0, run.err.c_str());
    QCOMPARE(QString::fromStdString(run.out), QString());
    const std::string line = root.path(said.toStdString()) + ": " + std::strerror(ENOENT) + "\n";
    QVERIFY2(run.err.find("tallo.document: " + line) != std::string::npos, run.err.c_str());
    QVERIFY2(run.err.find("no Darklands game") == std::string::npos, run.err.c_str());
}

void TestGameFolderCommand::hostileFileAtTheStart_data()
{
    QTest::addColumn<HostileStartRow>("row");
    const HostileStartRow rows[] = {
        {{"DosboxConfigurationFifo"}, "home/.dosbox/dosbox-0.74.conf", HostileStartRow::Fifo, false},
        {{"StagingConfigurationLinkToDevZero"}, "config/dosbox/dosbox-staging.conf", HostileStartRow::LinkToDevZero,
         false},
        {{"SettingsFifo"}, "config/Tallo/Tallo.conf", HostileStartRow::Fifo, false},
        {{"SettingsFifoWindowStart"}, "config/Tallo/Tallo.conf", HostileStartRow::Fifo, true},
        {{"OrganizationSettingsFifoWindowStart"}, "config/Tallo.conf", HostileStartRow::Fifo, true},
    };
    for (const HostileStartRow& row : rows)
        QTest::newRow(row.name) << row;
}

// The program itself, started where there is no game, with a pipe or a
// device where DOSBox's configuration or its own settings would be: it
// starts as it would without them, and leaves them as they are.
void TestGameFolderCommand::hostileFileAtTheStart()
{
    QFETCH(HostileStartRow, row);
    TempGameFolder root;
    root.mkdir("work");
    root.mkdir("home");
    root.mkdir("config");
    const std::string file = root.path(row.file);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (row.kind == HostileStartRow::Fifo)
        QVERIFY2(::mkfifo(file.c_str(), 0600) == 0, std::strerror(errno));
    else
        std::filesystem::create_symlink("/dev/zero", file);
    const auto type = std::filesystem::symlink_status(file).type();

    ProcessOptions options;
    options.workingDirectory = root.path("work");
    options.environment = {{"HOME", root.path("home")},
                           {"XDG_CONFIG_HOME", root.path("config")},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    // Only to catch a start that waits for ever, or reads a device without
    // end; it takes a fraction of a second and far less memory.
    options.timeoutMilliseconds = 30000;
    options.inChild = [] {
        const rlimit memory{2UL << 30, 2UL << 30};
        ::setrlimit(RLIMIT_AS, &memory);
    };
    std::vector<std::string> arguments{"--pdf", root.path("quests.pdf")};
    if (row.window) {
        options.environment.emplace_back("TALLO_QUIT_AFTER_FIRST_PAINT", "1");
        arguments.clear();
    }
    const ProcessResult run = RunProcess(TALLO_BINARY, arguments, options);

    QVERIFY2(!run.timedOut, "the start waited for ever");
    const QString err = QString::fromStdString(run.err);
    if (row.window) {
        QVERIFY2(run.status == 0, run.err.c_str());
    } else {
        QCOMPARE(run.status, 1);
        QVERIFY2(err.contains(QStringLiteral("no Darklands game here")), run.err.c_str());
        QVERIFY(!std::filesystem::exists(root.path("quests.pdf")));
    }
    // The settings file passed over is named; DOSBox's only in the debug log.
    if (std::string_view(row.file).find("Tallo") != std::string_view::npos)
        QVERIFY2(err.contains(QString::fromStdString(file) + QStringLiteral(": Not a regular file")), run.err.c_str());
    QCOMPARE(std::filesystem::symlink_status(file).type(), type);
}

QTEST_MAIN(TestGameFolderCommand)
#include "test_GameFolderCommand.moc"
