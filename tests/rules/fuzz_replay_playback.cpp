// Fuzzes the playback of replay records: any bytes, given the magic text, are
// loaded by StartReplay and played for a while through the single-play rules.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/engine/PlayerInput.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "sound/SoundEffectInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SaveArchive* archive = new SaveArchive();
    static int keys[Game::kInputCount] = {};
    static Game::CPlayerInput* input = new Game::CPlayerInput(keys);
    static CSoundEffectInterface* sound = new CSoundEffectInterface();
    static Game::CSinglePlay* game = [] {
        auto* g = new Game::CSinglePlay();
        g->Init(input, nullptr, nullptr, nullptr, sound, nullptr, nullptr, archive);
        return g;
    }();
    while (archive->count > 0) archive->RemoveItem(0);
    uint8_t record[Game::kReplayBytes] = {};
    std::memcpy(record, data, size < sizeof(record) ? size : sizeof(record));
    std::memcpy(record, "Replay File V1.7", 17);
    // Short inputs still reach the header fields of a record.
    archive->AppendItem(record, size < 128 ? 128 : int(sizeof(record)));
    if (game->StartReplay(0)) {
        for (int frame = 0; frame < 2000 && game->state != Game::kSingleStatePressStart; ++frame) {
            game->Update();
            sound->Clear();
        }
    }
    game->Reset();
    return 0;
}
