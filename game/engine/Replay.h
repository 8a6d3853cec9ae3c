// The replay of one single-play game: the 17024-byte record and the
// run-length coded input stream that records or plays one frame of the
// seven player flags at a time. The record operations (header, results,
// sequence packing, archive I/O and the demo-list line) live in save/.
#pragma once

#include <cstdint>

#include "game/engine/NextBlock.h"
#include "game/engine/PlayerInput.h"

class ISaveArchive;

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

    // --- stream (game/engine/Replay.cpp) ---
    // runIndex = 0, runCounter = 1: before recording or playback starts.
    void StartStream();
    // Adds one frame to the recorded stream (only while recording and while
    // fewer than 8192 runs are stored). Only bit 0 of each flag counts.
    void Record(const int flags[kInputCount]);
    // The next frame of the played stream; while not playing the previous
    // output. Past the run area every flag is off.
    const int* Play();

    // --- record (save/, built into dravik_save) ---
    // At game start: mode, start level, start time, roll type and name.
    void SetHeader(int mode, int startLevel, int startTime, int rollType, const char* name);
    // At game over: play time, final level, roll frames, score and grade.
    void SetResults(int playTime, int finalLevel, int rollFrames, int score, int grade);
    // Between a queue's 1000 entries and bytes 128..627.
    void PackSequence(const int8_t sequence[kSequenceLength]);
    void UnpackSequence(int8_t sequence[kSequenceLength]) const;
    // Stamps the date, writes the magic and appends the record to the store.
    void Save();
    // Reads record n of the store into data; false (data unchanged) when the
    // item is missing or not a replay.
    bool Load(int n);
    // The demo-list text for record n into a 256-byte buffer; modeNames holds
    // the configured names of modes 0..5 (10-byte entries), or null.
    void ListLine(int n, char line[kReplayLineBytes], const char (*modeNames)[10] = nullptr);

    bool playing;                 // the stream is being played back
    bool recording;               // the stream is being recorded
    uint8_t data[kReplayBytes];   // the replay record
    ISaveArchive* store;          // save archive (not owned)
    int playOutput[kInputCount];  // flags of the last Play
    int runValue;                 // flags of the run being recorded (7 bits)
    int runIndex;                 // runs written, or the run being played (0..8192)
    int runCounter;               // frames counted in the current run
};

}  // namespace Game
