# Run by cpack on the files installed for a package before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). For the Debian package:
#
# - the programs lose the sections that strip leaves in them and a package
#   does without (.comment, the compilers' names and versions; .note), as
#   Debian's own packages do;
# - the manual pages are made again for the folder the package installs its
#   data to, which the build's pages name only when it was configured for
#   that prefix.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

file(GLOB programs ${root}/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_TALLO_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_TALLO_OBJCOPY} could not take the unneeded sections out of ${program}")
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake)
set(PROJECT_VERSION ${CPACK_PACKAGE_VERSION})
set(TALLO_DATA_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TALLO_DATA_DIR})
set(GZIP ${CPACK_TALLO_GZIP})
foreach(page IN LISTS CPACK_TALLO_MANUAL_PAGES)
  file(GLOB installed ${root}/${CPACK_TALLO_MAN_DIR}/man1/${page}*)
  if(NOT installed)
    message(FATAL_ERROR "The package has no manual page ${page}")
  endif()
  tallo_manual_page(${CPACK_TALLO_SOURCE_DIR}/docs/${page}.in ${installed})
endforeach()
