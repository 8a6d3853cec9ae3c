// Reading every stored record once and keeping the first of each mode by the
// demo-file menu's order.
#include "frontend/BestReplays.h"

#include <cstdint>
#include <cstring>

#include "game/engine/Replay.h"
#include "save/ISaveArchive.h"

namespace Game {
namespace {

constexpr int kArchiveItems = 1024;
constexpr int kMaxStartLevel = 999;

}  // namespace

bool RanksBefore(const ReplayHeader& a, const ReplayHeader& b) {
    if (a.grade != b.grade) return a.grade > b.grade;
    // 64-bit as in the demo-file menu's sort: the final level is outside data.
    const int64_t gainedA = int64_t(a.finalLevel) - a.startLevel;
    const int64_t gainedB = int64_t(b.finalLevel) - b.startLevel;
    if (gainedA != gainedB) return gainedA > gainedB;
    return a.playTime < b.playTime;
}

void FindBestReplays(ISaveArchive& archive, BestReplay best[kReplayModes]) {
    for (int m = 0; m < kReplayModes; ++m) best[m] = BestReplay();
    CReplay reader;
    for (int n = 0; n < kArchiveItems; ++n) {
        if (!LoadReplay(&archive, n, reader.data)) continue;
        const ReplayHeader header = ReadReplayHeader(reader.data);
        if (!KnownMode(header.mode)) continue;
        if (header.startLevel < 0 || header.startLevel > kMaxStartLevel) continue;
        BestReplay& slot = best[header.mode];
        if (slot.item >= 0 && !RanksBefore(header, slot.header)) continue;
        slot.item = n;
        slot.header = header;
        const ReplayStamp stamp = ReadReplayStamp(reader.data);
        static_assert(sizeof(slot.name) == sizeof(stamp.name), "the whole stored name");
        std::memcpy(slot.name, stamp.name, sizeof(slot.name));
        slot.year = stamp.year;
        slot.month = stamp.month;
        slot.day = stamp.day;
    }
}

}  // namespace Game
