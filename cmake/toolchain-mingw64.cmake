# Cross-compiling for Windows x64 with Debian's mingw-w64 (posix thread model, so the
# standard library's threads and mutexes work as on Linux).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DRAVIK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRAVIK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAVIK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DRAVIK_MINGW_TRIPLE}-windres)

# SDL 1.2 for mingw is built from source into its own prefix (scripts/windows-build.sh);
# zlib comes with the mingw sysroot.
set(DRAVIK_MINGW_SDL_PREFIX "" CACHE PATH "Install prefix of SDL 1.2 built for mingw-w64")
set(CMAKE_FIND_ROOT_PATH /usr/${DRAVIK_MINGW_TRIPLE})
if(DRAVIK_MINGW_SDL_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${DRAVIK_MINGW_SDL_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
