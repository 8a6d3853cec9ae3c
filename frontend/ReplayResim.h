// Re-simulation of a stored replay: the one way to know what a replay's game is
// at a chosen frame. Seeking in the game, the replay tools and the tests all step
// a record through the real single-play rules with these functions; nobody keeps
// copies of game state.
//
// Frames are counted from the replay start: frame t is the game after t Updates
// since StartReplay (frame 1 is the first READY frame). A record ends at its first
// GAME OVER frame, the frame on which playback switches itself off; no frame
// after it belongs to the record.
#pragma once

#include <vector>

#include "game/engine/PlayerInput.h"
#include "game/engine/ModeTiming.h"
#include "game/rules/SinglePlay.h"
#include "sound/SoundEffectInterface.h"

class ISaveArchive;

namespace Game {

constexpr int kReplayFramesPerSecond = 60;
// A record that has not reached GAME OVER after this many frames (about nine
// hours) is taken as one that never ends; it is cut there.
constexpr int kMaxReplayFrames = 2000000;

// What a replay start takes from outside its record: the side's input counters
// and blink counter at the moment StartReplay ran (the press that chose the
// replay is still counted, and the figures blink on from the last game). A
// re-run starts from these so that it plays exactly as the first run did.
struct ReplayStart {
    int record = -1;
    int counters[kInputCount] = {};
    int blinkCounter = 0;
};

// Takes the start values from game just before StartReplay(record) is called on it.
ReplayStart CaptureReplayStart(const CSinglePlay& game, int record);

// Called once per re-simulated frame, after that frame's Update, and once with
// frame 0 right after the record has been started.
class IReplayFrameObserver {
public:
    virtual ~IReplayFrameObserver() = default;
    // frame: 0 at the start, 1 for the first frame of the game; game: the game then.
    virtual void OnReplayFrame(int frame, CSinglePlay& game) = 0;
};

// Restarts start.record in game (an Init-ed single-play object whose recorder
// holds the save archive) and runs it to frame target, or to the record's end
// when that comes first. The run is silent and leaves the rest of the program
// alone: every sound it requests goes to a scratch queue, and the frame counter
// of the game's run (the screens blink by it) is as before.
// The game's input gets start's counters first. Returns the frame reached
// (0 .. target), or -1 when the record cannot be started (game unchanged).
int ResimulateReplay(CSinglePlay& game, const ReplayStart& start, int target, IReplayFrameObserver* observer);

// What a whole run of a record shows: its length, where its sections begin and
// the section times it ends with.
struct ReplayOutline {
    int mode = 0;
    int startLevel = 0;
    int finalLevel = 0;            // the level the record ends at
    int endFrame = 0;              // the record's first GAME OVER frame; seeks stop there
    bool ended = false;            // false when the record was cut at kMaxReplayFrames
    // The frames on which the game is in a new section for the first time
    // (level / 100 rose, or the first frame of the game), in order.
    std::vector<int> sectionStarts;
    // The frames on which a new piece is taken from the queue and shown at the top
    // of the well, in order (the studio steps by piece over them).
    std::vector<int> pieceStarts;
    int sectionTime[kSectionCount] = {};  // at the end of the record
};

// Runs start.record in game from its start to its end and fills outline; false
// (outline untouched) when the record cannot be started.
bool OutlineReplay(CSinglePlay& game, const ReplayStart& start, ReplayOutline& outline);

// A single-play game of its own over a save archive, for re-simulating records
// headless: the tools and the tests. Input counters start at zero, as in a
// front end whose player pressed nothing.
class CReplaySimulator {
public:
    explicit CReplaySimulator(ISaveArchive& archive);
    ~CReplaySimulator();
    CReplaySimulator(const CReplaySimulator&) = delete;
    CReplaySimulator& operator=(const CReplaySimulator&) = delete;

    // Record n run to frame target; the frame reached, or -1 (see ResimulateReplay).
    int RunTo(int record, int target, IReplayFrameObserver* observer = nullptr);
    bool Outline(int record, ReplayOutline& outline);
    // The game as the last run left it.
    CSinglePlay& Game() { return *game; }

private:
    int keys[kInputCount] = {};
    CPlayerInput input;
    CSoundEffectInterface sound;
    CSinglePlay* game;  // owned; large; counts on a run of its own
};

}  // namespace Game
