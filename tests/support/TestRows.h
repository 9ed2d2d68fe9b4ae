#pragma once

#include <concepts>
#include <ostream>
#include <string>

// The rows of every table of cases derive from Row and are written
// {{"Name"}, ...}: the name becomes the test's name (GoogleTest's through
// RowName, QtTest's through its newRow), and GoogleTest prints it in place of
// the row's bytes.
namespace testrows {

struct Row {
    const char* name;
};

template <class T>
    requires std::derived_from<T, Row>
void PrintTo(const T& row, std::ostream* os)
{
    *os << row.name;
}

} // namespace testrows

using testrows::Row;

// The name generator for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto RowName = [](const auto& info) { return std::string(info.param.name); };
