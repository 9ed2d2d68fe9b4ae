// The window in the language chosen: the choice of the command line, the
// setting and the system's languages, and the window, its notices and Qt's
// own dialogs in German once German is installed.

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include "OwnHome.h"
#include "UiTestFolder.h"
#include "core/Report.h"
#include "core/ReportLanguage.h"
#include "core/ReportProblem.h"
#include "ui/Language.h"
#include "ui/ProblemNotice.h"

// Checks that a language is picked by precedence and that the pick reaches the menus, notices,
// Qt's dialog texts and the report. The choice is tested as a plain function over a table of rows;
// the other two tests start a window on a game folder of their own. Qt Test runs the slots in the
// order declared, and translations belong to the whole application, so the German installed by one
// test is still there for the next. The report's language is set separately, on the document.
class TestLanguage : public QObject {
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, so the home folder is already
    // replaced when Qt starts.
    static void initMain() { UseOwnHome(); }

private slots:
    void chosen_data();
    void chosen();
    void theWindowSpeaksGerman();
    void theReportInGermanIsCaptionedAsInEnglish();
};

void TestLanguage::chosen_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    const QStringList german{QStringLiteral("de-DE")};
    const QStringList english{QStringLiteral("en-US")};
    QTest::newRow("nothing asked: the system's German") << QString() << QStringLiteral("system") << german
                                                        << QStringLiteral("de");
    QTest::newRow("nothing asked: the system's English") << QString() << QStringLiteral("system") << english
                                                         << QStringLiteral("en");
    // An empty setting counts like "system". The region is ignored, and both "de_AT" and "de-DE"
    // forms are understood.
    QTest::newRow("Austrian German is German") << QString() << QString() << QStringList{QStringLiteral("de_AT")}
                                               << QStringLiteral("de");
    // The system's list is tried in order: fr-FR matches nothing, then de-CH gives de.
    QTest::newRow("a language not spoken gives way to the next")
        << QString() << QString() << QStringList{QStringLiteral("fr-FR"), QStringLiteral("de-CH")}
        << QStringLiteral("de");
    QTest::newRow("no language spoken: English") << QString() << QString()
                                                 << QStringList{QStringLiteral("fr-FR"), QStringLiteral("ja")}
                                                 << QStringLiteral("en");
    QTest::newRow("the setting over the system") << QString() << QStringLiteral("en") << german
                                                 << QStringLiteral("en");
    // The setting is matched as a code, not as a language's name, so "Deutsch" falls through to
    // de-DE.
    QTest::newRow("an unknown setting is the system") << QString() << QStringLiteral("Deutsch") << german
                                                      << QStringLiteral("de");
    QTest::newRow("the command line over the setting") << QStringLiteral("de") << QStringLiteral("en") << english
                                                       << QStringLiteral("de");
}

void TestLanguage::chosen()
{
    // QFETCH finds a column by the variable's name and type, so these must match the columns added
    // in chosen_data.
    QFETCH(QString, asked);
    QFETCH(QString, setting);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    QCOMPARE(ChooseLanguage(asked, setting, system), expected);
}

void TestLanguage::theWindowSpeaksGerman()
{
    QVERIFY2(InstallTranslations(QStringLiteral("de")), "the window's or Qt's German could not be loaded");
    UiGame game;
    // Started without a game, so that the document has a problem to word.
    MainWindow& frame = game.start(false);
    QStringList menus;
    for (QAction* action : frame.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Ansicht"),
                                 QStringLiteral("&Hilfe")}));
    // The notice of a folder without the game.
    QVERIFY(game.document->problem());
    const QString notice = NoticeText(*game.document->problem(), game.document->folder());
    QVERIFY2(notice.startsWith(QStringLiteral("Kein Darklands-Spiel in ")), qPrintable(notice));
    // Qt's own buttons, as its dialogs show them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// The window's caption is the report's title less its first words, in
// either language.
void TestLanguage::theReportInGermanIsCaptionedAsInEnglish()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(1), 10);
    game.start();
    QVERIFY(game.document->report());
    const QString english = game.document->title();
    QVERIFY2(english.startsWith(QStringLiteral("DKSAVE1.SAV ")), qPrintable(english));
    // The reload comes after the switch, so the report compared below is built in German.
    game.document->setLanguage(ReportLanguage::German);
    game.document->reloadNewest();
    QVERIFY(game.document->report());
    // Compared in the game's own letters, where each umlaut is one byte: these first words take 13
    // bytes.
    QCOMPARE(QByteArray::fromStdString(game.document->report()->title()).left(13), QByteArray("Auftr\x1F" "ge f|r "));
    // Only the word for the hour may differ: "1404/3/9  hour 14" becomes "1404/3/9  Stunde 14".
    QCOMPARE(game.document->title(), english.section(QStringLiteral("  hour "), 0, 0) + QStringLiteral("  Stunde ") +
                                         english.section(QStringLiteral("  hour "), 1));
    QVERIFY(game.view().pages().lineCount() > 0);
    QVERIFY2(QByteArray(game.view().pages().line(0).data(), 5) == "Hole ", game.view().pages().line(0).data());
}

QTEST_MAIN(TestLanguage)
#include "test_Language.moc"
