// Replay checks shared by the determinism test and the benchmark: seeded
// random play through the menus, and the per-frame state a replay must
// reproduce.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/rules/RulesHarness.h"

namespace test {

// What one frame of play must match between a recording and its playback.
struct FrameState {
    uint64_t wellHash;
    Game::BlockState piece;
    int level, score, phase, state, playTime, rollTimer;

    bool operator==(const FrameState& o) const {
        return wellHash == o.wellHash && std::memcmp(&piece, &o.piece, sizeof(piece)) == 0 &&
               level == o.level && score == o.score && phase == o.phase && state == o.state &&
               playTime == o.playTime && rollTimer == o.rollTimer;
    }
};

inline FrameState Capture(const Game::CSinglePlay& g) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over cells and timers
    auto mix = [&h](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(g.Well().cells, sizeof(g.Well().cells));
    mix(g.Well().cellTimers, sizeof(g.Well().cellTimers));
    return {h, g.Play().block.current, g.Play().level, g.Sheet().score, g.Play().phase, g.Flow().state,
            g.Sheet().playTime, g.Flow().rollTimer};
}

// Frames of one game: from the frame after the start up to and including
// the first frame of GAME OVER.
inline bool InGame(const Game::CSinglePlay& g) {
    return g.Flow().stateAtUpdate == Game::kSingleStatePlaying ||
           g.Flow().stateAtUpdate == Game::kSingleStateEnding ||
           (g.Flow().stateAtUpdate == Game::kSingleStateGameOver && g.Flow().stateFrames == 1);
}

// Random buttons that change every few frames; down and the rotations come
// often enough that games keep clearing rows and end in a few thousand frames.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned seed) : rng(seed) {}
    std::string Next() {
        if (hold-- > 0) return token;
        hold = int(rng() % 6);
        token.clear();
        const unsigned r = rng();
        if (r % 3 == 0) token += 'L';
        else if (r % 3 == 1) token += 'R';
        if ((r >> 4) % 4 == 0) token += 'D';
        if ((r >> 8) % 40 == 0) token += 'U';
        if ((r >> 12) % 3 == 0) token += 'A';
        if ((r >> 16) % 5 == 0) token += 'B';
        if ((r >> 20) % 7 == 0) token += 'C';
        if (token.empty()) token = ".";
        return token;
    }

private:
    std::mt19937 rng;
    std::string token = ".";
    int hold = 0;
};

// Plays the rig's game to the first frame of GAME OVER with the given
// buttons, collecting every frame; false when it did not end in time.
template <typename NextToken>
bool PlayToGameOver(SingleRig& rig, std::vector<FrameState>& frames, NextToken next,
                    int maxFrames = 400000) {
    for (int i = 0; i < maxFrames; ++i) {
        rig.Frame(next());
        if (InGame(rig.game)) frames.push_back(Capture(rig.game));
        if (rig.game.Flow().stateAtUpdate == Game::kSingleStateGameOver) return true;
    }
    return false;
}

}  // namespace test
