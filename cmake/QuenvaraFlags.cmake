# The compiler flags of this project's own targets. They are attached to each
# target, never to the directory, so that a project that adds this one with
# add_subdirectory or FetchContent builds its own targets with its own flags.
#
# quenvara_target_flags(<target>)
#   warnings (top-level builds only), -Werror (QUENVARA_WERROR), AddressSanitizer
#   and UBSanitizer (QUENVARA_SANITIZE), ThreadSanitizer (QUENVARA_SANITIZE_THREAD,
#   the engines' build of tests/engines_tsan.sh) and libFuzzer's coverage instrumentation
#   (QUENVARA_BUILD_FUZZ), the distribution's build flags (QUENVARA_HARDEN:
#   the package's build). Every flag is PRIVATE: nothing reaches the users of
#   a library through its link interface.

# Release builds of the program are optimised across the libraries'
# boundaries. GCC keeps machine code beside its intermediate language in the
# objects (fat objects), so that an installed engine library also links into a
# program built without link-time optimisation, or by another compiler.
if(PROJECT_IS_TOP_LEVEL AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT QUENVARA_IPO LANGUAGES CXX)
endif()

# The package's build takes its hardening and optimisation flags where a
# Debian package's build takes them: from dpkg-buildflags (CPPFLAGS, CXXFLAGS
# and LDFLAGS), with hardening=+all unless DEB_BUILD_MAINT_OPTIONS says
# otherwise, queried from the source folder as dpkg-buildpackage would. The
# package presets build with the build type None, which adds no flags of its
# own. Where dpkg-buildflags is missing, a list of the same kind below stands in.
if(QUENVARA_HARDEN)
  find_program(QUENVARA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(QUENVARA_DPKG_BUILDFLAGS)
    set(quenvara_maint_options)
    if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
      set(quenvara_maint_options DEB_BUILD_MAINT_OPTIONS=hardening=+all)
    endif()
    foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env ${quenvara_maint_options}
                              ${QUENVARA_DPKG_BUILDFLAGS} --get ${kind}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                      COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(QUENVARA_BUILDFLAGS_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    list(JOIN QUENVARA_BUILDFLAGS_CPPFLAGS " " cppflags)
    list(JOIN QUENVARA_BUILDFLAGS_CXXFLAGS " " cxxflags)
    list(JOIN QUENVARA_BUILDFLAGS_LDFLAGS " " ldflags)
    message(STATUS "Flags from dpkg-buildflags: ${cppflags} ${cxxflags}; linking: ${ldflags}")
  endif()
endif()

function(quenvara_target_flags target)
  if(PROJECT_IS_TOP_LEVEL)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  endif()
  if(QUENVARA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUENVARA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(QUENVARA_SANITIZE_THREAD)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(QUENVARA_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(QUENVARA_HARDEN AND QUENVARA_DPKG_BUILDFLAGS)
    target_compile_options(${target} PRIVATE ${QUENVARA_BUILDFLAGS_CPPFLAGS}
                           ${QUENVARA_BUILDFLAGS_CXXFLAGS})
    target_link_options(${target} PRIVATE ${QUENVARA_BUILDFLAGS_LDFLAGS})
  elseif(QUENVARA_HARDEN)
    # Without dpkg-buildflags: optimisation, fortified library calls, stack
    # protection and clash protection, and relocations read-only after
    # start-up, bound at once; control-flow protection where the processor
    # has it (x86).
    target_compile_options(${target} PRIVATE -O2 -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                           -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
      target_compile_options(${target} PRIVATE -fcf-protection)
    endif()
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
  if(QUENVARA_IPO)
    set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-ffat-lto-objects>)
  endif()
endfunction()
