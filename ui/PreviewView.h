#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "ui/PrintJob.h"

class QAction;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

// The print preview, shown in the main window in place of the report view:
// the job's pages on the current printer's paper, one or two at a time, with
// a toolbar of its own. The job is prepared when the preview is made and ends
// when Close (or Print) is chosen, or when the preview goes.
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

    // Asked for by the toolbar's Close and Print...; the owner takes the
    // preview down (and for Print, starts a print job afterwards).
    std::function<void()> onClose;
    std::function<void()> onPrint;

    int pagesShown() const { return pages_; }
    void SetPagesShown(int pages);
    void NextPage();
    void PreviousPage();

    QPrintPreviewWidget* preview() const { return preview_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The toolbar's action with the given text as it stands ("Print...",
    // "Next Page", "Previous Page", "One Page"/"Two Page", "Zoom In",
    // "Zoom Out", "Close"); null if there is none.
    QAction* action(const QString& text) const;
    const CPrintInfo& info() const { return info_; }

private:
    void UpdateActions();

    CPrintInfo info_{CPrintInfo::Kind::Preview};
    std::unique_ptr<PreparedJob> job_;
    QPrintPreviewWidget* preview_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* pagesAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QAction* previousAction_ = nullptr;
    int pages_ = 1;
};
