// The studio's control of a replayed side: its keys, the Updates each frame by
// pause and speed, and the seeks (re-runs of the record) for steps back, the
// ten-second jumps, the start and the sections.
#include "frontend/ReplayStudio.h"

#include <algorithm>

#include "frontend/Main.h"
#include "game/engine/PlayerInput.h"

namespace Game {

struct CReplayStudio::Scratch {
    int keys[kInputCount] = {};
    CPlayerInput input{keys};
    CSoundEffectInterface sound;
    CSinglePlay game;
};

CReplayStudio::CReplayStudio() = default;
CReplayStudio::~CReplayStudio() = default;

void CReplayStudio::Begin(CMain& main, const SideReplay& replay) {
    if (replay.side < 0 || replay.side > 1) return;
    if (!scratch) scratch = std::make_unique<Scratch>();
    scratch->game.Init(&scratch->input, nullptr, nullptr, nullptr, &scratch->sound, nullptr, nullptr,
                       main.saveArchive);
    StudioSession session;
    session.replay = replay;
    if (!OutlineReplay(scratch->game, replay.start, session.outline)) return;
    session.active = true;
    // With hints the line of keys is there from the replay's first frame.
    session.shown = main.hints;
    sessions[replay.side] = session;
}

void CReplayStudio::End(int side) {
    if (side >= 0 && side < 2) sessions[side] = StudioSession();
}

// Pressed this frame, or held long enough to repeat on this one.
bool CReplayStudio::Stepped(const int* system, int key) const {
    const int held = system[key];
    return held == 1 || (held > kStudioRepeatDelay && (held - kStudioRepeatDelay) % kStudioRepeatEvery == 1);
}

// The frame a seek key asks for, or -1 for none. The section keys go to the
// start of the section before (Page Up: the current one's when the side is past
// its first frame) or after.
int CReplayStudio::SeekTarget(const StudioSession& session, const int* system) const {
    const int now = std::min(session.frame, session.outline.endFrame);
    const std::vector<int>& starts = session.outline.sectionStarts;
    if (system[kSysKeyStudioStart] == 1) return 1;
    if (Stepped(system, kSysKeyStudioSeekBack)) return now - kStudioSeekFrames;
    if (Stepped(system, kSysKeyStudioSeekForward)) return now + kStudioSeekFrames;
    if (Stepped(system, kSysKeyStudioPrevSection)) {
        int target = 1;
        for (int start : starts) {
            if (start < now) target = start;
        }
        return target;
    }
    if (Stepped(system, kSysKeyStudioNextSection)) {
        for (int start : starts) {
            if (start > now) return start;
        }
        return session.outline.endFrame;
    }
    // By piece: the first frame of the next piece (after the last one, the end) or
    // of the piece before (before the first one, the first frame).
    if (Stepped(system, kSysKeyStudioNextPiece)) {
        const int next = NextPieceFrame(session.outline.pieceStarts, now);
        return next >= 0 ? next : session.outline.endFrame;
    }
    if (Stepped(system, kSysKeyStudioPrevPiece)) {
        const int previous = PreviousPieceFrame(session.outline.pieceStarts, now);
        return previous >= 0 ? previous : 1;
    }
    return -1;
}

int CReplayStudio::UpdatesThisFrame(CMain& main, int side, int normalUpdates) {
    if (!IsActive(side)) return normalUpdates;
    StudioSession& session = sessions[side];
    const CSinglePlay& game = main.players[side];
    // Under control while the record plays and through its GAME OVER screen;
    // back at press start (or reset) the side is the player's again.
    const bool afterEnd = session.frame >= session.outline.endFrame && game.Flow().state == kSingleStateGameOver;
    if (!game.Replay().playing && !afterEnd) {
        End(side);
        return normalUpdates;
    }
    static const int kNoKeys[kSystemKeys] = {};
    const int* system = main.keyInput ? main.keyInput->GetSystemKeys() : nullptr;
    if (!system) system = kNoKeys;
    for (int key = kSysKeyStudioPause; key < kSysKeyStudioSpeed1 + kStudioSpeeds; ++key) {
        if (system[key] == 1) session.shown = true;
    }
    for (int key : {kSysKeyStudioPrevPiece, kSysKeyStudioNextPiece}) {
        if (system[key] == 1) session.shown = true;
    }
    // T: the player plays on from the frame shown; the side leaves the studio.
    // Only while the record is still being played (not on its GAME OVER).
    if (system[kSysKeyStudioTakeOver] == 1 && session.frame < session.outline.endFrame &&
        main.practice.TakeOver(main.players[side])) {
        End(side);
        return 0;
    }

    bool speedChanged = false;
    for (int k = 0; k < kStudioSpeeds; ++k) {
        if (system[kSysKeyStudioSpeed1 + k] == 1) {
            speedChanged = session.speed != k;
            session.speed = k;
            session.quarters = 0;
        }
    }
    int target = SeekTarget(session, system);
    // A held picture shows the new speed in its hint: drawn once more, from the frame itself.
    if (speedChanged && session.paused && target < 0) target = session.frame;
    bool forward = false;
    if (system[kSysKeyStudioPause] == 1) {
        session.paused = !session.paused;
        // The held picture is drawn once more, from the frame itself.
        if (session.paused && target < 0) target = session.frame;
    }
    if (Stepped(system, kSysKeyStudioFrameBack)) {
        session.paused = true;
        target = (target >= 0 ? target : session.frame) - 1;
    }
    // A piece step holds the picture there, as a frame step does.
    if (target >= 0 && (Stepped(system, kSysKeyStudioNextPiece) || Stepped(system, kSysKeyStudioPrevPiece)))
        session.paused = true;
    if (Stepped(system, kSysKeyStudioFrameForward)) {
        session.paused = true;
        if (target >= 0) ++target;
        else forward = true;
    }

    if (target >= 0) {
        target = std::clamp(target, 1, session.outline.endFrame);
        const int reached = SeekReplaySide(main, session.replay, target);
        if (reached >= 0) session.frame = reached;
        session.moved = true;
        return 0;
    }
    if (forward) {
        if (session.frame >= session.outline.endFrame) return 0;
        return 1;
    }
    if (session.paused) return 0;
    if (normalUpdates > 1) return normalUpdates;  // the fast-forward key wins over the speed
    session.quarters += kStudioSpeedQuarters[session.speed];
    const int updates = session.quarters / 4;
    session.quarters %= 4;
    return updates;
}

void CReplayStudio::Drawn() {
    for (StudioSession& session : sessions) session.moved = false;
}

void CReplayStudio::CountUpdate(int side) {
    if (!IsActive(side)) return;
    ++sessions[side].frame;
    sessions[side].moved = true;
}

}  // namespace Game
