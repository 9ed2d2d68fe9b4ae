# Tests of the report window: Qt Test executables under the offscreen
# platform, each linking the window library, and one run of the real tallo
# under a private X server.

find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
qt_standard_project_setup()

function(tallo_ui_test name)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE tallo_ui tallo_test_support Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The folders are layers (core, layout, ui, with cli beside ui), and within
# one the files use each other one way only.
add_test(NAME ui.includes_run_one_way
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/includes_run_one_way.py ${PROJECT_SOURCE_DIR})

tallo_ui_test(test_MainWindow)
target_compile_definitions(test_MainWindow PRIVATE TALLO_BINARY="$<TARGET_FILE:tallo>")
tallo_ui_test(test_StartupNotice)
target_compile_definitions(test_StartupNotice PRIVATE TALLO_BINARY="$<TARGET_FILE:tallo>")
add_dependencies(test_MainWindow tallo)
tallo_ui_test(test_ReportView)
tallo_ui_test(test_Announcer)
tallo_ui_test(test_OpenSaveDialog)
tallo_ui_test(test_ReportDocument)
# The player's notes, pins and hidden quests, one file per party.
tallo_ui_test(test_QuestNotes)
# Show Finished: the earlier saves read on a thread, and their table.
tallo_ui_test(test_FinishedSearch)
tallo_ui_test(test_FinishedQuestsModel)
tallo_ui_test(test_FinishedPane)
# The notes, pins and hidden quests in the window's quest log.
tallo_ui_test(test_QuestLogMarks)
# The window's language, and the window in German.
tallo_ui_test(test_Language)
# Every text of the window has its German, lupdate finding them anew.
add_test(NAME ui.translations_complete
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/translations_complete.py $<TARGET_FILE:Qt6::lupdate> ${PROJECT_SOURCE_DIR})
# The window in a light and a dark palette: what must be read or seen stands out.
tallo_ui_test(test_Palette)
# The map's colours over the land, and the land's picture and notes.
tallo_ui_test(test_MapColours)
target_link_libraries(test_MapColours PRIVATE tallo_landbuilder)

# The real binary on the demo game folder; its picture is kept as an artefact
# in the build directory.
add_test(NAME tallo_under_xvfb
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb/tallo_under_xvfb.sh
    $<TARGET_FILE:tallo> ${PROJECT_SOURCE_DIR}/demo
    ${CMAKE_BINARY_DIR}/artefacts/tallo-window.png $<TARGET_FILE:tallo-report>)
set_tests_properties(tallo_under_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60
  ENVIRONMENT "TALLO_DESKTOP_ENTRY=${PROJECT_SOURCE_DIR}/res/linux/io.github.tallo.Tallo.desktop")

# tallo without a window as the desktop entry's action starts it: the
# launcher's startup notice ended, a failure shown in a message box.
add_test(NAME tallo_launched
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb/tallo_launched.sh $<TARGET_FILE:tallo> ${PROJECT_SOURCE_DIR}/demo)
set_tests_properties(tallo_launched PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)

# The real binary read as a screen reader reads it, through the
# accessibility bus of at-spi2-core under a D-Bus session of its own.
add_test(NAME tallo_accessible
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb/tallo_accessible.sh
    $<TARGET_FILE:tallo> $<TARGET_FILE:tallo-make-demo> $<TARGET_FILE:tallo-report>)
set_tests_properties(tallo_accessible PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# What Orca itself says of the real binary, by what it logs with speech off:
# a save written while following, a find's result, page mode's page, the
# quest log's late quest read with its status in words, the notice of no game.
foreach(check follow find page late nogame)
  add_test(NAME tallo_heard.${check}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb/tallo_heard.sh
      $<TARGET_FILE:tallo> $<TARGET_FILE:tallo-make-demo> ${check})
  set_tests_properties(tallo_heard.${check} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endforeach()

# Print jobs from the window and the print preview, in process.
tallo_ui_test(test_PrintJob)
tallo_ui_test(test_PrintPreview)
# The one way out: dialogs that edit the printer, and the failures' words.
tallo_ui_test(test_Output)

# tallo --print under a private CUPS server, and tallo --pdf; the two run as
# separate processes, since libcups settles on its server at first use.
add_executable(test_PrintCommand ${CMAKE_CURRENT_LIST_DIR}/print/test_PrintCommand.cpp)
target_link_libraries(test_PrintCommand PRIVATE tallo_ui tallo_test_qtmain Qt6::Test)
target_compile_definitions(test_PrintCommand PRIVATE QT_NO_CAST_FROM_ASCII
  TALLO_BINARY="$<TARGET_FILE:tallo>" TALLO_DEMO_FOLDER="${PROJECT_SOURCE_DIR}/demo")
add_dependencies(test_PrintCommand tallo)
# What became of a job, asked of the private server.
if(CUPS_FOUND)
  target_compile_definitions(test_PrintCommand PRIVATE TALLO_HAVE_CUPS)
  target_link_libraries(test_PrintCommand PRIVATE Cups::Cups)
endif()
add_test(NAME PrintCommand.DirectPrint COMMAND test_PrintCommand --private-cups
  --gtest_filter=DirectPrint.*:Queues/DefaultPaper.*:LostJob.QueueRemovedMeanwhile:LostJob.ServiceSilentWhenPrinting:-DirectPrint.StoppedServiceIsNamed)
# Jobs followed to their end on the queues that never print.
add_test(NAME PrintCommand.FollowedJobs COMMAND test_PrintCommand --private-cups
  --gtest_filter=JobToItsEnd.*:Queues/FollowedPrint.*)
# These end their print service, so they run in a process of their own.
add_test(NAME PrintCommand.ServiceLost COMMAND test_PrintCommand --private-cups
  --gtest_filter=LostJob.ServiceEndedMeanwhile:LostJob.ServiceStoppedBeforeTheJob:DirectPrint.StoppedServiceIsNamed)
add_test(NAME PrintCommand.PdfExport COMMAND test_PrintCommand --gtest_filter=*Pdf*:Map/FileTarget.*:NoPrinter.*:Folders/NoReport.*)
set_tests_properties(PrintCommand.DirectPrint PrintCommand.ServiceLost PrintCommand.FollowedJobs PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE)
set_tests_properties(PrintCommand.PdfExport PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/tallo-no-cups.sock"
  SKIP_RETURN_CODE 77 TIMEOUT 240)

# Print jobs that CUPS took, followed to their end: the course of a job and
# the followers on scripted answers; and real jobs under a private CUPS server
# with a paused queue, a queue whose backend fails and one that never
# finishes, in a process of its own, since libcups settles on its server at
# first use.
add_executable(test_PrintService ${CMAKE_CURRENT_LIST_DIR}/test_PrintService.cpp)
target_link_libraries(test_PrintService PRIVATE tallo_ui tallo_test_qtmain)
add_test(NAME test_PrintService COMMAND test_PrintService --gtest_filter=-FollowOnCups.*:Policies/FailingBackend.*)
add_test(NAME PrintService.FollowOnCups COMMAND test_PrintService --private-cups
  --gtest_filter=FollowOnCups.*:Policies/FailingBackend.*)
set_tests_properties(test_PrintService PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CUPS_SERVER=/nonexistent/tallo-no-cups.sock")
set_tests_properties(PrintService.FollowOnCups PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_RETURN_CODE 77 TIMEOUT 240)

# Game Folder, the recent folders, the notice of an empty report, and the
# folder the real tallo starts on.
tallo_ui_test(test_GameFolderCommand)
target_compile_definitions(test_GameFolderCommand PRIVATE TALLO_BINARY="$<TARGET_FILE:tallo>")
add_dependencies(test_GameFolderCommand tallo)

# The planner: days left, sort orders, kinds shown, find, selection and copy.
tallo_ui_test(test_Planner)

# Follow Saves on a game folder the test writes to, with a short settle time.
tallo_ui_test(test_FollowSaves)

# The quest map, in the window and as tallo --map.
tallo_ui_test(test_QuestMap)
target_link_libraries(test_QuestMap PRIVATE Qt6::Svg tallo_landbuilder)
target_compile_definitions(test_QuestMap PRIVATE TALLO_BINARY="$<TARGET_FILE:tallo>"
  TALLO_MAKE_DEMO="$<TARGET_FILE:tallo-make-demo>")
add_dependencies(test_QuestMap tallo tallo-make-demo)

# The quest log: the table, its sort and find, the selection shared with the
# report, the view switch, the band of what changed, the CSV export.
tallo_ui_test(test_QuestLogView)
