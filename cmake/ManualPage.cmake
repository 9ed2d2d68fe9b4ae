# Makes a manual page of its source docs/<page>.in: the version and the
# folder of the installed data filled in, and compressed (cmake/Gzip.cmake)
# where there is a gzip; without one the page is written as it is.
#
#   cmake -DPROJECT_VERSION=1.0 -DTALLO_DATA_DIR=/usr/share/tallo [-DGZIP=/usr/bin/gzip]
#         -DINPUT=docs/tallo.1.in -DOUTPUT=man/tallo.1.gz -P cmake/ManualPage.cmake
#
# Included, it gives tallo_manual_page(INPUT OUTPUT), which takes the
# variables from the caller: the Debian package's pages are made again with
# the package's own folder (cmake/PackageFinish.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

function(tallo_manual_page input output)
  if(GZIP)
    configure_file(${input} ${output}.page @ONLY)
    tallo_gzip(${output}.page ${output})
    file(REMOVE ${output}.page)
  else()
    configure_file(${input} ${output} @ONLY)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tallo_manual_page(${INPUT} ${OUTPUT})
endif()
