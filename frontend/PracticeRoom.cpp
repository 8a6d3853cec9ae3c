// The practice file is read, changed and written whole each time a practice
// game ends: it is touched only then, and a damaged one is kept aside and its
// records salvaged by the save archive's own reading.
#include "frontend/PracticeRoom.h"

#include <cstdio>

#include "frontend/Main.h"
#include "game/engine/Replay.h"
#include "graphics/IFontDraw.h"
#include "save/PracticeArchive.h"

namespace Game {
namespace {

constexpr int kLabelY = 0;
constexpr int kLabelColour = 1;
constexpr int kFieldCentreDx = 48;  // the middle of a side's well from its x

}  // namespace

std::string PracticeFileName(const std::string& saveName) {
    const size_t slash = saveName.find_last_of("/\\");
    const size_t dot = saveName.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (!hasExtension) return saveName + "-practice";
    return saveName.substr(0, dot) + "-practice" + saveName.substr(dot);
}

bool CPracticeRoom::TakeOver(CSinglePlay& side) { return side.TakeOverReplay(&finished); }

bool CPracticeRoom::StoreFinished() {
    if (finished.count == 0) return true;
    SaveArchive practice;
    std::FILE* existing = std::fopen(file.c_str(), "rb");
    if (existing) {
        std::fclose(existing);
        practice.ReadFile(file.c_str());
    }
    uint8_t record[kReplayBytes];
    bool stored = true;
    for (int n = 0; n < finished.count; ++n) {
        int length = kReplayBytes;
        if (finished.GetItem(n, record, length) && length == kReplayBytes)
            stored = PutNewestFirst(practice, record, length) && stored;
    }
    while (finished.count > 0) finished.RemoveItem(finished.count - 1);
    return practice.WriteFile(file.c_str()) && stored;
}

void CPracticeRoom::Draw(CMain& main, const int sideX[2]) const {
    for (int side = 0; side < 2; ++side) {
        if (sideX[side] < 0 || !main.players[side].Flow().practice) continue;
        if (main.players[side].Flow().state == kSingleStatePressStart) continue;
        DrawTextCenteredF(main.font1, sideX[side] + kFieldCentreDx, kLabelY, kLabelColour, "PRACTICE");
    }
}

}  // namespace Game
