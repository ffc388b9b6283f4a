# Helpers that keep the dependency graph of the libraries explicit:
# a target links only what its call names.

# qvx_library(NAME SOURCES ... [DEPS ...] [QT ...])
function(qvx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;QT" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(q IN LISTS A_QT)
    target_link_libraries(${name} PUBLIC Qt6::${q})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(QVX_FUZZ)
    # The fuzz build compiles only what its targets pull in.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# qvx_test(NAME SOURCES ... DEPS ...) — one GoogleTest executable, run by ctest.
function(qvx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} qvx_testmain GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QVX_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             QVX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             QVX_BIN_DIR="${QVX_BIN_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# qvx_fuzz(NAME SOURCE DEPS ...) — a libFuzzer target.
function(qvx_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# qvx_bench(NAME SOURCES ... DEPS ...)
function(qvx_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
