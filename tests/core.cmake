# Tests of the toolkit-free core (the save folder scan and the page
# arithmetic among it) and tallo-report.
# One executable per unit, each linking the core library rather than
# compiling its sources again.
#
# Windows builds (scripts/test runs the MinGW-w64 one under Wine) build and
# run every one of them. What only POSIX has is kept out inside the files,
# each case with its reason: fork and exec (tallo-report is started with
# CreateProcessW instead), the user nobody, fifos, device nodes, mounts,
# umasks, file size limits, and links where the user may make none.

function(tallo_core_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE tallo_core tallo_test_support GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()

tallo_core_test(test_ByteReader)
tallo_core_test(test_Calendar)
tallo_core_test(test_FileRead)
tallo_core_test(test_FileWrite)
tallo_core_test(test_FindGame)
tallo_core_test(test_GameCharset)
tallo_core_test(test_GameFiles)
tallo_core_test(test_GameTextFinder)
tallo_core_test(test_GameFolder)
tallo_core_test(test_LandMap)
target_link_libraries(test_LandMap PRIVATE tallo_landbuilder)
tallo_core_test(test_Metrics)
tallo_core_test(test_NearestTown)
tallo_core_test(test_QuestLog)
tallo_core_test(test_ReportBuilder)
tallo_core_test(test_ReportLanguage)
tallo_core_test(test_ReportPages)
tallo_core_test(test_ReportText)
tallo_core_test(test_SaveScan)
tallo_core_test(test_ShowOptions)

# Runs the built command itself. Under Wine the build's path "/..." names
# the same file, as the tests run from a folder on Wine's drive Z:, which is /.
tallo_core_test(test_TalloReport)
target_compile_definitions(test_TalloReport PRIVATE TALLO_REPORT_BINARY="$<TARGET_FILE:tallo-report>")
add_dependencies(test_TalloReport tallo-report)
# --json, read back with a JSON library, and laid out as that library lays
# out a document.
tallo_core_test(test_TalloReportJson)
target_link_libraries(test_TalloReportJson PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(test_TalloReportJson PRIVATE TALLO_REPORT_BINARY="$<TARGET_FILE:tallo-report>")
add_dependencies(test_TalloReportJson tallo-report)
# --summary, --csv and --since, run as a user runs them.
tallo_core_test(test_QuestLogOutput)
target_link_libraries(test_QuestLogOutput PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(test_QuestLogOutput PRIVATE TALLO_REPORT_BINARY="$<TARGET_FILE:tallo-report>")
add_dependencies(test_QuestLogOutput tallo-report)

# The map file builder, and the tool that draws a map file from a
# description, run as a user runs it.
tallo_core_test(test_LandBuilder)
target_link_libraries(test_LandBuilder PRIVATE tallo_landbuilder)
tallo_core_test(test_MakeLand)
target_link_libraries(test_MakeLand PRIVATE tallo_landbuilder)
target_compile_definitions(test_MakeLand PRIVATE TALLO_MAKE_LAND_BINARY="$<TARGET_FILE:tallo-make-land>")
add_dependencies(test_MakeLand tallo-make-land)
