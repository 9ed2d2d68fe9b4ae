# The committed demo game folder must be exactly what tallo-make-demo writes,
# and the report of it must be the one of the newest save.
set(TALLO_DEMO_OUT ${CMAKE_CURRENT_BINARY_DIR}/demo-generated)

add_test(NAME demo.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${TALLO_DEMO_OUT})
add_test(NAME demo.generate COMMAND tallo-make-demo ${TALLO_DEMO_OUT})
set_tests_properties(demo.clean PROPERTIES FIXTURES_SETUP demo_clean)
set_tests_properties(demo.generate PROPERTIES FIXTURES_REQUIRED demo_clean FIXTURES_SETUP demo_folder)

# diff compares binary files byte for byte and also reports files that are
# only on one side.
add_test(NAME demo.matches_generator COMMAND diff -r ${TALLO_DEMO_OUT} ${PROJECT_SOURCE_DIR}/demo)
add_test(NAME demo.reports_newest_save COMMAND tallo-report ${TALLO_DEMO_OUT})
set_tests_properties(demo.matches_generator demo.reports_newest_save PROPERTIES FIXTURES_REQUIRED demo_folder)
set_tests_properties(demo.reports_newest_save PROPERTIES
  PASS_REGULAR_EXPRESSION "^Quests for DKSAVE2\\.SAV ")
