#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reads numbers and NUL-terminated texts at byte offsets of a file held in
// memory. The game's numbers are little-endian; the few big-endian ones say
// so in their reader's name.
//
// One rule for reading past the end: every byte at or beyond the end of the
// data (or at a negative offset) reads as 0. A number is made of its bytes
// within the data and zeros beyond; a text ends at the end of the data as it
// would at a NUL. No read ever touches memory outside the data.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t uint8(std::int64_t offset) const
    {
        return offset >= 0 && offset < size() ? bytes_[static_cast<std::size_t>(offset)] : 0;
    }
    // Inline: the report reads ten of these for each of up to 32767 events.
    std::int16_t int16LE(std::int64_t offset) const
    {
        if (offset >= 0 && offset + 1 < size()) {
            const auto* p = bytes_.data() + offset;
            if constexpr (std::endian::native == std::endian::little) {
                std::int16_t value;
                std::memcpy(&value, p, 2);
                return value;
            }
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        }
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(uint8(offset) | (uint8(offset + 1) << 8)));
    }
    std::uint16_t uint16BE(std::int64_t offset) const
    {
        return static_cast<std::uint16_t>(uint8(offset) << 8 | uint8(offset + 1));
    }
    std::uint32_t uint32LE(std::int64_t offset) const
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8(offset + i);
        return value;
    }
    // The bytes from offset on, at most `length` of them: those that lie
    // within the data, so fewer where the data ends sooner, and none for an
    // offset outside it.
    std::span<const std::uint8_t> bytes(std::int64_t offset, std::int64_t length) const
    {
        if (offset < 0 || offset >= size() || length <= 0)
            return {};
        return bytes_.subspan(static_cast<std::size_t>(offset),
                              static_cast<std::size_t>(std::min(length, size() - offset)));
    }
    // The `length` bytes at offset, as a reader of their own: in place when
    // they all lie within the data, else the bytes within it and zeros
    // beyond, copied into `record`. One check for a whole record.
    template <std::size_t Length>
    ByteReader record(std::int64_t offset, std::array<std::uint8_t, Length>& record) const
    {
        if (offset >= 0 && offset + static_cast<std::int64_t>(Length) <= size()) {
            return ByteReader(bytes_.subspan(static_cast<std::size_t>(offset), Length));
        } else {
            for (std::size_t i = 0; i < Length; ++i)
                record[i] = uint8(offset + static_cast<std::int64_t>(i));
        }
        return ByteReader(record);
    }
    // The text at offset: up to its first NUL, at most maxLength bytes.
    std::string text(std::int64_t offset, int maxLength) const;
    // The same text, viewed in place; valid as long as the data is.
    std::string_view textView(std::int64_t offset, int maxLength) const
    {
        if (offset < 0 || offset >= size() || maxLength <= 0)
            return {};
        const auto available = static_cast<std::size_t>(std::min<std::int64_t>(maxLength, size() - offset));
        const auto* start = bytes_.data() + offset;
        return std::string_view(reinterpret_cast<const char*>(start), TextLength(start, available, size() - offset));
    }

    std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }

private:
    // The length of the text at `start`, up to its first NUL and at most
    // `available` bytes; `readable` bytes from `start` lie within the data.
    // The game's texts are short fields (20 and 46 bytes), read by the
    // thousand: sixteen bytes at a time, inline, where the data reaches far
    // enough, else by memchr.
    static std::size_t TextLength(const std::uint8_t* start, std::size_t available, std::int64_t readable)
    {
        std::size_t at = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (at < available && static_cast<std::int64_t>(at) + 16 <= readable) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + at));
            auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero)));
            if (available - at < 16)
                nuls |= 1u << (available - at);
            if (nuls != 0)
                return at + static_cast<std::size_t>(__builtin_ctz(nuls));
            at += 16;
        }
        if (at >= available)
            return available;
#endif
        const void* nul = std::memchr(start + at, 0, available - at);
        return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start) : available;
    }

    std::span<const std::uint8_t> bytes_;
};
