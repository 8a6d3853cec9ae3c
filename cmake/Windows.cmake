# What the Windows x64 build needs before SDL and zlib are looked up, and the switch
# that puts the movie recorder into a Linux build (DRAVIK_MOVIE, off by default).

option(DRAVIK_MOVIE "Linux build: include the movie recorder (AVI writer stand-in)" OFF)

if(WIN32)
  # The Windows build always records movies, through the system's AVI file functions.
  set(DRAVIK_MOVIE ON CACHE BOOL "" FORCE)
  # windows.h must not define min and max macros over the standard library's.
  add_compile_definitions(NOMINMAX)
  if(MINGW)
    # The program loads only SDL.dll and zlib1.dll besides the system's own DLLs: the
    # compiler's runtime (libgcc, libstdc++, winpthread) is linked in. SDL and zlib are
    # named by their import libraries' full paths, so -static leaves them as DLLs.
    add_link_options(-static -static-libgcc -static-libstdc++)
  endif()
  # The host-only parts (unit tests, benchmarks, fuzzers, the data generator) run on Linux.
  foreach(opt DRAVIK_TESTS DRAVIK_BENCHMARKS DRAVIK_FUZZ DRAVIK_CONTENT)
    set(${opt} OFF CACHE BOOL "" FORCE)
  endforeach()
endif()

if(DRAVIK_MOVIE)
  add_compile_definitions(DRAVIK_MOVIE=1)
endif()
