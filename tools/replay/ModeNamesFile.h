// The mode names the commands print: the game's own table read from a
// configuration file by the game's configuration reader, or the built-in names.
#pragma once

#include <cstdio>
#include <string>

#include "game/rules/ModeNames.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

// The names as the game builds them from the file at path: slots the file leaves
// alone keep their built-in names, a name of ten or more characters leaves its slot
// empty. False, with why on err, for a file that is no configuration.
bool ReadModeNames(const std::string& path, char names[Game::kModeNameSlots][Game::kModeNameBytes], std::FILE* err);

// The configuration a command follows, as the game finds its own: the file --modes
// names, else dravik.ini in the current folder when there is one, else none ("": the
// game's built-in settings).
std::string ConfigFileOf(const CommandLine& line);

// The line that says which configuration a command followed.
std::string ConfigFileNote(const std::string& path);

// The mode names of a command: from its configuration file (ConfigFileOf), or the
// built-in names. A --modes file that cannot be used is an error (false, why on err);
// a dravik.ini found in the folder that cannot be used leaves the built-in names, with
// a line on err that says so.
struct ModeNames {
    char names[Game::kModeNameSlots][Game::kModeNameBytes] = {};
    bool fromFile = false;
    // The table for ModeLabel and the record list: null for the built-in names.
    const char (*Table() const)[Game::kModeNameBytes] { return fromFile ? names : nullptr; }
};
bool LoadModeNames(const CommandLine& line, ModeNames& out, std::FILE* err);

// A mode in a line of text: "mode 2 NORMAL", counted as the menu counts, with its name
// when it has one.
std::string ModeText(int mode, const char (*names)[Game::kModeNameBytes]);

// How a command names mode: its configured name (names may be null for the
// built-in ones), or "MODE n" counted as the menu counts when that is blank.
std::string ModeLabel(int mode, const char (*names)[Game::kModeNameBytes]);

}  // namespace ReplayTool
