// The one-record store and a whole re-run of a record to its results.
#include "tools/replay/Playback.h"

#include <cstring>

#include "frontend/ReplayResim.h"
#include "save/SingleReplay.h"

namespace ReplayTool {

// Gives a record's five results in two ways: StoredResults copies them from the header, and
// ReplayToEnd plays the record and reads them off the game, so a caller can compare the two with
// GameResults' operators. The simulator takes its record from a store, so ReplayToEnd wraps the
// bytes in a local OneRecordStore as item 0.
GameResults StoredResults(const uint8_t record[Game::kReplayBytes]) {
    const Game::ReplayHeader h = Game::ReadReplayHeader(record);
    GameResults r;
    r.finalLevel = h.finalLevel;
    r.score = h.score;
    r.playTime = h.playTime;
    r.grade = h.grade;
    r.rollFrames = h.rollFrames;
    return r;
}

OneRecordStore::OneRecordStore(const uint8_t bytes[Game::kReplayBytes]) {
    std::memcpy(record, bytes, Game::kReplayBytes);
}

bool OneRecordStore::GetItem(int index, void* buffer, int& length) {
    // length comes in as the buffer's size and goes out as the bytes written; a short buffer gets
    // 0 and false, not part of a record.
    const bool fits = index == 0 && buffer && length >= Game::kReplayBytes;
    length = fits ? Game::kReplayBytes : 0;
    if (fits) std::memcpy(buffer, record, Game::kReplayBytes);
    return fits;
}

void OneRecordStore::DescribeItem(int index, int& offset, int& storedSize, int& plainSize) {
    offset = index == 0 ? 0 : -1;
    storedSize = plainSize = index == 0 ? Game::kReplayBytes : -1;
}

bool ReplayToEnd(const uint8_t record[Game::kReplayBytes], GameResults& results) {
    OneRecordStore store(record);
    Game::CReplaySimulator simulator(store);
    if (simulator.RunTo(0, Game::kMaxReplayFrames) < 0) return false;
    const Game::CSinglePlay& g = simulator.Game();
    // A run can return without an error and still not stand at GAME OVER; results is left as it
    // was then.
    if (g.Flow().stateAtUpdate != Game::kSingleStateGameOver) return false;
    results.finalLevel = g.Play().level;
    results.score = g.Sheet().score;
    results.playTime = g.Sheet().playTime;
    results.grade = g.Sheet().grade;
    results.rollFrames = g.Sheet().rollFrames;
    return true;
}

}  // namespace ReplayTool
