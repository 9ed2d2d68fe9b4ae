// tallo: the quest report of a Darklands save in a window.

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QStringList>

#include "core/GameFolder.h"
#include "ui/MainFrm.h"
#include "ui/OrvApp.h"

namespace {

constexpr const char* kUsage =
    "usage: tallo [GAME_FOLDER]\n"
    "\n"
    "Shows the open quests of the newest Darklands save. GAME_FOLDER (default: the\n"
    "working directory) holds darkland.lst and the save folder SAVES.\n";

int UsageError(const QString& message)
{
    std::fprintf(stderr, "tallo: %s\n%s", message.toLocal8Bit().constData(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallo"));

    // Qt has taken its own options out of the arguments by now.
    const QStringList arguments = QApplication::arguments().mid(1);
    QString folder;
    bool haveFolder = false;
    bool onlyFolders = false;
    for (const QString& argument : arguments) {
        if (!onlyFolders && argument == QLatin1String("--")) {
            onlyFolders = true;
        } else if (!onlyFolders && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!onlyFolders && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            return UsageError(QStringLiteral("unknown option ") + argument);
        } else if (haveFolder) {
            return UsageError(QStringLiteral("more than one GAME_FOLDER given"));
        } else {
            haveFolder = true;
            folder = argument;
        }
    }

    COrvApp app{GameFolder(QFile::encodeName(folder).toStdString())};
    if (!app.InitInstance())
        return 1;
    app.mainFrame()->show();
    const int status = application.exec();
    return status == 0 ? app.ExitInstance() : status;
}
