// Seeking a side of the front end that plays back a record: the side is re-run
// from the record's start to the chosen frame so that the next Draw of
// Game::CMain paints exactly the picture uninterrupted playback paints there.
//
// A picture of frame T of record n, as a tool takes it:
//   SideReplay replay;
//   if (StartSideReplay(main, 0, n, replay) && SeekReplaySide(main, replay, T) == T) main.Draw();
#pragma once

#include "frontend/ReplayResim.h"
#include "graphics/IGraphicsBG.h"

namespace Game {

class CMain;

// Drawn frames (ticks) that settle every display countdown of the single-play
// screen whatever it held: the longest runs 128 frames (the grade flash, 8 a
// frame, is shorter; the ALL CLEAR notice runs 90 and a medal flash 50).
constexpr int kCountdownSettleFrames = 128;
static_assert(kCountdownSettleFrames >= kAllClearFrames && kCountdownSettleFrames >= kLastGainFrames &&
                  kCountdownSettleFrames >= kGradeFlashStart / 8,
              "every display countdown runs out within the settle frames");
// Drawn frames before a seek's target that are painted in full: the moving
// background decodes one of its four half pictures a frame, so eight frames
// refill all four even across a change of picture among them.
constexpr int kBackgroundPaintedFrames = 8;

// A replay started on a side of the front end, with what a re-run needs from
// outside the record.
struct SideReplay {
    int side = 0;
    ReplayStart start;
    Stub::BackgroundMoment background;  // as the start left it, before its frame was drawn
};

// Starts record on side (0 or 1) as the demo-file menu does: playback begins at
// once in single play, with the background's replay layout. False (nothing
// changed) when the record cannot be played.
bool StartSideReplay(CMain& main, int side, int record, SideReplay& started);

// Re-runs the side of main that plays back replay.start.record to frame target
// (at most the record's end frame, ReplayOutline) and brings the drawing state
// to that frame: the side's display countdowns are ticked as if every frame
// had been drawn once, and the background stands where it stands there. Silent
// (ResimulateReplay). The caller's next Draw of main shows frame target, pixel
// for pixel as uninterrupted playback showed it with one drawn frame per frame
// and the same screen layout. observer, if any, sees every re-run frame.
// Returns the frame reached, or -1 when the record cannot be started (nothing
// changed).
int SeekReplaySide(CMain& main, const SideReplay& replay, int target, IReplayFrameObserver* observer = nullptr);

}  // namespace Game
