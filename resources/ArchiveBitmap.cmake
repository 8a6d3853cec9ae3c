# Images from the archive as SDL surfaces (BMP_ entries and their 16-bit copies).
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/ArchiveBitmap.cpp)
  add_library(dravik_resources_sdl STATIC ${CMAKE_CURRENT_LIST_DIR}/ArchiveBitmap.cpp)
  target_link_libraries(dravik_resources_sdl PUBLIC dravik_sdl ZLIB::ZLIB)
  if(TARGET dravik_resources)
    target_link_libraries(dravik_resources_sdl PUBLIC dravik_resources)
    target_compile_definitions(dravik_resources_sdl PRIVATE DRAVIK_HAVE_ARCHIVE=1)
  endif()
endif()
