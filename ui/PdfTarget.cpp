/*
 * Makes the QPrinter that writes a PDF file, and picks the paper for a job that names none: the
 * default printer's, else the locale's.
 */
#include "ui/PdfTarget.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "layout/QtDevices.h"
#include "ui/PrintService.h"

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

QPageSize::PageSizeId DefaultPaper()
{
    // A silent service is not asked for a default printer. That case, a null printer and an
    // invalid paper size all end at LocalePaper.
    if (StartPrintService() != PrintServiceState::Silent) {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        const QPageSize paper = printer.isNull() ? QPageSize() : printer.defaultPageSize();
        if (paper.isValid())
            return paper.id();
    }
    return LocalePaper();
}
