// The window in a light and a dark palette, in the Fusion style, as drawn
// offscreen: the toolbar's images stand out from the toolbar, also after a
// change of palette while the window is open, the menus' check boxes from
// the menu, checked or not, and the report's text in every
// colour it takes (plain, late, selected, found, new) from what it is drawn
// on. What must be read stands out by 4.5 to 1, what must be seen by 3 to 1.
// HOME and the configuration folder are the test's own.

#include <algorithm>
#include <map>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>

#include "Contrast.h"
#include "OwnHome.h"
#include "UiTestFolder.h"

namespace {

// A dark palette as dark desktop themes give one: light text on dark
// windows, fields and buttons, greyed text when disabled.
QPalette DarkPalette()
{
    QPalette dark;
    const auto both = [&dark](QPalette::ColorRole role, QColor active, QColor disabled) {
        dark.setColor(QPalette::Active, role, active);
        dark.setColor(QPalette::Inactive, role, active);
        dark.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor text(0xe0, 0xe0, 0xe0);
    const QColor greyed(0x80, 0x80, 0x80);
    both(QPalette::Window, QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    both(QPalette::WindowText, text, greyed);
    both(QPalette::Base, QColor(0x23, 0x23, 0x23), QColor(0x2a, 0x2a, 0x2a));
    both(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    both(QPalette::Text, text, greyed);
    both(QPalette::Button, QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    both(QPalette::ButtonText, text, greyed);
    both(QPalette::BrightText, QColor(0xff, 0x50, 0x50), QColor(0xff, 0x50, 0x50));
    both(QPalette::Light, QColor(0x50, 0x50, 0x50), QColor(0x50, 0x50, 0x50));
    both(QPalette::Midlight, QColor(0x42, 0x42, 0x42), QColor(0x42, 0x42, 0x42));
    both(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x2a, 0x2a));
    both(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e), QColor(0x1e, 0x1e, 0x1e));
    both(QPalette::Shadow, QColor(0x14, 0x14, 0x14), QColor(0x14, 0x14, 0x14));
    both(QPalette::Highlight, QColor(0x2a, 0x82, 0xda), QColor(0x50, 0x50, 0x50));
    both(QPalette::HighlightedText, Qt::black, greyed);
    both(QPalette::Link, QColor(0x5a, 0xa8, 0xf0), QColor(0x5a, 0xa8, 0xf0));
    both(QPalette::LinkVisited, QColor(0xb0, 0x90, 0xf0), QColor(0xb0, 0x90, 0xf0));
    both(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40), QColor(0x40, 0x40, 0x40));
    both(QPalette::ToolTipText, text, greyed);
    both(QPalette::PlaceholderText, greyed, greyed);
    return dark;
}

// A darker one whose highlight is hardly lighter than its page, as some
// dark themes have it: a mark in the highlight colour would hardly show.
QPalette DimPalette()
{
    QPalette dim = DarkPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dim.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dim.setColor(group, QPalette::Highlight, QColor(0x2f, 0x34, 0x3f));
        dim.setColor(group, QPalette::HighlightedText, QColor(0xf0, 0xf0, 0xf0));
    }
    return dim;
}

QPalette PaletteNamed(const QString& name)
{
    if (name == QLatin1String("dim"))
        return DimPalette();
    return name == QLatin1String("dark") ? DarkPalette() : QApplication::style()->standardPalette();
}

// The colour most of `area` of `image` has, leaving out what lies in
// `except`: what the rest is drawn on.
QColor Ground(const QImage& image, const QRect& area, const QRect& except = {})
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(x, y))
                ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

// The contrast with `ground` of the pixels of `area` that are not of it,
// strongest first.
std::vector<double> Contrasts(const QImage& image, const QRect& area, const QColor& ground)
{
    std::vector<double> found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != ground.rgb())
                found.push_back(ContrastRatio(image.pixelColor(x, y), ground));
    std::sort(found.rbegin(), found.rend());
    return found;
}

// How an image on a toolbar button stands out from what lies right around
// it (the toolbar's shade, or the panel of a checked button): the contrast
// that twenty of its pixels reach at least, a short stroke's worth, so that
// neither a stray pixel nor a large fill of the toolbar's own shade decides
// (a page's white on a light toolbar, a disc's blue on a dark one: their
// outlines show them).
double ImageContrast(QToolBar& bar, QAction* action)
{
    const QImage shot = bar.grab(bar.widgetForAction(action)->geometry()).toImage();
    // The image's size and a pixel around it, amid the button.
    const QRect image = QRect(QPoint(0, 0), bar.iconSize() + QSize(2, 2));
    const QRect centred = image.translated(shot.rect().center() - image.center());
    const std::vector<double> found = Contrasts(shot, centred, Ground(shot, centred.adjusted(-1, -1, 1, 1), centred));
    return found.size() < 20 ? 1.0 : found[19];
}

QAction* Action(const MainWindow& frame, const char* name)
{
    QAction* action = frame.action(QString::fromLatin1(name));
    if (!action)
        qFatal("no action %s", name);
    return action;
}

// The game's date is 1404/03/09: the second quest is late.
SaveBuilder ThreeQuests()
{
    SaveBuilder save;
    save.texts("Hans", "A party of four").date(1404, 2, 9, 14);
    save.place({"Aachen", 244, 213}).place({"Augsburg", 436, 378});
    save.event(DeliverQuest(0, 1, 0, 1));
    save.event(ReturnQuest(0, 2, 1, 1404, 2, 1));
    save.event(DeliverQuest(0, 3, 0, 1));
    return save;
}

} // namespace

class TestPalette : public QObject {
    Q_OBJECT

public:
    static void initMain() { UseOwnHome(); }

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void init() { QSettings().clear(); }
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void toolbarImagesStandOut_data();
    void toolbarImagesStandOut();
    void menuCheckBoxesShow_data();
    void menuCheckBoxesShow();
    void reportReads_data();
    void reportReads();
};

void TestPalette::toolbarImagesStandOut_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("setLater");
    QTest::newRow("light") << QStringLiteral("light") << false;
    QTest::newRow("dark") << QStringLiteral("dark") << false;
    // The desktop changes its theme while the window is open.
    QTest::newRow("dark once shown") << QStringLiteral("dark") << true;
    QTest::newRow("light once shown") << QStringLiteral("light") << true;
}

void TestPalette::toolbarImagesStandOut()
{
    QFETCH(QString, palette);
    QFETCH(bool, setLater);

    // Starting in the other palette, for a change to one.
    QApplication::setPalette(PaletteNamed(setLater == (palette == QLatin1String("dark")) ? QStringLiteral("light")
                                                                                         : QStringLiteral("dark")));
    if (!setLater)
        QApplication::setPalette(PaletteNamed(palette));
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    if (setLater) {
        QApplication::setPalette(PaletteNamed(palette));
        // The change reaches the widgets by events.
        QTRY_COMPARE(frame.toolBar()->palette().color(QPalette::Window), PaletteNamed(palette).color(QPalette::Window));
    }

    // Page two of three: every command on the toolbar is enabled.
    Action(frame, "viewPageMode")->trigger();
    Action(frame, "viewNextPage")->trigger();
    QToolBar& bar = *frame.toolBar();
    std::map<QAction*, double> enabled;
    QStringList faint;
    for (QAction* action : bar.actions()) {
        if (action->isSeparator())
            continue;
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        enabled[action] = ImageContrast(bar, action);
        if (enabled[action] < 4.5)
            faint << QStringLiteral("%1 %2 to 1").arg(action->objectName()).arg(enabled[action], 0, 'f', 2);
    }
    QCOMPARE(enabled.size(), 9u);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
    // On a light toolbar the images keep their own colours: the paging
    // arrows their dark blue.
    const QImage next = bar.grab(bar.widgetForAction(Action(frame, "viewNextPage"))->geometry()).toImage();
    bool navy = false;
    for (int y = 0; y < next.height(); ++y)
        for (int x = 0; x < next.width(); ++x)
            navy = navy || next.pixelColor(x, y) == QColor(0x00, 0x00, 0x80);
    QCOMPARE(navy, palette == QLatin1String("light"));

    // In scroll mode the paging commands are disabled: their images are
    // still seen, and seen to be weaker.
    Action(frame, "viewPageMode")->trigger();
    for (const char* name : {"viewFirstPage", "viewPreviousPage", "viewNextPage", "viewLastPage"}) {
        QAction* action = Action(frame, name);
        QVERIFY(!action->isEnabled());
        const double disabled = ImageContrast(bar, action);
        if (disabled < 3.0 || disabled > enabled[action] / 1.5)
            faint << QStringLiteral("%1 disabled %2 to 1, enabled %3 to 1")
                         .arg(QLatin1String(name))
                         .arg(disabled, 0, 'f', 2)
                         .arg(enabled[action], 0, 'f', 2);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
}

void TestPalette::menuCheckBoxesShow_data()
{
    QTest::addColumn<QString>("palette");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

void TestPalette::menuCheckBoxesShow()
{
    QFETCH(QString, palette);

    QApplication::setPalette(PaletteNamed(palette));
    UiGame game;
    game.writeSave("1", DeliverQuests(6), 10);
    MainWindow& frame = game.start();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QMenu* view = frame.menu(2);
    view->popup(frame.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const QImage shot = view->grab().toImage();
    QAction* unchecked = Action(frame, "viewFollowSaves");
    QAction* checked = Action(frame, "viewToolbar");
    QVERIFY(!unchecked->isChecked());
    QVERIFY(checked->isChecked());
    QStringList unseen;
    for (QAction* action : {unchecked, checked}) {
        const QRect item = view->actionGeometry(action);
        // The box stands at the item's left, before its text.
        const QRect box(item.topLeft(), QSize(item.height() + 3, item.height()));
        const QColor menu = Ground(shot, item);
        const std::vector<double> found = Contrasts(shot, box, menu);
        // A frame at least: more pixels that stand out than one of its sides has.
        const auto seen = std::count_if(found.begin(), found.end(), [](double c) { return c >= 3.0; });
        if (seen < item.height() * 2)
            unseen << QStringLiteral("%1: %2 pixels at 3 to 1, the strongest %3 to 1")
                          .arg(action->objectName())
                          .arg(seen)
                          .arg(found.empty() ? 1.0 : found.front(), 0, 'f', 2);
    }
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral(", "))));
    view->close();
}

void TestPalette::reportReads_data()
{
    QTest::addColumn<QString>("palette");
    // What is drawn where: on the report's line, from its column on, for
    // its length in columns.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("needed");
    for (const QString& palette : {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("dim")}) {
        const auto row = [&palette](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(palette), name) << palette << QString::fromLatin1(name);
        };
        row("text") << 0 << 0 << 20 << 4.5;
        row("late") << 3 << 0 << 20 << 4.5;
        row("selected") << 0 << 0 << 20 << 4.5;
        // "Get" on the first quest's line is the current match, on the
        // third's another.
        row("current match") << 0 << 0 << 3 << 4.5;
        row("other match") << 5 << 0 << 3 << 4.5;
        // The dot before the first line of a quest that is new.
        row("new") << 0 << -2 << 2 << 3.0;
    }
}

void TestPalette::reportReads()
{
    QFETCH(QString, palette);
    QFETCH(QString, shown);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, columns);
    QFETCH(double, needed);

    QApplication::setPalette(PaletteNamed(palette));
    UiGame game;
    game.writeSave("1", ThreeQuests(), 10);
    MainWindow& frame = game.start();
    frame.resize(900, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ReportView& view = game.view();
    if (shown == QLatin1String("late"))
        Action(frame, "viewDaysLeft")->trigger();
    else if (shown == QLatin1String("selected"))
        view.selectQuest(0);
    else if (shown.endsWith(QLatin1String("match")))
        view.setFindText(QStringLiteral("get"));
    else if (shown == QLatin1String("new"))
        view.setNewQuests({0});
    QCOMPARE(view.matchCount(), shown.endsWith(QLatin1String("match")) ? 2 : 0);

    // Where the line stands, scrolled to the top: below the heading and the
    // blank line, its columns at the report font's width.
    QWidget& viewport = *view.viewport();
    const PageMetrics& metrics = game.printer->metrics();
    const auto pixels = [](int logical, int dpi) { return qRound(logical * dpi / 100.0); };
    const int top = pixels(metrics.pageMargins.top + (2 + line) * metrics.screenCharSize.cy, viewport.logicalDpiY());
    const int bottom =
        pixels(metrics.pageMargins.top + (3 + line) * metrics.screenCharSize.cy, viewport.logicalDpiY()) - 1;
    const QFontMetrics font(game.font.fontFor(viewport), &viewport);
    const int left =
        pixels(metrics.pageMargins.left, viewport.logicalDpiX()) + column * font.horizontalAdvance(QLatin1Char('M'));
    const QRect area(QPoint(left, top), QPoint(left + columns * font.horizontalAdvance(QLatin1Char('M')) - 1, bottom));
    const QImage shot = viewport.grab().toImage();
    QVERIFY(shot.rect().contains(area));

    const QColor ground = Ground(shot, area);
    const std::vector<double> found = Contrasts(shot, area, ground);
    QVERIFY2(!found.empty() && found.front() >= needed,
             qPrintable(QStringLiteral("%1 to 1 on %2").arg(found.empty() ? 1.0 : found.front()).arg(ground.name())));
    // Drawn on what it is meant to be drawn on.
    const QColor base = view.palette().color(QPalette::Base);
    if (shown == QLatin1String("selected"))
        QCOMPARE(ground, view.palette().color(QPalette::Highlight));
    else if (shown.endsWith(QLatin1String("match")))
        QVERIFY(ground != base);
    else
        QCOMPARE(ground, base);
    // The current match stands out from the page as a selection does.
    if (shown == QLatin1String("current match"))
        QVERIFY2(ContrastRatio(ground, base) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2: %3 to 1").arg(ground.name(), base.name()).arg(ContrastRatio(ground, base))));
}

QTEST_MAIN(TestPalette)
#include "test_Palette.moc"
