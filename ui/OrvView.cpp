#include "ui/OrvView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>

#include "core/Paging.h"
#include "core/ReportProblem.h"
#include "core/ReportPrinter.h"
#include "core/ReportText.h"
#include "layout/QtDevices.h"
#include "layout/ReportFont.h"
#include "saves/FileList.h"
#include "ui/CoreText.h"
#include "ui/CurrentPrinter.h"
#include "ui/OrvDoc.h"
#include "ui/ProblemNotice.h"

namespace {

// Logical units (0.01 inch) to device pixels, rounded to the nearest pixel.
int ToDevice(int logical, int dotsPerInch)
{
    return static_cast<int>(std::lround(static_cast<double>(logical) * dotsPerInch / 100.0));
}

QString Latin1(const std::string& bytes)
{
    // Each byte is the character of the same number: the game's texts are
    // never decoded as UTF-8.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

COrvView::COrvView(const ReportContext& context, COrvDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), context_(context), doc_(doc), endsEarly_(new QLabel(this))
{
    // In the margin above the viewport, where it scrolls with nothing.
    endsEarly_->setAutoFillBackground(true);
    endsEarly_->setBackgroundRole(QPalette::ToolTipBase);
    endsEarly_->setForegroundRole(QPalette::ToolTipText);
    endsEarly_->setMargin(endsEarly_->fontMetrics().height() / 3);
    endsEarly_->hide();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(&doc_, &COrvDoc::viewsNeedUpdate, this, [this] { OnUpdate(); });
}

void COrvView::OnInitialUpdate()
{
    OnUpdate();
}

void COrvView::OnUpdate()
{
    ReportState& state = context_.state;
    const PageMetrics& metrics = context_.metrics;
    if (state.metricsValid == 0)
        context_.recomputeMetrics();

    // The heading too must be reachable, page text and all: it may be wider
    // than every line of the report.
    const int widest = std::max(metrics.screenTextSize.cx,
                                state.lineCount > 0 ? context_.screenTextWidth(PageHeading(state, state.pageCount)) : 0);
    const int totalX = metrics.pageMargins.left + widest + metrics.pageMargins.right;
    const int totalY = metrics.screenTextSize.cy * state.linesPerPage + metrics.pageMargins.top
                       + metrics.pageMargins.bottom;
    const int dpiX = viewport()->logicalDpiX();
    const int dpiY = viewport()->logicalDpiY();
    total_ = QSize(ToDevice(totalX, dpiX), ToDevice(totalY, dpiY));
    page_ = QSize(ToDevice(totalX / 4, dpiX), ToDevice(totalY / 4, dpiY));
    line_ = QSize(ToDevice(metrics.screenCharSize.cx, dpiX), ToDevice(metrics.screenCharSize.cy, dpiY));
    UpdateEndsEarlyLine();
    UpdateScrollRanges();
    viewport()->update();
}

QString COrvView::EndsEarlyLine() const
{
    if (context_.problem)
        return {};
    return FromCore(EndsEarlyText(context_.state));
}

void COrvView::UpdateEndsEarlyLine()
{
    const QString line = EndsEarlyLine();
    endsEarly_->setText(line);
    endsEarly_->setVisible(!line.isEmpty());
    setViewportMargins(0, line.isEmpty() ? 0 : endsEarly_->sizeHint().height(), 0, 0);
    PlaceEndsEarlyLine();
}

void COrvView::PlaceEndsEarlyLine()
{
    const QRect below = viewport()->geometry();
    endsEarly_->setGeometry(below.left(), below.top() - viewportMargins().top(), below.width(),
                            viewportMargins().top());
}

void COrvView::UpdateScrollRanges()
{
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - visible.height()));
    horizontalScrollBar()->setPageStep(std::max(1, page_.width()));
    verticalScrollBar()->setPageStep(std::max(1, page_.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, line_.width()));
    verticalScrollBar()->setSingleStep(std::max(1, line_.height()));
}

void COrvView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    PlaceEndsEarlyLine();
    UpdateScrollRanges();
}

QPoint COrvView::scrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void COrvView::setScrollPosition(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void COrvView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void COrvView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scrolled);
    const QRect exposed = event->rect().translated(scrolled);
    OnDraw(painter, false, &exposed);
    if (const QString notice = Notice(); !notice.isEmpty()) {
        painter.resetTransform();
        DrawNotice(painter, notice);
    }
}

QString COrvView::Notice() const
{
    if (context_.state.lineCount > 0 || !context_.problem)
        return {};
    return NoticeText(*context_.problem, context_.folder);
}

void COrvView::DrawNotice(QPainter& painter, const QString& notice)
{
    // In the window's own font and colours, a readable line's width at most.
    const QFontMetrics metrics(font());
    const int margin = metrics.height();
    const int width = std::min(viewport()->width() - 2 * margin, metrics.averageCharWidth() * 90);
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(margin, margin, std::max(width, metrics.averageCharWidth() * 20), viewport()->height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notice);
    painter.restore();
}

void COrvView::OnDraw(QPainter& painter, bool printing, const QRect* exposed)
{
    const ReportState& state = context_.state;
    const std::string& title = state.reportTitle;
    // The title without its leading "Quests for".
    doc_.SetTitle(title.size() > 10 ? Latin1(title.substr(10)) : QString());

    if (state.lineCount == 0)
        return;
    const LineRange lines = PageLines(state, state.currentPage);
    const PageMetrics& metrics = context_.metrics;
    const int y = printing ? -metrics.printMargins.top : -metrics.pageMargins.top;
    DrawReportPage(painter, lines.first, lines.end, y, printing, exposed);
}

void COrvView::DrawReportPage(QPainter& painter, int first, int end, int y, bool printing, const QRect* exposed)
{
    const ReportState& state = context_.state;
    const PageMetrics& metrics = context_.metrics;
    const MetricsRect& margins = printing ? metrics.printMargins : metrics.pageMargins;
    const int headingStep = printing ? metrics.printerCharSize.cy : metrics.screenCharSize.cy;
    const int lineStep = printing ? metrics.printerTextSize.cy : metrics.screenTextSize.cy;

    QPaintDevice* device = painter.device();
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    painter.save();
    const QFont font = context_.font.fontFor(*device);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int ascent = QFontMetrics(font, device).ascent();
    const int x = ToDevice(margins.left, dpiX);
    // On paper a job too wide for the page is drawn narrower, by one factor
    // for all its lines, from the left margin on; heights stay as they are.
    if (printing && condense_ < 1.0) {
        painter.translate(x, 0);
        painter.scale(condense_, 1.0);
        painter.translate(-x, 0);
    }
    // A text's top left corner lies at the point given; y grows upwards.
    const auto drawAt = [&](int logicalY, const QString& text) {
        painter.drawText(QPoint(x, ToDevice(-logicalY, dpiY) + ascent), text);
    };

    drawAt(y, Latin1(PageHeading(state, state.currentPage)));
    y -= 2 * headingStep;

    // Never past the lines the report holds, whatever lineCount says.
    end = std::min(end, static_cast<int>(state.ReportLines.size()));
    first = std::max(first, 0);
    // Of the lines, only those that meet the exposed part of the device are
    // drawn, with one more above and below for glyphs that reach beyond their
    // line: every other line would be clipped away whole.
    int from = first;
    if (exposed && lineStep > 0) {
        const double top = ToDevice(-y, dpiY);
        const auto lineAt = [&](int pixel) {
            return first + static_cast<int>(std::floor((pixel - top) * 100.0 / dpiY / lineStep));
        };
        from = std::clamp(lineAt(exposed->top()) - 1, first, std::max(first, end));
        end = std::clamp(lineAt(exposed->bottom()) + 2, from, end);
    }
    y -= (from - first) * lineStep;
    for (int i = from; i < end; ++i) {
        drawAt(y, Latin1(state.ReportLines[static_cast<std::size_t>(i)]));
        y -= lineStep;
    }
    painter.restore();
}

void COrvView::ShowReportLine(int line)
{
    ReportState& state = context_.state;
    if (line < 0 || line >= state.lineCount)
        return;
    int first = 0;
    if (state.scrollMode == 0 && state.linesPerPage > 0) {
        state.currentPage = std::clamp(line / state.linesPerPage + 1, 1, std::max(1, state.pageCount));
        first = PageLines(state, state.currentPage).first;
    }
    // The line's top below the margin and the heading, one line of the
    // report above it still in sight.
    const PageMetrics& metrics = context_.metrics;
    const int logical = metrics.pageMargins.top + 2 * metrics.screenCharSize.cy +
                        (line - first - 1) * metrics.screenTextSize.cy;
    verticalScrollBar()->setValue(ToDevice(std::max(0, logical), viewport()->logicalDpiY()));
    viewport()->update();
}

void COrvView::OnViewFirstPage()
{
    ReportState& state = context_.state;
    if (state.pageCount == 0)
        return;
    state.currentPage = 1;
    viewport()->update();
}

void COrvView::OnViewNextPage()
{
    ReportState& state = context_.state;
    if (state.pageCount == 0)
        return;
    state.currentPage = std::min(state.currentPage + 1, state.pageCount);
    viewport()->update();
}

void COrvView::OnViewPreviousPage()
{
    ReportState& state = context_.state;
    if (state.pageCount == 0)
        return;
    state.currentPage = std::max(state.currentPage - 1, 1);
    viewport()->update();
}

void COrvView::OnViewLastPage()
{
    ReportState& state = context_.state;
    if (state.pageCount == 0)
        return;
    state.currentPage = state.pageCount;
    viewport()->update();
}

void COrvView::OnViewPageMode()
{
    RebuildPlan plan;
    plan.scrollMode = context_.state.scrollMode == 0 ? 1 : 0;
    plan.page = 1;
    context_.rebuild(plan);
    doc_.UpdateAllViews();
    viewport()->update();
}

void COrvView::OnFileOpen()
{
    ReportState& state = context_.state;
    CFileListDlg dialog(state, window());
    const int result = runOpenDialog ? runOpenDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    RebuildPlan plan;
    plan.emptyFirst = true;
    plan.chooseSave = [this]() -> std::optional<FileError> {
        context_.state.savePath = context_.folder.savePathFor(context_.state.saveSuffix);
        return std::nullopt;
    };
    plan.page = 1;
    context_.rebuild(plan);
    doc_.UpdateAllViews();
    viewport()->update();
}

bool COrvView::PrintServiceSilent()
{
    if (ProbePrintService() != PrintServiceState::Silent)
        return false;
    emit stopMessage(SilentPrintServiceText());
    return true;
}

void COrvView::OnFilePrint()
{
    PrintCommand(CPrintInfo::Kind::Print);
}

void COrvView::OnFilePrintDirect()
{
    PrintCommand(CPrintInfo::Kind::Direct);
}

void COrvView::PrintCommand(CPrintInfo::Kind kind)
{
    const PrintServiceState service = ProbePrintService();
    if (service == PrintServiceState::Silent) {
        emit stopMessage(SilentPrintServiceText());
        return;
    }
    if (service == PrintServiceState::Unreachable) {
        // Said before the job can only go to a file (the PDF file printer
        // standing in for want of one, or the print dialog's), unless it is
        // a file the user chose to print to. Without the dialog, a job for a
        // printer has nowhere to go.
        const QPrinter* printer = context_.printer.get();
        const bool forPrinter = printer && printer->outputFormat() != QPrinter::PdfFormat;
        if (forPrinter || context_.printer.standsIn())
            emit stopMessage(MissingPrintServiceText());
        if (forPrinter && kind == CPrintInfo::Kind::Direct)
            return;
    }
    const PrintResult result = PrintReport(kind);
    if (result.outcome == PrintOutcome::Refused)
        emit stopMessage(PrintFailureText(result.failure));
}

void COrvView::OnFilePrintPreview()
{
    if (PrintServiceSilent())
        return;
    emit previewRequested();
}

COrvView::PrintResult COrvView::PrintReport(CPrintInfo::Kind kind)
{
    PrintSteps steps = printSteps;
    if (!steps.deliver) {
        steps.deliver = [this](const QByteArray& pdf, QPrinter& printer) {
            return DeliverJob(pdf, printer, context_.folder);
        };
    }
    // The printing status window, with its Cancel, appears once the first
    // page is out; it blocks the main window until the job ends. Without a
    // window on screen (command-line printing) there is nothing to cancel.
    std::unique_ptr<QProgressDialog> status;
    if (!steps.continuePrinting && window()->isVisible()) {
        steps.continuePrinting = [this, &status](const CPrintInfo& info) {
            if (!status) {
                status = std::make_unique<QProgressDialog>(window());
                status->setWindowTitle(QStringLiteral("Tallo"));
                status->setCancelButtonText(QStringLiteral("Cancel"));
                status->setWindowModality(Qt::WindowModal);
                status->setMinimumDuration(0);
                status->setRange(info.fromPage, info.toPage);
            }
            status->setLabelText(QStringLiteral("Printing page %1").arg(info.m_nCurPage + 1));
            status->setValue(info.m_nCurPage);
            QCoreApplication::processEvents();
            return !status->wasCanceled();
        };
    }
    CPrintInfo info(kind);
    const PrintOutcome outcome = RunPrintJob(*this, info, steps);
    status.reset();
    return PrintResult{outcome, info.failure};
}

bool COrvView::OnPreparePrinting(CPrintInfo& info)
{
    Trace(QStringLiteral("prepare"));
    jobRunning_ = true;
    ReportState& state = context_.state;
    savedScrollMode_ = state.scrollMode;
    savedCurrentPage_ = state.currentPage;
    if (state.scrollMode == 1) {
        // The builder keeps each quest on one page only in page mode.
        RebuildPlan plan;
        plan.scrollMode = 0;
        context_.rebuild(plan);
    }
    info.SetMaxPage(state.pageCount == 0 ? 1 : state.pageCount);
    return DoPreparePrinting(info);
}

bool COrvView::DoPreparePrinting(CPrintInfo& info)
{
    QPrinter* printer = context_.printer.get();
    if (!printer)
        return false;
    if (info.ShowsDialog()) {
        QPrintDialog dialog(printer, window());
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                          | QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(info.GetMinPage(), info.GetMaxPage());
        dialog.setFromTo(info.GetMinPage(), info.GetMaxPage());
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        const QSizeF paperBefore = printer->pageLayout().fullRect(QPageLayout::Point).size();
        const int result = runPrintDialog ? runPrintDialog(dialog) : dialog.exec();
        if (result != QDialog::Accepted)
            return false;
        // The dialog edited the current printer itself, so a printer picked
        // there is the current one from now on.
        UseHardwareMargins(*printer);
        // Pages laid out for one paper would lose their last lines on a
        // shorter one: a paper picked here lays the job out again.
        if (printer->pageLayout().fullRect(QPageLayout::Point).size() != paperBefore) {
            RebuildPlan plan;
            plan.scrollMode = 0;
            context_.rebuild(plan);
            info.SetMaxPage(std::max(1, context_.state.pageCount));
        }
        if (printer->printRange() == QPrinter::PageRange) {
            info.fromPage = printer->fromPage();
            info.toPage = printer->toPage();
            info.ranges = printer->pageRanges();
        }
    }
    info.printer = printer;
    return true;
}

void COrvView::OnBeginPrinting(QPrinter& printer, CPrintInfo&)
{
    Trace(QStringLiteral("begin"));
    condense_ = CondenseFactor(printer);
}

double COrvView::CondenseFactor(QPrinter& printer) const
{
    QtDeviceSource devices(context_.font, &printer);
    const std::unique_ptr<MeasuringDevice> device = devices.printerDevice();
    if (!device)
        return 1.0;
    // The last page's numbers are the widest of any page's.
    int widest = device->textWidth(PageHeading(context_.state, context_.state.pageCount));
    const ReportState& state = context_.state;
    const int held = std::min<int>(state.lineCount, static_cast<int>(state.ReportLines.size()));
    for (int i = 0; i < held; ++i)
        widest = std::max(widest, device->textWidth(state.ReportLines[static_cast<std::size_t>(i)]));
    const double paper = printer.pageLayout().fullRect(QPageLayout::Point).width() * 100.0 / 72.0;
    const double room = paper - context_.metrics.pageMargins.left - context_.metrics.pageMargins.right;
    return widest > room && room > 0 ? room / widest : 1.0;
}

void COrvView::OnPrint(QPainter& painter, CPrintInfo& info)
{
    Trace(QStringLiteral("print %1").arg(info.m_nCurPage));
    context_.state.currentPage = info.m_nCurPage;
    OnDraw(painter, true);
}

void COrvView::OnEndPrinting(QPrinter*, CPrintInfo&)
{
    Trace(QStringLiteral("end"));
    condense_ = 1.0;
    ReportState& state = context_.state;
    // The view shows the restored state when it is next painted.
    if (savedScrollMode_ == 1) {
        RebuildPlan plan;
        plan.scrollMode = 1;
        plan.page = savedCurrentPage_;
        context_.rebuild(plan);
    } else {
        state.currentPage = savedCurrentPage_;
    }
    jobRunning_ = false;
}

void COrvView::Trace(const QString& step) const
{
    if (printTrace)
        printTrace(step);
}

void COrvView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_End:
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        h->setValue(h->minimum());
        v->setValue(v->minimum());
        break;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        break;
    }
    // Every key goes on to the default handling: the widget's, not the scroll
    // area's, which would scroll a second time.
    QWidget::keyPressEvent(event);
}
