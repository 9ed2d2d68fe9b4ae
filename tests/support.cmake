# What the tests share: the process runner, the private CUPS server, the
# game folders and write targets they build, the measuring devices of fixed
# properties, the names of table rows, the printers of values, and the main
# of the GoogleTest programs that use Qt.
add_library(tallo_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/FixedDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/Process.cpp
)
# The private CUPS server serves the printing tests, which only the window's
# build on Linux has.
if(NOT WIN32)
  target_sources(tallo_test_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/PrivateCups.cpp)
endif()
target_include_directories(tallo_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/support ${PROJECT_SOURCE_DIR})
target_link_libraries(tallo_test_support PUBLIC tallo_savebuilder)
target_compile_definitions(tallo_test_support PRIVATE
  TALLO_PRIVATE_CUPSD="${CMAKE_CURRENT_LIST_DIR}/support/private-cupsd")

if(TALLO_GUI)
  add_library(tallo_test_qtmain STATIC ${CMAKE_CURRENT_LIST_DIR}/support/QtGTestMain.cpp)
  target_link_libraries(tallo_test_qtmain PUBLIC tallo_test_support GTest::gtest Qt6::Widgets)
endif()
