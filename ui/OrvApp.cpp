#include "ui/OrvApp.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSettings>
#include <QTime>
#include <QTimer>

#include "core/FindGame.h"

#include "core/Rebuild.h"
#include "layout/QtDevices.h"
#include "layout/ReportFont.h"
#include "ui/AboutDlg.h"
#include "ui/CoreText.h"
#include "ui/MainFrm.h"
#include "ui/OrvDoc.h"
#include "ui/OrvView.h"
#include "ui/PrintService.h"
#include "ui/ProblemNotice.h"
#include "ui/QuestMapView.h"
#include "ui/SaveFollower.h"
#include "ui/ReportContext.h"

namespace {

// Where the settings keep the game folder last chosen and the folders
// used before it.
const QString kGameFolderKey = QStringLiteral("Settings/GameFolder");
const QString kRecentKey = QStringLiteral("Settings/RecentGameFolders");
constexpr int kRecentKept = 4;
// Whether Follow Saves is on, and how long the saves must stay unchanged
// before they are read (shorter for the tests).
const QString kFollowKey = QStringLiteral("Settings/FollowSaves");
const QString kSettleKey = QStringLiteral("Settings/FollowSettleMilliseconds");
constexpr int kSettleDefault = 500;
constexpr int kRetryMilliseconds = 200;

} // namespace

COrvApp::COrvApp(GameFolder folder, DeviceSource* devices)
    : folder_(std::move(folder)), devices_(devices), follower_(std::make_unique<SaveFollower>()),
      followRetry_(std::make_unique<QTimer>())
{
    followRetry_->setSingleShot(true);
    followRetry_->setInterval(kRetryMilliseconds);
    QObject::connect(followRetry_.get(), &QTimer::timeout, [this] { OnSavesSettled(); });
    QObject::connect(follower_.get(), &SaveFollower::savesSettled, [this] { OnSavesSettled(); });
    QObject::connect(follower_.get(), &SaveFollower::waitingChanged, [this](bool waiting) {
        if (frame_)
            frame_->ShowStatus(waiting ? QStringLiteral("Waiting for the game folder to come back")
                                       : QStringLiteral("Ready"));
    });
}

COrvApp::~COrvApp()
{
    ExitInstance();
}

void COrvApp::SetStartupDefaults()
{
    state_.metricsValid = 0;
    metrics_.mapMode = kMapModeLoEnglish;
    state_.pageCount = 0;
    state_.scrollMode = 1;
    metrics_.unprintableMargins = {0, 0, 0, 0};
    metrics_.pageMargins = {50, 50, 50, 50};
    metrics_.printMargins = {0, 0, 0, 0};
    metrics_.printableArea = {0, 0, 0, 0};
}

bool COrvApp::InitInstance()
{
    SetStartupDefaults();
    font_ = std::make_unique<ReportFont>();
    if (!devices_ && !printer_.get()) {
        // Asking a print service that does not answer for its printers
        // would hold the start for minutes; without an answer the program
        // starts with no printer.
        printServiceSilent_ = StartPrintService() == PrintServiceState::Silent;
        if (!printServiceSilent_)
            printer_.set(MakeDefaultPrinter());
        // Without a printer, printing still leads somewhere: to a PDF file.
        if (!printer_.get()) {
            noSystemPrinter_ = true;
            DebugTrace()("No default printer.\n");
            printer_.set(MakeFilePrinter(), true);
        }
    }
    recent_ = QSettings().value(kRecentKey).toStringList().mid(0, kRecentKept);
    const ReportContext context{state_,
                                metrics_,
                                folder_,
                                *font_,
                                printer_,
                                [this] { RecomputeMetrics(); },
                                [this](std::string_view text) { return ScreenTextWidth(text); },
                                [this](const RebuildPlan& plan) { Rebuild(plan); },
                                problem_};
    doc_ = std::make_unique<COrvDoc>(context);
    auto* view = new COrvView(context, *doc_);
    auto* map = new QuestMapView(map_, state_);
    const auto showStop = [this](const QString& text) { ShowStop(text); };
    QObject::connect(doc_.get(), &COrvDoc::stopMessage, showStop);
    QObject::connect(view, &COrvView::stopMessage, showStop);
    frame_ = std::make_unique<CMainFrame>(state_, *doc_, view, map,
                                          AppCommands{[this] { OnFileNew(); }, [this] { OnFileGameFolder(); },
                                                      [this] { return recent_; },
                                                      [this](int index) { OnRecentFolder(index); },
                                                      [this] { OnFilePrintSetup(); },
                                                      [this] { OnViewFollowSaves(); },
                                                      [this] { return followingSaves(); },
                                                      [this] { OnMapPrint(); }, [this] { OnAppAbout(); },
                                                      [this] { OnAppExit(); }});
    if (!frame_->OnCreate()) {
        frame_.reset();
        return false;
    }
    OnFileNew();
    const QSettings settings;
    follower_->setSettleTime(settings.value(kSettleKey, kSettleDefault).toInt());
    if (settings.value(kFollowKey, false).toBool())
        SetFollowSaves(true);
    return true;
}

int COrvApp::ExitInstance()
{
    follower_->Stop();
    followRetry_->stop();
    // The window draws with the font, so it goes first.
    frame_.reset();
    doc_.reset();
    font_.reset();
    printer_.set(nullptr);
    return 0;
}

void COrvApp::RecomputeMetrics()
{
    if (devices_) {
        ::RecomputeMetrics(state_, metrics_, *devices_, DebugTrace());
        return;
    }
    QtDeviceSource devices(*font_, printer_.get());
    ::RecomputeMetrics(state_, metrics_, devices, DebugTrace());
}

int COrvApp::ScreenTextWidth(std::string_view text)
{
    if (devices_)
        return devices_->screenDevice()->textWidth(text);
    return QtDeviceSource(*font_, nullptr).screenDevice()->textWidth(text);
}

void COrvApp::Rebuild(const RebuildPlan& plan)
{
    // The map is made of the same quests, in the same build.
    RebuildPlan withMap = plan;
    withMap.observer = &mapObserver_;
    problem_ = RebuildReport(state_, folder_, withMap, [this] { RecomputeMetrics(); });
    if (problem_)
        map_.Clear();
    if (frame_) {
        frame_->mapView()->ModelChanged();
        ShowEndsEarly();
    }
    // A game file that cannot be opened is said on the diagnostic output.
    if (problem_ && printBuildFailures && problem_->kind != ReportProblem::Kind::SaveFolderUnreadable) {
        std::printf("%s\n", problem_->error.Diagnostic().c_str());
        std::fflush(stdout);
    }
}

void COrvApp::ShowEndsEarly()
{
    // Said in the status bar while it shows nothing newer; the view says it
    // above the report for as long as the report is shown.
    const QString early = FromCore(EndsEarlyText(state_));
    if (!early.isEmpty())
        frame_->ShowStatus(early);
    else if (!endsEarlyShown_.isEmpty() && frame_->pane(0)->text() == endsEarlyShown_)
        frame_->ShowStatus(QStringLiteral("Ready"));
    endsEarlyShown_ = early;
}

void COrvApp::ShowStop(const QString& text)
{
    if (stopMessageHook) {
        stopMessageHook(text);
        return;
    }
    QMessageBox::critical(frame_.get(), QStringLiteral("Tallo"), text);
}

void COrvApp::setPrinter(std::unique_ptr<QPrinter> printer)
{
    printer_.set(std::move(printer));
}

void COrvApp::OnFilePrintSetup()
{
    // The dialog lists the print service's printers, which a service that
    // does not answer would hold for minutes.
    if (ProbePrintService() == PrintServiceState::Silent) {
        ShowStop(SilentPrintServiceText());
        return;
    }
    // Without a current printer the dialog starts on a fresh one, which
    // becomes current only when the user accepts it.
    std::unique_ptr<QPrinter> fresh;
    QPrinter* printer = printer_.get();
    if (!printer) {
        fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = fresh.get();
    }
    QPrintDialog dialog(printer, frame_.get());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    // Qt's print dialog calls its accept button "Print"; here it only
    // chooses the printer and its paper.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    const int result = runSetupDialog ? runSetupDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    UseHardwareMargins(*printer);
    if (fresh)
        printer_.set(std::move(fresh));
}

void COrvApp::OnFileNew(bool wholeSaveOnly)
{
    // The document is never modified, so New never asks whether to save.
    doc_->SetTitle(QStringLiteral("Untitled"));
    doc_->OnNewDocument(wholeSaveOnly);
    frame_->view()->OnInitialUpdate();
}

void COrvApp::OnFileGameFolder()
{
    const QString current = FromCore(folder_.root());
    const QString start = current.isEmpty() ? QDir::currentPath() : QFileInfo(current).absoluteFilePath();
    const QString chosen = chooseFolder ? chooseFolder(start)
                                        : QFileDialog::getExistingDirectory(frame_.get(), QStringLiteral("Game Folder"),
                                                                            start);
    if (!chosen.isEmpty())
        UseGameFolder(chosen);
}

bool COrvApp::UseGameFolder(const QString& chosen)
{
    const std::optional<std::string> game = GameFolderFor(CorePath(chosen));
    if (!game) {
        ShowStop(NotAGameText(chosen));
        return false;
    }
    folder_ = GameFolder(*game);
    if (followingSaves())
        follower_->Follow(folder_);
    // Kept whole, so that it still names the folder from another working
    // directory.
    const QString kept = QDir::cleanPath(QFileInfo(FromCore(*game)).absoluteFilePath());
    recent_.removeAll(kept);
    recent_.prepend(kept);
    recent_ = recent_.mid(0, kRecentKept);
    QSettings settings;
    settings.setValue(kGameFolderKey, kept);
    settings.setValue(kRecentKey, recent_);
    OnFileNew();
    return true;
}

QString COrvApp::RememberedFolder()
{
    return QSettings().value(kGameFolderKey).toString();
}

void COrvApp::OnRecentFolder(int index)
{
    if (index < 0 || index >= recent_.size())
        return;
    const QString folder = recent_[index];
    if (!UseGameFolder(folder)) {
        recent_.removeAll(folder);
        QSettings().setValue(kRecentKey, recent_);
    }
}

void COrvApp::OnViewFollowSaves()
{
    SetFollowSaves(!followingSaves());
    QSettings().setValue(kFollowKey, followingSaves());
}

void COrvApp::SetFollowSaves(bool on)
{
    if (on == followingSaves())
        return;
    followRetry_->stop();
    if (on)
        follower_->Follow(folder_);
    else
        follower_->Stop();
    if (frame_)
        frame_->UpdateCommandUI();
}

bool COrvApp::followingSaves() const
{
    return follower_->following();
}

void COrvApp::OnSavesSettled()
{
    if (!followingSaves() || !frame_)
        return;
    // Nothing changes under a print job, the preview or a dialog (the Open
    // dialog lists the saves of the last scan): the reload waits for them.
    COrvView* view = frame_->view();
    if (view->jobRunning() || frame_->preview() || QApplication::activeModalWidget()) {
        followRetry_->start();
        return;
    }
    const int scrollMode = state_.scrollMode;
    const int page = state_.currentPage;
    const QPoint scrolled = view->scrollPosition();

    OnFileNew(true);
    if (scrollMode == 0 && state_.pageCount > 0)
        state_.currentPage = std::clamp(page, 1, state_.pageCount);
    view->setScrollPosition(scrolled);
    view->viewport()->update();
    frame_->UpdateCommandUI();
    if (!problem_) {
        frame_->ShowStatus(QStringLiteral("Reloaded DKSAVE%1.SAV at %2")
                               .arg(FromCore(state_.saveSuffix), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    }
    if (followReloaded)
        followReloaded();
}

void COrvApp::OnMapPrint()
{
    if (ProbePrintService() == PrintServiceState::Silent) {
        ShowStop(SilentPrintServiceText());
        return;
    }
    const auto deliver = [this](const QByteArray& pdf, const QPrinter& printer) {
        return DeliverJob(pdf, printer, folder_);
    };
    std::optional<PrintFailure> failure;
    if (QPrinter* printer = printer_.get()) {
        failure = frame_->mapView()->Print(*printer, deliver);
    } else {
        QPrinter fresh(QPrinter::HighResolution);
        failure = frame_->mapView()->Print(fresh, deliver);
    }
    if (failure)
        ShowStop(PrintFailureText(failure));
}

void COrvApp::OpenSave(const std::string& suffix)
{
    RebuildPlan plan;
    plan.emptyFirst = true;
    plan.chooseSave = [this, &suffix]() -> std::optional<FileError> {
        state_.saveSuffix = suffix;
        state_.savePath = folder_.savePathFor(suffix);
        return std::nullopt;
    };
    plan.page = 1;
    Rebuild(plan);
    doc_->UpdateAllViews();
}

void COrvApp::OnAppAbout()
{
    CAboutDlg about(frame_.get());
    about.exec();
}

void COrvApp::OnAppExit()
{
    frame_->close();
}
