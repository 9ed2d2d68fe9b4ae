#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reads little-endian numbers and NUL-terminated texts at byte offsets of a
// file held in memory.
//
// One rule for reading past the end: every byte at or beyond the end of the
// data (or at a negative offset) reads as 0. A number is made of its bytes
// within the data and zeros beyond; a text ends at the end of the data as it
// would at a NUL. No read ever touches memory outside the data.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t uint8(std::int64_t offset) const;
    std::int16_t int16LE(std::int64_t offset) const;
    // The text at offset: up to its first NUL, at most maxLength bytes.
    std::string text(std::int64_t offset, int maxLength) const;
    // The same text, viewed in place; valid as long as the data is.
    std::string_view textView(std::int64_t offset, int maxLength) const;

    std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
};
