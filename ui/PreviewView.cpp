#include "ui/PreviewView.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPagesKey = QStringLiteral("Settings/PreviewPages");

} // namespace

CPreviewView::CPreviewView(PrintHooks& hooks, QWidget* parent) : QWidget(parent)
{
    job_ = std::make_unique<PreparedJob>(hooks, info_);
    if (!job_->ready())
        return;

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("previewToolbar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    preview_ = new QPrintPreviewWidget(info_.printer, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(preview_, 1);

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
        QSettings().setValue(kPagesKey, pages_);
    });
    toolBar_->addAction(QStringLiteral("Zoom In"), preview_, [this] { preview_->zoomIn(); });
    toolBar_->addAction(QStringLiteral("Zoom Out"), preview_, [this] { preview_->zoomOut(); });
    toolBar_->addAction(QStringLiteral("Close"), this, [this] {
        if (onClose)
            onClose();
    });

    // Each time the preview draws, it draws every page of the job.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        job_->DrawAllPages(*printer);
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateActions(); });

    const int stored = QSettings().value(kPagesKey, 1).toInt();
    SetPagesShown(stored == 2 ? 2 : 1);
}

CPreviewView::~CPreviewView() = default;

void CPreviewView::EndPreview()
{
    job_->End();
}

void CPreviewView::SetPagesShown(int pages)
{
    pages_ = pages;
    if (!preview_)
        return;
    if (pages_ == 2)
        preview_->setFacingPagesViewMode();
    else
        preview_->setSinglePageViewMode();
    preview_->fitInView();
    // The button offers the other choice.
    pagesAction_->setText(pages_ == 2 ? QStringLiteral("One Page") : QStringLiteral("Two Page"));
    UpdateActions();
}

void CPreviewView::NextPage()
{
    if (preview_)
        preview_->setCurrentPage(preview_->currentPage() + 1);
    UpdateActions();
}

void CPreviewView::PreviousPage()
{
    if (preview_)
        preview_->setCurrentPage(preview_->currentPage() - 1);
    UpdateActions();
}

QAction* CPreviewView::action(const QString& text) const
{
    if (!toolBar_)
        return nullptr;
    for (QAction* action : toolBar_->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void CPreviewView::UpdateActions()
{
    if (!preview_)
        return;
    const int current = preview_->currentPage();
    nextAction_->setEnabled(current < preview_->pageCount());
    previousAction_->setEnabled(current > 1);
}
