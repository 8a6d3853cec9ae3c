# Tests of the backgrounds, the JPEG decoder and the end roll, with their fuzz
# targets and the decoder benchmark. libjpeg-turbo is the reference (tests only).
find_package(JPEG QUIET)

if(TARGET dravik_jpeg AND JPEG_FOUND)
  add_library(dravik_jpeg_corpus STATIC ${CMAKE_CURRENT_LIST_DIR}/jpeg_corpus.cpp)
  target_link_libraries(dravik_jpeg_corpus PUBLIC JPEG::JPEG)
  dravik_add_test(jpeg_decode_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_decode_test.cpp
    LIBS dravik_jpeg dravik_jpeg_corpus)
endif()

if(TARGET dravik_graphics_bg)
  set(dravik_bg_test_defs)
  if(TARGET dravik_resources_sdl)
    list(APPEND dravik_bg_test_defs DRAVIK_TEST_ARCHIVE_BITMAP=1)
  endif()
  dravik_add_test(background_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/background_fade_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/background_darken_test.cpp
            $<$<BOOL:${JPEG_FOUND}>:${CMAKE_CURRENT_LIST_DIR}/background_movie_test.cpp>
    LIBS dravik_graphics_bg ZLIB::ZLIB $<$<BOOL:${JPEG_FOUND}>:dravik_jpeg_corpus>)
  if(TARGET background_test)
    target_compile_definitions(background_test PRIVATE ${dravik_bg_test_defs})
  endif()
endif()

if(TARGET dravik_graphics_bg)
  dravik_add_test(endroll_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/endroll_test.cpp
    LIBS dravik_graphics_bg)
endif()

if(TARGET dravik_graphics_bg AND TARGET dravik_jpeg_corpus)
  dravik_add_test(jpeg_surface_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_surface_test.cpp
    LIBS dravik_graphics_bg dravik_jpeg_corpus)
endif()

# The code under test is compiled into each fuzzer so that it carries the
# coverage instrumentation that guides the fuzzer.
if(TARGET dravik_jpeg)
  dravik_add_fuzzer(jpeg_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_fuzz.cpp ${CMAKE_SOURCE_DIR}/graphics/Jpeg.cpp
    DICT ${CMAKE_CURRENT_LIST_DIR}/jpeg_fuzz.dict)
  # A few small real pictures start the corpus, so that a short run gets past
  # the headers into the entropy decoder.
  if(DRAVIK_FUZZ)
    file(COPY ${CMAKE_CURRENT_LIST_DIR}/jpeg_fuzz_seeds/ DESTINATION ${CMAKE_BINARY_DIR}/fuzz-corpus/jpeg_fuzz)
  endif()
endif()
if(TARGET dravik_graphics_bg)
  dravik_add_fuzzer(endroll_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/endroll_fuzz.cpp ${CMAKE_SOURCE_DIR}/graphics/DrawRoll.cpp
    LIBS dravik_graphics_bg)
endif()

if(TARGET dravik_graphics_bg AND TARGET dravik_jpeg_corpus)
  dravik_add_benchmark(jpeg_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_bench.cpp
    LIBS dravik_graphics_bg dravik_jpeg_corpus)
endif()
