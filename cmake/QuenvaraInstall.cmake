# The engines as a CMake package: headers under include/quenvara/, the static
# libraries (shared ones with BUILD_SHARED_LIBS=ON) under the library folder,
# and under lib/cmake/Quenvara/ the package files, one export per engine, so
# that another project writes
#   find_package(Quenvara REQUIRED COMPONENTS primes selection partitions)
#   target_link_libraries(app PRIVATE Quenvara::primes)
# and loads only the engines it asks for. Beside them, pkg-config files, and
# the engines' READMEs and the examples under share/doc/quenvara-dev/.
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
  # The installed archive is tidied as a distribution tidies static
  # libraries. A Release build's objects carry GCC's intermediate language
  # beside the machine code (fat objects), for the program's link-time
  # optimisation: the archive keeps the machine code only, since another GCC
  # reading that language with -flto would stop at its version. The
  # package's build (QUENVARA_HARDEN) compiles with -g from dpkg-buildflags:
  # its archive loses the debugging sections, as dh_strip's would.
  set(tidy_always)
  if(QUENVARA_HARDEN)
    set(tidy_always --strip-debug)
  endif()
  set(tidy_release)
  if(QUENVARA_IPO)
    set(tidy_release --wildcard --remove-section=.gnu.lto_* --remove-section=.gnu.debuglto_*)
  endif()
  if(CMAKE_OBJCOPY AND NOT BUILD_SHARED_LIBS AND (tidy_always OR tidy_release))
    set(archive "${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:quenvara_${engine}>")
    install(CODE "
      set(options ${tidy_always})
      if(CMAKE_INSTALL_CONFIG_NAME STREQUAL \"Release\")
        list(APPEND options ${tidy_release})
      endif()
      if(options)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" \${options}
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

# pkg-config files under the library folder's pkgconfig/, for builds without
# CMake: one per engine (quenvara-primes, quenvara-selection,
# quenvara-partitions) and quenvara, which requires the three:
#   g++ app.cpp $(pkg-config --cflags --libs quenvara-primes)
# The prefix written into them is the one of the install itself (cmake
# --install --prefix, or /usr for the package), so they are made when
# installing.
set(QUENVARA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QUENVARA_PC_URL "https://quenvara.example.org/")
set(quenvara_pc_primes "Quenvara's prime engine: a table of the primes up to 10^6, a primality test and a next-prime search over signed 64-bit integers")
set(quenvara_pc_selection "Quenvara's selection engine: combinations, arrangements, tuples and multisets of 1..N, stepped in place and counted")
set(quenvara_pc_partitions "Quenvara's partition engine: the partitions of an integer, generated and counted")
set(quenvara_pc_quenvara "Quenvara's three engines: primes, selections and partitions")
foreach(pc IN ITEMS primes selection partitions quenvara)
  if(pc STREQUAL "quenvara")
    set(name quenvara)
    set(fields "Requires: quenvara-primes = ${PROJECT_VERSION}, quenvara-selection = ${PROJECT_VERSION}, quenvara-partitions = ${PROJECT_VERSION}\n")
  else()
    set(name quenvara-${pc})
    set(fields "Cflags: -I\${includedir}\nLibs: -L\${libdir} -lquenvara-${pc}\n")
  endif()
  # Everything but the prefix is written now; the prefix at install time.
  set(template ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc.in)
  file(WRITE ${template} "prefix=@QUENVARA_PC_PREFIX@
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${name}
Description: ${quenvara_pc_${pc}}
URL: ${QUENVARA_PC_URL}
Version: ${PROJECT_VERSION}
${fields}")
  set(made ${PROJECT_BINARY_DIR}/pkgconfig/install/${name}.pc)
  install(CODE "
    set(QUENVARA_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${made}\" @ONLY)" COMPONENT Development)
  install(FILES ${made} DESTINATION ${QUENVARA_PC_DIR} COMPONENT Development)
endforeach()

# What a user of the engines reads: each engine's README and the examples,
# with the development files' other documents (packaging/CMakeLists.txt).
foreach(engine IN LISTS QUENVARA_ENGINES)
  install(FILES ${engine}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenvara-dev
          RENAME README.${engine}.md COMPONENT Development)
endforeach()
install(FILES examples/README.md examples/CMakeLists.txt examples/primes_below.cpp
              examples/word_orderings.cpp examples/number_partitions.cpp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenvara-dev/examples COMPONENT Development)
