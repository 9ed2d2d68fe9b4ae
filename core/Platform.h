#pragma once

// The one place where the systems Tallo builds for are told apart. On POSIX
// systems (Linux, macOS) files are read, listed and written with the POSIX
// calls; on Windows with the Win32 calls, which take paths in UTF-16. Paths in
// the program are std::string throughout: bytes as the system gives them on
// POSIX, UTF-8 on Windows, turned into UTF-16 only where a Win32 call is made.
// Where a unit is mostly system calls it has one file for each system
// (FileRead_posix.cpp and FileRead_win.cpp, FileWrite_*, Platform_*), which
// core/CMakeLists.txt chooses; elsewhere the system calls stand together in
// one `#if TALLO_WINDOWS` block.

#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#define TALLO_WINDOWS 1
#else
#define TALLO_WINDOWS 0
#endif

// The last-write time of a struct stat on POSIX systems: st_mtim, which
// macOS calls st_mtimespec.
#if defined(__APPLE__)
#define TALLO_STAT_MTIME st_mtimespec
#else
#define TALLO_STAT_MTIME st_mtim
#endif

// Whether `c` parts the folders of a path: '/' everywhere, '\\' on Windows too.
constexpr bool IsPathSeparator(char c)
{
    return c == '/' || (TALLO_WINDOWS && c == '\\');
}

// `path` as messages show it: with Windows' own separator ('\\') on
// Windows, as it stands elsewhere. The program joins paths with '/', which
// Windows takes too, but a message that mixes both reads as a mistake.
inline std::string NativeSeparators(std::string path)
{
    if constexpr (TALLO_WINDOWS) {
        for (char& c : path)
            if (c == '/')
                c = '\\';
    }
    return path;
}

// The command line's arguments, the program's name first: argv as it stands
// on POSIX; on Windows the UTF-16 command line in UTF-8, since argv there is
// in the ANSI code page and loses any character outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of the environment variable `name`, in UTF-8 on Windows; "" when
// it is not set.
std::string EnvironmentVariable(const char* name);

// The languages the user reads messages in, the one preferred first, as the
// system names them ("de_DE.UTF-8", "de-AT", "fr"): on POSIX the list of
// LANGUAGE, then the locale of messages (LC_ALL, LC_MESSAGES, LANG); on
// Windows the user's language of the system's own texts. Empty when none is
// set, or only the C locale.
std::vector<std::string> SystemLanguages();

// Whether standard output is a terminal (a console on Windows), rather
// than a pipe or a file.
bool StandardOutputIsTerminal();

// Puts standard output and standard error in binary mode, so that on Windows
// too every "\n" goes out as it is: scripts compare the report byte for byte.
// Nothing to do on POSIX.
void UseBinaryStandardStreams();

#if !TALLO_WINDOWS
// Writes all of `bytes` to the descriptor `fd`, again after an interrupted
// write. False, with errno saying why, when a write fails or takes nothing.
bool WriteFully(int fd, std::string_view bytes);
#endif

#if TALLO_WINDOWS
// UTF-8 to UTF-16 and back, for the Win32 calls. Bytes that are not UTF-8
// become U+FFFD.
std::wstring WidePath(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The errno value that means what a Win32 error means, where the C library
// has a text for it (ENOENT for ERROR_PATH_NOT_FOUND ...); 0 for the others.
int ErrnoOfWin32(unsigned long error);
// The reason to show for a Win32 error: the C library's text of its errno
// value where there is one, so that messages read as on POSIX ("No such file
// or directory"), else the system's own message.
std::string MessageOfWin32(unsigned long error);
#endif
