/*
 * Shows a prepared print job on screen as white sheets, one or two at a time, under a toolbar for
 * paging and zoom. The widget prepares the job in its constructor and holds the current page, the
 * pages shown and the zoom; the scroll area inside it reads these to lay out its sheets and asks
 * RenderPage for each picture it does not hold. Changes of page, page mode or zoom end in
 * UpdateActions, which sets the paging buttons and makes the area drop its pictures and repaint.
 * EndPreview ends the job; the Close button only calls onClose.
 */
#include "ui/PreviewView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QAbstractScrollArea>
#include <QAction>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPagesKey = QStringLiteral("Settings/PreviewPages");
constexpr int kGap = 16;  // pixels around and between the sheets
constexpr double kZoomStep = 1.25;
constexpr double kZoomLeast = 1.0 / 4;
constexpr double kZoomMost = 8.0;

} // namespace

// The sheets on display, scaled to fit the area (times the zoom), drawn as
// they are shown; each sheet's picture is kept while its size stays.
class PreviewPages : public QAbstractScrollArea {
public:
    explicit PreviewPages(CPreviewView& preview) : QAbstractScrollArea(&preview), preview_(preview)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
    }

    // Forgets the pictures: the pages shown have changed.
    void Refresh()
    {
        pictures_.clear();
        UpdateScrollRanges();
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Sheets sheets = Layout();
        if (sheets.count == 0)
            return;
        // Resizing the area keeps the pictures; they are dropped here once the new layout calls
        // for another resolution.
        if (sheets.dotsPerInch != picturesAt_) {
            pictures_.clear();
            picturesAt_ = sheets.dotsPerInch;
        }
        QPainter painter(viewport());
        // A picture's pixels seldom match its rectangle one to one: on a screen of pixel ratio 2
        // it holds about twice as many each way, so it is scaled when drawn.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Sheets smaller than the area are centred; larger ones start one gap from the edge and
        // move with the scroll bars.
        const int left = std::max(kGap, (viewport()->width() - sheets.width) / 2) - horizontalScrollBar()->value();
        const int top = std::max(kGap, (viewport()->height() - sheets.height) / 2) - verticalScrollBar()->value();
        for (int i = 0; i < sheets.count; ++i) {
            const int page = preview_.currentPage() + i;
            auto found = pictures_.find(page);
            if (found == pictures_.end())
                found = pictures_.emplace(page, preview_.RenderPage(page, sheets.dotsPerInch)).first;
            const QRect at(left + i * (sheets.sheet.width() + kGap), top, sheets.sheet.width(), sheets.sheet.height());
            // The shadow goes down first, so only its right and bottom edges show beside the
            // sheet.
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
        UpdateScrollRanges();
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    struct Sheets {
        int count = 0;     // sheets on display
        QSize sheet;       // one sheet, in the area's pixels
        int width = 0;     // all of them side by side, with the gaps between
        int height = 0;
        int dotsPerInch = 1;  // of a sheet's picture, the screen's pixel ratio included
    };

    Sheets Layout() const
    {
        Sheets sheets;
        const QPrinter* printer = preview_.info().printer;
        if (!printer)
            return sheets;
        // The last page may stand alone: with 5 pages, two shown and page 5 current, this is
        // min(2, 1) = 1 sheet.
        sheets.count = std::min(preview_.pagesShown(), preview_.pageCount() - preview_.currentPage() + 1);
        if (sheets.count < 1)
            return sheets;
        const QSizeF paper = printer->pageLayout().fullRect(QPageLayout::Point).size();
        // Gaps lie on both sides and between the sheets: an area 848 pixels wide leaves two sheets
        // 848 - 3 * 16 = 800 pixels to share.
        const int room = std::max(1, viewport()->width() - (sheets.count + 1) * kGap);
        const int tall = std::max(1, viewport()->height() - 2 * kGap);
        // Points to pixels: the sheets fit the area at zoom 1.
        const double fit = std::min(room / (sheets.count * paper.width()), tall / paper.height());
        const double scale = fit * preview_.zoom();
        sheets.sheet = QSize(std::max(1, qRound(paper.width() * scale)), std::max(1, qRound(paper.height() * scale)));
        sheets.width = sheets.count * sheets.sheet.width() + (sheets.count - 1) * kGap;
        sheets.height = sheets.sheet.height();
        // The scale is in pixels per point, and an inch has 72 points: a scale of 1.5 at pixel
        // ratio 2 gives 216 dots per inch.
        sheets.dotsPerInch = std::max(1, qRound(72.0 * scale * devicePixelRatioF()));
        return sheets;
    }

    void UpdateScrollRanges()
    {
        const Sheets sheets = Layout();
        // Both outer gaps count, so the far one can be reached: sheets 1000 wide in an area of 800
        // scroll up to 232, which puts their right edge at 784.
        horizontalScrollBar()->setRange(0, std::max(0, sheets.width + 2 * kGap - viewport()->width()));
        verticalScrollBar()->setRange(0, std::max(0, sheets.height + 2 * kGap - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        verticalScrollBar()->setPageStep(viewport()->height());
    }

    CPreviewView& preview_;
    std::map<int, QImage> pictures_;
    // Resolution of the kept pictures; 0 matches no layout, as Layout gives at least 1.
    int picturesAt_ = 0;
};

CPreviewView::CPreviewView(PrintHooks& hooks, QWidget* parent) : QWidget(parent)
{
    job_ = std::make_unique<PreparedJob>(hooks, info_);
    // Without a ready job no toolbar or area is built, which is why action() and UpdateActions()
    // test for them.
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

    QAction* print = toolBar_->addAction(QStringLiteral("Print..."), this, [this] {
        if (onPrint)
            onPrint();
    });
    // A text-only button drops the dots unless it is told otherwise.
    print->setIconText(print->text());
    nextAction_ = toolBar_->addAction(QStringLiteral("Next Page"), this, [this] { NextPage(); });
    previousAction_ = toolBar_->addAction(QStringLiteral("Previous Page"), this, [this] { PreviousPage(); });
    pagesAction_ = toolBar_->addAction(QString(), this, [this] {
        SetPagesShown(pages_ == 1 ? 2 : 1);
        // Only this button stores the choice; SetPagesShown alone leaves the settings as they are.
        QSettings().setValue(kPagesKey, pages_);
    });
    toolBar_->addAction(QStringLiteral("Zoom In"), this, [this] { ZoomIn(); });
    toolBar_->addAction(QStringLiteral("Zoom Out"), this, [this] { ZoomOut(); });
    const auto close = [this] {
        if (onClose)
            onClose();
    };
    toolBar_->addAction(QStringLiteral("Close"), this, close);
    // Escape closes the preview, as Close does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, close);
    escape->setContext(Qt::WidgetWithChildrenShortcut);

    const int stored = QSettings().value(kPagesKey, 1).toInt();
    // Comes after the actions are made, since it sets the text of one and UpdateActions uses the
    // other two. A stored value other than 2 means one page.
    SetPagesShown(stored == 2 ? 2 : 1);
    setFocusProxy(area_);
}

CPreviewView::~CPreviewView() = default;

void CPreviewView::EndPreview()
{
    job_->End();
}

int CPreviewView::pageCount() const
{
    return ready() ? info_.maxPage - info_.minPage + 1 : 0;
}

QWidget* CPreviewView::pageArea() const
{
    return area_;
}

void CPreviewView::SetPagesShown(int pages)
{
    pages_ = pages;
    // Two pages side by side are an odd page and the page after it.
    if (pages_ == 2 && current_ % 2 == 0)
        --current_;
    // The button names the mode it switches to, not the one on display.
    if (pagesAction_)
        pagesAction_->setText(pages_ == 2 ? QStringLiteral("One Page") : QStringLiteral("Two Page"));
    UpdateActions();
}

void CPreviewView::NextPage()
{
    // Moves only if the new first page exists: with 5 pages shown in twos it goes 1, 3, 5 and
    // stays at 5.
    if (current_ + pages_ <= pageCount())
        current_ += pages_;
    UpdateActions();
}

void CPreviewView::PreviousPage()
{
    current_ = std::max(1, current_ - pages_);
    UpdateActions();
}

void CPreviewView::ZoomIn()
{
    // From 1 the tenth step would give about 9.3 and is held at 8; zooming out from there gives
    // 6.4, not the earlier 7.45.
    zoom_ = std::min(kZoomMost, zoom_ * kZoomStep);
    UpdateActions();
}

void CPreviewView::ZoomOut()
{
    zoom_ = std::max(kZoomLeast, zoom_ / kZoomStep);
    UpdateActions();
}

QAction* CPreviewView::action(const QString& text) const
{
    if (!toolBar_)
        return nullptr;
    for (QAction* action : toolBar_->actions()) {
        // The text must match exactly, so the page mode button is found only under the label it
        // has at the moment.
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QImage CPreviewView::RenderPage(int page, int dotsPerInch)
{
    const QPageLayout layout = info_.printer->pageLayout();
    QImage sheet(layout.fullRectPixels(dotsPerInch).size(), QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dots per inch become 3780 per metre. The image must carry its
    // resolution before drawing starts, because page drawing that converts inches to pixels reads
    // it from the device.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The origin at the top left corner of the printable area, as on paper.
    painter.translate(layout.paintRectPixels(dotsPerInch).topLeft());
    job_->DrawPage(painter, page);
    return sheet;
}

void CPreviewView::UpdateActions()
{
    if (!area_)
        return;
    // The same test as in NextPage, so the button is enabled just when a click would move.
    nextAction_->setEnabled(current_ + pages_ <= pageCount());
    previousAction_->setEnabled(current_ > 1);
    area_->Refresh();
}
