# Fails when a C++ file of the tree differs from what clang-format makes of it
# under the tree's .clang-format.
#   cmake -DCLANG_FORMAT=<clang-format> -DSOURCE_DIR=<source tree> -P CheckFormat.cmake
set(files)
foreach(folder IN ITEMS app bench examples fuzz partitions primes puzzle selection tests)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.hpp)
  list(APPEND files ${found})
endforeach()
list(SORT files)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${files}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "files differ from .clang-format; clang-format -i <file> rewrites one")
endif()
