// Print jobs that CUPS took, followed to their end: the course of a job from
// what CUPS says of it at each look (a table, without CUPS), the texts said
// of it, the blocking and the event-driven follower on scripted answers, and
// real jobs on the queues of a private CUPS server (run with --private-cups):
// one that prints, one whose backend fails, a paused one and one that never
// finishes.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>

#include "Printers.h"
#include "PrivateCups.h"
#include "Process.h"
#include "TempGameFolder.h"
#include "TestRows.h"
#include "core/GameFolder.h"
#include "ui/PrintService.h"

// How GoogleTest shows an outcome, found beside its type.
void PrintTo(const JobOutcome& outcome, std::ostream* os)
{
    static const char* const ends[] = {"Completed", "Failed", "Cancelled", "Paused", "StillWaiting", "Gone"};
    *os << ends[static_cast<int>(outcome.end)] << " \"" << outcome.reason.toStdString() << "\""
        << (outcome.cancelJob ? " cancel" : "");
}

namespace {

using namespace std::chrono_literals;
using Answer = JobStatus::Answer;

// ---- Looks, as CUPS gives them ----

JobStatus Look(CupsJobState job, CupsPrinterState printer = CupsPrinterState::Idle)
{
    JobStatus status;
    status.job = job;
    status.printer = printer;
    return status;
}

JobStatus Pending(CupsPrinterState printer = CupsPrinterState::Idle)
{
    return Look(CupsJobState::Pending, printer);
}

JobStatus Printing(const char* message = "")
{
    JobStatus status = Look(CupsJobState::Processing, CupsPrinterState::Processing);
    status.begun = true;
    status.jobMessage = QString::fromUtf8(message);
    status.printerMessage = status.jobMessage;
    return status;
}

JobStatus Completed()
{
    JobStatus status = Look(CupsJobState::Completed);
    status.begun = true;
    return status;
}

// The queue paused (cupsdisable) before the job came: the job never began.
JobStatus OnPausedQueue()
{
    JobStatus status = Pending(CupsPrinterState::Stopped);
    status.printerReasons = {QStringLiteral("paused")};
    status.printerMessage = QStringLiteral("Paused");
    return status;
}

// The backend failed the job and the queue's error policy stopped the
// printer: the job waits again, after it began.
JobStatus StoppedOnTheJob()
{
    JobStatus status = Pending(CupsPrinterState::Stopped);
    status.begun = true;
    status.jobReasons = {QStringLiteral("printer-stopped")};
    status.jobMessage = QStringLiteral("the printer caught fire");
    status.printerReasons = {QStringLiteral("paused")};
    status.printerMessage = QStringLiteral("the printer caught fire");
    return status;
}

// The policy "retry-job": held until the printer is tried again.
JobStatus HeldForARetry()
{
    JobStatus status = Look(CupsJobState::Held);
    status.begun = true;
    status.jobReasons = {QStringLiteral("resources-are-not-ready")};
    status.jobMessage = QStringLiteral("the printer caught fire");
    return status;
}

JobStatus Answered(Answer answer)
{
    JobStatus status;
    status.answer = answer;
    status.problem = QStringLiteral("the print service cannot be reached: Connection refused");
    return status;
}

// ---- The course of a job ----

struct CourseCase : Row {
    std::vector<JobStatus> looks;
    JobOutcome outcome;
};

JobOutcome Ends(JobEnd end, const char* reason = "", bool cancel = false)
{
    return JobOutcome{end, QString::fromUtf8(reason), cancel};
}

const char* const kFire = "the printer caught fire";

std::vector<CourseCase> CourseCases()
{
    JobStatus abortedSilently = Look(CupsJobState::Aborted);
    abortedSilently.jobReasons = {QStringLiteral("none"), QStringLiteral("job-aborted-by-system")};
    JobStatus aborted = Look(CupsJobState::Aborted);
    aborted.jobMessage = QString::fromUtf8(kFire);
    JobStatus stopped = Look(CupsJobState::Stopped);
    stopped.printerMessage = QStringLiteral("out of paper");
    JobStatus cancelled = Look(CupsJobState::Cancelled);
    cancelled.jobMessage = QStringLiteral("warming up");  // the backend's last word, not why
    // A printer paused while it prints goes on with the job it has.
    JobStatus printingOnStoppedPrinter = Printing();
    printingOnStoppedPrinter.printer = CupsPrinterState::Stopped;
    JobStatus beganLongAgo = StoppedOnTheJob();
    beganLongAgo.jobMessage.clear();
    JobStatus held = Look(CupsJobState::Held);  // held by its owner, never begun

    return {
        {{"CompletedAtTheFirstLook"}, {Completed()}, Ends(JobEnd::Completed)},
        {{"WaitsPrintsAndCompletes"}, {Pending(), Printing("warming up"), Printing(), Completed()}, Ends(JobEnd::Completed)},
        {{"AbortedWithTheBackendsWords"}, {Printing(), aborted}, Ends(JobEnd::Failed, kFire)},
        {{"AbortedGivesTheReasonsWithoutWords"}, {abortedSilently}, Ends(JobEnd::Failed, "job-aborted-by-system")},
        {{"StoppedJobIsCancelled"}, {Printing(), stopped}, Ends(JobEnd::Failed, "out of paper", true)},
        {{"PrinterStoppedOnTheJob"}, {Pending(), Printing(), StoppedOnTheJob()}, Ends(JobEnd::Failed, kFire, true)},
        // The first look comes after the printer stopped: the job's time of
        // processing says that it began.
        {{"PrinterStoppedBeforeTheFirstLook"}, {StoppedOnTheJob()}, Ends(JobEnd::Failed, kFire, true)},
        {{"PrinterStoppedGivesItsOwnWords"}, {beganLongAgo}, Ends(JobEnd::Failed, kFire, true)},
        {{"HeldForARetryAfterItBegan"}, {Printing(), HeldForARetry()}, Ends(JobEnd::Failed, kFire, true)},
        {{"PausedBeforeTheJob"}, {OnPausedQueue()}, Ends(JobEnd::Paused)},
        {{"PausedWhileItWaited"}, {Pending(), Pending(), OnPausedQueue()}, Ends(JobEnd::Paused)},
        {{"PrintingGoesOnOnAPausedPrinter"}, {Printing(), printingOnStoppedPrinter}, Ends(JobEnd::StillWaiting)},
        {{"NeverFinishes"}, {Pending(), Printing("warming up"), Printing("warming up")}, Ends(JobEnd::StillWaiting)},
        {{"HeldByItsOwnerWaits"}, {held, held}, Ends(JobEnd::StillWaiting)},
        {{"WaitsBehindAnotherJob"}, {Pending(CupsPrinterState::Processing)}, Ends(JobEnd::StillWaiting)},
        {{"CancelledElsewhere"}, {Printing("warming up"), cancelled}, Ends(JobEnd::Cancelled)},
        {{"ServiceSilentThenCompleted"}, {Answered(Answer::NoAnswer), Completed()}, Ends(JobEnd::Completed)},
        {{"ServiceNeverAnswers"}, {Answered(Answer::NoAnswer), Answered(Answer::NoAnswer)}, Ends(JobEnd::StillWaiting)},
        {{"JobForgotten"}, {Printing(), Answered(Answer::NoJob)}, Ends(JobEnd::Gone)},
        {{"EndedCourseTakesNoMoreLooks"}, {Completed(), aborted, OnPausedQueue()}, Ends(JobEnd::Completed)},
        {{"NoLookAtAll"}, {}, Ends(JobEnd::StillWaiting)},
    };
}

class JobCourses : public testing::TestWithParam<CourseCase> {};

TEST_P(JobCourses, EndAsTheLooksSay)
{
    EXPECT_EQ(FollowedOutcome(GetParam().looks), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Looks, JobCourses, testing::ValuesIn(CourseCases()), RowName);

// The course remembers a job that began: a later look that does not say so
// (a printer stopped and the job pending) still counts it as begun.
TEST(JobCourse, RemembersThatTheJobBegan)
{
    JobCourse course = NextJobCourse({}, Look(CupsJobState::Processing, CupsPrinterState::Processing));
    EXPECT_TRUE(course.begun);
    EXPECT_FALSE(course.outcome);
    JobStatus stopped = Pending(CupsPrinterState::Stopped);
    stopped.printerMessage = QStringLiteral("unplugged");
    course = NextJobCourse(course, stopped);
    ASSERT_TRUE(course.outcome);
    EXPECT_EQ(*course.outcome, Ends(JobEnd::Failed, "unplugged", true));
    EXPECT_EQ(course.last.printerMessage, QStringLiteral("unplugged"));
}

TEST(JobCourse, OnlyFailuresAndCancelsAreFailed)
{
    EXPECT_TRUE(JobFailed(JobEnd::Failed));
    EXPECT_TRUE(JobFailed(JobEnd::Cancelled));
    for (JobEnd end : {JobEnd::Completed, JobEnd::Paused, JobEnd::StillWaiting, JobEnd::Gone})
        EXPECT_FALSE(JobFailed(end)) << static_cast<int>(end);
}

// ---- What is said ----

const SentJob kJob{12, QStringLiteral("Office")};

struct OutcomeTextCase : Row {
    JobOutcome outcome;
    const char* text;
};

class OutcomeTexts : public testing::TestWithParam<OutcomeTextCase> {};

TEST_P(OutcomeTexts, NameTheQueueTheJobAndCupssWords)
{
    EXPECT_EQ(JobOutcomeText(kJob, GetParam().outcome).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OutcomeTexts,
    testing::Values(OutcomeTextCase{{"Completed"}, Ends(JobEnd::Completed), "Printed job 12 on Office"},
                    OutcomeTextCase{{"Failed"}, Ends(JobEnd::Failed, kFire, true),
                                    "Printing on Office failed: the printer caught fire"},
                    OutcomeTextCase{{"FailedWithoutWords"}, Ends(JobEnd::Failed),
                                    "Printing on Office failed: CUPS gave no reason"},
                    OutcomeTextCase{{"Cancelled"}, Ends(JobEnd::Cancelled),
                                    "Printing on Office failed: job 12 was cancelled"},
                    OutcomeTextCase{{"Paused"}, Ends(JobEnd::Paused), "Office is paused: job 12 waits in its queue"},
                    OutcomeTextCase{{"StillWaiting"}, Ends(JobEnd::StillWaiting), "Job 12 still waits on Office"},
                    OutcomeTextCase{{"Gone"}, Ends(JobEnd::Gone),
                                    "Office no longer knows job 12: whether it printed is not known"}),
    RowName);

struct ProgressTextCase : Row {
    JobStatus status;
    const char* text;  // empty: nothing to say before the outcome
};

class ProgressTexts : public testing::TestWithParam<ProgressTextCase> {};

TEST_P(ProgressTexts, SayWhatTheJobDoes)
{
    EXPECT_EQ(JobProgressText(kJob, GetParam().status).toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ProgressTexts,
    testing::Values(ProgressTextCase{{"Waits"}, Pending(), "Job 12 waits on Office"},
                    ProgressTextCase{{"Held"}, Look(CupsJobState::Held), "Job 12 is held on Office"},
                    ProgressTextCase{{"Prints"}, Printing(), "Printing job 12 on Office"},
                    ProgressTextCase{{"PrintsWithTheBackendsWords"}, Printing("warming up"),
                                     "Printing job 12 on Office: warming up"},
                    ProgressTextCase{{"ServiceSilent"}, Answered(Answer::NoAnswer),
                                     "Job 12 on Office: the print service cannot be reached: Connection refused"},
                    ProgressTextCase{{"CompletedSaysNothingYet"}, Completed(), ""},
                    ProgressTextCase{{"ForgottenSaysNothingYet"}, Answered(Answer::NoJob), ""}),
    RowName);

// The texts are the window's: German there.
TEST(JobTexts, AreInGerman)
{
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/i18n/tallo_de.qm")));
    QCoreApplication::installTranslator(&german);
    const QString failed = JobOutcomeText(kJob, Ends(JobEnd::Failed, kFire, true));
    const QString paused = JobOutcomeText(kJob, Ends(JobEnd::Paused));
    const QString waits = JobProgressText(kJob, Pending());
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(failed.toStdString(), "Drucken auf Office fehlgeschlagen: the printer caught fire");
    EXPECT_EQ(paused.toStdString(), "Office ist angehalten: Druckauftrag 12 wartet in der Warteschlange");
    EXPECT_EQ(waits.toStdString(), "Druckauftrag 12 wartet auf Office");
}

// ---- Followers on scripted answers ----

// A print service that gives its looks in turn (the last one again and
// again), and counts them and the cancels; asked from any thread. With a
// gate, each look waits for a pass that the test's thread hands out (see
// letOneThrough), at most two seconds: a look that had to wait that long
// was held up by a caller that blocked the thread handing out passes.
class ScriptedService {
public:
    enum class Gate { Open, Passes };
    explicit ScriptedService(std::vector<JobStatus> looks, Gate gate = Gate::Open)
        : looks_(std::move(looks)), gate_(gate)
    {
    }

    JobService service()
    {
        return JobService{[this](const SentJob& job) {
                              std::unique_lock lock(mutex_);
                              if (gate_ == Gate::Passes) {
                                  if (!passed_.wait_for(lock, 2s, [this] { return passes_ > 0; }))
                                      heldUp_ = true;
                                  else
                                      --passes_;
                              }
                              asked_ = job;
                              const std::size_t at = std::min(looked_++, looks_.size() - 1);
                              return looks_[at];
                          },
                          [this](const SentJob& job) {
                              std::lock_guard lock(mutex_);
                              cancelled_.push_back(job.id);
                              return true;
                          }};
    }

    void letOneThrough()
    {
        {
            std::lock_guard lock(mutex_);
            ++passes_;
        }
        passed_.notify_all();
    }

    std::size_t looked() const
    {
        std::lock_guard lock(mutex_);
        return looked_;
    }
    std::vector<int> cancelled() const
    {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    SentJob asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    bool heldUp() const
    {
        std::lock_guard lock(mutex_);
        return heldUp_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable passed_;
    std::vector<JobStatus> looks_;
    Gate gate_;
    int passes_ = 0;
    bool heldUp_ = false;
    std::size_t looked_ = 0;
    std::vector<int> cancelled_;
    SentJob asked_;
};

constexpr FollowOptions kQuick{5000ms, 10ms};

TEST(FollowJob, SaysEachNewProgressOnceAndEndsWithTheOutcome)
{
    ScriptedService cups({Pending(), Pending(), Printing(), Printing("warming up"), Printing("warming up"), Completed()});
    std::vector<std::string> said;
    const JobOutcome outcome =
        FollowJob(kJob, kQuick, [&said](const QString& text) { said.push_back(text.toStdString()); }, cups.service());
    EXPECT_EQ(outcome, Ends(JobEnd::Completed));
    EXPECT_EQ(said, (std::vector<std::string>{"Job 12 waits on Office", "Printing job 12 on Office",
                                              "Printing job 12 on Office: warming up"}));
    EXPECT_EQ(cups.looked(), 6u);
    EXPECT_EQ(cups.asked().id, 12);
    EXPECT_TRUE(cups.cancelled().empty());
}

TEST(FollowJob, CancelsAJobItsPrinterFailedOn)
{
    ScriptedService cups({Printing(), StoppedOnTheJob()});
    EXPECT_EQ(FollowJob(kJob, kQuick, {}, cups.service()), Ends(JobEnd::Failed, kFire, true));
    EXPECT_EQ(cups.cancelled(), std::vector<int>{12});
}

TEST(FollowJob, LeavesAJobOnAPausedQueueWaiting)
{
    ScriptedService cups({OnPausedQueue()});
    EXPECT_EQ(FollowJob(kJob, kQuick, {}, cups.service()), Ends(JobEnd::Paused));
    EXPECT_TRUE(cups.cancelled().empty());
    EXPECT_EQ(cups.looked(), 1u);
}

struct LimitCase : Row {
    std::chrono::milliseconds limit;
    std::size_t fewestLooks;
    std::size_t mostLooks;
};

class FollowLimit : public testing::TestWithParam<LimitCase> {};

// The limit ends the following of a job that never finishes, with its last
// look at the limit; a limit of 0 is one look.
TEST_P(FollowLimit, EndsTheWaitInTime)
{
    ScriptedService cups({Printing()});
    QElapsedTimer clock;
    clock.start();
    const JobOutcome outcome = FollowJob(kJob, FollowOptions{GetParam().limit, 50ms}, {}, cups.service());
    const auto took = std::chrono::milliseconds(clock.elapsed());
    EXPECT_EQ(outcome, Ends(JobEnd::StillWaiting));
    EXPECT_GE(took, GetParam().limit);
    EXPECT_LT(took, GetParam().limit + 500ms);
    EXPECT_GE(cups.looked(), GetParam().fewestLooks);
    EXPECT_LE(cups.looked(), GetParam().mostLooks);
    EXPECT_TRUE(cups.cancelled().empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, FollowLimit,
                         testing::Values(LimitCase{{"None"}, 0ms, 1, 1}, LimitCase{{"Short"}, 120ms, 2, 4},
                                         LimitCase{{"NotAMultipleOfTheInterval"}, 330ms, 4, 9}),
                         RowName);

// Runs the event loop until `follower` finishes or `limit` passes.
void RunUntilFinished(JobFollower& follower, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    QObject::connect(&follower, &JobFollower::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (follower.running())
        loop.exec();
}

// What a follower said.
struct Heard {
    std::vector<std::string> progress;
    std::vector<std::pair<JobOutcome, std::string>> finished;
};

// Starts `follower` and runs the event loop until it finishes or `limit`
// passes; `meanwhile`, if given, runs every 20 ms on the way.
Heard FollowOnTheEventLoop(JobFollower& follower, std::chrono::milliseconds limit,
                           const std::function<void()>& meanwhile = {})
{
    Heard heard;
    QObject::connect(&follower, &JobFollower::progress,
                     [&heard](const QString& text) { heard.progress.push_back(text.toStdString()); });
    QObject::connect(&follower, &JobFollower::finished, [&heard](const JobOutcome& outcome, const QString& text) {
        heard.finished.emplace_back(outcome, text.toStdString());
    });
    QTimer tick;
    if (meanwhile) {
        QObject::connect(&tick, &QTimer::timeout, meanwhile);
        tick.start(20);
    }
    follower.start();
    RunUntilFinished(follower, limit);
    // A signal queued after the end would come here.
    QCoreApplication::processEvents();
    return heard;
}

// Each look waits for a pass that only this thread's event loop hands out:
// a follower that looked on this thread would hold itself up.
TEST(JobFollower, FollowsWithoutHoldingItsThread)
{
    ScriptedService cups({Pending(), Printing(), StoppedOnTheJob()}, ScriptedService::Gate::Passes);
    JobFollower follower(kJob, kQuick, cups.service());
    QElapsedTimer clock;
    clock.start();
    const Heard heard = FollowOnTheEventLoop(follower, 10000ms, [&cups] { cups.letOneThrough(); });
    EXPECT_FALSE(cups.heldUp());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(follower.running());
    EXPECT_EQ(cups.looked(), 3u);
    EXPECT_EQ(heard.progress, (std::vector<std::string>{"Job 12 waits on Office", "Printing job 12 on Office"}));
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].first, Ends(JobEnd::Failed, kFire, true));
    EXPECT_EQ(heard.finished[0].second, "Printing on Office failed: the printer caught fire");
    // Cancelled before it was said to have failed.
    EXPECT_EQ(cups.cancelled(), std::vector<int>{12});
}

TEST(JobFollower, EndsAtTheLimit)
{
    ScriptedService cups({Printing()});
    JobFollower follower(kJob, FollowOptions{200ms, 20ms}, cups.service());
    QElapsedTimer clock;
    clock.start();
    const Heard heard = FollowOnTheEventLoop(follower, 3000ms);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].first, Ends(JobEnd::StillWaiting));
    EXPECT_EQ(heard.finished[0].second, "Job 12 still waits on Office");
    EXPECT_TRUE(cups.cancelled().empty());
}

// A follower that goes while a look is under way stops there: the look's
// answer reaches no one, and nothing more is asked.
TEST(JobFollower, GoneWhileLookingAsksNoMore)
{
    ScriptedService cups({Printing()}, ScriptedService::Gate::Passes);
    bool finished = false;
    {
        JobFollower follower(kJob, kQuick, cups.service());
        QObject::connect(&follower, &JobFollower::finished, [&finished] { finished = true; });
        follower.start();
    }
    // The look under way ends now, its answer going nowhere.
    cups.letOneThrough();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(finished);
    EXPECT_EQ(cups.looked(), 1u);
    EXPECT_FALSE(cups.heldUp());
}

// ---- Real jobs on a private CUPS server ----

// A page of text as a PDF, as the window delivers one.
QByteArray OnePagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Tallo follows a job"));
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), QStringLiteral("Quests of the party"));
    }
    return buffer.data();
}

bool RunCommand(const std::string& program, const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    const ProcessResult run = RunProcess(program, arguments);
    if (output)
        *output = run.out + run.err;
    return run.status == 0;
}

class FollowOnCups : public testing::Test {
protected:
    void SetUp() override
    {
        cups_ = TestPrivateCups();
        if (!cups_)
            GTEST_SKIP() << "run with --private-cups to print";
        if (cups_->unavailable())
            GTEST_SKIP() << "no private CUPS server here: " << cups_->problem();
        ASSERT_TRUE(cups_->running()) << cups_->problem();
    }

    void TearDown() override
    {
        // Nothing of a test waits in the queues for the next one.
        for (const SentJob& job : sent_) {
            if (job.id > 0)
                CancelJob(job);
        }
    }

    // Sends a page to `queue` through the window's deliver step.
    SentJob Send(const char* queue)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromLatin1(queue));
        EXPECT_TRUE(CanDeliver(printer));
        const TempGameFolder folder;
        const GameFolder game(folder.root());
        SentJob job;
        const std::optional<PrintFailure> failure = DeliverJob(OnePagePdf(), printer, game, &job);
        EXPECT_FALSE(failure) << failure->reason.toStdString();
        EXPECT_GT(job.id, 0);
        EXPECT_EQ(job.queue.toStdString(), queue);
        sent_.push_back(job);
        return job;
    }

    PrivateCups* cups_ = nullptr;
    std::vector<SentJob> sent_;
};

constexpr FollowOptions kOnCups{60000ms, 100ms};

TEST_F(FollowOnCups, JobOnAGoodQueueCompletes)
{
    const SentJob job = Send(PrivateCups::kA4Queue);
    std::vector<std::string> said;
    const JobOutcome outcome = FollowJob(job, kOnCups, [&said](const QString& text) { said.push_back(text.toStdString()); });
    EXPECT_EQ(outcome, Ends(JobEnd::Completed));
    EXPECT_EQ(LookAtJob(job).job, CupsJobState::Completed);
    EXPECT_TRUE(std::filesystem::exists(cups_->outputPath(PrivateCups::kA4Queue)));
}

// A backend that fails: whatever the queue's error policy makes of it, the
// job failed with the backend's words and no longer waits to print.
class FailingBackend : public FollowOnCups, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        FollowOnCups::SetUp();
        if (IsSkipped())
            return;
        std::string said;
        ASSERT_TRUE(RunCommand("lpadmin", {"-p", PrivateCups::kFailingQueue, "-o", std::string("printer-error-policy=") + GetParam()},
                               &said))
            << said;
        // A failure stops the queue; each test begins on a queue that goes.
        ASSERT_TRUE(RunCommand("cupsenable", {PrivateCups::kFailingQueue}, &said)) << said;
    }
    void TearDown() override
    {
        FollowOnCups::TearDown();
        RunCommand("cupsenable", {PrivateCups::kFailingQueue});
    }
};

TEST_P(FailingBackend, FailsWithItsWordsAndIsCancelled)
{
    const SentJob job = Send(PrivateCups::kFailingQueue);
    const JobOutcome outcome = FollowJob(job, kOnCups);
    EXPECT_EQ(outcome.end, JobEnd::Failed);
    EXPECT_EQ(outcome.reason.toStdString(), kFire);
    EXPECT_EQ(JobOutcomeText(job, outcome).toStdString(), "Printing on TalloFire failed: the printer caught fire");
    const JobStatus after = LookAtJob(job);
    ASSERT_EQ(after.answer, Answer::Given) << after.problem.toStdString();
    // Aborted by the policy itself, or cancelled by the follower.
    EXPECT_EQ(after.job, std::string_view(GetParam()) == "abort-job" ? CupsJobState::Aborted : CupsJobState::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Policies, FailingBackend, testing::Values("stop-printer", "retry-job", "abort-job"),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 name += *c == '-' ? '_' : *c;
                             return name;
                         });

TEST_F(FollowOnCups, JobOnAPausedQueueWaits)
{
    const SentJob job = Send(PrivateCups::kPausedQueue);
    const JobOutcome outcome = FollowJob(job, kOnCups);
    EXPECT_EQ(outcome, Ends(JobEnd::Paused));
    EXPECT_EQ(JobOutcomeText(job, outcome).toStdString(),
              "TalloPaused is paused: job " + std::to_string(job.id) + " waits in its queue");
    // Left to wait: the queue may be resumed.
    EXPECT_EQ(LookAtJob(job).job, CupsJobState::Pending);
}

TEST_F(FollowOnCups, JobThatNeverFinishesEndsTheWaitAtTheLimit)
{
    const SentJob job = Send(PrivateCups::kStuckQueue);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> said;
    const JobOutcome outcome =
        FollowJob(job, FollowOptions{3000ms, 100ms}, [&said](const QString& text) { said.push_back(text.toStdString()); });
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(outcome, Ends(JobEnd::StillWaiting));
    EXPECT_EQ(JobOutcomeText(job, outcome).toStdString(),
              "Job " + std::to_string(job.id) + " still waits on TalloStuck");
    // The backend's word on the job was passed on.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Printing job " + std::to_string(job.id) + " on TalloStuck: warming up");
    EXPECT_EQ(LookAtJob(job).job, CupsJobState::Processing);
}

// The window's follower on the failing queue: the job is cancelled by the
// time the failure is told.
TEST_F(FollowOnCups, FollowerTellsAFailureOnceTheJobIsCancelled)
{
    std::string said;
    ASSERT_TRUE(RunCommand("lpadmin", {"-p", PrivateCups::kFailingQueue, "-o", "printer-error-policy=stop-printer"}, &said)) << said;
    ASSERT_TRUE(RunCommand("cupsenable", {PrivateCups::kFailingQueue}, &said)) << said;
    const SentJob job = Send(PrivateCups::kFailingQueue);
    JobFollower follower(job, kOnCups);
    const Heard heard = FollowOnTheEventLoop(follower, 60000ms);
    RunCommand("cupsenable", {PrivateCups::kFailingQueue});
    ASSERT_EQ(heard.finished.size(), 1u);
    EXPECT_EQ(heard.finished[0].second, "Printing on TalloFire failed: the printer caught fire");
    EXPECT_EQ(LookAtJob(job).job, CupsJobState::Cancelled);
}

// A job to a file is not followed: no job is given back.
TEST(DeliverJob, GivesNoJobForAFile)
{
    const TempGameFolder folder;
    const GameFolder game(folder.root());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.path("out.pdf")));
    SentJob job{7, QStringLiteral("before")};
    EXPECT_FALSE(DeliverJob(OnePagePdf(), printer, game, &job));
    EXPECT_EQ(job.id, 7);
    EXPECT_EQ(job.queue, QStringLiteral("before"));
    EXPECT_TRUE(std::filesystem::exists(folder.path("out.pdf")));
}

} // namespace
