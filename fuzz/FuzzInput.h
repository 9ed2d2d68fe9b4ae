#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One fuzzing input is a game folder in a single byte string:
//
//   byte 0        lines per page in page mode: 1 + (byte % 16)
//   bytes 1..2    length N of the item list, little-endian
//   next N bytes  darkland.lst (fewer when the input ends sooner)
//   the rest      the save
//
// Every byte string decodes to something, so the fuzzer never wastes an input.
struct FuzzInput {
    int linesPerPage = 1;
    std::span<const std::uint8_t> itemList;
    std::span<const std::uint8_t> save;
};

inline FuzzInput DecodeFuzzInput(std::span<const std::uint8_t> data)
{
    FuzzInput input;
    if (data.empty())
        return input;
    input.linesPerPage = 1 + data[0] % 16;
    if (data.size() < 3)
        return input;
    const std::size_t wanted = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    const std::size_t length = std::min(wanted, data.size() - 3);
    input.itemList = data.subspan(3, length);
    input.save = data.subspan(3 + length);
    return input;
}

// The inverse, for the seed corpus. The item list must be under 64 KiB.
inline std::vector<std::uint8_t> EncodeFuzzInput(int linesPerPage, const std::vector<std::uint8_t>& itemList,
                                                 const std::vector<std::uint8_t>& save)
{
    std::vector<std::uint8_t> out;
    out.reserve(3 + itemList.size() + save.size());
    out.push_back(static_cast<std::uint8_t>((linesPerPage - 1) & 0x0F));
    out.push_back(static_cast<std::uint8_t>(itemList.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>((itemList.size() >> 8) & 0xFF));
    out.insert(out.end(), itemList.begin(), itemList.end());
    out.insert(out.end(), save.begin(), save.end());
    return out;
}
