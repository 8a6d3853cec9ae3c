// Mode names for the commands' output.
#include "tools/replay/ModeNamesFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "save/SingleReplay.h"
#include "shell/Config.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

namespace {

constexpr int kConfiguredModes = 6;  // mode1 .. mode6
constexpr size_t kLargestConfigBytes = 16 * 1024 * 1024;
constexpr const char* kFolderConfig = "dravik.ini";  // the game reads it from its folder

}  // namespace

bool ReadModeNames(const std::string& path, char names[Game::kModeNameSlots][Game::kModeNameBytes], std::FILE* err) {
    std::memset(names, 0, Game::kModeNameSlots * Game::kModeNameBytes);
    // The game reads whatever file it is given; a folder, or a file with NUL bytes (a
    // picture, a save file), is a wrong name on the command line, not a configuration.
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadRegularFile(path, kLargestConfigBytes, bytes, why)) {
        Complain(err, "%s: %s", path.c_str(), why.c_str());
        return false;
    }
    if (std::find(bytes.begin(), bytes.end(), uint8_t(0)) != bytes.end()) {
        Complain(err, "%s: not a configuration file (it holds binary data)", path.c_str());
        return false;
    }
    SDL_Stub::CConfig config;
    if (!config.Load(path.c_str())) {
        Complain(err, "%s: cannot read the mode names", path.c_str());
        return false;
    }
    for (int k = 0; k < kConfiguredModes; ++k) {
        const std::string key = "mode" + std::to_string(k + 1);
        Game::CopyModeName(names[k], config.GetString(key.c_str()));
    }
    return true;
}

std::string ConfigFileOf(const CommandLine& line) {
    if (line.Has("modes")) return line.Option("modes");
    return IsExistingPath(kFolderConfig) ? kFolderConfig : "";
}

std::string ConfigFileNote(const std::string& path) {
    if (path.empty()) return "no " + std::string(kFolderConfig) + " here: the game's built-in settings";
    return "settings from " + path;
}

bool LoadModeNames(const CommandLine& line, ModeNames& out, std::FILE* err) {
    out.fromFile = false;
    const std::string path = ConfigFileOf(line);
    if (path.empty()) return true;
    if (line.Has("modes")) return out.fromFile = ReadModeNames(path, out.names, err);
    // The folder's own file: one the game could not use either leaves the built-in names.
    out.fromFile = ReadModeNames(path, out.names, err);
    if (!out.fromFile) Complain(err, "the built-in mode names are shown");
    return true;
}

std::string ModeText(int mode, const char (*names)[Game::kModeNameBytes]) {
    const std::string number = "mode " + std::to_string(mode + 1);
    const std::string label = ModeLabel(mode, names);
    return label == "MODE " + std::to_string(mode + 1) ? number : number + " " + label;
}

std::string ModeLabel(int mode, const char (*names)[Game::kModeNameBytes]) {
    const char* name = "";
    if (Game::KnownMode(mode)) name = names ? names[mode] : Game::DefaultModeName(mode);
    if (name[0] != '\0') return name;
    return "MODE " + std::to_string(mode + 1);
}

}  // namespace ReplayTool
