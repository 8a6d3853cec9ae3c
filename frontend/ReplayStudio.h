// The replay studio: playback control of a side that plays back a stored replay
// started from the demo-file menu or the records screen. Pause, frame steps,
// ten-second seeks, jumps to the start and to the sections, five speeds, a
// timeline and a hint line. Until one of its keys is used the playback is the
// plain one, picture for picture; from then on the timeline and the hint show. The studio drives the side from outside, as the
// demo-file menu does: it decides how many Updates the side gets each frame
// and re-runs the record (SeekReplaySide) to move anywhere else.
#pragma once

#include <memory>

#include "frontend/PieceFrames.h"
#include "frontend/ReplaySeek.h"
#include "game/engine/IKeyInput.h"

namespace Game {

class CMain;

constexpr int kStudioSeekFrames = 10 * kReplayFramesPerSecond;
// Game frames per shown frame, in quarters, for speeds 1/4, 1/2, 1, 2 and 4.
constexpr int kStudioSpeedQuarters[kStudioSpeeds] = {1, 2, 4, 8, 16};
constexpr int kStudioNormalSpeed = 2;
// A held step or seek key repeats after this many frames, then every third.
constexpr int kStudioRepeatDelay = 20;
constexpr int kStudioRepeatEvery = 3;

// One side under the studio's control.
struct StudioSession {
    bool active = false;
    SideReplay replay;
    ReplayOutline outline;
    int frame = 0;              // the frame the side is at: Updates since the replay start
    bool paused = false;
    int speed = kStudioNormalSpeed;
    int quarters = 0;           // a part of a game frame carried to the next shown frame
    bool moved = true;          // the side moved (Update, seek, step) and has not been drawn since
    bool shown = false;         // a studio key has been used: the timeline and the hint are on screen
};

class CReplayStudio {
public:
    CReplayStudio();
    ~CReplayStudio();
    CReplayStudio(const CReplayStudio&) = delete;
    CReplayStudio& operator=(const CReplayStudio&) = delete;

    // A replay has just been started on its side (StartSideReplay): from now on
    // the side is under control and shows a timeline. Measures the record with
    // a re-run on a game of the studio's own; the side itself is untouched.
    void Begin(CMain& main, const SideReplay& replay);
    void End(int side);
    bool IsActive(int side) const { return side >= 0 && side < 2 && sessions[side].active; }
    const StudioSession& Session(int side) const { return sessions[side & 1]; }

    // The Updates the side gets this frame; normalUpdates is what it would get
    // without the studio (1, or 99 while its fast-forward key is held). Reads the
    // studio keys first and may seek or step the side. A side whose replay is
    // over and that has gone back to press start is let go here.
    int UpdatesThisFrame(CMain& main, int side, int normalUpdates);
    // One Update of the side has run.
    void CountUpdate(int side);
    // Whether the side's picture stays as it is this frame: it is under control
    // and has not moved (Update, seek or step) since it was last drawn.
    bool IsHeld(int side) const { return IsActive(side) && !sessions[side].moved; }
    // The sides under control have been drawn as they are now.
    void Drawn();

    // The timeline of each shown side under control and the hint line; x of
    // each side as drawn (-1: not shown).
    void Draw(CMain& main, const int sideX[2]) const;
    // Whether a side under control shows its timeline and hint line.
    bool HintShown() const;

private:
    bool Stepped(const int* system, int key) const;
    int SeekTarget(const StudioSession& session, const int* system) const;

    StudioSession sessions[2];
    // The game the outlines are measured on, with its own input and sounds.
    struct Scratch;
    std::unique_ptr<Scratch> scratch;
};

}  // namespace Game
