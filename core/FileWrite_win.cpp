// The file writer on Windows, the same rules in Windows' terms.
//
// A name is taken as the system takes it: trailing dots and spaces dropped,
// a short name or another case of an existing file resolved to that file,
// "file:stream" refused as no file of its own. The game's files are known by
// identity, the volume's serial number and the file index. The target's
// folder is held open while it is checked and written, shared for reading
// and writing but not for deleting, so that it cannot be renamed or removed
// (nor, as Windows keeps open folders' paths, any folder above it) until
// the file is in place. The temporary file replaces the target with
// MoveFileEx, which replaces an existing file where a plain rename would
// not; an existing target's access rights and hidden and system attributes
// are kept instead of permission bits, and a new one gets its folder's;
// Ctrl+C or closing the console takes the temporary file with it, and one
// that a killed program left is removed by the next write into its folder,
// once its process is gone (the boot is told by the system's count of its
// boots).

#include "core/FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>

#include "core/FileWriteRule.h"
#include "core/Platform.h"

namespace filewrite {

namespace {

constexpr int kMaxLinks = 40;  // as POSIX kernels' own limit for one lookup
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle closed when it goes.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            if (handle_ != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle_);
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

WriteError Win32Error(const std::string& target, DWORD error)
{
    return Refusal(target, MessageOfWin32(error));
}

// A handle to look at what stands at `path`, links followed; a folder opens
// too.
HANDLE OpenToLookAt(const std::string& path)
{
    return ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the system knows an open file by, links resolved and every name
// spelled as on disk; without the "\\?\" of the system's long form.
std::optional<std::string> FinalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\" + path.substr(7);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    return Utf8(path);
}

std::optional<std::string> RealPath(const std::string& path, DWORD& error)
{
    const HANDLE handle = OpenToLookAt(path);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ::GetLastError();
        return std::nullopt;
    }
    std::optional<std::string> resolved = FinalPath(handle);
    if (!resolved)
        error = ::GetLastError();
    ::CloseHandle(handle);
    return resolved;
}

std::optional<FileId> IdOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<FileId> IdOf(const std::string& path)
{
    const Handle handle(OpenToLookAt(path));
    return handle ? IdOf(handle.get()) : std::nullopt;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder + (IsPathSeparator(folder.back()) ? "" : "\\") + name;
}

// An entry of a folder as its listing gives it.
struct Entry {
    std::string name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;  // last written, in 100 ns since 1601
};

// The entries of a folder, without "." and ".."; none when it cannot be
// listed.
std::optional<std::vector<Entry>> ListEntries(const std::string& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW(WidePath(Join(folder, "*")).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<Entry> entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({Utf8(name), found.dwFileAttributes,
                               (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                               (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                   found.ftLastWriteTime.dwLowDateTime});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return entries;
}

constexpr std::uint64_t kTicksPerSecond = 10000000;

// The entries named as the game's files, with their sizes and last-write
// times: what tells a copy of them.
std::vector<Fingerprint> FingerprintsIn(const std::vector<Entry>& entries)
{
    std::vector<Fingerprint> files;
    for (const Entry& entry : entries)
        if (IsGameName(entry.name) && !(entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({entry.name, entry.size, static_cast<std::int64_t>(entry.modified / kTicksPerSecond)});
    return files;
}

GameIds FindGameFiles(const GameFolder& game)
{
    GameIds ids;
    const Handle root(OpenToLookAt(game.root().empty() ? std::string(".") : game.root()));
    const std::optional<std::string> path = root ? FinalPath(root.get()) : std::nullopt;
    ids.root = root ? IdOf(root.get()) : std::nullopt;
    if (!ids.root || !path)
        return ids;
    // Every entry named as the save folder or the item list; in any case,
    // as a folder Windows keeps case-sensitive may hold both spellings.
    std::optional<std::vector<Entry>> entries = ListEntries(*path);
    if (!entries)
        entries = std::vector<Entry>{{game.saveFolderName()}, {game.itemListName()}};
    for (Fingerprint& file : FingerprintsIn(*entries))
        if (IsGameFolderName(file.name))
            ids.rootFiles.push_back(std::move(file));
    for (const Entry& found : *entries) {
        const std::string entry = Join(*path, found.name);
        if (EqualsIgnoringCase(found.name, kItemList)) {
            if (const std::optional<FileId> id = IdOf(entry))
                ids.itemLists.push_back(*id);
        } else if (EqualsIgnoringCase(found.name, kSaveFolder)) {
            const std::optional<FileId> id = IdOf(entry);
            if (!id)
                continue;
            ids.saveFolders.push_back(*id);
            const std::vector<Entry> saves = ListEntries(entry).value_or(std::vector<Entry>{});
            for (const Entry& save : saves)
                if (const std::optional<FileId> saveId = IdOf(Join(entry, save.name)))
                    ids.saves.push_back(*saveId);
            for (Fingerprint& file : FingerprintsIn(saves))
                if (IsSaveName(file.name))
                    ids.saveFiles.push_back(std::move(file));
        }
    }
    return ids;
}

bool IsAbsolute(const std::string& path)
{
    return (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) ||
           (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]));
}

// Where the symbolic link at `path` leads, as it is written in the link.
std::optional<std::string> ReadLink(const std::string& path)
{
    const HANDLE handle =
        ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The symbolic link's reparse data, as the system hands it out.
    struct SymbolicLink {
        ULONG tag;
        USHORT dataLength;
        USHORT reserved;
        USHORT substituteOffset, substituteLength, printOffset, printLength;
        ULONG flags;
        WCHAR names[1];
    };
    alignas(SymbolicLink) unsigned char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD got = 0;
    const bool read = ::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got,
                                        nullptr);
    ::CloseHandle(handle);
    const auto* link = reinterpret_cast<const SymbolicLink*>(buffer);
    if (!read || got < offsetof(SymbolicLink, names) || link->tag != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    const bool printed = link->printLength > 0;
    const std::size_t offset = printed ? link->printOffset : link->substituteOffset;
    const std::size_t length = printed ? link->printLength : link->substituteLength;
    if (offsetof(SymbolicLink, names) + offset + length > got)
        return std::nullopt;
    std::wstring_view name(link->names + offset / sizeof(WCHAR), length / sizeof(WCHAR));
    if (name.starts_with(L"\\??\\"))
        name.remove_prefix(4);
    return Utf8(name);
}

enum class Kind { Missing, File, Folder, Device };

// A name as the system takes it: without trailing dots and spaces, so that
// "darkland.lst." is the item list.
std::string SystemName(std::string name)
{
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    return name;
}

// The file a write to `target` lands on, as on POSIX: every link followed
// (also a dangling one), and the folder made canonical. `kind` says what
// stands there now; `names` gets every name on the way, the one given
// first. The folder must exist; the file need not.
std::optional<std::string> ResolveTarget(const std::string& target, Kind& kind, std::vector<std::string>& names,
                                         std::string& reason)
{
    std::string path = target;
    kind = Kind::Missing;
    for (int hops = 0;; ++hops) {
        names.push_back(SystemName(BaseName(path)));
        const HANDLE handle = OpenToLookAt(path);
        if (handle != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info{};
            if (::GetFileType(handle) != FILE_TYPE_DISK)
                kind = Kind::Device;
            else if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                kind = Kind::Folder;
            else
                kind = Kind::File;
            // The system's own name for it: links resolved, a short name or
            // a name in other case spelled as on disk.
            std::optional<std::string> final = kind == Kind::Device ? std::nullopt : FinalPath(handle);
            ::CloseHandle(handle);
            if (final)
                return final;
            break;
        }
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
        if (error != ERROR_FILE_NOT_FOUND || attributes == INVALID_FILE_ATTRIBUTES ||
            !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            break;
        if (hops == kMaxLinks) {
            reason = MessageOfWin32(ERROR_CANT_RESOLVE_FILENAME);
            return std::nullopt;
        }
        const std::optional<std::string> next = ReadLink(path);
        if (!next)
            break;
        path = IsAbsolute(*next) ? *next : Parent(path) + "\\" + *next;
    }
    const std::string name = SystemName(BaseName(path));
    if (name.empty()) {
        reason = std::strerror(EISDIR);
        return std::nullopt;
    }
    // "file:name" is a stream inside a file, not a file of its own.
    if (name.find(':') != std::string::npos) {
        reason = std::strerror(EINVAL);
        return std::nullopt;
    }
    DWORD error = 0;
    const std::optional<std::string> folder = RealPath(Parent(path), error);
    if (!folder) {
        reason = MessageOfWin32(error);
        return std::nullopt;
    }
    return *folder + (IsPathSeparator(folder->back()) ? "" : "\\") + name;
}

// Removes from `folder` the temporary files of ours that a killed writer
// left there, of its `entries`; a file that cannot be removed stays.
void RemoveLeftTemporaries(const std::string& folder, const std::vector<Entry>& entries)
{
    const Writer self = ThisWriter();
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    for (const Entry& entry : entries) {
        if ((entry.attributes & kNotAFile) || !ParseTemporaryName(entry.name))
            continue;
        const std::int64_t age = (static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(entry.modified)) /
                                 static_cast<std::int64_t>(kTicksPerSecond);
        if (IsLeftTemporary(entry.name, self, age, ProcessGone))
            ::DeleteFileW(WidePath(Join(folder, entry.name)).c_str());
    }
}

// A temporary file by its path, for the console handler.
struct TemporaryEntry {
    wchar_t path[1024];
};

TemporaryFiles<TemporaryEntry> gTemporary;

// Ctrl+C, Ctrl+Break or the console closing: the temporary files go, and the
// next handler ends the program as it would have.
BOOL WINAPI RemoveTemporaryFiles(DWORD)
{
    gTemporary.RemoveAll([](const TemporaryEntry& entry) { ::DeleteFileW(entry.path); });
    return FALSE;
}

void InstallConsoleHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { ::SetConsoleCtrlHandler(RemoveTemporaryFiles, TRUE); });
}

// One temporary file in the making, as on POSIX; `error()` is the Win32
// error of the step that failed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        if (!path_.empty() && !kept_)
            ::DeleteFileW(path_.c_str());
        gTemporary.Unregister(slot_);
    }

    // Creates a file of a fresh temporary name in `folder`, where `target`
    // is. With `keep`, it takes the existing target's attributes (hidden,
    // system) and its access rights.
    bool Create(const std::string& folder, const std::string& target, bool keep)
    {
        InstallConsoleHandler();
        const std::wstring wideTarget = WidePath(target);
        DWORD attributes = FILE_ATTRIBUTE_NORMAL;
        PACL access = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (keep) {
            const DWORD old = ::GetFileAttributesW(wideTarget.c_str());
            constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
            if (old != INVALID_FILE_ATTRIBUTES && (old & kKept))
                attributes = old & kKept;
            if (::GetNamedSecurityInfoW(wideTarget.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &access, nullptr, &descriptor) != ERROR_SUCCESS)
                descriptor = nullptr;
        }
        const auto done = [&](bool ok, DWORD error) {
            if (descriptor)
                ::LocalFree(descriptor);
            error_ = error;
            return ok;
        };
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring path = WidePath(folder + (IsPathSeparator(folder.back()) ? "" : "\\") + TemporaryName(ThisWriter()));
            TemporaryEntry entry;
            if (path.size() >= std::size(entry.path))
                return done(false, ERROR_FILENAME_EXCED_RANGE);
            std::copy(path.begin(), path.end(), entry.path);
            slot_ = gTemporary.Register(entry, slot_);
            // Shared for deleting, so that the console handler can remove it
            // while it is open.
            handle_ = ::CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    attributes, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) {
                path_ = std::move(path);
                if (descriptor && access) {
                    SECURITY_DESCRIPTOR_CONTROL control = 0;
                    DWORD revision = 0;
                    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
                    const SECURITY_INFORMATION what =
                        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
                    const DWORD error =
                        ::SetSecurityInfo(handle_, SE_FILE_OBJECT, what, nullptr, nullptr, access, nullptr);
                    if (error != ERROR_SUCCESS)
                        return done(false, error);
                }
                return done(true, 0);
            }
            const DWORD error = ::GetLastError();
            gTemporary.Unregister(slot_);
            slot_ = -1;
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                return done(false, error);
        }
        return done(false, ERROR_FILE_EXISTS);
    }

    bool WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr))
                return Failed();
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool SyncAndClose()
    {
        if (!::FlushFileBuffers(handle_))
            return Failed();
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) || Failed();
    }

    // Replaces the target in one step, and only returns once the move is on
    // the disk.
    bool RenameTo(const std::string& target)
    {
        if (!::MoveFileExW(path_.c_str(), WidePath(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Failed();
        kept_ = true;
        return true;
    }

    DWORD error() const { return error_; }

private:
    bool Failed()
    {
        error_ = ::GetLastError();
        return false;
    }

    std::wstring path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    int slot_ = -1;
    bool kept_ = false;
    DWORD error_ = 0;
};


struct CheckedTarget {
    Handle folder;         // held while the target is checked and written
    std::string location;  // the folder's own path
    std::string resolved;  // the target in it
    bool exists = false;
    std::optional<std::vector<Entry>> listing;  // the folder's entries, where it can be listed
};

std::optional<WriteError> Check(const std::string& target, const GameFolder& game, CheckedTarget& out)
{
    Kind kind = Kind::Missing;
    std::string reason;
    TargetIds ids;
    const std::optional<std::string> resolved = ResolveTarget(target, kind, ids.names, reason);
    if (!resolved)
        return Refusal(target, reason);
    out.location = Parent(*resolved);
    // Opened for listing, not only for its attributes: the system keeps an
    // open's share mode only when it asks for more than attributes.
    out.folder = Handle(::CreateFileW(WidePath(out.location).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Where another program holds the folder with the right to delete it,
    // or this user may not list it, it is looked at without keeping it in
    // place.
    if (!out.folder && (::GetLastError() == ERROR_SHARING_VIOLATION || ::GetLastError() == ERROR_ACCESS_DENIED))
        out.folder = Handle(OpenToLookAt(out.location));
    if (!out.folder)
        return Win32Error(target, ::GetLastError());

    // The folder and the folders above it, by path: Windows lets none of
    // them be renamed while the folder is held open.
    out.listing = ListEntries(out.location);
    ids.folders.push_back({IdOf(out.folder.get()), FingerprintsIn(out.listing.value_or(std::vector<Entry>{}))});
    for (std::string folder = out.location; Parent(folder) != folder; folder = Parent(folder))
        ids.folders.push_back(
            {IdOf(Parent(folder)), FingerprintsIn(ListEntries(Parent(folder)).value_or(std::vector<Entry>{}))});
    ids.names.push_back(BaseName(*resolved));
    if (kind == Kind::File || kind == Kind::Folder)
        ids.file = IdOf(*resolved);
    if (const GameRefusal refusal = RefusalFor(FindGameFiles(game), ids); refusal != GameRefusal::None)
        return GameRefusalError(target, refusal);

    if (kind == Kind::Folder)
        return SystemError(target, EISDIR);
    if (kind == Kind::Device)
        return Refusal(target, "Not a regular file");
    out.exists = kind == Kind::File;
    out.resolved = *resolved;
    return std::nullopt;
}

} // namespace

std::string HostName()
{
    wchar_t name[256] = {};
    DWORD length = static_cast<DWORD>(std::size(name));
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &length))
        return {};
    return Utf8(std::wstring_view(name, length));
}

std::string BootId()
{
    // The number of the system's boots, which it counts itself.
    DWORD boot = 0;
    DWORD size = sizeof boot;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE,
                       L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\PrefetchParameters",
                       L"BootId", RRF_RT_REG_DWORD, nullptr, &boot, &size) != ERROR_SUCCESS)
        return {};
    char hex[16] = {};
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(boot));
    return hex;
}

std::uint64_t ProcessId()
{
    return ::GetCurrentProcessId();
}

bool ProcessGone(std::uint64_t process)
{
    if (process == 0 || process > 0xffffffffu)
        return false;
    const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (!handle)
        // No such process; one of another user's is there, only closed to us.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(handle, &code) && code != STILL_ACTIVE;
    ::CloseHandle(handle);
    return ended;
}

std::optional<WriteError> CheckOrWrite(const std::string& target, const GameFolder& game,
                                       const std::string_view* bytes)
{
    CheckedTarget checked;
    if (auto error = Check(target, game, checked))
        return error;
    if (!bytes)
        return std::nullopt;

    if (checked.listing)
        RemoveLeftTemporaries(checked.location, *checked.listing);
    TemporaryFile temporary;
    if (!temporary.Create(checked.location, checked.resolved, checked.exists) || !temporary.WriteAll(*bytes) ||
        !temporary.SyncAndClose() || !temporary.RenameTo(checked.resolved))
        return Win32Error(target, temporary.error());
    return std::nullopt;
}

} // namespace filewrite
