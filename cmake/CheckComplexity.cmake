# Fails when a function of the given folder has a cognitive complexity above
# 25 (clang-tidy's readability-function-cognitive-complexity), functions
# inline in the folder's headers included.
#   cmake -DCLANG_TIDY=<clang-tidy> -DBUILD_DIR=<build with compile_commands.json>
#         -DFOLDER=<source folder> -P CheckComplexity.cmake
file(GLOB sources ${FOLDER}/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
execute_process(
  COMMAND ${CLANG_TIDY} -p ${BUILD_DIR} --quiet
          --checks=-*,readability-function-cognitive-complexity
          --warnings-as-errors=*
          "--config={CheckOptions: [{key: readability-function-cognitive-complexity.Threshold, value: 25}]}"
          --header-filter=^${FOLDER}/
          # Clang's limit of constant evaluation, as the prime engine's target
          # raises it for clang builds; the compile commands may be GCC's.
          --extra-arg=-fconstexpr-steps=16777216
          ${sources}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a function in ${FOLDER} is past a cognitive complexity of 25")
endif()
