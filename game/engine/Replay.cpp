// The run-length coded input stream of a replay: recording one frame of
// flags at a time into the run area, and playing it back.
#include "game/engine/Replay.h"

#include <cstring>

namespace Game {

CReplay::CReplay()
    : playing(false), recording(false), data{}, playOutput{}, runValue(0),
      runIndex(0), runCounter(1) {}

CReplay::~CReplay() {}

void CReplay::StartStream() {
    runIndex = 0;
    runCounter = 1;
}

// Run layout, two bytes from offset 640: the seven flags (bit i = flag i),
// then the run length minus one. The counter of the very first run starts at
// 1 instead of 0, so its byte holds the true length (at most 254); playback
// makes one extra Play call before the first game frame to match.
void CReplay::Record(const int flags[kInputCount]) {
    if (!recording || runIndex < 0 || runIndex >= kReplayMaxRuns) return;
    int v = 0;
    for (int i = 0; i < kInputCount; ++i) v |= (flags[i] & 1) << i;
    if (runIndex == 0 && runCounter == 1) runValue = v;
    if (v != runValue || runCounter >= kReplayMaxRunFrames) {
        uint8_t* run = data + kReplayRunOffset + 2 * runIndex;
        run[0] = static_cast<uint8_t>(runValue);
        run[1] = static_cast<uint8_t>(runCounter - 1);
        ++runIndex;
        runValue = v;
        runCounter = 0;
    }
    ++runCounter;
}

const int* CReplay::Play() {
    if (!playing) return playOutput;
    // A stream that filled all 8192 runs ends there: every later frame gets
    // no keys, and nothing past the run area is read.
    if (runIndex < 0 || runIndex >= kReplayMaxRuns) {
        std::memset(playOutput, 0, sizeof(playOutput));
        return playOutput;
    }
    const uint8_t* run = data + kReplayRunOffset + 2 * runIndex;
    for (int i = 0; i < kInputCount; ++i) playOutput[i] = (run[0] >> i) & 1;
    if (runCounter > run[1]) {
        ++runIndex;
        runCounter = 1;
    } else {
        ++runCounter;
    }
    return playOutput;
}

}  // namespace Game
