// The "Open save game" dialog on scan results made by hand: the list as the
// scan left it, the preselection, how each way of ending it chooses a save
// or none, and the list's keys from OK.

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "core/SaveScan.h"
#include "ui/OpenSaveDialog.h"

namespace {

// A save as the scan finds it: its suffix, the party's two texts (in the
// game's character set), the game's date (the month from 1, as shown) and
// hour, and when it was written (seconds since 1970).
FoundSave Save(const std::string& suffix, const std::string& first, const std::string& second, int year, int month,
               int day, int hour, std::int64_t written = 1700000000)
{
    FoundSave save;
    save.fileName = "DKSAVE" + suffix + ".SAV";
    save.suffix = suffix;
    save.header.firstText = first;
    save.header.secondText = second;
    save.header.year = static_cast<std::int16_t>(year);
    save.header.month = static_cast<std::int16_t>(month - 1);
    save.header.day = static_cast<std::int16_t>(day);
    save.header.hour = static_cast<std::int16_t>(hour);
    save.modified.seconds = written;
    return save;
}

// Saves as the scan finds them, in scan order (not sorted).
const std::vector<FoundSave> kSaves = {Save("3", "Hans", "A party", 1404, 3, 9, 14, 1700000300),
                                       Save("12", "Gretchen", "B", 1404, 1, 2, 8, 1700000100),
                                       Save("1", "K{ln", "[rger", 1403, 12, 24, 6, 1700000400),
                                       Save("12", "Uli", "C", 1405, 1, 1, 1, 1700000200)};

// `count` saves DKSAVE1.SAV ...
std::vector<FoundSave> ManySaves(int count)
{
    std::vector<FoundSave> saves;
    for (int i = 1; i <= count; ++i)
        saves.push_back(Save(std::to_string(i), "Hans", "A party", 1404, 3, 9, 14));
    return saves;
}

// The texts of row `row`, its columns parted by " | ".
QString RowText(const OpenSaveDialog& dialog, int row)
{
    QStringList texts;
    for (int column = 0; column < OpenSaveDialog::ColumnCount; ++column)
        texts << dialog.row(row)->text(column);
    return texts.join(QStringLiteral(" | "));
}

// The save column of every row, in the order shown.
QStringList SaveColumn(const OpenSaveDialog& dialog)
{
    QStringList names;
    for (int row = 0; row < dialog.rowCount(); ++row)
        names << dialog.row(row)->text(OpenSaveDialog::SaveColumn);
    return names;
}

// Clicks the header of `column`.
void ClickHeader(OpenSaveDialog& dialog, int column)
{
    QHeaderView* header = dialog.saveList()->header();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

class TestOpenSaveDialog : public QObject {
    Q_OBJECT

private slots:
    void listsTheEntriesInScanOrder();
    void theSuffixIsTheFilesName();
    void aHeaderClickSorts_data();
    void aHeaderClickSorts();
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
    OpenSaveDialog dialog(kSaves, "3");

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open save game"));
    QCOMPARE(dialog.saveList()->columnCount(), int(OpenSaveDialog::ColumnCount));
    QCOMPARE(dialog.saveList()->headerItem()->text(OpenSaveDialog::SaveColumn), QStringLiteral("Save"));
    QCOMPARE(dialog.saveList()->headerItem()->text(OpenSaveDialog::PartyColumn), QStringLiteral("Party"));
    QCOMPARE(dialog.saveList()->headerItem()->text(OpenSaveDialog::GameDateColumn), QStringLiteral("Game date"));
    QCOMPARE(dialog.saveList()->headerItem()->text(OpenSaveDialog::SavedColumn), QStringLiteral("Saved"));
    QCOMPARE(dialog.rowCount(), 4);
    const QString saved = QLocale().toString(QDateTime::fromSecsSinceEpoch(1700000300).toLocalTime(), QLocale::ShortFormat);
    QCOMPARE(RowText(dialog, 0), QStringLiteral("DKSAVE3.SAV | Hans A party | 1404/3/9  hour 14 | ") + saved);
    QCOMPARE(RowText(dialog, 1).left(45), QStringLiteral("DKSAVE12.SAV | Gretchen B | 1404/1/2  hour 8 "));
    // The game's bytes in its own character set: '{' is o with diaeresis, '[' A with it.
    QCOMPARE(dialog.row(2)->text(OpenSaveDialog::PartyColumn),
             QStringLiteral("K") + QChar(0x00F6) + QStringLiteral("ln ") + QChar(0x00C4) + QStringLiteral("rger"));
    QCOMPARE(dialog.row(2)->text(OpenSaveDialog::GameDateColumn), QStringLiteral("1403/12/24  hour 6"));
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
    OpenSaveDialog dialog({Save("_1", "Stra_e", "K{ln", 1404, 3, 9, 14)}, "_1");
    QCOMPARE(dialog.row(0)->text(OpenSaveDialog::SaveColumn), QStringLiteral("DKSAVE_1.SAV"));
    QCOMPARE(dialog.row(0)->text(OpenSaveDialog::PartyColumn), QStringLiteral("Stra\u00DFe K\u00F6ln"));
    QCOMPARE(dialog.selectedRow(), 0);
}

// A click on a column's header sorts by it, a second click the other way
// round; the save chosen is the one in the row chosen, and the preselected
// one stays selected.
void TestOpenSaveDialog::aHeaderClickSorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("order");  // of the save column afterwards
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* name : list)
            out << QString::fromLatin1(name);
        return out;
    };
    QTest::newRow("by save: 2 before 10") << int(OpenSaveDialog::SaveColumn) << 1
                                          << names({"DKSAVE1.SAV", "DKSAVE2.SAV", "DKSAVE10.SAV"});
    QTest::newRow("by save, the other way") << int(OpenSaveDialog::SaveColumn) << 2
                                            << names({"DKSAVE10.SAV", "DKSAVE2.SAV", "DKSAVE1.SAV"});
    QTest::newRow("by party") << int(OpenSaveDialog::PartyColumn) << 1
                              << names({"DKSAVE10.SAV", "DKSAVE2.SAV", "DKSAVE1.SAV"});
    QTest::newRow("by game date") << int(OpenSaveDialog::GameDateColumn) << 1
                                  << names({"DKSAVE2.SAV", "DKSAVE1.SAV", "DKSAVE10.SAV"});
    QTest::newRow("by the time saved, newest first") << int(OpenSaveDialog::SavedColumn) << 2
                                                     << names({"DKSAVE1.SAV", "DKSAVE2.SAV", "DKSAVE10.SAV"});
}

void TestOpenSaveDialog::aHeaderClickSorts()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, order);

    // In scan order, byte-wise: 1, 10, 2.
    OpenSaveDialog dialog({Save("1", "Ulrich", "Ulm", 1402, 3, 14, 9, 1700000300),
                           Save("10", "Anna", "Harz", 1403, 8, 2, 20, 1700000100),
                           Save("2", "Gretchen", "Eagle", 1402, 3, 14, 8, 1700000200)},
                          "10");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(SaveColumn(dialog), QStringList({QStringLiteral("DKSAVE1.SAV"), QStringLiteral("DKSAVE10.SAV"),
                                              QStringLiteral("DKSAVE2.SAV")}));
    for (int i = 0; i < clicks; ++i)
        ClickHeader(dialog, column);
    QCOMPARE(SaveColumn(dialog), order);
    QCOMPARE(dialog.saveList()->header()->sortIndicatorSection(), column);
    // The preselection follows its row; OK chooses it.
    QCOMPARE(dialog.suffixAt(dialog.selectedRow()), std::string("10"));
    QCOMPARE(dialog.suffixAt(order.indexOf(QStringLiteral("DKSAVE2.SAV"))), std::string("2"));
    dialog.selectRow(order.indexOf(QStringLiteral("DKSAVE2.SAV")));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenSuffix(), std::string("2"));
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

    OpenSaveDialog dialog(kSaves, current.toStdString());
    QCOMPARE(dialog.selectedRow(), row);
}

// `how` is a small script that endings() takes apart. A form of three words, such as "ok row 2",
// first clicks that row and then does what the first word says; "ok" and "down enter" click no row
// beforehand.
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
    // No entry has suffix "7", so nothing is selected and OK must end the dialog as Cancel does,
    // with an empty suffix.
    QTest::newRow("ok with nothing chosen is cancel") << "7" << "ok" << int(QDialog::Rejected) << "";
    // Row 2 is clicked first, which shows that cancelling drops a choice already made in the list.
    QTest::newRow("cancel") << "3" << "cancel row 2" << int(QDialog::Rejected) << "";
    QTest::newRow("escape") << "3" << "escape row 2" << int(QDialog::Rejected) << "";
    // "3" preselects row 0; Down moves to row 1, whose suffix is "12".
    QTest::newRow("down and enter choose the save below") << "3" << "down enter" << int(QDialog::Accepted) << "12";
}

void TestOpenSaveDialog::endings()
{
    QFETCH(QString, current);
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, suffix);

    OpenSaveDialog dialog(kSaves, current.toStdString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.saveList();
    const QStringList words = how.split(QLatin1Char(' '));
    if (words.size() == 3) {
        const QPoint centre = list->visualItemRect(dialog.row(words[2].toInt())).center();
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
                           list->visualItemRect(dialog.row(words[1 + 1].toInt())).center());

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

    OpenSaveDialog dialog(ManySaves(entries), "1");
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
    // How far a page goes depends on the height of the list and its rows, so no fixed row can be
    // given; -2 has the test measure it.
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

    const std::vector<FoundSave> saves = ManySaves(40);
    OpenSaveDialog dialog(saves, current.toStdString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QPushButton* button = fromCancel ? dialog.cancelButton() : dialog.okButton();
    button->setFocus();
    QVERIFY(button->hasFocus());

    QTest::keyClick(button, Qt::Key(key));

    QVERIFY(button->hasFocus());
    if (row == -2) {
        // The same key in the list itself, with the focus there.
        OpenSaveDialog twin(saves, current.toStdString());
        twin.show();
        QVERIFY(QTest::qWaitForWindowActive(&twin));
        twin.saveList()->setFocus();
        QTest::keyClick(twin.saveList(), Qt::Key(key));
        row = twin.selectedRow();
        QVERIFY(row != OpenSaveDialog(saves, current.toStdString()).selectedRow());
    }
    QCOMPARE(dialog.selectedRow(), row);
    // The save moved to is in sight.
    const QRect item = dialog.saveList()->visualItemRect(dialog.row(row));
    QVERIFY(dialog.saveList()->viewport()->rect().contains(item));
}

QTEST_MAIN(TestOpenSaveDialog)
#include "test_OpenSaveDialog.moc"
