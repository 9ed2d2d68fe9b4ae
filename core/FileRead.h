#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FileError.h"

// The bytes of a file read into memory: one block of memory, filled by
// plain reads. Its memory stays for the next read into the same buffer (a
// scan reads the headers of thousands of saves into one). A large block is
// laid on the system's huge pages where it has them (FileRead_posix.cpp): a
// read of a few megabytes then takes a few page faults rather than one
// every 4 KiB, which took longer than the reading itself.
class FileBuffer {
public:
    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    // No valid bytes; the memory stays.
    void clear() { size_ = 0; }

    // Room for `capacity` bytes at data(), none of them valid yet (nor
    // cleared); false when the memory cannot be had.
    bool allocate(std::size_t capacity);
    std::uint8_t* data() { return data_.get(); }
    void setSize(std::size_t size) { size_ = size; }

private:
    struct Release {
        void operator()(std::uint8_t* data) const;
    };
    std::unique_ptr<std::uint8_t, Release> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// A last-write time as the file system keeps it: whole seconds since
// 1970-01-01 UTC and the nanoseconds within that second (0 to 999999999).
// Kept apart because file systems hold times beyond the year 2262, where
// nanoseconds since 1970 no longer fit in 64 bits.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
};

// What tells one state of a file from the next: its size, its last-write
// time and (on POSIX) its inode, which a file replaced by another changes.
struct FileStamp {
    std::uint64_t size = 0;
    FileTime modified;
    std::uint64_t identity = 0;

    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modified.seconds == other.modified.seconds &&
               modified.nanoseconds == other.modified.nanoseconds && identity == other.identity;
    }
};

// The stamp of the file at `path` (links followed); none when there is no
// such file or it cannot be asked.
std::optional<FileStamp> ReadFileStamp(const std::string& path);

// What a file or folder is apart from its names: its device (on Windows its
// volume's serial number) and its number there (the inode, the file index).
// A folder renamed away keeps its identity; another put at its path has
// another.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names, links followed; none when there is
// nothing there or it cannot be asked.
std::optional<FileIdentity> ReadFileIdentity(const std::string& path);

// Reads up to `limit` bytes from the start of the file at `path` into `out`,
// opening it read-only. Anything that is not a regular file (a folder, a
// device, a pipe) counts as a file that cannot be opened. On success, and when
// `stamp` is given, it receives the stamp of the file as opened. On failure
// `out` is empty and the error names `path` exactly as given with the
// system's message.
std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit, FileBuffer& out,
                                       FileStamp* stamp = nullptr);

// A regular file kept open for reads at any offset: for files of megabytes
// that are read a window at a time into one small buffer, which stays in the
// processor's cache, rather than whole into fresh memory that the system
// must first clear page by page.
class ReadableFile {
public:
    ReadableFile() = default;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile() { Close(); }

    // Opens the file at `path` read-only, as ReadFileBytes does: anything
    // that is not a regular file counts as a file that cannot be opened.
    // `stamp` receives the stamp of the file as opened. On failure the file
    // is closed and the error names `path` exactly as given.
    std::optional<FileError> Open(const std::string& path, FileStamp& stamp);
    void Close();
    bool isOpen() const { return handle_ != kClosed; }
    // The size of the file when it was opened.
    std::uint64_t size() const { return size_; }

    // Reads into `into` from `offset` on; `got` is the count read, fewer
    // than asked for only where the file ends. On failure `got` is 0.
    std::optional<FileError> ReadAt(std::uint64_t offset, std::span<std::uint8_t> into, std::size_t& got) const;

private:
    static constexpr std::intptr_t kClosed = -1;
    std::string path_;
    std::intptr_t handle_ = kClosed;  // the descriptor, or on Windows the handle
    std::uint64_t size_ = 0;
};

// Whether `path` opens for reading as a regular file.
bool IsReadableFile(const std::string& path);

// Whether the folder at `path` can be listed.
bool IsListableFolder(const std::string& path);

// Which entries of a folder a listing names: all of them, or only those of
// folders (links followed).
enum class FolderEntries { All, FoldersOnly };

// Adds the names in the folder at `path` to `names`, without "." and "..",
// in the order the system gives them; `entries` says which. When the folder
// cannot be listed: false, with `errorNumber` the errno value of the reason
// (on Windows the nearest one, 0 where none is near) and `message` the
// reason in words.
bool ListFolderNames(const std::string& path, FolderEntries entries, std::vector<std::string>& names,
                     int& errorNumber, std::string& message);

// A seam for tests that count what a step reads: while set, `opened` is
// called with the path, as given, of every file that ReadFileBytes or
// IsReadableFile opens or tries to open. Null, as at the start, for none.
using FileOpenObserver = void (*)(const std::string& path);
void SetFileOpenObserver(FileOpenObserver opened);
