#pragma once

#include <memory>
#include <string>

#include <QPrinter>
#include <QTest>

#include "TempGameFolder.h"
#include "FixedDevice.h"
#include "layout/ReportFont.h"
#include "tools/SaveBuilder.h"
#include "ui/CurrentPrinter.h"
#include "ui/MainWindow.h"
#include "ui/ReportDocument.h"
#include "ui/ReportView.h"
#include "ui/Settings.h"

// Fixed devices, so that a page holds a known number of lines whatever the
// test machine's fonts and printers.
//
// The printer: 100 units per inch and paper 212 units high. With the default
// half-inch margins (50 + 50) and a line height of 14, the page has room for
// (212 - 100 - 2 * 14) / 14 = 6 report lines below its heading.
inline constexpr int kLinesPerPage = 6;
inline constexpr int kAveCharWidth = 8;  // logical units; every character

inline std::unique_ptr<FixedDeviceSource> SixLinePages()
{
    const FontMetrics font{14, 0, kAveCharWidth};
    return std::make_unique<FixedDeviceSource>(
        FixedScreenModel(100, {1024, 768}, font),
        FixedPrinterModel(100, {850, 212}, {0, 0}, {850, 212}, font));
}

// DeliverQuests (TempGameFolder.h): each quest takes two lines and a
// separator, so two quests fill a page of six lines: 6 quests make 3 pages,
// 1 quest one page.

// A PDF printer writing to `path`, to stand in for the current printer.
inline std::unique_ptr<QPrinter> PdfFilePrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

// A game folder with the item list and the given saves, the first the
// oldest, and the window on it: its document, its current printer measured
// on the fixed devices, and the window itself (not shown).
struct UiGame {
    TempGameFolder folder;
    std::unique_ptr<FixedDeviceSource> devices = SixLinePages();
    ReportFont font;
    std::unique_ptr<CurrentPrinter> printer;
    std::unique_ptr<ReportDocument> document;
    std::unique_ptr<MainWindow> window;
    // The view the window opens on: the report, which most tests are of;
    // none leaves it to the settings (the quest log at a first start).
    std::optional<WindowView> opensOn = WindowView::Report;

    // Writes SAVES/DKSAVE<suffix>.SAV, written `second` seconds into 2020.
    void writeSave(const std::string& suffix, const SaveBuilder& save, int second)
    {
        const std::string path = "SAVES/DKSAVE" + suffix + ".SAV";
        folder.writeSave(path, save);
        folder.setModified(path, (1577836800LL + second) * 1000000000LL);
    }

    // Opens the window on the folder, with the item list unless `withItems`
    // is off, and loads the newest save as the program does at its start;
    // the message boxes are recorded.
    MainWindow& start(bool withItems = true)
    {
        if (withItems)
            folder.writeItems(NumberedItems(8));
        printer = std::make_unique<CurrentPrinter>(font, devices.get());
        document = std::make_unique<ReportDocument>(GameFolder(folder.root()));
        document->setPrintsBuildFailures(false);
        if (opensOn)
            Settings().setWindowView(*opensOn);
        window = std::make_unique<MainWindow>(*document, *printer, font);
        window->stopMessageHook = [this](const QString& text) { messages.append(text); };
        document->reloadNewest();
        return *window;
    }

    MainWindow& frame() { return *window; }
    ReportView& view() { return *window->view(); }

    QStringList messages;
};
