// The print preview in the window: it takes the view's place with the job's
// pages for the current printer's paper, one or two side by side (its choice
// kept in the settings), pages on and back, zoom, Escape, Print..., its keys,
// and it leaves the view as it was.

#include <algorithm>
#include <memory>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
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

// A key with its modifiers, for the tables.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace

Q_DECLARE_METATYPE(Key)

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
    void previewKeys_data();
    void previewKeys();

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

// The preview's keys, in its page area where the focus is: the pages on and
// back, the first and the last, zoom, Print and Close.
void TestPrintPreview::previewKeys_data()
{
    QTest::addColumn<int>("pagesShown");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("page");        // the first page on display afterwards
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("scrolled");   // down from the top of the pages
    QTest::addColumn<QString>("ended");   // "", "closed", "printed"
    const Key pageDown{Qt::Key_PageDown};
    const Key pageUp{Qt::Key_PageUp};
    const Key zoomIn{Qt::Key_Plus, Qt::ControlModifier};
    const Key zoomOut{Qt::Key_Minus, Qt::ControlModifier};
    // 10 quests, two a page: 5 pages.
    QTest::newRow("page down: the next page") << 1 << QList<Key>{pageDown} << 2 << 1.0 << false << "";
    QTest::newRow("space: the next page") << 1 << QList<Key>{{Qt::Key_Space}} << 2 << 1.0 << false << "";
    QTest::newRow("down arrow: the next page") << 1 << QList<Key>{{Qt::Key_Down}} << 2 << 1.0 << false << "";
    QTest::newRow("right arrow: the next page") << 1 << QList<Key>{{Qt::Key_Right}} << 2 << 1.0 << false << "";
    QTest::newRow("page up: back") << 1 << QList<Key>{pageDown, pageDown, pageUp} << 2 << 1.0 << false << "";
    QTest::newRow("left and up arrows: back")
        << 1 << QList<Key>{pageDown, pageDown, pageDown, {Qt::Key_Left}, {Qt::Key_Up}} << 2 << 1.0 << false << "";
    QTest::newRow("page up on the first page stays") << 1 << QList<Key>{pageUp} << 1 << 1.0 << false << "";
    QTest::newRow("end: the last page") << 1 << QList<Key>{{Qt::Key_End}} << 5 << 1.0 << false << "";
    QTest::newRow("page down on the last page stays")
        << 1 << QList<Key>{{Qt::Key_End}, pageDown} << 5 << 1.0 << false << "";
    QTest::newRow("home: the first page") << 1 << QList<Key>{{Qt::Key_End}, {Qt::Key_Home}} << 1 << 1.0 << false << "";
    QTest::newRow("two pages: page down shows the next two") << 2 << QList<Key>{pageDown} << 3 << 1.0 << false << "";
    QTest::newRow("two pages: end shows the last alone") << 2 << QList<Key>{{Qt::Key_End}} << 5 << 1.0 << false << "";
    QTest::newRow("ctrl+plus zooms in") << 1 << QList<Key>{zoomIn} << 1 << 1.25 << false << "";
    QTest::newRow("ctrl+equal zooms in") << 1 << QList<Key>{{Qt::Key_Equal, Qt::ControlModifier}} << 1 << 1.25 << false
                                         << "";
    QTest::newRow("ctrl+minus zooms out") << 1 << QList<Key>{zoomOut} << 1 << 0.8 << false << "";
    QTest::newRow("ctrl+0 fits the pages again")
        << 1 << QList<Key>{zoomIn, zoomIn, {Qt::Key_0, Qt::ControlModifier}} << 1 << 1.0 << false << "";
    // Zoomed in twice the page is taller than the area, by less than its height.
    QTest::newRow("zoomed in, page down scrolls first")
        << 1 << QList<Key>{zoomIn, zoomIn, pageDown} << 1 << 1.5625 << true << "";
    QTest::newRow("zoomed in, page down at the bottom: the next page's top")
        << 1 << QList<Key>{zoomIn, zoomIn, pageDown, pageDown} << 2 << 1.5625 << false << "";
    QTest::newRow("zoomed in, page up at the top: the bottom of the page before")
        << 1 << QList<Key>{zoomIn, zoomIn, pageDown, pageDown, pageUp} << 1 << 1.5625 << true << "";
    QTest::newRow("escape closes") << 1 << QList<Key>{{Qt::Key_Escape}} << 1 << 1.0 << false << "closed";
    QTest::newRow("ctrl+p prints") << 1 << QList<Key>{{Qt::Key_P, Qt::ControlModifier}} << 1 << 1.0 << false
                                   << "printed";
}

void TestPrintPreview::previewKeys()
{
    QFETCH(int, pagesShown);
    QFETCH(QList<Key>, keys);
    QFETCH(int, page);
    QFETCH(double, zoom);
    QFETCH(bool, scrolled);
    QFETCH(QString, ended);

    UiGame game;
    game.writeSave("1", DeliverQuests(10), 10);
    MainWindow& frame = game.start();
    QTemporaryDir dir;
    game.printer->setPrinter(PdfPrinter(dir));
    int printDialogs = 0;
    frame.runPrintDialog = [&printDialogs](QPrintDialog&) {
        ++printDialogs;
        return int(QDialog::Rejected);
    };
    frame.resize(700, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frame.action(QStringLiteral("filePrintPreview"))->trigger();
    const QPointer<PrintPreview> preview = frame.preview();
    QVERIFY(preview);
    preview->setPagesShown(pagesShown);
    auto* area = qobject_cast<QAbstractScrollArea*>(preview->pageArea());
    QVERIFY(area);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(area));

    for (const Key& key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);

    QCOMPARE(frame.preview() == nullptr, !ended.isEmpty());
    QCOMPARE(printDialogs, ended == QLatin1String("printed") ? 1 : 0);
    if (!ended.isEmpty()) {
        // The report has the focus again.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(frame.view()));
        return;
    }
    QCOMPARE(preview->currentPage(), page);
    QCOMPARE(preview->zoom(), zoom);
    QCOMPARE(area->verticalScrollBar()->value() > 0, scrolled);
    if (scrolled)
        QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
}

QTEST_MAIN(TestPrintPreview)
#include "test_PrintPreview.moc"
