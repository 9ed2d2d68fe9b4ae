// tallo --print and tallo --pdf as a user runs them: the real binary, its
// output read back with poppler's pdftotext and pdfinfo, and compared page by
// page with the report that the page metrics of the same printer give; and
// which of the game's files a run opens, by strace.
//
// Direct printing needs a private CUPS server (root, cupsd, the Generic PDF
// PPD); the PDF export needs nothing but poppler-utils. When every test that
// ran was skipped the program exits with 77, which ctest reports as skipped.

#include <gtest/gtest.h>

#include "TestRows.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>

#if defined(TALLO_HAVE_CUPS)
#include <cups/cups.h>
#endif

#include "GameLetters.h"
#include "PrivateCups.h"
#include "PdfText.h"
#include "Process.h"
#include "TempGameFolder.h"
#include "WriteTargets.h"
#include "core/FileWrite.h"
#include "core/GameCharset.h"
#include "core/FileWriteRule.h"
#include "core/GameFolder.h"
#include "core/Report.h"
#include "core/ReportPages.h"
#include "core/ReportTextOutput.h"
#include "core/Metrics.h"
#include "layout/QtDevices.h"
#include "layout/ReportFont.h"
#include "core/SaveScan.h"
#include "tools/SaveBuilder.h"
#include <QAction>
#include <QPrintDialog>
#include "ui/CurrentPrinter.h"
#include "ui/MainWindow.h"
#include "ui/PrintService.h"
#include "ui/ReportDocument.h"
#include "ui/ReportView.h"

namespace {

bool HavePoppler()
{
    return HavePdfToText() && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Outcome FromProcess(const ProcessResult& run)
{
    return Outcome{run.status, QByteArray::fromStdString(run.out),
                   QByteArray::fromStdString(run.err) + (run.timedOut ? "did not finish" : "")};
}

Outcome RunProgram(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    return FromProcess(RunProcess(program.toStdString(), args));
}

// tallo with no display: it must choose the offscreen platform itself.
// `setUp` runs in the child before tallo starts (a umask, a file size limit).
Outcome RunTallo(const QStringList& arguments, int timeoutMs = 120000, std::function<void()> setUp = {})
{
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    ProcessOptions options;
    options.withoutDisplay = true;
    options.timeoutMilliseconds = timeoutMs;
    options.inChild = std::move(setUp);
    return FromProcess(RunProcess(TALLO_BINARY, args, options));
}

// Makes `writer` the PDF writer that tallo --pdf prints on: the paper
// `size`, with the printer's own margins as the program uses them.
void UsePdfPaper(QPrinter& writer, QPageSize::PageSizeId size)
{
    writer.setOutputFormat(QPrinter::PdfFormat);
    writer.setPageSize(QPageSize(size));
    UseHardwareMargins(writer);
}

// The text of a page, its lines with every run of blanks made one and the
// empty lines left out: pdftotext rebuilds the spacing from the glyphs'
// positions only approximately, and it cannot tell a report's blank line
// ("  ") from the gap between lines.
using PageText = std::vector<std::string>;

std::vector<PageText> SplitPages(const std::string& text)
{
    std::vector<PageText> pages;
    std::stringstream all(text);
    std::string page;
    while (std::getline(all, page, '\f')) {
        PageText lines;
        std::stringstream in(page);
        std::string line;
        while (std::getline(in, line)) {
            std::string words;
            std::istringstream split(line);
            std::string word;
            while (split >> word)
                words += (words.empty() ? "" : " ") + word;
            if (!words.empty())
                lines.push_back(words);
        }
        pages.push_back(lines);
    }
    // The text ends with a form feed after the last page.
    if (!pages.empty() && pages.back().empty() && text.ends_with('\f'))
        pages.pop_back();
    return pages;
}

std::vector<PageText> PdfPages(const QString& pdf)
{
    const ProcessResult run = PdfToText(pdf);
    EXPECT_EQ(run.status, 0) << run.err;
    return SplitPages(run.out);
}

int PdfPageCount(const QString& pdf)
{
    const Outcome run = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A field of a PDF's document information as pdfinfo gives it ("Title",
// "Creator"), in UTF-8; empty when it has none.
QByteArray PdfInfoField(const QString& pdf, const QByteArray& field)
{
    const Outcome run = RunProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// The size of a PDF's first page, in points.
QSizeF PdfPageSize(const QString& pdf)
{
    const Outcome run = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.startsWith("Page size:")) {
            const QList<QByteArray> words = line.mid(10).simplified().split(' ');
            if (words.size() >= 3)
                return QSizeF(words[0].toDouble(), words[2].toDouble());
        }
    }
    return {};
}

// Every word lies inside the half-inch margins of its page: nothing runs off
// the right edge, and the lowest line ends above the bottom margin.
void ExpectInsideTheMargins(const std::vector<PdfWord>& words)
{
    ASSERT_FALSE(words.empty());
    for (const QString& word : WordsOutsideTheMargins(words))
        ADD_FAILURE() << "outside the margins: " << word.toStdString();
}

// What the printer's metrics give: the report of the folder's newest save in
// page mode, paginated for `printer`, as text in UTF-8, and its lines per page.
struct Expected {
    std::vector<PageText> pages;
    int linesPerPage = 0;
    int pageCount = 0;
    std::string title;  // the heading line, in UTF-8
};

Expected ExpectedReport(const std::string& folderPath, QPrinter* printer)
{
    const ReportFont font;
    QtDeviceSource devices(font, printer);
    PageMetrics metrics;
    MeasureMetrics(metrics, devices);
    const GameFolder folder(folderPath);
    SaveScan scan;
    EXPECT_FALSE(ScanSaveFolder(folder, scan, [](const FileError&) {}).has_value());
    Report report;
    EXPECT_FALSE(LoadReport(folder, ReportSource{scan.newestPath, scan.newestSuffix}, report).has_value());
    const ReportPages pages = ReportPages::Paged(report, metrics.linesPerPage);
    // As the pages show it: the game's text decoded, as pdftotext gives it in UTF-8.
    return {SplitPages(FormatReportUtf8(report.title(), report.titleName(), pages)), metrics.linesPerPage,
            pages.pageCount(), Utf8FromGame(report.title(), report.titleName())};
}

// Many quests of one and two lines, so that the report runs over several
// pages and the blank lines that keep a quest on one page matter.
void WriteLongReport(TempGameFolder& folder, int quests)
{
    folder.writeItems(NumberedItems(8));
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 2, 9, 14);
    save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378}).place({"Bamberg", 436, 282});
    for (int i = 0; i < quests; ++i) {
        if (i % 3 == 2)
            save.event(ReturnQuest(i % 5, 1 + i % 6, 2, 1405, 1, 1 + i % 20));
        else
            save.event(DeliverQuest(i % 5, 1 + i % 6, i % 3, 1));
    }
    folder.writeSave("SAVES/DKSAVE1.SAV", save);
}

// Every page carries the title with its page text, and a quest's "Get" line
// is never the last line of a page (its "Deliver" line would be on the next).
void ExpectPagesAsMeasured(const std::vector<PageText>& printed, const Expected& expected)
{
    ASSERT_EQ(static_cast<int>(printed.size()), expected.pageCount);
    ASSERT_EQ(expected.pages.size(), printed.size());
    for (std::size_t p = 0; p < printed.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_FALSE(printed[p].empty());
        const std::string pageText =
            " Page " + std::to_string(p + 1) + " of " + std::to_string(expected.pageCount);
        EXPECT_TRUE(printed[p].front().starts_with("Quests for DKSAVE")) << printed[p].front();
        EXPECT_TRUE(printed[p].front().ends_with(pageText)) << printed[p].front();
        EXPECT_EQ(printed[p], expected.pages[p]);
        EXPECT_FALSE(printed[p].back().starts_with("Get ")) << "a quest runs over the page end";
    }
}

// The PDF inside a print job's output: the Generic PDF queue puts a PJL
// header in front of it.
bool ExtractPdf(const std::string& from, const QString& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = bytes.find("%PDF");
    if (start == std::string::npos)
        return false;
    std::ofstream out(to.toStdString(), std::ios::binary);
    out << bytes.substr(start);
    return static_cast<bool>(out);
}

// The window as tallo opens it: the system's default printer (or the PDF
// file printer standing in for none), the document on `folder`, and the
// report of its newest save.
struct TalloWindow {
    explicit TalloWindow(const std::string& folder) : document(GameFolder(folder))
    {
        printer.useSystemPrinter();
        document.setPrintsBuildFailures(false);
        window = std::make_unique<MainWindow>(document, printer, font);
        window->stopMessageHook = [this](const QString& text) { messages << text; };
        document.reloadNewest();
    }

    ReportView& view() const { return *window->view(); }
    void run(const char* command) const { window->action(QString::fromLatin1(command))->trigger(); }

    ReportFont font;
    CurrentPrinter printer{font};
    ReportDocument document;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
};

// ---- tallo --print under the private CUPS server ----


class DirectPrint : public testing::Test {
protected:
    void SetUp() override
    {
        cups_ = TestPrivateCups();
        if (!cups_)
            GTEST_SKIP() << "run with --private-cups to print";
        if (cups_->unavailable())
            GTEST_SKIP() << "no private CUPS server here: " << cups_->problem();
        ASSERT_TRUE(cups_->running()) << cups_->problem();
        if (!HavePoppler())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) missing";
    }

    // Waits until the queue has no jobs left, polling lpstat; empty when it
    // has, else what lpstat said last.
    static std::string JobsLeft()
    {
        std::string last;
        for (int i = 0; i < 600; ++i) {
            const Outcome run = RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-o")});
            if (run.status == 0 && run.out.trimmed().isEmpty())
                return {};
            last = "status " + std::to_string(run.status) + ": " + run.out.toStdString() + run.err.toStdString();
            ::usleep(100000);
        }
        return last;
    }

    PrivateCups* cups_ = nullptr;
};

TEST_F(DirectPrint, PrintsEveryPageOfTheReportOnTheDefaultPrinter)
{
    TempGameFolder folder;
    WriteLongReport(folder, 150);
    std::unique_ptr<QPrinter> printer = MakeDefaultPrinter();
    ASSERT_TRUE(printer) << "the private queue is not the default printer";
    const Expected expected = ExpectedReport(folder.root(), printer.get());
    ASSERT_GE(expected.pageCount, 3) << "the report should run over several pages";

    const Outcome run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    ASSERT_EQ(JobsLeft(), "") << "jobs left in the queue";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(ExtractPdf(cups_->outputPath(), pdf)) << "no PDF in " << cups_->outputPath();
    EXPECT_EQ(PdfPageCount(pdf), expected.pageCount);
    ExpectPagesAsMeasured(PdfPages(pdf), expected);
}

// The paper of the default queue, from the start: the report is paged for
// it, and tallo --print sends pages of that size with every line of text
// above the bottom margin.
struct QueueCase : Row {
    const char* queue;
    int linesPerPage;  // with Liberation Mono at 10 points
    QSizeF paper;      // points, as the queue's PPD has it
};

class DefaultPaper : public DirectPrint, public testing::WithParamInterface<QueueCase> {
protected:
    void TearDown() override
    {
        if (cups_ && cups_->running())
            cups_->SetDefault(PrivateCups::kQueue);
    }
};

TEST_P(DefaultPaper, IsThePaperLaidOutAndPrinted)
{
    const QueueCase& c = GetParam();
    ASSERT_TRUE(cups_->SetDefault(c.queue));
    TempGameFolder folder;
    WriteLongReport(folder, 150);

    {
        TalloWindow tallo(folder.root());
        ASSERT_TRUE(tallo.printer.printer());
        EXPECT_EQ(tallo.printer.printer()->printerName().toStdString(), c.queue);
        tallo.run("viewPageMode");
        EXPECT_EQ(tallo.view().pages().linesPerPage(), c.linesPerPage);
    }

    std::filesystem::remove(cups_->outputPath(c.queue));
    const Outcome run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    ASSERT_EQ(JobsLeft(), "");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(ExtractPdf(cups_->outputPath(c.queue), pdf));
    const QSizeF size = PdfPageSize(pdf);
    EXPECT_NEAR(size.width(), c.paper.width(), 1.0);
    EXPECT_NEAR(size.height(), c.paper.height(), 1.0);
    ExpectInsideTheMargins(PdfWords(pdf));

    // --pdf without --paper takes the default printer's paper too.
    const QString file = dir.filePath(QStringLiteral("written.pdf"));
    const Outcome written = RunTallo({QStringLiteral("--pdf"), file, QString::fromStdString(folder.root())});
    ASSERT_EQ(written.status, 0) << written.err.constData();
    const QSizeF writtenSize = PdfPageSize(file);
    EXPECT_NEAR(writtenSize.width(), c.paper.width(), 1.0);
    EXPECT_NEAR(writtenSize.height(), c.paper.height(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Queues, DefaultPaper,
                         testing::Values(QueueCase{{"Letter"}, PrivateCups::kQueue, 60, QSizeF(612, 792)},
                                         QueueCase{{"A4"}, PrivateCups::kA4Queue, 64, QSizeF(595, 842)}),
                         RowName);

// A paper picked in Print Setup is the paper of the next layout, and one
// picked in the print dialog lays the job out again for itself, and the
// view with it.
TEST_F(DirectPrint, PaperPickedInTheDialogsIsLaidOut)
{
    TempGameFolder folder;
    // Enough quests that Letter takes more pages than A4.
    WriteLongReport(folder, 400);
    TalloWindow tallo(folder.root());
    ASSERT_TRUE(tallo.printer.printer());
    tallo.window->runSetupDialog = [](QPrintDialog& dialog) {
        dialog.printer()->setPageSize(QPageSize(QPageSize::A4));
        return int(QDialog::Accepted);
    };
    tallo.run("filePrintSetup");
    tallo.run("viewPageMode");
    EXPECT_EQ(tallo.view().pages().linesPerPage(), 64);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    int offered = 0;
    tallo.window->runPrintDialog = [&](QPrintDialog& dialog) {
        offered = dialog.maxPage();
        dialog.printer()->setPageSize(QPageSize(QPageSize::Letter));
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    tallo.run("filePrint");
    EXPECT_TRUE(tallo.messages.isEmpty()) << tallo.messages.join(QLatin1Char('|')).toStdString();

    const QSizeF size = PdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 612, 1.0);
    EXPECT_NEAR(size.height(), 792, 1.0);
    ExpectInsideTheMargins(PdfWords(pdf));
    // Laid out again for Letter: more pages than the A4 layout offered, and
    // the view laid out for Letter too.
    EXPECT_GT(PdfPageCount(pdf), offered);
    EXPECT_EQ(PdfPageCount(pdf), tallo.view().pageCount());
    EXPECT_EQ(tallo.view().pages().linesPerPage(), 60);
}

// A queue that does not take jobs: tallo says what CUPS says, and fails.
TEST_F(DirectPrint, RefusedJobFailsWithTheServicesOwnMessage)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    std::filesystem::remove(cups_->outputPath());
    ASSERT_EQ(RunProgram(QStringLiteral("cupsreject"), {QString::fromLatin1(PrivateCups::kQueue)}).status, 0);
    const Outcome run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())});
    RunProgram(QStringLiteral("cupsaccept"), {QString::fromLatin1(PrivateCups::kQueue)});

    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("tallo: could not print: Destination \"TalloPDF\" is not accepting jobs.\n"))
        << run.err.constData();
    EXPECT_EQ(JobsLeft(), "");
    EXPECT_FALSE(std::filesystem::exists(cups_->outputPath()));
}

#if defined(TALLO_HAVE_CUPS)
// The jobs the private server has had on its default queue, finished or
// not: their numbers and states.
std::map<int, ipp_jstate_t> QueueJobs()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, PrivateCups::kQueue, 0, CUPS_WHICHJOBS_ALL);
    std::map<int, ipp_jstate_t> states;
    for (int i = 0; i < count; ++i)
        states[jobs[i].id] = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return states;
}
#endif

// A tmpfs of a few kilobytes over a spool folder, with the folder's owner
// and permissions and its folder of temporary files: room for a job's
// control file, none for a report's pages.
class FullSpool {
public:
    explicit FullSpool(const std::string& spool) : spool_(spool)
    {
        struct stat folder {}, temporary {};
        if (::stat(spool.c_str(), &folder) != 0 || ::stat((spool + "/tmp").c_str(), &temporary) != 0)
            return;
        const std::string options = "size=8k,mode=" + Octal(folder.st_mode) + ",uid=" + std::to_string(folder.st_uid) +
                                    ",gid=" + std::to_string(folder.st_gid);
        if (::mount("tmpfs", spool.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return;
        mounted_ = true;
        const std::string tmp = spool + "/tmp";
        ready_ = ::mkdir(tmp.c_str(), 0700) == 0 && ::chown(tmp.c_str(), temporary.st_uid, temporary.st_gid) == 0 &&
                 ::chmod(tmp.c_str(), temporary.st_mode & 07777) == 0;
    }
    ~FullSpool()
    {
        if (mounted_)
            ::umount2(spool_.c_str(), MNT_DETACH);
    }
    FullSpool(const FullSpool&) = delete;
    FullSpool& operator=(const FullSpool&) = delete;

    bool mounted() const { return mounted_; }
    bool ready() const { return ready_; }

private:
    static std::string Octal(mode_t mode)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
        return text;
    }

    std::string spool_;
    bool mounted_ = false;
    bool ready_ = false;
};

// A document the print service could not take in whole (its spool is full)
// leaves no job behind waiting for it: the job is cancelled, and tallo says
// what the service said.
TEST_F(DirectPrint, JobOnAFullSpoolIsCancelled)
{
#if defined(TALLO_HAVE_CUPS)
    TempGameFolder folder;
    WriteLongReport(folder, 150);
    const std::map<int, ipp_jstate_t> before = QueueJobs();
    Outcome run;
    {
        FullSpool spool(cups_->spoolPath());
        if (!spool.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs on " << cups_->spoolPath() << ": " << std::strerror(errno);
        ASSERT_TRUE(spool.ready());
        run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("tallo: could not print: ")) << run.err.constData();

    // The jobs made meanwhile, once they have ended or ten seconds are up.
    std::map<int, ipp_jstate_t> made;
    for (int i = 0; i < 100; ++i) {
        made = QueueJobs();
        for (const auto& [id, state] : before)
            made.erase(id);
        if (!made.empty() && made.begin()->second >= IPP_JSTATE_CANCELED)
            break;
        ::usleep(100000);
    }
    ASSERT_EQ(made.size(), 1u) << cupsLastErrorString();
    EXPECT_EQ(made.begin()->second, IPP_JSTATE_CANCELED);
    EXPECT_EQ(JobsLeft(), "");
#else
    GTEST_SKIP() << "built without CUPS";
#endif
}

// A stopped print service is named as such.
TEST_F(DirectPrint, StoppedServiceIsNamed)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    cups_->Stop();
    const Outcome run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())});
    const bool restarted = cups_->Start();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("tallo: The print service (CUPS) is not running.\n")) << run.err.constData();
    EXPECT_FALSE(run.err.contains("no printer")) << run.err.constData();
    EXPECT_TRUE(restarted) << cups_->problem();
}

// A print service that takes the connection but never answers (a stopped
// cupsd) is given up on within seconds, not minutes.
TEST_F(DirectPrint, SilentServiceIsGivenUpOn)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    const int pid = cups_->pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const Outcome run = RunTallo({QStringLiteral("--print"), QString::fromStdString(folder.root())}, 60000);
    ::kill(pid, SIGCONT);

    EXPECT_EQ(run.status, 1) << run.err.constData();
    EXPECT_TRUE(run.err.contains("tallo: The print service (CUPS) does not answer.\n")) << run.err.constData();
}

// tallo --map asks no printer for anything: with a print service that does
// not answer, the map is written as ever.
TEST_F(DirectPrint, MapIsWrittenWhileTheServiceIsSilent)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    TempGameFolder out;
    const std::string map = out.path("map.svg");
    const int pid = cups_->pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const Outcome run = RunTallo({QStringLiteral("--map"), QString::fromStdString(map), QString::fromStdString(folder.root())}, 60000);
    ::kill(pid, SIGCONT);

    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(std::filesystem::exists(map));
}

// The window's print job, whose queue goes away, or whose print service
// ends, while the pages are drawn: the message box says what CUPS said, and
// nothing counts as printed.
class LostJob : public DirectPrint {
protected:
    // Prints the folder's report directly from the window; `before` runs
    // once the window is up, `meanwhile` when the pages are drawn, before
    // the job is sent. Returns the message boxes' texts.
    QStringList PrintFromTheWindow(const std::function<void()>& meanwhile, const std::function<void()>& before = {})
    {
        TempGameFolder folder;
        WriteLongReport(folder, 10);
        TalloWindow tallo(folder.root());
        if (!tallo.printer.printer() || tallo.printer.noSystemPrinter())
            return {QStringLiteral("no printer")};
        tallo.window->printSteps.deliver = [&](const QByteArray& pdf, QPrinter& printer) {
            meanwhile();
            return DeliverJob(pdf, printer, tallo.document.folder());
        };
        if (before)
            before();
        tallo.run("filePrintDirect");
        return tallo.messages;
    }
};

// The window asks first, and says so, when the print service stops
// answering after the start.
TEST_F(LostJob, ServiceSilentWhenPrinting)
{
    bool drawn = false;
    const int pid = cups_->pid();
    const QStringList messages = PrintFromTheWindow([&drawn] { drawn = true; }, [pid] { ::kill(pid, SIGSTOP); });
    ::kill(pid, SIGCONT);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), "The print service (CUPS) does not answer.");
}

TEST_F(LostJob, QueueRemovedMeanwhile)
{
    const QStringList messages = PrintFromTheWindow([] {
        RunProgram(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(PrivateCups::kQueue)});
    });
    ASSERT_TRUE(cups_->RestoreQueue()) << cups_->problem();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.front().toStdString(), "Could not start print job.\nThe printer or class does not exist.");
}

// A print service stopped after the start is named before the job is
// begun; a job for a printer then has nowhere to go.
TEST_F(LostJob, ServiceStoppedBeforeTheJob)
{
    bool drawn = false;
    const QStringList messages = PrintFromTheWindow([&drawn] { drawn = true; }, [this] { cups_->Stop(); });
    const bool restarted = cups_->Start();
    EXPECT_FALSE(drawn);
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), "The print service (CUPS) is not running.");
    EXPECT_TRUE(restarted) << cups_->problem();
}

TEST_F(LostJob, ServiceEndedMeanwhile)
{
    const QStringList messages = PrintFromTheWindow([this] { cups_->Stop(); });
    const bool restarted = cups_->Start();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Could not start print job.\nthe print service cannot be reached: ")))
        << messages.front().toStdString();
    EXPECT_TRUE(restarted) << cups_->problem();
}

// ---- Jobs followed to their end: tallo --print and the window's Print ----

// The private server's queues that never print, made the default printer in
// turn; nothing of a test waits in them for the next.
class JobToItsEnd : public DirectPrint {
protected:
    void SetUp() override
    {
        DirectPrint::SetUp();
        if (IsSkipped())
            return;
        // A failing backend stops its queue; each test begins on one that goes.
        ASSERT_EQ(RunProgram(QStringLiteral("cupsenable"), {QString::fromLatin1(PrivateCups::kFailingQueue)}).status, 0);
    }
    void TearDown() override
    {
        if (!cups_ || !cups_->running())
            return;
        for (const char* queue : {PrivateCups::kPausedQueue, PrivateCups::kFailingQueue, PrivateCups::kStuckQueue})
            RunProgram(QStringLiteral("cancel"), {QStringLiteral("-a"), QString::fromLatin1(queue)});
        RunProgram(QStringLiteral("cupsenable"), {QString::fromLatin1(PrivateCups::kFailingQueue)});
        cups_->SetDefault(PrivateCups::kQueue);
    }

    // The jobs of `queue` that have not ended, as lpstat lists them.
    static QList<QByteArray> Waiting(const char* queue)
    {
        const Outcome run = RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"),
                                                                  QStringLiteral("-o"), QString::fromLatin1(queue)});
        QList<QByteArray> jobs;
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.trimmed().isEmpty())
                jobs << line.split(' ').front();
        return jobs;
    }
};

struct FollowedCase : Row {
    const char* queue;     // the default printer
    const char* wait;      // --print-wait, or null for the default
    int status;
    const char* lastLine;  // what tallo says last; (\d+) stands for the job's number
    bool leftWaiting;      // the job still waits in its queue afterwards
    bool toTheLimit;       // followed until --print-wait passed, else only until its end was known
};

class FollowedPrint : public JobToItsEnd, public testing::WithParamInterface<FollowedCase> {};

// tallo --print sees its job to its end: a failure is said in CUPS's words
// and the job cancelled, so that it does not print later by surprise; a
// paused queue, or a job that still waits at the limit, is said and left.
TEST_P(FollowedPrint, SaysHowTheJobEnded)
{
    const FollowedCase& c = GetParam();
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    ASSERT_TRUE(cups_->SetDefault(c.queue));
    QStringList arguments{QStringLiteral("--print")};
    if (c.wait)
        arguments << QStringLiteral("--print-wait") << QString::fromLatin1(c.wait);
    arguments << QString::fromStdString(folder.root());
    QElapsedTimer clock;
    clock.start();
    const Outcome run = RunTallo(arguments, 60000);
    const qint64 took = clock.elapsed();

    EXPECT_EQ(run.status, c.status) << run.err.constData();
    const QList<QByteArray> lines = run.err.trimmed().split('\n');
    const QRegularExpression last(QStringLiteral("^tallo: ") + QString::fromLatin1(c.lastLine) + QLatin1Char('$'));
    const QRegularExpressionMatch said = last.match(QString::fromLocal8Bit(lines.back()));
    ASSERT_TRUE(said.hasMatch()) << run.err.constData();
    const QByteArray job = QByteArray(c.queue) + '-' + said.captured(1).toLatin1();
    if (c.leftWaiting)
        EXPECT_EQ(Waiting(c.queue), QList<QByteArray>{job});
    else
        EXPECT_TRUE(Waiting(c.queue).isEmpty()) << Waiting(c.queue).join(' ').constData();
    // Followed for as long as asked, and no longer; an end known sooner ends it.
    const int limit = c.wait ? std::atoi(c.wait) : 60;
    if (c.toTheLimit) {
        EXPECT_GE(took, 1000 * limit);
    }
    EXPECT_LT(took, c.toTheLimit ? 1000 * limit + 15000 : 15000);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, FollowedPrint,
    testing::Values(
        FollowedCase{{"Paused"}, PrivateCups::kPausedQueue, nullptr, 0,
                     "TalloPaused is paused: job (\\d+) waits in its queue", true, false},
        FollowedCase{{"FailingBackend"}, PrivateCups::kFailingQueue, "2", 1,
                     "Printing on TalloFire failed: the printer caught fire()", false, false},
        FollowedCase{{"StuckAtTheLimit"}, PrivateCups::kStuckQueue, "2", 0, "Job (\\d+) still waits on TalloStuck",
                     true, true}),
    RowName);

// How the job goes is said as it changes, naming the job.
TEST_F(JobToItsEnd, ProgressNamesTheJobAsItGoes)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    ASSERT_TRUE(cups_->SetDefault(PrivateCups::kStuckQueue));
    const Outcome run = RunTallo({QStringLiteral("--print"), QStringLiteral("--print-wait"), QStringLiteral("2"),
                                  QString::fromStdString(folder.root())},
                                 60000);
    EXPECT_EQ(run.status, 0) << run.err.constData();
    // The backend's word on the job, passed on once, before the end.
    const QRegularExpression warming(QStringLiteral("tallo: Printing job (\\d+) on TalloStuck: warming up\n"));
    const QRegularExpressionMatch said = warming.match(QString::fromLocal8Bit(run.err));
    ASSERT_TRUE(said.hasMatch()) << run.err.constData();
    EXPECT_EQ(run.err.count("warming up"), 1) << run.err.constData();
    EXPECT_TRUE(run.err.endsWith("tallo: Job " + said.captured(1).toLatin1() + " still waits on TalloStuck\n"))
        << run.err.constData();
}

// The window's Print on a queue whose backend fails: the window goes on
// while the job is followed, and the failure comes as a message box once
// CUPS knows it, the job cancelled by then.
TEST_F(JobToItsEnd, WindowSaysAFailureWithoutBlocking)
{
    TempGameFolder folder;
    WriteLongReport(folder, 10);
    ASSERT_TRUE(cups_->SetDefault(PrivateCups::kFailingQueue));
    TalloWindow tallo(folder.root());
    ASSERT_TRUE(tallo.printer.printer() && !tallo.printer.noSystemPrinter());
    ASSERT_EQ(tallo.printer.printer()->printerName().toStdString(), PrivateCups::kFailingQueue);

    tallo.run("filePrintDirect");
    // Sent, not yet known to have failed: the window answers meanwhile.
    EXPECT_TRUE(tallo.messages.isEmpty()) << tallo.messages.join(QLatin1Char('|')).toStdString();
    const bool pageMode = tallo.view().pageMode();
    tallo.run("viewPageMode");
    EXPECT_NE(tallo.view().pageMode(), pageMode);
    EXPECT_TRUE(tallo.messages.isEmpty());

    EXPECT_TRUE(QTest::qWaitFor([&tallo] { return !tallo.messages.isEmpty(); }, 60000));
    ASSERT_EQ(tallo.messages.size(), 1) << tallo.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tallo.messages.front().toStdString(), "Printing on TalloFire failed: the printer caught fire");
    EXPECT_TRUE(Waiting(PrivateCups::kFailingQueue).isEmpty());
}

// ---- tallo --pdf ----

struct PdfCase : Row {
    const char* paper;  // the --paper argument; null for the default
    QPageSize::PageSizeId pageSize;  // without --paper: the locale's (there is no print service here)
    bool demo;  // the demo folder, else a long report of the test's own
};

class PdfExport : public testing::TestWithParam<PdfCase> {
protected:
    void SetUp() override
    {
        if (!HavePoppler())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) missing";
    }
};

TEST_P(PdfExport, WritesThePagesThatTheMetricsOfThePaperGive)
{
    const PdfCase& c = GetParam();
    TempGameFolder own;
    std::string folder = TALLO_DEMO_FOLDER;
    if (!c.demo) {
        WriteLongReport(own, 150);
        folder = own.root();
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter writer(QPrinter::HighResolution);
    UsePdfPaper(writer, c.paper ? c.pageSize : LocalePaper());
    const Expected expected = ExpectedReport(folder, &writer);

    QStringList arguments{QStringLiteral("--pdf"), pdf};
    if (c.paper)
        arguments << QStringLiteral("--paper") << QString::fromLatin1(c.paper);
    arguments << QString::fromStdString(folder);
    const Outcome run = RunTallo(arguments);
    ASSERT_EQ(run.status, 0) << run.err.constData();

    EXPECT_EQ(PdfPageCount(pdf), expected.pageCount);
    ExpectPagesAsMeasured(PdfPages(pdf), expected);
    // The PDF is titled with the report's heading line, and made by Tallo.
    EXPECT_EQ(PdfInfoField(pdf, "Title").toStdString(), expected.title);
    EXPECT_EQ(PdfInfoField(pdf, "Creator").toStdString(), "Tallo " TALLO_VERSION);
    // Nothing but the PDF is left in its folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

INSTANTIATE_TEST_SUITE_P(Papers, PdfExport,
    testing::Values(PdfCase{{"DemoOnTheLocalesPaperByDefault"}, nullptr, QPageSize::Letter, true},
                    PdfCase{{"DemoA4"}, "A4", QPageSize::A4, true},
                    PdfCase{{"LongReportLetter"}, "Letter", QPageSize::Letter, false},
                    PdfCase{{"LongReportA4"}, "A4", QPageSize::A4, false}),
    RowName);

// The taller A4 sheet holds more lines than Letter: the PDF writer's paper,
// not the screen or some other printer, is what was measured.
TEST(PdfPaper, A4HoldsMoreLinesPerPageThanLetter)
{
    QPrinter letter(QPrinter::HighResolution);
    UsePdfPaper(letter, QPageSize::Letter);
    QPrinter a4(QPrinter::HighResolution);
    UsePdfPaper(a4, QPageSize::A4);
    TempGameFolder folder;
    WriteLongReport(folder, 150);
    EXPECT_GT(ExpectedReport(folder.root(), &a4).linesPerPage, ExpectedReport(folder.root(), &letter).linesPerPage);
}

struct UnwritableCase : Row {
    const char* target;  // relative to a fresh temporary folder
    const char* reason;
};

class PdfUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(PdfUnwritable, SaysWhyAndLeavesNothingBehind)
{
    const UnwritableCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    const QString target = dir.filePath(QString::fromLatin1(c.target));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Outcome run = RunTallo({QStringLiteral("--pdf"), target, QStringLiteral(TALLO_DEMO_FOLDER)});
    EXPECT_EQ(run.status, 1);
    const QString message = QString::fromLocal8Bit(run.err);
    EXPECT_TRUE(message.contains(QStringLiteral("tallo: cannot write ") + target + QStringLiteral(": ")
                                 + QString::fromLatin1(c.reason)))
        << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder.pdf"))).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, PdfUnwritable,
    testing::Values(UnwritableCase{{"MissingFolder"}, "missing/report.pdf", "No such file or directory"},
                    UnwritableCase{{"TargetIsAFolder"}, "folder.pdf", "Is a directory"}),
    RowName);

// Every place a PDF or a map may be asked for: the game's files and other
// names for them, the game's names and folders and copies of them are
// refused, so is anything that is no regular file, a failed write leaves
// everything as it was, and a written file has the right permissions.
// tallo --map takes the rows whose targets are named as maps.
struct FileTargetCase {
    const writetargets::Case* row;
    const char* option;  // --pdf or --map
    const char* start;   // what the written file starts with
};

void PrintTo(const FileTargetCase& c, std::ostream* os)
{
    *os << c.option << ' ' << c.row->name;
}

std::vector<FileTargetCase> FileTargetCases(const char* option, const char* start)
{
    std::vector<FileTargetCase> cases;
    for (const writetargets::Case& row : writetargets::Cases())
        if (std::string_view(option) == "--pdf" || row.map)
            cases.push_back({&row, option, start});
    return cases;
}

// Whether `err` holds a line of `start` and one of `reasons`.
bool SaysOneOf(const QByteArray& err, const std::string& start, const std::vector<std::string>& reasons)
{
    return std::any_of(reasons.begin(), reasons.end(), [&](const std::string& reason) {
        return err.contains(QByteArray::fromStdString(start + reason + "\n"));
    });
}

class FileTarget : public testing::TestWithParam<FileTargetCase> {};

TEST_P(FileTarget, IsRefusedOrWrittenAsTheFileRuleSays)
{
    using namespace writetargets;
    Scene scene;
    const Target target = GetParam().row->make(scene);
    if (target.path.empty())
        GTEST_SKIP() << target.skip;
    const auto gameBefore = Snapshot(scene.game.root());
    const auto scratchBefore = Snapshot(scene.scratch.root());

    const Outcome run = RunTallo({QString::fromLatin1(GetParam().option), QString::fromStdString(target.path),
                                  QString::fromStdString(GameOf(scene, target))},
                                 120000, [target] {
                                     ::umask(target.umask);
                                     rlimit limit{target.fileSizeLimit, target.fileSizeLimit};
                                     if (target.fileSizeLimit != RLIM_INFINITY)
                                         ::setrlimit(RLIMIT_FSIZE, &limit);
                                 });

    EXPECT_EQ(Snapshot(scene.game.root()), gameBefore) << "a game file changed";
    // --pdf takes only a name ending in .pdf: any other is refused as a
    // usage error before anything is looked at.
    if (std::string_view(GetParam().option) == "--pdf" && !QString::fromStdString(target.path).endsWith(
                                                              QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.toStdString(),
                  "tallo: --pdf needs a FILE ending in .pdf\nTry 'tallo --help' for more information.\n");
        EXPECT_EQ(Snapshot(scene.scratch.root()), scratchBefore) << "something was left or changed";
        return;
    }
    if (!target.written) {
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(SaysOneOf(run.err, "tallo: cannot write " + target.path + ": ", ReasonsFor(target)))
            << run.err.constData();
        EXPECT_EQ(Snapshot(scene.scratch.root()), scratchBefore) << "something was left or changed";
        return;
    }
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(ReadAll(target.landsOn).starts_with(GetParam().start));
    EXPECT_EQ(ModeOf(target.landsOn), target.mode);
    const auto after = AllButTheTarget(Snapshot(scene.scratch.root()), scene, target);
    const auto before = AllButTheTarget(scratchBefore, scene, target);
    EXPECT_EQ(after, before) << "a temporary file was left";
}

std::string FileTargetName(const testing::TestParamInfo<FileTargetCase>& info)
{
    return info.param.row->name;
}

INSTANTIATE_TEST_SUITE_P(Pdf, FileTarget, testing::ValuesIn(FileTargetCases("--pdf", "%PDF-")), FileTargetName);
INSTANTIATE_TEST_SUITE_P(Map, FileTarget, testing::ValuesIn(FileTargetCases("--map", "<?xml")), FileTargetName);

// A newer save that cannot be read is reported, as in the window, and the
// report of the newest readable save is still written.
TEST(PdfScan, UnreadableSaveIsReportedAndThePdfStillWritten)
{
    TempGameFolder folder;
    WriteLongReport(folder, 20);
    folder.mkdir("SAVES/DKSAVE9.SAV");
    folder.setModified("SAVES/DKSAVE1.SAV", 1577836800LL * 1000000000LL);
    folder.setModified("SAVES/DKSAVE9.SAV", (1577836800LL + 60) * 1000000000LL);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));

    const Outcome run = RunTallo({QStringLiteral("--pdf"), target, QString::fromStdString(folder.root())});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("SAVES/DKSAVE9.SAV: " + QByteArray(std::strerror(EISDIR)) + "\n"))
        << run.err.constData();
    EXPECT_FALSE(run.err.contains("failed")) << run.err.constData();
    EXPECT_TRUE(QFileInfo(target).size() > 0);
}

// The pages print what is chosen, as the window shows it: the kinds, the
// order and the days left.
TEST(PdfShow, PrintsTheQuestsChosen)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "poppler-utils (pdftotext) missing";
    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    SaveBuilder save;
    save.date(1404, 5, 2, 17).place({"Aachen", 244, 213}).place({"Bonn", 250, 230});
    save.event(RaubritterQuest(0, 0, 1405, 2, 1))
        .event(ReturnQuest(4, 1, 1, 1404, 9, 1))
        .event(RaubritterQuest(10, 1, 1404, 11, 24))
        .event(DeliverQuest(5, 2, 0, 1))
        .event(RaubritterQuest(7, 0, 1405, 0, 31));
    folder.writeSave("SAVES/DKSAVE1.SAV", save);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    const Outcome run = RunTallo({QStringLiteral("--pdf"), target, QStringLiteral("--kind=raubritter"),
                                  QStringLiteral("--sort=deadline"), QStringLiteral("--days-left"),
                                  QString::fromStdString(folder.root())});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const QString text = PdfPageTexts(target).join(QLatin1Char('\n'));
    QStringList quests;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("Raubritter")) || line.trimmed().startsWith(QStringLiteral("Get")) ||
            line.trimmed().startsWith(QStringLiteral("Return")))
            quests << line.trimmed();
    ASSERT_EQ(quests.size(), 3) << text.toStdString();
    for (const QString& quest : quests) {
        EXPECT_TRUE(quest.startsWith(QStringLiteral("Raubritter"))) << quest.toStdString();
        EXPECT_TRUE(quest.contains(QStringLiteral(" days left)"))) << quest.toStdString();
    }
    // Soonest first.
    const auto daysOf = [](const QString& quest) {
        return quest.section(QStringLiteral(" ("), -1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    for (qsizetype i = 1; i < quests.size(); ++i)
        EXPECT_LE(daysOf(quests[i - 1]), daysOf(quests[i])) << quests[i].toStdString();
}

// The game's seven letters, in the title and in the lines, are on the
// pages as the letters they are, in either language.
TEST(PdfShow, PrintsTheGamesLetters)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "poppler-utils (pdftotext) missing";
    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    folder.writeSave("SAVES/DKSAVE1.SAV", GameLetterSave());
    QTemporaryDir dir;
    for (const char* language : {"--language=en", "--language=de"}) {
        SCOPED_TRACE(language);
        const QString target = dir.filePath(QStringLiteral("letters.pdf"));
        const Outcome run = RunTallo({QStringLiteral("--pdf"), target, QString::fromLatin1(language),
                                      QString::fromStdString(folder.root())});
        ASSERT_EQ(run.status, 0) << run.err.constData();
        const QString text = PdfPageTexts(target).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("DKSAVE1.SAV J\u00F6rg Die Tr\u00E4umer"))) << text.toStdString();
        const bool german = std::string_view(language) == "--language=de";
        for (const GameLetter& letter : GameLetters()) {
            const QString line = german ? QStringLiteral("Bringe Item1 zur\u00FC") + QStringLiteral("ck zu B\u00FCrgermeister in ") +
                                              QString::fromUtf8(letter.shown) + QStringLiteral(" bis 1420/01/02")
                                        : QStringLiteral("Return Item1 to Mayor at ") + QString::fromUtf8(letter.shown) +
                                              QStringLiteral(" by 1420/01/02");
            EXPECT_TRUE(text.contains(line)) << letter.row << "\n" << text.toStdString();
        }
    }
}

// The pages are worded in the language chosen: the system's, unless
// --language says otherwise.
struct LanguageCase : Row {
    const char* lang;          // LANG in the program's environment
    const char* option;        // --language=..., or null
    const char* firstWord;     // the first word of the title
    const char* pageWord;      // the word before the page number
};

class PdfLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(PdfLanguage, WordsThePagesAsChosen)
{
    if (!HavePdfToText())
        GTEST_SKIP() << "poppler-utils (pdftotext) missing";
    const LanguageCase& c = GetParam();
    TempGameFolder folder;
    folder.writeItems(NumberedItems(8));
    folder.writeSave("SAVES/DKSAVE1.SAV", DeliverQuests(2));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    QStringList arguments{QStringLiteral("--pdf"), target};
    if (c.option)
        arguments << QString::fromLatin1(c.option);
    arguments << QString::fromStdString(folder.root());
    const std::string config = dir.filePath(QStringLiteral("config")).toStdString();
    const Outcome run = RunTallo(arguments, 120000, [&c, &config] {
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        // No setting of the user's chooses the language.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    });
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const QStringList pages = PdfPageTexts(target);
    ASSERT_FALSE(pages.isEmpty());
    const QString first = pages.front().trimmed();
    EXPECT_TRUE(first.startsWith(QString::fromUtf8(c.firstWord))) << first.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8(c.pageWord) + QStringLiteral(" 1 "))) << first.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PdfLanguage,
    testing::Values(LanguageCase{{"EnglishSystem"}, "en_US.UTF-8", nullptr, "Quests for", "Page"},
                    LanguageCase{{"GermanSystem"}, "de_DE.UTF-8", nullptr, "Aufträge für", "Seite"},
                    LanguageCase{{"GermanAsked"}, "en_US.UTF-8", "--language=de", "Aufträge für", "Seite"},
                    LanguageCase{{"EnglishAskedOnAGermanSystem"}, "de_DE.UTF-8", "--language=en", "Quests for",
                                 "Page"}),
    RowName);

// A save that ends before its own counts say still gives its report, and
// the command says so once; so does the map, made of the same quests.
struct EndsEarlyCase : Row {
    const char* option;  // --pdf or --map
    const char* file;    // its file, in a fresh folder
};

class PdfEndsEarly : public testing::TestWithParam<EndsEarlyCase> {};

TEST_P(PdfEndsEarly, IsSaidOnceAndTheFileWritten)
{
    TempGameFolder folder;
    WriteLongReport(folder, 20);
    const std::string saved = writetargets::ReadAll(folder.path("SAVES/DKSAVE1.SAV"));
    std::vector<std::uint8_t> bytes(saved.begin(), saved.end());
    const std::size_t whole = bytes.size();
    bytes.resize(whole - 30);
    folder.writeBytes("SAVES/DKSAVE1.SAV", bytes);
    QTemporaryDir dir;
    const QString target = dir.filePath(QString::fromLatin1(GetParam().file));

    const Outcome run =
        RunTallo({QString::fromLatin1(GetParam().option), target, QString::fromStdString(folder.root())});
    EXPECT_EQ(run.status, 0) << run.err.constData();
    const QByteArray said = QByteArray("tallo: DKSAVE1.SAV ends early: ") + QByteArray::number(whole - 30) + " of " +
                            QByteArray::number(whole) + " bytes; the report shows what there is\n";
    EXPECT_EQ(run.err.count(said), 1) << run.err.constData();
    EXPECT_GT(QFileInfo(target).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, PdfEndsEarly,
                         testing::Values(EndsEarlyCase{{"Pdf"}, "--pdf", "report.pdf"},
                                         EndsEarlyCase{{"Map"}, "--map", "map.svg"}),
                         RowName);

// The longest lines a save can give: the widest title (a two-character
// suffix, both texts at full length, six-character numbers) and quests with
// the longest item, giver and place names, a site's direction from a town
// and the widest deadline, many of them, so that the report runs over pages.
void WriteWidestReport(TempGameFolder& folder)
{
    ItemListBuilder items;
    items.item("").item(std::string(46, 'I'));
    folder.writeItems(items);
    SaveBuilder save;
    save.texts(std::string(21, 'F'), std::string(80, 'S')).date(-32768, -32768, -32768, -32768);
    for (int i = 0; i < 92; ++i)
        save.place({"T" + std::string(19, static_cast<char>('a' + i % 26)), static_cast<std::int16_t>(i * 10), 0});
    save.place({std::string(20, 'R'), 5, 5});  // place 92, a site
    for (int i = 0; i < 40; ++i) {
        EventSpec returns = ReturnQuest(7, 1, 91, -32768, -32768, -32768);
        save.event(returns);
        EventSpec raubritter = RaubritterQuest(7, 92, 1499, 0, 1);
        raubritter.fromYear = -32768;
        raubritter.fromMonth = -32768;
        raubritter.fromDay = -32768;
        save.event(raubritter);
        EventSpec deliver = DeliverQuest(7, 1, 92, 91);
        deliver.fromYear = -32768;
        save.event(deliver);
    }
    folder.writeSave("SAVES/DKSAVE12.SAV", save);
}

// A report too wide for its paper is drawn narrower, so that every character
// of every line and heading lies inside the margins; the lines per page and
// the page breaks are those of the layout as it is.
class CondensedPdf : public PdfExport {};

TEST_P(CondensedPdf, KeepsEveryCharacterOnThePage)
{
    const PdfCase& c = GetParam();
    TempGameFolder folder;
    WriteWidestReport(folder);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter writer(QPrinter::HighResolution);
    UsePdfPaper(writer, c.pageSize);
    const Expected expected = ExpectedReport(folder.root(), &writer);
    ASSERT_GE(expected.pageCount, 2);

    const Outcome run = RunTallo({QStringLiteral("--pdf"), pdf, QStringLiteral("--paper"), QString::fromLatin1(c.paper),
                                  QString::fromStdString(folder.root())});
    ASSERT_EQ(run.status, 0) << run.err.constData();

    const std::vector<PdfWord> words = PdfWords(pdf);
    ExpectInsideTheMargins(words);
    // The same characters on the same pages as the layout gives them.
    ASSERT_EQ(PdfPageCount(pdf), expected.pageCount);
    for (int page = 1; page <= expected.pageCount; ++page) {
        std::string printed;
        for (const PdfWord& word : words)
            if (word.page == page)
                printed += word.text.toStdString();
        std::string laidOut;
        for (const std::string& line : expected.pages[static_cast<std::size_t>(page - 1)])
            for (char ch : line)
                if (ch != ' ')
                    laidOut += ch;
        // pdftotext reads the heading's page text after the page's lines;
        // each page has it once, and the rest in the order laid out.
        const std::string pageText = "Page" + std::to_string(page) + "of" + std::to_string(expected.pageCount);
        for (std::string* text : {&printed, &laidOut}) {
            const std::size_t at = text->find(pageText);
            ASSERT_NE(at, std::string::npos) << "page " << page;
            text->erase(at, pageText.size());
        }
        EXPECT_EQ(printed, laidOut) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, CondensedPdf,
                         testing::Values(PdfCase{{"Letter"}, "Letter", QPageSize::Letter, false},
                                         PdfCase{{"A4"}, "A4", QPageSize::A4, false}),
                         RowName);

// A folder without a report to print: the reason, once, on standard error,
// exit status 1, and nothing written.
struct NoReportCase : Row {
    void (*make)(TempGameFolder& folder);
    const char* reason;  // the end of the message
};

class NoReport : public testing::TestWithParam<NoReportCase> {};

TEST_P(NoReport, IsSaidOnceAndNothingIsWritten)
{
    const NoReportCase& c = GetParam();
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "--pdf" : "--print");
        TempGameFolder folder;
        c.make(folder);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("report.pdf"));
        const QStringList arguments = pdf ? QStringList{QStringLiteral("--pdf"), target} : QStringList{QStringLiteral("--print")};
        const Outcome run = RunTallo(arguments + QStringList{QString::fromStdString(folder.root())});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.count(c.reason), 1) << run.err.constData();
        EXPECT_FALSE(run.err.contains("printing failed")) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NoReport,
    testing::Values(NoReportCase{{"NoGame"}, [](TempGameFolder&) {}, "no Darklands game here"},
                    NoReportCase{{"NoSave"},
                                 [](TempGameFolder& f) {
                                     f.writeItems(NumberedItems(3));
                                     f.mkdir("SAVES");
                                 },
                                 "/SAVES: no saved game (DKSAVE*.SAV)\n"},
                    NoReportCase{{"NoItemList"},
                                 [](TempGameFolder& f) { f.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder()); },
                                 "/darkland.lst: No such file or directory\n"},
                    NoReportCase{{"UnreadableItemList"},
                                 [](TempGameFolder& f) {
                                     f.writeSave("SAVES/DKSAVE1.SAV", SaveBuilder());
                                     f.mkdir("darkland.lst");
                                 },
                                 "/darkland.lst: Is a directory\n"}),
    RowName);

// ---- what tallo --pdf reads ----

// tallo --pdf reads the game's files for one report and prints it from
// there: strace's record of every file the run opens shows the newest save,
// picked from the save folder's listing, read for the pick and once for the
// report, the item list once, and no other save opened.
TEST(PdfReads, EachGameFileOnceForTheReport)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is needed to see which files tallo opens";
    const GameFolder demo(TALLO_DEMO_FOLDER);
    SaveScan scan;
    ASSERT_FALSE(ScanSaveFolder(demo, scan, [](const FileError&) {}).has_value());
    ASSERT_GE(scan.saves.size(), 2u) << "the demo folder should hold several saves";
    std::map<std::string, int> expected{{"darkland.lst", 1}};
    for (const FoundSave& save : scan.saves)
        if (save.suffix == scan.newestSuffix)
            expected[save.fileName] = 2;

    QTemporaryDir dir;
    const std::string trace = dir.filePath(QStringLiteral("opens.txt")).toStdString();
    ProcessOptions options;
    options.withoutDisplay = true;
    const ProcessResult run =
        RunProcess("strace", {"-f", "-e", "trace=open,openat,openat2", "-o", trace, TALLO_BINARY, "--pdf",
                              dir.filePath(QStringLiteral("report.pdf")).toStdString(), TALLO_DEMO_FOLDER},
                   options);
    if (run.status != 0 && run.err.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;

    // Each call names its path first, in quotes ("<... openat resumed>"
    // lines, the second halves of calls that other threads interrupted,
    // name none).
    std::map<std::string, int> opened;
    std::ifstream in(trace);
    std::string line;
    const std::string folder = std::string(TALLO_DEMO_FOLDER) + "/";
    while (std::getline(in, line)) {
        const std::size_t quote = line.find('"');
        if (line.find("open") == std::string::npos || quote == std::string::npos)
            continue;
        const std::string path = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
        if (!path.starts_with(folder))
            continue;
        const std::string name = std::filesystem::path(path).filename().string();
        if (expected.contains(name) || IsSaveFileName(name))
            ++opened[name];
    }
    EXPECT_EQ(opened, expected);
}

// Where the file system has no unnamed files (exFAT through FUSE), a
// tallo --pdf killed while it writes leaves its temporary file; the next
// run that writes into that folder removes it, its process being gone.
// tallo is started and killed by hand: it must be caught after it made the
// temporary file and before it renamed it, which a watch on the folder
// shows; a run that ended first is tried again.
TEST(PdfKilled, LeavesATemporaryFileThatTheNextRunRemoves)
{
    writetargets::Scene scene;
    const std::string why = scene.MountExfat("stick", 64);
    if (!why.empty())
        GTEST_SKIP() << "no file system without unnamed files: " << why;
    // A report of a few megabytes of PDF: its write takes a while.
    TempGameFolder game;
    WriteLongReport(game, 30000);
    const std::string folder = scene.scratch.path("stick");
    const std::string target = folder + "/report.pdf";
    const auto temporaries = [&folder] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".tallo-"))
                found.push_back(entry.path().filename().string());
        return found;
    };

    int tries = 0;
    for (; tries < 20 && temporaries().empty(); ++tries) {
        std::filesystem::remove(target);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0) << std::strerror(errno);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::execl(TALLO_BINARY, TALLO_BINARY, "--pdf", target.c_str(), game.root().c_str(), nullptr);
            ::_exit(127);
        }
        // Killed as soon as it makes its temporary file, or when it ends.
        alignas(inotify_event) char events[4096];
        bool created = false;
        bool ended = false;
        for (int waited = 0; !created && !ended && waited < 600; ++waited) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) {
                ended = ::waitpid(child, nullptr, WNOHANG) == child;
                continue;
            }
            const ssize_t length = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                created = created || (event->len > 0 && std::string_view(event->name).starts_with(".tallo-"));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        ::close(watch);
        ASSERT_TRUE(created) << "tallo --pdf made no temporary file in " << folder;
    }
    const std::vector<std::string> left = temporaries();
    ASSERT_EQ(left.size(), 1u) << "no run was killed before it renamed its file, in " << tries << " tries";
    EXPECT_TRUE(filewrite::ParseTemporaryName(left.front())) << left.front();

    const Outcome run = RunTallo({QStringLiteral("--pdf"), QString::fromStdString(folder + "/later.pdf"),
                                  QString::fromStdString(game.root())});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(temporaries().empty()) << "the killed run's temporary file is still there";
    EXPECT_TRUE(writetargets::ReadAll(folder + "/later.pdf").starts_with("%PDF-"));
}

// Where the system has no printer, Qt's PDF file printer stands in, on the
// paper of the user's locale: the report is paged for it, and Print offers
// the PDF file, once it has said that there is no print service.
TEST(NoPrinter, APdfFilePrinterStandsIn)
{
    TempGameFolder folder;
    WriteLongReport(folder, 150);
    static int traced = 0;
    traced = 0;
    QLoggingCategory::setFilterRules(QStringLiteral("tallo.printing.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        traced += text == QStringLiteral("No default printer.");
    });
    TalloWindow tallo(folder.root());
    ASSERT_TRUE(tallo.printer.printer());
    EXPECT_TRUE(tallo.printer.noSystemPrinter());
    EXPECT_EQ(tallo.printer.printer()->outputFormat(), QPrinter::PdfFormat);
    const QStringList& messages = tallo.messages;
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    EXPECT_EQ(tallo.printer.printer()->pageLayout().pageSize().id(), inches ? QPageSize::Letter : QPageSize::A4);
    tallo.run("viewPageMode");
    EXPECT_EQ(tallo.view().pages().linesPerPage(), inches ? 60 : 64);

    bool offeredPdf = false;
    QStringList toldBefore;
    tallo.window->runPrintDialog = [&](QPrintDialog& dialog) {
        offeredPdf = dialog.printer()->outputFormat() == QPrinter::PdfFormat;
        toldBefore = messages;
        return int(QDialog::Rejected);
    };
    tallo.run("filePrint");
    EXPECT_TRUE(offeredPdf);
    EXPECT_EQ(toldBefore, QStringList{QStringLiteral("The print service (CUPS) is not running.")});
    EXPECT_EQ(messages, toldBefore);
    tallo.run("filePrintPreview");
    EXPECT_TRUE(tallo.window->preview());
    tallo.window->closePreview();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(traced, 1);
}

// Run where no CUPS server can be reached: the service is named.
TEST(NoPrinter, PrintSaysSoAndFails)
{
    const Outcome run = RunTallo({QStringLiteral("--print"), QStringLiteral(TALLO_DEMO_FOLDER)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("tallo: The print service (CUPS) is not running.\n")) << run.err.constData();
    // The diagnostic of the missing printer is said only when asked for,
    // and then once, however many measuring steps find no printer.
    EXPECT_EQ(run.err.count("No default printer."), 0) << run.err.constData();
    qputenv("QT_LOGGING_RULES", "tallo.printing.debug=true");
    const Outcome traced = RunTallo({QStringLiteral("--print"), QStringLiteral(TALLO_DEMO_FOLDER)});
    qunsetenv("QT_LOGGING_RULES");
    EXPECT_EQ(traced.err.count("No default printer."), 1) << traced.err.constData();
}

} // namespace
