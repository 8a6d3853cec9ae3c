# Helpers that every folder uses to declare its tests, fuzz targets and benchmarks.

if(DRAVIK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DRAVIK_BENCHMARKS)
  find_package(benchmark QUIET)
endif()

# dravik_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...])
# One GoogleTest executable registered as one CTest test.
function(dravik_add_test name)
  if(NOT DRAVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;DRAVIK_BUILD_DIR=${CMAKE_BINARY_DIR};DRAVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  list(APPEND env ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS unit)
endfunction()

# dravik_add_fuzzer(NAME SOURCES a.cpp LIBS lib1 [SECONDS n] [DICT file.dict])
# A libFuzzer target; CTest runs it briefly from its corpus folder (empty unless the
# folder's list copies seeds there), with the dictionary when one is given.
function(dravik_add_fuzzer name)
  if(NOT DRAVIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(dict)
  if(F_DICT)
    set(dict -dict=${F_DICT})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} -rss_limit_mb=4096 ${dict} ${corpus})
  # The whole fuzz build stops on undefined behaviour (-fno-sanitize-recover, set with
  # the sanitizers in the top-level list); the stack shows where it happened.
  set_tests_properties(${name} PROPERTIES LABELS fuzz
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# dravik_add_benchmark(NAME SOURCES a.cpp LIBS lib1)
# A Google Benchmark executable; built with the suite, run by hand (scripts/bench.sh).
function(dravik_add_benchmark name)
  if(NOT DRAVIK_BENCHMARKS OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
