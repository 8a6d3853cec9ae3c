// The headless playback: the rules object, its input counters, a sound queue that is
// emptied every frame, and a store that holds the one record being played.
#include "tools/replay/Playback.h"

#include <cstring>

#include "game/engine/PlayerInput.h"
#include "game/rules/SinglePlay.h"
#include "save/ISaveArchive.h"
#include "save/SingleReplay.h"
#include "sound/SoundEffectInterface.h"

namespace ReplayTool {

namespace {

// A game longer than this (about nine hours) is taken as one that never ends.
constexpr long kMaxReplayFrames = 2000000;

// The store the rules load their record from: this one record as item 0, nothing else.
class OneRecordStore : public ISaveArchive {
public:
    uint8_t record[Game::kReplayBytes];

    bool AppendItem(const void*, int) override { return false; }
    bool RemoveItem(int) override { return false; }
    bool GetItem(int index, void* buffer, int& length) override {
        const bool fits = index == 0 && buffer && length >= Game::kReplayBytes;
        length = fits ? Game::kReplayBytes : 0;
        if (fits) std::memcpy(buffer, record, Game::kReplayBytes);
        return fits;
    }
    bool WriteFile(const char*) override { return false; }
    bool ReadFile(const char*) override { return false; }
    bool SwapItems(int, int) override { return false; }
    void DescribeItem(int index, int& offset, int& storedSize, int& plainSize) override {
        offset = storedSize = plainSize = index == 0 ? 0 : -1;
        if (index == 0) plainSize = storedSize = Game::kReplayBytes;
    }
    bool RemoveDuplicates() override { return false; }
};

}  // namespace

struct CHeadlessPlayback::Parts {
    int keys[Game::kInputCount] = {};
    Game::CPlayerInput input{keys};
    CSoundEffectInterface sound;
    OneRecordStore store;
    Game::CSinglePlay game;
};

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

CHeadlessPlayback::CHeadlessPlayback() : parts(new Parts()) {}
CHeadlessPlayback::~CHeadlessPlayback() = default;

bool CHeadlessPlayback::Start(const uint8_t record[Game::kReplayBytes]) {
    std::memcpy(parts->store.record, record, Game::kReplayBytes);
    parts->game.Init(&parts->input, nullptr, nullptr, nullptr, &parts->sound, nullptr, nullptr, &parts->store);
    frames = 0;
    ended = false;
    return parts->game.StartReplay(0);
}

bool CHeadlessPlayback::Step() {
    if (ended || frames >= kMaxReplayFrames) return false;
    parts->game.Update();
    parts->sound.Clear();
    ++frames;
    ended = parts->game.stateAtUpdate == Game::kSingleStateGameOver;
    return !ended;
}

bool CHeadlessPlayback::PlayToEnd(GameResults& results) {
    while (Step()) {
    }
    if (ended) results = Results();
    return ended;
}

const Game::CSinglePlay& CHeadlessPlayback::Rules() const { return parts->game; }

GameResults CHeadlessPlayback::Results() const {
    const Game::CSinglePlay& g = parts->game;
    GameResults r;
    r.finalLevel = g.play.level;
    r.score = g.score;
    r.playTime = g.playTime;
    r.grade = g.grade;
    r.rollFrames = g.rollFrames;
    return r;
}

}  // namespace ReplayTool
