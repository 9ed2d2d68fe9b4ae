#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/FileError.h"

// Reads up to `limit` bytes from the start of the file at `path` into `out`,
// opening it read-only. Anything that is not a regular file (a folder, a
// device, a pipe) counts as a file that cannot be opened. On success, and when
// `modifiedNs` is given, it receives the file's last-write time in nanoseconds
// since 1970-01-01 UTC. On failure `out` is empty and the error names `path`
// exactly as given with the system's message.
std::optional<FileError> ReadFileBytes(const std::string& path, std::size_t limit,
                                       std::vector<std::uint8_t>& out,
                                       std::int64_t* modifiedNs = nullptr);
