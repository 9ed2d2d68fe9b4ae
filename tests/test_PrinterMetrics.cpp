#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "Printers.h"
#include "TestRows.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PrivateCups.h"
#include "core/Metrics.h"
#include "layout/QtDevices.h"
#include "layout/ReportFont.h"


namespace {

struct TraceLog {
    std::vector<std::string> lines;
    TraceSink sink()
    {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// The Generic PDF queue of cups-filters: 18 points (a quarter inch) out of
// reach left and right, 36 points (half an inch) top and bottom.
const MetricsRect kPdfQueueStrips{25, 50, 25, 50};

struct PaperCase : Row {
    QPageSize::PageSizeId paper;
    // As the queue's PPD gives them, in whole points of 1/72 inch.
    int widthPoints;
    int heightPoints;
};

class RealPrinter : public testing::TestWithParam<PaperCase> {
protected:

    void SetUp() override
    {
        cups_ = TestPrivateCups();
        if (!cups_)
            GTEST_SKIP() << "run with --private-cups to measure a real printer";
        if (cups_->unavailable())
            GTEST_SKIP() << "no private CUPS server here: " << cups_->problem();
        ASSERT_TRUE(cups_->running()) << cups_->problem();
    }

    PrivateCups* cups_ = nullptr;
};


TEST_P(RealPrinter, MeasuresThePaperAndTheLinesPerPage)
{
    const PaperCase& c = GetParam();
    std::unique_ptr<QPrinter> printer = MakeDefaultPrinter();
    ASSERT_NE(printer, nullptr) << "the private queue is not the default printer";
    EXPECT_EQ(printer->printerName(), QString::fromLatin1(PrivateCups::kQueue));
    // As Print Setup would: another paper on the application's printer.
    printer->setPageSize(QPageSize(c.paper));
    UseHardwareMargins(*printer);

    const ReportFont font;
    QtDeviceSource devices(font, printer.get());
    PageMetrics metrics;
    TraceLog trace;
    MeasureMetrics(metrics, devices, trace.sink());

    const int res = printer->resolution();
    EXPECT_GE(res, 300) << "not the printer's high resolution";
    EXPECT_TRUE(trace.lines.empty()) << "the screen stood in for the printer";
    EXPECT_NEAR(metrics.physPageSize.cx, c.widthPoints * res / 72.0, 0.5);
    EXPECT_NEAR(metrics.physPageSize.cy, c.heightPoints * res / 72.0, 0.5);
    EXPECT_EQ(metrics.unprintableMargins, kPdfQueueStrips);
    EXPECT_EQ(metrics.printMargins, (MetricsRect{25, 0, 25, 0}));

    // A 10-point face: a little more than 14 hundredths of an inch per line.
    const int lineHeight = metrics.printerCharSize.cy;
    EXPECT_GE(lineHeight, 14);
    EXPECT_LE(lineHeight, 20);
    // Lines between the half-inch page margins, below heading and blank line.
    const int h = MulDiv(lineHeight, res, 100);
    const int margins = 2 * MulDiv(50, res, 100);
    const int expectedLines = (metrics.physPageSize.cy - margins - 2 * h) / h;
    EXPECT_EQ(metrics.linesPerPage, expectedLines);

    std::cout << c.name << ": " << res << " dpi, paper " << metrics.physPageSize.cx << " x "
              << metrics.physPageSize.cy << ", printable " << metrics.printableArea.right << " x "
              << metrics.printableArea.bottom << ", unprintable " << testing::PrintToString(metrics.unprintableMargins)
              << ", print margins " << testing::PrintToString(metrics.printMargins) << ", line height " << lineHeight
              << " (" << h << " dots), " << metrics.linesPerPage << " lines per page\n";
}

INSTANTIATE_TEST_SUITE_P(PdfQueue, RealPrinter,
                         testing::Values(PaperCase{{"Letter"}, QPageSize::Letter, 612, 792},
                                         PaperCase{{"A4"}, QPageSize::A4, 595, 842}),
                         RowName);

// Run with CUPS_SERVER naming a socket that does not exist.
TEST(NoPrinterReachable, TheScreenStandsInAndTheTraceSaysSo)
{
    const char* server = std::getenv("CUPS_SERVER");
    if (!server || std::filesystem::exists(server))
        GTEST_SKIP() << "needs CUPS_SERVER pointing at no server";

    EXPECT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    std::unique_ptr<QPrinter> printer = MakeDefaultPrinter();
    EXPECT_EQ(printer, nullptr);

    static std::vector<QString> debugLog;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                const QString& text) {
        if (type == QtDebugMsg)
            debugLog.push_back(text);
    });
    const ReportFont font;
    QtDeviceSource devices(font, printer.get());
    PageMetrics metrics;
    // Every step that asks for the printer finds none; the trace says so
    // once a run, however often the metrics are measured.
    QLoggingCategory::setFilterRules(QStringLiteral("tallo.printing.debug=true"));
    MeasureMetrics(metrics, devices, DebugTrace());
    MeasureMetrics(metrics, devices, DebugTrace());
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    EXPECT_EQ(debugLog, std::vector<QString>(1, QStringLiteral("No default printer.")));
    EXPECT_EQ(metrics.physPageSize.cy, 0);
    EXPECT_EQ(metrics.printerCharSize, metrics.screenCharSize);
    EXPECT_GE(metrics.linesPerPage, 1);
}

}  // namespace

