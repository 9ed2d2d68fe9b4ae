/*
 * Checks how ByteReader turns raw bytes into numbers, ranges and text, above all where an offset
 * or length runs past either end of the data. In the table tests a struct derived from Row holds
 * the arguments and the expected result, and the TEST_P body runs once per row. The number and
 * range tests share kBytes, so their expected values follow from its seven bytes; the text tests
 * bring their own data. The last test compares textView with a plain loop instead of a table.
 */
#include "core/ByteReader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestRows.h"

namespace {

// Seven bytes: a little-endian 272, a -1, then "ab" and a lone 0x7F at the end.
const std::vector<std::uint8_t> kBytes = {0x10, 0x01, 0xFF, 0xFF, 'a', 'b', 0x7F};

struct Int16Case : Row {
    std::int64_t offset;
    int expected;
};

class ByteReaderInt16 : public ::testing::TestWithParam<Int16Case> {};

TEST_P(ByteReaderInt16, ReadsLowByteFirstAndZerosPastTheEnd)
{
    const ByteReader reader(kBytes);
    EXPECT_EQ(reader.int16LE(GetParam().offset), GetParam().expected);
}

// Offset 1 takes 0x01 as the low and 0xFF as the high byte: 0xFF01, which as a signed 16-bit value
// is 65281 - 65536 = -255. A read partly outside still uses the byte that is inside: at 6 the high
// byte is missing, giving 127, and at -1 the low one is, so 0x10 becomes the high byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteReaderInt16,
    ::testing::Values(Int16Case{{"LowByteFirst"}, 0, 272},
                      Int16Case{{"AllOnesIsMinusOne"}, 2, -1},
                      Int16Case{{"StraddlesTwoFields"}, 1, 0xFF01 - 0x10000},
                      Int16Case{{"LastByteHighByteZero"}, 6, 0x7F},
                      Int16Case{{"AtTheEnd"}, 7, 0},
                      Int16Case{{"FarPastTheEnd"}, 1000000, 0},
                      Int16Case{{"NegativeOffsetReadsZeroThenByteZero"}, -1, 0x1000}),
    RowName);

// The same seven bytes read as the other number types: which byte is high,
// and zeros for the bytes past either end.
struct WiderCase : Row {
    std::int64_t offset;
    std::uint32_t uint16BE;
    std::uint32_t uint32LE;
};

class ByteReaderWider : public ::testing::TestWithParam<WiderCase> {};

TEST_P(ByteReaderWider, ReadsInTheNamedOrderAndZerosPastTheEnd)
{
    const ByteReader reader(kBytes);
    EXPECT_EQ(reader.uint16BE(GetParam().offset), GetParam().uint16BE);
    EXPECT_EQ(reader.uint32LE(GetParam().offset), GetParam().uint32LE);
}

// Offset 3 is the last at which four bytes fit. At -1 the four bytes are 00 10 01 FF, hence 0x0010
// and 0xFF011000. The offset 1LL << 40 would become 0 if it were cut to 32 bits, and the read
// would then return the first bytes instead of zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteReaderWider,
    ::testing::Values(WiderCase{{"FirstByteHighInBigEndian"}, 0, 0x1001, 0xFFFF0110},
                      WiderCase{{"UnsignedWithTheTopBitSet"}, 2, 0xFFFF, 0x6261FFFF},
                      WiderCase{{"LastFullWord"}, 3, 0xFF61, 0x7F6261FF},
                      // 0x7F then zeros: high byte in one order, low byte in the other.
                      WiderCase{{"StraddlesTheEnd"}, 6, 0x7F00, 0x0000007F},
                      WiderCase{{"AtTheEnd"}, 7, 0, 0},
                      WiderCase{{"FarPastTheEnd"}, 1LL << 40, 0, 0},
                      WiderCase{{"NegativeOffsetReadsZerosBeforeTheStart"}, -1, 0x0010, 0xFF011000}),
    RowName);

struct BytesCase : Row {
    std::int64_t offset;
    std::int64_t length;
    std::vector<std::uint8_t> expected;
};

class ByteReaderBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ByteReaderBytes, AreThoseWithinTheData)
{
    const ByteReader reader(kBytes);
    const auto bytes = reader.bytes(GetParam().offset, GetParam().length);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), GetParam().expected);
}

// A range is cut at the end of the data but not at its start: offset 5 with length 10 gives the
// two bytes left, while offset -1 with length 3 gives none, although two of its bytes exist. With
// INT64_MAX at offset 6, the sum of offset and length would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteReaderBytes,
    ::testing::Values(BytesCase{{"Within"}, 2, 3, {0xFF, 0xFF, 'a'}},
                      BytesCase{{"All"}, 0, 7, kBytes},
                      BytesCase{{"CutAtTheEnd"}, 5, 10, {'b', 0x7F}},
                      BytesCase{{"LengthBeyondAnyData"}, 6, INT64_MAX, {0x7F}},
                      BytesCase{{"NoLength"}, 2, 0, {}},
                      BytesCase{{"NegativeLength"}, 2, -1, {}},
                      BytesCase{{"AtTheEnd"}, 7, 1, {}},
                      BytesCase{{"NegativeOffset"}, -1, 3, {}}),
    RowName);

// Both sides are compared as int, so a byte read as signed would show up as -1 instead of 255. A
// default-constructed reader has no data, so even offset 0 is outside.
TEST(ByteReader, Uint8IsUnsignedAndZeroOutside)
{
    const ByteReader reader(kBytes);
    EXPECT_EQ(reader.uint8(2), 0xFF);
    EXPECT_EQ(reader.uint8(7), 0);
    EXPECT_EQ(reader.uint8(-1), 0);
    EXPECT_EQ(ByteReader().uint8(0), 0);
}

struct TextCase : Row {
    std::vector<std::uint8_t> bytes;
    std::int64_t offset;
    int maxLength;
    std::string expected;
};

class ByteReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ByteReaderText, EndsAtNulFieldEndOrDataEnd)
{
    const TextCase& c = GetParam();
    const ByteReader reader(c.bytes);
    EXPECT_EQ(reader.text(c.offset, c.maxLength), c.expected);
}

// Whichever limit comes first ends the text: 3 bytes from offset 1 of "abcde" give "bcd" with no
// NUL needed, and 20 from offset 1 of "abc" give "bc". Bytes from 0x80 up come back unchanged, not
// converted to another encoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteReaderText,
    ::testing::Values(
        TextCase{{"EndsAtNul"}, {'a', 'b', 0, 'c'}, 0, 10, "ab"},
        TextCase{{"EndsAtFieldEndWithoutNul"}, {'a', 'b', 'c', 'd', 'e'}, 1, 3, "bcd"},
        TextCase{{"EndsAtDataEnd"}, {'a', 'b', 'c'}, 1, 20, "bc"},
        TextCase{{"StartsAtNul"}, {0, 'a'}, 0, 5, ""},
        TextCase{{"PastTheEnd"}, {'a'}, 1, 5, ""},
        TextCase{{"NegativeOffset"}, {'a'}, -2, 5, ""},
        TextCase{{"ZeroLength"}, {'a'}, 0, 0, ""},
        TextCase{{"HighBytesPassThrough"}, {0xFC, 0xE4, 0x80, 0}, 0, 10, "\xFC\xE4\x80"}),
    RowName);

// Texts are scanned sixteen bytes at a time where the data reaches that far:
// every start, field length and end of the data must still give what a scan
// byte by byte gives, and read nothing outside the data (which the address
// sanitizer checks: the bytes are a vector of their own size).
TEST(ByteReader, TextViewAtEveryOffsetAndLengthIsTheBytewiseText)
{
    for (const bool withNuls : {true, false}) {
        std::vector<std::uint8_t> bytes(70);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>('A' + i % 26);
        // The letters contain no zero byte, so without this step only the field length and the end
        // of the data can stop a scan. 17 and 18 put two NULs side by side.
        if (withNuls)
            for (const std::size_t at : {3u, 17u, 18u, 40u, 63u})
                bytes[at] = 0;
        for (std::size_t size = 0; size <= bytes.size(); size += 5) {
            const std::vector<std::uint8_t> data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            const ByteReader reader(data);
            for (std::int64_t offset = -1; offset <= static_cast<std::int64_t>(size); ++offset) {
                for (int maxLength = 0; maxLength <= 50; ++maxLength) {
                    std::string expected;
                    // The range checks stand before data[i] because they keep the index valid. An
                    // offset of -1 fails the first of them at once, so the expected text is empty
                    // rather than the bytes from 0 on.
                    for (std::int64_t i = offset; i >= 0 && i < offset + maxLength && i < static_cast<std::int64_t>(size) &&
                                                  data[static_cast<std::size_t>(i)] != 0;
                         ++i)
                        expected += static_cast<char>(data[static_cast<std::size_t>(i)]);
                    ASSERT_EQ(reader.textView(offset, maxLength), expected)
                        << "size " << size << ", offset " << offset << ", length " << maxLength
                        << (withNuls ? ", with NULs" : "");
                }
            }
        }
    }
}

} // namespace
