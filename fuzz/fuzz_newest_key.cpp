// libFuzzer target: the key by which the save scan finds the newest save
// (see TimesInput in FuzzInput.h for the two fuzzed file times).
//
// Wherever gmtime can break the time down, the key must be the printf text
// "%04d%02d%02d%02d%02d%02d%04d" of it. For years 0 to 9999, where that text
// has 18 digits, the keys of two times must compare as the times do to the
// millisecond. Beyond those years the text is longer or signed, and where
// gmtime gives up the key is all zeros, so text order is not time order
// there; that is noted once on standard error, not failed.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>
#include <tuple>

#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "core/SaveScan.h"

namespace {

// 0000-01-01 and 10000-01-01, 00:00:00 UTC, in seconds since 1970.
constexpr std::int64_t kYear0 = -62167219200;
constexpr std::int64_t kYear10000 = 253402300800;

bool FourDigitYear(const FileTime& t)
{
    return t.seconds >= kYear0 && t.seconds < kYear10000;
}

auto Milliseconds(const FileTime& t)
{
    return std::make_tuple(t.seconds, t.nanoseconds / 1000000);
}

std::string Show(const FileTime& t)
{
    return std::to_string(t.seconds) + " s " + std::to_string(t.nanoseconds) + " ns";
}

// The key as printf forms it, or nothing when gmtime cannot break the time down.
bool PrintedKey(const FileTime& t, std::string& key)
{
    const std::time_t when = static_cast<std::time_t>(t.seconds);
    std::tm utc{};
    if (!gmtime_r(&when, &utc))
        return false;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld%02d%02d%02d%02d%02d%04d", static_cast<long long>(utc.tm_year) + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, t.nanoseconds / 1000000);
    key = text;
    return true;
}

void CheckText(const FileTime& t, const std::string& key)
{
    std::string printed;
    if (PrintedKey(t, printed) && key != printed)
        Broken("fuzz_newest_key: the key of %s is \"%s\", printf gives \"%s\"", Show(t).c_str(), key.c_str(),
               printed.c_str());
    if (!FourDigitYear(t))
        return;
    if (key.size() != 18 || key.find_first_not_of("0123456789") != std::string::npos)
        Broken("fuzz_newest_key: the key of %s is \"%s\", not 18 digits", Show(t).c_str(), key.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TimesInput input = DecodeTimesInput(std::span<const std::uint8_t>(data, size));
    const std::string a = NewestKey(input.a);
    const std::string b = NewestKey(input.b);
    CheckText(input.a, a);
    CheckText(input.b, b);

    const bool keyOrder = a < b;
    const bool timeOrder = Milliseconds(input.a) < Milliseconds(input.b);
    const bool sameKey = a == b;
    const bool sameTime = Milliseconds(input.a) == Milliseconds(input.b);
    // The scan's own comparison holds for every time.
    if (IsLaterSave(input.b, input.a) != timeOrder || IsLaterSave(input.a, input.b) != (!timeOrder && !sameTime))
        Broken("fuzz_newest_key: the scan orders %s and %s against their times", Show(input.a).c_str(),
               Show(input.b).c_str());
    if (keyOrder == timeOrder && sameKey == sameTime)
        return 0;
    if (FourDigitYear(input.a) && FourDigitYear(input.b))
        Broken("fuzz_newest_key: %s has key \"%s\", %s has key \"%s\": not in time order", Show(input.a).c_str(),
               a.c_str(), Show(input.b).c_str(), b.c_str());
    static bool noted = false;
    if (!noted) {
        noted = true;
        std::fprintf(stderr,
                     "fuzz_newest_key: note: outside years 0..9999 the keys are out of time order, e.g. "
                     "%s -> \"%s\" and %s -> \"%s\"\n",
                     Show(input.a).c_str(), a.c_str(), Show(input.b).c_str(), b.c_str());
    }
    return 0;
}
