// The check import makes of a record file before it goes into a save file.
#include "tools/replay/LooseRecord.h"

#include <cstring>

#include "game/engine/Replay.h"
#include "save/SingleReplay.h"

namespace ReplayTool {

namespace {
constexpr char kMagic[] = "Replay File V1.7";  // with its NUL
}

bool IsLooseRecord(const uint8_t* bytes, size_t size, std::string& why) {
    // The game's own loader decides the size; the magic tells a record of this game.
    Game::SingleReplay loader;
    if (!bytes || size > size_t(Game::kReplayBytes) || !loader.LoadRecord(bytes, int(size))) {
        why = "not a replay record (a record is exactly " + std::to_string(Game::kReplayBytes) + " bytes)";
        return false;
    }
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        why = "not a replay record of this game";
        return false;
    }
    return true;
}

}  // namespace ReplayTool
