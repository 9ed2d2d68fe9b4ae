// The floor of the window's start: a bare Qt Widgets program that shows one
// main window with a line of text and quits after its first paint.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Quests for DKSAVE1.SAV"), &window);
    window.setCentralWidget(label);
    QuitOnPaint quit;
    label->installEventFilter(&quit);
    window.resize(800, 600);
    window.show();
    return application.exec();
}
