# The engines as a CMake package: headers under include/quenvara/, the static
# libraries under the library folder, and under lib/cmake/Quenvara/ the
# package files, one export per engine, so that another project writes
#   find_package(Quenvara REQUIRED COMPONENTS primes selection partitions)
#   target_link_libraries(app PRIVATE Quenvara::primes)
# and loads only the engines it asks for.
#
# All of it is the install component "Development". In a build of the engines
# alone (QUENVARA_BUILD_APP=OFF) a plain `cmake --install` installs it; beside
# the program it is installed only on request,
#   cmake --install <build> --component Development
# so that the desktop install and the Debian package hold the program alone.
include(CMakePackageConfigHelpers)

set(QUENVARA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quenvara)
set(QUENVARA_ENGINES primes selection partitions)
if(QUENVARA_BUILD_APP)
  set(quenvara_on_request EXCLUDE_FROM_ALL)
else()
  set(quenvara_on_request "")
endif()

foreach(engine IN LISTS QUENVARA_ENGINES)
  install(TARGETS ${engine} EXPORT Quenvara-${engine}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development ${quenvara_on_request}
          PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quenvara
                        COMPONENT Development ${quenvara_on_request})
  install(EXPORT Quenvara-${engine} NAMESPACE Quenvara::
          FILE Quenvara-${engine}-targets.cmake DESTINATION ${QUENVARA_CMAKE_DIR}
          COMPONENT Development ${quenvara_on_request})
endforeach()

configure_package_config_file(cmake/QuenvaraConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/QuenvaraConfig.cmake
                              INSTALL_DESTINATION ${QUENVARA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuenvaraConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuenvaraConfig.cmake
              ${PROJECT_BINARY_DIR}/QuenvaraConfigVersion.cmake
        DESTINATION ${QUENVARA_CMAKE_DIR} COMPONENT Development ${quenvara_on_request})
