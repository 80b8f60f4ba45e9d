# The sanitizers' options, as the test presets define them once in
# tests/sanitizers.json, read with CMake's JSON parser for the build and for
# the scripts alike.
#
# Included: quenvara_sanitizer_option(<variable> <result>) sets <result> to
# the variable's value for a program run outside the presets: the caller's
# own options ($penv{...}) left out, ${sourceDir} the checkout.
# As a script, the same value on standard output (tools/common.sh):
#   cmake -DNAME=<variable> -P cmake/SanitizerOptions.cmake
get_filename_component(quenvara_sanitizer_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

function(quenvara_sanitizer_option name result)
  file(READ ${quenvara_sanitizer_root}/tests/sanitizers.json presets)
  string(JSON value ERROR_VARIABLE missing GET "${presets}" testPresets 0 environment ${name})
  if(missing)
    message(FATAL_ERROR "tests/sanitizers.json defines no ${name}")
  endif()
  string(REPLACE ":\$penv{${name}}" "" value "${value}")
  string(REPLACE "\${sourceDir}" "${quenvara_sanitizer_root}" value "${value}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND NOT CMAKE_PARENT_LIST_FILE)
  quenvara_sanitizer_option(${NAME} value)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${value}")
endif()
