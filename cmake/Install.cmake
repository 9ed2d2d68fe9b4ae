# What is installed beside the programs. On Linux and other POSIX systems:
# the manual pages, the licence and the change log in the Debian way
# (share/doc/tallo/copyright, changelog.gz), the schema of tallo-report
# --json and the demo game folder under share/tallo, and the bash
# completions. On Windows, for the zip of tallo-report.exe: the licence and
# a short README as text files beside it.

set(TALLO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tallo)
set(TALLO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tallo)

if(WIN32)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  configure_file(docs/README-windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
  # tallo-report --help names it there.
  install(FILES docs/tallo-report.schema.json DESTINATION .)
  return()
endif()

find_program(GZIP gzip)

# The manual pages, with the version and the data folder of this install.
set(TALLO_MANUAL_PAGES tallo-report.1)
if(TALLO_GUI)
  list(APPEND TALLO_MANUAL_PAGES tallo.1)
endif()
set(manual_page_files)
foreach(page IN LISTS TALLO_MANUAL_PAGES)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
  if(GZIP)
    string(APPEND output .gz)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPROJECT_VERSION=${PROJECT_VERSION}
            -DTALLO_DATA_DIR=${CMAKE_INSTALL_FULL_DATADIR}/tallo -DGZIP=${GZIP}
            -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}.in -DOUTPUT=${output}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ManualPage.cmake
    DEPENDS docs/${page}.in cmake/ManualPage.cmake cmake/Gzip.cmake
    COMMENT "Making the manual page ${page}")
  list(APPEND manual_page_files ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES LICENSE DESTINATION ${TALLO_DOC_DIR} RENAME copyright)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
if(GZIP)
  string(APPEND changelog .gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/docs/changelog
            -DOUTPUT=${changelog} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/Gzip.cmake
    DEPENDS docs/changelog cmake/Gzip.cmake
    COMMENT "Compressing the change log")
else()
  configure_file(docs/changelog ${changelog} COPYONLY)
endif()
install(FILES ${changelog} DESTINATION ${TALLO_DOC_DIR})
add_custom_target(tallo-docs ALL DEPENDS ${manual_page_files} ${changelog})

install(FILES docs/tallo-report.schema.json DESTINATION ${TALLO_DATA_DIR})

# The demo game folder as tallo-make-demo writes it, with its fixed file
# times (a checkout of demo/ has whatever times git gave it). A cross build
# cannot run the generator, and installs none.
if(NOT CMAKE_CROSSCOMPILING)
  set(TALLO_DEMO ${CMAKE_CURRENT_BINARY_DIR}/demo)
  add_custom_command(OUTPUT ${TALLO_DEMO}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TALLO_DEMO}
    COMMAND tallo-make-demo ${TALLO_DEMO}
    COMMAND ${CMAKE_COMMAND} -E touch ${TALLO_DEMO}.stamp
    DEPENDS tallo-make-demo
    COMMENT "Writing the demo game folder to install")
  add_custom_target(tallo-demo ALL DEPENDS ${TALLO_DEMO}.stamp)
  install(DIRECTORY ${TALLO_DEMO}/ DESTINATION ${TALLO_DATA_DIR}/demo)
endif()

# What lintian would take amiss in the Debian package and is meant so.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  install(FILES res/linux/tallo.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME tallo)
endif()

set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES res/bash-completion/tallo-report DESTINATION ${completions})
if(TALLO_GUI)
  install(FILES res/bash-completion/tallo DESTINATION ${completions})
endif()
