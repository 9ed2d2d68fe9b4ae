// The "Open save game" dialog on scan results made by hand: the list as the
// scan left it, the preselection, how each way of ending it chooses a save
// or none, and the list's keys from OK.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "ui/OpenSaveDialog.h"

namespace {

// Entries as the scan writes them, in scan order (not sorted), and their suffixes.
const std::vector<std::string> kEntries = {
    "DKSAVE3.SAV Hans A party 1404/3/9  14", "DKSAVE12.SAV Gretchen B 1404/1/2  8",
    "DKSAVE1.SAV K{ln [rger 1403/12/24  6", "DKSAVE12.SAV Uli C 1405/1/1  1"};
const std::vector<std::string> kSuffixes = {"3", "12", "1", "12"};

int SelectedRow(const OpenSaveDialog& dialog)
{
    const QList<QListWidgetItem*> chosen = dialog.saveList()->selectedItems();
    return chosen.isEmpty() ? -1 : dialog.saveList()->row(chosen.front());
}

// `entries` saves DKSAVE1.SAV ..., their suffixes appended to `suffixes`.
std::vector<std::string> ManyEntries(int entries, std::vector<std::string>& suffixes)
{
    std::vector<std::string> names;
    for (int i = 1; i <= entries; ++i) {
        names.push_back("DKSAVE" + std::to_string(i) + ".SAV Hans A party 1404/3/9  14");
        suffixes.push_back(std::to_string(i));
    }
    return names;
}

} // namespace

class TestOpenSaveDialog : public QObject {
    Q_OBJECT

private slots:
    void listsTheEntriesInScanOrder();
    void theSuffixIsTheFilesName();
    void preselectsTheCurrentSave_data();
    void preselectsTheCurrentSave();
    void endings_data();
    void endings();
    void scrollBarOnlyWhenNeeded_data();
    void scrollBarOnlyWhenNeeded();
    void listKeysWorkFromOk_data();
    void listKeysWorkFromOk();
};

void TestOpenSaveDialog::listsTheEntriesInScanOrder()
{
    OpenSaveDialog dialog(kEntries, kSuffixes, "3");

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open save game"));
    QCOMPARE(dialog.saveList()->count(), 4);
    QCOMPARE(dialog.saveList()->item(0)->text(), QStringLiteral("DKSAVE3.SAV Hans A party 1404/3/9  14"));
    QCOMPARE(dialog.saveList()->item(1)->text(), QStringLiteral("DKSAVE12.SAV Gretchen B 1404/1/2  8"));
    // The game's bytes in its own character set: '{' is o with diaeresis, '[' A with it.
    QCOMPARE(dialog.saveList()->item(2)->text(),
             QStringLiteral("DKSAVE1.SAV K") + QChar(0x00F6) + QStringLiteral("ln ") + QChar(0x00C4)
                 + QStringLiteral("rger 1403/12/24  6"));
    // OK starts with the focus, so Enter confirms.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.okButton()->hasFocus());
    QVERIFY(dialog.okButton()->isDefault());
}

// The suffix in an entry is a file name's, not the game's text: an
// underscore there stays one, where the game's ß is in the texts.
void TestOpenSaveDialog::theSuffixIsTheFilesName()
{
    OpenSaveDialog dialog({"DKSAVE_1.SAV Stra_e K{ln 1404/3/9  14"}, {"_1"}, "_1");
    QCOMPARE(dialog.saveList()->item(0)->text(),
             QStringLiteral("DKSAVE_1.SAV Stra\u00DFe K\u00F6ln 1404/3/9  14"));
    QCOMPARE(SelectedRow(dialog), 0);
}

void TestOpenSaveDialog::preselectsTheCurrentSave_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row");

    QTest::newRow("a single match") << QStringLiteral("1") << 2;
    QTest::newRow("the last of two matches") << QStringLiteral("12") << 3;
    QTest::newRow("no match") << QStringLiteral("7") << -1;
    QTest::newRow("no save at all") << QString() << -1;
    // The comparison is exact: "1" is not a prefix match of "12".
    QTest::newRow("case and length count") << QStringLiteral("01") << -1;
}

void TestOpenSaveDialog::preselectsTheCurrentSave()
{
    QFETCH(QString, current);
    QFETCH(int, row);

    OpenSaveDialog dialog(kEntries, kSuffixes, current.toStdString());
    QCOMPARE(SelectedRow(dialog), row);
}

void TestOpenSaveDialog::endings_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("suffix");  // chosen; empty for none

    QTest::newRow("enter confirms the preselection") << "3" << "enter" << int(QDialog::Accepted) << "3";
    QTest::newRow("ok on another entry") << "3" << "ok row 2" << int(QDialog::Accepted) << "1";
    QTest::newRow("either twin gives the same suffix") << "3" << "ok row 1" << int(QDialog::Accepted) << "12";
    QTest::newRow("double-click chooses at once") << "3" << "double-click row 2" << int(QDialog::Accepted) << "1";
    QTest::newRow("ok with nothing chosen is cancel") << "7" << "ok" << int(QDialog::Rejected) << "";
    QTest::newRow("cancel") << "3" << "cancel row 2" << int(QDialog::Rejected) << "";
    QTest::newRow("escape") << "3" << "escape row 2" << int(QDialog::Rejected) << "";
    QTest::newRow("down and enter choose the save below") << "3" << "down enter" << int(QDialog::Accepted) << "12";
}

void TestOpenSaveDialog::endings()
{
    QFETCH(QString, current);
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, suffix);

    OpenSaveDialog dialog(kEntries, kSuffixes, current.toStdString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QListWidget* list = dialog.saveList();
    const QStringList words = how.split(QLatin1Char(' '));
    if (words.size() == 3) {
        const QPoint centre = list->visualItemRect(list->item(words[2].toInt())).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    if (how == QLatin1String("down enter")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (how == QLatin1String("enter"))
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (how.startsWith(QLatin1String("ok")))
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    else if (how.startsWith(QLatin1String("cancel")))
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    else if (how.startsWith(QLatin1String("escape")))
        QTest::keyClick(list, Qt::Key_Escape);
    else if (how.startsWith(QLatin1String("double-click")))
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(words[1 + 1].toInt())).center());

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QCOMPARE(QString::fromStdString(dialog.chosenSuffix()), suffix);
}

void TestOpenSaveDialog::scrollBarOnlyWhenNeeded_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scrollBar");

    QTest::newRow("no save: no bar") << 0 << false;
    QTest::newRow("three saves fit: no bar") << 3 << false;
    QTest::newRow("forty saves overflow: a bar") << 40 << true;
}

void TestOpenSaveDialog::scrollBarOnlyWhenNeeded()
{
    QFETCH(int, entries);
    QFETCH(bool, scrollBar);

    std::vector<std::string> suffixes;
    const std::vector<std::string> names = ManyEntries(entries, suffixes);
    OpenSaveDialog dialog(names, suffixes, "1");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.saveList()->verticalScrollBar()->isVisible(), scrollBar);
}

// The keys that move through a list move its selection while the focus
// stays on OK (or Cancel), as they would in the list itself.
void TestOpenSaveDialog::listKeysWorkFromOk_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("fromCancel");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");  // selected afterwards; -2 for wherever the list itself goes

    // 40 saves, the current one in row 2.
    QTest::newRow("down: the save below") << "3" << false << int(Qt::Key_Down) << 3;
    QTest::newRow("up: the save above") << "3" << false << int(Qt::Key_Up) << 1;
    QTest::newRow("home: the first save") << "3" << false << int(Qt::Key_Home) << 0;
    QTest::newRow("end: the last save") << "3" << false << int(Qt::Key_End) << 39;
    QTest::newRow("page down: a list's height further") << "3" << false << int(Qt::Key_PageDown) << -2;
    QTest::newRow("page up from the end") << "40" << false << int(Qt::Key_PageUp) << -2;
    QTest::newRow("none preselected: down takes the first") << "none" << false << int(Qt::Key_Down) << 0;
    QTest::newRow("from cancel too") << "3" << true << int(Qt::Key_Down) << 3;
}

void TestOpenSaveDialog::listKeysWorkFromOk()
{
    QFETCH(QString, current);
    QFETCH(bool, fromCancel);
    QFETCH(int, key);
    QFETCH(int, row);

    std::vector<std::string> suffixes;
    const std::vector<std::string> names = ManyEntries(40, suffixes);
    OpenSaveDialog dialog(names, suffixes, current.toStdString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QPushButton* button = fromCancel ? dialog.cancelButton() : dialog.okButton();
    button->setFocus();
    QVERIFY(button->hasFocus());

    QTest::keyClick(button, Qt::Key(key));

    QVERIFY(button->hasFocus());
    if (row == -2) {
        // The same key in the list itself, with the focus there.
        OpenSaveDialog twin(names, suffixes, current.toStdString());
        twin.show();
        QVERIFY(QTest::qWaitForWindowActive(&twin));
        twin.saveList()->setFocus();
        QTest::keyClick(twin.saveList(), Qt::Key(key));
        row = SelectedRow(twin);
        QVERIFY(row != SelectedRow(OpenSaveDialog(names, suffixes, current.toStdString())));
    }
    QCOMPARE(SelectedRow(dialog), row);
    // The save moved to is in sight.
    const QRect item = dialog.saveList()->visualItemRect(dialog.saveList()->item(row));
    QVERIFY(dialog.saveList()->viewport()->rect().contains(item));
}

QTEST_MAIN(TestOpenSaveDialog)
#include "test_OpenSaveDialog.moc"
