# Images from the archive, the sprite set, the fonts and the PNG writer.
set(sprite_support ${CMAKE_CURRENT_LIST_DIR}/sprite_sheets.cpp)

if(TARGET dravik_resources_sdl)
  dravik_add_test(bitmap_loader_test SOURCES bitmap_loader_test.cpp ${sprite_support}
    LIBS dravik_resources_sdl)
endif()
if(TARGET dravik_resources_sdl AND TARGET dravik_resources)
  dravik_add_test(bitmap_archive_test SOURCES bitmap_archive_test.cpp ${sprite_support}
    LIBS dravik_resources_sdl dravik_resources)
endif()

if(TARGET dravik_graphics)
  dravik_add_test(font_draw_test SOURCES font_draw_test.cpp ${sprite_support} LIBS dravik_graphics)
endif()

if(TARGET dravik_graphics AND TARGET dravik_engine)
  set(sprite_rig ${sprite_support} ${CMAKE_CURRENT_LIST_DIR}/sprite_rig.cpp)
  dravik_add_test(sprite_draw_test
    SOURCES sprite_well_test.cpp sprite_effects_test.cpp sprite_hud_test.cpp sprite_setup_test.cpp sprite_block_marks_test.cpp ${sprite_rig}
    LIBS dravik_graphics)
  dravik_add_benchmark(sprite_draw_bench SOURCES sprite_draw_bench.cpp ${sprite_support} LIBS dravik_graphics)
endif()

# libpng reads the written files back (tests only).
find_package(PNG QUIET)
if(TARGET dravik_png AND PNG_FOUND)
  dravik_add_test(sprite_png_writer_test SOURCES sprite_png_writer_test.cpp ${sprite_support}
    LIBS dravik_png PNG::PNG)
endif()
# Writes sprite_screenshot.png into the build folder for a person to look at.
if(TARGET dravik_graphics AND TARGET dravik_png AND TARGET dravik_engine)
  dravik_add_test(sprite_screenshot_test SOURCES sprite_screenshot_test.cpp ${sprite_support}
    LIBS dravik_graphics dravik_png)
endif()

# The fuzzer compiles the loader itself so that it carries the fuzzer's sanitizers;
# its corpus starts from a few small BMP files, raw and packed.
dravik_add_fuzzer(bitmap_blob_fuzz SOURCES bitmap_blob_fuzz.cpp ${CMAKE_SOURCE_DIR}/resources/ArchiveBitmap.cpp
  LIBS dravik_sdl ZLIB::ZLIB SECONDS 20)
if(DRAVIK_FUZZ)
  file(COPY ${CMAKE_CURRENT_LIST_DIR}/bitmap_blob_seeds/ DESTINATION ${CMAKE_BINARY_DIR}/fuzz-corpus/bitmap_blob_fuzz)
endif()
