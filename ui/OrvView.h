#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QSize>

#include "ui/CmdTarget.h"

class CFileListDlg;
class COrvApp;
class COrvDoc;
class QPainter;

// The report view: draws the report as one long page (scroll mode) or one
// printed page at a time (page mode), under its heading line, and carries out
// the paging commands, Page Mode and Open. Its drawing works on any paint
// device in logical units of 0.01 inch, so a printer can be drawn on alike.
class COrvView : public QAbstractScrollArea, public CmdTarget {
public:
    COrvView(COrvApp& app, COrvDoc& doc, QWidget* parent = nullptr);

    void OnInitialUpdate();
    // Sets the scroll sizes from the screen metrics and repaints.
    void OnUpdate();

    // Sets the document title from the report title and draws the heading
    // and the lines of currentPage. `painter` works in the device's pixels;
    // `printing` picks the print margins and the printer's line height.
    void OnDraw(QPainter& painter, bool printing);
    // Draws the heading at logical height y (0.01 inch, y growing upwards,
    // so the page runs into negative y) and the lines [first, end) below it.
    void DrawReportPage(QPainter& painter, int first, int end, int y, bool printing);

    void OnViewFirstPage();
    void OnViewNextPage();
    void OnViewPreviousPage();
    void OnViewLastPage();
    void OnViewPageMode();
    void OnFileOpen();

    // Runs the open dialog modally and returns its result; replaced by the
    // tests, which drive the dialog themselves.
    std::function<int(CFileListDlg&)> runOpenDialog;

    // The scroll amounts in screen pixels, as the last OnUpdate set them.
    QSize totalSize() const { return total_; }
    QSize pageStep() const { return page_; }
    QSize lineStep() const { return line_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollRanges();

    COrvApp& app_;
    COrvDoc& doc_;
    QSize total_;
    QSize page_;
    QSize line_;
};
