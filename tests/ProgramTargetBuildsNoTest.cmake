# Fails when building the target "program" from a clean tree would compile or link anything of the
# tests (their sources, GoogleTest) or of the benchmarks.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands program
                OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ninja could not list the commands of the target program")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${commands}")
list(LENGTH lines steps)
set(offending "")
foreach(line IN LISTS lines)
  if(line MATCHES "/tests/|gtest|gmock|/bench/")
    string(APPEND offending "${line}\n")
  endif()
endforeach()
if(offending)
  message(FATAL_ERROR "the program target builds test code:\n${offending}")
endif()
message(STATUS "the program target takes ${steps} build steps, none of them a test")
