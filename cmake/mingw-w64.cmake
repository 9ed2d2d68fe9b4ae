# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, in its posix
# thread model (the one whose libstdc++ has std::thread and std::mutex):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTALLO_GUI=OFF
#
# Programs built this way run under Wine, which is what runs the tests of
# such a build (scripts/test windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, and the discovery of the GoogleTest cases, start the programs
# through Wine.
find_program(TALLO_WINE NAMES wine)
if(TALLO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLO_WINE})
endif()
