#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "ui/PrintJob.h"

class QAction;
class QToolBar;
class PreviewPages;

// The print preview, shown in the main window in place of the report view:
// the job's pages on the current printer's paper, one at a time or two side
// by side (pages 1 and 2, then 3 and 4 ...), with a toolbar of its own. The
// job is prepared when the preview is made and ends when Close (or Print, or
// Escape) is chosen, or when the preview goes. Only the pages on display
// are drawn, each time they are shown, as the printer would draw them.
//
// The choice of one or two pages is kept between runs under
// "Settings/PreviewPages" (1 or 2) in the application's settings: read when
// the preview opens, written whenever the user switches.
class CPreviewView : public QWidget {
public:
    CPreviewView(PrintHooks& hooks, QWidget* parent = nullptr);
    ~CPreviewView() override;

    // False when the job could not be prepared (no printer); its end step
    // has then run already, and the preview should not be shown.
    bool ready() const { return job_->ready(); }
    // Runs the job's end step (once); the preview shows nothing afterwards.
    void EndPreview();

    // Asked for by the toolbar's Close (and Escape) and Print...; the owner
    // takes the preview down (and for Print, starts a print job afterwards).
    std::function<void()> onClose;
    std::function<void()> onPrint;

    int pagesShown() const { return pages_; }
    void SetPagesShown(int pages);
    // The first page on display, and the job's pages.
    int currentPage() const { return current_; }
    int pageCount() const;
    void NextPage();
    void PreviousPage();
    // Each zoom step shows the pages a quarter larger or smaller; the first
    // view fits them into the window.
    void ZoomIn();
    void ZoomOut();
    double zoom() const { return zoom_; }

    QToolBar* toolBar() const { return toolBar_; }
    // The toolbar's action with the given text as it stands ("Print...",
    // "Next Page", "Previous Page", "One Page"/"Two Page", "Zoom In",
    // "Zoom Out", "Close"); null if there is none.
    QAction* action(const QString& text) const;
    const CPrintInfo& info() const { return info_; }
    // The area the pages are drawn in.
    QWidget* pageArea() const;

private:
    friend class PreviewPages;
    void UpdateActions();
    // Draws `page` of the job as the printer draws it, on a sheet of
    // `dotsPerInch`.
    QImage RenderPage(int page, int dotsPerInch);

    CPrintInfo info_{CPrintInfo::Kind::Preview};
    std::unique_ptr<PreparedJob> job_;
    PreviewPages* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* pagesAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    int pages_ = 1;
    int current_ = 1;
    double zoom_ = 1.0;
};
