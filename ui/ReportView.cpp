#include "ui/ReportView.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/Report.h"
#include "core/ReportProblem.h"
#include "ui/CoreText.h"
#include "ui/CurrentPrinter.h"
#include "ui/ProblemNotice.h"
#include "ui/ReportDocument.h"

ReportView::ReportView(const ReportDocument& document, CurrentPrinter& printer, const ReportFont& font,
                       QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), printer_(printer), renderer_(font),
      endsEarly_(new QLabel(this))
{
    setObjectName(QStringLiteral("reportView"));
    endsEarly_->setAutoFillBackground(true);
    endsEarly_->setBackgroundRole(QPalette::ToolTipBase);
    endsEarly_->setForegroundRole(QPalette::ToolTipText);
    endsEarly_->setMargin(endsEarly_->fontMetrics().height() / 3);
    endsEarly_->hide();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(&document_, &ReportDocument::reportChanged, this, [this] {
        report_ = document_.report();
        widest_ = -1;
        page_ = 1;
        UpdateEndsEarlyLine();
        Layout();
    });
    connect(&printer_, &CurrentPrinter::metricsChanged, this, &ReportView::Layout);
    report_ = document_.report();
    widest_ = -1;
    UpdateEndsEarlyLine();
    Layout();
}

ReportView::~ReportView() = default;

const std::string& ReportView::reportTitle() const
{
    static const std::string none;
    return report_ ? report_->title() : none;
}

QString ReportView::heading() const
{
    return FromGame(pages_.heading(reportTitle(), page_));
}

QString ReportView::endsEarlyLine() const
{
    if (!report_)
        return {};
    return FromCore(EndsEarlyText(report_->savePath(), report_->saveExtent()));
}

void ReportView::UpdateEndsEarlyLine()
{
    const QString line = endsEarlyLine();
    endsEarly_->setText(line);
    endsEarly_->setVisible(!line.isEmpty());
    setViewportMargins(0, line.isEmpty() ? 0 : endsEarly_->sizeHint().height(), 0, 0);
    PlaceEndsEarlyLine();
}

void ReportView::PlaceEndsEarlyLine()
{
    const QRect below = viewport()->geometry();
    endsEarly_->setGeometry(below.left(), below.top() - viewportMargins().top(), below.width(),
                            viewportMargins().top());
}

QString ReportView::notice() const
{
    if (report_ || !document_.problem())
        return {};
    return NoticeText(*document_.problem(), document_.folder());
}

void ReportView::Layout()
{
    if (!report_)
        pages_ = ReportPages();
    else if (pageMode_)
        pages_ = ReportPages::Paged(*report_, printer_.metrics().linesPerPage);
    else
        pages_ = ReportPages::Scroll(*report_);
    page_ = std::clamp(page_, 1, std::max(1, pages_.pageCount()));
    UpdateScrollSizes();
    viewport()->update();
    emit pagesChanged();
}

void ReportView::UpdateScrollSizes()
{
    const PageMetrics& metrics = printer_.metrics();
    const auto screen = printer_.screenDevice();
    // The heading too must be reachable, page text and all: it may be wider
    // than every line of the report.
    int widest = 0;
    if (report_ && screen) {
        if (widest_ < 0)
            widest_ = WidestLine(report_->lines(), *screen);
        widest = std::max(widest_, screen->textWidth(pages_.heading(report_->title(), pages_.pageCount())));
    }
    const int totalX = metrics.pageMargins.left + widest + metrics.pageMargins.right;
    const int totalY = metrics.screenCharSize.cy * pages_.linesPerPage() + metrics.pageMargins.top +
                       metrics.pageMargins.bottom;
    const int dpiX = viewport()->logicalDpiX();
    const int dpiY = viewport()->logicalDpiY();
    total_ = QSize(ReportRenderer::toDevice(totalX, dpiX), ReportRenderer::toDevice(totalY, dpiY));
    pageStep_ = QSize(ReportRenderer::toDevice(totalX / 4, dpiX), ReportRenderer::toDevice(totalY / 4, dpiY));
    lineStep_ = QSize(ReportRenderer::toDevice(metrics.screenCharSize.cx, dpiX),
                      ReportRenderer::toDevice(metrics.screenCharSize.cy, dpiY));
    UpdateScrollRanges();
}

void ReportView::UpdateScrollRanges()
{
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - visible.height()));
    horizontalScrollBar()->setPageStep(std::max(1, pageStep_.width()));
    verticalScrollBar()->setPageStep(std::max(1, pageStep_.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, lineStep_.width()));
    verticalScrollBar()->setSingleStep(std::max(1, lineStep_.height()));
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    PlaceEndsEarlyLine();
    UpdateScrollRanges();
}

QPoint ReportView::scrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ReportView::setScrollPosition(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void ReportView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ReportView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (report_ && pages_.lineCount() > 0) {
        const QPoint scrolled = scrollPosition();
        painter.translate(-scrolled);
        const QRect exposed = event->rect().translated(scrolled);
        renderer_.drawPage(painter, heading(), pages_, page_, PageFrame::Screen(printer_.metrics()), &exposed);
    }
    if (const QString text = notice(); !text.isEmpty()) {
        painter.resetTransform();
        DrawNotice(painter, text);
    }
}

void ReportView::DrawNotice(QPainter& painter, const QString& notice)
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

void ReportView::setPageMode(bool on)
{
    if (on == pageMode_)
        return;
    pageMode_ = on;
    page_ = 1;
    Layout();
}

void ReportView::setCurrentPage(int page)
{
    if (pages_.pageCount() == 0)
        return;
    const int clamped = std::clamp(page, 1, pages_.pageCount());
    if (clamped == page_)
        return;
    page_ = clamped;
    viewport()->update();
    emit pagesChanged();
}

void ReportView::firstPage()
{
    setCurrentPage(1);
}

void ReportView::nextPage()
{
    setCurrentPage(page_ + 1);
}

void ReportView::previousPage()
{
    setCurrentPage(page_ - 1);
}

void ReportView::lastPage()
{
    setCurrentPage(pages_.pageCount());
}

void ReportView::showQuest(int quest)
{
    const int line = pages_.questLine(quest);
    if (line < 0)
        return;
    int first = 0;
    if (pageMode_) {
        setCurrentPage(pages_.pageOf(line));
        first = pages_.pageLines(page_).first;
    }
    // The line's top below the margin and the heading, one line of the
    // report above it still in sight.
    const PageMetrics& metrics = printer_.metrics();
    const int logical = metrics.pageMargins.top + 2 * metrics.screenCharSize.cy +
                        (line - first - 1) * metrics.screenCharSize.cy;
    verticalScrollBar()->setValue(ReportRenderer::toDevice(std::max(0, logical), viewport()->logicalDpiY()));
    viewport()->update();
}

void ReportView::keyPressEvent(QKeyEvent* event)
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
