#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/ReportText.h"

// How each byte of a text is written inside a JSON string, as the JSON
// library writes it. Of text already in UTF-8 (file names): '"', '\\' and
// the control bytes escaped ("\n", "\t", "\u0001" ...), every other byte as
// it is. Of the game's text: each byte's character of the game's character
// set in UTF-8, escaped as the same characters are ('"', and the control
// characters; the game's 0x1F is its ä and its '\\' its Ö).
struct JsonByteCodes {
    struct Code {
        char bytes[7];      // at most six of them: "\u001f"
        std::uint8_t size;
    };
    Code codes[256];
};
extern const JsonByteCodes kJsonUtf8Bytes;
extern const JsonByteCodes kJsonGameBytes;

// Writes JSON pieces at a place with room enough for them (see Room).
class JsonCursor {
public:
    explicit JsonCursor(char* at) : at_(at) {}

    // The most a string of `bytes` bytes takes, quotes included, and the
    // few bytes that the writing of each byte may touch beyond it.
    static constexpr std::size_t Room(std::size_t bytes) { return 6 * bytes + 8; }
    // The most a number takes.
    static constexpr std::size_t kNumberRoom = 20;

    // JSON text as it is, a literal.
    template <std::size_t N>
    JsonCursor& operator<<(const char (&literal)[N])
    {
        std::memcpy(at_, literal, N - 1);
        at_ += N - 1;
        return *this;
    }
    // One literal or the other: each copied as a literal is, with no call.
    template <std::size_t N, std::size_t M>
    JsonCursor& Either(bool first, const char (&literal)[N], const char (&other)[M])
    {
        if (first)
            return *this << literal;
        return *this << other;
    }
    JsonCursor& operator<<(std::string_view text)
    {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
        return *this;
    }
    JsonCursor& Number(long long value)
    {
        // The game's numbers (indices, dates, days) have at most five
        // digits: written two digits at a time, from the last.
        if (value < 0 || value > 99999) [[unlikely]] {
            at_ = std::to_chars(at_, at_ + kNumberRoom, value).ptr;
            return *this;
        }
        auto n = static_cast<unsigned>(value);
        char* const end = at_ + (n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5);
        char* at = end;
        for (; n >= 100; n /= 100) {
            at -= 2;
            std::memcpy(at, kDigitPairs + 2 * (n % 100), 2);
        }
        if (n >= 10)
            std::memcpy(at - 2, kDigitPairs + 2 * n, 2);
        else
            at[-1] = static_cast<char>('0' + n);
        at_ = end;
        return *this;
    }
    // The game's text, as one string.
    JsonCursor& GameText(std::string_view text)
    {
        *at_++ = '"';
        Chars(text, kJsonGameBytes);
        *at_++ = '"';
        return *this;
    }
    // Whether every byte of `text` is written as itself, with no code of
    // its own: what PlainText takes.
    static bool Plain(std::string_view text)
    {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size >= 8) {
            bool needs = NeedsCodes(Load8(from + size - 8));
            for (std::size_t at = 0; at + 8 <= size; at += 8)
                needs |= NeedsCodes(Load8(from + at));
            return !needs;
        }
        // Two words of four, which may overlap, or the first, middle and
        // last of up to three bytes, beside bytes that need no code.
        std::uint64_t word = 0x6161616161616161;
        if (size >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            word = head | std::uint64_t{tail} << 32;
        } else if (size > 0) {
            const auto byte = [from](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(from[at])}; };
            word = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | (word & ~std::uint64_t{0xFFFFFF});
        }
        return !NeedsCodes(word);
    }
    // A text that is Plain, as one string: copied as it is.
    JsonCursor& PlainText(std::string_view text)
    {
        *at_++ = '"';
        CopyPiece(at_, text.data(), text.size());
        at_ += text.size();
        *at_++ = '"';
        return *this;
    }

    // The characters of `text` inside a string, without the quotes.
    JsonCursor& Chars(std::string_view text, const JsonByteCodes& codes)
    {
        const char* from = text.data();
        const std::size_t size = text.size();
        // Eight bytes at once where none of them needs a code of its own,
        // as nearly all of the game's texts do; the last ones as the last
        // eight, over some that are written already (they are plain bytes
        // then, each written as itself).
        if (size >= 8) {
            const char* const last = from + size - 8;
            for (; from <= last; from += 8) {
                if (!NeedsCodes(Load8(from))) [[likely]] {
                    std::memcpy(at_, from, 8);
                    at_ += 8;
                } else {
                    Codes(from, 8, codes);
                }
            }
            const auto rest = static_cast<std::size_t>(last + 8 - from);
            if (rest == 0)
                return *this;
            if (!NeedsCodes(Load8(last))) {
                std::memcpy(at_ + rest - 8, last, 8);
                at_ += rest;
                return *this;
            }
            Codes(from, rest, codes);
            return *this;
        }
        // A short text as two words of four, which may overlap.
        if (size >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            if (!NeedsCodes(head | std::uint64_t{tail} << 32)) {
                std::memcpy(at_, from, 4);
                std::memcpy(at_ + size - 4, from + size - 4, 4);
                at_ += size;
                return *this;
            }
        }
        Codes(from, size, codes);
        return *this;
    }
    JsonCursor& Quote()
    {
        *at_++ = '"';
        return *this;
    }

    char* end() const { return at_; }

private:
    static constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    // Whether any of the eight bytes of `word` is a control byte, '"', from
    // 0x80 on, or one of the game's letters ("[\\]_" and "{|", with 0x1F
    // among the control bytes). Each test sets the top bit of a byte that is
    // (and may set it in a byte above that one too, which does not matter
    // here). The letters are found with a few more bytes that are written as
    // themselves all the same: with 0x20 set, "[\\]^_" become "{|}~" and DEL,
    // the bytes 0x7B to 0x7F, which adding 5 takes to 0x80 and on.
    static constexpr std::uint64_t kOnes = 0x0101010101010101;
    static constexpr std::uint64_t kTops = 0x8080808080808080;
    static bool NeedsCodes(std::uint64_t word)
    {
        const auto zeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w; };
        const std::uint64_t below = (word - 0x20 * kOnes) & ~word;  // a byte below 0x20
        const std::uint64_t letters = (word | 0x20 * kOnes) + 0x05 * kOnes;
        return ((word | below | letters | zeroByte(word ^ ('"' * kOnes))) & kTops) != 0;
    }

    static std::uint64_t Load8(const char* from)
    {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        return word;
    }

    // Every byte's code is copied whole, eight bytes at once, and the
    // cursor moves on by its size: no branch.
    void Codes(const char* from, std::size_t size, const JsonByteCodes& codes)
    {
        for (std::size_t i = 0; i < size; ++i) {
            const JsonByteCodes::Code& code = codes.codes[static_cast<unsigned char>(from[i])];
            std::memcpy(at_, &code, sizeof code);
            at_ += code.size;
        }
    }

    char* at_;
};
