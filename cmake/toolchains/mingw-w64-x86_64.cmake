# Cross-building for 64-bit Windows with Debian's MinGW-w64 GCC (packages
# g++-mingw-w64-x86-64-posix and mingw-w64-x86-64-dev):
#   cmake -S . -B build/windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<Qt for Windows> -DQT_HOST_PATH=/usr
# The posix flavour of the compiler is the one whose C++ library has
# std::thread and std::mutex, which Qt needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUENVARA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUENVARA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENVARA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENVARA_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages come from the MinGW tree and from the
# prefixes the build is given; programs run during the build are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUENVARA_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and other programs built here run under Wine, with the DLLs of the
# given prefixes (Qt's bin/) on their path.
get_filename_component(QUENVARA_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENVARA_WINE_RUN})
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  if(IS_DIRECTORY ${prefix}/bin)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --path ${prefix}/bin)
  endif()
endforeach()
