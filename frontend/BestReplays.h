// The best stored replay of each mode: the record the demo-file menu lists
// first among its mode, by the one order of ReplayOrder.h. The race and the
// records screen both ask for it.
#pragma once

#include "frontend/ReplayOrder.h"
#include "game/engine/ModeRules.h"
#include "save/SingleReplay.h"

class ISaveArchive;

namespace Game {

constexpr int kReplayModes = kModeCount;
constexpr int kBestNameBytes = 11;

struct BestReplay {
    int item = -1;  // archive item; -1: the mode has no stored replay
    ReplayHeader header = {};
    char name[kBestNameBytes] = {};
    int year = 0;   // two digits, as stored
    int month = 0;
    int day = 0;
};

// The best replay of every mode 0..7 among the archive's items. Items that are
// not replay records, or that name a mode or start level no game has, are
// passed over.
void FindBestReplays(ISaveArchive& archive, BestReplay best[kReplayModes]);

}  // namespace Game
