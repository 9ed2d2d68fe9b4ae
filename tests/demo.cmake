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

# tallo-report --json of the demo folder, report and save list, against the
# schema in docs/; the validator is Debian's python3-jsonschema.
if(NOT CMAKE_CROSSCOMPILING)
  foreach(kind report list since)
    set(arguments --json)
    if(kind STREQUAL list)
      list(APPEND arguments --list)
    elseif(kind STREQUAL since)
      list(APPEND arguments --since 1)
    endif()
    add_test(NAME demo.json_${kind}_matches_schema
      COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/validate_json.py ${PROJECT_SOURCE_DIR}/docs/tallo-report.schema.json
        $<TARGET_FILE:tallo-report> ${arguments} ${TALLO_DEMO_OUT})
    set_tests_properties(demo.json_${kind}_matches_schema PROPERTIES FIXTURES_REQUIRED demo_folder)
  endforeach()

  # And of saves that end early, the newest under a name that is not UTF-8:
  # the report of the save cut short, and the list that marks it.
  set(TALLO_EARLY_OUT ${CMAKE_CURRENT_BINARY_DIR}/demo-ends-early)
  add_test(NAME demo.ends_early_folder
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/early_save_folder.py ${TALLO_DEMO_OUT} ${TALLO_EARLY_OUT})
  set_tests_properties(demo.ends_early_folder PROPERTIES FIXTURES_REQUIRED demo_folder FIXTURES_SETUP early_folder)
  foreach(kind report list)
    set(arguments --json)
    if(kind STREQUAL report)
      list(APPEND arguments --save 1)
    else()
      list(APPEND arguments --list)
    endif()
    add_test(NAME demo.json_ends_early_${kind}_matches_schema
      COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/validate_json.py ${PROJECT_SOURCE_DIR}/docs/tallo-report.schema.json
        $<TARGET_FILE:tallo-report> ${arguments} ${TALLO_EARLY_OUT})
    set_tests_properties(demo.json_ends_early_${kind}_matches_schema PROPERTIES FIXTURES_REQUIRED early_folder)
  endforeach()
endif()
