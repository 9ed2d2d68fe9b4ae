#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Printers.h"
#include "TestRows.h"

#include "FixedDevice.h"
#include "core/Metrics.h"


namespace {

// The screen of every case: its font deliberately differs from the printer's
// (line height 16, not 14), so a page computed from the wrong device shows.
const FixedDeviceModel kScreen = FixedScreenModel(96, {1280, 1024}, FontMetrics{15, 1, 8});

// The printer of the worked example: 600 units per inch, 8.5 x 11 inch paper,
// a fifth of an inch out of reach on every side, 14 logical units per line.
const FixedDeviceModel kExamplePrinter =
    FixedPrinterModel(600, {5100, 6600}, {120, 120}, {4860, 6360}, FontMetrics{14, 0, 8});

FixedDeviceModel WithPaper(FixedDeviceModel model, MetricsSize paper, MetricsSize offset, MetricsSize printable)
{
    model.paper = paper;
    model.offset = offset;
    model.printable = printable;
    return model;
}

FixedDeviceModel WithFont(FixedDeviceModel model, FontMetrics font)
{
    model.font = font;
    return model;
}

struct PaginationCase : Row {
    std::optional<FixedDeviceModel> printer;  // empty: no printer, the screen stands in
    FixedDeviceModel screen;
    int linesPerPage;
    MetricsRect unprintableMargins;
    MetricsRect printMargins;
};

class Pagination : public testing::TestWithParam<PaginationCase> {};

TEST_P(Pagination, MeasuresTheLinesPerPage)
{
    const PaginationCase& c = GetParam();
    PageMetrics metrics;
    FixedDeviceSource devices(c.screen, c.printer);

    MeasureMetrics(metrics, devices);

    EXPECT_EQ(metrics.linesPerPage, c.linesPerPage);
    EXPECT_EQ(metrics.unprintableMargins, c.unprintableMargins);
    EXPECT_EQ(metrics.printMargins, c.printMargins);

    // What every measuring leaves, whatever the devices.
    const FixedDeviceModel& measured = c.printer ? *c.printer : c.screen;
    EXPECT_EQ(metrics.physPageSize.cy, measured.paper.cy);
    EXPECT_EQ(metrics.printableArea, (MetricsRect{0, 0, measured.printable.cx, measured.printable.cy}));
    EXPECT_EQ(metrics.printerCharSize.cy, measured.font.height + measured.font.externalLeading);
    EXPECT_EQ(metrics.printerCharSize.cx, measured.font.aveCharWidth);
    EXPECT_EQ(metrics.screenCharSize.cy, c.screen.font.height + c.screen.font.externalLeading);
    EXPECT_EQ(metrics.screenCharSize.cx, c.screen.font.aveCharWidth);
}

const MetricsRect kExampleStrips{20, 20, 20, 20};
const MetricsRect kExampleMargins{30, 30, 30, 30};

INSTANTIATE_TEST_SUITE_P(
    FixedDevices, Pagination,
    testing::Values(
        // T = B = 300, available = 6600 - 600 - 168 = 5832, 5832 / 84 = 69.4.
        PaginationCase{{"WorkedExample"}, kExamplePrinter, kScreen, 69, kExampleStrips, kExampleMargins},
        // available = 818 - 600 - 168 = 50, less than one line of 84.
        PaginationCase{{"LessThanOneLineGivesOne"},
                       WithPaper(kExamplePrinter, {5100, 818}, {120, 120}, {4860, 578}), kScreen, 1, kExampleStrips,
                       kExampleMargins},
        // 0.6 inch out of reach on the left: 10 units beyond the page margin.
        PaginationCase{{"WideStripGivesNegativeMargin"},
                       WithPaper(kExamplePrinter, {5100, 6600}, {360, 120}, {4500, 6360}), kScreen, 69,
                       MetricsRect{60, 20, 40, 20}, MetricsRect{-10, 30, 10, 30}},
        // The screen stands in: no paper, so available = 0 - 100 - 28 = -128
        // and 128 / 14 = 9. The screen's far edges come out as strips of
        // minus its size; the bottom one becomes a magnitude, the right not.
        PaginationCase{{"ScreenStandsInForMissingPrinter"}, std::nullopt,
                       FixedScreenModel(100, {1280, 1024}, FontMetrics{14, 0, 8}), 9,
                       MetricsRect{0, 0, -1280, 1024}, MetricsRect{50, 50, 1330, -974}},
        // h = -7 x 150 / 100 = -10.5, rounded away from zero to -11:
        // available = 1650 - 150 - 22 = 1478, 1478 / 11 = 134 (not 148).
        PaginationCase{{"LineHeightRoundsToNearestDeviceUnit"},
                       FixedPrinterModel(150, {1275, 1650}, {0, 0}, {1275, 1650}, FontMetrics{7, 0, 4}),
                       kScreen, 134, MetricsRect{}, MetricsRect{50, 50, 50, 50}},
        // Half a logical unit of strip on each side rounds up to one.
        PaginationCase{{"HalfUnitStripsRoundAwayFromZero"},
                       FixedPrinterModel(200, {1700, 2200}, {1, 1}, {1697, 2197}, FontMetrics{15, 0, 9}), kScreen, 64,
                       MetricsRect{1, 1, 1, 1}, MetricsRect{49, 49, 49, 49}},
        // A line of no device height counts as one unit, never divides by 0:
        // available = 6600 - 600 - 2 = 5998.
        PaginationCase{{"ZeroLineHeightCountsAsOneUnit"}, WithFont(kExamplePrinter, FontMetrics{0, 0, 8}), kScreen,
                       5998, kExampleStrips, kExampleMargins}),
    RowName);

struct WidestLineCase : Row {
    std::vector<std::string_view> lines;
    int width;  // logical; the screen's characters are 8 wide
};

class WidestLineOf : public testing::TestWithParam<WidestLineCase> {};

TEST_P(WidestLineOf, IsMeasuredOnTheDevice)
{
    const WidestLineCase& c = GetParam();
    FixedDeviceSource devices(kScreen, kExamplePrinter);
    EXPECT_EQ(WidestLine(c.lines, *devices.screenDevice()), c.width);
    // The printer's characters are 8 wide too, but its own device is asked.
    EXPECT_EQ(WidestLine(c.lines, FixedDevice(WithFont(kExamplePrinter, FontMetrics{14, 0, 3}))), c.width / 8 * 3);
}

INSTANTIATE_TEST_SUITE_P(
    FixedDevices, WidestLineOf,
    testing::Values(WidestLineCase{{"NoLines"}, {}, 0},
                    WidestLineCase{{"OnlyBlankLines"}, {"  ", "  "}, 16},
                    WidestLineCase{{"TwoWidestOfEqualWidth"}, {"  ", "abcdef", "abc", "uvwxyz"}, 48},
                    WidestLineCase{{"WidestFirst"}, {"abcdefghij", "abc", "ab"}, 80},
                    WidestLineCase{{"WidestLast"}, {"ab", "abc", "abcdefghij"}, 80}),
    RowName);

// Nothing of one measuring is carried into the next: the same devices give
// the same metrics, from fresh metrics or from those of another printer.
TEST(MeasureMetrics, SameDevicesGiveTheSameMetrics)
{
    PageMetrics fresh;
    FixedDeviceSource devices(kScreen, kExamplePrinter);
    MeasureMetrics(fresh, devices);
    ASSERT_EQ(fresh.linesPerPage, 69);

    PageMetrics again = fresh;
    MeasureMetrics(again, devices);
    EXPECT_EQ(again, fresh);

    PageMetrics other;
    FixedDeviceSource otherDevices(kScreen, FixedPrinterModel(300, {2480, 3508}, {60, 60}, {2360, 3388},
                                                              FontMetrics{10, 2, 6}));
    MeasureMetrics(other, otherDevices);
    ASSERT_NE(other.linesPerPage, 69);
    MeasureMetrics(other, devices);
    EXPECT_EQ(other, fresh);
}

TEST(MeasureMetrics, TracesEachTimeTheScreenStandsInForThePrinter)
{
    PageMetrics metrics;
    FixedDeviceSource devices(kScreen, std::nullopt);
    std::vector<std::string> trace;

    MeasureMetrics(metrics, devices, [&](std::string_view line) { trace.emplace_back(line); });

    // Page geometry, printer text and pagination each ask for the printer.
    EXPECT_EQ(trace, std::vector<std::string>(3, "No default printer.\n"));
    EXPECT_EQ(devices.printerRequests(), 3);
    EXPECT_EQ(metrics.printerCharSize.cy, metrics.screenCharSize.cy);
    EXPECT_EQ(metrics.physPageSize.cy, 0);
}

TEST(MeasureMetrics, WritesNoTraceWithAPrinterAndUsesANewOneNextTime)
{
    PageMetrics metrics;
    FixedDeviceSource devices(kScreen, kExamplePrinter);
    std::vector<std::string> trace;
    const TraceSink sink = [&](std::string_view line) { trace.emplace_back(line); };
    MeasureMetrics(metrics, devices, sink);
    ASSERT_EQ(metrics.linesPerPage, 69);

    // A4 at 600 per inch; the first measuring's figures must not linger.
    devices.setPrinter(FixedPrinterModel(600, {4961, 7016}, {120, 120}, {4721, 6776}, FontMetrics{14, 0, 8}));
    MeasureMetrics(metrics, devices, sink);

    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(metrics.physPageSize.cy, 7016);
    EXPECT_EQ(metrics.linesPerPage, (7016 - 600 - 168) / 84);
}

struct ConversionCase : Row {
    int value;
    int numerator;
    int denominator;
    int result;
};

class MulDivRounding : public testing::TestWithParam<ConversionCase> {};

TEST_P(MulDivRounding, RoundsToNearestWithHalvesAwayFromZero)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.value, c.numerator, c.denominator), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, MulDivRounding,
    testing::Values(ConversionCase{{"Exact"}, 14, 600, 100, 84}, ConversionCase{{"HalfUp"}, 7, 150, 100, 11},
                    ConversionCase{{"NegativeHalfAwayFromZero"}, -7, 150, 100, -11},
                    ConversionCase{{"BelowHalfDown"}, 5, 100, 300, 2}, ConversionCase{{"NegativeDivisor"}, 7, 150, -100, -11},
                    ConversionCase{{"NoOverflowInTheProduct"}, 2'000'000'000, 600, 1000, 1'200'000'000},
                    ConversionCase{{"ZeroDivisorGivesZero"}, 14, 600, 0, 0}),
    RowName);

TEST(Conversions, LogicalYGrowsUpDeviceYDown)
{
    EXPECT_EQ(LogicalToDeviceY(14, 600), -84);
    EXPECT_EQ(DeviceToLogicalY(-84, 600), 14);
    EXPECT_EQ(LogicalToDeviceX(14, 600), 84);
    EXPECT_EQ(DeviceToLogicalX(84, 600), 14);
}

}  // namespace
