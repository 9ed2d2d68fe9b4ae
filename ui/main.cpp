// tallo: the quest report of a Darklands save in a window.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QStringList>

#include "core/FileWrite.h"
#include "core/GameFolder.h"
#include "layout/QtDevices.h"
#include "ui/CommandIds.h"
#include "ui/MainFrm.h"
#include "ui/OrvApp.h"
#include "ui/OrvView.h"
#include "ui/PrintService.h"

namespace {

constexpr const char* kUsage =
    "usage: tallo [GAME_FOLDER]\n"
    "       tallo --print [GAME_FOLDER]\n"
    "       tallo --pdf FILE [--paper Letter|A4] [GAME_FOLDER]\n"
    "\n"
    "Shows the open quests of the newest Darklands save. GAME_FOLDER (default: the\n"
    "working directory) holds darkland.lst and the save folder SAVES.\n"
    "\n"
    "  --print        print the report to the current printer and exit\n"
    "  --pdf FILE     write the printed pages to the PDF file FILE and exit\n"
    "  --paper PAPER  the paper of --pdf: Letter (the default) or A4\n";

int UsageError(const QString& message)
{
    std::fprintf(stderr, "tallo: %s\n%s", message.toLocal8Bit().constData(), kUsage);
    return 2;
}

void Fail(const QString& message)
{
    // Messages meant for a message box may end in a line feed of their own.
    QString line = message;
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    std::fprintf(stderr, "tallo: %s\n", line.toLocal8Bit().constData());
}

// Qt's own options, which QApplication takes out of the arguments; those in
// the first list take a value.
constexpr const char* kQtOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                                "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-display",
                                                "-geometry", "-style", "-stylesheet", "-session", "-qmljsdebugger"};
constexpr const char* kQtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

struct Options {
    bool print = false;
    bool pdf = false;
    QString pdfFile;
    bool havePaper = false;
    QPageSize::PageSizeId paper = QPageSize::Letter;
    bool haveFolder = false;
    QString folder;
};

bool IsOneOf(const char* argument, const auto& names)
{
    for (const char* name : names)
        if (std::strcmp(argument, name) == 0)
            return true;
    return false;
}

// Reads the command line before Qt starts, so that --help and a usage error
// work without a display. Returns -1 to go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& options)
{
    bool onlyFolders = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const auto is = [argument](const char* name) { return std::strcmp(argument, name) == 0; };
        const auto text = [](const char* bytes) { return QFile::decodeName(bytes); };
        if (onlyFolders || argument[0] != '-' || is("-")) {
            if (options.haveFolder)
                return UsageError(QStringLiteral("more than one GAME_FOLDER given"));
            options.haveFolder = true;
            options.folder = text(argument);
        } else if (is("--")) {
            onlyFolders = true;
        } else if (is("--help") || is("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (is("--print")) {
            options.print = true;
        } else if (is("--pdf")) {
            if (i + 1 >= argc)
                return UsageError(QStringLiteral("--pdf needs a FILE"));
            options.pdf = true;
            options.pdfFile = text(argv[++i]);
        } else if (is("--paper")) {
            if (i + 1 >= argc)
                return UsageError(QStringLiteral("--paper needs Letter or A4"));
            const QString name = text(argv[++i]);
            if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
                options.paper = QPageSize::Letter;
            else if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
                options.paper = QPageSize::A4;
            else
                return UsageError(QStringLiteral("unknown paper ") + name + QStringLiteral(" (Letter or A4)"));
            options.havePaper = true;
        } else if (IsOneOf(argument, kQtOptionsWithValue)) {
            ++i;  // Qt's, with its value
        } else if (!IsOneOf(argument, kQtFlags)) {
            return UsageError(QStringLiteral("unknown option ") + text(argument));
        }
    }
    if (options.print && options.pdf)
        return UsageError(QStringLiteral("--print and --pdf exclude each other"));
    if (options.havePaper && !options.pdf)
        return UsageError(QStringLiteral("--paper goes with --pdf"));
    return -1;
}

bool HaveDisplay()
{
    const auto set = [](const char* name) { return !qEnvironmentVariableIsEmpty(name); };
#if defined(__unix__) && !defined(__APPLE__)
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    (void)set;
    return true;
#endif
}

// A PDF writer as the current printer, on the paper asked for. Its pages go
// to `path` by the program's file rule once they are all drawn.
std::unique_ptr<QPrinter> MakePdfPrinter(const QString& path, QPageSize::PageSizeId paper)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(paper));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A PDF writer reaches the whole sheet: its hardware margins are 0.
    UseHardwareMargins(*printer);
    return printer;
}

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = ParseOptions(argc, argv, options); status >= 0)
        return status;
    const bool printing = options.print || options.pdf;
    if (!HaveDisplay()) {
        if (!printing) {
            Fail(QStringLiteral("no display to show the window on; --pdf FILE writes the report to a PDF file"));
            return 1;
        }
        // Printing from the command line opens no window, so it needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallo"));
    QApplication::setOrganizationName(QStringLiteral("Tallo"));

    const GameFolder folder(QFile::encodeName(options.folder).toStdString());
    COrvApp app{folder};
    if (options.pdf) {
        // A target that may not or cannot be written is refused before any
        // work is done; the write itself checks again.
        if (auto error = CheckWriteTarget(QFile::encodeName(options.pdfFile).toStdString(), folder)) {
            Fail(CannotWrite(options.pdfFile, QString::fromLocal8Bit(error->message)));
            return 1;
        }
        // The PDF writer is the printer that the metrics measure.
        app.setPrinter(MakePdfPrinter(options.pdfFile, options.paper));
    }
    if (printing) {
        // No window is shown: what would be a message box goes to standard
        // error. A save the scan cannot read is only reported; the job fails
        // only if the printing does.
        app.stopMessageHook = [](const QString& text) { Fail(text); };
        if (!app.InitInstance())
            return 1;
        if (!app.printer()) {
            Fail(app.printServiceSilent() ? SilentPrintServiceText() : QStringLiteral("no printer to print on"));
            return 1;
        }
        const COrvView::PrintResult result = app.mainFrame()->view()->PrintReport(CPrintInfo::Kind::Direct);
        if (result.outcome != PrintOutcome::Printed) {
            if (result.failure && !result.failure->target.isEmpty())
                Fail(CannotWrite(result.failure->target, result.failure->reason));
            else if (result.failure)
                Fail(QStringLiteral("could not print: ") + result.failure->reason);
            else
                Fail(QStringLiteral("printing failed"));
            return 1;
        }
        return app.ExitInstance();
    }

    if (!app.InitInstance())
        return 1;
    app.mainFrame()->show();
    const int status = application.exec();
    return status == 0 ? app.ExitInstance() : status;
}
