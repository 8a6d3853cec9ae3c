// The order in which the stored replays are listed, and a stored replay played
// on a side as the menus play it.
#include "frontend/Main.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "game/engine/IKeyInput.h"
#include "game/rules/ModeNames.h"
#include "frontend/ReplaySeek.h"
#include "game/engine/Replay.h"
#include "graphics/IGraphicsBG.h"
#include "save/ISaveArchive.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

constexpr int kSortedItems = 1024;

// The four sort keys of a stored replay; -1 in all of them for a missing item.
// They are 64-bit because the header is outside data: levels gained is the
// difference of two arbitrary 32-bit fields, which an int cannot always hold.
struct ReplayKeys {
    int64_t key[4];  // time, levels gained, grade, mode: the order of the passes
};

// One stable bubble pass from the back, comparing neighbours whose keys are both present.
void SortPass(ISaveArchive& archive, std::vector<ReplayKeys>& keys, int count, int which, bool ascending) {
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int n = count - 1; n >= 0; --n) {
            if (n + 1 >= static_cast<int>(keys.size())) continue;
            const int64_t a = keys[n].key[which];
            const int64_t b = keys[n + 1].key[which];
            if (a == -1 || b == -1) continue;
            const bool outOfOrder = ascending ? (b < a) : (b > a);
            if (outOfOrder && archive.SwapItems(n, n + 1)) {
                std::swap(keys[n], keys[n + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

}  // namespace

void CMain::SortReplays() {
    if (!saveArchive) return;
    std::vector<ReplayKeys> keys(kSortedItems);
    std::vector<uint8_t> record(kReplayBytes);
    int count = 0;
    for (int n = 0; n < kSortedItems; ++n) {
        int length = kReplayBytes;
        if (saveArchive->GetItem(n, record.data(), length)) {
            // A short item reads as zero beyond its end, as the record loader does.
            if (length < kReplayBytes) std::memset(record.data() + length, 0, kReplayBytes - length);
            const ReplayHeader header = ReadReplayHeader(record.data());
            keys[n].key[0] = header.playTime;
            keys[n].key[1] = int64_t(header.finalLevel) - int64_t(header.startLevel);
            keys[n].key[2] = header.grade;
            keys[n].key[3] = header.mode;
            ++count;
        } else {
            for (int64_t& k : keys[n].key) k = -1;
        }
    }
    if (count < 2) return;
    // Stable passes from the least to the most significant key: the final order is
    // by mode, then highest grade, then most levels gained, then shortest time.
    SortPass(*saveArchive, keys, count, 0, true);
    SortPass(*saveArchive, keys, count, 1, false);
    SortPass(*saveArchive, keys, count, 2, false);
    SortPass(*saveArchive, keys, count, 3, true);
}

bool CMain::PlayStoredReplay(int side, int item) {
    SideReplay started;
    if (!StartSideReplay(*this, side, item, started)) return false;
    studio.Begin(*this, started);
    soundEffects.Request("SND_SE_DECISION");
    return true;
}

}  // namespace Game
