// Headless playback of one replay record through the single-play rules, on a game object
// of its own, so that several records can play at once on different threads.
#pragma once

#include <cstdint>
#include <memory>

#include "game/engine/Replay.h"

namespace Game {
class CSinglePlay;
}

namespace ReplayTool {

// Every result a record stores, as the rules hold them when GAME OVER begins.
struct GameResults {
    int finalLevel = 0;
    int score = 0;
    int playTime = 0;
    int grade = 0;
    int rollFrames = 0;

    bool operator==(const GameResults& o) const {
        return finalLevel == o.finalLevel && score == o.score && playTime == o.playTime && grade == o.grade &&
               rollFrames == o.rollFrames;
    }
    bool operator!=(const GameResults& o) const { return !(*this == o); }
};

// The results stored in a record's header.
GameResults StoredResults(const uint8_t record[Game::kReplayBytes]);

// Plays one record to its GAME OVER, a frame at a time.
class CHeadlessPlayback {
public:
    CHeadlessPlayback();
    ~CHeadlessPlayback();
    CHeadlessPlayback(const CHeadlessPlayback&) = delete;
    CHeadlessPlayback& operator=(const CHeadlessPlayback&) = delete;

    // Starts the record as the demo-file menu does; false for a record the rules refuse.
    bool Start(const uint8_t record[Game::kReplayBytes]);
    // One Update of the rules; false once GAME OVER has begun (or the game never ends).
    bool Step();
    // Steps to GAME OVER; false when it is never reached.
    bool PlayToEnd(GameResults& results);

    bool Ended() const { return ended; }
    long Frames() const { return frames; }
    const Game::CSinglePlay& Rules() const;
    GameResults Results() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
    long frames = 0;
    bool ended = false;
};

}  // namespace ReplayTool
