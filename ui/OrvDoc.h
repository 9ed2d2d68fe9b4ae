#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "ui/ReportContext.h"

// The document. The report itself lives in the application's ReportState;
// the document ties it to New (rescan, rebuild) and to Save, keeps the title
// that the caption shows and the name the report was last saved under.
class COrvDoc : public QObject {
    Q_OBJECT

public:
    explicit COrvDoc(const ReportContext& context);

    // Empties the report, recomputes the metrics, scans the save folder and
    // builds the report of the newest save. With `wholeSaveOnly`, a save
    // that ends before its own counts say (one the game is still writing)
    // gives no report. Always true.
    bool OnNewDocument(bool wholeSaveOnly = false);
    // Empties the report; lineCount follows, so nothing draws stale lines.
    void DeleteContents();

    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title);
    // The file the report was last saved to; empty until the first Save.
    const QString& GetPathName() const { return pathName_; }
    // Every view sets its scroll sizes again and repaints.
    void UpdateAllViews();

    // Save: writes the report as plain text. Asks for a name the first time
    // after a New; refuses the game's own files.
    void OnFileSave();
    // Asks for the file to save to; an empty result cancels. Replaced by the
    // tests; by default the save dialog, which confirms an overwrite.
    std::function<QString()> askSaveName;

signals:
    void titleChanged();
    void viewsNeedUpdate();
    // Something the user must be told, in a message box with the stop icon.
    void stopMessage(const QString& text);

private:
    ReportContext context_;
    QString title_;
    QString pathName_;
};
