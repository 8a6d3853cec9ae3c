// The front end's seek: the side re-run through the record, its screen's
// display countdowns ticked over the last frames, the background brought to the
// picture and fade it shows at the target frame.
#include "frontend/ReplaySeek.h"

#include <vector>

#include "frontend/Main.h"
#include "graphics/IGraphicsBG.h"

namespace Game {
namespace {

// Per re-run frame: the display countdowns of the frames the caller would have
// drawn, and the background picture single play asks for on each frame.
class SeekObserver : public IReplayFrameObserver {
public:
    SeekObserver(CMain& main, int target, IReplayFrameObserver* next)
        : main(main), target(target), next(next) {
        pictures.reserve(target + 1);
    }
    void OnReplayFrame(int frame, CSinglePlay& game) override {
        pictures.push_back(main.SinglePlayPicture());
        if (frame == 0) {
            if (next) next->OnReplayFrame(frame, game);
            return;
        }
        // Frame target itself is drawn by the caller. A countdown set more than the
        // settle frames before it has run out by then whether ticked or not, so only
        // the last frames need ticking; but the text style's score gain adds up
        // while its countdown runs, so there every frame is ticked.
        const bool textStyle = game.Display().spriteMode == 0;
        const bool drawn = frame < target && (frame >= target - kCountdownSettleFrames || textStyle);
        if (drawn) game.TickDisplay();
        if (next) next->OnReplayFrame(frame, game);
    }

    std::vector<int> pictures;  // by frame

private:
    CMain& main;
    int target;
    IReplayFrameObserver* next;
};

// The background as frames 0 .. last left it. The replay start left it at
// replay.background; its own frame asked for a picture and drew; the first
// frame of single play set the screen layout afresh (picture 0, out of
// darkness, the movie running on); from then on every drawn frame asked for its
// picture and drew. Only the last frames are painted: the others step the
// change-over and the movie without painting.
void RestoreBackground(CMain& main, const SideReplay& replay, const std::vector<int>& pictures, int last) {
    Stub::IGraphicsBG* background = main.background;
    if (!background || last < 0) return;
    background->SetMoment(replay.background);
    background->ChoosePicture(pictures[0]);
    background->AdvanceUndrawn();
    background->SetLayout(main.SinglePlayBackgroundLayout());
    for (int t = 1; t <= last; ++t) {
        background->ChoosePicture(pictures[t]);
        if (t > last - kBackgroundPaintedFrames) background->Draw();
        else background->AdvanceUndrawn();
    }
}

}  // namespace

bool StartSideReplay(CMain& main, int side, int record, SideReplay& started) {
    if (side < 0 || side > 1) return false;
    CSinglePlay& game = main.players[side];
    const ReplayStart start = CaptureReplayStart(game, record);
    if (!game.StartReplay(record)) return false;
    main.EnterSinglePlayNow();
    if (main.background) {
        main.background->SetLayout(1);
        started.background = main.background->Moment();
    }
    started.side = side;
    started.start = start;
    return true;
}

int SeekReplaySide(CMain& main, const SideReplay& replay, int target, IReplayFrameObserver* observer) {
    if (replay.side < 0 || replay.side > 1) return -1;
    CSinglePlay& game = main.players[replay.side];
    SeekObserver seek(main, target, observer);
    int reached = ResimulateReplay(game, replay.start, target, &seek);
    if (reached < 0) return -1;
    if (reached < target) {
        // The record ended first: run to its end again so that the countdowns are
        // drawn over the frames before the end.
        SeekObserver again(main, reached, observer);
        reached = ResimulateReplay(game, replay.start, reached, &again);
        seek.pictures.swap(again.pictures);
    }
    RestoreBackground(main, replay, seek.pictures, reached - 1);
    return reached;
}

}  // namespace Game
