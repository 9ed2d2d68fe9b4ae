#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs programs for the tests, the one way every test does: the program as
// found on PATH (or by its path), its arguments, standard output and error
// captured, a time limit after which it is killed.

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not exit normally or in time
    std::string out;
    std::string err;
    bool timedOut = false;
};

struct ProcessOptions {
    std::string workingDirectory;  // empty: the test's own
    // No display to show a window on: DISPLAY, WAYLAND_DISPLAY and
    // QT_QPA_PLATFORM are removed.
    bool withoutDisplay = false;
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    // Run as the user nobody, when the test runs as root.
    bool asNobody = false;
    // Runs in the child just before the program starts (a umask, a limit).
    std::function<void()> inChild;
    int timeoutMilliseconds = 120000;
};

// Every child gets a runtime folder of its own (XDG_RUNTIME_DIR), as a
// desktop session gives one, where the test's environment has none.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// The user the tests drop to, to see what a folder's permissions do.
inline constexpr unsigned kNobody = 65534;
