# One way to register a GoogleTest executable with CTest, used by every test.
find_package(GTest REQUIRED)
include(GoogleTest)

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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600)
endfunction()
