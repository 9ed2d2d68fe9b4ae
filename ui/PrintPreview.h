#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "ui/PrintJob.h"

class CurrentPrinter;
class QAction;
class QToolBar;
class PreviewPages;
class Report;
class ReportFont;

// The print preview, shown in the main window in place of the report view:
// the job's pages on the current printer's paper, one at a time or two side
// by side (pages 1 and 2, then 3 and 4 ...), with a toolbar of its own. The
// pages are laid out for the current printer when the preview is made.
// Only the pages on display are drawn, each time they are shown, as the
// printer would draw them.
//
// The choice of one or two pages is kept between runs in the settings: read
// when the preview opens, written whenever the user switches.
//
// Its keys: Page Down, Page Up, the arrows and Space go on and back, first
// scrolling through pages zoomed larger than the window; Home and End show
// the first and the last page; Ctrl+plus, Ctrl+minus and Ctrl+0 zoom in, out
// and back to fit; Ctrl+P prints and Escape closes.
class PrintPreview : public QWidget {
    Q_OBJECT

public:
    // Shows the pages of `job`.
    explicit PrintPreview(std::unique_ptr<PrintJob> job, QWidget* parent = nullptr);
    ~PrintPreview() override;

    // False when there is no printer to lay the pages out for; the preview
    // should not be shown then.
    bool ready() const { return job_->ready(); }

    int pagesShown() const { return pages_; }
    // The first page on display, and the job's pages.
    int currentPage() const { return current_; }
    int pageCount() const;
    double zoom() const { return zoom_; }

    QToolBar* toolBar() const { return toolBar_; }
    // The toolbar's action with the given text as it stands ("Print...",
    // "Next Page", "Previous Page", "One Page"/"Two Page", "Zoom In",
    // "Zoom Out", "Close"); null if there is none.
    QAction* action(const QString& text) const;
    const PrintJob& job() const { return *job_; }
    // The area the pages are drawn in.
    QWidget* pageArea() const;

public slots:
    void setPagesShown(int pages);
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();
    // Each zoom step shows the pages a quarter larger or smaller; the first
    // view fits them into the window, and so does zoomToFit().
    void zoomIn();
    void zoomOut();
    void zoomToFit();

signals:
    // The toolbar's Close (and Escape) and Print...: the owner takes the
    // preview down (and for Print, starts a print job afterwards).
    void closeRequested();
    void printRequested();

private:
    friend class PreviewPages;
    void updateActions();
    // Draws `page` of the job as the printer draws it, on a sheet of
    // `dotsPerInch`.
    QImage renderPage(int page, int dotsPerInch);

    std::unique_ptr<PrintJob> job_;
    PreviewPages* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* pagesAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    int pages_ = 1;
    int current_ = 1;
    double zoom_ = 1.0;
};
