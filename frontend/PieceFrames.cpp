// Piece steps read the outline's piece starts: one re-run finds the sections and
// the pieces together.
#include "frontend/PieceFrames.h"

#include <algorithm>

namespace Game {

std::vector<int> PieceAppearanceFrames(CSinglePlay& game, const ReplayStart& start) {
    ReplayOutline outline;
    if (!OutlineReplay(game, start, outline)) return {};
    return outline.pieceStarts;
}

int NextPieceFrame(const std::vector<int>& frames, int frame) {
    const auto next = std::upper_bound(frames.begin(), frames.end(), frame);
    return next == frames.end() ? -1 : *next;
}

int PreviousPieceFrame(const std::vector<int>& frames, int frame) {
    const auto at = std::lower_bound(frames.begin(), frames.end(), frame);
    return at == frames.begin() ? -1 : *(at - 1);
}

}  // namespace Game
