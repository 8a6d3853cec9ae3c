// Stepping a stored record through the single-play rules to a chosen frame,
// silently, and the outline of a whole record.
#include "frontend/ReplayResim.h"

#include <algorithm>
#include <cstring>

#include "game/engine/Play.h"
#include "game/rules/Grading.h"
#include "save/SingleReplay.h"

namespace Game {
namespace {

// The frame counter a re-run must not disturb: the live screen blinks by it (or,
// for a headless game, every run starts from the same count). Restored when the
// run is over, whatever it did to it. (The landing sounds' turn is the game's own
// state, so the run leaves it where the frame reached has it.)
class FrameCounterKept {
public:
    explicit FrameCounterKept(CSinglePlay& game) : counter(game.Run().frameCounter), kept(counter) {}
    ~FrameCounterKept() { counter = kept; }

private:
    std::atomic<int>& counter;
    int kept;
};

// The game's sound requests go to a queue of the run's own while it lasts.
class SoundMuted {
public:
    explicit SoundMuted(CSinglePlay& game) : game(game), kept(game.RouteSound(&scratch)) {}
    ~SoundMuted() { game.RouteSound(kept); }
    void Drop() { scratch.Clear(); }

private:
    CSinglePlay& game;
    CSoundEffectInterface* kept;
    CSoundEffectInterface scratch;
};

}  // namespace

ReplayStart CaptureReplayStart(const CSinglePlay& game, int record) {
    ReplayStart start;
    start.record = record;
    if (game.Input()) std::memcpy(start.counters, game.Input()->counters, sizeof(start.counters));
    start.blinkCounter = game.Display().blinkCounter;
    return start;
}

int ResimulateReplay(CSinglePlay& game, const ReplayStart& start, int target, IReplayFrameObserver* observer) {
    FrameCounterKept counters(game);
    SoundMuted muted(game);
    const ReplayStart kept = CaptureReplayStart(game, start.record);
    game.RewindToMoment(start.counters, start.blinkCounter);
    if (!game.StartReplay(start.record)) {
        game.RewindToMoment(kept.counters, kept.blinkCounter);
        return -1;
    }
    muted.Drop();
    if (observer) observer->OnReplayFrame(0, game);
    if (target > kMaxReplayFrames) target = kMaxReplayFrames;
    int frame = 0;
    while (frame < target) {
        game.Update();
        muted.Drop();
        ++frame;
        if (observer) observer->OnReplayFrame(frame, game);
        if (game.Flow().stateAtUpdate == kSingleStateGameOver) break;  // the record's last frame
    }
    return frame;
}

namespace {

class OutlineObserver : public IReplayFrameObserver {
public:
    explicit OutlineObserver(ReplayOutline& outline) : outline(outline) {}
    void OnReplayFrame(int frame, CSinglePlay& game) override {
        // The queue's read position moves exactly once per piece, whatever the phase
        // did that frame (a piece that locks on the frame it spawns still counts).
        const int read = game.Queue().readIndex;
        if (frame > 0 && read != lastRead) outline.pieceStarts.push_back(frame);
        lastRead = read;
        if (frame == 0) return;
        const int section = SectionOf(game.Play().level);
        if (outline.sectionStarts.empty() || section > lastSection) {
            outline.sectionStarts.push_back(frame);
            lastSection = section;
        }
    }

private:
    ReplayOutline& outline;
    int lastSection = -1;
    int lastRead = 0;
};

}  // namespace

bool OutlineReplay(CSinglePlay& game, const ReplayStart& start, ReplayOutline& outline) {
    ReplayOutline made;
    OutlineObserver observer(made);
    const int reached = ResimulateReplay(game, start, kMaxReplayFrames, &observer);
    if (reached < 0) return false;
    made.mode = game.Play().mode;
    made.startLevel = ReadReplayHeader(game.Replay().data).startLevel;
    made.finalLevel = game.Play().level;
    made.endFrame = reached;
    made.ended = game.Flow().stateAtUpdate == kSingleStateGameOver;
    std::copy(game.Sheet().sectionTime, game.Sheet().sectionTime + kSectionCount, made.sectionTime);
    outline = made;
    return true;
}

CReplaySimulator::CReplaySimulator(ISaveArchive& archive) : input(keys), game(new CSinglePlay()) {
    game->Init(&input, nullptr, nullptr, nullptr, &sound, nullptr, nullptr, &archive);
}

CReplaySimulator::~CReplaySimulator() { delete game; }

int CReplaySimulator::RunTo(int record, int target, IReplayFrameObserver* observer) {
    const ReplayStart start{record, {}, 0};
    return ResimulateReplay(*game, start, target, observer);
}

bool CReplaySimulator::Outline(int record, ReplayOutline& outline) {
    const ReplayStart start{record, {}, 0};
    return OutlineReplay(*game, start, outline);
}

}  // namespace Game
