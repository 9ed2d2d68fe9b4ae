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
#include <QTemporaryFile>

#include "core/GameFolder.h"
#include "layout/QtDevices.h"
#include "ui/CommandIds.h"
#include "ui/MainFrm.h"
#include "ui/OrvApp.h"
#include "ui/OrvView.h"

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
    std::fprintf(stderr, "tallo: %s\n", message.toLocal8Bit().constData());
}

// Printing from the command line opens no window, so it needs no display:
// without one it runs on the offscreen platform.
void UseOffscreenWithoutDisplay(int argc, char** argv)
{
    bool printing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--print") == 0 || std::strcmp(argv[i], "--pdf") == 0
            || std::strcmp(argv[i], "--paper") == 0)
            printing = true;
    }
    const auto unset = [](const char* name) { return qEnvironmentVariableIsEmpty(name); };
    if (printing && unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A PDF writer as the current printer: the pages go to a temporary file next
// to the target, which takes the target's name only once every page is out.
class PdfTarget {
public:
    explicit PdfTarget(const QString& path) : path_(path), file_(path + QStringLiteral(".XXXXXX")) {}

    // Creates the temporary file; false (with error() set) when the target's
    // folder cannot be written.
    bool open()
    {
        if (!file_.open()) {
            error_ = file_.errorString();
            return false;
        }
        file_.close();
        return true;
    }

    std::unique_ptr<QPrinter> makePrinter(QPageSize::PageSizeId paper) const
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file_.fileName());
        printer->setPageSize(QPageSize(paper));
        printer->setPageOrientation(QPageLayout::Portrait);
        // A PDF writer reaches the whole sheet: its hardware margins are 0.
        UseHardwareMargins(*printer);
        return printer;
    }

    // Gives the written file the target's name; false (with error() set)
    // when that fails, and the temporary file goes.
    bool commit()
    {
        file_.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray from = QFile::encodeName(file_.fileName());
        const QByteArray to = QFile::encodeName(path_);
        // rename() replaces an existing target in one step.
        if (std::rename(from.constData(), to.constData()) != 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        file_.setAutoRemove(false);
        return true;
    }

    const QString& error() const { return error_; }

private:
    QString path_;
    QTemporaryFile file_;  // removed unless committed
    QString error_;
};

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallo"));
    QApplication::setOrganizationName(QStringLiteral("Tallo"));

    // Qt has taken its own options out of the arguments by now.
    const QStringList arguments = QApplication::arguments().mid(1);
    QString folder;
    bool haveFolder = false;
    bool onlyFolders = false;
    bool print = false;
    bool pdf = false;
    QString pdfFile;
    bool havePaper = false;
    QPageSize::PageSizeId paper = QPageSize::Letter;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!onlyFolders && argument == QLatin1String("--print")) {
            print = true;
        } else if (!onlyFolders && argument == QLatin1String("--pdf")) {
            if (i + 1 >= arguments.size())
                return UsageError(QStringLiteral("--pdf needs a FILE"));
            pdf = true;
            pdfFile = arguments[++i];
        } else if (!onlyFolders && argument == QLatin1String("--paper")) {
            if (i + 1 >= arguments.size())
                return UsageError(QStringLiteral("--paper needs Letter or A4"));
            const QString name = arguments[++i];
            if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
                paper = QPageSize::Letter;
            else if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
                paper = QPageSize::A4;
            else
                return UsageError(QStringLiteral("unknown paper ") + name + QStringLiteral(" (Letter or A4)"));
            havePaper = true;
        } else if (!onlyFolders && argument == QLatin1String("--")) {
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

    if (print && pdf)
        return UsageError(QStringLiteral("--print and --pdf exclude each other"));
    if (havePaper && !pdf)
        return UsageError(QStringLiteral("--paper goes with --pdf"));

    COrvApp app{GameFolder(QFile::encodeName(folder).toStdString())};
    std::unique_ptr<PdfTarget> target;
    if (pdf) {
        target = std::make_unique<PdfTarget>(pdfFile);
        if (!target->open()) {
            Fail(QStringLiteral("cannot write ") + pdfFile + QStringLiteral(": ") + target->error());
            return 1;
        }
        // The PDF writer is the printer that the metrics measure.
        app.setPrinter(target->makePrinter(paper));
    }
    if (print || pdf) {
        // No window is shown: what would be a message box goes to standard
        // error, and any message means the job failed.
        bool failed = false;
        app.stopMessageHook = [&failed](const QString& text) {
            Fail(text);
            failed = true;
        };
        if (!app.InitInstance())
            return 1;
        if (!app.printer()) {
            Fail(QStringLiteral("no printer to print on"));
            return 1;
        }
        const PrintOutcome outcome = app.mainFrame()->view()->PrintReport(CPrintInfo::Kind::Direct);
        if (failed || outcome != PrintOutcome::Printed) {
            if (!failed)
                Fail(QStringLiteral("printing failed"));
            return 1;
        }
        if (target && !target->commit()) {
            Fail(QStringLiteral("cannot write ") + pdfFile + QStringLiteral(": ") + target->error());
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
