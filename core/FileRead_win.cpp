// The reader on Windows: the Win32 calls, with paths in UTF-16.
#include "core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "core/FileReadSystem.h"
#include "core/Platform.h"

using fileread::ErrorFor;

std::uint8_t* fileread::AllocateBlock(std::size_t& length)
{
    // Large pages on Windows need a privilege that players' accounts lack:
    // the heap's own blocks.
    return static_cast<std::uint8_t*>(std::malloc(length));
}

void fileread::ReleaseBlock(std::uint8_t* data)
{
    std::free(data);
}

namespace {

FileError Win32ErrorFor(const std::string& path, DWORD error)
{
    return FileError{path, MessageOfWin32(error), ErrnoOfWin32(error)};
}

// Opens `path` for reading, sharing it with any writer (the game in DOSBox
// may hold its save open). With `folders`, a folder opens too, so that it can
// be told from a missing file.
HANDLE OpenForReading(const std::string& path, bool folders)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS CreateFileW refuses a folder with an access error, which
    // would read as a file without permission.
    return ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN | (folders ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
}

// Seconds and nanoseconds since 1970 of a FILETIME (100 ns since 1601).
FileTime FileTimeOf(const FILETIME& time)
{
    constexpr std::int64_t kTicksPerSecond = 10000000;
    constexpr std::int64_t kTicksTo1970 = 116444736000000000;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // The result is negative for times before 1970.
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
        kTicksTo1970;
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    // C++ division rounds toward zero, but the nanoseconds must not be negative. One tick before
    // 1970 gives seconds 0 and rest -1, which becomes second -1 and rest 9999999, so 999999900 ns.
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    return FileTime{seconds, static_cast<std::int32_t>(rest * 100)};
}

// "folder\*", the pattern of everything in `path`.
std::wstring EverythingIn(const std::string& path)
{
    // An empty path means the current folder, and the substitute also keeps back() below from
    // being called on an empty string. "C:\saves" becomes "C:\saves\*", while "C:\" gets no second
    // separator.
    const std::string folder = path.empty() ? std::string(".") : path;
    std::wstring pattern = WidePath(folder);
    if (!IsPathSeparator(folder.back()))
        pattern += L'\\';
    return pattern + L'*';
}

bool IsFolderFollowingLinks(const std::wstring& path)
{
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, a link leads to its target, so the attributes
    // are the target's. A link whose target is gone fails to open and counts as no folder.
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(handle);
    return folder;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Opens `path` for reading into `file`, with what the system knows of it in
// `info`, when it is a file on a disk; otherwise leaves nothing open and
// says why.
std::optional<FileError> OpenRegularFile(const std::string& path, HANDLE& file, BY_HANDLE_FILE_INFORMATION& info)
{
    fileread::NoteOpen(path);
    file = OpenForReading(path, true);
    if (file == INVALID_HANDLE_VALUE)
        return Win32ErrorFor(path, ::GetLastError());
    std::optional<FileError> error;
    // A console, a pipe or a printer port named like a save is not a file.
    if (::GetFileType(file) != FILE_TYPE_DISK)
        error = FileError{path, "Not a regular file"};
    else if (!::GetFileInformationByHandle(file, &info))
        error = Win32ErrorFor(path, ::GetLastError());
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        error = ErrorFor(path, EISDIR);
    if (error) {
        ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    return error;
}

} // namespace

std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp)
{
    out.clear();
    HANDLE file = INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (std::optional<FileError> error = OpenRegularFile(path, file, info))
        return error;

    const auto fail = [&](FileError error) {
        ::CloseHandle(file);
        out.clear();
        return error;
    };

    // As on POSIX: the file is read as it is now.
    const std::uint64_t fileSize = SizeOf(info);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, limit));
    if (!out.allocate(wanted))
        return fail(ErrorFor(path, ENOMEM));
    std::uint8_t* data = out.data();
    std::size_t got = 0;
    while (got < wanted) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wanted - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(file, data + got, chunk, &n, nullptr))
            return fail(Win32ErrorFor(path, ::GetLastError()));
        if (n == 0)
            break;
        got += n;
    }
    out.setSize(got);
    ::CloseHandle(file);

    if (stamp)
        *stamp = FileStamp{fileSize, FileTimeOf(info.ftLastWriteTime), 0};
    return std::nullopt;
}

std::optional<FileError> ReadableFile::Open(const std::string& path, FileStamp& stamp)
{
    Close();
    HANDLE file = INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (std::optional<FileError> error = OpenRegularFile(path, file, info))
        return error;
    path_ = path;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = SizeOf(info);
    stamp = FileStamp{size_, FileTimeOf(info.ftLastWriteTime), 0};
    return std::nullopt;
}

void ReadableFile::Close()
{
    if (handle_ != kClosed)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kClosed;
    size_ = 0;
}

std::optional<FileError> ReadableFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into, std::size_t& got) const
{
    got = 0;
    if (handle_ == kClosed)
        return ErrorFor(path_, EBADF);
    while (got < into.size()) {
        // The offset goes with each read, so that no read depends on where
        // the one before left the file's position.
        const std::uint64_t at = offset + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(into.size() - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), into.data() + got, chunk, &n, &where)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            got = 0;
            return Win32ErrorFor(path_, error);
        }
        if (n == 0)
            break;
        got += n;
    }
    return std::nullopt;
}

std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    // Asks by path and opens no handle of its own, so the open observer is not told.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Without an identity, as ReadFileBytes gives it.
    return FileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     FileTimeOf(data.ftLastWriteTime), 0};
}

std::optional<FileIdentity> ReadFileIdentity(const std::string& path)
{
    // Folders open only with backup semantics.
    const HANDLE file = OpenForReading(path, true);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool IsReadableFile(const std::string& path)
{
    fileread::NoteOpen(path);
    const HANDLE file = OpenForReading(path, false);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // The order matters: `info` is looked at only once GetFileInformationByHandle has filled it.
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ::CloseHandle(file);
    return regular;
}

bool IsListableFolder(const std::string& path)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(EverythingIn(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, 0);
    // An ordinary folder yields at least "." here, but a drive's empty root matches nothing and
    // fails with ERROR_FILE_NOT_FOUND. The second test makes sure that a folder really stands
    // there.
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND && IsFolderFollowingLinks(WidePath(path));
    ::FindClose(find);
    return true;
}

bool ListFolderNames(const std::string& path, FolderEntries entries, std::vector<std::string>& names,
                     int& errorNumber, std::string& message)
{
    const auto fail = [&](DWORD error) {
        errorNumber = ErrnoOfWin32(error);
        message = MessageOfWin32(error);
        return false;
    };
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileExW(EverythingIn(path).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // "file\*" fails as a path not found; say what stands there, as
        // opendir does. A folder with nothing at all in it (a drive's root)
        // is no failure.
        const DWORD attributes = ::GetFileAttributesW(WidePath(path.empty() ? std::string(".") : path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(ERROR_DIRECTORY);
        if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES)
            return true;
        return fail(error);
    }
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (entries == FolderEntries::FoldersOnly) {
            bool isDirectory = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                std::wstring full = EverythingIn(path);
                full.pop_back();
                isDirectory = IsFolderFollowingLinks(full + std::wstring(name));
            }
            if (!isDirectory)
                continue;
        }
        names.push_back(Utf8(name));
    } while (::FindNextFileW(find, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        return fail(error);
    return true;
}
