// Plays arbitrary replay bytes (stream runs, piece ids, mode and level) into
// the piece-control cycle: nothing may read outside the record or the well,
// and the well's walls and floor must survive whatever the stream holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/engine/NextBlock.h"
#include "game/engine/Play.h"
#include "game/engine/PlayCallback.h"
#include "game/engine/PlayerInput.h"
#include "game/engine/Replay.h"
#include "game/engine/Well.h"

using namespace Game;

namespace {

class QueueCallback : public PlayCallback {
public:
    explicit QueueCallback(CNextBlock& nextBlock) : queue(nextBlock), shown(queue.Next()) {}
    void AddScore(int) override {}
    void OnLinesCleared(int) override {}
    int TakeNext(int) override {
        const int piece = shown;
        shown = queue.Next();
        return piece;
    }
    int PeekNext(int) override { return shown; }
    void PlaySound(const char* name) override {
        if (name == nullptr || name[0] == '\0') std::abort();
    }
    void OnPieceLocked(int) override {}
    CNextBlock& queue;
    int shown;
};

// The engine has no roll timer: a thousand frames take any start level to its
// next stop and through a mode-3 field wipe, and keep a run short.
constexpr int kMaxFrames = 1000;
// Frames played after the input's last run: enough for a piece let go at the
// slowest gravity to land and lock, so whatever the input set up plays out;
// longer, the game only idles and the fuzzer learns nothing from it.
constexpr int kFramesAfterInput = 120;

// The walls and the floor survive whatever the stream does. Kept out of the
// coverage map (it is the same loop every frame), see the fuzz ignore list.
bool WellKeepsItsWalls(const CWell& well) {
    for (int y = 0; y < well.height; ++y) {
        if (well.cells[y][0] != kCellWall || well.cells[y][well.width - 1] != kCellWall) return false;
    }
    for (int x = 0; x < well.width; ++x) {
        if (well.cells[well.height - 1][x] != kCellWall) return false;
    }
    return true;
}

}  // namespace

// Input layout: byte 0 mode, bytes 1..2 start level, byte 3 bit 0 start in
// the roll; the rest is both the run area of the record (two bytes per run)
// and, read as nibbles, the piece sequence, so short inputs still drive play.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 5) return 0;
    const int mode = bytes[0] % 10;  // 8 and 9 are unknown modes
    const int level = (bytes[1] | (bytes[2] << 8)) % 1200;
    const int startAtRoll = bytes[3] & 1;
    const uint8_t* body = bytes + 4;
    const size_t bodySize = size - 4;

    static CReplay replay;
    std::memset(replay.data, 0, sizeof(replay.data));
    const size_t runBytes = 2 * kReplayMaxRuns;
    std::memcpy(replay.data + kReplayRunOffset, body, bodySize < runBytes ? bodySize : runBytes);
    // Runs of at most 16 frames: a random length byte would hold the keys for 128
    // frames on average, so each input byte would cost a second of play. Longer
    // holds still come from runs of the same keys one after another.
    for (size_t i = 1; i < (bodySize < runBytes ? bodySize : runBytes); i += 2) {
        replay.data[kReplayRunOffset + i] &= 0x0F;
    }

    int8_t sequence[kSequenceLength];
    for (int i = 0; i < kSequenceLength; ++i) {
        const uint8_t b = body[(i / 2) % bodySize];
        sequence[i] = static_cast<int8_t>(i % 2 ? (b & 15) : (b >> 4));
    }
    CNextBlock queue;
    queue.LoadSequence(sequence);
    QueueCallback callback(queue);

    static CWell well;
    well.Reset();
    CPlayerInput input;
    static CPlay play;
    play.Attach(&input, &well, nullptr, 0);
    play.SetCallback(&callback);
    play.Reset();
    play.SetGame(level, mode, startAtRoll, 4);

    replay.recording = false;
    replay.playing = true;
    replay.StartStream();
    input.Update(replay.Play());
    const int inputRuns = int((bodySize < runBytes ? bodySize : runBytes) / 2);
    int framesAfterInput = 0;
    for (int frame = 0; frame < kMaxFrames && play.phase != kPhaseGameOver; ++frame) {
        well.Tick();
        input.Update(replay.Play());
        play.Step();
        if (!WellKeepsItsWalls(well)) std::abort();
        if (replay.runIndex >= inputRuns && ++framesAfterInput > kFramesAfterInput) break;
    }
    return 0;
}
