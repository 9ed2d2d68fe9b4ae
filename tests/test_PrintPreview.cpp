// The print preview in the window: it takes the view's place with the job's
// pages for the current printer's paper, one or two side by side (its choice
// kept in the settings), pages on and back, zoom, Escape, Print..., and it
// leaves the view as it was.

#include <algorithm>
#include <memory>

#include <QAction>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "UiTestFolder.h"
#include "ui/PrintPreview.h"

namespace {

// A PDF printer on Letter standing in for the current printer; the metrics
// come from the fixed devices of UiGame (six lines a page), so only the
// pictures are drawn for its paper. Nothing is printed to it.
std::unique_ptr<QPrinter> PdfPrinter(const QTemporaryDir& dir)
{
    auto printer = PdfFilePrinter(dir.filePath(QStringLiteral("unused.pdf")));
    printer->setPageSize(QPageSize(QPageSize::Letter));
    return printer;
}

struct ViewState {
    bool pageMode;
    int page;
    int pages;
    bool operator==(const ViewState&) const = default;
    static ViewState Of(const ReportView& view) { return {view.pageMode(), view.currentPage(), view.pageCount()}; }
};

bool IsWhite(QRgb pixel)
{
    return (pixel & 0xffffff) == 0xffffff;
}

// The white runs across row `y` of `picture` wider than any gap in a line of
// text.
int WhiteRuns(const QImage& picture, int y)
{
    constexpr int kLeast = 20;
    int runs = 0;
    int run = 0;
    for (int x = 0; x <= picture.width(); ++x) {
        if (x < picture.width() && IsWhite(picture.pixel(x, y))) {
            ++run;
            continue;
        }
        runs += run >= kLeast;
        run = 0;
    }
    return runs;
}

// The sheets a picture of the page area shows: the white runs a few rows
// below the first row with any, which lie in the sheets' top margins, side
// by side.
int SheetsShown(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        if (WhiteRuns(picture, y) > 0)
            return WhiteRuns(picture, std::min(picture.height() - 1, y + 3));
    }
    return 0;
}

QImage Picture(const PrintPreview& preview)
{
    return preview.pageArea()->grab().toImage();
}

} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void previewTakesTheViewsPlaceAndLeavesIt();
    void noPrinterNoPreview();
    void previewKeepsOneOrTwoPages();
    void previewShowsPagesInPairs();
    void previewPrintEndsThePreviewFirst();
    void closingTheWindowEndsThePreview();

private:
    QTemporaryDir settingsDir_;
};

void TestPrintPreview::initTestCase()
{
    // The preview's setting goes to a folder of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QCoreApplication::setOrganizationName(QStringLiteral("TalloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_PrintPreview"));
}

void TestPrintPreview::previewTakesTheViewsPlaceAndLeavesIt()
{
    QSettings().remove(QStringLiteral("Settings/PreviewPages"));
    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    MainWindow& frame = game.start();
    const ViewState before = ViewState::Of(game.view());
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    PrintPreview* preview = frame.preview();
    QVERIFY(preview);
    auto* central = frame.centralWidget()->findChild<QStackedWidget*>();
    QVERIFY(central);
    QCOMPARE(central->currentWidget(), static_cast<QWidget*>(preview));
    // The pages are the printer's, five of six lines, while the view stays
    // on its one long page.
    QCOMPARE(preview->pageCount(), 5);
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(ViewState::Of(game.view()) == before);
    // The window's own commands rest while the preview is shown.
    for (const char* name : {"filePrint", "filePrintPreview", "filePrintSetup", "viewPageMode", "fileNew"})
        QVERIFY2(!frame.action(QString::fromLatin1(name))->isEnabled(), name);
    for (const char* text : {"Print...", "Next Page", "Previous Page", "Two Page", "Zoom In", "Zoom Out", "Close"})
        QVERIFY2(preview->action(QString::fromLatin1(text)), text);
    QVERIFY(!preview->action(QStringLiteral("Previous Page"))->isEnabled());

    // Each page is drawn as it is shown.
    const QImage first = Picture(*preview);
    QCOMPARE(SheetsShown(first), 1);
    preview->nextPage();
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(preview->action(QStringLiteral("Previous Page"))->isEnabled());
    const QImage second = Picture(*preview);
    QCOMPARE(SheetsShown(second), 1);
    QVERIFY(second != first);

    const QPointer<PrintPreview> gone = preview;
    preview->action(QStringLiteral("Close"))->trigger();
    QVERIFY(!frame.preview());
    QCOMPARE(central->currentWidget(), static_cast<QWidget*>(frame.view()));
    QVERIFY(ViewState::Of(game.view()) == before);
    QVERIFY(frame.action(QStringLiteral("filePrint"))->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
}

void TestPrintPreview::noPrinterNoPreview()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(4), 10);
    MainWindow& frame = game.start();
    game.printer->setPrinter(nullptr);
    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    QVERIFY(!frame.preview());
    QCOMPARE(frame.centralWidget()->findChild<QStackedWidget*>()->currentWidget(),
             static_cast<QWidget*>(frame.view()));
    QVERIFY(frame.action(QStringLiteral("viewPageMode"))->isEnabled());
}

void TestPrintPreview::previewKeepsOneOrTwoPages()
{
    QSettings().remove(QStringLiteral("Settings/PreviewPages"));
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));

    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    QVERIFY(frame.preview());
    QCOMPARE(frame.preview()->pagesShown(), 1);
    frame.preview()->action(QStringLiteral("Two Page"))->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
    QVERIFY(frame.preview()->action(QStringLiteral("One Page")));
    frame.closePreview();

    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    QVERIFY(frame.preview());
    QCOMPARE(frame.preview()->pagesShown(), 2);
    frame.preview()->action(QStringLiteral("One Page"))->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 1);
    frame.closePreview();
}

// Two pages side by side are pages 1 and 2, then 3 and 4; Escape closes the
// preview as Close does.
void TestPrintPreview::previewShowsPagesInPairs()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    PrintPreview* preview = frame.preview();
    QVERIFY(preview);
    preview->setPagesShown(2);

    QCOMPARE(preview->currentPage(), 1);
    const QImage pages12 = Picture(*preview);
    QCOMPARE(SheetsShown(pages12), 2);
    preview->nextPage();
    QCOMPARE(preview->currentPage(), 3);
    const QImage pages34 = Picture(*preview);
    QCOMPARE(SheetsShown(pages34), 2);
    QVERIFY(pages34 != pages12);
    QVERIFY(preview->action(QStringLiteral("Next Page"))->isEnabled());
    preview->nextPage();
    QCOMPARE(preview->currentPage(), 5);
    QCOMPARE(SheetsShown(Picture(*preview)), 1);
    QVERIFY(!preview->action(QStringLiteral("Next Page"))->isEnabled());
    preview->nextPage();
    QCOMPARE(preview->currentPage(), 5);
    preview->previousPage();
    QCOMPARE(preview->currentPage(), 3);
    // From an even page, two pages start at the odd one before it.
    preview->setPagesShown(1);
    preview->nextPage();
    QCOMPARE(preview->currentPage(), 4);
    QCOMPARE(SheetsShown(Picture(*preview)), 1);
    preview->setPagesShown(2);
    QCOMPARE(preview->currentPage(), 3);
    // The pictures are drawn again, larger, when zoomed: the same area
    // shows something else; zooming out again shows what it showed.
    QVERIFY(Picture(*preview) == pages34);
    preview->zoomIn();
    const QImage zoomed = Picture(*preview);
    QCOMPARE(zoomed.size(), pages34.size());
    QVERIFY(zoomed != pages34);
    QVERIFY(preview->zoom() > 1.0);
    preview->zoomOut();
    QCOMPARE(preview->zoom(), 1.0);
    QVERIFY(Picture(*preview) == pages34);

    QTest::keyClick(preview->pageArea(), Qt::Key_Escape);
    QVERIFY(!frame.preview());
    QCOMPARE(frame.centralWidget()->findChild<QStackedWidget*>()->currentWidget(),
             static_cast<QWidget*>(frame.view()));
}

void TestPrintPreview::previewPrintEndsThePreviewFirst()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    frame.action(QStringLiteral("viewPageMode"))->trigger();
    frame.action(QStringLiteral("viewLastPage"))->trigger();
    const ViewState before = ViewState::Of(game.view());
    QCOMPARE(before.page, 3);
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));
    int shown = 0;
    bool previewGone = false;
    int offered = 0;
    frame.runPrintDialog = [&](QPrintDialog& dialog) {
        ++shown;
        previewGone = frame.preview() == nullptr;
        offered = dialog.maxPage();
        return int(QDialog::Rejected);
    };

    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    QVERIFY(frame.preview());
    frame.preview()->action(QStringLiteral("Print..."))->trigger();

    QVERIFY(!frame.preview());
    QCOMPARE(shown, 1);
    // The print dialog came once the preview was gone, with the job's pages.
    QVERIFY(previewGone);
    QCOMPARE(offered, 3);
    QVERIFY(ViewState::Of(game.view()) == before);
    QVERIFY(frame.action(QStringLiteral("filePrint"))->isEnabled());
}

void TestPrintPreview::closingTheWindowEndsThePreview()
{
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    const QPointer<PrintPreview> preview = frame.preview();
    QVERIFY(preview);

    // The window goes with the preview still open: the preview goes with it,
    // and the view is left in its own mode.
    QVERIFY(frame.close());
    QVERIFY(!frame.preview());
    QVERIFY(!game.view().pageMode());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(preview.isNull());
}

QTEST_MAIN(TestPrintPreview)
#include "test_PrintPreview.moc"
