# Compiles every engine source, and each engine header on its own in C++20 and,
# unless it says it needs C++20, in C++17, with a plain compiler command: no flag of this project's, only the
# strict warnings a parent project may build with, as errors.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<checkout> -DVERSION_INCLUDE=<build>/include
#         -DWORK_DIR=<folder> -P CheckStrictWarnings.cmake
set(strict -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror)
set(engines primes selection partitions)
set(includes -I${VERSION_INCLUDE})
foreach(engine IN LISTS engines)
  list(APPEND includes -I${SOURCE_DIR}/${engine}/include)
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures 0)
function(compile what)
  execute_process(COMMAND ${CXX} ${ARGN} ${strict} ${includes} -c -o ${WORK_DIR}/out.o
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${what} is not clean with ${CXX}:\n${output}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

foreach(engine IN LISTS engines)
  file(GLOB sources ${SOURCE_DIR}/${engine}/*.cpp)
  foreach(source IN LISTS sources)
    # -O2 too: some warnings come from the optimiser's analysis only.
    compile(${source} -std=c++20 -O2 -I${SOURCE_DIR}/${engine} ${source})
  endforeach()
  file(GLOB headers RELATIVE ${SOURCE_DIR}/${engine}/include ${SOURCE_DIR}/${engine}/include/quenvara/*.hpp)
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} name)
    set(unit ${WORK_DIR}/${name}.cpp)
    file(WRITE ${unit} "#include <${header}>\n")
    # C++17 too, unless the header says it needs C++20.
    set(standards c++17 c++20)
    file(READ ${SOURCE_DIR}/${engine}/include/${header} text)
    if(text MATCHES "needs C\\+\\+20")
      set(standards c++20)
    endif()
    foreach(standard IN LISTS standards)
      compile("${header} (${standard})" -std=${standard} ${unit})
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} engine files are not clean under ${strict} with ${CXX}")
endif()
message(STATUS "Every engine source and header is clean with ${CXX}")
