// Fuzzes the playback of replay records through the single-play rules. A
// whole record's worth of bytes is played as it stands (with the magic text);
// a shorter input chooses the game from its first bytes (mode, start level,
// roll type, start time, a piece pattern) and gives the rest as short input runs,
// so even short inputs reach every mode and both ends of the level range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/engine/PlayerInput.h"
#include "game/rules/SinglePlay.h"
#include "save/SaveArchive.h"
#include "sound/SoundEffectInterface.h"

namespace {

constexpr int kChoiceBytes = 6;
constexpr int kMaxFrames = 2000;
// Frames played after the input's last run: a piece at the slowest gravity still
// lands and locks; longer, the game only idles and teaches the fuzzer nothing.
constexpr int kFramesAfterInput = 120;

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Builds a record from a short input. Modes 8 and 9 and levels past 999 are
// in range on purpose: StartReplay must refuse them.
void ChosenRecord(const uint8_t* data, size_t size, uint8_t* record) {
    uint8_t choice[kChoiceBytes] = {};
    std::memcpy(choice, data, size < sizeof(choice) ? size : sizeof(choice));
    Put32(record + 56, choice[0] % 10);
    Put32(record + 60, (choice[1] | choice[2] << 8) % 1100);
    Put32(record + 64, choice[3] & 1 ? choice[3] * 100u : 0u);
    record[76] = uint8_t(choice[4] % 5);
    for (int k = 0; k < 500; ++k) record[128 + k] = uint8_t((k * 37 + choice[5]) & 0x66);
    if (size > sizeof(choice)) {
        const size_t runs = size - sizeof(choice);
        uint8_t* area = record + Game::kReplayRunOffset;
        const size_t bytes = runs < size_t(Game::kReplayBytes - Game::kReplayRunOffset)
                                 ? runs
                                 : size_t(Game::kReplayBytes - Game::kReplayRunOffset);
        std::memcpy(area, data + sizeof(choice), bytes);
        // Runs of at most 16 frames: a random length byte would hold the keys for
        // 128 frames on average, so each input byte would cost a second of play.
        // Longer holds still come from runs of the same keys one after another.
        for (size_t i = 1; i < bytes; i += 2) area[i] &= 0x0F;
    }
}

}  // namespace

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
    static uint8_t record[Game::kReplayBytes];
    std::memset(record, 0, sizeof(record));
    if (size >= sizeof(record))
        std::memcpy(record, data, sizeof(record));
    else
        ChosenRecord(data, size, record);
    std::memcpy(record, "Replay File V1.7", 17);
    archive->AppendItem(record, int(sizeof(record)));
    const size_t runBytes = size_t(Game::kReplayBytes - Game::kReplayRunOffset);
    const int inputRuns = size >= sizeof(record) ? Game::kReplayMaxRuns
                          : size > size_t(kChoiceBytes) ? int(std::min(size - kChoiceBytes, runBytes) / 2)
                                                        : 0;
    if (game->StartReplay(0)) {
        int framesAfterInput = 0;
        for (int frame = 0; frame < kMaxFrames && game->Flow().state != Game::kSingleStatePressStart;
             ++frame) {
            game->Update();
            sound->Clear();
            if (game->Replay().runIndex >= inputRuns && ++framesAfterInput > kFramesAfterInput) break;
        }
    }
    game->Reset();
    return 0;
}
