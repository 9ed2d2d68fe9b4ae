/*
 * Shows a print job's pages on screen with a toolbar and keys to page and zoom. PrintPreview holds
 * the state (first page, one or two pages, zoom), and PreviewPages reads it back to size, draw and
 * scroll the sheets. Each change of that state ends in updateActions(), which enables the paging
 * actions and has the area drop its pictures, recompute its scroll ranges and repaint. Pictures
 * are made during painting, by renderPage(), for the pages on display.
 */
#include "ui/PrintPreview.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QAbstractScrollArea>
#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/CurrentPrinter.h"
#include "ui/Settings.h"

namespace {

constexpr int kGap = 16;  // pixels around and between the sheets
constexpr double kZoomStep = 1.25;
// Both bounds are multiples of the size at which the sheets fit the window.
constexpr double kZoomLeast = 1.0 / 4;
constexpr double kZoomMost = 8.0;
constexpr int kLineStep = 20;  // pixels an arrow key scrolls

} // namespace

// The sheets on display, scaled to fit the area (times the zoom), drawn as
// they are shown; each sheet's picture is kept while its size stays.
class PreviewPages : public QAbstractScrollArea {
public:
    explicit PreviewPages(PrintPreview& preview) : QAbstractScrollArea(&preview), preview_(preview)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
    }

    // Forgets the pictures: the pages shown have changed.
    void refresh()
    {
        pictures_.clear();
        // Done at once, not in the repaint, because the key handler sets the scroll bars right
        // after a page change and needs the new ranges.
        updateScrollRanges();
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Sheets sheets = layOut();
        if (sheets.count == 0)
            return;
        // Resizing the window, or moving it to a screen with another pixel ratio, changes the
        // resolution without a refresh(), so it is checked at each paint.
        if (sheets.dotsPerInch != picturesAt_) {
            pictures_.clear();
            picturesAt_ = sheets.dotsPerInch;
        }
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Sheets smaller than the area are centred: one 600 wide in an area of 800 starts at 100.
        // For larger ones the difference turns negative and the gap takes over, so that scroll
        // position 0 shows the left edge.
        const int left = std::max(kGap, (viewport()->width() - sheets.width) / 2) - horizontalScrollBar()->value();
        const int top = std::max(kGap, (viewport()->height() - sheets.height) / 2) - verticalScrollBar()->value();
        for (int i = 0; i < sheets.count; ++i) {
            const int page = preview_.currentPage() + i;
            auto found = pictures_.find(page);
            if (found == pictures_.end())
                found = pictures_.emplace(page, preview_.renderPage(page, sheets.dotsPerInch)).first;
            const QRect at(left + i * (sheets.sheet.width() + kGap), top, sheets.sheet.width(), sheets.sheet.height());
            painter.fillRect(at.translated(3, 3), palette().shadow());
            painter.drawImage(at, found->second);
        }
        // Only the pages on display are kept.
        for (auto it = pictures_.begin(); it != pictures_.end();)
            it = it->first < preview_.currentPage() || it->first >= preview_.currentPage() + sheets.count
                     ? pictures_.erase(it)
                     : std::next(it);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollRanges();
    }

    // Nothing is moved on the screen; paintEvent() takes the scroll positions into account when it
    // draws everything again.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void keyPressEvent(QKeyEvent* event) override
    {
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        // Each key scrolls while the pages reach further its way, and then
        // goes on to the next page or back to the one before.
        const auto onward = [this](QScrollBar* bar, QAbstractSlider::SliderAction step) {
            if (bar->value() < bar->maximum()) {
                bar->triggerAction(step);
                return;
            }
            const int before = preview_.currentPage();
            preview_.nextPage();
            // On the last page nothing changes, and the view stays where it was scrolled to.
            if (preview_.currentPage() != before) {
                horizontalScrollBar()->setValue(0);
                verticalScrollBar()->setValue(0);
            }
        };
        const auto back = [this](QScrollBar* bar, QAbstractSlider::SliderAction step) {
            if (bar->value() > bar->minimum()) {
                bar->triggerAction(step);
                return;
            }
            const int before = preview_.currentPage();
            preview_.previousPage();
            // Going back lands at the end of the earlier page, so that reading backwards is
            // continuous. The maximum is the new page's, as previousPage() has already updated the
            // ranges.
            if (preview_.currentPage() != before)
                bar->setValue(bar->maximum());
        };
        switch (event->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            onward(v, QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            back(v, QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_Down:
            onward(v, QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            back(v, QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            onward(h, QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Left:
            back(h, QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Home:
            preview_.firstPage();
            h->setValue(0);
            v->setValue(0);
            break;
        case Qt::Key_End:
            preview_.lastPage();
            h->setValue(0);
            v->setValue(0);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        event->accept();
    }

private:
    // The measurements that painting and scrolling share. A count of 0 means there is nothing to
    // draw.
    struct Sheets {
        int count = 0;     // sheets on display
        QSize sheet;       // one sheet, in the area's pixels
        int width = 0;     // all of them side by side, with the gaps between
        int height = 0;
        int dotsPerInch = 1;  // of a sheet's picture, the screen's pixel ratio included
    };

    Sheets layOut() const
    {
        Sheets sheets;
        const QPrinter* printer = preview_.job().printer();
        if (!printer)
            return sheets;
        // The last pair may lack its second page: with 5 pages shown in twos, page 5 gives min(2,
        // 5 - 5 + 1) = 1 sheet.
        sheets.count = std::min(preview_.pagesShown(), preview_.pageCount() - preview_.currentPage() + 1);
        if (sheets.count < 1)
            return sheets;
        const QSizeF paper = printer->pageLayout().fullRect(QPageLayout::Point).size();
        // A gap on either side and one between the sheets: two sheets in 848 pixels share 800. At
        // least 1 is kept, so a tiny window cannot make the scale zero or negative.
        const int room = std::max(1, viewport()->width() - (sheets.count + 1) * kGap);
        const int tall = std::max(1, viewport()->height() - 2 * kGap);
        // Points to pixels: the sheets fit the area at zoom 1.
        const double fit = std::min(room / (sheets.count * paper.width()), tall / paper.height());
        const double scale = fit * preview_.zoom();
        sheets.sheet = QSize(std::max(1, qRound(paper.width() * scale)), std::max(1, qRound(paper.height() * scale)));
        sheets.width = sheets.count * sheets.sheet.width() + (sheets.count - 1) * kGap;
        sheets.height = sheets.sheet.height();
        // A scale of 1 is one pixel per point, which is 72 dots per inch. On a screen with pixel
        // ratio 2 the picture gets 144 and is drawn into the same rectangle, which keeps it sharp.
        sheets.dotsPerInch = std::max(1, qRound(72.0 * scale * devicePixelRatioF()));
        return sheets;
    }

    void updateScrollRanges()
    {
        const Sheets sheets = layOut();
        // Only what sticks out can be scrolled, gaps included: a sheet 1000 wide in an area of 800
        // gives 0 to 1000 + 32 - 800 = 232.
        horizontalScrollBar()->setRange(0, std::max(0, sheets.width + 2 * kGap - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, sheets.height + 2 * kGap - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setSingleStep(kLineStep);
        verticalScrollBar()->setSingleStep(kLineStep);
    }

    PrintPreview& preview_;
    // By page number. They are valid only for the resolution in picturesAt_, whose 0 matches no
    // layout, since those start at 1.
    std::map<int, QImage> pictures_;
    int picturesAt_ = 0;
};

PrintPreview::PrintPreview(std::unique_ptr<PrintJob> job, QWidget* parent) : QWidget(parent), job_(std::move(job))
{
    setObjectName(QStringLiteral("printPreview"));
    // Without a printer the toolbar, the area and the actions stay null, which is why the methods
    // below test for them.
    if (!job_->ready())
        return;

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("previewToolbar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    area_ = new PreviewPages(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(area_, 1);

    QAction* print = toolBar_->addAction(tr("Print..."), this, &PrintPreview::printRequested);
    print->setObjectName(QStringLiteral("previewPrint"));
    print->setShortcut(QKeySequence::Print);
    // A text-only button drops the dots unless it is told otherwise.
    print->setIconText(print->text());
    nextAction_ = toolBar_->addAction(tr("Next Page"), this, &PrintPreview::nextPage);
    nextAction_->setObjectName(QStringLiteral("previewNextPage"));
    previousAction_ = toolBar_->addAction(tr("Previous Page"), this, &PrintPreview::previousPage);
    previousAction_->setObjectName(QStringLiteral("previewPreviousPage"));
    pagesAction_ = toolBar_->addAction(QString(), this, [this] {
        // The choice is saved here and not in setPagesShown(), so opening the preview, which calls
        // that too, writes nothing.
        setPagesShown(pages_ == 1 ? 2 : 1);
        Settings().setPreviewPages(pages_);
    });
    pagesAction_->setObjectName(QStringLiteral("previewPages"));
    QAction* zoomIn = toolBar_->addAction(tr("Zoom In"), this, &PrintPreview::zoomIn);
    zoomIn->setObjectName(QStringLiteral("previewZoomIn"));
    // Ctrl+plus, whether or not plus takes Shift on the keyboard.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut = toolBar_->addAction(tr("Zoom Out"), this, &PrintPreview::zoomOut);
    zoomOut->setObjectName(QStringLiteral("previewZoomOut"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    toolBar_->addAction(tr("Close"), this, &PrintPreview::closeRequested)->setObjectName(QStringLiteral("previewClose"));
    // The keys work wherever the focus is in the preview; the window's own
    // commands rest meanwhile.
    for (QAction* action : toolBar_->actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Shortcuts of this context work only within the widgets that hold the action. On the
        // toolbar alone they would be dead while the focus is in the page area.
        addAction(action);
    }
    // Escape closes the preview, as Close does; Ctrl+0 fits the pages again.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &PrintPreview::closeRequested);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    auto* fit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this, this, &PrintPreview::zoomToFit);
    fit->setContext(Qt::WidgetWithChildrenShortcut);

    // Comes after all actions exist, because updateActions() uses them once area_ is set. It also
    // gives the one-or-two-pages action its first text.
    setPagesShown(Settings().previewPages());
    // Focus given to the preview goes to the page area, whose keyPressEvent() handles paging and
    // scrolling.
    setFocusProxy(area_);
}

PrintPreview::~PrintPreview() = default;

int PrintPreview::pageCount() const
{
    return ready() ? job_->pageCount() : 0;
}

QWidget* PrintPreview::pageArea() const
{
    return area_;
}

// Expects 1 or 2; lastPage() divides by the number.
void PrintPreview::setPagesShown(int pages)
{
    pages_ = pages;
    // Two pages side by side are an odd page and the page after it.
    if (pages_ == 2 && current_ % 2 == 0)
        --current_;
    // The text names what a click switches to, not what is shown now.
    if (pagesAction_)
        pagesAction_->setText(pages_ == 2 ? tr("One Page") : tr("Two Page"));
    updateActions();
}

void PrintPreview::nextPage()
{
    // Stays put when no further page would be shown. In twos, page 3 of 5 goes on to 5, while page
    // 3 of 4 already shows the end.
    if (current_ + pages_ <= pageCount())
        current_ += pages_;
    updateActions();
}

void PrintPreview::previousPage()
{
    current_ = std::max(1, current_ - pages_);
    updateActions();
}

void PrintPreview::firstPage()
{
    current_ = 1;
    updateActions();
}

// In twos, 5 and 6 pages both end at page 5: 5 - 4 % 2 and 6 - 5 % 2. Shown singly, the remainder
// is 0 and the last page itself comes up.
void PrintPreview::lastPage()
{
    // With two pages side by side, the odd page of the last pair.
    current_ = std::max(1, pageCount() - (pageCount() - 1) % pages_);
    updateActions();
}

void PrintPreview::zoomToFit()
{
    zoom_ = 1.0;
    updateActions();
}

void PrintPreview::zoomIn()
{
    // The limit cuts the last step short: ten steps from 1 would reach about 9.3 and stop at 8.
    // Zooming out from there gives 6.4, so the sizes passed on the way up are not met again.
    zoom_ = std::min(kZoomMost, zoom_ * kZoomStep);
    updateActions();
}

void PrintPreview::zoomOut()
{
    zoom_ = std::max(kZoomLeast, zoom_ / kZoomStep);
    updateActions();
}

QAction* PrintPreview::action(const QString& text) const
{
    if (!toolBar_)
        return nullptr;
    for (QAction* action : toolBar_->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Needs a printer, as it takes the page layout from it without a test; paintEvent() gets here only
// when layOut() found one.
QImage PrintPreview::renderPage(int page, int dotsPerInch)
{
    const QPageLayout layout = job_->printer()->pageLayout();
    QImage sheet(layout.fullRectPixels(dotsPerInch).size(), QImage::Format_RGB32);
    // An inch is 0.0254 metres, so 72 dots per inch become 2835 per metre. The image has to carry
    // its resolution, because the painter turns font sizes in points into pixels by it.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and a blank page draws nothing over them.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The origin at the top left corner of the printable area, as on paper.
    painter.translate(layout.paintRectPixels(dotsPerInch).topLeft());
    job_->drawPage(painter, page);
    return sheet;
}

void PrintPreview::updateActions()
{
    // The preview was made without a printer, so there are no actions to update either.
    if (!area_)
        return;
    nextAction_->setEnabled(current_ + pages_ <= pageCount());
    previousAction_->setEnabled(current_ > 1);
    area_->refresh();
}
