// Show Finished's table: each quest gone since an earlier save in a row,
// "finished" or "expired" in words, the save it was last seen in, its
// cells as the log shows them, heads in the report's language, and the
// player's note of it as the notes change.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FinishedGame.h"
#include "core/QuestLog.h"
#include "core/Report.h"
#include "ui/FinishedQuestsModel.h"
#include "ui/QuestNotes.h"

namespace {

// Runs the search in the calling thread, so the result is there on return and no signal has to be
// awaited. The game's report must be loaded, as its pointer is dereferenced unchecked. Callers
// hand the same language to setQuests, so that cells, heads and statuses agree.
std::vector<GoneQuest> Finished(const FinishedGame& game, ReportLanguage language)
{
    return FindFinishedQuests(game.document.folder(), game.document.saves(), *game.document.report(), language).quests;
}

// Reads the display role. An invalid value also turns into an empty string, so an empty result
// alone does not prove that the cell exists.
QString Cell(const FinishedQuestsModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

}  // namespace

// Each test builds its own FinishedGame and model, so no state passes from one to the next and
// their order does not matter.
class TestFinishedQuestsModel : public QObject {
    Q_OBJECT

private slots:
    void rowsSayWhatBecameOfEachQuest_data();
    void rowsSayWhatBecameOfEachQuest();
    void theNotesColumnFollowsTheNotes();
    void aNewListResetsTheTable();
};

void TestFinishedQuestsModel::rowsSayWhatBecameOfEachQuest_data()
{
    // The column names and types must match the QFETCH lines of the test, which runs once for each
    // row added here.
    QTest::addColumn<ReportLanguage>("language");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("English") << ReportLanguage::English
                             << QStringList{QStringLiteral("Status"), QStringLiteral("Last Seen")}
                             << QStringList{QStringLiteral("finished"), QStringLiteral("expired")};
    // The window's own head stays English here: no translator is loaded.
    QTest::newRow("German") << ReportLanguage::German
                            << QStringList{QStringLiteral("Status"), QStringLiteral("Last Seen")}
                            << QStringList{QStringLiteral("erledigt"), QStringLiteral("abgelaufen")};
}

// Item 3's quest, last seen in save 2 and not yet due, is finished; item
// 2's, last seen in save 1 and due before the current save's date, expired.
void TestFinishedQuestsModel::rowsSayWhatBecameOfEachQuest()
{
    QFETCH(ReportLanguage, language);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, statuses);
    FinishedGame game;
    const std::vector<GoneQuest> gone = Finished(game, language);
    // A failed QCOMPARE returns from the test, so the indexing of gone by row below stays in
    // range.
    QCOMPARE(gone.size(), std::size_t(2));
    FinishedQuestsModel model;
    model.setQuests(gone, language);

    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), int(FinishedQuestsModel::ColumnCount));
    QCOMPARE(model.headerData(FinishedQuestsModel::Status, Qt::Horizontal).toString(), heads[0]);
    QCOMPARE(model.headerData(FinishedQuestsModel::LastSeen, Qt::Horizontal).toString(), heads[1]);
    // This head is expected from ColumnHead in the row's language, unlike the two above, which are
    // the same in both rows.
    QCOMPARE(model.headerData(FinishedQuestsModel::What, Qt::Horizontal).toString(),
             QString::fromUtf8(ColumnHead(QuestColumn::What, language).data()));
    // Row 0 is the finished quest and row 1 the expired one, so ExpiredRole must be true for row 1
    // alone. The cells are compared with the search's own result, which shows that the model
    // passes them on unchanged.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(Cell(model, row, FinishedQuestsModel::Status), statuses[row]);
        QCOMPARE(model.data(model.index(row, 0), FinishedQuestsModel::ExpiredRole).toBool(), row == 1);
        QCOMPARE(Cell(model, row, FinishedQuestsModel::What),
                 QString::fromStdString(gone[static_cast<std::size_t>(row)].cells.what));
        QCOMPARE(Cell(model, row, FinishedQuestsModel::Deadline),
                 QString::fromStdString(gone[static_cast<std::size_t>(row)].cells.deadline));
        QCOMPARE(Cell(model, row, FinishedQuestsModel::Giver),
                 QString::fromStdString(gone[static_cast<std::size_t>(row)].cells.giver));
        QCOMPARE(model.data(model.index(row, FinishedQuestsModel::Status), Qt::AccessibleTextRole).toString(),
                 statuses[row]);
    }
    // Fixed texts pin down which quest stands in which row; the loop above would pass with the two
    // swapped in both list and model.
    QCOMPARE(Cell(model, 0, FinishedQuestsModel::What), QStringLiteral("Item3"));
    QCOMPARE(Cell(model, 1, FinishedQuestsModel::What), QStringLiteral("Item2"));
    QCOMPARE(Cell(model, 0, FinishedQuestsModel::LastSeen), QStringLiteral("DKSAVE2.SAV"));
    QCOMPARE(Cell(model, 1, FinishedQuestsModel::LastSeen), QStringLiteral("DKSAVE1.SAV"));
    QVERIFY(Cell(model, 0, FinishedQuestsModel::Notes).isEmpty());
    QVERIFY(model.rowText(1).startsWith(statuses[1] + QStringLiteral("\tDKSAVE1.SAV\t")));
    // Tabs stand between cells only, so there is one fewer than there are columns, even with the
    // last cell, the note, empty.
    QCOMPARE(model.rowText(1).count(QLatin1Char('\t')), FinishedQuestsModel::ColumnCount - 1);
    // Out of range: nothing.
    QVERIFY(!model.data(model.index(2, 0)).isValid());
}

// The note of a gone quest shows, and a change of it shows at once.
void TestFinishedQuestsModel::theNotesColumnFollowsTheNotes()
{
    FinishedGame game;
    QTemporaryDir data;
    // Declared after the temporary folder, so the notes are destroyed before their folder is
    // removed.
    QuestNotes notes(data.path());
    QVERIFY(!notes.openParty(game.document.report()->header(), game.document.folder()));
    const std::vector<GoneQuest> gone = Finished(game, ReportLanguage::English);
    QCOMPARE(gone.size(), std::size_t(2));
    // Set before the model is given the notes, so the check below shows that setNotes brings in
    // notes that already exist.
    QVERIFY(!notes.setNote(IdentityKey(gone[1].id), QStringLiteral("given up at Ulm")));

    FinishedQuestsModel model;
    model.setQuests(gone, ReportLanguage::English);
    model.setNotes(&notes);
    QCOMPARE(Cell(model, 1, FinishedQuestsModel::Notes), QStringLiteral("given up at Ulm"));
    QVERIFY(Cell(model, 0, FinishedQuestsModel::Notes).isEmpty());

    // Spied on only after setNotes, so that the count covers the coming change of a note alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!notes.setNote(IdentityKey(gone[0].id), QStringLiteral("done, paid well")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().column(), int(FinishedQuestsModel::Notes));
    QCOMPARE(Cell(model, 0, FinishedQuestsModel::Notes), QStringLiteral("done, paid well"));
    QVERIFY(model.rowText(0).endsWith(QStringLiteral("\tdone, paid well")));

    // Without notes the column falls empty again, though the note itself is still stored.
    model.setNotes(nullptr);
    QVERIFY(Cell(model, 0, FinishedQuestsModel::Notes).isEmpty());
}

void TestFinishedQuestsModel::aNewListResetsTheTable()
{
    FinishedGame game;
    FinishedQuestsModel model;
    // In place before the first list, so both calls count: filling the table is one reset and
    // emptying it the second.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setQuests(Finished(game, ReportLanguage::English), ReportLanguage::English);
    QCOMPARE(model.rowCount(), 2);
    model.setQuests({}, ReportLanguage::English);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(reset.count(), 2);
}

// The model is tested without any widget, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFinishedQuestsModel)
#include "test_FinishedQuestsModel.moc"
