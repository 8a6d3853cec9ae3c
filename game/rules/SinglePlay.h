// One player's single-play game: press start, the mode and level menus, the
// game in each of the eight modes with its end roll, the end sequence and
// GAME OVER, and the recording and playback of the game as a replay.
#pragma once

#include "game/engine/ModeTiming.h"
#include "game/engine/PlayCallback.h"
#include "game/rules/RunState.h"
#include "game/rules/SinglePlayFields.h"

namespace Game {

// States of CSinglePlay (3 is not used).
constexpr int kSingleStatePressStart = 0;
constexpr int kSingleStateModeMenu = 1;
constexpr int kSingleStateLevelMenu = 2;
constexpr int kSingleStateGameOver = 4;
constexpr int kSingleStatePlaying = 5;
constexpr int kSingleStateEnding = 6;

constexpr int kGameOverFrames = 300;
constexpr int kWipeTimerStart = 168;
constexpr int kLastGainFrames = 50;
constexpr int kAllClearFrames = 90;
constexpr int kGradeFlashStart = 128;
// Mode menu entry that leaves for doubles.
constexpr int kModeMenuDoubles = 5;
constexpr int kModeMenuEntries = 6;

// The start levels of every mode's level menu; mode m offers the first
// LevelMenuLength(m) of them.
constexpr int kLevelList[] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 999};
constexpr int kLevelListLength = 11;
static_assert(sizeof(kLevelList) / sizeof(kLevelList[0]) == kLevelListLength, "level list");
int LevelMenuLength(int mode);

// The game's state is a private base: the rules read and write it by name, and
// everyone else reads the views below. Tests set up situations through
// CSinglePlayTestAccess, which the tests define.
class CSinglePlay : public PlayCallback, private SinglePlayFields {
    friend struct CSinglePlayTestAccess;

public:
    CSinglePlay();
    ~CSinglePlay() override;
    // Not copyable: owns its loader.
    CSinglePlay(const CSinglePlay&) = delete;
    CSinglePlay& operator=(const CSinglePlay&) = delete;

    // Stores the collaborators (none owned), attaches the cycle and resets.
    void Init(CPlayerInput* input, IFontDraw* font1, IFontDraw* font2, IFontDraw* font3,
              CSoundEffectInterface* sound, Stub::IGraphics* graphics, Stub::IEndRoll* endRoll,
              ISaveArchive* saveArchive);
    // Back to press start, recording and playback off, record cleared.
    void Reset();
    // A fresh game record: cycle, well, counters, medals and grading.
    void ClearRecord();
    // One frame; 0 on the frame the player chooses doubles, else 1.
    int Update();
    // The single-play screen (drawing; lives with the front end). Changes nothing;
    // the display countdowns move in TickDisplay.
    void Draw(int x, int y) const;
    // Once after each drawn frame: the display countdowns (the score gain, the
    // medal and grade flashes, ALL CLEAR) step on, and the gains of the Updates
    // since the last drawn frame join the shown one. A frame that is not drawn (a
    // held picture) is not ticked. (SinglePlayDraw.cpp)
    void TickDisplay();
    // Plays back record n of the save archive; false (nothing changed) when
    // it cannot be loaded.
    bool StartReplay(int n);
    // At most 16 characters.
    void SetPlayerName(const char* text);
    // Hands a side that plays back a record to its player from the frame shown:
    // from the next frame on it reads the player's keys, and it records the
    // record's inputs so far followed by the live ones, into practiceStore at
    // the game's end (a true replay, never the save archive). Sets practice.
    // False (nothing changed) unless a replay is being played.
    bool TakeOverReplay(ISaveArchive* practiceStore);
    // From now on the game counts on run's frame counter, draws its pieces from
    // run's stream and shows run's mode names (not owned).
    void JoinRun(RunState& run);

    // PlayCallback
    void AddScore(int points) override;
    void OnLinesCleared(int lines) override;
    int TakeNext(int player) override;
    int PeekNext(int player) override;
    void PlaySound(const char* name) override;
    void OnPieceLocked(int rotations) override;

    // Read-only views of the game. Flow: the state, its frames and the menus, what
    // the front end switches on. Sheet: the results and how they are judged, what the
    // records, the race and the replay tools read. Display: what only the screen shows.
    const SingleFlow& Flow() const { return *this; }
    const SingleScoreSheet& Sheet() const { return *this; }
    const SingleDisplay& Display() const { return *this; }
    // The piece cycle, the well, the record being made or played and the piece queue.
    const CPlay& Play() const { return play; }
    const CWell& Well() const { return well; }
    const CReplay& Replay() const { return replay; }
    const CNextBlock& Queue() const { return nextQueue; }
    // The player's key counters Init wired (null for a game without a player).
    const CPlayerInput* Input() const { return input; }
    // The run the game counts its frames on (its own until it joins one).
    RunState& Run() { return *run; }

    // The section-time panel beside the well: shown where the layout leaves room.
    void ShowSectionPanel(bool shown);
    // Sends the game's sound requests to queue from now on (null: silent); returns
    // where they went until now.
    CSoundEffectInterface* RouteSound(CSoundEffectInterface* queue);
    // Puts the player's key counters (kInputCount of them) and the press-start
    // blink back as they were at a moment captured before: what a replay started
    // then read besides its record, so that a re-run starts it the same way.
    void RewindToMoment(const int* counters, int blinkCounter);

private:
    RunState ownRun;
    void ChangeState(int newState);
    void Sound(const char* name);
    void StartGame(int startLevel);
    void ShowLevelChoice();
    void StepPressStart();
    int StepModeMenu();
    void StepLevelMenu();
    void StepPlaying();
    void StepEnding();
    void StepGameOver();
    void FinishRecord();
    void CountFrame();
    void RollFading();
    void VisibilityChallenge();
    void RaiseMedal(int kind);
    void FlashMedal(int kind, int shownLevel);
    void JudgeRotations(int before, int after);
    void JudgeSectionTime(int section);
    void AddGradePoints(int lines);

public:
    // The rule steps Update runs after each playing step, one per call; open
    // so the judgements can be checked one at a time. (SinglePlayJudge.cpp)
    // This frame's mode rules: grading, roll type and fading (mode 3), the
    // marks and cut-off (mode 4, started at 0), visibility (mode 6).
    void ApplyModeRules();
    // Mode 3: decay of grade points while a piece is in play.
    void GradeUpkeep();
    // Mode 3 at the final level: roll type D when every condition holds.
    void DecideRollType();
    // Mode 3, first frame of the end sequence: M or GM after a D roll.
    void FinalGradeCheck();
    // Mode 4: M before 500 in time, the 500 cut-off, GM at 999.
    void ModeFourMarks();
    // Whether the cycle sounds "GM" itself when its pending line-clear delay ends.
    bool CycleWillSoundGm() const;
};

}  // namespace Game
