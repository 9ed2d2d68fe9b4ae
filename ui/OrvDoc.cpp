#include "ui/OrvDoc.h"

#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "core/ReportPrinter.h"
#include "core/FileWrite.h"
#include "core/GameFolder.h"
#include "saves/SaveScan.h"
#include "ui/CommandIds.h"
#include "ui/MainFrm.h"
#include "ui/OrvApp.h"

COrvDoc::COrvDoc(COrvApp& app) : app_(app)
{
    MapCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
}

bool COrvDoc::OnNewDocument()
{
    DeleteContents();
    pathName_.clear();
    ClearReport(app_.state());
    app_.RecomputeMetrics();
    const auto showStop = [this](const FileError& error) {
        app_.ShowStop(QString::fromLocal8Bit(error.Diagnostic()) + QLatin1Char('\n'));
    };
    // A save folder that cannot be listed is said once, as such; there is no
    // save to build a report of.
    if (auto error = ScanSaveFolder(app_.state(), app_.folder(), showStop)) {
        showStop(*error);
        return true;
    }
    app_.BuildReport();
    return true;
}

void COrvDoc::DeleteContents()
{
    ClearReport(app_.state());
}

void COrvDoc::SetTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
}

void COrvDoc::UpdateAllViews()
{
    emit viewsNeedUpdate();
}

void COrvDoc::OnFileSave()
{
    QString path = pathName_;
    if (path.isEmpty()) {
        if (askSaveName)
            path = askSaveName();
        else
            path = QFileDialog::getSaveFileName(app_.mainFrame(), QStringLiteral("Save As"), QString(),
                                                QStringLiteral("Text files (*.txt);;All files (*)"));
        if (path.isEmpty())
            return;
    }
    const std::string text = FormatReport(app_.state());
    if (auto error = WriteFileSafely(QFile::encodeName(path).toStdString(), app_.folder(), text)) {
        if (error->gameFile)
            app_.ShowStop(path + QStringLiteral(": this is one of the game's files.\nTallo never writes the game's "
                                                "files; save the report under another name.\n"));
        else
            app_.ShowStop(path + QStringLiteral(": ") + QString::fromLocal8Bit(error->message) + QLatin1Char('\n'));
        return;
    }
    pathName_ = path;
    SetTitle(QFileInfo(path).fileName());
}
