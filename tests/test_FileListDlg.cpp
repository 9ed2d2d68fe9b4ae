// The "Open save game" dialog on report states made by hand: the list as
// the scan left it, the preselection, and how each way of ending it sets
// the suffix or leaves it.

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "core/ReportState.h"
#include "saves/FileList.h"

namespace {

// Entries as the scan writes them, in scan order (not sorted), each with its suffix.
ReportState ScannedState(const std::string& current)
{
    ReportState state;
    state.SaveList = {"DKSAVE3.SAV Hans A party 1404/3/9  14", "DKSAVE12.SAV Gretchen B 1404/1/2  8",
                      "DKSAVE1.SAV K\xF6ln \xC4rger 1403/12/24  6", "DKSAVE12.SAV Uli C 1405/1/1  1"};
    // Matched to the entries above by index, so both lists must keep the same length and order.
    // "12" stands at rows 1 and 3 on purpose, to show which of two equal suffixes is preselected.
    state.SaveSuffixes = {"3", "12", "1", "12"};
    state.saveSuffix = current;
    return state;
}

// The row of the selected entry, or -1 when none is selected. It asks for the selection and not
// for the current row, since a list can have a current item that is not selected.
int SelectedRow(const CFileListDlg& dialog)
{
    const QList<QListWidgetItem*> chosen = dialog.saveList()->selectedItems();
    return chosen.isEmpty() ? -1 : dialog.saveList()->row(chosen.front());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot of the same name without that ending. The two must be renamed together, or the test
// loses its rows.
class TestFileListDlg : public QObject {
    Q_OBJECT

private slots:
    void listsTheEntriesInScanOrder();
    void preselectsTheCurrentSave_data();
    void preselectsTheCurrentSave();
    void endings_data();
    void endings();
    void scrollBarOnlyWhenNeeded_data();
    void scrollBarOnlyWhenNeeded();
};

void TestFileListDlg::listsTheEntriesInScanOrder()
{
    ReportState state = ScannedState("3");
    CFileListDlg dialog(state);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open save game"));
    QCOMPARE(dialog.saveList()->count(), 4);
    QCOMPARE(dialog.saveList()->item(0)->text(), QStringLiteral("DKSAVE3.SAV Hans A party 1404/3/9  14"));
    QCOMPARE(dialog.saveList()->item(1)->text(), QStringLiteral("DKSAVE12.SAV Gretchen B 1404/1/2  8"));
    // Each byte is shown as the character of the same number.
    QCOMPARE(dialog.saveList()->item(2)->text(),
             QStringLiteral("DKSAVE1.SAV K") + QChar(0xF6) + QStringLiteral("ln ") + QChar(0xC4)
                 + QStringLiteral("rger 1403/12/24  6"));
    // OK starts with the focus, so Enter confirms.
    dialog.show();
    // A widget has the keyboard focus only while its window is active, so the focus can't be
    // checked before this.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.okButton()->hasFocus());
    QVERIFY(dialog.okButton()->isDefault());
}

void TestFileListDlg::preselectsTheCurrentSave_data()
{
    // The values streamed into each row below must follow the order and types of these columns,
    // and QFETCH picks them up by column name.
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row");

    QTest::newRow("a single match") << QStringLiteral("1") << 2;
    QTest::newRow("the last of two matches") << QStringLiteral("12") << 3;
    QTest::newRow("no match") << QStringLiteral("7") << -1;
    QTest::newRow("no save at all") << QString() << -1;
    // The comparison is exact: "1" is not a prefix match of "12".
    QTest::newRow("case and length count") << QStringLiteral("01") << -1;
}

void TestFileListDlg::preselectsTheCurrentSave()
{
    QFETCH(QString, current);
    QFETCH(int, row);

    ReportState state = ScannedState(current.toStdString());
    // The dialog is never shown here: the preselection has to be in place once the constructor
    // returns.
    CFileListDlg dialog(state);
    QCOMPARE(SelectedRow(dialog), row);
}

void TestFileListDlg::endings_data()
{
    QTest::addColumn<QString>("current");
    // A small script: the first word is the way to end the dialog, and "row N" after it names an
    // entry to click first, counted from 0. "ok row 2" clicks the third entry, whose suffix is
    // "1", and then the OK button.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("suffix");  // afterwards

    QTest::newRow("enter confirms the preselection") << "3" << "enter" << int(QDialog::Accepted) << "3";
    QTest::newRow("ok on another entry") << "3" << "ok row 2" << int(QDialog::Accepted) << "1";
    QTest::newRow("either twin gives the same suffix") << "3" << "ok row 1" << int(QDialog::Accepted) << "12";
    QTest::newRow("double-click chooses at once") << "3" << "double-click row 2" << int(QDialog::Accepted) << "1";
    QTest::newRow("ok with nothing chosen is cancel") << "7" << "ok" << int(QDialog::Rejected) << "7";
    // These rows select another entry before giving up: row 2 carries "1", but "3" must stay, so a
    // selection alone may not touch the state.
    QTest::newRow("cancel") << "3" << "cancel row 2" << int(QDialog::Rejected) << "3";
    QTest::newRow("escape") << "3" << "escape row 2" << int(QDialog::Rejected) << "3";
}

void TestFileListDlg::endings()
{
    QFETCH(QString, current);
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, suffix);

    ReportState state = ScannedState(current.toStdString());
    // A copy from before the dialog, which works on `state` itself, to compare with at the end.
    const ReportState before = state;
    CFileListDlg dialog(state);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QListWidget* list = dialog.saveList();
    const QStringList words = how.split(QLatin1Char(' '));
    // Only a script with a row has three words; "enter" and a bare "ok" leave the preselection as
    // it is.
    if (words.size() == 3) {
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list around it.
        const QPoint centre = list->visualItemRect(list->item(words[2].toInt())).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    // The other ways are matched by their beginning, as a row may follow. A script that fits no
    // branch does nothing, and the check below that the dialog has closed then fails.
    if (how == QLatin1String("enter"))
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

    // Rejected is 0, which is also the result of a dialog that has not ended yet. For the
    // cancelling rows it is therefore this check, not the result, that proves the dialog was
    // closed.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    QCOMPARE(QString::fromStdString(state.saveSuffix), suffix);
    // Nothing else in the state changes.
    QCOMPARE(state.SaveList, before.SaveList);
    QCOMPARE(state.savePath, before.savePath);
}

void TestFileListDlg::scrollBarOnlyWhenNeeded_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scrollBar");

    QTest::newRow("no save: no bar") << 0 << false;
    QTest::newRow("three saves fit: no bar") << 3 << false;
    QTest::newRow("forty saves overflow: a bar") << 40 << true;
}

void TestFileListDlg::scrollBarOnlyWhenNeeded()
{
    QFETCH(int, entries);
    QFETCH(bool, scrollBar);

    ReportState state;
    // Fills both lists in step, one suffix for each entry, with numbers from 1.
    for (int i = 1; i <= entries; ++i) {
        state.SaveList.push_back("DKSAVE" + std::to_string(i) + ".SAV Hans A party 1404/3/9  14");
        state.SaveSuffixes.push_back(std::to_string(i));
    }
    CFileListDlg dialog(state);
    dialog.show();
    // The bar's visibility means something only once the window is shown and laid out. Being
    // exposed is enough, as no focus is needed here.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.saveList()->verticalScrollBar()->isVisible(), scrollBar);
}

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestFileListDlg)
#include "test_FileListDlg.moc"
