// The floor of the window's start: a bare Qt Widgets program that shows one
// main window with a line of text and quits after its first paint. It has
// the bars the real window has, made as plainly: four menus of as many
// commands and two submenus, a toolbar of nine buttons with icons, and a
// status bar with a message and three indicators.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

namespace {

class QuitOnPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// A menu of `count` commands, each with a shortcut-like text.
void AddCommands(QMenu& menu, const QString& name, int count)
{
    for (int i = 0; i < count; ++i)
        menu.addAction(QStringLiteral("%1 command &%2\tCtrl+%2").arg(name).arg(i));
}

void AddBars(QMainWindow& window)
{
    struct Menu {
        const char* title;
        int commands;
    };
    for (const Menu& entry : {Menu{"&File", 9}, Menu{"&Edit", 3}, Menu{"&View", 12}, Menu{"&Help", 1}}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(entry.title));
        AddCommands(*menu, QString::fromLatin1(entry.title), entry.commands);
        if (QLatin1String(entry.title) == QLatin1String("&View")) {
            AddCommands(*menu->addMenu(QStringLiteral("Sort &By")), QStringLiteral("Sort"), 3);
            AddCommands(*menu->addMenu(QStringLiteral("S&how")), QStringLiteral("Show"), 5);
        }
    }

    auto* tools = new QToolBar(&window);
    tools->setIconSize(QSize(16, 15));
    for (int i = 0; i < 9; ++i) {
        QPixmap icon(16, 15);
        icon.fill(QColor::fromHsv(i * 40, 160, 200));
        tools->addAction(QIcon(icon), QStringLiteral("Button %1").arg(i));
        if (i == 1 || i == 3 || i == 7)
            tools->addSeparator();
    }
    window.addToolBar(Qt::TopToolBarArea, tools);

    QStatusBar* status = window.statusBar();
    status->addWidget(new QLabel(QStringLiteral("Ready"), status), 1);
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* label = new QLabel(QString::fromLatin1(text), status);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        status->addPermanentWidget(label);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Quests for DKSAVE1.SAV"), &window);
    window.setCentralWidget(label);
    AddBars(window);
    QuitOnPaint quit;
    label->installEventFilter(&quit);
    window.resize(800, 600);
    window.show();
    return application.exec();
}
