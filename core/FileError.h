#pragma once

#include <string>

// A game file that could not be opened: the path exactly as it was opened and
// the system's message for the error.
struct FileError {
    std::string path;
    std::string message;

    // The one-line diagnostic, without the line feed: "<path>: <message>".
    std::string Diagnostic() const { return path + ": " + message; }
};
