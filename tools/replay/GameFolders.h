// Where the replay tool finds the game's data archive: the current folder, as the game
// itself opens it; else the player's folder the installed game runs in; else the data
// folder of the installation this tool belongs to.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace ReplayTool {

// The player's folder as the installed game's launcher makes it: DRAVIK_HOME when set,
// else XDG_DATA_HOME/dravik (an absolute XDG_DATA_HOME only), else HOME/.local/share/dravik;
// empty when none of them is set. Each argument is the variable's value or null.
std::string PlayerFolder(const char* dravikHome, const char* xdgDataHome, const char* home);

// The folders to look in for dravik.dat, in order, each ending in '/' (the current
// folder is ""). ownFolder is this program's folder with its final '/', or empty when
// unknown; dataFromOwnFolder is the installed data folder relative to it.
std::vector<std::string> ArchiveFolders(const std::string& playerFolder, const std::string& ownFolder,
                                        const std::string& dataFromOwnFolder);

// The folder this program was started from, with its final '/'; empty when unknown.
std::string OwnFolder();

// Opens the game's data archive from the first of ArchiveFolders that holds one. The
// archive is keyed by its bare name, so a copy elsewhere is read as "dravik.dat". False,
// with a message naming the folders looked in, when none opens.
bool OpenGameArchive(std::FILE* err);

}  // namespace ReplayTool
