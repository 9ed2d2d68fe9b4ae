#pragma once

#include <functional>
#include <string>

#include <QAbstractScrollArea>
#include <QSize>

#include "ui/PrintJob.h"
#include "ui/ReportContext.h"

class CFileListDlg;
class COrvDoc;
class QLabel;
class QPainter;
class QPrintDialog;

// The report view: draws the report as one long page (scroll mode) or one
// printed page at a time (page mode), under its heading line, and carries out
// the paging commands, Page Mode and Open. Its drawing works on any paint
// device in logical units of 0.01 inch, so a printer can be drawn on alike.
//
// Printing: a job prints the report in page mode, one printed page per page
// of page mode. A report shown in scroll mode is switched to page mode and
// rebuilt for the length of the job; at its end mode, report and shown page
// are what they were.
class COrvView : public QAbstractScrollArea, public PrintHooks {
    Q_OBJECT

public:
    // The view draws `doc`'s report from `context` and names the document
    // after the report on every drawing.
    COrvView(const ReportContext& context, COrvDoc& doc, QWidget* parent = nullptr);

    void OnInitialUpdate();
    // Sets the scroll sizes from the screen metrics and repaints.
    void OnUpdate();

    // Sets the document title from the report title and draws the heading
    // and the lines of currentPage. `painter` works in the device's pixels;
    // `printing` picks the print margins and the printer's line height.
    // With `exposed` (in the painter's pixels) only the lines that meet it are
    // drawn: the pixels are those of drawing every line.
    void OnDraw(QPainter& painter, bool printing, const QRect* exposed = nullptr);
    // Draws the heading at logical height y (0.01 inch, y growing upwards,
    // so the page runs into negative y) and the lines [first, end) below it.
    void DrawReportPage(QPainter& painter, int first, int end, int y, bool printing,
                        const QRect* exposed = nullptr);

    // What the window shows in place of a report that could not be built;
    // empty while there is a report. It is the screen's alone: never
    // printed, previewed or saved.
    QString Notice() const;
    // The line the window shows above a report built from a save that ends
    // before its own counts say; empty otherwise. The screen's alone too.
    QString EndsEarlyLine() const;

    // Brings report line `line` into sight: in page mode its page, with the
    // line near the top of the view.
    void ShowReportLine(int line);

    void OnViewFirstPage();
    void OnViewNextPage();
    void OnViewPreviousPage();
    void OnViewLastPage();
    void OnViewPageMode();
    void OnFileOpen();

    // The three print commands: with the print dialog, to the current
    // printer without one, and the preview in the main window.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // How a print job ended, and why it did not reach its destination.
    struct PrintResult {
        PrintOutcome outcome = PrintOutcome::NotPrepared;
        std::optional<PrintFailure> failure;
    };
    // Prints with or without the dialog. Shows nothing itself: the print
    // commands and the command line say what went wrong, each their way.
    PrintResult PrintReport(CPrintInfo::Kind kind);

    // Remembers mode and page, switches a scroll-mode report to page mode and
    // rebuilds it, announces the page count as the job's last page and asks
    // DoPreparePrinting.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(QPrinter& printer, CPrintInfo& info) override;
    // Draws page info.m_nCurPage as the view draws it in page mode, with the
    // printer's line height at the print margins.
    void OnPrint(QPainter& painter, CPrintInfo& info) override;
    // Back to the mode, report and page of before the job.
    void OnEndPrinting(QPrinter* printer, CPrintInfo& info) override;
    // Gives the job the current printer. For Print, runs the print dialog
    // first, with the pages 1 to the job's last page offered; the pages picked
    // there are the job's. False when there is no printer or the dialog is
    // cancelled.
    bool DoPreparePrinting(CPrintInfo& info);

    // Runs the print dialog modally and returns its result; replaced by the
    // tests, which fill the dialog's printer themselves.
    std::function<int(QPrintDialog&)> runPrintDialog;
    // The device steps of a print job; empty ones take the real printer's,
    // and an empty continuePrinting shows the printing status window.
    PrintSteps printSteps;
    // Told the name of every print hook as it runs ("prepare", "begin",
    // "print 2", "end"), for the tests.
    std::function<void(const QString&)> printTrace;

    // Runs the open dialog modally and returns its result; replaced by the
    // tests, which drive the dialog themselves.
    std::function<int(CFileListDlg&)> runOpenDialog;

signals:
    // Print Preview was chosen: the main window shows the preview.
    void previewRequested();
    // Something the user must be told, in a message box with the stop icon.
    void stopMessage(const QString& text);

public:
    // Whether a print job or the preview is under way: from its
    // preparation to its end step.
    bool jobRunning() const { return jobRunning_; }
    // Where the view is scrolled to, in pixels; setting it is bounded by the
    // scroll ranges.
    QPoint scrollPosition() const;
    void setScrollPosition(QPoint position);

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
    // Shows EndsEarlyLine() in a band above the viewport, or no band.
    void UpdateEndsEarlyLine();
    void PlaceEndsEarlyLine();
    // Draws the notice at the viewport's top left, wrapped to its width.
    void DrawNotice(QPainter& painter, const QString& notice);

    void Trace(const QString& step) const;

    // Stops a print command, after saying so, when the print service holds
    // the connection but does not answer.
    bool PrintServiceSilent();
    // The print command of `kind` (with the dialog or without): says first
    // that the print service does not answer (and stops) or is not running,
    // and afterwards why a job the printer refused did not print.
    void PrintCommand(CPrintInfo::Kind kind);

    // How much narrower a job's text is drawn on `printer` so that its
    // widest line, heading included, fits between the print margins: 1 when
    // it fits as it is.
    double CondenseFactor(QPrinter& printer) const;

    ReportContext context_;
    COrvDoc& doc_;
    QLabel* endsEarly_;
    double condense_ = 1.0;  // of the running job
    bool jobRunning_ = false;
    // Mode and page as they were when the running job was prepared; jobs
    // never overlap, so one pair serves them all.
    int savedScrollMode_ = 0;
    int savedCurrentPage_ = 0;
    QSize total_;
    QSize page_;
    QSize line_;
};
