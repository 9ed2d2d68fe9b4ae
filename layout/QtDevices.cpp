#include "layout/QtDevices.h"

#include <clocale>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif

#include <QDebug>
#include <QFile>
#include <QDir>
#include <QLocale>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QString>

#include "layout/GameText.h"
#include "layout/ReportFont.h"
#include "layout/TextWidths.h"

namespace {

// The report font measured with Qt's metrics in device pixels, reported in
// logical units.
class FontOnDevice {
public:
    FontOnDevice(const QFont& font, const QPaintDevice* device, int resX, int resY)
        : font_(font), device_(device), metrics_(font, device), resX_(resX), resY_(resY)
    {
    }

    FontMetrics reportFontMetrics() const
    {
        FontMetrics font;
        // Heights and widths are lengths, not coordinates: no sign change.
        font.height = MulDiv(metrics_.height(), 100, resY_);
        font.externalLeading = MulDiv(metrics_.leading(), 100, resY_);
        font.aveCharWidth = MulDiv(metrics_.averageCharWidth(), 100, resX_);
        return font;
    }

    int textWidth(std::string_view text) const { return MulDiv(Widths().width(text), 100, resX_); }
    // The conversion to logical units keeps the order of widths: the
    // widest in pixels is the widest.
    int widestLine(std::span<const std::string_view> lines) const
    {
        return MulDiv(Widths().widest(lines), 100, resX_);
    }

private:
    // The table of widths, made when a text is first measured: the font's
    // metrics alone need none.
    const TextWidths& Widths() const
    {
        if (!widths_)
            widths_.emplace(font_, device_);
        return *widths_;
    }

    QFont font_;
    const QPaintDevice* device_;
    QFontMetrics metrics_;
    mutable std::optional<TextWidths> widths_;
    int resX_;
    int resY_;
};

// The screen at its logical resolution, the one the report view draws at.
class ScreenDevice : public MeasuringDevice {
public:
    ScreenDevice(const ReportFont& font, const QScreen* screen)
        : resX_(screen ? qRound(screen->logicalDotsPerInchX()) : 96),
          resY_(screen ? qRound(screen->logicalDotsPerInchY()) : 96),
          size_(screen ? MetricsSize{screen->geometry().width(), screen->geometry().height()} : MetricsSize{}),
          font_(font.fontForResolution(resY_), nullptr, resX_, resY_)
    {
    }

    int unitsPerInchX() const override { return resX_; }
    int unitsPerInchY() const override { return resY_; }
    MetricsSize paperSize() const override { return {}; }
    MetricsSize printingOffset() const override { return {}; }
    MetricsSize printableSize() const override { return size_; }
    FontMetrics reportFontMetrics() const override { return font_.reportFontMetrics(); }
    int textWidth(std::string_view text) const override { return font_.textWidth(text); }
    int widestLine(std::span<const std::string_view> lines) const override { return font_.widestLine(lines); }

private:
    int resX_;
    int resY_;
    MetricsSize size_;
    FontOnDevice font_;
};

// A printer at its own resolution. The printable area is what the hardware
// margins leave of the paper, whatever margins the printer holds just now.
class PrinterDevice : public MeasuringDevice {
public:
    PrinterDevice(const ReportFont& font, const QPrinter& printer)
        : res_(printer.resolution()), font_(font.fontFor(printer), &printer, res_, res_)
    {
        QPageLayout layout = printer.pageLayout();
        layout.setMode(QPageLayout::StandardMode);
        layout.setMargins(layout.minimumMargins());
        const QRect full = layout.fullRectPixels(res_);
        const QRect paint = layout.paintRectPixels(res_);
        paper_ = MetricsSize{full.width(), full.height()};
        offset_ = MetricsSize{paint.left(), paint.top()};
        printable_ = MetricsSize{paint.width(), paint.height()};
    }

    int unitsPerInchX() const override { return res_; }
    int unitsPerInchY() const override { return res_; }
    MetricsSize paperSize() const override { return paper_; }
    MetricsSize printingOffset() const override { return offset_; }
    MetricsSize printableSize() const override { return printable_; }
    FontMetrics reportFontMetrics() const override { return font_.reportFontMetrics(); }
    int textWidth(std::string_view text) const override { return font_.textWidth(text); }
    int widestLine(std::span<const std::string_view> lines) const override { return font_.widestLine(lines); }

private:
    int res_;
    FontOnDevice font_;
    MetricsSize paper_;
    MetricsSize offset_;
    MetricsSize printable_;
};

}  // namespace

std::unique_ptr<QPrinter> MakeDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Qt starts a printer on a paper of its own choosing; the queue's own
    // default is the paper it prints on unless told otherwise.
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid())
        printer->setPageSize(paper);
    UseHardwareMargins(*printer);
    return printer;
}

QPageSize::PageSizeId LocalePaper()
{
#if defined(__GLIBC__)
    // The C library knows the paper of the locale's LC_PAPER, in
    // millimetres (the application set the locale from the environment).
    const char* locale = std::setlocale(LC_PAPER, nullptr);
    const std::string name = locale ? locale : "C";
    if (name != "C" && name != "POSIX" && !name.starts_with("C.")) {
        const auto width = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH));
        const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT));
        if (width == 216 && height == 279)
            return QPageSize::Letter;
        if (width == 210 && height == 297)
            return QPageSize::A4;
    }
#endif
    // libpaper's choice for the whole system: "a4", "letter".
    QFile papersize(QStringLiteral("/etc/papersize"));
    if (papersize.open(QIODevice::ReadOnly)) {
        const QByteArray name = papersize.read(64).trimmed().toLower();
        if (name == "letter")
            return QPageSize::Letter;
        if (name == "a4")
            return QPageSize::A4;
    }
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

std::unique_ptr<QPrinter> MakeFilePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QDir::home().filePath(QStringLiteral("quests.pdf")));
    printer->setPageSize(QPageSize(LocalePaper()));
    UseHardwareMargins(*printer);
    return printer;
}

void UseHardwareMargins(QPrinter& printer)
{
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

Q_LOGGING_CATEGORY(lcPrinting, "tallo.printing", QtInfoMsg)

TraceSink DebugTrace()
{
    return [](std::string_view line) {
        // Each diagnostic is said once a run: every measuring step that finds
        // no printer would otherwise repeat it.
        static std::set<std::string, std::less<>> said;
        if (!said.insert(std::string(line)).second)
            return;
        if (line.ends_with('\n'))
            line.remove_suffix(1);  // qDebug ends the line itself
        qCDebug(lcPrinting).noquote() << FromGame(line);
    };
}

QtDeviceSource::QtDeviceSource(const ReportFont& font, QPrinter* printer) : font_(font), printer_(printer)
{
}

std::unique_ptr<MeasuringDevice> QtDeviceSource::printerDevice()
{
    // A printer whose driver cannot be had counts as no printer.
    if (!printer_ || !printer_->isValid() || printer_->resolution() < 1)
        return nullptr;
    return std::make_unique<PrinterDevice>(font_, *printer_);
}

std::unique_ptr<MeasuringDevice> QtDeviceSource::screenDevice()
{
    return std::make_unique<ScreenDevice>(font_, QGuiApplication::primaryScreen());
}
