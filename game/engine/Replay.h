// The replay of one single-play game: the 17024-byte record and the
// run-length coded input stream that records or plays one frame of the
// seven player flags at a time. The record's fields, its storing and its
// demo-list line are save/'s codec (save/ReplayRecord.h).
#pragma once

#include <cstdint>

#include "game/engine/NextBlock.h"
#include "game/engine/PlayerInput.h"

namespace Game {

// Record layout (little-endian):
//   0   17  magic "Replay File V1.7" and its NUL
//   34   6  date: year mod 100, month, day, hour, minute, second
//   40  11  player name, NUL-terminated
//   56   4  mode          60  4  start level      64  4  start time
//   68   4  final level   72  4  play time        76  2  roll type (int16)
//   78   2  grade (int16) 80  4  roll frames      84  4  score
//   128 500 piece sequence, two ids per byte, high nibble first
//   640 16384 input stream: 8192 runs of (flags, length byte)
constexpr int kReplayBytes = 17024;
constexpr int kReplayRunOffset = 640;
constexpr int kReplayMaxRuns = 8192;
constexpr int kReplaySequenceOffset = 128;
constexpr int kReplayLineBytes = 256;
// A run holds at most this many frames; the first run of a recording one less.
constexpr int kReplayMaxRunFrames = 255;
static_assert(kReplayRunOffset + 2 * kReplayMaxRuns == kReplayBytes,
              "the run area ends the record");

class CReplay {
public:
    CReplay();
    virtual ~CReplay();

    // runIndex = 0, runCounter = 1: before recording or playback starts.
    void StartStream();
    // Adds one frame to the recorded stream (only while recording and while
    // fewer than 8192 runs are stored). Only bit 0 of each flag counts.
    void Record(const int flags[kInputCount]);
    // The next frame of the played stream; while not playing the previous
    // output. Past the run area every flag is off.
    const int* Play();

    bool playing;                 // the stream is being played back
    bool recording;               // the stream is being recorded
    uint8_t data[kReplayBytes];   // the replay record
    int playOutput[kInputCount];  // flags of the last Play
    int runValue;                 // flags of the run being recorded (7 bits)
    int runIndex;                 // runs written, or the run being played (0..8192)
    int runCounter;               // frames counted in the current run
};

}  // namespace Game
