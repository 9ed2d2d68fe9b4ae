// The platform helpers on POSIX systems (Linux, macOS).
#include "core/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <unistd.h>

bool WriteFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller to report.
            if (n == 0)
                errno = EIO;
            return false;
        }
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string EnvironmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer, which getenv returns for an unset
    // variable.
    return value ? std::string(value) : std::string();
}

std::vector<std::string> SystemLanguages()
{
    // The locale of messages as the C library takes it: the first of these
    // that is set.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = EnvironmentVariable(name);
        if (!locale.empty())
            break;
    }
    // As GNU gettext has it, LANGUAGE counts only beside a locale other
    // than C.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return {};
    std::vector<std::string> languages;
    const std::string list = EnvironmentVariable("LANGUAGE");
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            languages.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    languages.push_back(locale);
    return languages;
}

bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

void UseBinaryStandardStreams() {}
