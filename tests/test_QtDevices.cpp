#include <gtest/gtest.h>

#include "TestRows.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/Metrics.h"
#include "layout/QtDevices.h"
#include "layout/ReportFont.h"
#include "layout/GameText.h"
#include "layout/TextWidths.h"

namespace {

// An image that reports `dpi` as its resolution, as a stand-in paint device.
QImage DeviceAt(int dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

struct FaceCase : Row {
    const char* face;
};

class ReportFontFace : public testing::TestWithParam<FaceCase> {};

TEST_P(ReportFontFace, ResolvesToAFixedPitchFace)
{
    const ReportFont font(QString::fromLatin1(GetParam().face));
    const QImage device = DeviceAt(96);
    const QFontInfo resolved(font.fontFor(device));

    EXPECT_TRUE(resolved.fixedPitch()) << "resolved to " << resolved.family().toStdString();
    EXPECT_FALSE(resolved.italic());
    EXPECT_EQ(resolved.weight(), QFont::Normal);
}

INSTANTIATE_TEST_SUITE_P(Faces, ReportFontFace,
                         testing::Values(FaceCase{{"CourierNew"}, "Courier New"},
                                         FaceCase{{"MissingFace"}, "Tallo No Such Face"},
                                         FaceCase{{"ProportionalFace"}, "Liberation Sans"}),
                         RowName);

TEST(ReportFont, IsCourierNewOrItsMetricCompatibleSubstitute)
{
    const ReportFont font;
    const QString family = QFontInfo(font.font()).family();
    EXPECT_TRUE(family == QStringLiteral("Courier New") || family == QStringLiteral("Liberation Mono"))
        << family.toStdString() << " (fonts-liberation missing?)";
}

struct SizeCase : Row {
    int dpi;
    int pixelSize;  // 14 logical units = 0.14 inch
};

class ReportFontSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ReportFontSize, IsFourteenHundredthsOfAnInchOnEveryDevice)
{
    const SizeCase& c = GetParam();
    const ReportFont font;
    const QImage device = DeviceAt(c.dpi);

    const QFont sized = font.fontFor(device);

    EXPECT_EQ(sized.pixelSize(), c.pixelSize);
    EXPECT_EQ(QFontInfo(sized).pixelSize(), c.pixelSize);
    // The line (ascent + descent) is taller than the em square, but not by much.
    const int lineHeight = QFontMetrics(sized).height();
    EXPECT_GE(lineHeight, c.pixelSize);
    EXPECT_LE(lineHeight, c.pixelSize * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ReportFontSize,
                         testing::Values(SizeCase{{"Screen96"}, 96, 13}, SizeCase{{"Screen144"}, 144, 20},
                                         SizeCase{{"Printer300"}, 300, 42}, SizeCase{{"Printer600"}, 600, 84},
                                         SizeCase{{"Printer1200"}, 1200, 168}),
                         RowName);

TEST(QtDeviceSource, ScreenStandsInWithoutAPrinter)
{
    const ReportFont font;
    QtDeviceSource devices(font, nullptr);
    const std::vector<std::string_view> lines = {"abc", "abcdefghij", "\xe4\xf6\xfc\xdf\xc4\xd6\xdc\xe9\xe8\xea", "  "};
    PageMetrics metrics;
    std::vector<std::string> trace;

    MeasureMetrics(metrics, devices, [&](std::string_view line) { trace.emplace_back(line); });

    EXPECT_EQ(trace, std::vector<std::string>(3, "No default printer.\n"));
    EXPECT_EQ(metrics.physPageSize.cx, 0);
    EXPECT_EQ(metrics.physPageSize.cy, 0);
    EXPECT_EQ(metrics.printerCharSize.cy, metrics.screenCharSize.cy);

    // The screen's report font, measured independently.
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    const QFontMetrics screenFont(font.fontForResolution(dpi));
    const int lineHeight = metrics.screenCharSize.cy;
    EXPECT_NEAR(lineHeight, (screenFont.height() + screenFont.leading()) * 100.0 / dpi, 1.0);
    EXPECT_GE(lineHeight, 14);
    EXPECT_LE(lineHeight, 20);

    // Fixed pitch: the ten-character lines are the widest, whatever their
    // bytes, and as wide as ten average characters.
    const int widest = WidestLine(lines, *devices.screenDevice());
    EXPECT_NEAR(widest, screenFont.horizontalAdvance(QString(10, u'x')) * 100.0 / dpi, 1.0);
    EXPECT_NEAR(widest, 10 * metrics.screenCharSize.cx, 10);

    // No paper: available = -(T + B) - 2|h|, all in screen pixels.
    const int h = MulDiv(lineHeight, dpi, 100);
    const int margins = 2 * MulDiv(50, dpi, 100);
    EXPECT_EQ(metrics.linesPerPage, (margins + 2 * h) / h);
}

// The diagnostics go to their own category's debug log, which is off unless
// the logging rules turn it on: a run says nothing of a missing printer.
TEST(DebugTrace, WritesTheLineToItsCategoryWhenAskedFor)
{
    static std::vector<std::tuple<QtMsgType, QString, QString>> messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            messages.emplace_back(type, QString::fromLatin1(context.category), text);
        });

    DebugTrace()("Nothing said by default.\n");
    EXPECT_TRUE(messages.empty());
    QLoggingCategory::setFilterRules(QStringLiteral("tallo.printing.debug=true"));
    DebugTrace()("No default printer.\n");
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::get<0>(messages[0]), QtDebugMsg);
    EXPECT_EQ(std::get<1>(messages[0]), QStringLiteral("tallo.printing"));
    EXPECT_EQ(std::get<2>(messages[0]), QStringLiteral("No default printer."));
}

}  // namespace

namespace {

// Lines of the bytes a save can hold: plain text, letters above 0x7F,
// control bytes, the soft hyphen and DEL, and bytes at random.
std::vector<std::string> OddLines()
{
    std::vector<std::string> lines = {"", "Get Heiltrank from Aachen  (no limit from 1400/01/01)",
                                      "K\xF6ln \xC4rger \xDF\xE9\xFF\xA0\xA1", "K{ln [rger Stra_burg \\d ]b \x1F",
                                      std::string("tab\there"),
                                      std::string("nul\0byte", 8), "soft\xADhyphen", "del\x7F", "c1 \x80\x85\x9F"};
    for (int b = 0; b < 256; ++b)
        lines.push_back(std::string(3, static_cast<char>(b)) + "x");
    std::uint32_t seed = 12345;
    for (int n = 0; n < 400; ++n) {
        std::string line;
        const int length = 1 + n % 150;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            line += static_cast<char>((seed >> 16) & 0xFF);
        }
        lines.push_back(line);
    }
    return lines;
}

class TextWidthTable : public testing::TestWithParam<int> {};

// The table's sums are the widths a text layout of each whole line gives, as
// the line is drawn: its bytes the characters of the game's character set.
TEST_P(TextWidthTable, MeasuresEveryLineAsTheTextLayoutDoes)
{
    const QImage device = DeviceAt(GetParam());
    const QFont font = ReportFont().fontForResolution(GetParam());
    const TextWidths widths(font, &device);
    const QFontMetrics metrics(font, &device);
    for (const std::string& line : OddLines())
        ASSERT_EQ(widths.width(line), metrics.horizontalAdvance(FromGame(line)))
            << testing::PrintToString(line);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TextWidthTable, testing::Values(96, 144, 300, 1200),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

// Lines of which the widest is wanted, and which of them a wrong shortcut
// would pass over: `wider` is a line that must be wider than `than`, a
// longer one.
struct WidestCase : Row {
    std::vector<std::string> lines;
    std::string wider;
    std::string than;
};

class WidestOfLines : public testing::TestWithParam<WidestCase> {};

// The widest of any lines is the widest width() gives, however many lines
// there are, whichever are longest, and whatever bytes they hold: a
// shorter line with bytes measured whole (a tab, control bytes) or beyond
// ASCII may be the wider one.
TEST_P(WidestOfLines, IsTheWidestOfEach)
{
    const WidestCase& c = GetParam();
    for (const int dpi : {96, 1200}) {
        const QImage device = DeviceAt(dpi);
        const TextWidths widths(ReportFont().fontForResolution(dpi), &device);
        if (!c.wider.empty()) {
            ASSERT_GT(widths.width(c.wider), widths.width(c.than)) << dpi;
        }
        std::vector<std::string_view> lines(c.lines.begin(), c.lines.end());
        int expected = 0;
        for (const std::string& line : c.lines)
            expected = std::max(expected, widths.width(line));
        EXPECT_EQ(widths.widest(lines), expected) << dpi;
        // In either order.
        std::reverse(lines.begin(), lines.end());
        EXPECT_EQ(widths.widest(lines), expected) << dpi;
    }
}

WidestCase OddLinesCase()
{
    return WidestCase{{"OddLines"}, OddLines(), {}, {}};
}

WidestCase ManyPlainLinesCase()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(std::string(static_cast<std::size_t>(10 + i % 70), static_cast<char>('a' + i % 26)));
    return WidestCase{{"ManyPlainLines"}, lines, {}, {}};
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WidestOfLines,
    testing::Values(WidestCase{{"NoLines"}, {}, {}, {}}, WidestCase{{"OneEmptyLine"}, {""}, {}, {}},
                    WidestCase{{"TabsWiderThanALongerLine"}, {"abcdefghij", "\t\t\t", "abc"}, "\t\t\t", "abcdefghij"},
                    WidestCase{{"ControlBytesAmongPlainLines"},
                               {"Get Item1 from Aachen", std::string("\x01\x02\x1B", 3), "ab", std::string(21, ' ')},
                               {}, {}},
                    WidestCase{{"LettersBeyondAsciiAmongPlainLines"},
                               {"K\xF6ln \xC4rger", "Koeln Aerger", "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"}, {}, {}},
                    WidestCase{{"ALineOfMoreThan4096Bytes"}, {"abc", std::string(5000, 'i'), std::string(4000, 'W')}, {}, {}},
                    OddLinesCase(), ManyPlainLinesCase()),
    RowName);

} // namespace
