# Release builds on a Debian system take the hardening flags that Debian
# builds its own packages with, as dpkg-buildflags gives them with every
# hardening feature on: fortified C library calls (-D_FORTIFY_SOURCE=2), the
# stack protector, relocations made read-only and bound at start-up
# (-z relro -z now), and the source folder's path mapped away
# (-ffile-prefix-map), so that the programs do not depend on where they were
# built. The build type keeps its own optimisation and debug information.
# Cross builds, sanitizer and fuzzer builds, and systems without
# dpkg-buildflags take none.

set(hardened_build_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST hardened_build_types AND NOT CMAKE_CROSSCOMPILING AND NOT TALLO_SANITIZE
   AND NOT TALLO_FUZZ)
  find_program(TALLO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(TALLO_DPKG_BUILDFLAGS)
    set(hardening_flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${TALLO_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(g|O).*$")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
      list(APPEND hardening_flags ${flags})
    endforeach()
    list(JOIN hardening_flags " " hardening_flags)
    message(STATUS "Hardening flags of dpkg-buildflags: ${hardening_flags}")
  endif()
endif()
