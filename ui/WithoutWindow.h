#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "ui/CommandLine.h"

class GameFolder;

// tallo's runs without a window: the report printed (--print) or written
// to a PDF file (--pdf), the quest map written to a file (--map). Each
// says on standard error what went wrong and returns the exit status; the
// game is `folder`, and `several` the games found where none was taken.
int PrintWithoutWindow(const CommandLine& options, const GameFolder& folder, const std::vector<std::string>& several);
int WriteMapWithoutWindow(const CommandLine& options, const GameFolder& folder,
                          const std::vector<std::string>& several);

// A message meant for a message box, as a line on standard error.
void SayFailure(const QString& message);
// Every line SayFailure said in this run, without the program's name.
const QStringList& SaidFailures();
