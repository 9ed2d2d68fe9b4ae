# cpack -G DEB: a Debian package of everything installed, its dependencies
# worked out from the libraries the programs link, plus the font the report
# is laid out for and the library of the print service, which the window
# loads at run time. The package is the same for the same sources
# (cmake/CPackProject.cmake.in); cmake/PackageFinish.cmake readies its files.
#
# On Windows, cpack makes a zip of tallo-report.exe with its README and
# licence (cpack -G ZIP).

# Sets VARIABLE to the dependency of a package on LIBRARY, a library the
# programs load at run time instead of linking it: the package that holds
# the library's runtime file, and the version its shlibs entry asks of a
# program that links it ("libcups2 (>= 2.4.2)"). Where dpkg cannot say, the
# package is named after the library's soname as Debian names library
# packages, without a version.
function(tallo_loaded_library_dependency variable library)
  file(REAL_PATH ${library} runtime)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${runtime} OUTPUT_VARIABLE headers ERROR_QUIET)
  if(NOT headers MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "${runtime} has no soname to name its package by")
  endif()
  set(soname ${CMAKE_MATCH_1})
  if(NOT soname MATCHES "^(.+)\\.so\\.([0-9.]+)$")
    message(FATAL_ERROR "${soname} is not a soname of the form NAME.so.VERSION")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(version ${CMAKE_MATCH_2})
  if(name MATCHES "[0-9]$")
    set(dependency ${name}-${version})
  else()
    set(dependency ${name}${version})
  endif()
  find_program(TALLO_DPKG_QUERY dpkg-query)
  if(TALLO_DPKG_QUERY)
    execute_process(COMMAND ${TALLO_DPKG_QUERY} -S ${runtime}
      OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  endif()
  if(TALLO_DPKG_QUERY AND NOT failed AND owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
    set(package ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
    set(dependency ${CMAKE_MATCH_1})
    execute_process(COMMAND ${TALLO_DPKG_QUERY} --control-show ${package} shlibs
      OUTPUT_VARIABLE shlibs ERROR_QUIET)
    string(REPLACE "\n" ";" shlibs "${shlibs}")
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" name_pattern "${name} ${version}")
    foreach(entry IN LISTS shlibs)
      if(entry MATCHES "^${name_pattern} (.+)$")
        set(dependency ${CMAKE_MATCH_1})
      endif()
    endforeach()
  else()
    message(STATUS "dpkg knows no package of ${runtime}: the package depends on ${dependency}")
  endif()
  set(${variable} ${dependency} PARENT_SCOPE)
endfunction()

set(CPACK_PACKAGE_NAME tallo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR "The Tallo developers")
# There is no address of the project's own to give: whoever builds the
# package for others names themselves.
set(TALLO_PACKAGE_MAINTAINER "The Tallo developers <tallo@packager.invalid>" CACHE STRING
  "The maintainer of the Debian package, as \"Name <mail address>\"")
set(CPACK_PACKAGE_CONTACT ${TALLO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see the open quests of a Darklands saved game")
set(CPACK_PACKAGE_DESCRIPTION
  "Tallo reads a saved game of Darklands, the role-playing game of 1992, and
lists the quests the party still has open: what to fetch and deliver, what to
return, where a Raubritter quest leads, for which giver and by which date. It
shows the report in a window and prints it; tallo-report prints it as text.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake)
configure_file(cmake/CPackProject.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/PackageFinish.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tallo-report-${PROJECT_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(TALLO_GUI)
    # The report is measured for Liberation Mono, metric-compatible with
    # Courier New; the window wants Wayland's platform plugin on a Wayland
    # desktop, and printing the print service's tools.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation")
    # libcups is loaded when the print service is first talked to
    # (ui/PrintService.cpp), so the dependencies worked out from the
    # programs' links do not name it.
    if(CUPS_FOUND)
      tallo_loaded_library_dependency(cups_dependency ${CUPS_LIBRARIES})
      string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${cups_dependency}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, cups-client, qt6-translations-l10n")
  endif()
  if(TALLO_DEMO)
    set(postinst ${CMAKE_CURRENT_BINARY_DIR}/package/postinst)
    add_custom_command(OUTPUT ${postinst}
      COMMAND ${CMAKE_COMMAND} -DDEMO=${TALLO_DEMO} -DINSTALLED=${CPACK_PACKAGING_INSTALL_PREFIX}/${TALLO_DATA_DIR}/demo
              -DOUTPUT=${postinst} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DemoTimes.cmake
      DEPENDS ${TALLO_DEMO}.stamp cmake/DemoTimes.cmake
      COMMENT "Writing the package's postinst")
    add_custom_target(tallo-postinst ALL DEPENDS ${postinst})
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${postinst})
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  endif()
  # What cmake/PackageFinish.cmake needs to know.
  set(CPACK_TALLO_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_TALLO_GZIP ${GZIP})
  set(CPACK_TALLO_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(CPACK_TALLO_DATA_DIR ${TALLO_DATA_DIR})
  set(CPACK_TALLO_MAN_DIR ${CMAKE_INSTALL_MANDIR})
  set(CPACK_TALLO_MANUAL_PAGES ${TALLO_MANUAL_PAGES})
endif()
include(CPack)
