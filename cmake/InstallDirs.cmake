# Where `cmake --install` puts the game (GNU install folders, with Debian's places for
# games): the `dravik` launcher and the tools in games (on the PATH of Debian's users),
# the game itself in libexec/dravik behind the launcher, its data in share/games/dravik. The launcher and the replay tool find the data relative to their
# own folder, so an installation works wherever its prefix was unpacked.
include(GNUInstallDirs)
set(DRAVIK_INSTALL_BINDIR games CACHE STRING "Folder of the installed commands, under the prefix")
set(DRAVIK_INSTALL_GAMEDIR ${CMAKE_INSTALL_LIBEXECDIR}/dravik)
set(DRAVIK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/games/dravik)
file(RELATIVE_PATH DRAVIK_DATA_FROM_BIN /prefix/${DRAVIK_INSTALL_BINDIR} /prefix/${DRAVIK_INSTALL_DATADIR})
file(RELATIVE_PATH DRAVIK_GAME_FROM_BIN /prefix/${DRAVIK_INSTALL_BINDIR} /prefix/${DRAVIK_INSTALL_GAMEDIR})
