#pragma once

#include <QFile>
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
    QStringList pages = QString::fromLatin1(QByteArray::fromStdString(run.out)).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();  // the form feed after the last page
    return pages;
}
