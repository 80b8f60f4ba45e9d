# quenvara_add_engine(<name> SOURCES <files...> HEADER <file>)
#
# One engine as a library of plain C++: target quenvara_<name> (prefixed, so
# that it cannot collide with a target of a project that adds this one as a
# subproject), alias Quenvara::<name>, exported as Quenvara::<name>, file
# libquenvara-<name>.a. Its public header lives in <folder>/include/quenvara/
# and is declared as the target's header file set, so that it is included as
# <quenvara/HEADER> both from the source tree and after an install
# (<prefix>/include/quenvara/). Beside it, each engine's file set holds
# <quenvara/Version.hpp>, written from the project's version into the build
# folder. The headers offer C++20 ranges, so the targets require C++20 of
# their users (cxx_std_20): a consumer that sets no standard of its own gets it.
#
# Static by default; BUILD_SHARED_LIBS=ON builds shared libraries instead.
# Either way the objects are position-independent, so that the static
# archives also link into another project's shared object.
configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.hpp.in
               ${PROJECT_BINARY_DIR}/include/quenvara/Version.hpp @ONLY)

function(quenvara_add_engine name)
  cmake_parse_arguments(ARG "" "HEADER" "SOURCES" ${ARGN})
  set(target quenvara_${name})
  add_library(${target} ${ARG_SOURCES})
  add_library(Quenvara::${name} ALIAS ${target})
  target_sources(${target} PUBLIC
                 FILE_SET HEADERS
                 BASE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include
                 FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/quenvara/${ARG_HEADER}
                       ${PROJECT_BINARY_DIR}/include/quenvara/Version.hpp)
  set_target_properties(${target} PROPERTIES
                        OUTPUT_NAME quenvara-${name}
                        EXPORT_NAME ${name}
                        POSITION_INDEPENDENT_CODE ON
                        VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR})
  target_compile_features(${target} PUBLIC cxx_std_20)
  quenvara_target_flags(${target})
endfunction()
