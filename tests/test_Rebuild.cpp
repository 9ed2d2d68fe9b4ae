// The one road by which the window rebuilds its report, taken by every
// command that rebuilds: the mode is set first, the metrics are measured for
// it (the builder pages by them), the report is built and measured again,
// and the page is set last. A device source of the test's own records the
// mode and the line count each time the metrics are measured.

#include <functional>
#include <memory>
#include <vector>

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Process.h"
#include "TestRows.h"
#include "UiTestFolder.h"
#include "core/ReportBuilder.h"
#include "core/Paging.h"
#include "core/Rebuild.h"
#include "saves/FileList.h"
#include "ui/CommandIds.h"
#include "ui/OrvView.h"
#include "ui/PreviewView.h"

namespace {

// Measures on the six-line pages of the other window tests, and notes the
// report as it stands whenever the report font is measured on the screen:
// once a recompute.
class RecordingDevices : public DeviceSource {
public:
    std::unique_ptr<MeasuringDevice> printerDevice() override { return inner_->printerDevice(); }
    std::unique_ptr<MeasuringDevice> screenDevice() override
    {
        return std::make_unique<Recording>(*this, inner_->screenDevice());
    }

    const ReportState* state = nullptr;
    struct Measured {
        int scrollMode;
        int lineCount;
        bool operator==(const Measured&) const = default;
    };
    std::vector<Measured> measured;

private:
    class Recording : public MeasuringDevice {
    public:
        Recording(RecordingDevices& owner, std::unique_ptr<MeasuringDevice> device)
            : owner_(owner), device_(std::move(device))
        {
        }
        int unitsPerInchX() const override { return device_->unitsPerInchX(); }
        int unitsPerInchY() const override { return device_->unitsPerInchY(); }
        MetricsSize paperSize() const override { return device_->paperSize(); }
        MetricsSize printingOffset() const override { return device_->printingOffset(); }
        MetricsSize printableSize() const override { return device_->printableSize(); }
        FontMetrics reportFontMetrics() const override
        {
            if (owner_.state)
                owner_.measured.push_back({owner_.state->scrollMode, owner_.state->lineCount});
            return device_->reportFontMetrics();
        }
        int textWidth(std::string_view text) const override { return device_->textWidth(text); }

    private:
        RecordingDevices& owner_;
        std::unique_ptr<MeasuringDevice> device_;
    };

    std::unique_ptr<FixedDeviceSource> inner_ = SixLinePages();
};

// A return quest and two deliver quests: in page mode the third quest does
// not fit below the first two, so a filler line moves it to the next page,
// and the page layout is one line longer than the scroll layout.
SaveBuilder MixedQuests(const std::string& name)
{
    SaveBuilder save;
    save.texts(name, "A party of four").place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    save.event(ReturnQuest(0, 1, 0, 1405, 1, 2)).event(DeliverQuest(0, 2, 0, 1)).event(DeliverQuest(0, 3, 1, 0));
    return save;
}

// The lines the builder gives for a save in a mode, on six-line pages.
std::vector<std::string> LinesOf(const std::string& folder, const std::string& savePath, int scrollMode)
{
    ReportState state;
    state.savePath = savePath;
    state.scrollMode = scrollMode;
    state.linesPerPage = kLinesPerPage;
    BuildReport(state, GameFolder(folder), {});
    return state.ReportLines;
}

// What the report holds when the metrics are measured: nothing, or the
// lines of the scroll or page layout of the save reported on afterwards.
enum class Lines { Empty, Scroll, Page };

struct Step {
    int scrollMode;
    Lines lines;
};

struct Rebuild {
    bool startInPageMode = false;
    int startPage = 1;  // in page mode
    // Rebuilds the report of the window, as a command does.
    std::function<void(CMainFrame&)> command;
    std::vector<Step> measured = {};  // the recomputes, in order
    int scrollMode = 1;          // afterwards
    int page = 1;                // afterwards
    bool olderSave = false;      // whether the report is now of the older save
};

struct RebuildRow : Row {
    Rebuild rebuild;
};

// The job of a print or preview, on a PDF printer, is prepared here and
// ended by the next row's command.
CPrintInfo g_job(CPrintInfo::Kind::Direct);

void OpenOlderSave(CMainFrame& frame)
{
    frame.view()->runOpenDialog = [](CFileListDlg& dialog) {
        dialog.saveList()->setCurrentRow(0);
        dialog.accept();
        return dialog.result();
    };
    frame.OnCommand(ID_FILE_OPEN);
}

// A save cut short, or whole, rebuilt as Follow Saves does (whole saves
// only) or as Open does; the save may be written whole on disk once its
// report is built, before the rebuild ends.
struct WholeRow : Row {
    bool cut;
    bool wholeSaveOnly;
    bool rewrittenAfterTheBuild;
    bool noReport;
};

} // namespace

Q_DECLARE_METATYPE(RebuildRow)
Q_DECLARE_METATYPE(WholeRow)

class TestRebuild : public QObject {
    Q_OBJECT

private slots:
    void followsTheOneOrder_data();
    void followsTheOneOrder();
    void wholeSaveIsJudgedByTheBytesBuilt_data();
    void wholeSaveIsJudgedByTheBytesBuilt();
};

void TestRebuild::followsTheOneOrder_data()
{
    const auto prepare = [](CMainFrame& frame) {
        g_job = CPrintInfo(CPrintInfo::Kind::Direct);
        frame.view()->OnPreparePrinting(g_job);
    };
    const auto prepareAndEnd = [prepare](CMainFrame& frame) {
        prepare(frame);
        frame.view()->OnEndPrinting(g_job.printer, g_job);
    };
    const RebuildRow rows[] = {
        {{"Page Mode on"},
         {.command = [](CMainFrame& frame) { frame.OnCommand(ID_VIEW_PAGEMODE); },
          .measured = {{0, Lines::Scroll}, {0, Lines::Page}},
          .scrollMode = 0}},
        {{"Page Mode off from page 2"},
         {.startInPageMode = true,
          .startPage = 2,
          .command = [](CMainFrame& frame) { frame.OnCommand(ID_VIEW_PAGEMODE); },
          .measured = {{1, Lines::Page}, {1, Lines::Scroll}}}},
        {{"Open of an older save"},
         {.command = OpenOlderSave, .measured = {{1, Lines::Empty}, {1, Lines::Scroll}}, .olderSave = true}},
        {{"Open of an older save in page mode"},
         {.startInPageMode = true,
          .startPage = 2,
          .command = OpenOlderSave,
          .measured = {{0, Lines::Empty}, {0, Lines::Page}},
          .scrollMode = 0,
          .olderSave = true}},
        {{"New in page mode"},
         {.startInPageMode = true,
          .startPage = 2,
          .command = [](CMainFrame& frame) { frame.OnCommand(ID_FILE_NEW); },
          .measured = {{0, Lines::Empty}, {0, Lines::Page}},
          .scrollMode = 0}},
        {{"print start from scroll mode"},
         {.command = prepare, .measured = {{0, Lines::Scroll}, {0, Lines::Page}}, .scrollMode = 0}},
        {{"print start and end from scroll mode"},
         {.command = prepareAndEnd,
          .measured = {{0, Lines::Scroll}, {0, Lines::Page}, {1, Lines::Page}, {1, Lines::Scroll}}}},
        {{"print start and end from page 2 of page mode"},
         {.startInPageMode = true, .startPage = 2, .command = prepareAndEnd, .scrollMode = 0, .page = 2}},
        {{"preview open from scroll mode"},
         {.command = [](CMainFrame& frame) { frame.OpenPreview(); },
          .measured = {{0, Lines::Scroll}, {0, Lines::Page}},
          .scrollMode = 0}},
        {{"preview open and close from scroll mode"},
         {.command =
              [](CMainFrame& frame) {
                  frame.OpenPreview();
                  frame.ClosePreview();
              },
          .measured = {{0, Lines::Scroll}, {0, Lines::Page}, {1, Lines::Page}, {1, Lines::Scroll}}}},
    };
    QTest::addColumn<RebuildRow>("row");
    for (const RebuildRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestRebuild::followsTheOneOrder()
{
    QFETCH(RebuildRow, row);
    const Rebuild& c = row.rebuild;

    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    folder.writeSave("SAVES/DKSAVE1.SAV", MixedQuests("Older"));
    folder.setModified("SAVES/DKSAVE1.SAV", 1577836800LL * 1000000000LL);
    folder.writeSave("SAVES/DKSAVE2.SAV", MixedQuests("Newer").event(DeliverQuest(1, 4, 1, 0)));
    folder.setModified("SAVES/DKSAVE2.SAV", 1577836900LL * 1000000000LL);
    RecordingDevices devices;
    COrvApp app(GameFolder(folder.root()), &devices);
    QTemporaryDir dir;
    app.setPrinter(PdfFilePrinter(dir.filePath(QStringLiteral("job.pdf"))));
    QVERIFY(app.InitInstance());
    CMainFrame& frame = *app.mainFrame();
    ReportState& state = app.state();
    if (c.startInPageMode) {
        frame.OnCommand(ID_VIEW_PAGEMODE);
        for (int page = 1; page < c.startPage; ++page)
            frame.OnCommand(ID_VIEW_NEXTPAGE);
    }
    QCOMPARE(state.currentPage, c.startInPageMode ? c.startPage : 1);
    devices.state = &state;

    c.command(frame);

    const std::string saveAfter = c.olderSave ? "SAVES/DKSAVE1.SAV" : "SAVES/DKSAVE2.SAV";
    const std::vector<std::string> expected = LinesOf(folder.root(), saveAfter, c.scrollMode);
    QCOMPARE(state.scrollMode, c.scrollMode);
    QCOMPARE(state.currentPage, c.page);
    QCOMPARE(state.savePath, saveAfter);
    QCOMPARE(state.ReportLines, expected);
    std::vector<RecordingDevices::Measured> measured;
    for (const Step& step : c.measured) {
        const int lines = step.lines == Lines::Empty ? 0
                                                     : static_cast<int>(LinesOf(folder.root(), saveAfter,
                                                                                step.lines == Lines::Page ? 0 : 1)
                                                                            .size());
        measured.push_back({step.scrollMode, lines});
    }
    QVERIFY(LinesOf(folder.root(), saveAfter, 0).size() != LinesOf(folder.root(), saveAfter, 1).size());
    // The preview's drawing, where there is one, measures nothing.
    QVERIFY2(devices.measured == measured, qPrintable(QStringLiteral("%1 recomputes").arg(devices.measured.size())));
    frame.ClosePreview();
}

void TestRebuild::wholeSaveIsJudgedByTheBytesBuilt_data()
{
    QTest::addColumn<WholeRow>("row");
    const WholeRow rows[] = {
        {{"cut save followed"}, true, true, false, true},
        {{"cut save followed, written whole after the build"}, true, true, true, true},
        {{"cut save opened"}, true, false, false, false},
        {{"whole save followed"}, false, true, false, false},
    };
    for (const WholeRow& row : rows)
        QTest::newRow(row.name) << row;
}

void TestRebuild::wholeSaveIsJudgedByTheBytesBuilt()
{
    QFETCH(WholeRow, row);
    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    const std::vector<std::uint8_t> whole = MixedQuests("Hans").bytes();
    // In the last place's record: every quest is read, the names in full.
    std::vector<std::uint8_t> bytes = whole;
    if (row.cut)
        bytes.resize(whole.size() - 10);
    folder.writeBytes("SAVES/DKSAVE1.SAV", bytes);

    ReportState state;
    state.savePath = "SAVES/DKSAVE1.SAV";
    state.saveSuffix = "1";
    state.linesPerPage = kLinesPerPage;
    RebuildPlan plan;
    plan.wholeSaveOnly = row.wholeSaveOnly;
    int recomputes = 0;
    // The second measuring comes at the end of the build.
    const auto recompute = [&] {
        if (++recomputes == 2 && row.rewrittenAfterTheBuild)
            folder.writeBytes("SAVES/DKSAVE1.SAV", whole);
    };
    const std::optional<ReportProblem> problem = RebuildReport(state, GameFolder(folder.root()), plan, recompute);

    QCOMPARE(problem.has_value(), row.noReport);
    if (row.noReport) {
        QCOMPARE(problem->error.message, std::string("it ends early (the game may still be writing it)"));
        QCOMPARE(state.lineCount, 0);
        QVERIFY(state.reportTitle.empty());
        QCOMPARE(EndsEarlyText(state), std::string());
    } else {
        QCOMPARE(state.lineCount, 8);
        QCOMPARE(EndsEarlyText(state).empty(), !row.cut);
    }
}

QTEST_MAIN(TestRebuild)
#include "test_Rebuild.moc"
