# Tests of the Qt devices that the page arithmetic measures on, and of the
# measurement of a real CUPS printer.

if(TALLO_GUI)
  qt_standard_project_setup()
  add_executable(test_QtDevices ${CMAKE_CURRENT_LIST_DIR}/test_QtDevices.cpp)
  target_link_libraries(test_QtDevices PRIVATE tallo_layout tallo_test_qtmain)
  target_compile_definitions(test_QtDevices PRIVATE QT_NO_CAST_FROM_ASCII)
  gtest_discover_tests(test_QtDevices DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  # libcups settles on its server at first use, so the two situations run in
  # two processes: one with the private server, one with no server at all.
  add_executable(test_PrinterMetrics ${CMAKE_CURRENT_LIST_DIR}/test_PrinterMetrics.cpp)
  target_link_libraries(test_PrinterMetrics PRIVATE tallo_layout tallo_test_qtmain)
  target_compile_definitions(test_PrinterMetrics PRIVATE QT_NO_CAST_FROM_ASCII)
  add_test(NAME PrinterMetrics.RealPrinter
    COMMAND test_PrinterMetrics --private-cups --gtest_filter=*/RealPrinter.*)
  add_test(NAME PrinterMetrics.NoPrinterReachable
    COMMAND test_PrinterMetrics --gtest_filter=NoPrinterReachable*)
  set_tests_properties(PrinterMetrics.RealPrinter PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    SKIP_RETURN_CODE 77)
  set_tests_properties(PrinterMetrics.NoPrinterReachable PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/tallo-no-cups.sock")
endif()
