#pragma once

#include <memory>

#include <QPageSize>
#include <QString>

class QPrinter;

// A PDF writer to stand as the current printer for tallo --pdf, on the paper
// asked for, with the whole sheet as its printable area. Its pages go to
// `path` by the program's file rule once they are all drawn.
std::unique_ptr<QPrinter> MakePdfPrinter(const QString& path, QPageSize::PageSizeId paper);

// The paper a job goes on when none is named: the default printer's (a
// print service that does not answer has none), or without one the
// locale's (see LocalePaper).
QPageSize::PageSizeId DefaultPaper();
