#pragma once

#include <vector>

#include <QFile>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "Process.h"

// Reading back what went onto PDF pages, with poppler's pdftotext.

inline bool HavePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of a PDF as pdftotext lays it out, each page ended by a form feed.
inline ProcessResult PdfToText(const QString& path)
{
    return RunProcess("pdftotext", {"-layout", QFile::encodeName(path).toStdString(), "-"});
}

// The text of each page of a PDF; one entry saying so when pdftotext fails.
inline QStringList PdfPageTexts(const QString& path)
{
    const ProcessResult run = PdfToText(path);
    if (run.status != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromStdString(run.err)};
    QStringList pages = QString::fromUtf8(QByteArray::fromStdString(run.out)).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();  // the form feed after the last page
    return pages;
}

// Every word of a PDF with the box it takes on its page, in points from the
// page's top left corner, as pdftotext -bbox gives them; none when pdftotext
// fails.
struct PdfWord {
    int page = 0;  // from 1
    QSizeF paper;
    QRectF box;
    QString text;
};

inline std::vector<PdfWord> PdfWords(const QString& path)
{
    const ProcessResult run = RunProcess("pdftotext", {"-bbox", QFile::encodeName(path).toStdString(), "-"});
    std::vector<PdfWord> words;
    if (run.status != 0)
        return words;
    static const QRegularExpression pageTag(QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordTag(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    QSizeF paper;
    for (const QString& line : QString::fromUtf8(QByteArray::fromStdString(run.out)).split(QLatin1Char('\n'))) {
        if (const auto m = pageTag.match(line); m.hasMatch()) {
            ++page;
            paper = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else if (const auto w = wordTag.match(line); w.hasMatch()) {
            const QPointF from(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF to(w.captured(3).toDouble(), w.captured(4).toDouble());
            QString text = w.captured(5);
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            words.push_back({page, paper, QRectF(from, to), text});
        }
    }
    return words;
}

// The words that reach into the half-inch margins at the left, the right or
// the bottom of their page (half a point of slack), each as "page p: word".
inline QStringList WordsOutsideTheMargins(const std::vector<PdfWord>& words)
{
    constexpr double kMargin = 36.0;  // half an inch, in points
    constexpr double kSlack = 0.5;
    QStringList outside;
    for (const PdfWord& word : words) {
        if (word.box.left() < kMargin - kSlack || word.box.right() > word.paper.width() - kMargin + kSlack ||
            word.box.bottom() > word.paper.height() - kMargin + kSlack)
            outside << QStringLiteral("page %1: %2").arg(word.page).arg(word.text);
    }
    return outside;
}

// Every word of the PDF lies inside its page's margins (in a QtTest
// function).
#define EXPECT_INSIDE_THE_MARGINS(words)                                                   \
    do {                                                                                   \
        const QStringList outside = WordsOutsideTheMargins(words);                         \
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("outside the margins: ") +   \
                                               outside.join(QStringLiteral(", "))));       \
    } while (false)
