// The platform helpers on POSIX systems (Linux, macOS).
#include "core/Platform.h"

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

void UseBinaryStandardStreams() {}
