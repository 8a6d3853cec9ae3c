// The piece sequence of one game, drawn ahead of play and kept for its replay.
#include "game/engine/NextBlock.h"

#include <cstring>

#include "game/engine/Block.h"

namespace Game {
namespace {

// How a new game's queue starts: the draws allowed per piece and the history
// it begins with, oldest first. Both histories keep S and Z from opening.
struct QueueStart {
    int tries;
    uint8_t history[kHistoryCapacity];
};
constexpr QueueStart kFourTry = {4, {kPieceZ, kPieceZ, kPieceZ, kPieceZ}};
constexpr QueueStart kSixTry = {6, {kPieceS, kPieceZ, kPieceS, kPieceZ}};

// Redraws allowed for a level-0 opener. A working generator needs more than
// a handful with negligible odds; the bound only matters for a degenerate
// state such as sixteen zero bytes, which deals nothing but O for ever.
constexpr int kMaxOpenerRedraws = 100;

bool IsBadOpener(int piece) { return piece == kPieceO || piece == kPieceZ || piece == kPieceS; }

void StartQueue(CNextBlock& queue, const QueueStart& start, int startLevel) {
    queue.generator.tries = start.tries;
    queue.generator.historyLength = kHistoryCapacity;
    std::memcpy(queue.generator.history, start.history, sizeof(start.history));

    int first = queue.generator.Draw();
    // A game from level 0 never opens with a piece that leaves an overhang.
    if (startLevel == 0) {
        for (int redraw = 0; redraw < kMaxOpenerRedraws && IsBadOpener(first); ++redraw) {
            first = queue.generator.Draw();
        }
    }
    std::memset(queue.sequence, 0, sizeof(queue.sequence));
    queue.sequence[0] = static_cast<int8_t>(first);
    queue.sequence[1] = static_cast<int8_t>(queue.generator.Draw());
    queue.writeIndex = 2;
    queue.fromReplay = false;
    queue.readIndex = 0;
}

}  // namespace

CNextBlock::CNextBlock() : readIndex(0), writeIndex(0), sequence{}, fromReplay(false) {}

CNextBlock::~CNextBlock() {}

void CNextBlock::InitFourTry(int startLevel) { StartQueue(*this, kFourTry, startLevel); }

void CNextBlock::InitSixTry(int startLevel) { StartQueue(*this, kSixTry, startLevel); }

int CNextBlock::Next() {
    if (!fromReplay) {
        // The generator advances for every piece as always, but only the first
        // 1000 pieces are stored: a replay keeps no more. Past that the read
        // position wraps to the start of the stored sequence, so the live game
        // deals exactly what its replay will deal.
        const int piece = generator.Draw();
        if (writeIndex >= 0 && writeIndex < kSequenceLength) {
            sequence[writeIndex] = static_cast<int8_t>(piece);
        }
        if (writeIndex < kSequenceLength) ++writeIndex;
    }
    readIndex = (readIndex + 1) % kSequenceLength;
    if (readIndex < 0) readIndex += kSequenceLength;
    return sequence[readIndex];
}

void CNextBlock::LoadSequence(const int8_t* entries) {
    for (int i = 0; i < kSequenceLength; ++i) {
        // A damaged record may hold ids above 6; they are dealt as the piece
        // of the same id mod 7 so every dealt piece is a real one.
        const int id = entries[i];
        sequence[i] = static_cast<int8_t>(((id % kPieceCount) + kPieceCount) % kPieceCount);
    }
    fromReplay = true;
    readIndex = 0;
}

}  // namespace Game
