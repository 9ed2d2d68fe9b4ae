# What is installed with the programs.

# Debian's own python3, which has the python3-* packages scripts/install-deps
# installs (another python3 may come first on PATH).
if(EXISTS /usr/bin/python3)
  set(TALLO_PYTHON /usr/bin/python3)
else()
  set(TALLO_PYTHON python3)
endif()

# The bash completions (res/bash-completion), run by bash on command lines
# of a table, against the options the programs' --help names.
if(UNIX AND NOT CMAKE_CROSSCOMPILING)
  set(programs $<TARGET_FILE:tallo-report>)
  if(TALLO_GUI)
    list(APPEND programs $<TARGET_FILE:tallo>)
  endif()
  add_test(NAME completions.bash
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/completions.sh ${PROJECT_SOURCE_DIR}/res/bash-completion ${programs})
  set_tests_properties(completions.bash PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()

# The menu entry's actions and German texts, and the AppStream metadata's
# developer, controls, German texts and releases (one per entry of the
# change log).
if(TALLO_GUI AND UNIX AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME desktop_metadata
    COMMAND ${TALLO_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/desktop_metadata.py
            ${PROJECT_SOURCE_DIR}/res/linux/io.github.tallo.Tallo.desktop
            ${PROJECT_SOURCE_DIR}/res/linux/io.github.tallo.Tallo.metainfo.xml
            ${PROJECT_SOURCE_DIR}/docs/changelog $<TARGET_FILE:tallo>)
endif()

# The programs' library search paths, as the build tree's programs have
# them: none may name the working folder.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING AND CMAKE_READELF)
  add_test(NAME programs.library_search_path
    COMMAND ${TALLO_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/library_search_path.py ${CMAKE_READELF} ${programs})
endif()

# tallo-report.exe's version, icon and manifest, read by the build machine.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  add_test(NAME tallo_report.windows_resources
    COMMAND ${TALLO_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/windows_resources.py $<TARGET_FILE:tallo-report>
            ${PROJECT_VERSION})
endif()
