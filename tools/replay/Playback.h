// What the tool's commands need around the shared re-simulation of a record
// (frontend/ReplayResim.h): a store holding one record, so that every thread can run a
// game of its own, and the results a record stores.
#pragma once

#include <cstdint>

#include "game/engine/Replay.h"
#include "save/ISaveArchive.h"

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

// A store whose only item 0 is one record (the rules load their record from a store).
class OneRecordStore : public ISaveArchive {
public:
    explicit OneRecordStore(const uint8_t record[Game::kReplayBytes]);

    bool AppendItem(const void*, int) override { return false; }
    bool RemoveItem(int) override { return false; }
    bool GetItem(int index, void* buffer, int& length) override;
    bool WriteFile(const char*) override { return false; }
    bool ReadFile(const char*) override { return false; }
    bool SwapItems(int, int) override { return false; }
    void DescribeItem(int index, int& offset, int& storedSize, int& plainSize) override;
    bool RemoveDuplicates() override { return false; }

private:
    uint8_t record[Game::kReplayBytes];
};

// Plays the record through the rules to its GAME OVER on a game object of its own; false
// when it cannot be started or never ends.
bool ReplayToEnd(const uint8_t record[Game::kReplayBytes], GameResults& results);

}  // namespace ReplayTool
