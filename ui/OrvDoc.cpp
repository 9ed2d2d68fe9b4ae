#include "ui/OrvDoc.h"

#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include "core/ReportPrinter.h"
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

bool COrvDoc::IsGameFile(const QString& path) const
{
    const GameFolder& folder = app_.folder();
    const QFileInfo chosen(path);
    const QString gameDir = QDir(folder.root().empty() ? QStringLiteral(".") : QFile::decodeName(folder.root().c_str()))
                                .canonicalPath();
    const QString chosenDir = chosen.absoluteDir().canonicalPath();
    const std::string name = QFile::encodeName(chosen.fileName()).toStdString();

    // The item list in any case: the folder lookup ignores case, so a new
    // "DARKLAND.LST" could stand in for the game's own.
    if (chosenDir == gameDir && EqualsIgnoringCase(name, "darkland.lst"))
        return true;
    // Anything in the save folder, whatever case that folder is spelt in.
    const QFileInfo dirInfo(chosenDir);
    if (dirInfo.absolutePath() == gameDir
        && EqualsIgnoringCase(QFile::encodeName(dirInfo.fileName()).toStdString(), "SAVES"))
        return true;
    // A link elsewhere that leads to the item list.
    const QString itemList = QFileInfo(QFile::decodeName(folder.pathFor(folder.itemListName()).c_str())).canonicalFilePath();
    return !itemList.isEmpty() && chosen.canonicalFilePath() == itemList;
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
    if (IsGameFile(path)) {
        app_.ShowStop(path + QStringLiteral(
                                 ": this is one of the game's files.\nTallo never writes the game's files; "
                                 "save the report under another name.\n"));
        return;
    }

    const std::string text = FormatReport(app_.state());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        app_.ShowStop(path + QStringLiteral(": ") + file.errorString() + QLatin1Char('\n'));
        return;
    }
    pathName_ = path;
    SetTitle(QFileInfo(path).fileName());
}
