# Helpers that every folder uses to declare its tests, fuzz targets and benchmarks.

if(DRAVIK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DRAVIK_BENCHMARKS)
  find_package(benchmark QUIET)
endif()

# SDL 1.2 comes in two libraries: the classic one the game links, and the layer over
# SDL 2 (Debian's libsdl1.2-compat) in a folder of its own, which current distributions
# ship as their SDL 1.2. Where the layer is installed, the tests that open SDL's window
# or audio device run a second time on it (outside the sanitizer builds, which check
# the game, not SDL 2).
if(NOT WIN32 AND NOT DRAVIK_SANITIZE AND NOT DRAVIK_TSAN)
  find_path(DRAVIK_SDL12_COMPAT_DIR libSDL-1.2.so.0
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat NO_DEFAULT_PATH NO_CACHE)
endif()

# dravik_also_on_sdl12_compat(NAME COMMAND...): registers NAME_sdl12_compat, the test
# NAME (already declared) once more on SDL 1.2 over SDL 2, with NAME's environment.
function(dravik_also_on_sdl12_compat name)
  if(NOT DRAVIK_SDL12_COMPAT_DIR)
    return()
  endif()
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} TIMEOUT timeout)
  if(NOT env)
    set(env "")
  endif()
  add_test(NAME ${name}_sdl12_compat COMMAND ${ARGN})
  set_tests_properties(${name}_sdl12_compat PROPERTIES LABELS unit
    ENVIRONMENT "${env};LD_LIBRARY_PATH=${DRAVIK_SDL12_COMPAT_DIR}")
  if(timeout)
    set_tests_properties(${name}_sdl12_compat PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()

# dravik_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...] [SDL12_COMPAT])
# One GoogleTest executable registered as one CTest test; SDL12_COMPAT runs it on both
# SDL 1.2 libraries.
function(dravik_add_test name)
  if(NOT DRAVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "SDL12_COMPAT" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;DRAVIK_BUILD_DIR=${CMAKE_BINARY_DIR};DRAVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  list(APPEND env ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS unit)
  if(T_SDL12_COMPAT)
    dravik_also_on_sdl12_compat(${name} ${name})
  endif()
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
