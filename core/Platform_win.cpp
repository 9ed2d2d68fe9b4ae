// The platform helpers on Windows.
#include "core/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

std::wstring WidePath(std::string_view utf8)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // Called without a buffer, it returns the number of UTF-16 units needed. As the input's length
    // is given, no terminator is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    // Measured first and converted second, as in WidePath; here the length is in bytes.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // argv serves only when the wide command line cannot be split.
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    // The arguments are copied out as UTF-8 because the wide array is freed before returning.
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string EnvironmentVariable(const char* name)
{
    const wchar_t* value = ::_wgetenv(WidePath(name).c_str());
    return value ? Utf8(value) : std::string();
}

std::vector<std::string> SystemLanguages()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) <= 1)
        return {};
    return {Utf8(name)};
}

bool StandardOutputIsTerminal()
{
    return ::_isatty(::_fileno(stdout)) != 0;
}

void UseBinaryStandardStreams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

int ErrnoOfWin32(unsigned long error)
{
    // Several Win32 errors share one errno value: a file held open by another program
    // (ERROR_SHARING_VIOLATION) reads as EACCES, like a denied access.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        // 0 tells MessageOfWin32 to ask the system for its own text.
        return 0;
    }
}

std::string MessageOfWin32(unsigned long error)
{
    if (const int number = ErrnoOfWin32(error))
        return std::strerror(number);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // here, hence the cast below; it must be released with LocalFree. Inserts such as %1 are left
    // as they are, since no arguments are passed for them.
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A length of 0 means the call failed, which leaves the message empty for the fallback at the
    // end.
    std::string message = length ? Utf8(std::wstring_view(text, length)) : std::string();
    if (text)
        ::LocalFree(text);
    // One line, as every reason is shown: without the system's ".\r\n".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    // An error without a text is still told by its number, as in "Windows error 1234".
    return message.empty() ? "Windows error " + std::to_string(error) : message;
}
