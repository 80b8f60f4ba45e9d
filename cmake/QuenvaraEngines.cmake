# quenvara_add_engine(<name> SOURCES <files...> HEADER <file>)
#
# One engine as a static library of plain C++: target <name>, alias
# Quenvara::<name>, file libquenvara-<name>.a. Its header is included as
# <quenvara/HEADER> both from the build tree (a link under
# <build>/include/quenvara/) and after an install (<prefix>/include/quenvara/);
# this project's own files also include it by its bare name. Users need C++17.
function(quenvara_add_engine name)
  cmake_parse_arguments(ARG "" "HEADER" "SOURCES" ${ARGN})
  add_library(${name} ${ARG_SOURCES} ${ARG_HEADER})
  add_library(Quenvara::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
                        OUTPUT_NAME quenvara-${name}
                        EXPORT_NAME ${name}
                        PUBLIC_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_HEADER})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/quenvara)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_HEADER}
       ${PROJECT_BINARY_DIR}/include/quenvara/${ARG_HEADER} SYMBOLIC)
  target_include_directories(${name} PUBLIC
                             $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
                             $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_17)
  quenvara_target_flags(${name})
endfunction()
