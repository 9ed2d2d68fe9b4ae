#include "core/ByteReader.h"

#include <algorithm>
#include <cstring>

std::uint8_t ByteReader::uint8(std::int64_t offset) const
{
    if (offset < 0 || offset >= size())
        return 0;
    return bytes_[static_cast<std::size_t>(offset)];
}

std::int16_t ByteReader::int16LE(std::int64_t offset) const
{
    if (offset >= 0 && offset + 1 < size()) {
        const auto* p = bytes_.data() + offset;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
    const auto value = static_cast<std::uint16_t>(uint8(offset) | (uint8(offset + 1) << 8));
    return static_cast<std::int16_t>(value);
}

std::string ByteReader::text(std::int64_t offset, int maxLength) const
{
    return std::string(textView(offset, maxLength));
}

std::string_view ByteReader::textView(std::int64_t offset, int maxLength) const
{
    if (offset < 0 || offset >= size() || maxLength <= 0)
        return {};
    const auto available = static_cast<std::size_t>(std::min<std::int64_t>(maxLength, size() - offset));
    const auto* start = bytes_.data() + offset;
    const void* nul = std::memchr(start, 0, available);
    const auto length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - start) : available;
    return std::string_view(reinterpret_cast<const char*>(start), length);
}
