// A piece appears on the frame its queue hands it out: the queue's read
// position moves exactly once per piece, whatever the phase did that frame (a
// piece that locks on the frame it spawns still counts).
#include "frontend/PieceFrames.h"

#include <algorithm>

namespace Game {
namespace {

class PieceObserver : public IReplayFrameObserver {
public:
    explicit PieceObserver(std::vector<int>& frames) : frames(frames) {}
    void OnReplayFrame(int frame, CSinglePlay& game) override {
        const int read = game.nextQueue.readIndex;
        if (frame > 0 && read != lastRead) frames.push_back(frame);
        lastRead = read;
    }

private:
    std::vector<int>& frames;
    int lastRead = 0;
};

}  // namespace

std::vector<int> PieceAppearanceFrames(CSinglePlay& game, const ReplayStart& start) {
    std::vector<int> frames;
    PieceObserver observer(frames);
    if (ResimulateReplay(game, start, kMaxReplayFrames, &observer) < 0) frames.clear();
    return frames;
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
