// The mode names the commands print: the game's own table read from a
// configuration file by the game's configuration reader, or the built-in names.
#pragma once

#include <cstdio>
#include <string>

#include "game/rules/ModeNames.h"

namespace ReplayTool {

// The names as the game builds them from the file at path: slots the file leaves
// alone keep their built-in names, a name of ten or more characters leaves its slot
// empty. False, with why on err, for a file that is no configuration.
bool ReadModeNames(const std::string& path, char names[Game::kModeNameSlots][Game::kModeNameBytes], std::FILE* err);

// How a command names mode: its configured name (names may be null for the
// built-in ones), or "MODE n" counted as the menu counts when that is blank.
std::string ModeLabel(int mode, const char (*names)[Game::kModeNameBytes]);

}  // namespace ReplayTool
