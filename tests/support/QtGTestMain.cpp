// The main of the GoogleTest programs that use Qt. No window is shown, so the
// offscreen platform stands in unless one is set. With --private-cups a
// private CUPS server is started first, before anything in the process asks
// for printers: libcups settles on its server at first use, and the filters
// that cupsd starts inherit the state of the process that started it, which
// is plainest before Qt has set anything up.
//
// Exits with 77 when every test that ran was skipped, so that ctest reports
// a machine that cannot run them (no root for cupsd, no poppler) as skipped
// rather than passed, and fails when a filter matched no test at all.

#include <iostream>
#include <memory>
#include <string_view>

#include <QApplication>

#include <gtest/gtest.h>

#include "PrivateCups.h"

namespace {

std::unique_ptr<PrivateCups> g_cups;

} // namespace

PrivateCups* TestPrivateCups()
{
    return g_cups.get();
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--private-cups")
            g_cups = std::make_unique<PrivateCups>();
    }
    int failed = 0;
    {
        QApplication application(argc, argv);
        failed = RUN_ALL_TESTS();
    }
    g_cups.reset();
    if (testing::GTEST_FLAG(list_tests))
        return failed;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 0) {
        std::cerr << "no test matched\n";
        return 1;
    }
    if (failed == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0)
        return 77;
    return failed;
}
