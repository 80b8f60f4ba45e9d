# One way to register a GoogleTest executable with CTest, used by every test.
find_package(GTest REQUIRED)
include(GoogleTest)

# The sanitizers' options are those of the test presets (tests/sanitizers.json,
# read through cmake/SanitizerOptions.cmake, as tools/common.sh reads it): the
# fast unwinder for leak stacks, except in tests that load Qt, whose leak
# suppressions need whole stacks. Such tests take QUENVARA_QT_TEST_PROPERTIES,
# which puts the Qt option first in LSAN_OPTIONS, so that the caller's own
# options still win.
include(${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cmake)
quenvara_sanitizer_option(QUENVARA_QT_LSAN_OPTIONS quenvara_qt_lsan_options)
set(QUENVARA_QT_TEST_PROPERTIES
    ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=string_prepend:${quenvara_qt_lsan_options}:")

# quenvara_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# Every test links the shared test helpers (tests/support).
function(quenvara_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Quenvara::test_support GTest::gtest)
  quenvara_target_flags(${name})
  if(NOT ARG_SOURCES MATCHES "_main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(qt_properties)
  if(ARG_LIBS MATCHES "Qt6::|Quenvara::window")
    set(qt_properties ${QUENVARA_QT_TEST_PROPERTIES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600 ${qt_properties})
endfunction()
