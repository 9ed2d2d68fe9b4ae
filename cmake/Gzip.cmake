# Compresses a file as Debian's packages have their manual pages and change
# logs: gzip -9, without a time or a file name in the header, so that two
# builds give the same bytes.
#
#   cmake -DGZIP=/usr/bin/gzip -DINPUT=file -DOUTPUT=file.gz -P cmake/Gzip.cmake
#
# Included, it gives tallo_gzip(INPUT OUTPUT), which takes GZIP from the
# caller.

function(tallo_gzip input output)
  execute_process(COMMAND ${GZIP} -9nc ${input} OUTPUT_FILE ${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${GZIP} could not compress ${input}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tallo_gzip(${INPUT} ${OUTPUT})
endif()
