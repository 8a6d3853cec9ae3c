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

void FindBestReplays(ISaveArchive& archive, BestReplay best[kReplayModes]) {
    for (int m = 0; m < kReplayModes; ++m) best[m] = BestReplay();
    CReplay reader;
    for (int n = 0; n < kArchiveItems; ++n) {
        if (!LoadReplay(&archive, n, reader.data)) continue;
        const ReplayHeader header = ReadReplayHeader(reader.data);
        if (!KnownMode(header.mode)) continue;
        if (header.startLevel < 0 || header.startLevel > kMaxStartLevel) continue;
        BestReplay& slot = best[header.mode];
        if (slot.item >= 0 && !ListsBefore(header, slot.header)) continue;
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
