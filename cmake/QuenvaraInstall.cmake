# The engines as a CMake package: headers under include/quenvara/, the static
# libraries under the library folder, and under lib/cmake/Quenvara/ the
# package files, one export per engine, so that another project writes
#   find_package(Quenvara REQUIRED COMPONENTS primes selection partitions)
#   target_link_libraries(app PRIVATE Quenvara::primes)
# and loads only the engines it asks for.
#
# All of it is the install component "Development"; the program's files are
# the component "Runtime". A plain `cmake --install` installs both, and
#   cmake --install <build> --component Development   (or Runtime)
# installs one of them. The Debian packages split along the same line:
# quenvara holds Runtime, quenvara-dev Development (cmake/Packaging.cmake).
include(CMakePackageConfigHelpers)

set(QUENVARA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quenvara)
set(QUENVARA_ENGINES primes selection partitions)
foreach(engine IN LISTS QUENVARA_ENGINES)
  install(TARGETS quenvara_${engine} EXPORT Quenvara-${engine}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
                  NAMELINK_COMPONENT Development
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
  if(QUENVARA_IPO AND CMAKE_OBJCOPY)
    # A Release build's objects carry GCC's intermediate language beside the
    # machine code (fat objects), for the program's link-time optimisation.
    # The installed archive keeps the machine code only: another GCC reading
    # that language with -flto would stop at its version.
    set(archive "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:quenvara_${engine}>")
    install(CODE "
      if(CMAKE_INSTALL_CONFIG_NAME STREQUAL \"Release\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --wildcard
                                --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_*
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${archive}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()" COMPONENT Development)
  endif()
  install(EXPORT Quenvara-${engine} NAMESPACE Quenvara::
          FILE Quenvara-${engine}-targets.cmake DESTINATION ${QUENVARA_CMAKE_DIR}
          COMPONENT Development)
endforeach()

configure_package_config_file(cmake/QuenvaraConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/QuenvaraConfig.cmake
                              INSTALL_DESTINATION ${QUENVARA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuenvaraConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuenvaraConfig.cmake
              ${PROJECT_BINARY_DIR}/QuenvaraConfigVersion.cmake
        DESTINATION ${QUENVARA_CMAKE_DIR} COMPONENT Development)
