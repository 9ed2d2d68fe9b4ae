/*
 * Starts, titles and saves the report, whose content lives in the context's shared state, not in
 * the document. New clears that state and passes on a rebuild plan with a callback that scans the
 * save folder; Save writes the same state out as text. Errors and title changes leave as signals.
 */
#include "ui/OrvDoc.h"

#include <string>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "core/FileWrite.h"
#include "core/ReportPrinter.h"
#include "saves/SaveScan.h"
#include "ui/CoreText.h"

COrvDoc::COrvDoc(const ReportContext& context) : context_(context) {}

bool COrvDoc::OnNewDocument(bool wholeSaveOnly)
{
    DeleteContents();
    // With no name kept, the next Save asks for one instead of overwriting the previous report's
    // file.
    pathName_.clear();
    const auto showStop = [this](const FileError& error) {
        emit stopMessage(FromCore(error.Diagnostic()) + QLatin1Char('\n'));
    };
    RebuildPlan plan;
    plan.emptyFirst = true;
    plan.wholeSaveOnly = wholeSaveOnly;
    // Captures locals by reference, so the plan must not be kept beyond this call.
    plan.chooseSave = [&] {
        // A save folder that cannot be listed is said once, as such; there
        // is no save to build a report of.
        auto error = ScanSaveFolder(context_.state, context_.folder, showStop);
        if (error)
            showStop(*error);
        return error;
    };
    context_.rebuild(plan);
    // True even when the rebuild gave no report; the application keeps the reason.
    return true;
}

void COrvDoc::DeleteContents()
{
    ClearReport(context_.state);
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
            path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save As"), QString(),
                                                QStringLiteral("Text files (*.txt);;All files (*)"));
        if (path.isEmpty())
            return;
    }

    const std::string text = FormatReport(context_.state);
    if (auto error = WriteFileSafely(CorePath(path), context_.folder, text)) {
        if (error->gameFile)
            emit stopMessage(path + QStringLiteral(": this is one of the game's files.\nTallo never writes the "
                                                   "game's files; save the report under another name.\n"));
        else
            emit stopMessage(path + QStringLiteral(": ") + FromCore(error->message) + QLatin1Char('\n'));
        return;
    }
    // Set only after a successful write, so a failed first save asks again; "out/a.txt" gives the
    // title "a.txt".
    pathName_ = path;
    SetTitle(QFileInfo(path).fileName());
}
