#pragma once

#include <string>

#include "core/Platform.h"

// A game file that could not be opened: the path exactly as it was opened and
// the system's message for the error.
struct FileError {
    std::string path;
    std::string message;
    int number = 0;  // the system's error number (errno), 0 for a reason of the program's own

    // The one-line diagnostic, without the line feed: "<path>: <message>",
    // the path with the system's own separators.
    std::string Diagnostic() const { return NativeSeparators(path) + ": " + message; }
};
