// Where each piece of a replay appears: the frames on which a new piece is
// taken from the queue and shown at the top of the well, found by one re-run.
// The studio steps a replay piece by piece over them.
#pragma once

#include <vector>

#include "frontend/ReplayResim.h"

namespace Game {

// The frames (counted as ResimulateReplay counts them) on which start.record's
// game takes a new piece, in order; empty when the record cannot be started.
std::vector<int> PieceAppearanceFrames(CSinglePlay& game, const ReplayStart& start);

// The first of frames after frame, or -1; the last before it, or -1.
int NextPieceFrame(const std::vector<int>& frames, int frame);
int PreviousPieceFrame(const std::vector<int>& frames, int frame);

}  // namespace Game
