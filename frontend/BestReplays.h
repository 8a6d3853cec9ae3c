// The best stored replay of each mode: the record the demo-file menu lists
// first among its mode (highest grade, then most levels gained, then the
// shortest time; on a tie the one stored first). The race and the records
// screen both ask for it.
#pragma once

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

// Whether record a ranks before record b of the same mode.
bool RanksBefore(const ReplayHeader& a, const ReplayHeader& b);

// The best replay of every mode 0..7 among the archive's items. Items that are
// not replay records, or that name a mode or start level no game has, are
// passed over.
void FindBestReplays(ISaveArchive& archive, BestReplay best[kReplayModes]);

}  // namespace Game
