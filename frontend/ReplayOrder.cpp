// Sorting the stored replays: every item is read once, then a stable insertion sort by
// exchanges of neighbours, so the archive sees only the swaps the list needs.
#include "frontend/ReplayOrder.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/Replay.h"
#include "save/ISaveArchive.h"
#include "save/ReplayRecord.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

constexpr int kArchiveItems = 1024;

struct Slot {
    bool readable;  // the item loads as a replay record
    ReplayHeader header;
};

bool SlotBefore(const Slot& a, const Slot& b) {
    if (a.readable != b.readable) return a.readable;
    return a.readable && ListsBefore(a.header, b.header);
}

int ItemCount(ISaveArchive& archive) {
    int count = 0;
    for (int offset, stored, plain; count < kArchiveItems; ++count) {
        archive.DescribeItem(count, offset, stored, plain);
        if (offset < 0) break;
    }
    return count;
}

}  // namespace

bool RanksBefore(const ReplayHeader& a, const ReplayHeader& b) {
    if (a.grade != b.grade) return a.grade > b.grade;
    // 64-bit: the levels are outside data, and their difference need not fit an int.
    const int64_t gainedA = int64_t(a.finalLevel) - a.startLevel;
    const int64_t gainedB = int64_t(b.finalLevel) - b.startLevel;
    if (gainedA != gainedB) return gainedA > gainedB;
    return a.playTime < b.playTime;
}

bool ListsBefore(const ReplayHeader& a, const ReplayHeader& b) {
    if (a.mode != b.mode) return a.mode < b.mode;
    return RanksBefore(a, b);
}

void SortStoredReplays(ISaveArchive& archive) {
    std::vector<uint8_t> record(kReplayBytes);
    std::vector<Slot> slots(size_t(ItemCount(archive)));
    for (size_t n = 0; n < slots.size(); ++n) {
        slots[n].readable = LoadReplay(&archive, int(n), record.data());
        slots[n].header = slots[n].readable ? ReadReplayHeader(record.data()) : ReplayHeader{};
    }
    for (size_t i = 1; i < slots.size(); ++i) {
        for (size_t j = i; j > 0 && SlotBefore(slots[j], slots[j - 1]); --j) {
            if (!archive.SwapItems(int(j - 1), int(j))) break;
            std::swap(slots[j - 1], slots[j]);
        }
    }
}

}  // namespace Game
